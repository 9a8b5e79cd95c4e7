/*
 * Tells a row of tool buttons their places in it. AddButton only raises m_dirty; the next
 * setGeometry works out the places, when the neighbours are known. A later write to m_groupStyle
 * or m_split reaches the buttons once another AddButton has raised the flag.
 */
#include "qtx/controls/buttons/tool_button_group.h"

#include <QToolButton>

namespace {

enum EGroupPosition : int { kFirstInGroup = 2, kInsideGroup = 3, kLastInGroup = 4 };

} // namespace

void TToolButtonGroup::AddButton(QToolButton* button)
{
    addWidget(button);
    button->setAutoRaise(false);
    m_dirty = true;
}

void TToolButtonGroup::setGeometry(const QRect& rect)
{
    if (m_dirty) {
        ApplyGroupProperties();
        m_dirty = false;
    }
    QHBoxLayout::setGeometry(rect);
}

void TToolButtonGroup::ApplyGroupProperties()
{
    // The ends are found first because other items may stand between: with button, label, button,
    // first is 0, last is 2 and index 1 is skipped.
    int first = -1;
    int last = -1;
    for (int index = 0; index < count(); ++index) {
        if (qobject_cast<QToolButton*>(itemAt(index)->widget())) {
            first = first < 0 ? index : first;
            last = index;
        }
    }
    // A lone button has no neighbour to join, so it gets no group properties.
    if (first < 0 || first == last)
        return;
    for (int index = first; index <= last; ++index) {
        auto* button = qobject_cast<QToolButton*>(itemAt(index)->widget());
        if (!button)
            continue;
        button->setProperty("_cm_Group", true);
        button->setProperty("_cm_GroupStyle", m_groupStyle);
        button->setProperty("_cm_GroupPosition", index == first  ? kFirstInGroup
                                                 : index == last ? kLastInGroup
                                                                 : kInsideGroup);
        button->setProperty("_cm_GroupSplit", m_split);
    }
}
