#pragma once

#include "base/file_names/file_name.h"

class TDocFactory;

/// The file beside a document's file that keeps the state of its window ("Take 1.wav.vs"); empty for kinds that
/// keep none. Main thread.
TFileName GetCompanionFileName(const TDocFactory& factory, const TFileName& file);
