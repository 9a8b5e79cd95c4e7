/*
 * Free functions around file names: joining paths, library names, natural sorting, wildcard
 * matching and a cached application hash. CompareFileNamesNatural compares the keys of
 * MakeNaturalSortKey, which pads numbers through PadNumber. Only GetApplicationHash keeps state
 * between calls, and a mutex guards it.
 */
#include "base/file_names/file_name_helpers.h"

#include "base/strings/characters.h"
#include "base/strings/split.h"

#include <algorithm>
#include <mutex>

namespace {

// With one width, comparing digits as text agrees with comparing values: 2 gets 14 zeros and 10
// gets 13, so 2 sorts first.
constexpr int kSortKeyDigits = 15;
constexpr std::u16string_view kDigits = u"0123456789";

TWString PadNumber(std::u16string_view digits)
{
    TWString number(digits);
    number.InsertChar(0, '0', kSortKeyDigits - number.GetLength());
    return number;
}

} // namespace

QStringList MakePathList(const TFileName& base, const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names)
        paths.append(TFileName(base, name).ToSlashQString());
    return paths;
}

QString RemoveQStringExtension(const QString& text)
{
    // Without a "." the index is -1, for which left returns the whole text.
    return text.left(text.lastIndexOf(u'.'));
}

TFileName MakeLibraryFileName(const char* name, bool inLib64Folder)
{
    TWString library = TWString::FromLatin1(name);
    library.RemoveExtension(u"dll|dylib|so");
    library.SetExtension(u"so");
    return inLib64Folder ? TFileName(u"lib64", library) : TFileName(library);
}

TWString MakePathPairText(const TFileName* first, const TFileName* second, const TFileName* base)
{
    std::vector<TWString> pieces;
    for (const TFileName* name : {first, second}) {
        if (name)
            pieces.push_back(*name);
    }
    // A second pass, so that the full paths come before the relative ones: first, second, then
    // both again relative to base.
    for (const TFileName* name : {first, second}) {
        if (name && base)
            pieces.push_back(base->GetRelativePath(*name));
    }
    return JoinStringsW(pieces, u"|");
}

TWString MakeNaturalSortKey(const TWString& name)
{
    const std::u16string_view text = name.View();
    const size_t middleStart = text.find_first_not_of(kDigits);
    // A name of digits alone, or an empty one, has no middle part and becomes a single number.
    if (middleStart == std::u16string_view::npos)
        return PadNumber(text);
    // "7b12" becomes the padded 7, "b" and the padded 12. Digits inside the middle part, as in
    // "a2b", stay as they are, and a missing number counts as zero.
    const size_t middleEnd = text.find_last_not_of(kDigits) + 1;
    return PadNumber(text.substr(0, middleStart)) + TWString(text.substr(middleStart, middleEnd - middleStart)) +
           PadNumber(text.substr(middleEnd));
}

int CompareFileNamesNatural(const TFileName& a, const TFileName& b)
{
    const TWString nameA = a.GetFileName(false);
    const TWString nameB = b.GetFileName(false);
    const int order = MakeNaturalSortKey(nameA).CompareText(MakeNaturalSortKey(nameB), false);
    // "a1" and "a01" have the same key; the plain comparison gives them a fixed order.
    return order != 0 ? order : nameA.CompareText(nameB, false);
}

bool MatchWildcards(TWTextArg name, TWTextArg pattern)
{
    // Taken literally, the pattern would demand a dot and miss names without an extension.
    if (pattern.View() == u"*.*")
        return true;

    const char16_t* text = name.c_str();
    const char16_t* wanted = pattern.c_str();
    // After a mismatch, the segment behind the latest "*" is tried again one character further on.
    const char16_t* segment = nullptr;
    const char16_t* attempt = nullptr;
    // For "aab" and "*ab" the first try fails at the second a; the segment "ab" then starts again
    // at that a and matches.
    while (*text) {
        if (*wanted == '*') {
            segment = ++wanted;
            attempt = text;
        } else if (*wanted == '?' || ToUpperChar(*wanted) == ToUpperChar(*text)) {
            ++wanted;
            ++text;
        } else if (segment) {
            wanted = segment;
            text = ++attempt;
        } else {
            return false;
        }
    }
    // Stars left at the end stand for nothing; any other remainder means that the name was too
    // short.
    while (*wanted == '*')
        ++wanted;
    return *wanted == 0;
}

QString GetApplicationHash(bool variant, const char* extra)
{
    static std::mutex mutex;
    static QString hashes[2];

    const std::lock_guard lock(mutex);
    QString& hash = hashes[variant];
    if (hash.isEmpty())
        hash = TFileName(ELocation::ApplicationFile, variant ? u"64" : u"").GetHash(extra);
    return hash;
}
