/*
 * Lays out, paints and hit-tests the small translucent windows on which a docking drag offers its
 * drop targets. AddSticker fills the list, after which UpdateGeometry has to run to give the
 * stickers and the window their places. UpdateHover turns a cursor position into the index of the
 * hovered sticker, which painting, mouse presses and _SimulateDrop then read. A choice leaves as a
 * signal carrying the sticker's location; the docking itself happens elsewhere.
 */
#include "qtx/windows/dock_sticker_widget.h"

#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/windows/docker.h"

#include <QPainter>

#include <cmath>

namespace {

const char* SideName(int side)
{
    switch (side) {
    case 0: return "left";
    case 1: return "right";
    case 2: return "top";
    case 3: return "bottom";
    case 4: return "center";
    default: return "";
    }
}

// A highlighted auto-hide sticker of side 0 gives "window/dock/autohide/highlight/left".
QString StickerImageName(const TDockLocation& location, bool highlighted)
{
    QString name = location.autoHide ? "window/dock/autohide/" : "window/dock/normal/";
    if (highlighted)
        name += "highlight/";
    return name + SideName(location.side);
}

// Truncates, so a ratio of 1.5 counts as 1 and 2.0 as 2; the lower bound of 1 keeps the result
// usable as a divisor.
int IntegerRatio(const QPixmap& pixmap)
{
    return std::max(1, int(pixmap.devicePixelRatio()));
}

} // namespace

// Halves round away from zero: 65 pixels at ratio 2 become 33.
QSize LogicalImageSize(const QPixmap& pixmap)
{
    const double d = IntegerRatio(pixmap);
    return {int(std::lround(pixmap.width() / d)), int(std::lround(pixmap.height() / d))};
}

TDockStickerWidget::TDockStickerWidget(TDocker* owner)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_base(GetImagePixmap("window/dock/base")),
      m_owner(owner)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
    setWindowOpacity(0.9);
}

TDockStickerWidget::~TDockStickerWidget() = default;

void TDockStickerWidget::AddSticker(const TDockLocation& location)
{
    // Both images are loaded up front, so painting just picks one; the position stays (0, 0) until
    // UpdateGeometry.
    m_stickers.append({location, QPoint(0, 0), GetImagePixmap(StickerImageName(location, false)),
                       GetImagePixmap(StickerImageName(location, true))});
}

// A lone centre sticker also counts as a cross and gets the base image beneath it.
bool TDockStickerWidget::IsCompound() const
{
    return m_stickers.size() > 1 || (!m_stickers.isEmpty() && m_stickers.first().location.side == 4);
}

// Compares in list order, so the same locations added in another order count as different.
bool TDockStickerWidget::HasSameStickers(const TDockStickerWidget& other) const
{
    if (m_stickers.size() != other.m_stickers.size())
        return false;
    for (int i = 0; i < m_stickers.size(); ++i)
        if (!(m_stickers[i].location == other.m_stickers[i].location))
            return false;
    return true;
}

void TDockStickerWidget::UpdateGeometry(const QRect& target)
{
    const int x1 = target.left();
    const int y1 = target.top();
    const int x2 = target.right();
    const int y2 = target.bottom();
    if (m_stickers.isEmpty())
        return;
    if (IsCompound()) {
        TDockLocation probe;
        QPixmap images[5];
        // Measures all five images, not just those of the stickers present, so a cross lacking a
        // side keeps its size and the other stickers keep their places.
        for (int side = 0; side < 5; ++side) {
            probe.side = side;
            images[side] = GetImagePixmap(StickerImageName(probe, false));
        }
        const int d = IntegerRatio(images[4]);
        // The extra 12 leaves a gap of 6 on either side of the centre: with images 32 wide at
        // ratio 1, w is 108 and the stickers start at 0, 38 and 76.
        const int w = (images[0].width() + images[4].width() + images[1].width()) / d + 12;
        const int h = (images[2].height() + images[4].height() + images[3].height()) / d + 12;
        m_basePosition = QPoint(images[0].width() / 2 / d, images[2].height() / 2 / d);
        for (TDockSticker& sticker : m_stickers) {
            const QSize size = LogicalImageSize(sticker.normal);
            switch (sticker.location.side) {
            case 0: sticker.position = QPoint(0, (h - size.height()) / 2); break;
            case 1: sticker.position = QPoint(w - size.width(), (h - size.height()) / 2); break;
            case 2: sticker.position = QPoint((w - size.width()) / 2, 0); break;
            case 3: sticker.position = QPoint((w - size.width()) / 2, h - size.height()); break;
            case 4: sticker.position = QPoint((w - size.width()) / 2, (h - size.height()) / 2); break;
            default: sticker.position = QPoint(0, 0); break;
            }
        }
        // QRect::right() is left + width - 1, hence the + 1: a target 400 wide at x 100 puts a
        // cross 108 wide at 246.
        move(x1 + (x2 - x1 + 1 - w) / 2, y1 + (y2 - y1 + 1 - h) / 2);
        resize(w, h);
        return;
    }
    TDockSticker& sticker = m_stickers.first();
    const QSize size = LogicalImageSize(sticker.normal);
    const int w = size.width();
    const int h = size.height();
    // An auto-hide sticker sits this far along its edge from the top or left corner, 20 at ratio
    // 2; a normal one sits at the middle.
    const int e = 40 / IntegerRatio(sticker.normal);
    const bool autoHide = sticker.location.autoHide;
    const int sideY = autoHide ? y1 + e : y1 + (y2 - h - y1 + 1) / 2;
    const int sideX = autoHide ? x1 + e : x1 + (x2 - w - x1 + 1) / 2;
    QPoint topLeft(0, 0);
    // Side 4 does not get here, since IsCompound sends it to the cross layout.
    switch (sticker.location.side) {
    case 0: topLeft = QPoint(x1, sideY); break;
    case 1: topLeft = QPoint(x2 - w, sideY); break;
    case 2: topLeft = QPoint(sideX, y1); break;
    case 3: topLeft = QPoint(sideX, y2 - h); break;
    default: break;
    }
    sticker.position = QPoint(0, 0);
    move(topLeft);
    resize(w, h);
}

// Signals changes only, so repeated polls over one sticker stay silent. Moving straight from one
// sticker to another emits a second enter without a leave between them, which receivers must allow
// for.
void TDockStickerWidget::UpdateHover(const QPoint& local)
{
    for (int i = 0; i < m_stickers.size(); ++i) {
        const QRect rect(m_stickers[i].position, LogicalImageSize(m_stickers[i].normal));
        // Edges count as inside.
        if (local.x() >= rect.left() && local.x() <= rect.left() + rect.width() && local.y() >= rect.top() &&
            local.y() <= rect.top() + rect.height()) {
            if (m_hovered == i)
                return;
            m_hovered = i;
            update();
            emit signalEnterDockSticker(this, i);
            return;
        }
    }
    if (m_hovered >= 0) {
        m_hovered = -1;
        update();
        emit signalLeaveDockSticker();
    }
}

void TDockStickerWidget::SetHighlightAll(bool on)
{
    if (on == m_highlightAll)
        return;
    m_highlightAll = on;
    update();
}

// Lets the drag report a drop on the hovered sticker when the button is released, without a press
// on this widget.
void TDockStickerWidget::_SimulateDrop()
{
    if (m_hovered >= 0 && m_hovered < m_stickers.size())
        emit signalClickedSticker(m_stickers[m_hovered].location);
}

void TDockStickerWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // Only pick mode 1 chooses by pressing; in the other modes TDocker decides when the button is
    // released.
    if (m_owner && m_owner->PickMode() == 1 && m_hovered >= 0 && m_hovered < m_stickers.size())
        emit signalClickedSticker(m_stickers[m_hovered].location);
}

void TDockStickerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (IsCompound())
        painter.drawPixmap(m_basePosition, m_base);
    for (int i = 0; i < m_stickers.size(); ++i) {
        const TDockSticker& sticker = m_stickers[i];
        const bool lit = m_highlightAll || i == m_hovered;
        painter.drawPixmap(sticker.position, lit ? sticker.highlighted : sticker.normal);
    }
}
