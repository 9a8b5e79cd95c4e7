/*
 * Writes several files as one line of names with their folder. A list of paths becomes one union
 * per path, and the unions are merged under a common folder if FindContainingFolder yields one;
 * otherwise each is written with its own folder. Both ways end in the first JoinFileListText,
 * which does the escaping and styling.
 */
#include "qtx/tool/texts/file_list_text.h"

#include "base/file_names/file_name_union.h"
#include "qtx/tool/html/html_text.h"

#include <optional>

namespace {

constexpr char kNameSeparator[] = " | ";

QString WithoutExtension(const QString& name)
{
    const int dot = name.lastIndexOf(u'.');
    // A dot in a folder does not count: "a.b/take" stays, "a.b/take.wav" loses its ending.
    return dot > name.lastIndexOf(u'/') ? name.left(dot) : name;
}

QString AsFolderText(const TFileName& folder)
{
    return TFileName::AsFolder(folder);
}

bool Contains(const TFileName& outer, const TFileName& inner)
{
    // An empty outer folder contains only another empty one, not every path.
    return outer.IsEmpty() ? inner.IsEmpty() : AsFolderText(inner).startsWith(AsFolderText(outer));
}

// The list must not be empty. "/a/b", "/a", "/a/c" widen the candidate to "/a", which then holds
// the third. "/a/b" and "/a/c" alone give no result, as a parent that is not in the list is not
// looked for.
std::optional<TFileName> FindContainingFolder(const QVector<TFileNameUnion>& unions)
{
    TFileName common = unions.first().folder;
    for (const TFileNameUnion& files : unions) {
        if (Contains(files.folder, common))
            common = files.folder;
        else if (!Contains(common, files.folder))
            return std::nullopt;
    }
    return common;
}

} // namespace

QString JoinFileListText(const TFileNameUnion& files, const QStringList& names, EFolderPlacement placement, int flags)
{
    // Escapes only if a flag makes the result rich text; plain text must keep its characters.
    const auto shown = [flags](const QString& text) {
        return flags & (kFileTextBoldName | kFileTextColoredFolder) ? EscapeHtml(text) : text;
    };

    QStringList shownNames;
    for (const QString& name : names)
        shownNames << shown(flags & kFileTextExtension ? name : WithoutExtension(name));
    QString text = shownNames.join(kNameSeparator);
    if (flags & kFileTextBoldName)
        text = MakeBoldHtml(text);
    if (files.folder.IsEmpty())
        return text;

    const bool before = placement == kFolderBeforeNames;
    QString folder = shown(before ? AsFolderText(files.folder) : " (" + files.folder.ToQString() + ")");
    if (flags & kFileTextColoredFolder)
        folder = PathLowColoredText(folder);
    return before ? folder + text : text + folder;
}

QString JoinFileListText(const QVector<TFileNameUnion>& unions, EFolderPlacement placement, int flags)
{
    if (unions.isEmpty())
        return {};

    const std::optional<TFileName> common = FindContainingFolder(unions);
    if (!common) {
        QStringList texts;
        for (const TFileNameUnion& files : unions)
            texts << JoinFileListText(files, files.names, placement, flags);
        return texts.join(kNameSeparator);
    }

    TFileNameUnion merged;
    merged.folder = *common;
    for (const TFileNameUnion& files : unions) {
        // What a folder has beyond the common one goes in front of its names, so files from
        // different subfolders stay distinguishable.
        const QString subFolder = AsFolderText(files.folder).mid(AsFolderText(*common).size());
        for (const QString& name : files.names)
            merged.names << subFolder + name;
    }
    return JoinFileListText(merged, merged.names, placement, flags);
}

QString JoinFileListText(const QStringList& paths, int flags)
{
    QVector<TFileNameUnion> unions;
    for (const QString& path : paths)
        unions << TFileNameUnion(TFileName(path));
    return JoinFileListText(unions, kFolderAfterNames, flags);
}
