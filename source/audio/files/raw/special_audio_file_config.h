#pragma once

#include "audio/values/sample_pattern.h"
#include "base/strings/tstring.h"
#include "qtx/presets/preset_of.h"

#include <tuple>

/// When the opening code reads a file as raw audio with a TSpecialAudioFileConfig. The values are fixed.
enum class ESpecialFileUsage : int32_t {
    Always = 1,    ///< Without trying the format readers.
    IfUnknown = 2, ///< When no format reader recognises the file.
    Ask = 3,       ///< When no reader recognises it, the user may be asked, starting from this setting.
};

/// How to read a file without a header that anything recognises: the samples, the bytes to skip at the start and the
/// end, and a default extension. A preset, so that users keep named raw formats and the last-used one. Any thread
/// may use a copy; the preset files belong to the main thread.
class TSpecialAudioFileConfig : public TPresetOf<TSpecialAudioFileConfig> {
public:
    TSpecialAudioFileConfig();
    /// A setting that lives only in memory: from the pattern, or the defaults without one.
    TSpecialAudioFileConfig(const TSamplePattern* pattern, ESpecialFileUsage usage);

    /// Without a pattern every field becomes its default; the usage becomes the one given.
    void SetFromSamplePattern(const TSamplePattern* pattern, ESpecialFileUsage usage);
    TSamplePattern ToSamplePattern() const;

    /// The frames of a file of this size, whole frames only; 0 when it holds none or its size is unknown.
    int64_t FramesIn(int64_t fileSize) const;

    static void Fields(auto& stream, auto& self)
    {
        stream.Field(self.samples.sampleRate, "sr");
        stream.Field(self.samples.channels, "nch");
        stream.Field(self.samples.sampleFormat, "sfo");
        stream.Field(self.headerSize, "hsz");
        stream.Field(self.tailSize, "tsz");
        stream.Field(self.extension, "fex");
        stream.Field(self.samples.littleEndian, "lie");
    }
    /// The usage is neither stored nor compared.
    auto Values() const { return std::tie(samples, headerSize, tailSize, extension); }

    TRawSampleSettings samples;
    int32_t headerSize = 0;
    int32_t tailSize = 0;
    /// UTF-8.
    TAString extension;
    ESpecialFileUsage usage = ESpecialFileUsage::Ask;
};
