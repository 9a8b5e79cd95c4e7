/*
 * Recognises left and right files by their names and joins each pair into one union. GetUnion,
 * GetUnions and SortFileList all lead to ExtractUnions, which runs the rules from index 1 in
 * order. Each rule groups the names of a folder by what remains without the channel identifier,
 * and takes the groups that hold one left and one right file. Paired names leave the list, so a
 * later rule sees what earlier ones left over. The program shares one global parser, which the
 * stored settings fill; its rule 0 supplies the suffixes of new files.
 */
#include "audio/files/settings/file_name_union_parser.h"

#include "base/file_names/file_name_helpers.h"
#include "base/file_names/file_name_list.h"
#include "base/logging/log.h"
#include "base/settings/auto_setting.h"

#include <algorithm>

namespace {

using TElement = TAudioFileNameUnionParser::TElement;

/// The name in lower case, cut before its last dot.
QString BaseOf(const QString& name)
{
    const QString lower = name.toLower();
    const int dot = lower.lastIndexOf('.');
    return dot >= 0 ? lower.left(dot) : lower;
}

/// The name with `cut` characters removed before its extension.
QString UnionNameOf(const QString& name, int cut)
{
    const int dot = name.lastIndexOf('.');
    if (dot < 0)
        return name.left(std::max(0, name.size() - cut));
    // For take-L.wav and a cut of 2 the dot is at 6, so the first 4 characters and ".wav" give
    // take.wav. A cut longer than the stem leaves the extension alone.
    return name.left(std::max(0, dot - cut)) + name.mid(dot);
}

/// The files of one rule that share a union name.
struct TChannelGroup {
    // The union name in lower case, so that Take-L.wav and take-R.wav meet in one group.
    QString key;
    QString unionName;
    QVector<const TFileName*> files;
    // Runs parallel to files: entry i tells whether file i carried the right identifier.
    QVector<bool> right;
};

/// The entries of the list, grouped by folder in the order of the list.
QVector<QPair<TFileName, QVector<const TFileName*>>> GroupByFolder(const TFileNameList& files)
{
    // The result points at the list's own entries, so the list must not change while it is in use.
    QVector<QPair<TFileName, QVector<const TFileName*>>> folders;
    for (const TFileName& file : files) {
        const TFileName folder = file.GetParent();
        auto found = std::find_if(folders.begin(), folders.end(), [&](const auto& f) { return f.first == folder; });
        if (found == folders.end())
            folders.append({folder, {&file}});
        else
            found->second.append(&file);
    }
    return folders;
}

/// The unions that one rule finds; their entries leave the list.
QVector<TFileNameUnion> ExtractWithRule(const TElement& rule, TFileNameList& files)
{
    // MatchChannelId compares with a base name in lower case, so the identifiers must be lowered
    // too.
    const QString leftId = rule.left.toLower();
    const QString rightId = rule.right.toLower();
    QVector<TFileNameUnion> unions;
    QVector<QPair<TFileName, TFileName>> pairs;
    for (const auto& [folder, entries] : GroupByFolder(files)) {
        QVector<TChannelGroup> groups;
        // Walking backwards makes the groups, and so the unions, of a folder run from its last
        // names to its first.
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            const QString name = (*entry)->GetFileName(true).ToQString();
            const QString base = BaseOf(name);
            QString unionName;
            bool right = false;
            // Left is tried first and right only when left fails; a name that carries neither
            // identifier stays in the list.
            if (!rule.MatchChannelId(name, base, leftId, &unionName)) {
                if (!rule.MatchChannelId(name, base, rightId, &unionName))
                    continue;
                right = true;
            }
            const QString key = unionName.toLower();
            auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.key == key; });
            if (group == groups.end()) {
                groups.append({key, {}, {}, {}});
                // Appending may move the vector's storage, so the iterator is taken anew.
                group = groups.end() - 1;
            }
            // Each further file overwrites the spelling, so the file that stands earliest in the
            // list decides the letter case of the union name.
            group->unionName = unionName;
            group->files.append(*entry);
            group->right.append(right);
        }
        for (const TChannelGroup& group : groups) {
            // Two files of the same side are no pair, and three or more are ambiguous: if
            // take-L.wav, take_L.wav and take-R.wav all reduce to take.wav, none is joined and all
            // stay in the list.
            if (group.files.size() != 2 || group.right[0] == group.right[1])
                continue;
            const int left = group.right[0] ? 1 : 0;
            const TFileName& leftFile = *group.files[left];
            const TFileName& rightFile = *group.files[1 - left];
            TFileNameUnion joined;
            joined.folder = folder;
            // Left always comes first; SortFileList relies on this when it asks for files 0 and 1.
            joined.names = QStringList{leftFile.GetFileName(true).ToQString(), rightFile.GetFileName(true).ToQString()};
            joined.modelName = group.unionName;
            unions.append(joined);
            pairs.append({leftFile, rightFile});
        }
    }
    // Removal waits until all folders are done, because the groups point into the list. The pairs
    // hold copies of the names for the same reason.
    for (const auto& [left, right] : pairs) {
        for (const TFileName& name : {left, right}) {
            if (TFileName* entry = files.FindEqual(name))
                files.Remove(entry);
        }
    }
    return unions;
}

// Defined before the setting object below, so it is constructed first and destroyed last.
TAudioFileNameUnionParser gParser;

class TAutoSetting_FileNameUnion final : public TAutoSetting {
public:
    TAutoSetting_FileNameUnion() : TAutoSetting(200, "FileNameUnion") {}

private:
    void ReadFromStream(TTaggedInputStream& stream) override
    {
        const auto parser = stream.Chunk("Parser");
        // Without a stored chunk the parser keeps its present rules, at first the factory ones.
        if (!parser)
            return;
        QVector<TElement> elements;
        // Rules are numbered from 0 without gaps; the first missing number ends the list. The
        // parser receives the new rules together, after the loop.
        for (int index = 0;; ++index) {
            const auto chunk = stream.Chunk("uni", index);
            if (!chunk)
                break;
            TElement element;
            stream.Field(element.left, "L");
            stream.Field(element.right, "R");
            stream.Field(element.advanced, "adv");
            stream.Field(element.pattern, "pat");
            elements.append(element);
        }
        gParser.SetElements(elements);
    }

    void WriteToStream(TTaggedOutputStream& stream) override
    {
        const auto parser = stream.Chunk("Parser");
        const QVector<TElement>& elements = gParser.Elements();
        for (int index = 0; index < elements.size(); ++index) {
            const auto chunk = stream.Chunk("uni", index);
            stream.Field(elements[index].left, "L");
            stream.Field(elements[index].right, "R");
            stream.Field(elements[index].advanced, "adv");
            stream.Field(elements[index].pattern, "pat");
        }
    }
};

TAutoSetting_FileNameUnion gFileNameUnionSetting;

} // namespace

bool TElement::IsValid() const
{
    // Identifiers that differ only in letter case are refused, because matching ignores case and
    // could not tell left from right.
    if (left.isEmpty() || right.isEmpty() || left.compare(right, Qt::CaseInsensitive) == 0)
        return false;
    // Suffix mode ignores the pattern, so only advanced mode compiles it; a result of 0 means
    // success.
    return !advanced || (!pattern.isEmpty() && compiledPattern.Compile(TWString(pattern), false) == 0);
}

bool TElement::MatchChannel(const TFileName& file, int channel, QString* unionName) const
{
    if (!IsValid())
        return false;
    const QString name = file.GetFileName(true).ToQString();
    QString found;
    const bool matched = MatchChannelId(name, BaseOf(name), (channel == 1 ? right : left).toLower(), &found);
    if (unionName)
        *unionName = matched ? found : QString();
    return matched;
}

bool TElement::MatchChannelId(const QString& name, const QString& base, const QString& identifier,
                              QString* unionName) const
{
    int cut = 0;
    if (!advanced) {
        // Every name ends with an empty string, so an empty identifier has to be refused
        // explicitly.
        if (identifier.isEmpty() || !base.endsWith(identifier))
            return false;
        cut = identifier.size();
    } else {
        if (compiledPattern.Compile(TWString(pattern), false) != 0)
            return false;
        int position = -1;
        TWString whole;
        const TWString captured =
            TPatternMatcher::FindCapture(compiledPattern, TWString(base).c_str(), &position, &whole);
        // The capture must equal the identifier, while the whole match sets the cut. If "_l"
        // matches in "take_l" and "l" is captured, 2 characters go and the separator disappears
        // with the letter.
        if (position < 0 || QString(captured).compare(identifier, Qt::CaseInsensitive) != 0)
            return false;
        cut = whole.GetLength();
    }
    if (unionName)
        *unionName = UnionNameOf(name, cut);
    return true;
}

TAudioFileNameUnionParser::TAudioFileNameUnionParser()
{
    // The first entry names created files and the second recognises pairs, so their order matters.
    m_elements.append({"-L", "-R", {}, {}, false});
    m_elements.append({"L", "R", "[/./-/_]{.}$", {}, true});
}

TFileNameUnion TAudioFileNameUnionParser::GetUnion(const QVector<TFileName>& names, bool addSingles)
{
    TFileNameList files;
    files.Assign(names);
    const QVector<TFileNameUnion> unions = ExtractUnions(files, addSingles);
    // A pair plus an unrelated file gives two unions when singles are added, and so an empty
    // result; without singles the pair alone is returned.
    return unions.size() == 1 ? unions.first() : TFileNameUnion();
}

QVector<TFileNameUnion> TAudioFileNameUnionParser::GetUnions(const TFileNameList& files, bool addSingles) const
{
    TFileNameList copy;
    // The copy takes over the compare mode, so that it compares names as the caller's list does.
    copy.SetCompareMode(files.CompareMode());
    for (const TFileName& file : files)
        copy.Append(file);
    return ExtractUnions(copy, addSingles);
}

QVector<TFileNameUnion> TAudioFileNameUnionParser::ExtractUnions(TFileNameList& files, bool addSingles) const
{
    QVector<TFileNameUnion> unions;
    if (files.IsEmpty())
        return unions;
    // Starts at 1 because rule 0 is for created files. An invalid rule is skipped without stopping
    // the others.
    for (int index = 1; index < m_elements.size(); ++index) {
        if (!m_elements[index].IsValid())
            continue;
        unions += ExtractWithRule(m_elements[index], files);
        if (files.IsEmpty())
            return unions;
    }
    if (addSingles)
        unions += MakeFileNameUnions(files);
    return unions;
}

void TAudioFileNameUnionParser::SortFileList(TFileNameList& files) const
{
    if (files.Count() < 2)
        return;
    const TFileName folder = files.First()->GetParent();
    const bool oneFolder =
        std::all_of(files.begin(), files.end(), [&](const TFileName& file) { return file.GetParent() == folder; });
    // Names from several folders use the list's own order; the natural order below looks at file
    // names without their folders.
    if (!oneFolder) {
        files.Sort();
    } else {
        QVector<TFileName> names = files.ToVector();
        // The sort is stable, so names with equal keys keep their order in the list.
        std::stable_sort(names.begin(), names.end(), [](const TFileName& a, const TFileName& b) {
            return MakeNaturalSortKey(a.GetFileName(false))
                       .CompareText(MakeNaturalSortKey(b.GetFileName(false)), false) < 0;
        });
        files.Assign(names);
    }
    // The extraction runs once, before the first pass of the loop, so appending to the same list
    // inside it is harmless. Since the pairs have left the list by then, they end up behind the
    // remaining files.
    for (const TFileNameUnion& pair : ExtractUnions(files, false)) {
        files.Append(pair.GetFileName(0));
        files.Append(pair.GetFileName(1));
    }
}

void TAudioFileNameUnionParser::SetElement(int index, const TElement& element)
{
    // The filler rules have empty identifiers, so recognition skips them until they are set. The
    // index must not be negative.
    while (m_elements.size() < index + 1)
        m_elements.append(TElement());
    m_elements[index] = element;
}

TAudioFileNameUnionParser& FileNameUnionParser()
{
    return gParser;
}

QString userFileNameSuffix(const TAudioFileNameUnionParser& parser, int channel, const QString& fallback)
{
    // Rule 0 is used as it stands, without a validity check; the fallback counts only when there
    // are no rules at all.
    if (!parser.Elements().isEmpty()) {
        const TElement& creation = parser.Elements().first();
        return channel == 1 ? creation.right : creation.left;
    }
    if (!fallback.isEmpty())
        return fallback;
    // Reached with neither rules nor a fallback; this is logged once, and the fixed suffixes still
    // keep the two names apart.
    LOG_NO_GO_ZONE_ONCE();
    return channel == 1 ? "-R" : "-L";
}
