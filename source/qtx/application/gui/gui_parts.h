/*
 * Holds the private state of TGuiApplication that its source files share through m_gui, so that
 * the class header need not show it. Flags and lists here are mostly written by one method and
 * read by a later one, for instance between a postponed request and the call that carries it out.
 * QPointer members turn null by themselves when their object is deleted.
 */
#pragma once

#include "base/events/subject.h"
#include "base/threads/master_timer.h"
#include "qtx/application/gui/event_dispatcher.h"
#include "qtx/application/gui_application.h"
#include "qtx/style/cursors/stock_resources.h"

#include <QBasicTimer>
#include <QSplashScreen>

#include <atomic>

struct TGuiApplication::TParts {
    explicit TParts(TGuiApplication& application) : dispatcher(application) {}

    TEventDispatcher dispatcher;
    // Atomic, so it can be read from another thread without a lock.
    std::atomic<qint64> lastActivityTime = 0;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> mouseReleaseCallbacks;

    bool developerUi = false;
    int tabSelection = 0;
    QString betaHelpUrl;
    int screenSizeClass = 0;

    std::unique_ptr<TStockResources> stockResources;
    TActionInformer* actionInformer = nullptr;
    TWindowManager* windowManager = nullptr;
    TProject* project = nullptr;
    TDocManager* docManager = nullptr;
    TThreadControllerModel* threadControllerModel = nullptr;
    TAssistant* assistant = nullptr;
    TModernStyle* modernStyle = nullptr;
    QPointer<QWidget> mainWindow;

    TMasterTimer masterTimer;
    std::vector<TLatentSubjectConnection> connections;

    std::vector<std::function<void()>> themeAboutToChangeCallbacks;
    std::vector<std::function<void()>> themeChangedCallbacks;
    bool syncingCursorColor = false;

    QPointer<QSplashScreen> splashScreen;
    // Together these two flags let a finish request that comes before the splash screen is up be
    // kept and carried out afterwards.
    bool splashShown = false;
    bool splashFinishRequested = false;

    QBasicTimer whatsThisPopupTimer;
    bool updatingTopWindows = false;
    bool clipboardPending = false;
    // Starts as true, so a first activation is not announced as a change.
    bool lastActivationState = true;
};

inline constexpr char kThemeIdKey[] = "ThemeId";

/// The process clock in milliseconds.
qint64 GuiClockMs();
