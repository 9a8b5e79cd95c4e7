/*
 * Decides which names are valid and repairs those that are not. One switch for the whole process
 * chooses between a strict character set with reserved device names and a short one. IsValidName
 * judges a single name and IsValid applies it to each component of a path. MakeValidName repairs a
 * name and checks its result with IsValidName, and MakeValid does this for each component.
 */
#include "base/file_names/file_name.h"
#include "base/strings/split.h"

#include <algorithm>

namespace {

// TODO(shell): the general preferences load the switch from "windowsFileCharCompatiblity" and store it back.
std::atomic<bool> windowsCompatibleNames = true;

constexpr const char16_t* kReservedDeviceNames[] = {
    u"CON",  u"PRN",  u"AUX",  u"CLOCK$", u"NUL",  u"COM1", u"COM2", u"COM3", u"COM4", u"COM5", u"COM6", u"COM7",
    u"COM8", u"COM9", u"LPT1", u"LPT2",   u"LPT3", u"LPT4", u"LPT5", u"LPT6", u"LPT7", u"LPT8", u"LPT9"};

TWString WithControlCharacters(const char16_t* others)
{
    TWString set;
    for (char16_t control = 1; control < ' '; ++control)
        set += control;
    return set + others;
}

bool IsReservedDeviceName(const TWString& name)
{
    // Only the part before the first dot counts, so "nul.tar.gz" is reserved as well.
    const TWString stem = name.GetRange(0, name.FindChar('.'));
    return std::ranges::any_of(kReservedDeviceNames,
                               [&stem](const char16_t* reserved) { return stem.CompareText(reserved, false) == 0; });
}

bool HasBlanksAround(const TWString& name)
{
    TWString trimmed(name);
    trimmed.Trim();
    return trimmed != name;
}

} // namespace

void TFileName::SetWindowsCompatibleNames(bool compatible)
{
    windowsCompatibleNames = compatible;
}

bool TFileName::HasWindowsCompatibleNames()
{
    return windowsCompatibleNames;
}

TWString TFileName::GetInvalidCharacters(bool pathAllowed)
{
    static const TWString portableInPath = WithControlCharacters(u"*?<>:\"|");
    static const TWString portableInName = WithControlCharacters(u"*?<>:\"/|\\");
    static const TWString relaxedInPath = u":";
    static const TWString relaxedInName = u":/";
    // The sets are built once, but the switch is read on each call, so a change takes effect with
    // the next one.
    if (windowsCompatibleNames)
        return pathAllowed ? portableInPath : portableInName;
    return pathAllowed ? relaxedInPath : relaxedInName;
}

bool TFileName::IsValidName(const TWString& name, bool pathAllowed)
{
    // These rules hold with either setting of the switch.
    if (name.IsEmpty() || name.EndsWith(u" ") || name.EndsWith(u"."))
        return false;
    if (name.View().find_first_of(GetInvalidCharacters(pathAllowed).View()) != std::u16string_view::npos)
        return false;
    return !windowsCompatibleNames || !IsReservedDeviceName(name);
}

bool TFileName::IsValid(bool allowRoot, bool strict) const
{
    const int schemeLength = GetSchemeLength(View());
    const TWString path = GetRange(schemeLength);
    const bool startsAtRoot = path.StartsWith(u"/");

    std::vector<TWString> components;
    SplitStringW(components, path, u"/", false, true);
    // The split gives an empty component behind a final "/" and before a leading one. Both are
    // removed, so that "/a/b/" is judged by a and b; an empty one in between, from "//", makes the
    // path invalid.
    if (path.EndsWith(u"/"))
        components.pop_back();
    if (startsAtRoot)
        components.erase(components.begin());

    // Only "/" itself can pass here; an empty name does not start at the root.
    if (components.empty())
        return allowRoot && startsAtRoot;
    // After a scheme, at least two components are needed.
    const bool lacksShare = schemeLength > 0 && components.size() < 2;
    return !lacksShare && std::ranges::all_of(components, [strict](const TWString& component) {
        return IsValidName(component, false) && !(strict && HasBlanksAround(component));
    });
}

bool TFileName::MakeValidName(TWString& name, bool pathAllowed, bool trim, bool neverEmpty, char replacement)
{
    const TWString invalid = GetInvalidCharacters(pathAllowed);
    // Trimming comes before replacing, so invalid characters at the ends vanish instead of
    // becoming replacements: with the strict set and "_", "?a?b?" turns into "a_b".
    if (trim)
        name.Trim(invalid + u" \t");
    // Without the cast, a replacement above 127 would be negative where char is signed and become
    // a different character.
    name.ReplaceChars(invalid, static_cast<unsigned char>(replacement));
    name.Trim(u" .", ETrim::End);
    // A reserved name has no invalid character to replace, so it is changed by a prefix: "con"
    // becomes "_con".
    if (!name.IsEmpty() && !IsValidName(name, pathAllowed)) {
        name.InsertChar(0, '_');
        name.Trim(u" .\t", ETrim::End);
    }
    // A name such as "..." has been trimmed to nothing by now.
    if (neverEmpty && name.IsEmpty())
        name = u"X";
    return !name.IsEmpty();
}

bool TFileName::MakeValidName(QString& name, bool pathAllowed, bool trim, bool neverEmpty, char replacement)
{
    TWString repaired(name);
    const bool anythingLeft = MakeValidName(repaired, pathAllowed, trim, neverEmpty, replacement);
    name = repaired;
    return anythingLeft;
}

void TFileName::MakeValid()
{
    TFileName path;
    std::vector<TWString> components;
    SplitPath(&path, components);
    if (components.empty())
        return;
    for (TWString& component : components) {
        // With neverEmpty set, no component is repaired to nothing, so the path keeps its depth.
        MakeValidName(component, false, false, true, '_');
        path.AppendPath(component);
    }
    MoveFrom(path);
}

QString TFileName::MakeValidPath(const QString& path)
{
    TFileName name(path);
    // Without the outer slashes the result is a relative path: with the strict set, "/a?/b/" gives
    // "a_/b".
    name.Trim(u"/");
    name.MakeValid();
    return name;
}
