#pragma once

#include "audio/values/metadata_process_flags.h"
#include "qtx/presets/abstract_preset.h"

class TAudioFileFormatConfig;

/// Makes one opaque block of a format setting, the encoder settings or the metadata, behave as a preset of its own:
/// it keeps a copy of the block, stores it in a preset folder of the format, and hands it back to its owner when a
/// preset is read. The format dialog attaches two to the setting that it edits and detaches them before they go.
/// Main thread; the owner is borrowed and must outlive the preset.
class TPseudoConfig final : public TAbstractPreset {
    Q_DECLARE_TR_FUNCTIONS(TPseudoConfig)

public:
    enum EKind : int32_t { kEncoderBlock = 0, kAttributeBlock = 1 };

    /// The data starts as a copy of the owner's block of that kind.
    TPseudoConfig(TAudioFileFormatConfig* owner, int32_t kind);

    /// Follows the owner's format: "enc_flac" in "Presets/AudioFileFormat/flac/FileEncoding", and so on.
    void SetLocation();

    /// 0 when the blocks are byte-identical, else 1.
    int Differs(const TPseudoConfig& other) const { return data == other.data ? kSame : kDifferent; }

    int ap_compare(const TAbstractPreset& other, int flags = 0) const override;
    /// The copy has the default chunk flags.
    std::unique_ptr<TAbstractPreset> ap_clone() const override;
    /// A pseudo preset on the same owner and kind, which holds the owner's current block.
    std::unique_ptr<TAbstractPreset> ap_createDefault(int reserved = 0, int* status = nullptr) const override;
    /// A block has no default of its own: nothing changes.
    bool ap_resetToDefault(int context = 0, int reserved = 0) override { return false; }
    /// The module's one-line description of the encoder settings, else "Untitled".
    QString ap_contentsToTitle() const override;
    /// Lets a requester that declares "_AboutToSavePseudoConfig(TPseudoConfig*)" put its current block into this one.
    bool ap_aboutToSave(QObject* requester) override;
    bool ap_canBeDefault() const override { return false; }
    /// True when the block holds nothing to describe, so that no contents title is made up.
    bool ap_isUntitled() const override { return IsEmptyBlock(); }
    bool IsEmptyBlock() const;
    /// Empties the data and the owner's attribute block, whatever the kind.
    void ap_clearContents() override;
    void ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index = 0) const override;
    /// Bits 0 and 1 of the flags hand the block to the owner.
    bool ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index = 0) override;

    TAudioFileFormatConfig* owner = nullptr;
    int32_t kind = kEncoderBlock;
    QByteArray data;
    TMetaDataProcessFlags chunkFlags;
};
