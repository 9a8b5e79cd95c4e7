/*
 * Shows a checkable button whose text is a child label and whose panel and icon are painted by
 * hand. Mouse, hover and toggle events change the state bits, UpdateAppearance turns them into a
 * text palette and a tinted pixmap, and paintEvent draws the panel and then the pixmap over the
 * icon label's place. That label mainly reserves the space and carries the alignment. Names, hooks
 * and sizes must be set before Build, which reads them once.
 */
#include "qtx/controls/buttons/big_tool_button.h"

#include "qtx/style/icons/icon_tools.h"
#include "qtx/style/icons/named_icons.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace {

// The ratio comes from the top-level window's native handle and is 1.0 until that exists, so the
// icon is looked up again on show and on a change of screen.
double DevicePixelRatioOf(const QWidget* widget)
{
    const QWidget* window = widget ? widget->window() : nullptr;
    const QWindow* native = window ? window->windowHandle() : nullptr;
    return native ? native->devicePixelRatio() : 1.0;
}

} // namespace

// Only stores the table; after Build, a new look also needs UpdateAppearance and a repaint.
void TBigToolButtonPrivate::SetColors(const std::array<QColor, kGroups * 3>& table)
{
    colors = table;
}

// The label's visibility and fitted font stay as Build chose them for the earlier text.
void TBigToolButtonPrivate::SetText(const QString& value)
{
    text = value;
    if (textLabel)
        textLabel->setText(value);
}

int TBigToolButtonPrivate::StateGroup() const
{
    // Indexed by the state bits. Pressed counts only together with hovered: 2 gives group 0, but 3
    // gives group 2. Checked alone (4) gives 2, checked and hovered (5) gives 3, and pressing a
    // checked button under the mouse (7) gives 2 again. The mask keeps the index inside the table.
    static constexpr int kGroupOfState[8] = {0, 1, 0, 2, 2, 3, 0, 2};
    return kGroupOfState[state & 7];
}

void TBigToolButtonPrivate::Build()
{
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMinimumSize(minimumWidth, minimumHeight);
    button->setContentsMargins(0, 0, 0, 0);
    button->setCheckable(true);
    if (!iconName.isEmpty())
        icon = GetNamedIcon(iconName);
    if (!alternativeIconName.isEmpty())
        alternativeIcon = GetNamedIcon(alternativeIconName);

    iconLabel = new QLabel(button);
    iconLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    iconLabel->setVisible(!iconName.isEmpty() || !alternativeIconName.isEmpty());
    textLabel = new QLabel(text, button);
    if (fontHook) {
        textLabel->setFont(fontHook(textLabel->font()));
    } else {
        QFont font = textLabel->font();
        font.setPixelSize(9);
        textLabel->setFont(font);
    }
    textLabel->setVisible(!text.isEmpty());

    auto* layout = new QVBoxLayout(button);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(0);
    if (layoutHook) {
        // The hook sees the layout before the labels are in it and may change the margins, so they
        // are read only afterwards.
        const TBigToolButtonLayoutHookResult result = layoutHook(layout);
        if (result.fitText) {
            const QMargins margins = layout->contentsMargins();
            // A minimum width of 60 with margins of 3 leaves 54 pixels for the text.
            const int available = minimumWidth - margins.left() - margins.right();
            QFont font = textLabel->font();
            int pixelSize = font.pixelSize();
            // Keeps the greatest height among the sizes tried, so a text that had to shrink still
            // reserves the height of its first size.
            int labelHeight = 2;
            // A font given in points has no pixel size and is not fitted.
            while (pixelSize >= 6) {
                font.setPixelSize(pixelSize);
                const QRectF bounds = QFontMetricsF(font).boundingRect(text);
                labelHeight = std::max(labelHeight, int(std::lround(bounds.height())));
                if (bounds.width() <= available)
                    break;
                --pixelSize;
            }
            // When not even 6 pixels fit, the loop ends at 5 and that size is used.
            if (pixelSize > 0)
                font.setPixelSize(std::max(pixelSize, 5));
            textLabel->setFont(font);
            textLabel->setMinimumHeight(labelHeight);
            if (pixelSize < result.toolTipThreshold && button->toolTip().isEmpty())
                button->setToolTip(text);
        }
    }
    // Children come in order of creation, which puts the icon above the text. Labels that the
    // layout hook added to the button are taken in as well.
    for (QObject* child : button->children()) {
        if (auto* label = qobject_cast<QLabel*>(child)) {
            label->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(label, 0, Qt::AlignCenter);
        }
    }
    // The label hooks run last, so their settings override those made above.
    if (textLabelHook)
        textLabelHook(textLabel);
    if (iconLabelHook)
        iconLabelHook(iconLabel);

    // Following the signal rather than the click also covers setChecked calls from code.
    QObject::connect(button, &QToolButton::toggled, button, [this](bool checked) {
        state = checked ? state | kChecked : state & ~kChecked;
        UpdateAppearance();
    });
}

void TBigToolButtonPrivate::UpdateAppearance()
{
    if (!textLabel)
        return;
    const bool enabled = button->isEnabled();
    const QColor groupColor = Color(StateGroup(), kText);
    // Disabled text is the state's own colour darkened, not an entry of the disabled group: a
    // brightness of 240 becomes 160.
    const QColor color = enabled ? groupColor : groupColor.darker(150);

    QPalette palette = textLabel->palette();
    palette.setBrush(QPalette::All, textLabel->foregroundRole(), QBrush(color));
    textLabel->setPalette(palette);
    iconLabel->setPalette(palette);

    const double ratio = DevicePixelRatioOf(iconLabel);
    const bool alternative = !alternativeIconName.isEmpty() && !button->isChecked();
    const QString& name = alternative ? alternativeIconName : iconName;
    // If the alternative name yields no icon, the main icon is tinted instead.
    const QIcon& chosen = alternative && !alternativeIcon.isNull() ? alternativeIcon : icon;
    // The cache is shared by the whole process, so the key has to name what changes the picture.
    // It holds the colour before darkening; without the E or D suffix, enabled and disabled
    // buttons would share one pixmap.
    const QString key = name + groupColor.name() + QString::number(ratio, 'g', 6) + (enabled ? "E" : "D");
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = TintIconPixmap(iconLabel, chosen, color);
        QPixmapCache::insert(key, pixmap);
    }
    tintedIcon = pixmap;
}

TBigToolButton::TBigToolButton(QWidget* parent)
    : QToolButton(parent), m_private(std::make_unique<TBigToolButtonPrivate>(this))
{
    setAttribute(Qt::WA_Hover);
}

TBigToolButton::~TBigToolButton()
{
    // The slot uses `m_private`, which is destroyed before the QObject base would drop the
    // connection by itself.
    QObject::disconnect(m_private->screenConnection);
}

bool TBigToolButton::event(QEvent* event)
{
    TBigToolButtonPrivate& d = *m_private;
    bool changed = false;
    if (isEnabled()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            d.state |= TBigToolButtonPrivate::kPressed;
            // The base class may open the menu and return only after it closes, so the pressed
            // look is painted first. The popup can swallow the release and the hover leave, hence
            // both bits are cleared by hand.
            if (menu()) {
                d.UpdateAppearance();
                repaint();
                QToolButton::event(event);
                d.state &= ~(TBigToolButtonPrivate::kPressed | TBigToolButtonPrivate::kHovered);
                return true;
            }
            changed = true;
            break;
        case QEvent::MouseButtonRelease:
            d.state &= ~TBigToolButtonPrivate::kPressed;
            changed = true;
            break;
        case QEvent::HoverEnter:
            d.state |= TBigToolButtonPrivate::kHovered;
            changed = true;
            break;
        case QEvent::HoverLeave:
            d.state &= ~TBigToolButtonPrivate::kHovered;
            changed = true;
            break;
        default: break;
        }
    }
    // Runs for disabled buttons too, since showing and enabling change the look whatever the state
    // bits are.
    switch (event->type()) {
    case QEvent::Show:
        if (QWindow* native = window()->windowHandle()) {
            // Drops the connection of an earlier show, so that repeated shows do not stack up
            // slots.
            QObject::disconnect(d.screenConnection);
            d.screenConnection = connect(native, &QWindow::screenChanged, this, [this] {
                m_private->UpdateAppearance();
                repaint();
            });
        }
        changed = true;
        break;
    case QEvent::Hide: QObject::disconnect(d.screenConnection); break;
    case QEvent::EnabledChange: changed = true; break;
    default: break;
    }
    if (changed) {
        d.UpdateAppearance();
        repaint();
    }
    return QToolButton::event(event);
}

// `right` and `bottom` are inclusive, so 39 means 40 pixels. The border is a full shape in the
// border colour with the background laid over it, inset by the whole part of the width: 1.5 insets
// by 1, and 0.5 by 0, which covers the border.
void PaintBigToolButtonShape(QPainter& painter, int right, int bottom, const QColor& background, const QColor& border,
                             double cornerRadius, double borderWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF whole(0, 0, right + 1, bottom + 1);
    if (borderWidth > 0) {
        painter.setBrush(border);
        painter.drawRoundedRect(whole, cornerRadius, cornerRadius, Qt::AbsoluteSize);
        const int inset = int(borderWidth);
        const double innerRadius = cornerRadius > 0.5 ? 2 : 0;
        painter.setBrush(background);
        painter.drawRoundedRect(whole.adjusted(inset, inset, -inset, -inset), innerRadius, innerRadius,
                                Qt::AbsoluteSize);
    } else {
        painter.setBrush(background);
        painter.drawRoundedRect(whole, cornerRadius, cornerRadius, Qt::AbsoluteSize);
    }
    painter.restore();
}

void TBigToolButton::paintEvent(QPaintEvent*)
{
    const TBigToolButtonPrivate& d = *m_private;
    QColor background;
    QColor border;
    if (isEnabled()) {
        background = d.Color(d.StateGroup(), TBigToolButtonPrivate::kBackground);
        border = d.Color(d.StateGroup(), TBigToolButtonPrivate::kBorder);
    } else {
        background = d.Color(4, TBigToolButtonPrivate::kBackground);
        border = d.Color(4, TBigToolButtonPrivate::kBorder);
        // Themes may leave the disabled group unset; its colours are then derived from the normal
        // group.
        if (!background.isValid())
            background = d.Color(0, TBigToolButtonPrivate::kBackground).darker(125);
        if (!border.isValid())
            border = d.Color(0, TBigToolButtonPrivate::kBorder).lighter(125);
    }

    QPainter painter(this);
    const int right = width() - 1;
    const int bottom = height() - 1;
    PaintBigToolButtonShape(painter, right, bottom, background, border, d.cornerRadius, d.borderWidth);
    // The rounded panel is already drawn; a square one now covers the half whose corners must be
    // square. Value 10 clips to the left half and 5 to the right half, while other values have no
    // clip and square all corners. At a width of 41 the clips are columns 0 to 20 and 20 to 40.
    if (d.roundedCorners != 15) {
        painter.save();
        if (d.roundedCorners == 10)
            painter.setClipRect(QRect(0, 0, width() - 1 - width() / 2 + 1, height()));
        else if (d.roundedCorners == 5)
            painter.setClipRect(QRect(width() / 2, 0, width() - width() / 2, height()));
        PaintBigToolButtonShape(painter, right, bottom, background, border, 0, d.borderWidth);
        painter.restore();
    }

    if (d.iconLabel && d.iconLabel->isVisible() && !d.tintedIcon.isNull()) {
        const QRect label = d.iconLabel->geometry();
        // Pixmap sizes are in device pixels: 32 at a ratio of 2 takes 16 logical pixels.
        const int logicalWidth = int(d.tintedIcon.width() / d.tintedIcon.devicePixelRatio());
        const int logicalHeight = int(d.tintedIcon.height() / d.tintedIcon.devicePixelRatio());
        int first = label.x();
        int last = label.x() + label.width() - 1;
        // Left or right alignment centres the icon in a square as wide as the label is high, at
        // that edge. A left-aligned label at x 3 with height 24 spans 3 to 26, so a 16 pixel icon
        // starts at 3 + 8 / 2 = 7.
        if (d.iconLabel->alignment() & Qt::AlignLeft) {
            last = label.x() + label.height() - 1;
        } else if (d.iconLabel->alignment() & Qt::AlignRight) {
            first = label.x() + label.width() - 1 - label.height();
            last = label.x() + label.width() - 2;
        }
        const int x = first + (last - first - logicalWidth + 1) / 2;
        const int y = label.y() + (label.height() - logicalHeight) / 2;
        painter.drawPixmap(x, y, d.tintedIcon);
    }
}
