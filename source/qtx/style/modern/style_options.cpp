/*
 * Builds a grouped tool button option in two steps: the incoming option is copied first, then the
 * widget's properties are applied over it.
 */
#include "qtx/style/modern/style_options.h"

#include <QWidget>

TToolButtonGroupOption::TToolButtonGroupOption(const QStyleOptionToolButton& option, const QWidget* widget)
{
    if (const auto* group = qstyleoption_cast<const TToolButtonGroupOption*>(&option)) {
        *this = *group;
        version = group->version;
    } else {
        QStyleOptionToolButton::operator=(option);
    }
    if (!widget)
        return;

    if (widget->property(kGroupProperty).toBool()) {
        groupPosition = widget->property(kGroupPositionProperty).toInt();
        groupStyle = widget->property(kGroupStyleProperty).toInt();
        groupSplit = widget->property(kGroupSplitProperty).toBool();
    }
    // A colour that the incoming option already carries wins; the property only replaces the
    // default, also for widgets outside a group.
    if (groupColor == kGroupColorDefault)
        groupColor = widget->property(kGroupColorProperty).toInt();
}
