/*
 * Hides and shows the application's top-level windows around dialogs, picks parents and focus
 * windows, and runs the splash screen. Which windows were hidden, and how often, is kept in
 * dynamic properties on the windows themselves, so a later show call restores what an earlier hide
 * call took away. Window lists hold guarded pointers and are checked again before use. The splash
 * screen keeps its state in TParts, because a request to finish it may come before it is up.
 */
#include "qtx/application/gui/gui_parts.h"

#include "base/logging/log.h"
#include "base/threads/event_pumping.h"
#include "qtx/application/app_startup_info.h"
#include "qtx/application/run_modes.h"
#include "qtx/application/widget_properties.h"
#include "qtx/dialogs/progress/progress_dialog.h"
#include "qtx/dialogs/progress/scoped_progress_bar.h"
#include "qtx/ribbon/rich_tool_tip.h"
#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/window_activation.h"
#include "qtx/tool/windows/popup_arrow.h"
#include "qtx/tool/windows/popup_text.h"
#include "qtx/tool/windows/tip_label.h"
#include "qtx/windows/help/whats_this.h"

#include <QDockWidget>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QSet>
#include <QSettings>

namespace {

constexpr char kStartupScreenKey[] = "StartupScreen";

using TWindows = QList<QPointer<QWidget>>;

bool Has(const QWidget& widget, const char* property)
{
    // Presence counts, not the value. Setting an invalid QVariant removes a dynamic property,
    // which is why marks are cleared with {}.
    return widget.property(property).isValid();
}

bool StaysOnTop(const QWidget& widget)
{
    return widget.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

/// Guarded, because showing or hiding one window may delete another.
TWindows TopLevelWindows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return {windows.begin(), windows.end()};
}

TWindows ChildWindowsOf(const QWidget& window)
{
    TWindows children;
    // The search is recursive, so windows owned by child widgets or by other child windows are
    // found as well.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->isWindow())
            children.append(child);
    }
    return children;
}

// Modal children stay out, and so do children hidden already, which must not reappear with the
// parent. A deleted child arrives as null and gives false.
bool GoesWithItsParent(const QWidget* child)
{
    return child && child->isVisible() && !child->isModal();
}

bool Covers(const QWidget& window, const QRect& area)
{
    // A window also counts as covering the area when one of its visible, non-modal child windows
    // does.
    return window.frameGeometry().intersects(area) ||
           std::ranges::any_of(ChildWindowsOf(window), [&](const QWidget* child) {
               return GoesWithItsParent(child) && child->frameGeometry().intersects(area);
           });
}

void AutoHide(QWidget& window)
{
    TWindows windows = ChildWindowsOf(window);
    windows.append(&window);
    for (const QPointer<QWidget>& hidden : std::as_const(windows)) {
        // The window itself comes last in the list. What gets hidden is marked with level 1, and
        // the mark is what AutoShow() goes by.
        if (hidden == &window || GoesWithItsParent(hidden)) {
            hidden->setProperty(kAutoHiddenLevelProperty, 1);
            hidden->hide();
        }
    }
}

void AutoShow(QWidget& window)
{
    for (const QPointer<QWidget>& hidden : TWindows{&window} + ChildWindowsOf(window)) {
        // Children without the mark were not hidden by AutoHide() and are left alone.
        if (hidden && Has(*hidden, kAutoHiddenLevelProperty)) {
            hidden->setProperty(kAutoHiddenLevelProperty, {});
            hidden->show();
        }
    }
}

/// True when this call hid the window.
bool UpdateTopWindow(QWidget& window, bool show, const QRect& dialogArea)
{
    if (Has(window, kAutoHiddenLevelProperty)) {
        // Hide requests nest. Two hides raise the level from 1 to 2, the first show lowers it to
        // 1, and the second reaches 0 and brings the window back.
        const int level = window.property(kAutoHiddenLevelProperty).toInt() + (show ? -1 : 1);
        if (level > 0)
            window.setProperty(kAutoHiddenLevelProperty, level);
        else
            AutoShow(window);
        return false;
    }
    // A valid dialog area limits hiding to windows that it touches; an invalid one sets no limit.
    if (show || window.isHidden() || (dialogArea.isValid() && !Covers(window, dialogArea)))
        return false;
    AutoHide(window);
    return true;
}

} // namespace

void TGuiApplication::UpdateTopWindows(bool show, QWidget* reference, bool honourAlwaysTag)
{
    // Hiding and showing can lead back here through window events, and a nested run would count
    // the levels twice.
    if (m_gui->updatingTopWindows || IsIrreversiblyQuitting())
        return;
    const QScopedValueRollback updating(m_gui->updatingTopWindows, true);

    // Guarded, because the loop below may delete this window.
    const QPointer<QWidget> active = activeWindow();
    QWidget* modal = activeModalWidget();
    if (modal && !reference && active)
        reference = modal;
    // The modal window and its chain of parents stay visible, as does the reference. A null
    // reference in the set does no harm, since null windows are skipped first.
    QSet<const QWidget*> spared{reference};
    for (const QWidget* owner = modal; owner; owner = owner->parentWidget())
        spared.insert(owner);
    // Without a reference that is a window the area stays invalid, and the hiding does not depend
    // on position.
    const QRect dialogArea = reference && reference->isWindow() ? reference->frameGeometry() : QRect();

    bool hidSomething = false;
    for (const QPointer<QWidget>& window : TopLevelWindows()) {
        if (!window || window->parent() || spared.contains(window))
            continue;
        if (honourAlwaysTag && Has(*window, kTopAlwaysWindowTagProperty))
            continue;
        // Only tagged windows that also stay on top take part. Note the |=, which calls the
        // function for each of them and does not stop at the first hidden one.
        if (Has(*window, kTopWindowTagProperty) && StaysOnTop(*window))
            hidSomething |= UpdateTopWindow(*window, show, dialogArea);
    }

    // Hiding may have moved the activation, so it is repaired below; after a pure show there is
    // nothing to repair.
    if (!hidSomething)
        return;
    if (modal && activeWindow())
        TSingleShotTimer::CallLater(this, "_RaiseActiveModalWindow", kDelay100ms);
    else if (active && !Has(*active, kAutoHiddenLevelProperty))
        ActivateWindowOf(active);
}

// Hiding marks the windows that were not hidden, and showing touches the marked ones alone, so a
// window hidden for another reason stays hidden.
void TGuiApplication::HideOtherTopWindows(bool show, QWidget* except, bool raiseWorkspace)
{
    QPointer<QWidget> workspace;
    for (const QPointer<QWidget>& window : TopLevelWindows()) {
        if (!window || window == except)
            continue;
        if (!show && !window->isHidden()) {
            window->setProperty(kHiddenTopWindowProperty, true);
            // The main window gets a second mark, so that the show pass can find it again.
            if (window == GetMainWindow())
                window->setProperty(kCurrentWorkspaceProperty, true);
            window->hide();
        } else if (show && Has(*window, kHiddenTopWindowProperty)) {
            if (Has(*window, kCurrentWorkspaceProperty))
                workspace = window;
            window->setProperty(kHiddenTopWindowProperty, {});
            window->setProperty(kCurrentWorkspaceProperty, {});
            window->show();
        }
    }
    // Raised after the loop, because windows shown later could otherwise cover it.
    if (workspace && raiseWorkspace)
        workspace->raise();
}

void TGuiApplication::SetTopAlwaysWindow(QWidget* window, bool on)
{
    if (!window)
        return;
    // The tag exempts the window from UpdateTopWindows() when the caller honours it. Switching it
    // off removes the property, since Has() would accept even a stored false.
    window->setProperty(kTopAlwaysWindowTagProperty, on ? QVariant(true) : QVariant());
    window->setProperty(kAutoHiddenLevelProperty, {});
}

void TGuiApplication::_RaiseActiveModalWindow()
{
    ActivateWindowOf(activeModalWidget());
}

// A modal window comes first, then the dialog of a running progress, then the active window. A
// progress scope without a dialog gives null and does not fall back to the active window.
QWidget* TGuiApplication::GetGoodModalParent()
{
    QWidget* candidate = activeModalWidget();
    if (!candidate && m_state.progressScope) {
        candidate = m_state.progressScope->GetDialog();
        if (candidate)
            candidate->show();
    } else if (!candidate) {
        candidate = activeWindow();
    }
    // A candidate carrying the mark, such as the splash screen, is refused, and no other one is
    // tried.
    return candidate && !Has(*candidate, kNotGoodModalParentProperty) ? candidate : nullptr;
}

QWidget* TGuiApplication::GetFocusedTopWidget()
{
    for (QWidget* widget = focusWidget(); widget; widget = widget->parentWidget()) {
        // Docked panels and MDI children count as top widgets of their own, so the climb may end
        // before the real window.
        if (widget->isWindow() || qobject_cast<QMdiSubWindow*>(widget) || qobject_cast<QDockWidget*>(widget))
            return widget;
    }
    return activeWindow();
}

QWidget* TGuiApplication::FindWindowByName(const QByteArray& name)
{
    return name == "AppMainWindow" ? GetMainWindow() : nullptr;
}

QWidget* TGuiApplication::ShowToolWindow(const QByteArray&, int, bool)
{
    // TODO(qtx): find the tool-window description of this name. When the state is not 0, and either it has none yet
    // or onlyIfUnset is false: store it, clear the restored mark and, unless it is 3, remember it. Then let the
    // description show its window in the main window.
    return nullptr;
}

void TGuiApplication::CloseTransientPopups()
{
    if (TTipLabel* tip = TTipLabel::Current())
        tip->HideTipImmediately();
    HideWhatsThisText();
    TRichToolTip::CloseCurrent();
    TPopupText::ShowText({}, nullptr, {}, TPopupText::DefaultTiming(), 0);
    TPopupArrow::CloseAll();
}

bool TGuiApplication::IsStartupScreenEnabled() const
{
    // A missing key counts as enabled.
    return GetActiveSettings().value(kStartupScreenKey, true).toBool();
}

void TGuiApplication::SetStartupScreenEnabled(bool enabled)
{
    GetActiveSettings().setValue(kStartupScreenKey, enabled);
}

void TGuiApplication::SplahScreen()
{
    if (!RunsWithUserInterface() || !IsStartupScreenEnabled())
        return;

    // It stays a splash window: a popup would grab the keyboard and mouse of the whole desktop while we start.
    auto* splash = new QSplashScreen(primaryScreen(), GetSplashPixmap(GetStartupInfo().startupPictureName));
    m_gui->splashScreen = splash;
    // Keeps GetGoodModalParent() from giving dialogs a parent that soon disappears.
    splash->setProperty(kNotGoodModalParentProperty, true);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the splash screen must not count as closing the last window, which could end the
    // application during the start.
    splash->setAttribute(Qt::WA_QuitOnClose, false);
    splash->show();
    // Lets the splash screen paint before the start goes on, while user input stays queued.
    ProcessApplicationEvents("void TGuiApplication::SplahScreen()", 1, QEventLoop::ExcludeUserInputEvents);
    qCInfo(LogCategoryStartup) << "Show Splash Screen";

    // Set after the events have run. A deactivation during them calls FinishSplashScreen() too
    // early, which leaves a request that is carried out here.
    m_gui->splashShown = true;
    if (m_gui->splashFinishRequested)
        FinishSplashScreen();
}

void TGuiApplication::FinishSplashScreen()
{
    if (!m_gui->splashShown) {
        m_gui->splashFinishRequested = true;
    } else if (QSplashScreen* splash = std::exchange(m_gui->splashScreen, nullptr)) {
        qCInfo(LogCategoryStartup) << "Finish Splash Screen";
        splash->close();
    }
}
