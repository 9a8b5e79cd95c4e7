/*
 * Fills a list widget with rows for actions and keeps the rows, the selection and the run button
 * in step with them. Each action row carries its QAction pointer under Qt::UserRole; gaps and
 * separators carry none, which makes the other methods pass over them. SetActions rebuilds
 * everything and subscribes to the actions. A later change of an action goes through
 * ActionChanged, which queues one UpdateItems call for the next pass of the event loop. The
 * button, a double click and Return all end in Run.
 */
#include "qtx/controls/lists/action_list_box.h"

#include "base/core/object_lifetime.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/tool/item_views/item_command_roles.h"
#include "qtx/views/delegates/list_item_delegate.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>

namespace {

constexpr int kGapRow = 1;
constexpr int kSeparatorRow = 2;

QAction* ActionOf(const QListWidgetItem* item)
{
    // A row without the role yields an empty variant, which converts to a null pointer.
    return item ? item->data(Qt::UserRole).value<QAction*>() : nullptr;
}

} // namespace

TActionListBox::TActionListBox(QObject* parent, QListWidget* list, QAbstractButton* runButton)
    : QObject(parent), m_list(list), m_runButton(runButton)
{
    m_runButton->setEnabled(false);
    m_list->installEventFilter(this);
    m_list->setItemDelegate(new TListItemDelegate(m_list));
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_runButton->setEnabled(SelectedAction() != nullptr); });
    connect(m_runButton, &QAbstractButton::clicked, this, [this] { Run(SelectedAction()); });
    // Uses the row that was clicked, not the selection.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { Run(ActionOf(item)); });
}

TActionListBox::~TActionListBox()
{
    DisconnectAll(m_connections);
}

void TActionListBox::Run(QAction* action)
{
    if (action)
        action->activate(QAction::Trigger);
}

// Tests the enabled flag of the row, not of the action. The two can differ between a change of the
// action and the queued UpdateItems.
QAction* TActionListBox::SelectedAction() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.size() != 1 || !(selected.front()->flags() & Qt::ItemIsEnabled))
        return nullptr;
    return ActionOf(selected.front());
}

void TActionListBox::SetActions(const QList<QAction*>& actions)
{
    // The old actions are dropped first, so that none of them can trigger an update of the new
    // rows.
    DisconnectAll(m_connections);
    m_list->clear();
    m_actions = actions;
    m_runButton->setEnabled(false);

    const QFontMetrics& metrics = TAutoSetting_Fonts::GetFontMetrics(EFontId::Default);
    int neededWidth = 100;
    for (QAction* action : std::as_const(m_actions)) {
        auto* item = new QListWidgetItem(m_list);
        if (!action) {
            item->setSizeHint(QSize(10, 6));
            item->setFlags(Qt::NoItemFlags);
            item->setData(kRoleListItemKind, kGapRow);
            continue;
        }
        if (action->isSeparator()) {
            item->setFlags(Qt::NoItemFlags);
            item->setData(kRoleListItemKind, kSeparatorRow);
            // Separator rows get the list's own background colour.
            item->setBackground(m_list->palette().color(m_list->backgroundRole()));
        } else {
            item->setData(Qt::UserRole, QVariant::fromValue(action));
            item->setToolTip(action->whatsThis());
        }
        item->setText(action->text());
        item->setIcon(action->icon());
        item->setSizeHint(QSize(10, 24));
        // Reserves 20 pixels for an icon. A widest text of 150 with an icon needs 170, and the
        // list becomes 180 wide with the margin added below; the minimum is 110.
        neededWidth =
            std::max(neededWidth, metrics.horizontalAdvance(action->text()) + (action->icon().isNull() ? 0 : 20));
    }

    m_list->doItemsLayout();
    // An expanding list gets its width from the layout instead.
    if (m_list->sizePolicy().horizontalPolicy() != QSizePolicy::Expanding)
        m_list->setFixedWidth(neededWidth + 10);
    int contentHeight = 0;
    // Sizes the list to show its rows without scrolling. If the delegate keeps the hints set
    // above, three actions and a gap make 3 * 24 + 6 = 78, and the list is 80 high.
    for (int row = 0; row < m_list->count(); ++row)
        contentHeight += m_list->sizeHintForRow(row);
    m_list->setFixedHeight(contentHeight + 2);

    for (QAction* action : std::as_const(m_actions)) {
        if (action)
            m_connections.push_back(
                connect(action, &QAction::changed, this, &TActionListBox::ActionChanged, Qt::DirectConnection));
    }
    UpdateItems();
}

// Runs inside the action's changed signal, so it just queues the work. The flag merges a burst of
// changes, such as many actions being disabled together, into one update.
void TActionListBox::ActionChanged()
{
    if (m_updatePending)
        return;
    m_updatePending = true;
    QTimer::singleShot(0, this, &TActionListBox::UpdateItems);
}

void TActionListBox::UpdateItems()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // Looked up before the loop, because SelectedAction depends on the flags that the loop
    // rewrites.
    QListWidgetItem* selectedRow = SelectedAction() ? selected.front() : nullptr;
    QListWidgetItem* firstEnabled = nullptr;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        QAction* action = ActionOf(item);
        if (!action)
            continue;
        Qt::ItemFlags flags = item->flags();
        // Copies the enabled state alone; text, icon and tool tip stay as SetActions read them.
        flags.setFlag(Qt::ItemIsEnabled, action->isEnabled());
        flags.setFlag(Qt::ItemIsSelectable, true);
        item->setFlags(flags);
        if (!firstEnabled && action->isEnabled())
            firstEnabled = item;
    }
    // A selected row that has just been disabled loses the selection to the first enabled row.
    // Without an enabled row there is no current row either.
    if (!selectedRow || !(selectedRow->flags() & Qt::ItemIsEnabled)) {
        if (firstEnabled) {
            m_list->setCurrentItem(firstEnabled);
            firstEnabled->setSelected(true);
        } else {
            m_list->setCurrentRow(-1);
        }
    }
    // A change of flags alone does not emit itemSelectionChanged, so the button is refreshed here
    // too.
    m_runButton->setEnabled(SelectedAction() != nullptr);
    m_updatePending = false;
}

bool TActionListBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list) {
        if (event->type() == QEvent::Show) {
            // Focus is set after the show event has been handled. With the list as context object,
            // the call is dropped if the list is destroyed first.
            QTimer::singleShot(0, m_list, [list = m_list] { list->setFocus(Qt::OtherFocusReason); });
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
            Run(SelectedAction());
        }
    }
    // Return is not consumed here, so the list still receives the key.
    return QObject::eventFilter(watched, event);
}
