/*
 * Shows a titled group of actions in the ribbon, either in full or folded into a single button
 * that stands in for it. ComputeWidthSteps lists the widths the panel can take, and PlaceInSection
 * then puts the panel, or its button while folded is set, at the given rectangle. A folded panel
 * turns into a popup window and returns to being a child widget when it unfolds. Changes to the
 * actions arrive in actionEvent, which drops the width steps and asks the parent for a new layout.
 * The small proxy style at the end changes how menu panels are filled.
 */
#include "qtx/ribbon/ribbon_panel.h"

#include "qtx/ribbon/ribbon.h"
#include "qtx/ribbon/ribbon_buttons.h"
#include "qtx/ribbon/ribbon_metrics.h"
#include "qtx/ribbon/ribbon_panel_layout.h"
#include "qtx/ribbon/ribbon_plain_look.h"
#include "qtx/ribbon/widget_with_caption.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/theme/color_theme.h"

#include <QAbstractItemView>
#include <QActionEvent>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopWidget>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStyleFactory>
#include <QWidgetAction>

namespace {

constexpr Qt::WindowFlags kWindowBits = Qt::Window | Qt::Popup;

} // namespace

TRibbonPanel::TRibbonPanel(QWidget* parent, const QString& title, int layoutKind)
    : QWidget(parent), m_optionButton(nullptr), m_layoutKind(layoutKind)
{
    setMouseTracking(true);
    TRibbonPanelLayout* layout = nullptr;
    switch (layoutKind) {
    case kRibbonColumnFlow:
    case kRibbonDistributedColumns:
        layout = new TColumnFlowLayout(this, layoutKind == kRibbonDistributedColumns);
        break;
    case kRibbonGroupsInRows: layout = new TGroupsInRowLayout(this, 2); break;
    case kRibbonGrid: layout = new TGridLayout(this); break;
    // An unknown kind leaves the panel without a layout. PanelLayout then returns null, which the
    // other methods check for.
    default: break;
    }
    // The grid keeps the margins and spacing it sets up itself.
    if (layout && layoutKind != kRibbonGrid) {
        layout->setContentsMargins(4, 4, 4, 4);
        layout->setSpacing(0);
    }
    // Must exist before SetTitle below, whose adjustSize leads to sizeHint, which reads this
    // button. While hidden it adds nothing to the width.
    m_optionButton = new TRibbonPanelOptionButton(this);
    m_optionButton->hide();
    cornerButton = m_optionButton;
    SetTitle(title, Qt::AlignHCenter);
}

TRibbonPanel::~TRibbonPanel()
{
    // The folded button lives in the panel's parent, beside the panel, so it would not go away
    // with the panel's own children.
    delete m_foldedButton;
    for (const std::function<void()>& release : observerReleases)
        release();
}

TAbstractRibbonPanelLayout* TRibbonPanel::PanelLayout() const
{
    return qobject_cast<TAbstractRibbonPanelLayout*>(layout());
}

void TRibbonPanel::SetTitle(const QString& title, int alignment)
{
    // Converted before the comparison because m_title holds upper case: setting "Edit" twice finds
    // "EDIT" the second time and returns without a resize or a signal.
    const QString converted = title.toUpper();
    if (converted == m_title && alignment == m_titleAlignment)
        return;
    m_title = converted;
    m_titleAlignment = alignment;
    adjustSize();
    if (m_foldedButton) {
        m_foldedButton->setText(m_title);
        adjustSize();
    }
    emit signalChangedTitle(m_title);
}

// The action must not be null. The panel deletes the option action it had before and gives the new
// one its own icon, which then appears wherever that action is shown.
void TRibbonPanel::SetOptionAction(QAction* action)
{
    delete m_optionAction;
    m_optionAction = action;
    action->setIcon(GetNamedIcon("panel_option 7"));
    m_optionButton->setDefaultAction(action);
    m_optionButton->show();
}

void TRibbonPanel::SetGridCell(int column, int row, int columnSpan, int rowSpan)
{
    // Without the grid layout the call has no effect.
    if (auto* grid = qobject_cast<TGridLayout*>(layout()))
        grid->SetNextCell(column, row, columnSpan, rowSpan);
}

int TRibbonPanel::GetStyleMetric() const
{
    QStyleOption option;
    option.initFrom(this);
    return style()->pixelMetric(PM_FoldedPanelButtonWidth, &option, this);
}

void TRibbonPanel::ComputeWidthSteps(int height)
{
    widthSteps.clear();
    // Measured on a temporary button, and only while no width is known yet.
    if (m_foldedButtonWidth == 0) {
        auto* button = new TFoldedRibbonPanelButton(parentWidget(), this);
        // The panel counts as folded during the measurement, so whatever the button asks of it
        // gets the answer for that state. The real state is put back afterwards.
        const bool wasFolded = std::exchange(folded, true);
        button->resize(button->sizeHint());
        m_foldedButtonWidth = button->sizeHint().width();
        folded = wasFolded;
        delete button;
    }
    if (TAbstractRibbonPanelLayout* panelLayout = PanelLayout())
        widthSteps = panelLayout->WidthSteps(height, m_foldedButtonWidth);
    else
        widthSteps = {sizeHint().width()};
    // Folding is offered as the last step, and only if it saves width. With steps of 200 and 120
    // and a button of 56 the list becomes 200, 120, 56; a single step of 50 stays alone.
    if (!widthSteps.isEmpty() && m_foldedButtonWidth < widthSteps.first())
        widthSteps.push_back(m_foldedButtonWidth);
}

void TRibbonPanel::PlaceInSection(const QRect& rect)
{
    if (!folded) {
        if (m_foldedButton) {
            m_foldedButton->hide();
            // The member is cleared first, because setVisible below would otherwise show the old
            // button again. The button itself lives on until control is back in the event loop.
            std::exchange(m_foldedButton, nullptr)->deleteLater();
            // An unfolded panel has to stay visible when one of its actions is triggered.
            disconnect(this, &TRibbonPanel::signalActionTriggered, this, &TRibbonPanel::_HidePopupPanel);
            // Changing the window flags hides a widget, hence the explicit setVisible that
            // follows.
            setWindowFlags(windowFlags() & ~kWindowBits);
            setVisible(true);
        }
        setGeometry(rect);
        return;
    }
    // The change to a popup happens once per folding; later calls only show and move the button.
    // The connection made here is undone when the panel unfolds, so it does not pile up.
    if (!m_foldedButton) {
        hide();
        setWindowFlags(Qt::Popup);
        m_foldedButton = new TFoldedRibbonPanelButton(parentWidget(), this);
        m_foldedButton->setIcon(m_icon);
        m_foldedButton->resize(m_foldedButton->sizeHint());
        m_foldedButton->setVisible(true);
        setFocusPolicy(Qt::NoFocus);
        // While the panel is folded, focus meant for it goes to the button.
        setFocusProxy(m_foldedButton);
        setUpdatesEnabled(true);
        connect(this, &TRibbonPanel::signalActionTriggered, this, &TRibbonPanel::_HidePopupPanel);
    }
    m_foldedButton->show();
    m_foldedButton->setGeometry(rect);
}

void TRibbonPanel::ResetLayout()
{
    widthSteps.clear();
    if (TAbstractRibbonPanelLayout* panelLayout = PanelLayout())
        panelLayout->Reset(true);
}

// Records which actions are visible now. ActionChanged compares against this set to tell a change
// of visibility from other changes.
void TRibbonPanel::RebuildVisibleActions()
{
    m_visibleEntries.clear();
    for (QAction* action : actions())
        if (action->isVisible())
            m_visibleEntries.insert(action);
}

int TRibbonPanel::TitleWidth() const
{
    const QFontMetrics& metrics = TAutoSetting_Fonts::GetFontMetrics(EFontId::Medium);
    // Four spaces of padding are added. A title of 60 pixels with a space of 4 gives 76; the
    // mnemonic marker is not counted.
    return metrics.size(Qt::TextShowMnemonic, m_title).width() + 4 * metrics.horizontalAdvance(' ');
}

QSize TRibbonPanel::TitleTextSize()
{
    if (m_title != m_cachedTitleText || !m_cachedTitleSize.isValid()) {
        const QFontMetrics& metrics = TAutoSetting_Fonts::GetFontMetrics(EFontId::Medium);
        int width = TitleWidth();
        if (m_optionButton->isVisibleTo(this))
            width += m_optionButton->width() + 20;
        m_cachedTitleSize = QSize(width, metrics.height());
        m_cachedTitleText = m_title;
    }
    return m_cachedTitleSize;
}

QStyleOptionGroupBox TRibbonPanel::GroupBoxOption() const
{
    QStyleOptionGroupBox option;
    option.initFrom(this);
    option.text = m_title;
    option.textAlignment = Qt::Alignment(m_titleAlignment) | Qt::AlignVCenter;
    // The line width carries the caption height to the style and to the painting code. It is 0
    // while the style works out that height, since the style receives this same option.
    option.lineWidth = 0;
    option.lineWidth = RibbonPanelCaptionHeight(&option, this);
    return option;
}

QSize TRibbonPanel::sizeHint() const
{
    const QStyleOptionGroupBox option = GroupBoxOption();
    const QSize content = layout() ? layout()->sizeHint() : QSize(0, 0);
    const int title = TitleWidth();
    int width = std::max(content.width(), title);
    if (m_optionButton->isVisibleTo(this))
        width = std::max(width, title + m_optionButton->width() + 20);
    // A folded panel that is on show, itself or through its button, is never wider than the free
    // area of its screen.
    if (folded && (isVisible() || (m_foldedButton && m_foldedButton->isVisible())))
        width = std::min(width, QApplication::desktop()->availableGeometry(this).width());
    const int top = layout() ? layout()->contentsMargins().top() : 0;
    // With a caption of 18, content of 60, a panel height of 72 and a top margin of 4 this gives
    // 18 + 72 + 8 = 98. Low content thus does not make a panel lower than its neighbours.
    const int height = option.lineWidth + std::max(content.height(), RibbonPanelHeight(this)) + 2 * top;
    return {std::max(width, 0), std::max(height, 0)};
}

bool TRibbonPanel::IsPopupWindow() const
{
    // Either bit is enough, so a panel with the plain window flag counts as well.
    return windowFlags() & kWindowBits;
}

void TRibbonPanel::setVisible(bool visible)
{
    // The button follows the panel's visibility except while the popup is open; closing the popup
    // must leave the button in the ribbon.
    if (m_foldedButton && !m_foldedButton->IsPopupOpen())
        m_foldedButton->setVisible(visible);
    QWidget::setVisible(visible);
}

bool TRibbonPanel::event(QEvent* event)
{
    if (folded) {
        if (event->type() == QEvent::Hide) {
            if (layout())
                layout()->update();
            // Sent only when the popup window closes, not when a folded panel is hidden as a child
            // widget.
            if (IsPopupWindow())
                emit signalHidedPopup();
        }
    } else {
        // The steps depend on the contents, which may have changed, so they have to be computed
        // again.
        if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
            widthSteps.clear();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            QWidget* focus = focusWidget();
            // Enter in an edit or combo box ends the input, so the panel reports that it may be
            // hidden. The key still goes on to the base class.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
                (qobject_cast<TWidgetWithCaption*>(focus) || qobject_cast<QComboBox*>(focus) ||
                 qobject_cast<QLineEdit*>(focus)))
                emit signalCanAutoHide();
        }
    }
    return QWidget::event(event);
}

void TRibbonPanel::_ChildComboCurrentIndexChange(int)
{
    // A change made while neither the panel nor its button is visible, for example by the program,
    // is ignored.
    if (!isVisible() && !(m_foldedButton && m_foldedButton->isVisible()))
        return;
    auto* combo = qobject_cast<QComboBox*>(sender());
    // With the focus in a captioned widget, the combo box is looked for among the sender's
    // children.
    if (qobject_cast<TWidgetWithCaption*>(focusWidget()) && sender())
        if (auto* inner = static_cast<QObject*>(sender())->findChild<QComboBox*>())
            combo = inner;
    // No signal while the drop-down list is open, so moving through its entries does not close the
    // panel.
    if (!combo || !combo->view() || combo->view()->isVisible())
        emit signalCanAutoHide();
}

void TRibbonPanel::_HidePopupPanel(QAction*)
{
    setVisible(false);
}

void TRibbonPanel::mousePressEvent(QMouseEvent* event)
{
    // A popup also receives presses outside its rectangle, and such a press closes it.
    if (IsPopupWindow() && !rect().contains(event->pos())) {
        if (m_foldedButton &&
            QRect(m_foldedButton->mapToGlobal(QPoint()), m_foldedButton->size()).contains(event->globalPos()))
            setAttribute(Qt::WA_NoMouseReplay);
        hide();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TRibbonPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    const bool styled = HasRibbonStyle(this);
    // Only a popup paints its own background; inside the ribbon the panel draws just its caption
    // or frame.
    if (IsPopupWindow()) {
        TRibbonStyleOption option;
        option.initFrom(this);
        if (styled)
            style()->drawControl(CE_RibbonPanelBackground, &option, &painter, this);
        else
            PaintPlainSectionArea(painter, rect());
    }
    if (!event->rect().intersects(rect()))
        return;
    const QStyleOptionGroupBox option = GroupBoxOption();
    if (styled)
        style()->drawControl(CE_RibbonPanelCaption, &option, &painter, this);
    else
        PaintPlainPanelFrame(painter, rect(), m_title, m_titleAlignment, option.lineWidth, this);
}

void TRibbonPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int title = GroupBoxOption().lineWidth;
    const QSize hint = m_optionButton->sizeHint();
    // Places the option button at the right end of the caption band. In a panel of 200 x 98 with a
    // caption of 18 it sits at (179, 80) and measures 15 x 15, or more if its size hint asks for
    // it.
    m_optionButton->setGeometry(width() - 21, height() - title, std::max(title - 3, hint.width()),
                                std::max(title - 3, hint.height()));
}

void TRibbonPanel::actionEvent(QActionEvent* event)
{
    TAbstractRibbonPanelLayout* panelLayout = PanelLayout();
    QAction* action = event->action();
    switch (event->type()) {
    case QEvent::ActionAdded: {
        // Looked up before the insertion. An action added at the end, or before one the layout
        // does not hold, gives -1 and is appended.
        const int before = panelLayout ? panelLayout->IndexOfAction(event->before()) : -1;
        widthSteps.clear();
        if (panelLayout)
            panelLayout->InsertAction(before < 0 ? panelLayout->count() : before, action);
        if (action->isVisible())
            m_visibleEntries.insert(action);
        if (parentWidget())
            QApplication::postEvent(parentWidget(), new QEvent(QEvent::LayoutRequest));
        break;
    }
    case QEvent::ActionRemoved: {
        disconnect(action, nullptr, this, nullptr);
        m_visibleEntries.remove(action);
        if (const int index = panelLayout ? panelLayout->IndexOfAction(action) : -1; index >= 0) {
            auto* wrapper = qobject_cast<TWidgetWithCaption*>(panelLayout->WidgetAt(index));
            if (wrapper) {
                // The control is taken out first, because deleting the wrapper would delete it
                // too, although it may still be needed by its action.
                wrapper->Control()->setParent(nullptr);
                wrapper->deleteLater();
            }
            widthSteps.clear();
            // takeAt hands the layout item to the caller, who has to delete it.
            delete panelLayout->takeAt(index);
        }
        if (parentWidget())
            QApplication::postEvent(parentWidget(), new QEvent(QEvent::LayoutRequest));
        break;
    }
    case QEvent::ActionChanged: {
        // Nothing is recorded while the panel is folded, has no ribbon or the ribbon's layout is
        // locked. RebuildVisibleActions brings the set up to date afterwards.
        if (folded)
            break;
        const TRibbon* ribbon = TRibbon::Of(this);
        if (!ribbon || ribbon->IsLayoutLocked())
            break;
        // Qt sends this event for new texts, icons and enabled states as well. Only a change of
        // visibility affects the widths, so the rest stops here.
        if (action->isVisible() == m_visibleEntries.contains(action))
            break;
        if (action->isVisible())
            m_visibleEntries.insert(action);
        else
            m_visibleEntries.remove(action);
        widthSteps.clear();
        if (panelLayout)
            panelLayout->invalidate();
        if (!isWindow() && parentWidget())
            QApplication::postEvent(parentWidget(), new QEvent(QEvent::LayoutRequest));
        break;
    }
    default: break;
    }
    QWidget::actionEvent(event);
}

void TRibbonPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        // Tool buttons already handled. One can be both an action's default widget and a child of
        // the panel, and its icon should be converted once.
        QSet<QToolButton*> done;
        for (QAction* action : actions()) {
            if (!action->icon().isNull())
                action->setIcon(ThemeAware(action->icon()));
            auto* widgetAction = qobject_cast<QWidgetAction*>(action);
            QWidget* widget = widgetAction ? widgetAction->defaultWidget() : nullptr;
            if (auto* button = qobject_cast<QAbstractButton*>(widget);
                button && (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)))
                button->setIcon(ThemeAware(button->icon()));
            else if (auto* toolButton = qobject_cast<QToolButton*>(widget); toolButton && !done.contains(toolButton)) {
                RetintButtonIcon(toolButton);
                done.insert(toolButton);
            }
        }
        // Reaches the tool buttons that are not the default widget of an action, such as those
        // made by the layout.
        for (QToolButton* button : findChildren<QToolButton*>())
            if (!done.contains(button))
                RetintButtonIcon(button);
    }
    QWidget::changeEvent(event);
}

void TRibbonPanel::RetintButtonIcon(QToolButton* button)
{
    if (!button->icon().isNull())
        button->setIcon(ThemeAware(button->icon()));
}

QIcon TRibbonPanel::ThemeAware(const QIcon& icon) const
{
    return themeAwareIcons ? MakeThemeAwareDualColorIcon(icon, nullptr, kIconNormalState | kIconOnState) : icon;
}

TMenuWithoutIconPanelStyle::TMenuWithoutIconPanelStyle()
    // A private instance of the application style, so that this proxy's answers reach its own requests.
    : QProxyStyle(new TModernStyle)
{
}

TMenuWithoutIconPanelStyle* TMenuWithoutIconPanelStyle::Instance()
{
    // Created at the first call, which needs an existing application object. That object owns the
    // style, so callers must not delete it.
    static TMenuWithoutIconPanelStyle* const instance = [] {
        auto* style = new TMenuWithoutIconPanelStyle;
        style->setParent(qApp);
        return style;
    }();
    return instance;
}

void TMenuWithoutIconPanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                               const QWidget* widget) const
{
    // The whole menu panel gets one flat colour, and nothing the wrapped style would draw there
    // appears. Other elements are passed on unchanged.
    if (element == PE_PanelMenu) {
        painter->fillRect(option->rect, GetColorTheme().menuPalette.color(QPalette::Window));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
