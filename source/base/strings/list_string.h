#pragma once

#include "base/containers/flex_list.h"
#include "base/strings/tstring.h"

/// A string that can sit in a TFlexList. Compare mode 0 is exact; any other ignores case.
template <class T>
class LString : public TListElement, public TString<T> {
public:
    using TString<T>::TString;
    LString() = default;
    LString(const TString<T>& text) : TString<T>(text) {}

    int obj_compare(const TListElement& other, TCompareMode mode) const override
    {
        return this->CompareText(static_cast<const LString&>(other), mode == 0);
    }

    TListElement* obj_createClone(void*) const override { return new LString(*this); }
};

/// As SplitStringA and SplitStringW, into a linked list.
void SplitToLStringListA(TFlexList<LString<char>>& pieces, TATextArg text, TATextArg separators, bool trim,
                         bool keepEmpty);
void SplitToLStringListW(TFlexList<LString<char16_t>>& pieces, TWTextArg text, TWTextArg separators, bool trim,
                         bool keepEmpty);
