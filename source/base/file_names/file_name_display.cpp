/*
 * Turns file names into text for the user: a name with its folder, folder names by level,
 * shortened paths, and lists of files packed into one text with "|". FormatForDisplay handles
 * single and packed names and does the main work; GetDisplayName calls it for packed ones.
 * GetFolderName and GetFolderPath both read the list that GetEnclosingNames builds by climbing
 * from parent to parent. ExpandMultiName unpacks a "|" text into full names.
 */
#include "base/file_names/file_name.h"
#include "base/strings/split.h"

#include <QCryptographicHash>

namespace {

std::vector<TWString> SplitMultiName(TWTextArg text)
{
    std::vector<TWString> entries;
    SplitStringW(entries, text, u"|", true, false);
    return entries;
}

/// The display names of up to count enclosing folders, innermost first. A top-level folder has an empty one.
std::vector<TWString> GetEnclosingNames(const TFileName& name, bool isFolder, int count)
{
    std::vector<TWString> names;
    // The first step of the loop is GetParent, so a folder gets a placeholder child: for the
    // folder /a/b the climb starts at /a/b/x and its first entry is b, not a.
    for (TFileName current = isFolder ? TFileName(name, u"x") : name; std::ssize(names) < count;) {
        const TFileName parent = current.GetParent();
        // A root that is its own parent would otherwise be added again and again until count is
        // reached.
        if (parent.IsEmpty() || parent == current)
            break;
        TWString displayName = parent.GetFileName();
        TFileName::MakeValidName(displayName, false, true, false, '_');
        names.push_back(displayName == parent.GetVolume() ? TWString() : displayName);
        current = parent;
    }
    return names;
}

} // namespace

QString TFileName::FormatForDisplay(QString* folder, bool keepExtension, bool tabBeforeFolder, bool marked,
                                    int maxFolderLength) const
{
    QString text;
    TFileName parent;
    if (FindChar('|') >= 0) {
        std::vector<TWString> entries = SplitMultiName(*this);
        // On this early return, and on the one for a single name below, *folder keeps the value
        // the caller gave it.
        if (entries.size() < 2)
            return *this;
        parent = TFileName(entries.front()).GetParent();
        for (TWString& entry : entries)
            entry = TFileName(entry).GetFileName(keepExtension);
        text = JoinStringsW(entries, u" | ");
    } else {
        parent = GetParent();
        text = GetFileName(keepExtension);
        if (parent.IsEmpty() || text.isEmpty())
            return *this;
    }

    if (folder) {
        *folder = parent;
        return text;
    }
    if (maxFolderLength > 0)
        parent = ShortenMiddle(parent, maxFolderLength);
    return text + (tabBeforeFolder ? "\t" : " ") + (marked ? "* (" : "(") + parent + ")";
}

QString TFileName::GetDisplayName() const
{
    // Passing a folder only keeps FormatForDisplay from adding the folder in parentheses.
    QString discardedFolder;
    return FindChar('|') >= 0 ? FormatForDisplay(&discardedFolder) : GetFileName().ToQString();
}

QString TFileName::GetFolderName(bool isFolder, int level) const
{
    const std::vector<TWString> names = GetEnclosingNames(*this, isFolder, level + 1);
    return level >= 0 && level < std::ssize(names) ? names[level].ToQString() : QString();
}

QString TFileName::GetFolderPath(bool isFolder, int levels, char separator) const
{
    QStringList path;
    for (const TWString& name : GetEnclosingNames(*this, isFolder, levels)) {
        if (!name.IsEmpty())
            path.prepend(name);
    }
    return path.join(QLatin1Char(separator));
}

TFileName TFileName::ShortenMiddle(const TFileName& source, int maxLength)
{
    TFileName shortened(source);
    if (maxLength >= 0 && maxLength < source.GetLength()) {
        const int half = maxLength / 2;
        // The dots are not counted in maxLength: 20 characters with a maxLength of 10 keep 5 at
        // each end and become 13.
        shortened.ReplaceRange(half, source.GetLength() - 2 * half, u"...");
    }
    return shortened;
}

QVector<TFileName> TFileName::ExpandMultiName(TWTextArg text)
{
    if (text.IsEmpty())
        return {};
    if (text.View().find('|') == std::u16string_view::npos)
        return {text.ToString()};

    QVector<TFileName> names;
    for (const TWString& entry : SplitMultiName(text)) {
        // An entry without a folder belongs to the folder of the first: "/a/b|c" gives /a/b and
        // /a/c.
        const bool inFirstFolder = !names.isEmpty() && TFileName(entry).GetParent().IsEmpty();
        names.append(inFirstFolder ? TFileName(names.first().GetParent(), entry) : TFileName(entry));
    }
    return names;
}

TFileName TFileName::AddNamePrefix(QString prefix) const
{
    TFileName prefixed(*this);
    // This repairs prefix in place; if nothing of it is left, the name stays unchanged.
    if (MakeValidName(prefix, false, true, false, '_'))
        prefixed.SetFileName(prefix + GetFileName());
    return prefixed;
}

QString TFileName::GetHash(const QByteArray& extra) const
{
    return QString::fromLatin1(QCryptographicHash::hash(ToUtf8() + extra, QCryptographicHash::Md5).toHex());
}
