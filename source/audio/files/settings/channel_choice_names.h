#pragma once

#include "audio/files/registry/format_choice.h"

#include <QString>

/// "Left Channel", "Mono (Mix)", ..., as the channel lists of the format dialog show the choices; a mono source names
/// its first channel "Mono". Empty for a value outside 1 to 11. Any thread.
QString GetChannelChoiceName(EChannelChoice choice, bool sourceIsMono);
