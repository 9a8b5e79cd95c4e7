#pragma once

#include "audio/files/registry/fio_plugin.h"

#include <vector>

/// The initialisers of the modules that are compiled into the program, in the order in which files are probed.
std::vector<TFioInitFunction> GetBuiltInFormats();
