/*
 * Finds, reads and writes theme files and merges their items into the live list. ReadThemeFile
 * detects the encoding and hands the stream to ReadItems, which accepts two layouts, while
 * WriteThemeFile produces just one. A stored item counts only if the live list has a matching one,
 * so a file can change colours but not add or remove keys. Failure is reported as nullopt or
 * false, and a TException raised while reading does not leave ReadThemeFile.
 */
#include "qtx/style/theme/theme_files.h"

#include "base/core/exception.h"
#include "base/file_names/file_name.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/application.h"
#include "qtx/application/settings/app_settings.h"
#include "qtx/style/theme/color_streaming.h"
#include "qtx/style/theme/theme_id.h"

#include <QFileInfo>

namespace {

// Absolute has no entry: WriteItem leaves its type out, and ReadItem falls back on Absolute for a
// missing or unknown name.
const QMap<EColorItemType, QString> kTypeNames = {{EColorItemType::PaletteRelative, "PaletteRelative"},
                                                  {EColorItemType::OtherColorRelative, "OtherColorRelative"}};
const QMap<QPalette::ColorGroup, QString> kGroupNames = {
    {QPalette::Active, "Active"}, {QPalette::Disabled, "Disabled"}, {QPalette::Inactive, "Inactive"}};

TColorItem ReadItem(TTaggedInputStream& stream)
{
    TColorItem item;
    item.category = stream.ReadQString({}, "Category").toUtf8();
    item.name = stream.ReadQString({}, "Name").toUtf8();
    item.type = kTypeNames.key(stream.ReadQString({}, "Type"), EColorItemType::Absolute);
    item.group = kGroupNames.key(stream.ReadQString({}, "Group"), QPalette::All);
    // One role has an empty name, and in XML an empty text reads as a missing one.
    const bool namedAfterRole = item.IsBasePaletteItem() && item.name.isEmpty();
    // An unnamed base palette item defaults to the empty role name; otherwise a missing role is
    // read as NoRole.
    const QByteArray defaultRole = namedAfterRole ? item.name : PaletteRoleName(QPalette::NoRole);
    item.role = PaletteRoleFromName(stream.ReadQString(defaultRole, "Role").toUtf8());
    item.otherColorCategory = stream.ReadQString({}, "OtherColorCategory").toUtf8();
    item.otherColorName = stream.ReadQString({}, "OtherColorName").toUtf8();
    item.nuance = stream.ReadInt32(0, "Nuance");
    // ReadColor keeps what is missing, so this is the default: with only R stored as 10, the
    // result is 10, 255, 255 and alpha 255.
    item.color = Qt::white;
    ReadColor(item.color, stream, true, "Color");
    return item;
}

std::optional<TColorItemList> ReadItems(TTaggedInputStream& stream)
{
    if (stream.RootName() != kThemeFileRoot || !(stream.EnterChunk("sta") || stream.EnterChunk("cfg")))
        return std::nullopt;

    const char* itemTag = "itm";
    int count = stream.ReadCount("cnt");
    // No items under the first count means that the other layout is tried. If both counts are
    // zero, the result is an empty list, not nullopt.
    if (count == 0) {
        itemTag = "E";
        count = stream.ReadCount("Siz");
    }
    TColorItemList items;
    for (int index = 0; index < count; ++index) {
        // An index without a chunk is skipped, so the list can be shorter than the count.
        if (const auto chunk = stream.Chunk(itemTag, index))
            items.push_back(ReadItem(stream));
    }
    return items;
}

// Leaves out what ReadItem can supply: an absolute item has a colour but no type or nuance, a
// relative one the reverse, and so reads back as white.
void WriteItem(const TColorItem& item, TTaggedOutputStream& stream)
{
    const bool relative = item.type != EColorItemType::Absolute;
    stream.WriteQString(item.category, "Category");
    stream.WriteQString(item.name, "Name");
    if (relative)
        stream.WriteQString(kTypeNames.value(item.type), "Type");
    // Base palette items need both even when absolute, because IsSameItem compares them.
    if (relative || item.IsBasePaletteItem()) {
        stream.WriteQString(kGroupNames.value(item.group), "Group");
        stream.WriteQString(PaletteRoleName(item.role), "Role");
    }
    stream.WriteQString(item.otherColorCategory, "OtherColorCategory");
    stream.WriteQString(item.otherColorName, "OtherColorName");
    if (relative)
        stream.WriteInt32(item.nuance, "Nuance");
    else
        WriteColor(item.color, stream, true, "Color");
}

// The base palette has an item for each role in each of three groups, so there category and name
// are not enough.
bool IsSameItem(const TColorItem& a, const TColorItem& b)
{
    return a.name == b.name && a.category == b.category &&
           (!a.IsBasePaletteItem() || (a.group == b.group && a.role == b.role));
}

} // namespace

TFileName ThemeFileName(int preset, bool resourcesAllowed)
{
    // Presets count from 0 but files from 1: preset 0 is "Palette-1.xml".
    const QString name = preset < 0 ? "Palette.xml" : QString("Palette-%1.xml").arg(preset + 1);
    const QString relativePath = ThemeFilePath(name, GetCurrentThemeId());

    if (const TApplication* application = TApplication::GetInstance()) {
        const TFileName file(application->GetSettings().GetFolder(kActiveSettingsFolder), relativePath);
        // Without resources the settings path is returned even if no such file exists yet, as
        // saving needs it.
        if (!resourcesAllowed || QFileInfo(file.ToQString()).isFile())
            return file;
    }
    return resourcesAllowed ? TFileName(":/" + relativePath) : TFileName();
}

std::optional<TColorItemList> ReadThemeFile(const TFileName& file)
{
    // Through the toolkit, because the factory themes are resources.
    QFile source(file.ToQString());
    if (!source.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        const QByteArray bytes = source.readAll();
        // Eight bytes leave room for a UTF-8 byte order mark: 3 bytes plus the 5 of "<?xml".
        const bool isXml = bytes.left(8).contains("<?xml");
        TTaggedInputStream stream(isXml ? ETaggedEncoding::Xml : ETaggedEncoding::Binary, bytes);
        return ReadItems(stream);
    } catch (const TException&) {
        qWarning() << "Can't stream from file" << file.ToQString();
        return std::nullopt;
    }
}

// ReadThemeFile accepts the result only if rootName equals kThemeFileRoot.
bool WriteThemeFile(const TColorItemList& items, const TFileName& file, const char* rootName, ETaggedEncoding encoding)
{
    TTaggedOutputStream stream(encoding, rootName);
    if (!items.empty()) {
        const auto list = stream.Chunk("sta");
        stream.WriteInt32(int(items.size()), "cnt");
        for (int index = 0; index < std::ssize(items); ++index) {
            const auto chunk = stream.Chunk("itm", index);
            WriteItem(items[index], stream);
        }
    }
    if (stream.saveAs(file))
        return true;
    qWarning() << "Can't stream to file" << file.ToQString();
    return false;
}

// Items without a stored match keep their values. If the file has duplicates, the first one wins.
void MergeColorItems(TColorItemList& items, const TColorItemList& stored)
{
    for (TColorItem& item : items) {
        const auto found =
            std::ranges::find_if(stored, [&](const TColorItem& other) { return IsSameItem(item, other); });
        if (found != stored.end()) {
            // Files carry no help text, so it is saved before the whole item is overwritten.
            const QString helpText = item.helpText;
            item = *found;
            item.helpText = helpText;
        }
    }
}
