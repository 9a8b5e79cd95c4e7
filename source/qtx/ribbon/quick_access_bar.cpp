/*
 * Runs the ribbon's small command bar together with the set of commands the user has hidden.
 * Adding an action sends an action event, from which the bar makes a checkable menu entry;
 * triggering that entry flips the action's visibility, updates the shared set of hidden keys and
 * has the parent lay itself out again. The same action events keep a closing separator and the
 * drop-down button at the end. The set is stored as a settings chunk and has to be read before
 * commands are added, because AddQuickAction looks up a key only once.
 */
#include "qtx/ribbon/quick_access_bar.h"

#include "qtx/ribbon/ribbon.h"
#include "qtx/ribbon/ribbon_metrics.h"
#include "qtx/style/icons/pixmap_tools.h"
#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/theme/color_theme.h"

#include <QActionEvent>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr char kQuickActionKeyProperty[] = "_cm_QuickActionKey";
constexpr char kNeedSeparatorProperty[] = "_cm_NeedSeparatorBefore";

} // namespace

void TAutoSetting_QuickAccessBar::Read(TTaggedInputStream& stream)
{
    QSet<QByteArray>& hidden = HiddenQuickActions();
    hidden.clear();
    if (!stream.EnterChunk("hiddenQuickActions"))
        return;
    const char* item = "itm";
    int count = stream.ReadInt32(0, "cnt");
    // A count of 0 leads to the second pair of tags: with "Siz" 3 the keys are read from "E" 0 to
    // 2. Indexes without a tag are passed over and add no key.
    if (count == 0) {
        count = stream.ReadInt32(0, "Siz");
        item = "E";
    }
    for (int i = 0; i < count; ++i)
        if (stream.HasTag(item, i))
            hidden.insert(QByteArray(stream.ReadString("", item, i).c_str()));
    stream.LeaveChunk();
}

void TAutoSetting_QuickAccessBar::Write(TTaggedOutputStream& stream)
{
    const QSet<QByteArray>& hidden = HiddenQuickActions();
    // An empty set writes no chunk at all. Read clears the set before it looks for the chunk, so
    // both directions agree.
    if (hidden.isEmpty())
        return;
    stream.OpenChunk("hiddenQuickActions");
    stream.WriteInt32(hidden.size(), "cnt");
    int index = 0;
    for (const QByteArray& key : hidden)
        stream.WriteString(key.constData(), "itm", index++);
    stream.CloseChunk();
}

TAutoSetting_QuickAccessBar::TAutoSetting_QuickAccessBar() : TAutoSetting(102, "QuickAccessBar") {}

namespace {

TAutoSetting_QuickAccessBar gQuickAccessBarSetting;

/// For CE_ToolBar: the background of a bar that belongs to a ribbon.
struct TQuickAccessBarStyleOption : TExtendedStyleOption<QStyleOption, QStyleOption::SO_CustomBase + 4, 1> {
    int position = kQuickAccessInTitle; ///< An EQuickAccessBarPosition.
};

} // namespace

QSet<QByteArray>& HiddenQuickActions()
{
    static QSet<QByteArray> hidden;
    return hidden;
}

TQuickAccessMenuAction::TQuickAccessMenuAction(const QString& text, QAction* target, QObject* parent)
    : QAction(text, parent), target(target)
{
    setCheckable(true);
}

TQuickAccessInvisibleAction::TQuickAccessInvisibleAction(QActionGroup* group, QObject* parent)
    : QAction(parent), group(group)
{
    setVisible(false);
}

TQuickAccessBar::TQuickAccessBar(QWidget* parent)
    : QToolBar(parent), m_button(new QToolButton(this)), m_menu(new QMenu(this)), m_group(new QActionGroup(this))
{
    setIconSize({16, 16});
    m_button->setIcon(CustomizeIcon());
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setProperty("_cm_ForceNoPopupMenuArrow", true);
    m_button->setFixedWidth(13);
    m_button->setMenu(m_menu);
    // m_buttonAction is still null while addWidget runs, so actionEvent returns early for the
    // button itself. The additions below find it set, which leaves the order marker, end
    // separator, button.
    m_buttonAction = addWidget(m_button);
    // A QActionGroup is exclusive by default, which would let only one command be checked as
    // visible.
    m_group->setExclusive(false);
    connect(m_group, &QActionGroup::triggered, this, &TQuickAccessBar::_Customize);
    connect(m_menu, &QMenu::aboutToShow, this, &TQuickAccessBar::_AboutToShowCustomizeMenu);
    m_endSeparator = addSeparator();
    addAction(new TQuickAccessInvisibleAction(m_group, this));
}

TQuickAccessBar::~TQuickAccessBar() = default;

QIcon TQuickAccessBar::CustomizeIcon()
{
    const QPixmap pixmap = CropPixmap(GetSkinPixmapByName("quick_access_menu 16"), QMargins(3, 4, 4, 3));
    return MakeThemeAwareIcon(QIcon(pixmap), this);
}

void TQuickAccessBar::AddQuickAction(QAction* action, const char* key, bool separatorBefore)
{
    action->setProperty(kQuickActionKeyProperty, QByteArray(key));
    // addAction sends its event at once, so the menu entry exists when the call returns, checked
    // if the command got a widget. The visibility is decided after that, and the check mark is
    // brought in line at the end.
    addAction(action);
    action->setVisible(!HiddenQuickActions().contains(QByteArray(key)));
    if (separatorBefore) {
        action->setProperty(kNeedSeparatorProperty, true);
        UpdateSeparators();
    }
    if (TQuickAccessMenuAction* entry = FindMenuAction(m_group, action))
        entry->setChecked(action->isVisible());
}

int TQuickAccessBar::CountVisibleQuickActions() const
{
    int count = 0;
    for (const TQuickAccessMenuAction* entry : m_entries)
        count += entry->isChecked();
    return count;
}

TQuickAccessMenuAction* TQuickAccessBar::FindMenuAction(QActionGroup* group, QAction* action)
{
    for (QAction* entry : group->actions())
        if (auto* menuAction = qobject_cast<TQuickAccessMenuAction*>(entry); menuAction && menuAction->target == action)
            return menuAction;
    return nullptr;
}

void TQuickAccessBar::actionEvent(QActionEvent* event)
{
    // The base class goes first, because it creates the widget that widgetForAction looks for
    // below.
    QToolBar::actionEvent(event);
    if (!m_buttonAction)
        return;
    QAction* action = event->action();
    switch (event->type()) {
    case QEvent::ActionAdded:
        // A new action lands behind the button. Taking the separator and the button out here, and
        // putting them back in the removal case, moves both to the end again: A, separator,
        // button, B becomes A, B, separator, button.
        if (!m_readding && action != m_buttonAction && action != m_endSeparator) {
            if (m_endSeparator)
                removeAction(m_endSeparator);
            removeAction(m_buttonAction);
        }
        if (!action->isSeparator() && !FindMenuAction(m_group, action) && action != m_buttonAction &&
            !qobject_cast<TQuickAccessInvisibleAction*>(action)) {
            auto* entry = new TQuickAccessMenuAction(action->text(), action, this);
            entry->setChecked(widgetForAction(action) != nullptr);
            m_entries.append(entry);
            m_group->addAction(entry);
            adjustSize();
        }
        break;
    case QEvent::ActionRemoved:
        // Removing the button adds it back at once behind the end separator, so the pair outlives
        // a clear() of the bar. The flag marks these additions as the bar's own.
        if (action == m_buttonAction) {
            m_readding = true;
            if (m_endSeparator)
                addAction(m_endSeparator);
            addAction(m_buttonAction);
            m_readding = false;
        } else if (auto* sentinel = qobject_cast<TQuickAccessInvisibleAction*>(action)) {
            // The list is emptied before the entries are deleted, so it holds no dead pointers.
            // The marker is still in use by this event, hence deleteLater, and a fresh one with
            // the same group takes its place.
            m_entries.clear();
            const QList<QAction*> entries = sentinel->group->actions();
            for (int i = entries.size() - 1; i >= 0; --i) {
                sentinel->group->removeAction(entries[i]);
                delete entries[i];
            }
            QActionGroup* group = sentinel->group;
            sentinel->deleteLater();
            addAction(new TQuickAccessInvisibleAction(group, this));
        }
        break;
    case QEvent::ActionChanged:
        if (action == m_buttonAction)
            m_button->setDefaultAction(m_buttonAction);
        break;
    default: break;
    }
}

void TQuickAccessBar::UpdateSeparators()
{
    const QList<QAction*> all = actions();
    for (QAction* action : all)
        if (action->isSeparator() && action != m_endSeparator)
            action->setVisible(false);
    QAction* before = nullptr;
    bool commandBefore = false;
    for (QAction* action : all) {
        // A separator shows only when a visible command comes earlier: with A, B, C and the mark
        // on B, hiding A drops the line before B. A separator already standing directly before the
        // action is shown again, so repeated calls do not pile up new ones.
        if (action->isVisible() && action->property(kNeedSeparatorProperty).toBool() && commandBefore) {
            if (before && before->isSeparator()) {
                before->setVisible(true);
            } else {
                auto* separator = new QAction(this);
                separator->setSeparator(true);
                insertAction(action, separator);
            }
        }
        if (action->isVisible() && !action->isSeparator() && action != m_buttonAction)
            commandBefore = true;
        before = action;
    }
}

void TQuickAccessBar::_Customize(QAction* triggered)
{
    auto* entry = qobject_cast<TQuickAccessMenuAction*>(triggered);
    if (!entry || !entry->target)
        return;
    QAction* target = entry->target;
    // The action's visibility decides, and the check mark that Qt flipped on the click is set to
    // match below. setChecked does not emit triggered, so this slot is not entered again.
    target->setVisible(!target->isVisible());
    const QByteArray key = target->property(kQuickActionKeyProperty).toByteArray();
    if (target->isVisible())
        HiddenQuickActions().remove(key);
    else
        HiddenQuickActions().insert(key);
    entry->setChecked(target->isVisible());
    UpdateSeparators();
    if (QWidget* parent = parentWidget()) {
        QEvent request(QEvent::LayoutRequest);
        QApplication::sendEvent(parent, &request);
        parent->update();
    }
}

void TQuickAccessBar::_AboutToShowCustomizeMenu()
{
    // clear() deletes only actions that the menu owns, such as the section title; the entries
    // belong to the bar and survive. The signal comes last, so receivers can append below them.
    m_menu->clear();
    m_menu->addSection(tr("Visible Controls"));
    for (TQuickAccessMenuAction* entry : m_entries)
        m_menu->addAction(entry);
    emit signalShowCustomizeMenu(m_menu);
}

bool TQuickAccessBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        if (QWidget* parent = parentWidget()) {
            adjustSize();
            parent->adjustSize();
        }
        break;
    case QEvent::ApplicationPaletteChange:
    case QEvent::PolishRequest:
    case QEvent::StyleChange: UpdateColors(); break;
    default: break;
    }
    return QToolBar::event(event);
}

void TQuickAccessBar::UpdateColors()
{
    QPalette colors = palette();
    colors.setBrush(backgroundRole(), GetColorTheme().editArea.quickAccessBarBackground);
    setPalette(colors);
    RefreshIcons();
}

void TQuickAccessBar::RefreshIcons()
{
    // Reaches the actions owned by the bar or its children; commands with another owner keep their
    // icons.
    for (QAction* action : findChildren<QAction*>())
        if (!action->icon().isNull())
            action->setIcon(MakeThemeAwareIcon(action->icon(), this));
    m_button->setIcon(CustomizeIcon());
}

QSize TQuickAccessBar::sizeHint() const
{
    // Both sides are held at 0 or more: a metric of 24 gives a height of 23, a metric of 0 gives 0
    // and not -1.
    return {std::max(QWidget::sizeHint().width(), 0), std::max(RibbonTabBarMetric(this) - 1, 0)};
}

void TQuickAccessBar::paintEvent(QPaintEvent*)
{
    const auto* ribbon = qobject_cast<const TRibbon*>(parentWidget());
    if (!ribbon)
        return;
    QPainter painter(this);
    TQuickAccessBarStyleOption option;
    option.initFrom(this);
    option.position = RibbonOptions().quickAccessBarPosition;
    style()->drawControl(QStyle::CE_ToolBar, &option, &painter, this);
}
