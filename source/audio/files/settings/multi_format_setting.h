#pragma once

#include "qtx/presets/abstract_preset.h"

#include <QString>

#include <memory>
#include <vector>

class TAudioFileFormatConfig;

/// The formats in which one rendering is written at once: an ordered list of entries, each naming a stored format
/// preset and an optional subfolder and suffix that keep its file apart from the others, and whether the files are
/// written in parallel. A named preset of its own kind ("MultiAudioFileFormat"). A value, main thread.
class TMultiAudioFileFormatConfig : public TAbstractPreset {
    Q_DECLARE_TR_FUNCTIONS(TMultiAudioFileFormatConfig)

public:
    /// One output: the format preset and where its file goes.
    struct TItem {
        TItem() = default;
        /// A loaded format setting is copied too.
        TItem(const TItem& other);
        TItem& operator=(const TItem& other);
        TItem(TItem&&) noexcept = default;
        TItem& operator=(TItem&&) noexcept = default;
        ~TItem();

        /// The format setting of the preset, read on first use; null while the preset cannot be read.
        TAudioFileFormatConfig* GetConfig();

        /// Relative to the format presets' folder, ".dat" included; factory presets begin with "%factory%/".
        QString presetName;
        QString subfolder;
        QString suffix;
        bool active = true;
        std::unique_ptr<TAudioFileFormatConfig> config;
    };
    using TItems = std::vector<TItem>;

    TMultiAudioFileFormatConfig();
    TMultiAudioFileFormatConfig(const TMultiAudioFileFormatConfig& other);
    TMultiAudioFileFormatConfig& operator=(const TMultiAudioFileFormatConfig& other);
    ~TMultiAudioFileFormatConfig() override;

    /// Loaded format settings do not count.
    bool Differs(const TMultiAudioFileFormatConfig& other) const;

    int ap_compare(const TAbstractPreset& other, int flags = 0) const override;
    std::unique_ptr<TAbstractPreset> ap_clone() const override;
    std::unique_ptr<TAbstractPreset> ap_createDefault(int reserved = 0, int* status = nullptr) const override;
    bool ap_resetToDefault(int context = 0, int reserved = 0) override;
    bool ap_canBeDefault() const override { return false; }
    void ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index = 0) const override;
    bool ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index = 0) override;

    static void ClearItems(TItems& items);
    static TItem MakeDefaultItem() { return {}; }
    /// No chunk at all for an empty list.
    static void WriteItems(const TItems& items, TTaggedOutputStream& out, const char* tag);
    /// Empties the list first; entries whose chunk is missing are left out.
    static void ReadItems(TItems& items, TTaggedInputStream& in, const char* tag);

    TItems entries;
    bool multicoreRendering = true;
};
