/*
 * Works out names for files that are about to be made. Most of the functions count upwards until a
 * candidate is free, where even a dangling link occupies its name; derived names are computed from
 * the source instead, so the same source and rule lead to the same name again. Folders may be
 * created on the way, but the file itself is left to the caller.
 */
#include "base/files/file.h"

#include "base/files/file_info.h"
#include "base/files/system_file.h"
#include "base/logging/log.h"
#include "base/time/wall_clock.h"

#include <algorithm>

namespace {

/// A symbolic link that leads nowhere takes its name too.
bool IsTaken(const TFileName& path)
{
    return SystemFile::GetLinkStatus(path).has_value();
}

TFileName FindFreeName(const TFileName& folder, const TWString& prefix, const TWString& extension)
{
    // For "take" and "wav" the candidates are take.wav, take_1.wav, take_2.wav and so on.
    for (int number = 0;; ++number) {
        TFileName candidate(folder, number == 0 ? prefix : prefix + "_" + TWString(number));
        candidate.SetExtension(extension);
        if (!IsTaken(candidate))
            return candidate;
    }
}

template <class T>
void AppendBytes(QByteArray& bytes, const T& value)
{
    // Copies the value as it lies in memory, so the type must have no padding, or equal values
    // could give different hashes.
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

TFileName GetTempName(const TFileName& folder, const TWString& prefix, const TWString& extension)
{
    const bool usable = TFile::CreateFolder(folder, false);
    // An empty folder simply asks for the fallback; only a named one that cannot be used is
    // logged.
    if (!usable && !folder.IsEmpty())
        LOG_NO_GO_ZONE_ONCE();

    TFileName place = usable ? folder : TFileName(ELocation::ProvidedFolder);
    // The length check keeps the root folder "/" from becoming empty.
    while (place.GetLength() > 1 && place.EndsWith("/"))
        place.Chop(1);
    return FindFreeName(place, prefix.IsEmpty() ? TWString(NewUniqueTimeIdString()) : prefix,
                        extension.IsEmpty() ? TWString("$$$") : extension);
}

TFileName TFile::GetFreeName(const TFileName& path)
{
    if (!IsTaken(path))
        return path;
    TWString extension;
    const TWString title = path.GetFileName(false, &extension);
    // A name without a title is numbered as a whole, with no extension.
    return title.IsEmpty() ? FindFreeName(path.GetParent(), path.GetFileName(), {})
                           : FindFreeName(path.GetParent(), title, extension);
}

TFileName TFile::MakeNumberedName(const TFileName& folder, const TWString& name, const TWString& separator,
                                  const TWString& knownExtensions, const std::vector<TReservedNameChecker>& checkers,
                                  bool alwaysNumber)
{
    if (!CreateFolder(folder, false))
        return {};
    // The checkers are not asked about the plain name, only about numbered ones.
    if (const TFileName plain(folder, name); !alwaysNumber && !Exists(plain))
        return plain;

    TWString base = name;
    base.RemoveExtension(knownExtensions.IsEmpty() ? nullptr : knownExtensions.c_str());
    // An extension that was not removed remains part of the base and must not be added a second
    // time.
    const TWString extension = base == name ? TWString() : name.GetExtension();
    // An old number is dropped first: "Take_3.wav" with separator "_" leads to Take_1.wav, not
    // Take_3_1.wav. A separator at position 0 stays, as cutting there would leave no base.
    if (const int cut = separator.IsEmpty() ? -1 : base.Find(separator); cut > 0)
        base.Delete(cut);

    for (int number = 1;; ++number) {
        TFileName candidate(folder, base + separator + TWString(number));
        candidate.SetExtension(extension);
        const auto claims = [&](const TReservedNameChecker& isReserved) { return isReserved(candidate); };
        if (std::ranges::none_of(checkers, claims) && !IsTaken(candidate))
            return candidate;
    }
}

TFileName TFile::MakeDerivedName(const TDerivedFileRule& rule, const TFileStamp& source, bool includeValues)
{
    if (source.path.IsEmpty())
        return {};

    QByteArray extra;
    // With the time or size in the hash, a changed source gets a new name. The order of the two
    // must stay, or names made earlier are no longer found.
    if (rule.mixInTime || includeValues)
        AppendBytes(extra, source.lastWriteTime);
    if (rule.mixInSize || includeValues)
        AppendBytes(extra, source.size);

    QString title = source.path.GetHash(extra);
    if (rule.prefixWithSourceName)
        title.prepend(source.path.GetFileName().ToQString() + '-');
    TFileName name(rule.folder, title);
    name.SetExtension(rule.extension);
    return name;
}
