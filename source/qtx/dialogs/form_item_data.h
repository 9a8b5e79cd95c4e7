#pragma once

#include "qtx/dialogs/form.h"

#include <QPoint>

#include <optional>
#include <vector>

/// For the two source files of the form helpers only.
struct Form::TItem::TData {
    /// Takes over the steps that wait in an item that this one now contains.
    void Adopt(const TItem& part);
    /// The widget or the layout; null for a spacer.
    QObject* GetObject() const;
    /// The item itself if it is a layout, else a new one around it.
    QLayout* ToLayout() const;
    /// The item itself if it is a widget, else a new one around it.
    QWidget* ToWidget() const;

    // At most one of these three is set.
    QWidget* widget = nullptr;
    QLayout* layout = nullptr;
    QSpacerItem* spacer = nullptr;
    bool spacerFollowsDirection = false;

    int stretch = 0;
    Qt::Alignment alignment;
    std::optional<QPoint> cell;
    QSize span{1, 1};
    std::vector<std::function<void()>> steps;
};
