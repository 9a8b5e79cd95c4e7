#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <random>

// Small edits of the XML texts of metadata chunks, and random codes. Any thread.

/// Removes every ATTR block whose NAME is this from an iXML text, with the white space after it. Nothing happens
/// unless the stored bytes hold that NAME element.
void RemoveIxmlAttribute(const QByteArray& bytes, QString& text, const QString& name);

/// Appends "\t<name>value</name>" to the lines when the value is not empty, with the value escaped for XML, and
/// removes every element of that name from the user's text, whatever its letter case.
void ReplaceXmlElementLine(QStringList& lines, const QString& name, const QString& value, QString& userText);

/// Text with "&", "<" and ">" written as entities.
QString EscapeXmlText(const QString& text);

/// Replaces each "0" of the pattern by a random digit, "A" and "a" by a letter and "H" by a hexadecimal digit; other
/// characters stay. One number is drawn from the engine for each replaced character.
QByteArray GenerateRandomText(std::mt19937_64& engine, const QByteArray& pattern);
