/*
 * Draws the three strips of the colour map editor and turns mouse input into changes of its
 * markers. A marker carries the position and colour of its stop, while the list and the range
 * belong to the editor. The groove paints from a cached image, which UpdateImage must renew after
 * the map or the size changes, and takes the colour of a new stop from it. The cursor area finds
 * the marker under the pointer for dragging, recolouring and deleting, and reports changes through
 * the editor, which sorts and emits. The labels follow the pixel places of the markers.
 */
#include "qtx/controls/colors/color_map_strips.h"

#include "qtx/commands/action.h"
#include "qtx/controls/colors/color_map_editor.h"
#include "qtx/controls/colors/color_triangle_dialog.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/theme/color_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace {

// Has to equal the margin of the same name in the editor's source, or the gradient would no longer
// line up with the markers.
constexpr int kTrackMargin = 6;

QColor DisabledGray()
{
    return GetColorTheme().GetTextColor(ETextColor::Gray);
}

} // namespace

// The 8 pixels along the axis are twice the half extent that the editor uses to centre a marker;
// changing one requires changing the other.
TColorCursor::TColorCursor(QWidget* parent, double position, const QColor& color, Qt::Orientation orientation)
    : QWidget(parent), position(position), color(color), orientation(orientation)
{
    if (orientation == Qt::Horizontal)
        setFixedSize(8, 12);
    else
        setFixedSize(12, 8);
}

void TColorCursor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 0.8, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(isEnabled() ? color : DisabledGray());
    // The tip lies at 4 along the axis, the middle of the marker, which is the point that
    // PlaceCursor sets on the stop.
    const QPolygonF arrow = orientation == Qt::Horizontal
                                ? QPolygonF({{4, 12}, {0, 8}, {0, 0}, {8, 0}, {8, 8}, {4, 12}})
                                : QPolygonF({{0, 4}, {4, 0}, {12, 0}, {12, 8}, {4, 8}, {0, 4}});
    p.drawPolygon(arrow, Qt::OddEvenFill);
}

TColorGroove::TColorGroove(TColorMapEditor* editor) : QWidget(editor), m_editor(editor) {}

// Leaves out the margins, so the image covers the same track as the markers. A horizontal groove
// of 112 by 20 gives an image of 100 by 19.
QRect TColorGroove::ImageRect() const
{
    const QRect r = contentsRect();
    if (m_editor->Orientation() == Qt::Horizontal)
        return r.adjusted(kTrackMargin, 0, -kTrackMargin, -1);
    return r.adjusted(0, kTrackMargin, -1, -kTrackMargin);
}

void TColorGroove::UpdateImage()
{
    const QSize size = ImageRect().size();
    // An empty area gets a null image, which ColorAt answers with black.
    m_image = size.isEmpty() ? QImage() : TColorMapEditor::CreateGradientImage(size, m_editor->GetColorMap());
    update();
}

// Reads the colour from the cached image. A click in the margin is clamped to the nearest end and
// gives the colour there.
QColor TColorGroove::ColorAt(const QPoint& point) const
{
    if (m_image.isNull())
        return QColor(Qt::black);
    const bool horizontal = m_editor->Orientation() == Qt::Horizontal;
    const int along = (horizontal ? point.x() : point.y()) - kTrackMargin;
    // The colour does not vary across the strip, so a pixel near the edge will do. The minimum
    // keeps it inside an image thinner than three pixels.
    const int x = horizontal ? std::clamp(along, 0, m_image.width() - 1) : std::min(2, m_image.width() - 1);
    const int y = horizontal ? std::min(2, m_image.height() - 1) : std::clamp(along, 0, m_image.height() - 1);
    return m_image.pixelColor(x, y);
}

void TColorGroove::CreateCursorAt(const QPoint& point)
{
    // The new stop takes the colour already shown at that point, so inserting it hardly alters the
    // gradient.
    m_editor->InsertCursor(m_editor->Orientation() == Qt::Horizontal ? point.x() : point.y(), ColorAt(point));
}

void TColorGroove::OpenMenu(const QPoint& point, const QPoint& global)
{
    TMenu menu(1, this);
    // The point is captured by value: the stop appears where the menu was opened, not where the
    // pointer is when the entry is chosen.
    AddCallbackAction(
        &menu, QCoreApplication::translate("UI", "Create Cursor Here"), [this, point](bool) { CreateCursorAt(point); },
        this);
    menu.exec(global);
}

void TColorGroove::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        OpenMenu(event->pos(), event->globalPos());
}

void TColorGroove::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        CreateCursorAt(event->pos());
}

void TColorGroove::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!isEnabled()) {
        p.fillRect(contentsRect(), DisabledGray());
        return;
    }
    const QRect image = ImageRect();
    p.drawImage(image.topLeft(), m_image);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size, so
    // the size is reduced to keep the frame on the image.
    p.drawRect(image.adjusted(0, 0, -1, -1));
}

void TColorGroove::resizeEvent(QResizeEvent*)
{
    UpdateImage();
}

TCursorArea::TCursorArea(TColorMapEditor* editor) : QWidget(editor), m_editor(editor) {}

// Both limits are inclusive, and a last index of -1 finds nothing. Where markers overlap, the one
// with the lower index wins.
TColorCursor* TCursorArea::CursorAt(const QPoint& point, int first, int last) const
{
    const QVector<TColorCursor*>& cursors = m_editor->Cursors();
    for (int i = std::max(0, first); i <= last && i < cursors.size(); ++i)
        if (cursors[i]->geometry().contains(point))
            return cursors[i];
    return nullptr;
}

void TCursorArea::EditCursorColor(TColorCursor* cursor)
{
    // The marker may be deleted before the callback runs, for instance when a new map replaces the
    // markers. The guarded pointer is then null and the change is dropped.
    QPointer<TColorCursor> guarded(cursor);
    QColor color = cursor->color;
    TColorTriangleDialog::GetColor(this, color, [this, guarded](const QColor& changed) {
        if (!guarded)
            return;
        guarded->color = changed;
        // The marker needs its own repaint, because CursorsChanged redraws the gradient and the
        // labels but not the markers.
        guarded->update();
        m_editor->CursorsChanged();
    });
}

void TCursorArea::OpenCursorMenu(TColorCursor* cursor, const QPoint& global)
{
    const QVector<TColorCursor*>& cursors = m_editor->Cursors();
    // The end stops define the range, so Delete is disabled for them. Their colour can still be
    // edited.
    const bool isEnd = cursor == cursors.first() || cursor == cursors.last();
    QPointer<TColorCursor> guarded(cursor);
    TMenu menu(1, this);
    TAction* remove = AddCallbackAction(
        &menu, QCoreApplication::translate("UI", "Delete"),
        [this, guarded](bool) {
            // The menu runs its own event loop, during which the marker may disappear, so the
            // guard is checked when the entry fires.
            if (guarded)
                m_editor->RemoveCursor(guarded);
        },
        this);
    remove->setEnabled(!isEnd);
    AddCallbackAction(
        &menu, QCoreApplication::translate("UI", "Edit Color..."),
        [this, guarded](bool) {
            if (guarded)
                EditCursorColor(guarded);
        },
        this);
    menu.exec(global);
}

void TCursorArea::mousePressEvent(QMouseEvent* event)
{
    const int count = m_editor->Cursors().size();
    if (event->button() == Qt::RightButton) {
        if (TColorCursor* cursor = CursorAt(event->pos(), 0, count - 1))
            OpenCursorMenu(cursor, event->globalPos());
        return;
    }
    // With fewer than three stops there is none between the ends, and so nothing to drag.
    if (event->button() != Qt::LeftButton || count < 3)
        return;
    // Leaves out the first and last marker: of 7 stops, those with index 1 to 5 can be dragged.
    if (TColorCursor* cursor = CursorAt(event->pos(), 1, count - 2)) {
        m_dragged = cursor;
        // Keeps the distance from the pointer to the marker's edge, so that it does not jump. A
        // marker at 52 pressed at 55 gives -3, and moving to 65 puts it at 62.
        m_dragOffset = m_editor->Orientation() == Qt::Horizontal ? cursor->x() - event->x() : cursor->y() - event->y();
    }
}

// The marker first follows the pointer freely, then UpdateCursorPosition derives a clamped
// position and PlaceCursor moves it back onto the track. It may pass its neighbours: sorting
// reorders the list, while m_dragged still names the same marker.
void TCursorArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragged)
        return;
    const bool horizontal = m_editor->Orientation() == Qt::Horizontal;
    const double minimum = m_editor->Minimum(), maximum = m_editor->Maximum();
    m_dragged->move(horizontal ? QPoint(event->x() + m_dragOffset, 0) : QPoint(0, event->y() + m_dragOffset));
    m_editor->UpdateCursorPosition(m_dragged, minimum, maximum);
    m_editor->PlaceCursor(m_dragged);
    m_editor->CursorsChanged();
    update();
}

void TCursorArea::mouseReleaseEvent(QMouseEvent* event)
{
    // The map was already updated during the move, so the release merely ends the drag.
    if (event->button() == Qt::LeftButton)
        m_dragged = nullptr;
}

void TCursorArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (TColorCursor* cursor = CursorAt(event->pos(), 0, m_editor->Cursors().size() - 1))
        EditCursorColor(cursor);
}

TLabelArea::TLabelArea(TColorMapEditor* editor) : QWidget(editor), m_editor(editor) {}

// Fits the strip to its widest text in the vertical layout; the horizontal one has a fixed height
// and is left alone.
void TLabelArea::UpdateWidth()
{
    if (m_editor->Orientation() != Qt::Vertical)
        return;
    const QFontMetrics& metrics = TAutoSetting_Fonts::GetFontMetrics(EFontId::Small);
    const QVector<TColorCursor*>& cursors = m_editor->Cursors();
    int widest = 0;
    for (const TColorCursor* cursor : cursors)
        widest = std::max(widest, metrics.horizontalAdvance(m_editor->LabelText(cursor->position)));
    // Labels are drawn from x 2, so the 4 extra pixels leave 2 on either side of the widest text.
    const int wanted = cursors.isEmpty() ? 0 : widest + 4;
    // paintEvent calls this method too, so the width is set only when it differs; otherwise
    // painting could keep asking for a new layout.
    if (width() != wanted || minimumWidth() != wanted)
        setFixedWidth(wanted);
}

void TLabelArea::paintEvent(QPaintEvent*)
{
    const QFont& font = TAutoSetting_Fonts::GetFont(EFontId::Small);
    const QFontMetrics& metrics = TAutoSetting_Fonts::GetFontMetrics(EFontId::Small);
    const QColor color = isEnabled()
                             ? GetColorTheme().basePalette.color(palette().currentColorGroup(), QPalette::WindowText)
                             : DisabledGray();
    const QVector<TColorCursor*>& cursors = m_editor->Cursors();

    UpdateWidth();

    QPainter p(this);
    p.setFont(font);
    p.setPen(color);
    p.setBrush(color);
    for (const TColorCursor* cursor : cursors) {
        const QString text = m_editor->LabelText(cursor->position);
        if (m_editor->Orientation() == Qt::Horizontal) {
            const int x = cursor->x();
            const int advance = metrics.horizontalAdvance(text);
            // A label that would run past the right edge is aligned to the marker's right side
            // instead. With a width of 200, a marker at 190 and a text of 30, 218 exceeds 200, so
            // the text starts at 190 + 8 - 30 - 2 = 166.
            const int left = x + advance - 2 > width() ? x + cursor->width() - advance - 2 : x - 2;
            p.drawText(QPoint(left, metrics.height() - 2), text);
        } else {
            // drawText takes the baseline, so the text stands on the marker's last pixel row: 59
            // for a marker at 52.
            p.drawText(QPoint(2, cursor->y() + cursor->height() - 1), text);
        }
    }
}
