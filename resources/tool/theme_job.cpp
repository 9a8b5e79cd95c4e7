// Writes the factory theme files. Their form is the XML of the tagged streams; the tool spells it out itself so
// that it does not have to run again whenever the foundation library changes.

#include "jobs.h"
#include "resource_pack.h"
#include "table.h"

#include <QColor>
#include <QRegularExpression>

namespace {

// Rows of this category give a colour for each palette group, and their items carry a group and a
// role even when the colour is plain.
constexpr char kBasePalette[] = "@ Base Palette";
const QStringList kGroups = {"Active", "Disabled", "Inactive"};

// One entry of a theme. An empty type means a plain colour; otherwise the colour is derived from a
// palette role or from another entry, and the colour field is not written.
struct TItem {
    QString category;
    QString name;
    QString type;
    QString group;
    QString role;
    QString otherCategory;
    QString otherName;
    int nuance = 0;
    QColor colour;
};

// Reads a plain colour or a reference. "Active Window -10" gives the group Active, the role Window
// and the nuance -10; "= Track/Border +5" points to the entry Border of the category Track with
// the nuance 5.
void ParseValue(TItem& item, const TTableRow& row, const QString& value)
{
    // The middle part matches lazily, so a signed number at the end becomes the nuance, while a
    // name with spaces stays whole.
    static const QRegularExpression reference(R"(^(Active|Disabled|Inactive|=) (.+?)(?: ([+-]\d+))?$)");
    const QRegularExpressionMatch parts = reference.match(value);
    if (!parts.hasMatch()) {
        item.colour = QColor(value);
        if (!item.colour.isValid())
            row.Fail("not a colour: " + value);
        return;
    }

    const QString target = parts.captured(2);
    item.nuance = parts.captured(3).toInt();
    if (parts.captured(1) == "=") {
        item.type = "OtherColorRelative";
        item.role = "Reserved";
        // Without a slash the reference stays within the item's own category.
        item.otherCategory = target.contains('/') ? target.section('/', 0, 0) : item.category;
        item.otherName = target.section('/', -1);
    } else {
        item.type = "PaletteRelative";
        item.group = parts.captured(1);
        item.role = target;
    }
}

std::vector<TItem> ParseTheme(const std::vector<TTableRow>& rows, int column)
{
    std::vector<TItem> items;
    for (const TTableRow& row : rows) {
        TItem item;
        item.category = row.cells[0];
        item.name = row.cells[1];
        if (item.category != kBasePalette) {
            ParseValue(items.emplace_back(item), row, row.cells[column]);
            continue;
        }
        // One to three colours stand here, separated by spaces, in the order of kGroups. "#111
        // #222" gives Active #111 and Disabled #222, and Inactive falls back to the first, #111.
        const QStringList colours = row.cells[column].split(' ');
        item.role = item.name;
        for (int group = 0; group < kGroups.size(); ++group) {
            item.group = kGroups[group];
            // Each group parses into its own copy of the item, so nothing carries over to the next
            // group.
            ParseValue(items.emplace_back(item), row, colours.value(group, colours.first()));
        }
    }
    // The three groups of a palette entry compare equal, so only a stable sort keeps them in the
    // order of kGroups.
    std::stable_sort(items.begin(), items.end(), [](const TItem& a, const TItem& b) {
        return std::tie(a.category, a.name) < std::tie(b.category, b.name);
    });
    return items;
}

class TXmlText {
public:
    void Value(const QString& tag, const QString& text) { Line(QString("<%1>%2</%1>").arg(tag, text)); }
    void Value(const QString& tag, int number) { Value(tag, QString::number(number)); }
    // The callback writes the content while the depth is raised, so nested calls indent
    // themselves.
    void Chunk(const QString& tag, const auto& writeContent)
    {
        Line('<' + tag + '>');
        ++m_depth;
        writeContent();
        --m_depth;
        Line("</" + tag + '>');
    }
    QByteArray Bytes() const { return m_text.toUtf8(); }

private:
    void Line(const QString& line) { m_text += QString(m_depth, '\t') + line + "\r\n"; }

    QString m_text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n";
    int m_depth = 0;
};

// A relative item ends with its nuance and has no Color element; a plain one has the colour and no
// type. The two OtherColor elements are written in both cases, even when empty.
void WriteItem(TXmlText& xml, const TItem& item)
{
    const bool relative = !item.type.isEmpty();
    xml.Value("Category", item.category);
    xml.Value("Name", item.name);
    if (relative)
        xml.Value("Type", item.type);
    if (relative || item.category == kBasePalette) {
        xml.Value("Group", item.group);
        xml.Value("Role", item.role);
    }
    xml.Value("OtherColorCategory", item.otherCategory);
    xml.Value("OtherColorName", item.otherName);
    if (relative) {
        xml.Value("Nuance", item.nuance);
        return;
    }
    xml.Chunk("Color", [&] {
        xml.Value("R", item.colour.red());
        xml.Value("G", item.colour.green());
        xml.Value("B", item.colour.blue());
        xml.Value("A", item.colour.alpha());
    });
}

QByteArray ThemeFile(const std::vector<TItem>& items)
{
    TXmlText xml;
    xml.Chunk("ModernStyle", [&] {
        xml.Chunk("sta", [&] {
            xml.Value("cnt", int(items.size()));
            // The first element has no number: three items become itm, itm-1 and itm-2.
            for (size_t index = 0; index < items.size(); ++index)
                xml.Chunk(index == 0 ? "itm" : "itm-" + QString::number(index), [&] { WriteItem(xml, items[index]); });
        });
    });
    return xml.Bytes();
}

} // namespace

void MakeThemes(const TJobInput& input, TResourcePack& pack)
{
    // Columns 0 and 1 hold the category and the name, so light is 2, dark is 3 and a row must have
    // 4 cells.
    enum { kLightColumn = 2, kDarkColumn, kColumnCount };
    const std::vector<TTableRow> rows = ReadTable(input.resourcesFolder + "/themes/colors.txt", kColumnCount);
    pack.Add("Preferences/Style/Light/Palette.xml", ThemeFile(ParseTheme(rows, kLightColumn)));
    pack.Add("Preferences/Style/Dark/Palette.xml", ThemeFile(ParseTheme(rows, kDarkColumn)));
}
