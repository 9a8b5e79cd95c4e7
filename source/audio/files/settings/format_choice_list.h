#pragma once

#include "base/strings/tstring.h"

#include <cstdint>
#include <vector>

/// One line of a list that the format dialog offers: an encoding, a channel choice, a rate in hertz or a depth code.
/// The value 0 follows the input or the source.
struct TChoiceEntry {
    TWString text;
    int64_t value = 0;
};

using TChoiceList = std::vector<TChoiceEntry>;

/// The line of a rate list after which a box offers the command that edits the sample-rate menu.
inline constexpr int64_t kCustomizeRatesMarker = -9999999;

/// What TAudioFileFormatConfig::BuildChoiceList leaves out.
enum EChoiceListOption : int32_t {
    kChoiceMatchSourceBecomesWav = 0x1, ///< Even without an input pattern.
    kChoiceNoChannelMatchLine = 0x2,
    kChoiceNoRateMatchLine = 0x4,
    kChoiceNoBitsMatchLine = 0x8,
};

/// The depth of the file that is being converted, which names the "Match Source File" line without an input.
struct TSourceBits {
    int32_t bits = 0;
    bool known = false;
};
