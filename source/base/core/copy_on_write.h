#pragma once

#include "base/core/ref_counted.h"

/// Returns the object for writing. One that has other holders is first replaced by a copy, so they never see a change.
/// The reference must not be null, and the object must not have been created const.
template <class T>
T& Unshare(TRef<const T>& reference)
{
    if (reference->ReferenceCount() > 1)
        reference = MakeRef<T>(*reference);
    return const_cast<T&>(*reference);
}

/// Whether two references, which may be null, stand for equal values.
template <class T>
bool HoldEqualValues(const TRef<T>& a, const TRef<T>& b)
{
    return a == b || (a && b && *a == *b);
}
