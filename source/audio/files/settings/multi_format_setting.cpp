/*
 * Keeps a list of outputs and loads the format preset behind an entry only when it is asked for.
 * The loaded setting is a cache: it travels with copies of the entry but is neither compared nor
 * stored, so entries read from a stream load their presets again by name. Differs carries the
 * comparison, while cloning and resetting rest on the copy constructor and the assignment. In a
 * stream, the preset's chunk holds the base data, the list and the parallel switch.
 */
#include "audio/files/settings/multi_format_setting.h"

#include "audio/files/registry/audio_file_format_config.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <QDir>

namespace {

// The order counts: the same entries in another sequence are a different list.
bool SameEntries(const TMultiAudioFileFormatConfig::TItems& a, const TMultiAudioFileFormatConfig::TItems& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].presetName != b[i].presetName || a[i].subfolder != b[i].subfolder || a[i].suffix != b[i].suffix ||
            a[i].active != b[i].active)
            return false;
    }
    return true;
}

} // namespace

// The owning pointer cannot be copied, so a loaded setting is duplicated. Changes to the copy's
// format then leave the original alone.
TMultiAudioFileFormatConfig::TItem::TItem(const TItem& other)
    : presetName(other.presetName), subfolder(other.subfolder), suffix(other.suffix), active(other.active),
      config(other.config ? std::make_unique<TAudioFileFormatConfig>(*other.config) : nullptr)
{
}

TMultiAudioFileFormatConfig::TItem& TMultiAudioFileFormatConfig::TItem::operator=(const TItem& other)
{
    if (this != &other)
        *this = TItem(other);
    return *this;
}

// Defined here because the header only declares the format class, and deleting the owned setting
// needs its full definition.
TMultiAudioFileFormatConfig::TItem::~TItem() = default;

TAudioFileFormatConfig* TMultiAudioFileFormatConfig::TItem::GetConfig()
{
    // The entry keeps ownership; the pointer is valid until the entry is destroyed or assigned to.
    if (config)
        return config.get();
    auto loaded = std::make_unique<TAudioFileFormatConfig>();
    // Loads into a local object first, so a failure leaves the entry without a setting and the
    // next call tries again.
    if (!loaded->LoadPresetFile(TFileName(presetName), kLoadQuiet, false))
        return nullptr;
    config = std::move(loaded);
    return config.get();
}

TMultiAudioFileFormatConfig::TMultiAudioFileFormatConfig()
    : TAbstractPreset("MultiAudioFileFormat", "Presets/AudioFileFormatMulti")
{
}

TMultiAudioFileFormatConfig::TMultiAudioFileFormatConfig(const TMultiAudioFileFormatConfig& other)
    : TAbstractPreset(other), entries(other.entries), multicoreRendering(other.multicoreRendering)
{
}

TMultiAudioFileFormatConfig& TMultiAudioFileFormatConfig::operator=(const TMultiAudioFileFormatConfig& other)
{
    if (this == &other)
        return *this;
    TAbstractPreset::operator=(other);
    entries = other.entries;
    multicoreRendering = other.multicoreRendering;
    return *this;
}

TMultiAudioFileFormatConfig::~TMultiAudioFileFormatConfig() = default;

bool TMultiAudioFileFormatConfig::Differs(const TMultiAudioFileFormatConfig& other) const
{
    return multicoreRendering != other.multicoreRendering || !SameEntries(entries, other.entries);
}

int TMultiAudioFileFormatConfig::ap_compare(const TAbstractPreset& other, int) const
{
    const auto* theirs = dynamic_cast<const TMultiAudioFileFormatConfig*>(&other);
    // A preset of another class cannot be compared by content and gets a code of its own.
    if (!theirs)
        return kOtherKind;
    return Differs(*theirs) ? kDifferent : kSame;
}

std::unique_ptr<TAbstractPreset> TMultiAudioFileFormatConfig::ap_clone() const
{
    return std::make_unique<TMultiAudioFileFormatConfig>(*this);
}

std::unique_ptr<TAbstractPreset> TMultiAudioFileFormatConfig::ap_createDefault(int, int* status) const
{
    if (status)
        *status = 0;
    return std::make_unique<TMultiAudioFileFormatConfig>();
}

// Takes over a newly built object: no entries, and parallel writing switched on.
bool TMultiAudioFileFormatConfig::ap_resetToDefault(int, int)
{
    *this = TMultiAudioFileFormatConfig();
    return true;
}

void TMultiAudioFileFormatConfig::ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag,
                                                   int index) const
{
    const auto chunk = out.Chunk(tag, index);
    WriteBase(out, flags, "bas");
    WriteItems(entries, out, "fmt");
    out.WriteBool(multicoreRendering, "mcr");
}

bool TMultiAudioFileFormatConfig::ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    if (!chunk)
        return false;
    ReadBase(in, flags, "bas");
    ReadItems(entries, in, "fmt");
    multicoreRendering = in.ReadBool(multicoreRendering, "mcr");
    return true;
}

void TMultiAudioFileFormatConfig::ClearItems(TItems& items)
{
    items.clear();
}

void TMultiAudioFileFormatConfig::WriteItems(const TItems& items, TTaggedOutputStream& out, const char* tag)
{
    if (items.empty())
        return;
    const auto chunk = out.Chunk(tag);
    out.Field(int32_t(items.size()), "cnt");
    for (size_t i = 0; i < items.size(); ++i) {
        const auto item = out.Chunk("itm", int(i));
        // Paths are stored with forward slashes, so a preset saved on Windows also reads on other
        // systems. The suffix is no path and is stored as it is.
        out.Field(QDir::fromNativeSeparators(items[i].presetName), "pfn");
        out.Field(QDir::fromNativeSeparators(items[i].subfolder), "sfd");
        out.Field(items[i].suffix, "suf");
        out.WriteBool(items[i].active, "act");
    }
}

void TMultiAudioFileFormatConfig::ReadItems(TItems& items, TTaggedInputStream& in, const char* tag)
{
    // Cleared before the chunk is looked up: WriteItems leaves out the chunk of an empty list, so
    // a missing chunk has to read back as an empty list.
    ClearItems(items);
    const auto chunk = in.Chunk(tag);
    if (!chunk)
        return;
    // A damaged count reads as no entries at all.
    int count = in.ReadCount("cnt");
    const char* itemTag = "itm";
    // Two layouts are understood: "cnt" with "itm" chunks, as WriteItems produces, and "Siz" with
    // "E" chunks. WriteItems never stores a count of 0, so 0 leads to the second layout.
    if (count == 0) {
        count = in.ReadCount("Siz");
        itemTag = "E";
    }
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        TItem item = MakeDefaultItem();
        const auto entry = in.Chunk(itemTag, i);
        // Later entries move up: with a count of 3 and chunk 1 missing, the list ends up with two
        // entries.
        if (!entry)
            continue;
        in.Field(item.presetName, "pfn");
        in.Field(item.subfolder, "sfd");
        in.Field(item.suffix, "suf");
        // An entry without the field counts as active.
        item.active = in.ReadBool(true, "act");
        items.push_back(std::move(item));
    }
}
