/*
 * Builds, takes apart and rewrites paths as plain text; only building from an ELocation asks Qt or
 * the installed provider for a folder. GetSchemeLength and GetNetworkVolumeLength decide where a
 * network volume ends, and IsAbsolute, GetVolume, SplitPath and RemoveFileName rest on them.
 * AppendPath does the joining for the constructors, SetFileName and Normalize. MakeAbsolute
 * anchors a relative name and then leaves the clean-up to Normalize. The obj_ methods at the end
 * let names be compared, hashed and cloned as list elements.
 */
#include "base/file_names/file_name.h"

#include "base/logging/log.h"
#include "base/strings/characters.h"
#include "base/strings/list_string.h"
#include "base/strings/split.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QUrl>

#include <algorithm>

namespace {

// Null until SetLocationProvider is called. Atomic, because names may be built on one thread while
// another installs the provider.
std::atomic<TFileName (*)()> locationProvider = nullptr;

TFileName FindLocation(ELocation location)
{
    switch (location) {
    case ELocation::CurrentFolder: return QDir::currentPath();
    case ELocation::ApplicationFolder: return TFileName(QCoreApplication::applicationDirPath()).GetParent();
    case ELocation::ApplicationFile: return QCoreApplication::applicationFilePath();
    case ELocation::TempFolder: return QDir::tempPath();
    case ELocation::ProvidedFolder: {
        const auto provider = locationProvider.load();
        return provider ? provider().ToQString() : QDir::tempPath();
    }
    }
    // Reached only by a value outside the enumeration, since each case above returns; the name is
    // then empty.
    LOG_NO_GO_ZONE_ONCE();
    return {};
}

} // namespace

TFileName::TFileName(const QUrl& url) : TFileName(url.toLocalFile()) {}

TFileName::TFileName(ELocation location) : TFileName(FindLocation(location)) {}

TFileName::TFileName(ELocation location, TWTextArg relative) : TFileName(location)
{
    AppendPath(relative);
}

// The key of the folder is carried over to the joined name.
TFileName::TFileName(const TFileName& folder, TWTextArg relative) : TStringEx(folder, folder.key)
{
    AppendPath(relative);
}

TFileName::TFileName(const TFileName& folder, TWTextArg first, TWTextArg second) : TFileName(folder, first)
{
    AppendPath(second);
}

TListElement* TFileName::Create(void*, int, const char*)
{
    return new TFileName;
}

TFileName TFileName::AsFolder(const TFileName& source)
{
    TFileName folder(source);
    folder.AppendSeparator();
    return folder;
}

TFileName TFileName::GetTempFolder()
{
    const TFileName folder(ELocation::TempFolder);
    return folder.IsEmpty() ? TFileName(ELocation::CurrentFolder) : folder;
}

TFileName TFileName::ResolveFromApplicationFolder(const TWString& text)
{
    return IsAbsolute(text) ? TFileName(text) : TFileName(ELocation::ApplicationFolder, text);
}

void TFileName::SetLocationProvider(TFileName (*provider)())
{
    locationProvider = provider;
}

QString TFileName::ToQuotedQString() const
{
    return IsEmpty() ? TWString(" ").Quoted() : Quoted();
}

QString TFileName::ToSlashQString() const
{
    return QDir::fromNativeSeparators(ToQString());
}

QUrl TFileName::ToUrl() const
{
    return QUrl::fromLocalFile(ToQString());
}

int TFileName::GetSchemeLength(std::u16string_view path)
{
    for (const std::u16string_view scheme : {u"smb:/", u"afp:/"}) {
        if (path.starts_with(scheme))
            return static_cast<int>(scheme.size());
    }
    return 0;
}

int TFileName::GetNetworkVolumeLength(std::u16string_view path)
{
    const int schemeLength = GetSchemeLength(path);
    if (schemeLength == 0)
        return 0;
    const int serverEnd = static_cast<int>(std::min(path.find_first_of(u":/", schemeLength), path.size()));
    return serverEnd > schemeLength ? serverEnd : 0;
}

bool TFileName::IsAbsolute(TWTextArg path)
{
    return path.View().starts_with('/') || GetNetworkVolumeLength(path.View()) > 0;
}

TWString TFileName::GetFileName(bool keepExtension, TWString* extension) const
{
    // Without a separator the search gives -1, so the range starts at 0 and takes the whole name.
    // Only the last dot counts: "a.tar.gz" has the extension "gz".
    TWString name = GetRange(FindLastChar('/') + 1);
    const int dot = name.FindLastChar('.');
    if (extension)
        *extension = dot < 0 ? TWString() : name.GetRange(dot + 1);
    if (!keepExtension)
        name.Delete(dot);
    return name;
}

QString TFileName::GetBaseName(const TWString& list) const
{
    TFileName path(*this);
    path.RemoveExtension(list);
    return path.GetFileName();
}

bool TFileName::HasExtension(TWTextArg list) const
{
    if (list.IsEmpty())
        return FindChar('.') < 0 || EndsWith(u".");
    // A single extension is compared with the end of the path directly; only a list with "|" needs
    // GetExtension.
    if (list.View().find('|') == std::u16string_view::npos)
        return View().size() > list.View().size() && EndsWith(list, false, u".");
    return !GetExtension(list).IsEmpty();
}

TWString TFileName::GetVolume(bool withSeparators) const
{
    TFileName volume;
    // "/home/me" gives "/home" here, because the search for the closing separator skips the
    // leading one. A relative path matches neither branch and stays empty, with or without
    // separators.
    if (const int networkLength = GetNetworkVolumeLength(View()))
        volume = GetRange(0, networkLength);
    else if (StartsWith(u"/"))
        volume = GetRange(0, FindChar('/', 1));

    if (withSeparators)
        volume.AppendSeparator();
    else
        volume.Trim(u"/");
    return volume;
}

bool TFileName::IsNetworkVolumeRoot() const
{
    // Both "smb:/nas/" and "smb:/nas:" are reduced to "smb:/nas" before the comparison. A local
    // "/home" never matches, since GetVolume returns it without its leading "/".
    TWString path(*this);
    path.TrimEndChar('/');
    if (path.EndsWith(u":"))
        path.Chop(1);
    return !path.IsEmpty() && path == GetVolume();
}

TFileName TFileName::GetParent() const
{
    TFileName parent(*this);
    parent.RemoveFileName();
    return parent;
}

void TFileName::SplitPath(TWString* prefix, std::vector<TWString>& components) const
{
    const int schemeLength = GetSchemeLength(View());
    SplitStringW(components, GetRange(schemeLength), u"/", false, false);

    // The prefix takes the server and share of a network path but only the first component of a
    // local one. "smb:/nas/music/a.wav" becomes "smb:/nas/music/" and "a.wav"; "/home/me/a.wav"
    // becomes "/home/" with "me" and "a.wav". A relative path has an empty prefix.
    TWString volume = GetRange(0, schemeLength);
    size_t volumeComponents = schemeLength > 0 ? 2 : 0;
    if (StartsWith(u"/") && !components.empty()) {
        volume = u"/";
        volumeComponents = 1;
    }
    for (; volumeComponents > 0 && !components.empty(); --volumeComponents) {
        volume += components.front() + '/';
        components.erase(components.begin());
    }
    if (prefix)
        *prefix = volume;
}

void TFileName::SplitPath(TWString* prefix, TFlexList<LString<char16_t>>& components) const
{
    std::vector<TWString> pieces;
    SplitPath(prefix, pieces);
    components.Clear();
    for (const TWString& piece : pieces)
        components.Append(new LString<char16_t>(piece));
}

void TFileName::AppendPath(TWTextArg relative)
{
    if (relative.IsEmpty())
        return;
    // Copied before the separator is appended, so that relative may refer to this name's own text.
    // Joining "/b" to "/a" gives "/a/b", but joining it to an empty name gives the relative "b".
    const TWString tail = relative.ToString();
    AppendSeparator();
    *this += tail.GetRange(tail[0] == '/' ? 1 : 0);
}

void TFileName::AppendSeparator()
{
    if (!IsEmpty() && !EndsWith(u"/"))
        *this += '/';
}

void TFileName::RemoveFileName()
{
    TrimEndChar('/');
    const int lastSeparator = FindLastChar('/');
    if (lastSeparator < 0)
        return Clear();
    // In "smb:/nas" the last separator is at 4, inside the volume of length 8, so the name stays
    // as it is. In "smb:/nas/music" it is at 8, and the cut leaves "smb:/nas".
    if (lastSeparator < GetNetworkVolumeLength(View()))
        return;
    Delete(lastSeparator);
    TrimEndChar('/');
    // The parent of "/home" is cut down to nothing, which would read as a relative name without
    // this separator.
    if (IsEmpty())
        *this += '/';
}

void TFileName::SetFileName(TWTextArg name, bool keepExtension, const char* list)
{
    // Both texts are taken before RemoveFileName, which discards the old extension and may change
    // the text that name refers to.
    const TWString newName = name.ToString();
    const TWString extension = GetExtension(list);
    RemoveFileName();
    AppendPath(newName);
    if (keepExtension)
        SetExtension(extension, list);
}

void TFileName::SetVolume(const TWString& volume)
{
    TWString newVolume(volume);
    newVolume.Trim(u"/");
    // GetVolume leaves out the leading "/", hence the extra character: "/home/me" loses 5 and
    // becomes "/me". For "smb:/nas/me" the extra one is the separator after the server, which
    // leaves "me", so the "/" is put back below.
    if (IsAbsolute())
        Delete(0, GetVolume().GetLength() + 1);
    if (!StartsWith(u"/"))
        InsertChar(0, '/');
    InsertString(0, u"/" + newVolume);
}

void TFileName::StripWildcardName()
{
    if (GetFileName().View().find_first_of(u"?*") != std::u16string_view::npos)
        RemoveFileName();
}

void TFileName::SetBackupExtension(const char* extension)
{
    if (!extension || std::string_view(extension) == "~")
        *this += u".bak";
    else
        SetExtension(extension, u"*");
}

TFileName& TFileName::AddSuffix(TWTextArg suffix, bool keepExtension)
{
    // The extension is set aside so that the suffix is compared with the stem. "a.wav" with "_L"
    // becomes "a_L.wav", and a second call finds the suffix and adds nothing.
    const TWString extension = keepExtension ? GetExtension() : TWString();
    const TWString dottedExtension = extension.IsEmpty() ? extension : u"." + extension;
    Chop(dottedExtension.GetLength());
    if (!EndsWith(suffix, false))
        *this += suffix;
    *this += dottedExtension;
    return *this;
}

void TFileName::Normalize()
{
    if (*this == u"." || StartsWith(u"./"))
        InsertString(0, AsFolder(TFileName(ELocation::CurrentFolder)));

    // ".." climbs up to the root of a local path, and up to the share of a network path.
    TFileName path;
    std::vector<TWString> components;
    // A local path is split whole rather than by SplitPath, which would keep its volume out of
    // reach of "..": "/home/../etc" has to become "/etc".
    if (StartsWith(u"/")) {
        path = u"/";
        SplitStringW(components, *this, u"/", false, false);
    } else {
        SplitPath(&path, components);
    }

    std::vector<TWString> kept;
    // A ".." with nothing left to remove is dropped, so "/../a" becomes "/a".
    for (const TWString& component : components) {
        if (component != u"." && component != u"..")
            kept.push_back(component);
        else if (component == u".." && !kept.empty())
            kept.pop_back();
    }
    path.AppendPath(JoinStringsW(kept, u"/"));
    MoveFrom(path);
}

void TFileName::MakeAbsolute(EPathBase base, TWTextArg folder)
{
    const ELocation location =
        base == EPathBase::ApplicationFolder ? ELocation::ApplicationFolder : ELocation::CurrentFolder;
    // An empty name becomes the folder itself and is not normalised. A null folder stands for the
    // chosen location, which for GivenFolder is the current folder.
    if (IsEmpty()) {
        *this += folder.IsNull() ? TWString(TFileName(location)) : folder.ToString();
        return;
    }

    // Quotes go first, since a leading one would hide the "/" that makes the name absolute.
    Trim(u"\"");
    if (!IsAbsolute()) {
        const TWString anchor = base == EPathBase::GivenFolder ? folder.ToString() : TWString(TFileName(location));
        InsertString(0, anchor + '/');
    }
    Normalize();
}

void TFileName::CollapseSeparators(bool keepLeadingDouble)
{
    // The leading pair is set aside during the replacement and put back afterwards: "//nas//a"
    // becomes "//nas/a".
    const bool keepPrefix = keepLeadingDouble && StartsWith(u"//");
    if (keepPrefix)
        Delete(0, 2);
    Replace(u"//", u"/");
    if (keepPrefix)
        InsertChar(0, '/', 2);
}

int TFileName::obj_compare(const TListElement& other, TCompareMode mode) const
{
    const auto& name = static_cast<const TFileName&>(other);
    // Case is ignored first, which sorts "a" next to "A"; the exact text then keeps the two from
    // comparing as equal. The key decides last, and only in kCompareTextAndKey.
    if (const int order = CompareNoCase(View(), name.View()))
        return order;
    if (const int order = View().compare(name.View()))
        return order;
    return mode == kCompareTextAndKey ? (key > name.key) - (key < name.key) : 0;
}

bool TFileName::obj_isEqual(const TListElement& other, TCompareMode mode) const
{
    const auto& name = static_cast<const TFileName&>(other);
    return (mode == kCompareText || (mode == kCompareTextAndKey && key == name.key)) && *this == name;
}

// Folding case makes "a" and "A" collide, which is harmless because obj_isEqual tells them apart.
// The key is left out, so names that are equal in either mode share a hash. The sum is unsigned so
// that overflow wraps; "ab" gives 65 * 31 + 66 = 2081.
int TFileName::obj_getHashedValue() const
{
    uint32_t hash = 0;
    for (const char16_t unit : View())
        hash = hash * 31 + ToUpperChar(unit);
    return static_cast<int>(hash);
}

TListElement* TFileName::obj_createClone(void*) const
{
    return new TFileName(*this);
}

QStringList FileNamesToQStringList(const QVector<TFileName>& names)
{
    return QStringList(names.begin(), names.end());
}

QVector<TFileName> QStringListToFileNames(const QStringList& texts)
{
    return QVector<TFileName>(texts.begin(), texts.end());
}

QDebug operator<<(QDebug debug, const TFileName& name)
{
    // Restores the caller's spacing on return, after nospace has changed it.
    const QDebugStateSaver saver(debug);
    const QString text = name.EndsWith(u"/") ? name.ToQString() : name.FormatForDisplay(nullptr, true, false, false, 0);
    return debug.nospace() << text;
}
