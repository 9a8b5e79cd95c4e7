/*
 * Applies the colour theme to the application and its widgets, and answers the toolkit's questions
 * about hints, icons and disabled pixmaps. Polishing the application fills the shared palettes and
 * installs the style as an application-wide event filter; polishing a widget then assigns
 * palettes, hover tracking and focus policy by its kind, and unpolishing undoes the state that has
 * to be restored. The state that outlives a style object sits in one process-wide structure,
 * created at its first use and shared by every instance. Hints that are not handled here go to the
 * proxied "fusion" style, while icons and pixmaps fall back to the native style.
 */
#include "qtx/style/modern/modern_style.h"

#include "qtx/application/gui_application.h"
#include "qtx/ribbon/tool_tip_preparation.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/style/modern/modern_animator.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/modern/style_widgets.h"
#include "qtx/style/theme/color_items.h"
#include "qtx/style/theme/color_theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBox>
#include <QToolButton>

namespace {

// False while there is no application object or no main window, so early tool tip events take Qt's
// ordinary path.
bool IsMainWindowShown()
{
    const TGuiApplication* application = TGuiApplication::GetInstance();
    const QWidget* window = application ? application->GetMainWindow() : nullptr;
    return window && window->isVisible();
}

/// The desktop's own style where there is one, for what the platform decides; else the toolkit's.
QStyle* CreateNativeStyle()
{
    // The factory returns null for a style that the platform does not offer, which is what selects
    // "fusion" outside macOS.
    QStyle* native = QStyleFactory::create("macintosh");
    return native ? native : QStyleFactory::create("fusion");
}

/// What the style keeps for the whole process: the palettes that widgets ask for by property and the helpers that
/// outlive any one style object.
struct TStyleState {
    std::unique_ptr<QStyle> nativeStyle{CreateNativeStyle()};
    TModernAnimator animator;
    // Holds the value that WA_MacSmallSize had before a ribbon was polished. The pointers serve as
    // keys only, and unpolish erases the entry.
    QHash<const QWidget*, bool> ribbonSmallSize;
    // Both palettes stay default-constructed until the application is polished, and each further
    // polish of the application refills them from the theme current at that time.
    QPalette plainBackgroundPalette;
    QPalette windowBackgroundPalette;
};

TStyleState& StyleState()
{
    // Never destroyed: widgets that outlive the application object may still be unpolished.
    static TStyleState* const state = new TStyleState;
    return *state;
}

/// A popup belongs to the widget that opened it, which is the parent of its window.
bool IsInComboBoxPopup(const QWidget* widget)
{
    // The walk ends at the first window. The list of a combo box sits in a popup window whose
    // parent is the combo box, so it gives true; a list in a dialog opened from a main window
    // gives false, because the dialog's parent is no combo box.
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QComboBox*>(w))
            return true;
        if (w->isWindow())
            return qobject_cast<const QComboBox*>(w->parentWidget());
    }
    return false;
}

// Works on a copy, so the theme's shared palettes stay untouched, and sets the role for the
// active, inactive and disabled groups alike.
QPalette WithRole(QPalette palette, QPalette::ColorRole role, const QColor& colour)
{
    palette.setColor(QPalette::All, role, colour);
    return palette;
}

/// Runs a polish of the toolkit without letting the desktop's settings override the theme.
template <class Action>
void WithoutDesktopSettings(const Action& action)
{
    // The flag is global to the process, so the earlier value is put back rather than a fixed
    // true; a nested call thus leaves the outer one's setting in force.
    const bool aware = QGuiApplication::desktopSettingsAware();
    QGuiApplication::setDesktopSettingsAware(false);
    action();
    QGuiApplication::setDesktopSettingsAware(aware);
}

/// The tab bar of a tab group, or the bar itself.
const QTabBar* TabGroupBar(const QWidget* widget)
{
    // Only direct children of a group are searched, so the bar of another group nested in one of
    // its pages is not taken by mistake. The result is null for other widgets and for a group
    // without a bar.
    if (!widget)
        return nullptr;
    if (widget->inherits("TTabGroupBar"))
        return qobject_cast<const QTabBar*>(widget);
    if (widget->inherits("TTabGroup"))
        return widget->findChild<const QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// The property is read from the bar, even when the caller passes the group. An empty bar does not
// count as having one tab.
bool HasOneWideTab(const QWidget* widget)
{
    const QTabBar* bar = TabGroupBar(widget);
    return bar && HasStyleProperty(bar, kSingleTabIsWideProperty) && bar->count() == 1;
}

// Tip windows are recognised by class name. Visibility is checked as well, since a hidden tip
// window can still be among the top-level widgets.
bool IsToolTipVisible()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if ((window->inherits("TRichToolTip") || window->inherits("TTipLabel") || window->inherits("QTipLabel")) &&
            window->isVisible())
            return true;
    }
    return false;
}

// At most one branch runs, the first that matches, so a test for a particular class has to stand
// before a test for one of its bases. The palettes are copied from the current theme, so a widget
// shows a new theme only after it is polished again.
void PolishKind(QWidget* widget)
{
    const TColorTheme& theme = GetColorTheme();
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        // In a scroll area the viewport receives the mouse events, so hover tracking has to be
        // switched on there and not on the view itself.
        view->viewport()->setAttribute(Qt::WA_Hover);
        const auto* list = qobject_cast<QListView*>(view);
        // Row colours alternate in tables, trees and top-to-bottom lists. A list that flows left
        // to right places several items side by side, so it gets a single background.
        view->setAlternatingRowColors(!(list && list->flow() == QListView::LeftToRight));
        view->setPalette(IsInComboBoxPopup(view) ? theme.listPalette : theme.itemViewPalette);
    } else if (qobject_cast<QMenu*>(widget)) {
        // A menu that is not also a TMenuLook leaves this null and gets the ordinary selection
        // colour.
        const auto* look = dynamic_cast<const TMenuLook*>(widget);
        const QColor selected = look && look->kind == TMenuLook::kEmbeddedMenu ? theme.menu.selectedItemBackgroundInline
                                                                               : theme.menu.selectedItemBackground;
        QPalette palette = widget->palette();
        // The disabled group keeps its highlight; active and inactive match, so the selection
        // looks the same whether or not the menu's window is active.
        palette.setColor(QPalette::Active, QPalette::Highlight, selected);
        palette.setColor(QPalette::Inactive, QPalette::Highlight, selected);
        widget->setPalette(palette);
    } else if (widget->inherits("TToolPanel")) {
        widget->setPalette(HasStyleProperty(widget, kNoColorChangesProperty) ? theme.dialogPalette
                                                                             : theme.toolWindowPalette);
    } else if (widget->inherits("TFileTabGroup")) {
        widget->setPalette(WithRole(theme.mainWindowPalette, QPalette::Window, theme.tabs.documentBackground));
    } else if (qobject_cast<QToolBox*>(widget)) {
        // TODO(qtx): give the pages the standard tool box background when "_cm_StandardToolBoxBackground" is set.
    } else if (qobject_cast<QMainWindow*>(widget)) {
        // The caller has already applied the palette that this property asks for, and setting the
        // main window palette here would overwrite it.
        if (!HasStyleProperty(widget, kBackgroundStyleProperty))
            widget->setPalette(theme.mainWindowPalette);
    } else if (qobject_cast<QDialog*>(widget)) {
        // The object name is read during the polish, so it must be set before the dialog is
        // polished to have an effect.
        widget->setPalette(widget->objectName() == "StartupDialog" ? theme.startupDialogPalette : theme.dialogPalette);
    } else if (qobject_cast<QStatusBar*>(widget)) {
        widget->setPalette(theme.statusBarPalette);
    } else if (qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget)) {
        if (HasStyleProperty(widget, kColorThemeAwareProperty))
            widget->setPalette(theme.itemViewPalette);
    } else if (qobject_cast<QComboBox*>(widget) || qobject_cast<QScrollBar*>(widget) ||
               qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
               qobject_cast<QTabBar*>(widget) || widget->inherits("TLineEdit") ||
               qobject_cast<QSplitterHandle*>(widget) || qobject_cast<QAbstractButton*>(widget)) {
        // With this attribute Qt repaints the widget when the mouse enters or leaves it; without
        // it a hover look would not be refreshed.
        widget->setAttribute(Qt::WA_Hover);
    } else if (qobject_cast<QGroupBox*>(widget)) {
        widget->setAttribute(Qt::WA_Hover);
        // Light is derived from Window and not from its own old value, so repeated polishing does
        // not brighten it further. The factor 110 raises the brightness by a tenth: a grey of 200
        // becomes 220.
        widget->setPalette(
            WithRole(widget->palette(), QPalette::Light, widget->palette().window().color().lighter(110)));
    }
}

// Runs after PolishKind, so a palette set here replaces one set there.
void PolishRibbon(QWidget* widget)
{
    const TColorTheme& theme = GetColorTheme();
    if (widget->inherits("TRibbon")) {
        // The old value must be recorded before the attribute is set, or unpolish would restore
        // the small size instead of what the widget had.
        StyleState().ribbonSmallSize.insert(widget, widget->testAttribute(Qt::WA_MacSmallSize));
        widget->setAttribute(Qt::WA_MacSmallSize);
    } else if (widget->inherits("TRibbonPanel") || widget->inherits("TFoldedRibbonPanelButton")) {
        widget->setPalette(theme.ribbonPanelPalette);
    } else if (widget->inherits("TRibbonMainButton")) {
        widget->setPalette(WithRole(widget->palette(), QPalette::ButtonText, theme.ribbon.tabMainText));
    }
}

// The flag chooses the lookup that resolves the key. The cast is there because QStyle passes its
// widgets as const, while MakeThemeAwareIcon takes a mutable one; the widget is null when the
// caller of the style gave none.
QIcon ThemedNamedIcon(const char* key, const QWidget* widget, bool spec)
{
    const QIcon icon = spec ? GetIconFromSpec(key) : GetNamedIcon(key);
    return MakeThemeAwareIcon(icon, const_cast<QWidget*>(widget));
}

} // namespace

// The key makes the proxy create and own its own "fusion" instance, separate from the shared
// native style even where that is "fusion" too.
TModernStyle::TModernStyle() : QProxyStyle("fusion") {}

TModernStyle::~TModernStyle() = default;

// Every style instance, including the private ones of single widgets, shares this animator.
TModernAnimator& TModernStyle::GetAnimator()
{
    return StyleState().animator;
}

QStyle& TModernStyle::GetNativeStyle()
{
    return *StyleState().nativeStyle;
}

QPalette TModernStyle::standardPalette() const
{
    return GetColorTheme().basePalette;
}

// The incoming palette is discarded: the theme's base palette replaces it first, and the two
// toolkit styles then adjust that. With the assignment last, their adjustments would be lost.
void TModernStyle::polish(QPalette& palette)
{
    palette = GetColorTheme().basePalette;
    WithoutDesktopSettings([this, &palette] {
        QProxyStyle::polish(palette);
        GetNativeStyle().polish(palette);
    });
}

void TModernStyle::polish(QApplication* application)
{
    // TODO(qtx): let the application object take part in the polish (TGuiApplication::OnStylePolish).
    TStyleState& state = StyleState();
    const TColorTheme& theme = GetColorTheme();
    // Qt polishes the application before its widgets when a style is set, so these palettes are
    // ready when the widget polish hands them out.
    state.plainBackgroundPalette = theme.basePalette;
    state.windowBackgroundPalette = WithRole(theme.basePalette, QPalette::Window, theme.pluginGui.windowBackground);
    WithoutDesktopSettings([this, application, &state] {
        QProxyStyle::polish(application);
        state.nativeStyle->polish(application);
        // A native style may install itself as an event filter in its polish. Removing it leaves
        // the filtering to this style; the call does nothing if no filter was installed.
        if (application)
            application->removeEventFilter(state.nativeStyle.get());
    });
    // As a filter on the application object, the style sees the events of every object in the main
    // thread, so eventFilter must stay cheap. Installing it twice does not make it run twice.
    if (application)
        application->installEventFilter(this);
}

void TModernStyle::unpolish(QApplication* application)
{
    GetNativeStyle().unpolish(application);
    QProxyStyle::unpolish(application);
    if (application)
        application->removeEventFilter(this);
}

// Later steps override earlier ones: the toolkit's polish, the palette asked for by property, then
// the widget's kind and last the ribbon.
void TModernStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (!widget)
        return;
    const TStyleState& state = StyleState();
    // The property is read only during a polish, so changing it later needs another polish. A
    // value that is neither of the two constants leaves the palette alone.
    if (const QVariant background = widget->property(kBackgroundStyleProperty); background.isValid()) {
        if (background.toInt() == kWindowBackground)
            widget->setPalette(state.windowBackgroundPalette);
        else if (background.toInt() == kPlainBackground)
            widget->setPalette(state.plainBackgroundPalette);
    }
    // Strong focus still accepts Tab and clicks, but turning the wheel over the area no longer
    // takes the keyboard focus. Other focus policies are kept.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget); area && area->focusPolicy() == Qt::WheelFocus)
        area->setFocusPolicy(Qt::StrongFocus);
    PolishKind(widget);
    PolishRibbon(widget);
}

void TModernStyle::unpolish(QWidget* widget)
{
    TStyleState& state = StyleState();
    state.animator.RemoveAnimation(widget);
    // Only ribbons have an entry here, so other widgets keep their attribute as it is.
    if (const auto found = state.ribbonSmallSize.find(widget); found != state.ribbonSmallSize.end()) {
        widget->setAttribute(Qt::WA_MacSmallSize, found.value());
        state.ribbonSmallSize.erase(found);
    }
    QProxyStyle::unpolish(widget);
}

bool TModernStyle::eventFilter(QObject* object, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Create:
    case QEvent::Destroy:
        // The filter also sees objects that are not widgets, so the type test must come before the
        // cast. The check for running animations spares the lookup in the usual idle case.
        if (object->isWidgetType() && StyleState().animator.HasAnimations())
            StyleState().animator.RemoveAnimation(static_cast<QWidget*>(object));
        break;
    case QEvent::ToolTip:
        // The ribbon's controls show rich tool tips, once the main window is there; Qt shows the others.
        if (object->isWidgetType() && !qobject_cast<QMenu*>(object) && IsMainWindowShown()) {
            auto* help = static_cast<QHelpEvent*>(event);
            // Returning true stops the event, so Qt does not show its plain tip on top of the rich
            // one. When the handler declines, the event goes on as usual.
            if (TToolTipPreparation::HandleToolTipEvent(help->globalPos(), static_cast<QWidget*>(object))) {
                event->accept();
                return true;
            }
        }
        break;
    case QEvent::Resize:
        // TODO(qtx): rebuild the rounded window mask of a TPanelFrame or TPanelFrameTitleBar for its new size.
        break;
    default: break;
    }
    return QProxyStyle::eventFilter(object, event);
}

int TModernStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const
{
    // The cast lets the switch hold SH_NamedThemeColor, which is not one of QStyle's own
    // enumerators.
    switch (unsigned(hint)) {
    case SH_EtchDisabledText:
    case SH_DitherDisabledText:
    case SH_MenuBar_AltKeyNavigation:
    case SH_ComboBox_Popup:
    case SH_Menu_Scrollable:
    case SH_Menu_SloppySubMenus:
    case SH_Menu_KeyboardSearch:
    case SH_ItemView_MovementWithoutUpdatingSelection:
    case SH_Menu_FadeOutOnHide:
    case SH_ItemView_PaintAlternatingRowColorsForEmptyArea:
    case SH_ThemeReservedFlag: return 0;
    case SH_ComboBox_ListMouseTracking:
    case SH_Menu_MouseTracking:
    case SH_UnderlineShortcut: return 1;
    // Tabs switch on release only when the application's setting is 1; any other value, or no
    // application object, means on press.
    case SH_TabBar_SelectMouseType: {
        const TGuiApplication* application = TGuiApplication::GetInstance();
        return application && application->GetTabSelection() == 1 ? QEvent::MouseButtonRelease
                                                                  : QEvent::MouseButtonPress;
    }
    case SH_TabBar_Alignment: return HasOneWideTab(widget) ? Qt::AlignJustify : Qt::AlignLeft;
    case SH_Menu_SubMenuPopupDelay: return 100;
    // The colour travels as an int with its alpha bits set, so it can look negative; it has to be
    // read back as a QRgb.
    case SH_Table_GridLineColor: return int(GetColorTheme().itemView.gridLine.rgb());
    case SH_Slider_AbsoluteSetButtons: return sliderAbsoluteSetButtons;
    case SH_Slider_PageSetButtons: return sliderPageSetButtons;
    case SH_MessageBox_TextInteractionFlags:
        return Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse;
    case SH_ToolTip_Mask:
    case SH_Menu_Mask: {
        // Cuts one pixel off each corner. QRect's right and bottom edges are inclusive, so the
        // corner points are themselves pixels of the rectangle: for 100 by 50 the region keeps
        // 4996 of 5000 pixels. Without a rectangle or a place for the result, the answer is 0 and
        // no mask is given.
        auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData);
        if (!mask || !option)
            return 0;
        const QRect r = option->rect;
        QRegion region(r);
        for (const QPoint& corner : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()})
            region -= QRect(corner, QSize(1, 1));
        mask->region = region;
        return 1;
    }
    case SH_ToolButtonStyle:
        if (const auto* button = qobject_cast<const QToolButton*>(widget);
            button && button->inherits("TRibbonMainButton"))
            return button->toolButtonStyle();
        break;
    case SH_ToolTip_WakeUpDelay:
        // This test comes first so that, once a tip is showing, the next one follows almost at
        // once: a widget with the menu delay then waits 10 ms and not 300.
        if (HasStyleProperty(widget, kInstantToolTipProperty) || IsToolTipVisible())
            return 10;
        if (!widget)
            return 700;
        return HasStyleProperty(widget, kMenuDelayToolTipProperty) ? 300 : 700;
    case SH_ToolTip_FallAsleepDelay: return 2000;
    case SH_Widget_Animate:
        return HasStyleProperty(widget, kCanAnimationProperty) || (widget && widget->inherits("QTabBar")) ? 1 : 0;
    case SH_NamedThemeColor: {
        auto* request = static_cast<TStyleHintReturnNamedColor*>(returnData);
        // The type is checked before the other fields are read, and requests above version 1 are
        // refused. A refused request returns 0 and leaves its found field untouched.
        if (!request || request->type != TStyleHintReturnNamedColor::Type || request->version > 1 ||
            request->category.isEmpty() || request->name.isEmpty())
            return 0;
        const QColor colour = FindNamedColor(request->category, request->name, request->defaultColor);
        // The returned number cannot show a failure, because an invalid colour reads as opaque
        // black; callers must look at this field.
        request->found = colour.isValid();
        return int(colour.rgb());
    }
    default: break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon TModernStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    switch (icon) {
    case SP_TitleBarCloseButton:
    case SP_DockWidgetCloseButton: return ThemedNamedIcon("titlebar_close 10", widget, false);
    case SP_TitleBarShadeButton: return ThemedNamedIcon("titlebar_fold_off 10", widget, false);
    case SP_TitleBarUnshadeButton: return ThemedNamedIcon("titlebar_fold_on 10", widget, false);
    case SP_MessageBoxInformation: return ThemedNamedIcon("info", widget, true);
    case SP_MessageBoxWarning:
    case SP_MessageBoxCritical: return ThemedNamedIcon("exclamation", widget, true);
    case SP_MessageBoxQuestion: return ThemedNamedIcon("help", widget, true);
    case SP_ToolBarHorizontalExtensionButton: return ThemedNamedIcon("extend_right 16", widget, false);
    case SP_CommandLink: return ThemedNamedIcon("arrow_dir_right", widget, true);
    case SP_LineEditClearButton: return ThemedNamedIcon("clear 16", widget, false);
    // The remaining icons wrap the native pixmap directly, without the theme-aware step that the
    // named icons go through.
    default: return QIcon(GetNativeStyle().standardPixmap(icon, option, widget));
    }
}

QPixmap TModernStyle::standardPixmap(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const
{
    switch (pixmap) {
    case SP_TitleBarCloseButton:
    case SP_TitleBarShadeButton:
    case SP_TitleBarUnshadeButton:
    case SP_DockWidgetCloseButton:
        // The qualified call skips virtual dispatch, so an override of standardIcon in a derived
        // style does not affect these pixmaps. The size matches the 10 in the icon names.
        return TModernStyle::standardIcon(pixmap, option, widget).pixmap(10, 10, QIcon::Normal, QIcon::Off);
    default: return GetNativeStyle().standardPixmap(pixmap, option, widget);
    }
}

// Only the disabled look is made here: each pixel turns grey, with its brightness mapped onto the
// theme's range from dark to light.
QPixmap TModernStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const
{
    if (mode != QIcon::Disabled)
        return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    const TColorTheme& theme = GetColorTheme();
    const int dark = theme.disabledIconsDark;
    const int light = theme.disabledIconsLight;
    // This format stores each pixel as one QRgb with colour not multiplied by alpha, so the scan
    // line can be read as QRgb and the grey level does not depend on transparency.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            // Black maps to dark and white to light. With dark 100 and light 200, a grey of 128
            // gives 100 + 100 * 128 / 255 = 150. A light value below dark works too and inverts
            // the shading.
            const int level = (dark + (light - dark) * qGray(pixel) / 255) & 0xFF;
            line[x] = qRgba(level, level, level, qAlpha(pixel));
        }
    }
    QPixmap result = QPixmap::fromImage(image);
    // The pixel count is unchanged, so the ratio must be too: 32 pixels at ratio 2 have to go on
    // showing as 16 wide.
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    return result;
}

// A fixed width set on the menu wins, and 0 there means that none is set. Otherwise the width
// follows the item's icon, with 16 as the fallback.
int MenuIconColumnWidth(const QStyle& style, const QStyleOption* option, const QWidget* widget)
{
    if (const auto* look = dynamic_cast<const TMenuLook*>(widget); look && look->fixedIconColumnWidth != 0)
        return look->fixedIconColumnWidth;
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item || item->icon.isNull())
        return 16;
    const int side = style.pixelMetric(QStyle::PM_SmallIconSize, option, widget);
    const QPixmap pixmap = item->icon.pixmap(side, QIcon::Normal, QIcon::Off);
    // Converts device pixels to logical ones: 40 pixels at ratio 2 give 20. An icon that yields an
    // empty pixmap has width 0 and gets the fallback, so the column does not collapse.
    const int width = int(std::lround(pixmap.width() / pixmap.devicePixelRatio()));
    return width == 0 ? 16 : width;
}
