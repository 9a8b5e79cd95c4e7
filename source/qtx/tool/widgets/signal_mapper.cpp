/*
 * Ties the visibility of widgets to checkable buttons: a toggle looks up the pairs stored under
 * the sending button and applies them. Toggles are ignored while `active` is false, so call
 * ApplyAllMappings after setting it.
 */
#include "qtx/tool/widgets/signal_mapper.h"

void TSignalMapper::AddVisibilityMapping(QAbstractButton* button, QWidget* widget)
{
    connect(button, SIGNAL(toggled(bool)), this, SLOT(_VisibilityMapper(bool)));
    m_visibilityMap.Add(new TWidgetPair<QAbstractButton>(button, widget));
}

void TSignalMapper::ApplyMapping(const TWidgetPair<QAbstractButton>& pair)
{
    pair.value->setVisible(pair.key->isChecked());
}

void TSignalMapper::ApplyAllMappings()
{
    if (!active)
        return;
    for (const TWidgetPair<QAbstractButton>& pair : m_visibilityMap)
        ApplyMapping(pair);
}

void TSignalMapper::_VisibilityMapper(bool)
{
    auto* button = qobject_cast<QAbstractButton*>(sender());
    if (!active || !button)
        return;
    // The search pair needs no widget, since hash and equality use the button alone.
    m_visibilityMap.ForEachEqual(TWidgetPair<QAbstractButton>(button),
                                 [](TWidgetPair<QAbstractButton>& pair) { ApplyMapping(pair); });
}
