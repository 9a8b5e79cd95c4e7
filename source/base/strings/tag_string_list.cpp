/*
 * Holds tags as name, type and value and converts them to and from one multi-string. Reading
 * checks the closing before it splits, and input that fails a check leaves the list empty; writing
 * puts a blank in place of an empty string. Access by name goes through IndexOf, which finds the
 * first match under the caseSensitive setting.
 */
#include "base/strings/tag_string_list.h"

#include "base/strings/split.h"

#include <algorithm>

namespace {

constexpr int kStringsPerTag = 3;
constexpr char16_t kTextType[] = u"s";

/// Whether the first empty string is the one that ends the units.
bool IsClosedMultiString(std::u16string_view units)
{
    // The explicit length is needed because the literal would otherwise end at its first zero.
    const std::u16string_view closing(u"\0\0", 2);
    return units.ends_with(closing) && units.find(closing) == units.size() - closing.size();
}

} // namespace

void TTagStringList::SetFromMultiString(const char16_t* units, int count)
{
    Clear();
    if (!units || count < 0 || !IsClosedMultiString({units, static_cast<size_t>(count)}))
        return;
    std::vector<TWString> strings;
    // The split reads up to an empty string and knows no count, hence the check above. Trimming
    // turns the blank that MakeMultiString writes back into an empty string, and keepEmpty holds
    // its place in the triple.
    SplitStringW(strings, units, u"", true, true);
    if (strings.size() % kStringsPerTag != 0)
        return;
    for (size_t i = 0; i < strings.size(); i += kStringsPerTag)
        tags.push_back({strings[i], strings[i + 1], strings[i + 2]});
}

std::u16string TTagStringList::MakeMultiString() const
{
    // An empty string would close the sequence, and leaving it out would shift all that follow.
    std::u16string units;
    for (const TTag& tag : tags) {
        for (const TWString* text : {&tag.name, &tag.type, &tag.value})
            units.append(text->IsEmpty() ? u" " : text->c_str()).push_back(0);
    }
    // Every string has its own zero already, so one more closes the sequence; an empty list needs
    // both zeros to pass IsClosedMultiString.
    return units.append(tags.empty() ? 2 : 1, 0);
}

void TTagStringList::ToMultiString(TBuffer<char16_t>& buffer) const
{
    const std::u16string units = MakeMultiString();
    buffer.Resize(static_cast<int>(units.size() * sizeof(char16_t)));
    std::ranges::copy(units, buffer.Data());
}

QByteArray TTagStringList::ToByteArray() const
{
    const std::u16string units = MakeMultiString();
    return QByteArray(reinterpret_cast<const char*>(units.data()), static_cast<int>(units.size() * sizeof(char16_t)));
}

int TTagStringList::IndexOf(TWTextArg name) const
{
    const auto found =
        std::ranges::find_if(tags, [&](const TTag& tag) { return tag.name.CompareText(name, caseSensitive) == 0; });
    return found == tags.end() ? -1 : static_cast<int>(found - tags.begin());
}

TWString TTagStringList::Get(TWTextArg name, int* index) const
{
    const int found = IndexOf(name);
    if (index)
        *index = found;
    return found < 0 ? TWString() : tags[found].value;
}

void TTagStringList::Set(TWTextArg name, TWTextArg value)
{
    // An existing tag keeps its type here, whereas ReplaceIfEquals sets it to kTextType.
    if (const int found = IndexOf(name); found >= 0)
        tags[found].value = value.ToString();
    else
        tags.push_back({name.ToString(), kTextType, value.ToString()});
}

bool TTagStringList::ReplaceIfEquals(TWTextArg name, TWTextArg expected, TWTextArg value)
{
    const int found = IndexOf(name);
    // The value is compared exactly, whatever caseSensitive says.
    if (found < 0 || tags[found].value.View() != expected.View())
        return false;
    tags[found].value = value.ToString();
    tags[found].type = kTextType;
    return true;
}

void TTagStringList::RemoveAt(int index)
{
    // An index outside the list, such as -1 from IndexOf, is ignored.
    if (index >= 0 && index < std::ssize(tags))
        tags.erase(tags.begin() + index);
}
