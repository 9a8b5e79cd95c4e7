/*
 * Makes an audio format storable as a named preset. Writing nests the preset's base part and then
 * the pattern in one chunk, and reading takes them back in the same order. Comparison first checks
 * that the other preset is of this class.
 */
#include "audio/values/sample_pattern_config.h"

#include "base/settings/auto_setting.h"

namespace {

// Where the presets of the kind live; the presets take their tag and folder from it.
const TAutoSetting gAudioPropertiesLocation(200, "AudioProperties", "AudioProperties", "Presets/Audio Properties",
                                            "Audio properties");

} // namespace

TSamplePatternConfig::TSamplePatternConfig() : TCopyablePreset(gAudioPropertiesLocation) {}

int TSamplePatternConfig::ap_compare(const TAbstractPreset& other, int) const
{
    // A preset of another class makes the cast null and gets its own result instead of counting as
    // merely different.
    const auto* theirs = dynamic_cast<const TSamplePatternConfig*>(&other);
    if (!theirs)
        return kOtherKind;
    const TSamplePattern& a = pattern;
    const TSamplePattern& b = theirs->pattern;
    // Compared field by field, because the operator== of TSamplePattern would count the sample
    // size too.
    const bool differs = a.channels.count != b.channels.count || a.channels.mask != b.channels.mask ||
                         a.channels.layout != b.channels.layout || a.channels.interleaved != b.channels.interleaved ||
                         a.sampleRate != b.sampleRate || a.sampleFormat.format != b.sampleFormat.format;
    return differs ? kDifferent : kSame;
}

void TSamplePatternConfig::ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index) const
{
    const auto chunk = out.Chunk(tag, index);
    WriteBase(out, flags, "bas", index);
    pattern.Write(out, "pat");
}

bool TSamplePatternConfig::ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    if (!chunk)
        return false;
    ReadBase(in, flags, "bas", index);
    // The result is not used: a missing "pat" chunk leaves the pattern as it was, and the preset
    // still counts as read.
    pattern.Read(in, "pat");
    return true;
}
