#pragma once

#include "qtx/style/modern/styled_widgets.h"

#include <QtGlobal>

class QWidget;
class TBackstagePage;

/// One page of the program's backstage view, in navigator order. A separator comes before each new group.
struct TBackstagePageRow {
    int number; ///< A TSonarixBackstageView::EPage.
    int group;
    TGroupSpec look;
    TBackstagePage* (*create)(QWidget* view);
};

/// The pages of the backstage view, top to bottom.
const TBackstagePageRow* BackstagePageRows(qsizetype* count);
