/*
 * Shows colour cells in a grid and reports the one the user picks. A mouse release on a cell goes
 * through updateSelected and an activation key through Choose; both store the colour in m_lastSel,
 * emit selected and hide the popup. The more cell opens a dialog whose accepted colour gets a cell
 * at the front if it has none. Adding a cell rebuilds the whole grid, because key and focus
 * handling look up widgets by row and column. Hiding emits hid, on which the picker unchecks its
 * button.
 */
#include "qtx/controls/colors/color_picker_popup.h"

#include "qtx/controls/colors/color_picker.h"
#include "qtx/controls/colors/color_triangle.h"
#include "qtx/controls/colors/color_triangle_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace {

const QColor kTransparent(0, 0, 0, 0);

bool IsActivationKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool IsArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

TColorPickerItem::TColorPickerItem(const QColor& color, const QString& name, QWidget* parent)
    : QFrame(parent), m_color(color), m_name(name)
{
    setToolTip(name);
    setFixedSize(24, 21);
    setMouseTracking(true);
}

TColorPickerItem::~TColorPickerItem() = default;

void TColorPickerItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void TColorPickerItem::setColor(const QColor& color, const QString& name)
{
    m_color = color;
    m_name = name;
    setToolTip(name);
    update();
}

void TColorPickerItem::mousePressEvent(QMouseEvent*)
{
    setFocus();
    update();
}

void TColorPickerItem::mouseMoveEvent(QMouseEvent*)
{
    setFocus();
    update();
}

// The flag is set directly, without setSelected; the popup's updateSelected then clears the other
// cells, finding this one through sender().
void TColorPickerItem::mouseReleaseEvent(QMouseEvent*)
{
    m_selected = true;
    emit selected();
}

// The frames are nested: in a cell of 24 × 21 the focus frame covers columns 0 to 23, the
// selection frame 1 to 22, the black border 3 to 20 and the colour 4 to 19, so none hides another.
void TColorPickerItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width(), h = height();
    if (m_selected) {
        p.setPen(QPen(Qt::gray, 0));
        p.drawRect(1, 1, w - 3, h - 3);
    }
    p.setPen(QPen(Qt::black, 0));
    p.drawRect(3, 3, w - 7, h - 7);
    if (m_color != kTransparent)
        p.fillRect(QRect(4, 4, w - 8, h - 8), m_color);
    else
        p.drawText(rect(), Qt::AlignCenter, "T");
    if (hasFocus()) {
        p.setPen(QPen(Qt::black, 0));
        p.drawRect(0, 0, w - 1, h - 1);
    }
}

TColorPickerButton::TColorPickerButton(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel);
    setFixedSize(24, 21);
    setFrameRect(QRect(2, 2, 20, 17));
    setMouseTracking(true);
}

TColorPickerButton::~TColorPickerButton() = default;

void TColorPickerButton::mousePressEvent(QMouseEvent*)
{
    setFrameShadow(QFrame::Sunken);
    update();
}

void TColorPickerButton::mouseMoveEvent(QMouseEvent*)
{
    setFocus();
    update();
}

void TColorPickerButton::mouseReleaseEvent(QMouseEvent*)
{
    setFrameShadow(QFrame::Raised);
    repaint();
    emit clicked();
}

// Arrow keys are passed on because the popup moves the focus between cells. An activation key only
// sinks the button; the click follows on release, as with the mouse.
void TColorPickerButton::keyPressEvent(QKeyEvent* event)
{
    if (IsArrowKey(event->key())) {
        QApplication::sendEvent(parentWidget(), event);
    } else if (IsActivationKey(event->key())) {
        setFrameShadow(QFrame::Sunken);
        update();
    } else {
        QFrame::keyPressEvent(event);
    }
}

void TColorPickerButton::keyReleaseEvent(QKeyEvent* event)
{
    if (IsArrowKey(event->key())) {
        QApplication::sendEvent(parentWidget(), event);
    } else if (IsActivationKey(event->key())) {
        setFrameShadow(QFrame::Raised);
        repaint();
        emit clicked();
    } else {
        QFrame::keyReleaseEvent(event);
    }
}

// Raising the frame here and in focusOutEvent ends a press whose release went elsewhere, so the
// button does not stay sunken.
void TColorPickerButton::focusInEvent(QFocusEvent* event)
{
    setFrameShadow(QFrame::Raised);
    update();
    QFrame::focusInEvent(event);
}

void TColorPickerButton::focusOutEvent(QFocusEvent* event)
{
    setFrameShadow(QFrame::Raised);
    update();
    QFrame::focusOutEvent(event);
}

void TColorPickerButton::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.fillRect(contentsRect(), palette().button());
    const int w = width(), h = height();
    const bool sunken = frameShadow() == QFrame::Sunken;
    // At 24 × 21 the middle is (11, 10), with dots at x 7, 11 and 15; the sunken state moves them
    // one pixel right and down.
    const int cx = (w - 1) / 2 + (sunken ? 1 : 0);
    const int cy = (h - 1) / 2 + (sunken ? 1 : 0);
    p.setPen(QPen(palette().buttonText(), 1));
    for (int x : {cx - 4, cx, cx + 4})
        p.drawRect(x, cy, 1, 1);
    if (hasFocus()) {
        p.setPen(QPen(Qt::black, 0));
        p.drawRect(0, 0, w - 1, h - 1);
    }
}

TColorPickerPopup::TColorPickerPopup(int columns, bool withColorDialog, QtColorPicker* picker)
    : QFrame(picker, Qt::Popup), m_picker(picker), m_columns(columns)
{
    setFrameStyle(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    if (withColorDialog) {
        m_moreButton = new TColorPickerButton(this);
        connect(m_moreButton, &TColorPickerButton::clicked, this, &TColorPickerPopup::getColorFromDialog);
    }
    // Even without cells this creates the layout, which RowCount and ColumnCount use without a
    // check.
    rebuildGrid();
}

TColorPickerPopup::~TColorPickerPopup() = default;

// QColor's equality also compares the colour model, so an HSV colour does not match an RGB cell
// that looks the same.
TColorPickerItem* TColorPickerPopup::find(const QColor& color) const
{
    for (TColorPickerItem* item : m_items)
        if (item->color() == color)
            return item;
    return nullptr;
}

QWidget* TColorPickerPopup::widgetAt(int row, int column) const
{
    return m_widgetAt.value(row).value(column);
}

void TColorPickerPopup::selectOnly(TColorPickerItem* item)
{
    for (TColorPickerItem* other : m_items)
        other->setSelected(false);
    if (item)
        item->setSelected(true);
}

// A new cell is marked and remembered only while the last selected colour has no cell; otherwise
// that cell just loses its mark. After a run of additions there may be no marked cell, so the
// caller has to mark one with selectOnly.
void TColorPickerPopup::addColor(const QColor& color, const QString& name, int position)
{
    TColorPickerItem* existing = find(color);
    TColorPickerItem* last = find(m_lastSel);
    if (existing) {
        selectOnly(existing);
        return;
    }
    auto* item = new TColorPickerItem(color, name, this);
    if (last) {
        last->setSelected(false);
    } else {
        selectOnly(nullptr);
        item->setSelected(true);
        m_lastSel = color;
    }
    item->setFocus();
    connect(item, &TColorPickerItem::selected, this, &TColorPickerPopup::updateSelected);
    if (position == -1)
        m_items.append(item);
    else
        m_items.insert(position, item);
    rebuildGrid();
    update();
}

void TColorPickerPopup::rebuildGrid()
{
    m_widgetAt.clear();
    // Ten colours give ceil(3.16) = 4 columns, in rows of 4, 4 and 2, with the more cell next to
    // the last two. The more cell is not counted, so after 16 colours it stands alone in a fifth
    // row.
    const int columns = m_columns == -1 ? int(std::ceil(std::sqrt(double(m_items.size())))) : m_columns;
    // A widget can have only one layout, so the old one goes first; deleting it leaves the cells
    // alive.
    delete m_grid;
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(1, 1, 1, 1);
    m_grid->setSpacing(0);
    int row = 0, column = 0;
    const auto place = [&](QWidget* widget) {
        m_grid->addWidget(widget, row, column);
        m_widgetAt[row][column] = widget;
        if (++column >= columns) {
            column = 0;
            ++row;
        }
    };
    for (TColorPickerItem* item : m_items)
        place(item);
    if (m_moreButton)
        place(m_moreButton);
    updateGeometry();
}

int TColorPickerPopup::RowCount() const
{
    return m_grid->rowCount();
}

int TColorPickerPopup::ColumnCount() const
{
    return m_grid->columnCount();
}

void TColorPickerPopup::Choose(TColorPickerItem* item)
{
    selectOnly(item);
    m_lastSel = item->color();
    emit selected(m_lastSel);
    // The picker ignores a colour that is already current and then does not hide the popup, so it
    // is hidden here.
    hide();
}

void TColorPickerPopup::updateSelected()
{
    auto* sender = qobject_cast<TColorPickerItem*>(QObject::sender());
    // The cast skips the more cell. Called without a sending cell, the slot clears all marks and
    // just hides the popup.
    for (int i = 0; i < m_grid->count(); ++i)
        if (auto* item = qobject_cast<TColorPickerItem*>(m_grid->itemAt(i)->widget()); item && item != sender)
            item->setSelected(false);
    if (sender) {
        m_lastSel = sender->color();
        emit selected(m_lastSel);
    }
    hide();
}

void TColorPickerPopup::mouseReleaseEvent(QMouseEvent* event)
{
    if (!rect().contains(event->pos()))
        hide();
}

void TColorPickerPopup::keyPressEvent(QKeyEvent* event)
{
    const int rows = RowCount(), columns = ColumnCount();
    int r = 0, c = 0;
    bool found = false;
    for (int row = 0; row < rows && !found; ++row)
        for (int column = 0; column < columns && !found; ++column)
            if (QWidget* w = widgetAt(row, column); w && w->hasFocus()) {
                r = row;
                c = column;
                found = true;
            }

    switch (event->key()) {
    case Qt::Key_Left:
        if (c > 0) {
            --c;
        } else if (r > 0) {
            // Only the last row can be short, so the end of the row above holds a cell.
            --r;
            c = columns - 1;
        } else {
            c = 0;
        }
        break;
    case Qt::Key_Right:
        if (c < columns - 1 && widgetAt(r, c + 1)) {
            ++c;
        } else if (r < rows - 1) {
            ++r;
            c = 0;
        }
        break;
    case Qt::Key_Up:
        if (r > 0)
            --r;
        else
            c = 0;
        break;
    case Qt::Key_Down:
        if (r < rows - 1) {
            if (widgetAt(r + 1, c)) {
                ++r;
            } else {
                // The last row is shorter here, so the focus goes to its last cell: with 4 columns
                // and 2 cells below, column 3 leads to column 1.
                for (int i = 1; i < columns; ++i)
                    if (!widgetAt(r + 1, i)) {
                        ++r;
                        c = i - 1;
                        break;
                    }
            }
        }
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* item = qobject_cast<TColorPickerItem*>(widgetAt(r, c)))
            Choose(item);
        break;
    case Qt::Key_Escape: hide(); break;
    default: event->ignore(); break;
    }
    if (QWidget* w = widgetAt(r, c))
        w->setFocus();
}

void TColorPickerPopup::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    const int rows = RowCount(), columns = ColumnCount();
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
            if (auto* item = qobject_cast<TColorPickerItem*>(widgetAt(row, column)); item && item->isSelected()) {
                item->setFocus();
                return;
            }
    // In a popup that has only the more cell this cast fails, and the popup itself takes the
    // focus.
    if (auto* first = qobject_cast<TColorPickerItem*>(widgetAt(0, 0)))
        first->setFocus();
    else
        setFocus();
}

void TColorPickerPopup::hideEvent(QHideEvent* event)
{
    setFocus();
    emit hid();
    QFrame::hideEvent(event);
}

void TColorPickerPopup::getColorFromDialog()
{
    TColorTriangleDialog dialog(m_picker);
    // The last colour is turned into plain RGB; an invalid one becomes opaque black.
    const QColor start = QColor::fromRgba(m_lastSel.rgba());
    dialog.m_colorTriangle->setColor(start);
    // Connected after the start colour is set, so that setting it is not previewed. The preview
    // goes straight to the picker's signal and leaves its current colour alone.
    connect(dialog.m_colorTriangle, &QtColorTriangle::colorChanged, m_picker, &QtColorPicker::colorChanged);
    if (dialog.Exec() == QDialog::Accepted) {
        const QColor chosen = dialog.m_colorTriangle->color();
        addColor(chosen, QString(), 0);
        m_lastSel = chosen;
        emit selected(chosen);
    } else {
        // Listeners have seen the previewed colours, so the start colour is sent again to undo
        // them.
        emit m_picker->colorChanged(start);
    }
}
