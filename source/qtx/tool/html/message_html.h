#pragma once

#include <QStringList>

class TFileName;

// Names and paths inside the rich text of messages. Main thread.

/// A message that starts with this is finished rich text, which HighlightQuotedFileNames leaves alone.
inline constexpr char kNoBeautifyPrefix[] = "__NoBeautifyProcess__";

/// How file names are shown; the values are combined.
enum EFileTextFlags : int {
    kFileTextExtension = 1,
    kFileTextBoldName = 2,
    kFileTextColoredFolder = 8,
};

/// Formats a message: what stands in double quotes is coloured and put in the quotation marks of the language. With
/// `beautifyFileNames` the result is always rich text, and the last component of a quoted path becomes bold.
/// The message is markup. Quoted text without markup of its own is taken literally, whether it was escaped or not.
QString HighlightQuotedFileNames(const QString& text, bool beautifyFileNames = true, bool* isRichText = nullptr);

/// A plain name or path, escaped, coloured and put in the quotation marks of the language.
QString QuoteName(const QString& text);
QString JoinQuotedHighlighted(const QStringList& names, const QString& separator);

/// "name (folder)" or "folder/name", escaped. `flags` are EFileTextFlags.
QString FileNameHtml(const TFileName& file, bool nameFirst, int flags);
/// The plain path in double quotes.
QString QuotedNativePath(const TFileName& file);
