#pragma once

#include <vector>

/// One automatic variable that the program offers: where it belongs, how it is described and its code without the
/// "@" delimiters. `formatId` is the format of the value formatters (variable_formats.h), 0 for none.
struct TAutoVariableDescriptor {
    int scope;
    const char* category;
    const char* description;
    const char* code;
    int iconKind;
    int formatId;
};

/// Every automatic variable, in the order in which lists show them. In acceptance-test mode, decided by the first
/// call, the two test folders follow. Main thread, the first call at least.
const std::vector<TAutoVariableDescriptor>& GetAutoVariableDescriptors();
