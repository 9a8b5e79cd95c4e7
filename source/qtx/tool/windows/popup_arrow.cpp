/*
 * Shows a text in a window that is masked to the outline of an arrow. The constructor derives the
 * polygon, the text origin and the offset of the tip from the font metrics, and Show uses the
 * offset to put the tip on the requested point. Painting repeats the outline slightly smaller, so
 * the two sets of points must be changed together. Live arrows are in a static list, from which
 * Show picks a candidate for reuse and which the destructor keeps up to date.
 */
#include "qtx/tool/windows/popup_arrow.h"

#include "qtx/style/fonts/fonts.h"

#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QTimerEvent>

#include <utility>

namespace {

QList<TPopupArrow*>& Arrows()
{
    static QList<TPopupArrow*> arrows;
    return arrows;
}

QColor StyleColour(int style)
{
    switch (style) {
    case 2: return QColor(220, 40, 40);
    case 3: return QColor(40, 170, 60);
    case 4: return QColor(0, 190, 210);
    case 5: return QColor(235, 200, 0);
    default: return Qt::white;
    }
}

QFont ArrowFont()
{
    return TAutoSetting_Fonts::GetFont(EFontId::Default);
}

} // namespace

TPopupArrow::TPopupArrow(const QString& text, int direction, int style, QPoint position)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_text(text), m_direction(direction), m_style(style),
      m_position(position)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName("popupArrow");
    const QRect bounds = QFontMetrics(ArrowFont()).boundingRect(text);
    const int w = bounds.width();
    // Setting the lowest bit makes the height odd, so the tip has a middle row. A text 13 high
    // gives f = 15 and l = 7, one 14 high gives 17 and 8.
    const int f = (bounds.height() + 2) | 1;
    const int l = f / 2;
    m_textWidth = w;
    m_textHeight = f;
    if (direction == 0) {
        m_polygon << QPoint(0, 0) << QPoint(w + 4, 0) << QPoint(w + l + 5, l + 1) << QPoint(w + 5, f + 1)
                  << QPoint(0, f + 1) << QPoint(0, 0);
        m_textOrigin = {3, 2};
        // Minus the tip's coordinates: with w = 40 and l = 7 the tip is at (52, 8) and the window
        // moves by (-52, -8). Other directions than 0 and 1 leave the polygon empty and the offset
        // zero.
        m_offset = {-(w + l + 5), -(l + 1)};
    } else if (direction == 1) {
        m_polygon << QPoint(w + l + 5, 0) << QPoint(w + l + 5, f + 1) << QPoint(l + 1, f + 1) << QPoint(1, l + 1)
                  << QPoint(l + 2, 0) << QPoint(w + l + 5, 0);
        m_textOrigin = {l + 2, 2};
        m_offset = {0, -(l + 1)};
    }
    resize(sizeHint());
}

TPopupArrow::~TPopupArrow()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    Arrows().removeOne(this);
}

TPopupArrow* TPopupArrow::Show(const QString& text, int direction, int style, QPoint position, int timeout,
                               bool replace, const int* ignoredAxes)
{
    if (replace && !Arrows().isEmpty()) {
        // Only the oldest arrow is compared. If it matches, its timeout goes on unchanged; if not,
        // the whole list is deleted.
        TPopupArrow* first = Arrows().first();
        const bool sameX = first->m_position.x() == position.x() || (ignoredAxes && ignoredAxes[0] != 0);
        const bool sameY = first->m_position.y() == position.y() || (ignoredAxes && ignoredAxes[1] != 0);
        // An arrow whose timeout has run out stays in the list until its deferred deletion, so it
        // must not be handed out again.
        if (!first->m_expired && first->m_text == text && first->m_direction == direction && first->m_style == style &&
            sameX && sameY)
            return first;
        CloseAll();
    }
    auto* arrow = new TPopupArrow(text, direction, style, position);
    arrow->move(position + arrow->m_offset);
    if (timeout > 0)
        arrow->m_timerId = arrow->startTimer(timeout, Qt::CoarseTimer);
    Arrows().append(arrow);
    // Shown from the event loop with the arrow as context, so one that is deleted before then
    // never appears.
    QTimer::singleShot(0, arrow, &QWidget::show);
    return arrow;
}

void TPopupArrow::Close()
{
    m_expired = true;
    Arrows().removeOne(this);
    hide();
    deleteLater();
}

void TPopupArrow::CloseAll()
{
    // The list is emptied first because each destructor removes its arrow from it, which would
    // disturb the loop. Deletion is immediate, so pointers that Show returned earlier are dead
    // afterwards.
    const QList<TPopupArrow*> arrows = std::exchange(Arrows(), {});
    for (TPopupArrow* arrow : arrows)
        delete arrow;
}

QSize TPopupArrow::sizeHint() const
{
    if (m_polygon.isEmpty())
        return {1, 1};
    const QRect bounds = m_polygon.boundingRect();
    // Coordinates start at 0, so a largest x of 52 needs a width of 53.
    return {bounds.right() + 1, bounds.bottom() + 1};
}

void TPopupArrow::resizeEvent(QResizeEvent*)
{
    if (!m_polygon.isEmpty())
        setMask(QRegion(m_polygon, Qt::OddEvenFill));
}

void TPopupArrow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(ArrowFont());
    const QColor colour = StyleColour(m_style);
    QLinearGradient gradient(0, 0, width() - 1, height() - 1);
    gradient.setColorAt(0, colour.lighter(250));
    gradient.setColorAt(1, colour);
    // Must be the same values as in the constructor. The right and bottom edges lie one pixel
    // further in, so that the black outline is not cut off by the mask.
    const int w = m_textWidth, f = m_textHeight, l = f / 2;
    QPolygon inner;
    if (m_direction == 0)
        inner << QPoint(0, 0) << QPoint(w + 3, 0) << QPoint(w + l + 4, l + 1) << QPoint(w + 4, f) << QPoint(0, f)
              << QPoint(0, 0);
    else if (m_direction == 1)
        inner << QPoint(w + l + 4, 0) << QPoint(w + l + 4, f) << QPoint(l + 1, f) << QPoint(1, l + 1)
              << QPoint(l + 2, 0) << QPoint(w + l + 4, 0);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(gradient);
    painter.drawPolygon(inner);
    // drawText expects the baseline, hence the ascent on top of the upper edge.
    painter.drawText(m_textOrigin.x(), m_textOrigin.y() + painter.fontMetrics().ascent(), m_text);
}

void TPopupArrow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return QWidget::timerEvent(event);
    killTimer(std::exchange(m_timerId, 0));
    m_expired = true;
    deleteLater();
}
