#pragma once

#include "base/strings/tstring.h"

#include <QHash>

/// Small lasting values that belong to no setting of their own, by case-sensitive key. A missing key reads as false,
/// 0 or an empty text: `GlobalMaps().bools.value(key)`. Saved with the settings. Main thread only.
struct TGlobalMaps {
    QHash<TAString, bool> bools;
    QHash<TAString, int> ints;
    QHash<TAString, double> doubles;
    QHash<TAString, QString> strings;
};

TGlobalMaps& GlobalMaps();
