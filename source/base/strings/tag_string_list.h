#pragma once

#include "base/containers/buffer.h"
#include "base/strings/tstring.h"

#include <vector>

/// Metadata tags as the tag editor and the encoders exchange them. The exchange form is a UTF-16 multi-string:
/// name, type and value of each tag, each zero-terminated, and one more zero. A blank stands for an empty value.
class TTagStringList {
public:
    struct TTag {
        TWString name;
        TWString type;
        TWString value;
    };

    /// The count includes the closing zero. A malformed multi-string leaves the list empty.
    void SetFromMultiString(const char16_t* units, int count);
    /// The multi-string fills the first half of the buffer, whose count is thus the size of the string in bytes.
    void ToMultiString(TBuffer<char16_t>& buffer) const;
    QByteArray ToByteArray() const;

    /// The value of the first tag of that name; empty, with the index -1, when there is none.
    TWString Get(TWTextArg name, int* index = nullptr) const;
    void Set(TWTextArg name, TWTextArg value);
    bool ReplaceIfEquals(TWTextArg name, TWTextArg expected, TWTextArg value);
    void RemoveAt(int index);
    void Clear() { tags.clear(); }

    std::vector<TTag> tags;
    bool caseSensitive = false; ///< Applies to names.

private:
    int IndexOf(TWTextArg name) const;
    std::u16string MakeMultiString() const;
};
