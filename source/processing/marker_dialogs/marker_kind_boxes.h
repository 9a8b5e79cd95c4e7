#pragma once

#include "qtx/dialogs/form.h"

#include <array>

class QCheckBox;
class QToolButton;

/// The grid of the seventeen marker-kind check boxes, with "Select All", that the selective deletion and the
/// shifting share. Owned by their form. Main thread.
struct TMarkerKindBoxes {
    std::array<QCheckBox*, 17> boxes{};
    QToolButton* toolButton = nullptr;
    int offered = 0x1FFFF;

    /// The grid; `lowerCaseRegions` gives the deletion's "Region start" and "Region end".
    Form::TItem MakeGrid(bool lowerCaseRegions);
    /// Shows the boxes of the offered kinds, with their icons.
    void Prepare();
    int GetCheckedKinds() const;
    void SetCheckedKinds(int kinds);
    /// Unticks all when all are ticked, else ticks all.
    void ToggleAll();
};
