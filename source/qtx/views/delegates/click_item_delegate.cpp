/*
 * Turns mouse and key events on cells into model writes, and paints cells that show a check box or
 * a pixmap instead of text. The model decides what a cell reacts to: editorEvent reads the cell's
 * check state and click roles, tries the check box first and then writes a click value under the
 * role that matched. The model's setData takes that value apart again with ClickRect and
 * ClickPosition. The two painting classes inherit this event handling, let the style draw the bare
 * cell and put their own mark on top, and leave cells without such data to THtmlItemDelegate.
 */
#include "qtx/views/delegates/click_item_delegate.h"

#include "qtx/views/item_roles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

/// Whether the option is one that the check-box and icon cells know how to paint.
const QStyleOptionViewItem* ItemOption(const QStyleOptionViewItem& option)
{
    return option.version >= 4 ? &option : nullptr;
}

/// The cell's background and selection, without text, icon or indicator.
void DrawBackground(QAbstractItemView* view, QStyleOptionViewItem& item, QPainter* painter)
{
    // The view's option carries no text or icon until initStyleOption fills them in, which is not
    // called here, so clearing the indicator is enough to leave a bare cell. The change stays in
    // the caller's copy.
    item.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    view->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
}

} // namespace

TClickItemDelegate::TClickItemDelegate(QAbstractItemView* view, FClickTriggers triggers)
    : THtmlItemDelegate(view), m_triggers(triggers)
{
}

TClickItemDelegate::~TClickItemDelegate() = default;

QRect TClickItemDelegate::ClickRect(const QVariant& value)
{
    // toList also converts other types, such as a string list, so the type is checked as well. A
    // value that ClickValue did not build gives an empty rectangle.
    const QVariantList list = value.toList();
    return value.type() == QVariant::List && !list.isEmpty() ? list[0].toRect() : QRect();
}

double TClickItemDelegate::ClickPosition(const QVariant& value)
{
    const QVariantList list = value.toList();
    // The failure value -1 lies outside the 0 to 1 of a real position, so the caller can tell them
    // apart.
    return value.type() == QVariant::List && list.size() >= 2 ? list[1].toDouble() : -1;
}

QVariant TClickItemDelegate::ClickValue(const QModelIndex& index) const
{
    const QRect cell = m_view->visualRect(index);
    // visualRect is in viewport coordinates; the difference between the mapped and the unmapped
    // corner is the viewport's offset on the screen.
    const QRect onScreen = cell.translated(m_view->viewport()->mapToGlobal(cell.topLeft()) - cell.topLeft());
    const int x = m_view->viewport()->mapFromGlobal(QCursor::pos()).x();
    // With the cell's left at 100 and a click width of 36, a mouse at 118 gives 0.5 and one at 200
    // is clamped to 1. The mouse is read from the cursor and not from the event, so Return gets a
    // position too. m_clickWidth must be positive.
    const double position = std::clamp(double(x - cell.left()) / m_clickWidth, 0.0, 1.0);
    return QVariantList{onScreen, position};
}

void TClickItemDelegate::MakeCurrentUnlessSelected(const QModelIndex& index) const
{
    // setCurrentIndex normally reduces the selection to the one cell. Without the test, a click
    // inside a multiple selection would lose it.
    if (!m_view->selectionModel() || !m_view->selectionModel()->isSelected(index))
        m_view->setCurrentIndex(index);
}

bool TClickItemDelegate::ClickAction(QAbstractItemModel* model, const QModelIndex& index, int role)
{
    // Receivers run before the model gets the click. Double clicks and Return write to the model
    // directly and do not send this signal. The result is the model's own, so a refused click
    // counts as not handled.
    emit signalEditRequest(index);
    return model->setData(index, ClickValue(index), role);
}

// Returns true only when the cell itself took the new state. On false, editorEvent goes on to the
// cell's click role. The mouse position is not compared with the indicator, so a press anywhere in
// a checkable cell toggles it.
bool TClickItemDelegate::ToggleCheckState(QAbstractItemModel* model, const QModelIndex& index)
{
    const Qt::ItemFlags flags = model->flags(index);
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !state.isValid())
        return false;
    // The states are 0 unchecked, 1 partial and 2 checked. With auto-tristate they go 0, 1, 2 and
    // back to 0; otherwise 2 becomes 0, and both 0 and 1 become 2.
    const int newState = flags & Qt::ItemIsAutoTristate ? (state.toInt() + 1) % 3 : state.toInt() == 2 ? 0 : 2;
    // The veto is asked once, for the cell that was hit, before anything is written; the other
    // selected cells follow without a question of their own.
    if (m_checkVeto && !m_checkVeto(newState))
        return false;
    if (!model->setData(index, newState, Qt::CheckStateRole))
        return false;

    QItemSelectionModel* selection = m_view->selectionModel();
    // The other cells receive the new state instead of being toggled, so a mixed selection ends up
    // uniform. Only cells of the same column take part, and each must be checkable and enabled
    // itself.
    if (m_applyToSelection && selection && selection->isSelected(index)) {
        for (const QModelIndex& other : selection->selectedIndexes()) {
            const Qt::ItemFlags otherFlags = model->flags(other);
            if (other != index && other.column() == index.column() && otherFlags & Qt::ItemIsUserCheckable &&
                otherFlags & Qt::ItemIsEnabled)
                model->setData(other, newState, Qt::CheckStateRole);
        }
    }
    return true;
}

bool TClickItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    if (!index.model() || !(model->flags(index) & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
        return false;
    constexpr int kMouseTriggers = kTriggerLeftClick | kTriggerRightClick | kTriggerMiddleClick;

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton && m_triggers & kTriggerLeftClick) {
            if (ToggleCheckState(model, index)) {
                MakeCurrentUnlessSelected(index);
                return true;
            }
            // The role only has to hold a valid value, whatever it is. Return, by contrast, needs
            // a value that converts to true.
            if (index.data(kRoleLeftClick).isValid()) {
                MakeCurrentUnlessSelected(index);
                return ClickAction(model, index, kRoleLeftClick);
            }
        } else if (button == Qt::RightButton && m_triggers & kTriggerRightClick) {
            if (index.data(kRoleRightClick).isValid())
                return ClickAction(model, index, kRoleRightClick);
        } else if (button == Qt::MiddleButton && m_triggers & kTriggerMiddleClick) {
            if (index.data(kRoleMiddleClick).isValid())
                return ClickAction(model, index, kRoleMiddleClick);
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // QStyledItemDelegate toggles a check box on release, which would undo the toggle made on
        // the press. One mouse trigger is enough to consume the releases of all buttons.
        if (m_triggers & kMouseTriggers)
            return true;
        break;
    case QEvent::MouseButtonDblClick:
        if (m_triggers & kTriggerDoubleClick) {
            const QVariant value = index.data(kRoleDoubleClick);
            // A value equal to 0 asks for the cell's editor, and the event then still goes to the
            // base class. A true value sends the click to the model instead.
            if (value == QVariant(0))
                m_view->edit(index);
            else if (value.isValid() && value.toBool())
                return model->setData(index, ClickValue(index), kRoleDoubleClick);
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_triggers & kTriggerReturnKey) {
            if (ToggleCheckState(model, index)) {
                MakeCurrentUnlessSelected(index);
                return true;
            }
            if (index.data(kRoleReturnKey).toBool())
                return model->setData(index, ClickValue(index), kRoleReturnKey);
        }
        break;
    }
    default: break;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

TCheckBoxItemDelegate::TCheckBoxItemDelegate(QAbstractItemView* view, bool applyToSelection)
    : TClickItemDelegate(view, kTriggerReturnKey | kTriggerLeftClick)
{
    m_applyToSelection = applyToSelection;
}

TCheckBoxItemDelegate::~TCheckBoxItemDelegate() = default;

void TCheckBoxItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!ItemOption(option))
        return;
    const QVariant checkState = index.data(Qt::CheckStateRole);
    if (!checkState.isValid()) {
        THtmlItemDelegate::paint(painter, option, index);
        return;
    }
    const int state = checkState.toInt();
    QStyleOptionViewItem item = option;
    DrawBackground(m_view, item, painter);

    // Without the owner's pixmaps for either state the style draws its own indicator. The table
    // below is indexed by the check state; a state outside 0 to 2 sets no flag.
    if (m_checked.isNull() && m_unchecked.isNull()) {
        static const QStyle::StateFlag kIndicatorStates[] = {QStyle::State_Off, QStyle::State_NoChange,
                                                             QStyle::State_On};
        if (state >= 0 && state <= 2)
            item.state |= kIndicatorStates[state];
        item.state &= ~QStyle::State_HasFocus;
        const int width = m_view->style()->pixelMetric(QStyle::PM_IndicatorWidth);
        // Centres by width only: a cell at 10 that is 100 wide puts a 16 pixel indicator at 10 +
        // 42 = 52.
        item.rect =
            QRect(item.rect.left() + (item.rect.width() - width) / 2, item.rect.top(), width, item.rect.height());
        m_view->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &item, painter, nullptr);
        return;
    }
    const bool enabled = item.state & QStyle::State_Enabled;
    // A partial state of 1 uses the checked pixmaps. A disabled cell falls back to the normal
    // pixmap when it has none of its own, and a state without a pixmap shows just the background.
    QPixmap pixmap = state != 0 ? m_checked : m_unchecked;
    if (const QPixmap& disabled = state != 0 ? m_checkedDisabled : m_uncheckedDisabled; !enabled && !disabled.isNull())
        pixmap = disabled;
    if (pixmap.isNull())
        return;
    const int width = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
    const QRect rect(item.rect.left() + (item.rect.width() - width) / 2, item.rect.top(), width, item.rect.height());
    m_view->style()->drawItemPixmap(painter, rect, Qt::AlignCenter, pixmap);
}

TIconItemDelegate::TIconItemDelegate(QAbstractItemView* view, FClickTriggers triggers)
    : TClickItemDelegate(view, triggers)
{
}

TIconItemDelegate::~TIconItemDelegate() = default;

void TIconItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!ItemOption(option))
        return;
    QPixmap pixmap = m_pixmap;
    if (pixmap.isNull()) {
        const QVariant decoration = index.data(Qt::DecorationRole);
        if (!decoration.isValid()) {
            THtmlItemDelegate::paint(painter, option, index);
            return;
        }
        // A decoration that does not convert to a pixmap gives a null one, and only the background
        // is drawn.
        pixmap = decoration.value<QPixmap>();
    }
    QStyleOptionViewItem item = option;
    DrawBackground(m_view, item, painter);
    // Positions are in logical pixels: a 64 pixel wide pixmap with a ratio of 2 takes 32, and so
    // starts 34 into a cell of 100.
    const int width = qRound(pixmap.width() / pixmap.devicePixelRatio());
    const int height = qRound(pixmap.height() / pixmap.devicePixelRatio());
    if (width != 0 || height != 0)
        painter->drawPixmap(item.rect.left() + (item.rect.width() - width) / 2,
                            item.rect.top() + (item.rect.height() - height) / 2, pixmap);
}

QSize TIconItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The height still comes from the base hint; only the width is replaced, and only when the
    // cell has a decoration.
    QSize size = THtmlItemDelegate::sizeHint(option, index);
    if (const QVariant decoration = index.data(Qt::DecorationRole); decoration.isValid())
        size.setWidth(decoration.value<QPixmap>().width());
    return size;
}
