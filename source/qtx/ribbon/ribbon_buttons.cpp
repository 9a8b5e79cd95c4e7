/*
 * Sizes and paints the ribbon's own buttons and separators, and runs the popup of a folded panel.
 * The heights of tool buttons and separators derive from RibbonPanelHeight, so they line up in
 * common rows. A press on a folded button shows the panel itself as the popup and then waits in a
 * nested event loop; the panel's signalHidedPopup, or the button's destruction, ends that loop.
 * That wait is why OpenPopup checks that the button still exists before it touches a member again.
 */
#include "qtx/ribbon/ribbon_buttons.h"

#include "qtx/ribbon/ribbon_metrics.h"
#include "qtx/ribbon/ribbon_panel.h"
#include "qtx/ribbon/ribbon_plain_look.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_properties.h"
#include "qtx/style/painting/captions.h"
#include "qtx/tool/widgets/widget_events.h"

#include <QActionEvent>
#include <QApplication>
#include <QDesktopWidget>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionToolButton>
#include <QStylePainter>

QSize TRibbonToolButton::sizeHint() const
{
    ensurePolished();
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QFontMetrics metrics = fontMetrics();
    const int m2 = RibbonPanelHeight(this);
    const int space = metrics.horizontalAdvance(' ');
    const auto textWidth = [&](const QString& line) { return metrics.size(Qt::TextShowMnemonic, line).width(); };

    QSize icon = option.iconSize;
    // actualSize gives the size the icon really draws at, which may be smaller than the requested
    // iconSize but not larger, so a small icon does not widen the button.
    if (QAction* action = defaultAction(); action && !action->icon().isNull())
        icon = action->icon().actualSize(iconSize());
    const Qt::ToolButtonStyle buttonStyle = toolButtonStyle();
    const bool menuMode = popupMode() == MenuButtonPopup || popupMode() == InstantPopup;
    const QString caption = text();
    int width = 0;
    int height = 0;
    bool arrow = menuMode;
    switch (buttonStyle) {
    // Three small buttons stack in one panel height: with a height of 66 this one is 22 by 22.
    case Qt::ToolButtonIconOnly: width = height = m2 / 3; break;
    case Qt::ToolButtonTextOnly:
        width = textWidth(caption) + 2 * space + 3;
        height = m2 / 3;
        break;
    case Qt::ToolButtonTextUnderIcon: {
        // The application style draws the caption on two lines; another style keeps it on one.
        // Without an icon the style draws the caption as text alone, on one line.
        QString first = caption, second;
        if (HasRibbonStyle(this) && !option.icon.isNull())
            std::tie(first, second) = SplitRibbonText(caption);
        const int firstWidth = first.isEmpty() ? -1 : textWidth(first);
        width = std::max({icon.width(), firstWidth, second.isEmpty() ? 0 : textWidth(second)}) + 8;
        if (!menuMode)
            width += 2;
        height = m2;
        // Under the application style a caption on one line adds no width for the menu arrow,
        // while a caption split in two does.
        if (menu() && second.isEmpty() && HasRibbonStyle(this))
            arrow = false;
        break;
    }
    default:
        width = textWidth(caption) + 2 * space + 3 + icon.width();
        if (popupMode() != InstantPopup)
            width += 3;
        height = std::max(m2 / 3, metrics.size(Qt::TextShowMnemonic, caption).height());
        break;
    }
    // The property counts as soon as it is set, even to false, because isValid tests for its
    // presence and not for its value.
    if (arrow && !property(kForceNoPopupMenuArrowProperty).isValid())
        width += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    return {std::max(width, 0), std::max(height, 0)};
}

TFoldedRibbonPanelButton::TFoldedRibbonPanelButton(QWidget* parent, TRibbonPanel* panel)
    : QToolButton(parent), m_panel(panel)
{
    panel->adjustSize();
    ensurePolished();
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    setPopupMode(MenuButtonPopup);
    setText(panel->Title());
}

TFoldedRibbonPanelButton::~TFoldedRibbonPanelButton()
{
    // The loop lives on the stack of OpenPopup, which may still be waiting when the button is
    // deleted; ending it lets that call return.
    if (m_eventLoop)
        m_eventLoop->exit();
}

QSize TFoldedRibbonPanelButton::sizeHint() const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    return {FoldedPanelButtonWidth(&option, this), m_panel->sizeHint().height()};
}

void TFoldedRibbonPanelButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    if (m_open)
        option.features |= QStyleOptionToolButton::HasMenu;
    option.rect.setBottom(option.rect.bottom() - 1);
    if (HasRibbonStyle(this))
        painter.drawControl(CE_FoldedRibbonPanel, option);
    else
        PaintPlainFoldedButton(painter, option, RibbonPanelCaptionHeight(nullptr, this));
}

void TFoldedRibbonPanelButton::mousePressEvent(QMouseEvent* event)
{
    if (!m_panel->folded || popupMode() != MenuButtonPopup)
        return;
    // The application style makes the whole button its menu part; under another style the whole button opens it.
    if (HasRibbonStyle(this)) {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const QRect part = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
        if (part.isValid() && !part.contains(event->pos()))
            return;
    }
    OpenPopup();
}

void TFoldedRibbonPanelButton::OpenPopup()
{
    const QRect screen = QApplication::desktop()->availableGeometry(this);
    QPoint start = mapToGlobal(QPoint(0, height() - 1));
    // The button's height stands for the room needed below. With the screen's last row at 1079, a
    // button 90 high ending at row 1000 gives 1080 < 1090, so the popup starts one button height
    // above the button's top, at 821.
    if (screen.bottom() + 1 < start.y() + height())
        start = mapToGlobal(QPoint(0, -height()));
    const int frame = style()->pixelMetric(QStyle::PM_MenuDesktopFrameWidth, nullptr, this);
    const QSize size = m_panel->sizeHint();
    int x = start.x();
    if (x + size.width() - 1 > screen.right() - frame)
        x = screen.right() - frame - size.width() + 1;
    // The left edge is corrected last and so wins when the panel is wider than the screen.
    x = std::max(x, screen.left() + frame);

    m_open = true;
    m_panel->setGeometry(QRect(QPoint(x, start.y()), size));
    m_panel->show();
    update();
    // Paired with the disconnect after the loop; without it, repeated openings would add
    // connections and _NeedExitMenu would run several times for one signal.
    connect(m_panel, &TRibbonPanel::signalHidedPopup, this, &TFoldedRibbonPanelButton::_NeedExitMenu);

    QPointer<TFoldedRibbonPanelButton> alive(this);
    QEventLoop loop;
    m_eventLoop = &loop;
    loop.exec();
    if (!alive)
        return;
    m_open = false;
    m_eventLoop = nullptr;
    disconnect(m_panel, &TRibbonPanel::signalHidedPopup, this, &TFoldedRibbonPanelButton::_NeedExitMenu);
}

void TFoldedRibbonPanelButton::_NeedExitMenu()
{
    // exit only marks the loop to end, so the rest of this slot runs before OpenPopup resumes and
    // clears m_open.
    if (m_eventLoop)
        m_eventLoop->exit();
    PostMouseClickAtCursor(this, true);
    update();
}

void TFoldedRibbonPanelButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_open = false;
    QToolButton::mouseReleaseEvent(event);
}

TRibbonPanelOptionButton::TRibbonPanelOptionButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize({7, 7});
    setIcon(GetNamedIcon("panel_option 7"));
}

QSize TRibbonPanelOptionButton::sizeHint() const
{
    return {14, 14};
}

void TRibbonPanelOptionButton::actionEvent(QActionEvent* event)
{
    QToolButton::actionEvent(event);
    // Runs after the base handler, so this choice of mode stands. An action that loses its menu
    // brings DelayedPopup back; a removed action leaves the mode as it is.
    if (event->type() == QEvent::ActionChanged || event->type() == QEvent::ActionAdded)
        setPopupMode(event->action()->menu() ? MenuButtonPopup : DelayedPopup);
}

TRibbonPanelControlSeparator::TRibbonPanelControlSeparator(QWidget* parent) : QWidget(parent) {}

QSize TRibbonPanelControlSeparator::sizeHint() const
{
    if (!lineShown)
        return {0, 0};
    QStyleOption option;
    option.initFrom(this);
    // The flag describes a horizontal tool bar, whose separator is a vertical line; paintEvent
    // sets it too, so that the measured and the drawn line agree.
    option.state |= QStyle::State_Horizontal;
    return {style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, &option, parentWidget()), RibbonPanelHeight(this)};
}

void TRibbonPanelControlSeparator::paintEvent(QPaintEvent*)
{
    if (!lineShown)
        return;
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, this);
}
