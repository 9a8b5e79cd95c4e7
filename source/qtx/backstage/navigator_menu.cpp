/*
 * Keeps a column of entries, each an action with a button as its widget, and runs the handler
 * stored under an entry's key when it is triggered. The path goes from the entry group's signal to
 * EntryTriggered, which removes the old sub-entries and calls the handler; the handler can then
 * call SetSubEntries and SelectSubEntry to fill and open the new ones. Init must come before
 * entries are added, since it creates the menu they belong to. The last choice under each entry is
 * kept by key and outlives the sub-entries themselves.
 */
#include "qtx/backstage/navigator_menu.h"

#include "qtx/backstage/navigator_button.h"
#include "qtx/menus/menu.h"
#include "qtx/style/modern/style_properties.h"
#include "qtx/tool/windows/anti_flicker.h"

#include <QActionGroup>
#include <QWidgetAction>

#include <algorithm>
#include <utility>

TNavigatorMenu::TNavigatorMenu()
    : m_entryGroup(std::make_unique<QActionGroup>(nullptr)), m_subEntryGroup(std::make_unique<QActionGroup>(nullptr))
{
    m_entryGroup->setExclusive(true);
    m_subEntryGroup->setExclusive(true);
    // The group is also the context object, so the connection ends with it and the lambda cannot
    // outlive this menu's members.
    QObject::connect(m_entryGroup.get(), &QActionGroup::triggered, m_entryGroup.get(),
                     [this](QAction* action) { EntryTriggered(action); });
}

// Defined here because the header only declares QActionGroup, and the unique pointers need the
// full type to delete it.
TNavigatorMenu::~TNavigatorMenu() = default;

void TNavigatorMenu::Init(QWidget* parent, QWidget* owner)
{
    m_owner = owner;
    m_menu = new TMenu(TMenuLook::kEmbeddedMenu, parent);
    m_menu->setProperty(kWideMenuSeparatorProperty, true);
    m_menu->setFocusPolicy(Qt::StrongFocus);
    // Rows of exactly 32 pixels, and separators that reach less far than the rows.
    m_menu->itemHeightAdjustment = TMenuLook::kAbsoluteItemHeight + 32;
    m_menu->extraSeparatorWidth = -11;
}

QAction* TNavigatorMenu::CreateButtonAction(const QVariant& data, const QIcon& icon, const QString& text,
                                            const TGroupSpec& look, bool checkable)
{
    auto* action = new QWidgetAction(m_menu);
    action->setIcon(icon);
    action->setText(text);
    action->setCheckable(checkable);
    action->setData(data);
    auto* button = new TNavigatorButton(m_menu);
    button->look = look;
    button->setCheckable(checkable);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setText(text);
    button->setIcon(icon);
    // From here on a click on the button triggers the action, and changes to the action's text,
    // icon or enabled state reach the button.
    button->setDefaultAction(action);
    // The action takes ownership of the button, so deleting the action in ClearSubEntries deletes
    // the button too.
    action->setDefaultWidget(button);
    QObject::connect(action, &QAction::toggled, button, &QToolButton::setChecked);
    return action;
}

QAction* TNavigatorMenu::CreateEntry(const QByteArray& key, const QIcon& icon, const QString& text,
                                     const TGroupSpec& look, bool checkable)
{
    QAction* action = CreateButtonAction(key, icon, text, look, checkable);
    m_menu->addAction(action);
    m_entries.insert(key, action);
    return action;
}

QAction* TNavigatorMenu::MakeSubEntry(const QVariant& data, const QIcon& icon, const QString& text,
                                      const TGroupSpec& look, bool checkable)
{
    return CreateButtonAction(data, icon, text, look, checkable);
}

QAction* TNavigatorMenu::AddEntry(const QByteArray& key, const QIcon& icon, const QString& text, const TGroupSpec& look,
                                  Handler handler)
{
    QAction* action = CreateEntry(key, icon, text, look, true);
    // Membership in the group is what makes an entry exclusive and routes its trigger to
    // EntryTriggered. Plain entries skip this step.
    m_entryGroup->addAction(action);
    m_handlers.insert(key, std::move(handler));
    return action;
}

QAction* TNavigatorMenu::AddPlainEntry(const QByteArray& key, const QIcon& icon, const QString& text,
                                       const TGroupSpec& look)
{
    return CreateEntry(key, icon, text, look, false);
}

bool TNavigatorMenu::IsEntryEnabled(const QByteArray& key) const
{
    const QAction* action = FindEntry(key);
    return action && action->isEnabled();
}

bool TNavigatorMenu::IsGroupEntry(const QByteArray& key) const
{
    QAction* action = FindEntry(key);
    return action && action->actionGroup() == m_entryGroup.get();
}

QAction* TNavigatorMenu::CheckedEntry() const
{
    return m_entryGroup->checkedAction();
}

void TNavigatorMenu::EntryTriggered(QAction* action)
{
    QWidget* area = m_menu ? m_menu->parentWidget() : nullptr;
    // The cover hides the rebuild of the column and lasts until this method returns, handler
    // included. Without sub-entries to remove there is nothing to hide.
    TScopedAntiFlicker cover(m_subEntries.isEmpty() ? kNoAntiFlicker : kFadingSnapshotCover, area, m_owner, 100);
    ClearSubEntries();
    if (m_menu) {
        // The column only ever grows here: a hint of 180 over a minimum of 150 sets 180, and the
        // parent gets 196. A later, narrower set of entries keeps that width.
        m_menu->setMinimumWidth(std::max(m_menu->sizeHint().width(), m_menu->minimumWidth()));
        if (area)
            area->setMinimumWidth(m_menu->minimumWidth() + 16);
    }
    const QByteArray key = action->data().toByteArray();
    // A copy, so that the handler may change the table.
    const Handler handler = m_handlers.value(key);
    if (handler)
        handler(key);
}

void TNavigatorMenu::ClearSubEntries()
{
    // The list is emptied before the deletions, so nothing called meanwhile can reach a deleted
    // action through m_subEntries.
    const QList<QAction*> entries = std::exchange(m_subEntries, {});
    for (QAction* action : entries) {
        m_subEntryGroup->removeAction(action);
        if (m_menu)
            m_menu->removeAction(action);
        delete action;
    }
    if (m_menu && !entries.isEmpty()) {
        m_menu->updateGeometry();
        m_menu->adjustSize();
    }
}

// An unknown or disabled key changes nothing. The trigger runs synchronously, so the handler sees
// the flag through IsUserAction before it goes back to true.
void TNavigatorMenu::Select(const QByteArray& key, bool userAction)
{
    m_userAction = userAction;
    if (QAction* action = FindEntry(key); action && action->isEnabled()) {
        action->setChecked(true);
        // Triggering the checked action of an exclusive group does not uncheck it but still emits
        // the signal, so the handler also runs for an entry that was already current.
        action->activate(QAction::Trigger);
    }
    m_userAction = true;
}

void TNavigatorMenu::ActivateEntry(const QByteArray& key, const QVariant& subEntry)
{
    QAction* action = FindEntry(key);
    // An entry that is already checked is left alone, and the requested sub-entry is then not
    // remembered either.
    if (!action || action->isChecked())
        return;
    // Stored before the trigger, so that a handler calling SelectSubEntry finds it as the
    // remembered choice.
    if (subEntry.isValid())
        m_rememberedSubEntries[key] = subEntry;
    action->activate(QAction::Trigger);
}

void TNavigatorMenu::SetSubEntries(const QByteArray& key, const QList<QAction*>& actions)
{
    for (QAction* action : actions)
        if (action->isCheckable())
            m_subEntryGroup->addAction(action);
    m_subEntries = actions;
    if (!m_menu)
        return;
    // Inserting each action before the same neighbour keeps their order: x and y under A in a menu
    // of A, B give A, x, y, B. For the last entry or an unknown key this stays null and the
    // actions are appended.
    QAction* before = nullptr;
    if (QAction* entry = FindEntry(key)) {
        const QList<QAction*> all = m_menu->actions();
        const int index = all.indexOf(entry);
        if (index >= 0 && index + 1 < all.size())
            before = all.at(index + 1);
    }
    for (QAction* action : actions)
        m_menu->insertAction(before, action);
    // An embedded menu keeps the size it was laid out with until it is told.
    m_menu->updateGeometry();
    m_menu->adjustSize();
}

QAction* TNavigatorMenu::UsableSubEntry(const QVariant& value) const
{
    if (!value.isValid())
        return nullptr;
    for (QAction* action : m_subEntries)
        if (action->data() == value)
            return action->isEnabled() && action->isCheckable() ? action : nullptr;
    return nullptr;
}

void TNavigatorMenu::SelectSubEntry(const QVariant& preferred)
{
    const QAction* checked = CheckedEntry();
    // The key is taken before the trigger below, so the choice is stored under the entry that was
    // checked when the call began.
    const QByteArray key = checked ? checked->data().toByteArray() : QByteArray();
    QAction* chosen = UsableSubEntry(preferred);
    if (!chosen)
        chosen = UsableSubEntry(m_rememberedSubEntries.value(key));
    if (!chosen) {
        const auto first = std::find_if(m_subEntries.cbegin(), m_subEntries.cend(), [](const QAction* action) {
            return action->isEnabled() && action->isCheckable();
        });
        chosen = first != m_subEntries.cend() ? *first : nullptr;
    }
    if (!chosen)
        return;
    chosen->activate(QAction::Trigger);
    m_rememberedSubEntries[key] = chosen->data();
}

void TNavigatorMenu::RememberSubEntry(const QVariant& value)
{
    const QAction* checked = CheckedEntry();
    m_rememberedSubEntries[checked ? checked->data().toByteArray() : QByteArray()] = value;
}

QVariant TNavigatorMenu::CurrentSubEntry() const
{
    // The result is an invalid variant when no sub-entry is checked, which UsableSubEntry and
    // ActivateEntry both treat as no choice.
    for (const QAction* action : m_subEntries)
        if (action->isChecked())
            return action->data();
    return {};
}

void TNavigatorMenu::SetSubEntryEnabled(const QVariant& value, bool enabled)
{
    if (!value.isValid())
        return;
    for (QAction* action : m_subEntries)
        if (action->data() == value) {
            action->setEnabled(enabled);
            return;
        }
}
