/*
 * Builds the keys and lines that metadata descriptions are made of. One value goes either into the
 * variable table or into the HTML text, and the presence of the table decides which. Tag lists are
 * described through the same line function, always as text.
 */
#include "audio/metadata/metadata_lines.h"

#include "base/strings/tag_string_list.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/html/html_text.h"

#include <QCoreApplication>

QString MakeMetaDataVariableKey(const char* prefix, const char* name)
{
    return '@' + QString::fromUtf8(prefix ? prefix : "") + QString::fromUtf8(name ? name : "") + '@';
}

QString MakeMetaDataVariableKeyFromBytes(const char* prefix, const QByteArray& name)
{
    // The temporary made by left() lives until the end of the full expression, so its constData()
    // stays valid during the call.
    const int end = name.indexOf('\0');
    return MakeMetaDataVariableKey(prefix, (end < 0 ? name : name.left(end)).constData());
}

void AddMetaDataLine(QString& text, const QString& label, const QString& value, const QString& colorName,
                     const QString& key, TMetaDataVariables* variables)
{
    if (value.isEmpty())
        return;
    // The table takes the plain value; escaping belongs to the HTML line only.
    if (variables) {
        variables->insert(key, value);
        return;
    }
    text += HtmlColoredTextByName(label, colorName) + ": " + EscapeHtml(value, true) + "<br>";
}

QString MetaDataLabelColorName()
{
    return GetColorTheme().textColor.metaDataAttributes.name();
}

bool DescribeTagStrings(const TTagDescriptor* table, const TTagStringList& tags, QString& text)
{
    // A copy from which each handled tag is removed, so that what remains at the end is the tags
    // the table does not know.
    TTagStringList left = tags;
    const QString color = MetaDataLabelColorName();
    int count = 0;
    for (const TTagDescriptor* row = table; row && row->key && row->key[0]; ++row) {
        if (std::string_view(row->key) == "-")
            continue;
        int index = -1;
        const TWString value = left.Get(TWString(row->key), &index);
        if (value.IsEmpty()) {
            // A known tag without a value is neither shown nor counted among the others.
            if (index >= 0)
                left.RemoveAt(index);
            continue;
        }
        AddMetaDataLine(text, QCoreApplication::translate("File Tag", row->label), value.ToQString(), color, {});
        left.RemoveAt(index);
        ++count;
    }
    // The remaining tags follow under their own names, untranslated.
    count += int(left.tags.size());
    for (const TTagStringList::TTag& tag : left.tags)
        AddMetaDataLine(text, tag.name.ToQString(), tag.value.ToQString(), color, {});
    return count > 0;
}
