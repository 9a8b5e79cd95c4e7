#pragma once

#include "qtx/presets/abstract_preset.h"

#include <memory>
#include <vector>

class TAudioQueuePreset;

/// The older kind of master-section preset: a titled collection of named chains in one file. The collection is
/// process-wide; this object only reads and writes it. Main thread.
class TMasterSectionPresetConfig : public TAbstractPreset {
public:
    TMasterSectionPresetConfig();
    TMasterSectionPresetConfig(const TMasterSectionPresetConfig& other) = default;

    /// The chains of the collection, in file order, and its title.
    static std::vector<std::unique_ptr<TAudioQueuePreset>>& Collection();
    static QByteArray& Title();

    int ap_compare(const TAbstractPreset& other, int flags = 0) const override;
    std::unique_ptr<TAbstractPreset> ap_clone() const override;
    std::unique_ptr<TAbstractPreset> ap_createDefault(int reserved = 0, int* status = nullptr) const override;
    bool ap_resetToDefault(int context = 0, int reserved = 0) override;
    void ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index = 0) const override;
    bool ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index = 0) override;
    void ap_dropReference() override;
};
