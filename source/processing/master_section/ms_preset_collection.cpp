/*
 * Stores and loads a titled set of named master section chains as one configuration tree inside
 * the tagged preset stream. The chains and the title live in function-local statics, so every
 * object of this class works on the same data and a copy carries base class state only. Writing
 * makes one section per chain under the tree's root; reading replaces the title and the chains
 * from those sections. Dropping the reference empties both.
 */
#include "processing/master_section/ms_preset_collection.h"

#include "base/settings/auto_setting.h"
#include "base/settings/config.h"
#include "base/settings/config_key.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "processing/master_section/ms_audio_queue_preset.h"

namespace {

std::unique_ptr<TMasterSectionPresetConfig>& Instance()
{
    static std::unique_ptr<TMasterSectionPresetConfig> instance;
    return instance;
}

TAutoSetting gMasterSectionPresetConfigSetting(
    200, "MasterSectionPresetConfig", [] { Instance() = std::make_unique<TMasterSectionPresetConfig>(); },
    [] { Instance().reset(); });

} // namespace

TMasterSectionPresetConfig::TMasterSectionPresetConfig()
    : TAbstractPreset("MasterSectionPreset", "Presets/MasterSection")
{
}

std::vector<std::unique_ptr<TAudioQueuePreset>>& TMasterSectionPresetConfig::Collection()
{
    static std::vector<std::unique_ptr<TAudioQueuePreset>> collection;
    return collection;
}

QByteArray& TMasterSectionPresetConfig::Title()
{
    static QByteArray title;
    return title;
}

// The chains are static and belong to no single object, so an edit to them never shows up as a
// difference here.
int TMasterSectionPresetConfig::ap_compare(const TAbstractPreset&, int) const
{
    return kSame;
}

std::unique_ptr<TAbstractPreset> TMasterSectionPresetConfig::ap_clone() const
{
    return std::make_unique<TMasterSectionPresetConfig>(*this);
}

std::unique_ptr<TAbstractPreset> TMasterSectionPresetConfig::ap_createDefault(int, int* status) const
{
    if (status)
        *status = 0;
    return std::make_unique<TMasterSectionPresetConfig>();
}

// Resets the base state only; the shared chains and the title stay as they are.
bool TMasterSectionPresetConfig::ap_resetToDefault(int, int)
{
    TAbstractPreset::operator=(TMasterSectionPresetConfig());
    return true;
}

void TMasterSectionPresetConfig::ap_dropReference()
{
    TAbstractPreset::ap_dropReference();
    ForgetFile();
    SetTitle(QString());
    Collection().clear();
    Title().clear();
}

void TMasterSectionPresetConfig::ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index) const
{
    const auto chunk = out.Chunk(tag, index);
    WriteBase(out, flags, "bas");
    TConfig tree("MsPresets");
    tree.SetString(TAString(Title().constData()), "__title__");
    for (const auto& chain : Collection()) {
        TConfigKey& root = tree.Root();
        tree.SetCurrent(root);
        tree.GetKey(chain->name.toUtf8().constData());
        // ap_readContents skips sections without children, so an empty chain gets a placeholder
        // value; without it the chain would be lost on the next load.
        if (chain->entries.IsEmpty())
            tree.SetInt(0, "Empty");
        else
            TAudioQueuePreset::writeConfig(tree, *chain);
        // Back to the root, so that the next chain becomes a sibling of this one and not a section
        // nested inside it.
        tree.SetCurrent(root);
    }
    out.WriteBytes(tree.ToByteArray(), "p");
}

bool TMasterSectionPresetConfig::ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    // Returns before anything is replaced, so a missing chunk leaves the current title and chains
    // in place.
    if (!chunk)
        return false;
    ReadBase(in, flags, "bas");
    TConfig tree("MsPresets");
    tree.Parse(in.ReadByteArrayOrDefault({}, "p"));
    Title() = QByteArray(tree.GetString(TAString(), "__title__").c_str());
    Collection().clear();
    for (const auto& key : tree.Root().Children()) {
        if (key->name.GetLength() == 0)
            break;
        // Passes over plain values such as the title, which sits beside the chains under the root.
        if (!key->IsSection() || key->Children().empty())
            continue;
        tree.SetCurrent(*key);
        const QString name = QString::fromUtf8(key->name.c_str());
        Collection().push_back(std::make_unique<TAudioQueuePreset>(*TAudioQueuePreset::readConfig(tree, name)));
        tree.SetCurrent(tree.Root());
    }
    return true;
}
