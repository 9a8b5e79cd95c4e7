#pragma once

#include "audio/files/registry/format_choice.h"
#include "audio/values/metadata_process_flags.h"
#include "base/core/ref_counted.h"
#include "base/files/file_format.h"
#include "qtx/presets/abstract_preset.h"

#include <vector>

class QObject;
class TPseudoConfig;
struct TChannelConfig;
struct TChoiceEntry;
struct TFIO_FileProperties;
struct TSourceBits;
struct FIO_TPluginInfo;
struct TAudioFileFormat;
struct TSamplePattern;

/// What a format setting does with the metadata of the file that it writes. Presets store the values; 0 and 1 both
/// write nothing, and every value from kMetadataOwnAttributes up writes the setting's own attribute block.
enum EMetadataPolicy : int32_t {
    kMetadataNone = 0,
    kMetadataNoneAlt = 1,
    kMetadataInherit = 2,
    kMetadataOwnAttributes = 3,
};

/// How an audio file is to be written: the file type and the encoding inside it, the channels, rate and depth, the
/// blocks of the format module, the metadata and the extension, and which of the values follow the audio that is
/// written. Every path that writes audio files takes one, and documents receive it on save-as. It is a named preset
/// of its own kind ("AudioFileFormat").
///
/// A value, copied freely and owned by whoever holds it; it has no lock and is edited on the main thread, while a
/// writer works on its own copy. After a resolution the records, the format key and the extension belong to the ids;
/// code that changes fileType or encoding directly calls Resolve before it uses them.
class TAudioFileFormatConfig final : public TRefCounted<TAtomicReferenceCounter>,
                                     public TAbstractPreset,
                                     public TAbstractFileFormat,
                                     public TFormatChoice {
    Q_DECLARE_TR_FUNCTIONS(TAudioFileFormatConfig)

public:
    /// The purpose of a setting made from a sample pattern.
    enum EPatternPurpose : int { kOrdinaryFile = 0, kWorkingFile = 1 };

    /// WAV, PCM, everything following the source, metadata inherited from it.
    TAudioFileFormatConfig();
    /// A WAV or AIFF setting that writes exactly the pattern. A working file is never less precise than the
    /// program's working precision.
    TAudioFileFormatConfig(const TSamplePattern& pattern, int purpose);
    /// Writes the type, encoding, rate, depth and blocks of the value; the follow flags stay set.
    explicit TAudioFileFormatConfig(const TAudioFileFormat& format);
    TAudioFileFormatConfig(const TAudioFileFormatConfig& other);
    /// Attached pseudo presets of this setting first receive the other's blocks; then the attachments are taken over.
    TAudioFileFormatConfig& operator=(const TAudioFileFormatConfig& other);
    ~TAudioFileFormatConfig() override;

    /// Sets the type and encoding and clears the values and blocks. The name, the chunk flags and the records are
    /// left as they are.
    void Reset(EFileType type);
    /// Re-reads the records, the format key and the extension from the ids.
    void Resolve();

    /// 0 when equal, 1 when different, 2 when the type or encoding differs. The name, the marker, the resampling
    /// quality, the metadata block and the preset base do not count.
    int Differs(const TAudioFileFormatConfig& other) const;
    /// Brings the setting into a state that the file type and encoding accept, for the audio of the input pattern
    /// when one is given and `useInput` is set: the encoding, channels, rate, depth and blocks are made valid, and the
    /// blocks of a type or encoding that the setting leaves are remembered for its return. Every list and record that
    /// is given is filled; the lines mark nothing as current. Main thread.
    void BuildChoiceList(EFileType requestedType, EFileType requestedEncoding, const TSamplePattern* input,
                         TSourceBits sourceBits, bool useInput, FIO_TPluginInfo* fileTypeRecordOut = nullptr,
                         FIO_TPluginInfo* encodingRecordOut = nullptr, int32_t options = 0,
                         std::vector<TChoiceEntry>* encodings = nullptr, std::vector<TChoiceEntry>* channels = nullptr,
                         std::vector<TChoiceEntry>* rates = nullptr, std::vector<TChoiceEntry>* depths = nullptr);

    // Adapting to a source (format_adaptation.cpp)

    /// Gives the values that follow the source those of the document, a wave or a montage, which may be null; the
    /// type of the source file replaces "Match Source File". With `validate` the result is checked by BuildChoiceList.
    void ResolveFromDocument(QObject* document, bool validate);
    /// The same for a rendering whose input is described by numbers; a word of 0 or less lets the document or the
    /// depth decide. An empty channel configuration stands for `channels` channels in their default layout.
    void UpdateFromContext2(QObject* document, int32_t channels, int32_t sampleRate, int32_t formatWord,
                            const TChannelConfig& channelConfig);
    /// The samples that the setting writes; the layout hint (-1 for stereo) serves the choices that keep the layout.
    /// A depth that is still 0 gives 8-bit samples, so callers adapt the setting first.
    TSamplePattern GetSamplePattern(int32_t layoutHint) const;
    /// The block handed to the encoding's module for files of `channelsPerFile` channels.
    TFIO_FileProperties MakeFileProperties(int32_t channelsPerFile) const;
    /// The channels that the encoder writes, or 0 when the module does not say.
    int32_t GetEncoderChannelCount(int32_t channels) const;
    /// How many frames fit into a file of that size, after the module's compression.
    int64_t FramesForFileSize(int64_t bytes, int32_t channels, bool useGivenChannels) const;

    /// Whether there is an encoding at all; a setting without one has no title.
    bool HasContents() const { return encoding != EFileType::None; }

    // The preset kind

    int ap_compare(const TAbstractPreset& other, int flags = 0) const override;
    std::unique_ptr<TAbstractPreset> ap_clone() const override;
    std::unique_ptr<TAbstractPreset> ap_createDefault(int reserved = 0, int* status = nullptr) const override;
    bool ap_resetToDefault(int context = 0, int reserved = 0) override;
    void ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index = 0) const override;
    /// Bits 0 and 1 of the flags hand the blocks to attached pseudo presets.
    bool ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index = 0) override;
    bool ap_isValid() const override { return HasContents(); }

    // Titles (audio_file_format_title.cpp)

    /// "Wav (PCM) / Stereo / 44100 Hz / 16 bit": type and encoding, channels, rate, depth or encoder settings and
    /// metadata, as far as the setting chooses them. Empty without an encoding. Without `nameRaw` the raw types are
    /// not named; `withAttributes` adds the metadata part.
    QString ap_contentsToTitle(bool nameRaw, bool withAttributes) const;
    QString ap_contentsToTitle() const override { return ap_contentsToTitle(true, true); }
    /// The name of a stored preset that equals the setting, else the contents title.
    QString GetDisplayTitle(bool nameRaw, bool withAttributes) const;

    // The file-format object

    /// The extension field.
    TAString GetExtension() const override { return extension; }
    /// The contents title.
    QString GetDisplayName() const override { return ap_contentsToTitle(); }

    /// The key of the encoding, as GetFormatKey gives it.
    TAString formatKey;
    /// Carried along by copying; only the save-as code reads it.
    uint8_t marker = 0;
    /// 0 to 3 choose the quality of a rate conversion on writing; any other value the program's default.
    int32_t resamplingQuality = -1;
    /// An EMetadataPolicy.
    int32_t metadataPolicy = kMetadataInherit;
    TMetaDataProcessFlags chunkFlags;
    bool followChannels = true;
    bool followSampleRate = true;
    bool followBits = true;
    /// Under which the list of recent formats files the setting.
    TAString name;
    /// Carried along by copying.
    uint64_t reserved = 0;
    /// Set and cleared by the format dialog that owns them; never deleted here.
    TPseudoConfig* attachedEncoderPreset = nullptr;
    TPseudoConfig* attachedAttributePreset = nullptr;
    /// The registry's records of fileType and encoding; null for the host's own formats.
    const FIO_TPluginInfo* fileTypeRecord = nullptr;
    const FIO_TPluginInfo* encodingRecord = nullptr;

private:
    /// The preset base and the fields that every constructor starts from, without Reset.
    struct TBare {};
    explicit TAudioFileFormatConfig(TBare);
};
