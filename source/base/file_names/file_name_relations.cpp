/*
 * Works out how two paths relate by comparing their text: the relative path between them,
 * containment and the common folder. GetRelativePath settles the special cases and leaves the rest
 * to ClimbAndDescend; Resolve goes the other way and applies a relative path to a base.
 * ConvertPath rewrites a name in one of several forms, using GetRelativePath for the relative
 * ones. A name carries a key beside its text, which has to be handed on explicitly when a result
 * is built from text.
 */
#include "base/file_names/file_name.h"
#include "base/strings/split.h"

#include <algorithm>

namespace {

TFileName WithoutTrailingSeparators(TFileName name)
{
    name.TrimEndChar('/');
    return name;
}

TWString WithoutVolume(const TFileName& name)
{
    TWString path = name.GetRange(name.GetVolume(true).GetLength());
    path.TrimStartChar('/');
    return path;
}

std::vector<TWString> SplitComponents(const TWString& path)
{
    std::vector<TWString> components;
    SplitStringW(components, path, u"/", false, false);
    return components;
}

bool IsRoot(const TFileName& name)
{
    // A root consists of separators only, so trimming leaves nothing; the first test keeps an
    // empty name from counting as one.
    return !name.IsEmpty() && WithoutTrailingSeparators(name).IsEmpty();
}

/// The way between two names of one volume. The last component of the target is always written.
TFileName ClimbAndDescend(const TFileName& base, const TFileName& target, EPathRelation& relation)
{
    const std::vector<TWString> from = SplitComponents(base);
    const std::vector<TWString> to = SplitComponents(target);
    // GetRelativePath has already found both names on one volume, so an absolute base starts with
    // one component taken as shared.
    size_t shared = base.IsAbsolute() && !from.empty() ? 1 : 0;
    // The "+ 1" holds back the last component of the target. From /a/b/c to /a/b the result is
    // therefore "../../b", and from /a/b to /a/b/c it is "c".
    while (shared < from.size() && shared + 1 < to.size() && from[shared] == to[shared])
        ++shared;

    // Inside means that the whole base was shared and no ".." is needed.
    relation = shared == from.size() ? EPathRelation::Inside : EPathRelation::SameVolume;
    TFileName path;
    for (size_t i = shared; i < from.size(); ++i)
        path.AppendPath(u"..");
    for (size_t i = shared; i < to.size(); ++i)
        path.AppendPath(to[i]);
    return path;
}

TWString MakeVolumeToken(const TFileName& name)
{
    TWString token = name.GetVolume();
    // Each part of the volume gets its own braces: "a/b" becomes "{a}{b}", which leaves no "/"
    // within the token.
    token.Replace(u"/", u"}{");
    return u"{" + token + '}';
}

} // namespace

TFileName TFileName::GetRelativePath(const TFileName& target, int flags, EPathRelation* status) const
{
    EPathRelation ignored{};
    EPathRelation& relation = status ? *status : ignored;
    const TFileName from = WithoutTrailingSeparators(*this);
    const TFileName to = WithoutTrailingSeparators(target);

    if (IsEmpty()) {
        relation = EPathRelation::NoBase;
        return flags & kTargetIfUnrelated ? to : TFileName(WithoutVolume(to));
    }
    // This has to come before ClimbAndDescend, which would write "../b" for /a/b and itself.
    if (from.obj_isEqual(to, kCompareTextAndKey)) {
        relation = EPathRelation::Inside;
        return u".";
    }
    // A root base is empty after trimming and has no volume left to compare, so a target that
    // starts with "/" counts as being on it.
    const bool sameVolume = IsRoot(*this) ? to.StartsWith(u"/") : from.GetVolume() == to.GetVolume();
    if (!sameVolume) {
        relation = EPathRelation::OtherVolume;
        return flags & kTargetIfUnrelated ? to : TFileName();
    }
    const TFileName path = ClimbAndDescend(from, to, relation);
    return flags & kLeadingDot ? TFileName(u".", path) : path;
}

TFileName TFileName::Resolve(const TFileName& relative) const
{
    if (relative.IsAbsolute())
        return relative;

    TFileName path;
    std::vector<TWString> folders;
    SplitPath(&path, folders);
    if (IsRoot(*this))
        path = u"/";

    TFileName descent;
    for (const TWString& component : SplitComponents(relative)) {
        if (component != u"..")
            descent.AppendPath(component);
        else if (!folders.empty())
            folders.pop_back();
    }
    return TFileName(path, JoinStringsW(folders, u"/"), descent);
}

bool TFileName::IsInside(const TFileName& folder) const
{
    const TFileName outer = WithoutTrailingSeparators(folder);
    const int length = outer.GetLength();
    // The character after the prefix has to be "/", or /a/bc would be inside /a/b. The length is
    // tested first because an equal name has no such character. A folder is inside itself, and the
    // keys must agree.
    return key == folder.key && StartsWith(outer) && (GetLength() == length || (*this)[length] == '/');
}

bool TFileName::GetContained(const TFileName& other, TFileName* contained) const
{
    const TFileName ours = WithoutTrailingSeparators(*this);
    const TFileName theirs = WithoutTrailingSeparators(other);
    const TFileName* inner = nullptr;
    // The inner name is the one whose text occurs in the other: for /a and /a/b it is /a. For
    // equal names it is other. The caller gets it with its trailing separators.
    if (ours.Find(theirs) >= 0)
        inner = &other;
    else if (theirs.Find(ours) >= 0)
        inner = this;
    if (contained)
        *contained = inner ? *inner : TFileName();
    return inner != nullptr;
}

TFileName TFileName::GetCommonFolder(const TFileName& other) const
{
    TFileName common;
    TWString otherPrefix;
    std::vector<TWString> ours;
    std::vector<TWString> theirs;
    SplitPath(&common, ours);
    other.SplitPath(&otherPrefix, theirs);
    if (common != otherPrefix)
        return {};
    // Keeps the components up to the first difference: /a/b/c and /a/d have /a in common.
    ours.erase(std::ranges::mismatch(ours, theirs).in1, ours.end());
    return TFileName(common, JoinStringsW(ours, u"/"));
}

void TFileName::ConvertPath(EPathForm form, const TFileName& reference, const TWString& prefix, bool keepDot)
{
    TFileName result;
    switch (form) {
    // The result stays empty, so this form clears the name.
    case EPathForm::None: break;
    case EPathForm::FileName: result = GetFileName(); break;
    case EPathForm::WithoutVolume:
        result = WithoutVolume(*this);
        // WithoutVolume returns plain text, so the key has to be carried over by hand.
        result.key = key;
        break;
    case EPathForm::VolumeToken:
        result = MakeVolumeToken(*this) + '/' + WithoutVolume(*this);
        result.key = key;
        break;
    case EPathForm::RelativeToFile:
    case EPathForm::RelativeToFolder:
        result = (form == EPathForm::RelativeToFile ? reference.GetParent() : reference).GetRelativePath(*this);
        if (!keepDot && result == u".")
            result.Clear();
        // With the prefix "p", the reference folder itself becomes "p", or "p/." with keepDot, and
        // "c" becomes "p/c". An absolute result gets no prefix.
        if (!prefix.IsEmpty() && !result.IsAbsolute())
            result = result.IsEmpty() ? prefix : prefix + '/' + result;
        break;
    }
    key = result.key;
    MoveFrom(result);
}
