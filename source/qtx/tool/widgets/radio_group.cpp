/*
 * Maps buttons to values through a helper object that lives among the group's children. The
 * constructor names the helper after the group, and the static methods find it again by that name
 * through EntriesOf. The group therefore needs its final object name before Create is called. The
 * two free functions at the end need no helper and work on the radio buttons directly below a
 * parent.
 */
#include "qtx/tool/widgets/radio_group.h"

#include "base/logging/log.h"

#include <QRadioButton>

namespace {

QString HelperNameOf(const QObject& group)
{
    return "RGH_" + group.objectName();
}

} // namespace

TRadioGroupHelper::TRadioGroupHelper(QObject* group, int defaultValue) : QObject(group), m_defaultValue(defaultValue)
{
    setObjectName(HelperNameOf(*group));
}

TRadioGroupHelper* TRadioGroupHelper::Create(QObject* group, int defaultValue)
{
    return new TRadioGroupHelper(group, defaultValue);
}

TRadioGroupHelper* TRadioGroupHelper::AddButton(QAbstractButton* button, int value)
{
    // The order of the calls matters: the first entry's value is the answer when no button is
    // checked.
    m_entries.push_back({button, value});
    if (m_defaultValue == value)
        button->setChecked(true);
    return this;
}

std::vector<TRadioGroupHelper::TEntry> TRadioGroupHelper::EntriesOf(const QObject* group)
{
    const QObject* child = group ? group->findChild<QObject*>(HelperNameOf(*group)) : nullptr;
    // The class has no Q_OBJECT macro, so qobject_cast can't be used here.
    const auto* helper = dynamic_cast<const TRadioGroupHelper*>(child);
    // The caller gets a copy, so its loop stays valid even if a slot set off by a button changes
    // or deletes the helper.
    return helper ? helper->m_entries : std::vector<TEntry>();
}

QVariant TRadioGroupHelper::GetSelectedVariant(const QObject* group)
{
    const std::vector<TEntry> entries = EntriesOf(group);
    for (const TEntry& entry : entries) {
        if (entry.button && entry.button->isChecked())
            return entry.value;
    }
    LOG_NO_GO_ZONE_ONCE();
    return entries.empty() ? QVariant() : entries.front().value;
}

void TRadioGroupHelper::SetSelectedVariant(const QObject* group, const QVariant& value)
{
    for (const TEntry& entry : EntriesOf(group)) {
        // Qt won't uncheck the checked button of an exclusive group directly; checking the
        // matching one releases it, whichever comes first in the loop.
        if (entry.button)
            entry.button->setChecked(entry.value == value);
    }
}

void TRadioGroupHelper::ConnectButtons(const QObject* group, const char* signal, const QObject* receiver,
                                       const char* slot)
{
    for (const TEntry& entry : EntriesOf(group)) {
        if (entry.button)
            connect(entry.button, signal, receiver, slot);
    }
}

QList<QRadioButton*> GetChildRadioButtons(const QObject* parent)
{
    return parent ? parent->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly) : QList<QRadioButton*>();
}

void ConnectButtonsClicked(const QWidget* widget, const QObject* receiver, const char* slot)
{
    for (const QRadioButton* button : GetChildRadioButtons(widget))
        QObject::connect(button, SIGNAL(clicked(bool)), receiver, slot);
}
