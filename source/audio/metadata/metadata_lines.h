#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class TTagStringList;

// The pieces of metadata descriptions: one coloured line of HTML per value, or the same values as text variables
// named "@" + prefix + name + "@". Any thread but where said.

using TMetaDataVariables = QHash<QString, QString>;

/// A null name or prefix counts as empty.
QString MakeMetaDataVariableKey(const char* prefix, const char* name);
/// The name is the bytes up to their first zero.
QString MakeMetaDataVariableKeyFromBytes(const char* prefix, const QByteArray& name);

/// With a variable table, stores the value under the key; otherwise appends the line "label: value" to the HTML text,
/// with the label in the colour and the value escaped. An empty value adds nothing.
void AddMetaDataLine(QString& text, const QString& label, const QString& value, const QString& colorName,
                     const QString& key, TMetaDataVariables* variables = nullptr);

/// One row of the table of the tags that a format knows: key, type code ("s" for text) and English label. A key of
/// "-" is a separator; a row with an empty key ends the table.
struct TTagDescriptor {
    const char* key;
    const char* type;
    const char* label;
};

/// The lines of the tags, those of the table first in its order. True when there were any. Main thread.
bool DescribeTagStrings(const TTagDescriptor* table, const TTagStringList& tags, QString& text);

/// The colour of the labels of metadata descriptions, as "#rrggbb". Main thread.
QString MetaDataLabelColorName();
