#pragma once

#include <QByteArray>
#include <QString>

/// Expands the text variables of metadata texts for one output file: the values of the document, file, date and
/// counters that the writer of that file knows. Used on the thread that prepares the file.
class IMetaDataTextExpander {
public:
    /// A UTF-8 text up to its first zero byte; nothing happens without "%" or "@". True when the text changed.
    virtual bool ExpandUtf8(QByteArray& text) = 0;
    /// With `keepGenerated`, a generated value such as a UUID that already has one keeps it. True when it changed.
    virtual bool Expand(QString& text, bool keepGenerated) = 0;

protected:
    ~IMetaDataTextExpander() = default;
};
