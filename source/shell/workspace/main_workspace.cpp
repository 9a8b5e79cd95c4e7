#include "shell/workspace/main_workspace.h"

#include "base/logging/log_scope.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/single_instance/single_application.h"
#include "qtx/commands/action_registry.h"
#include "qtx/docking/dock_model.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_command_bar_builder.h"
#include "qtx/menus/menu_seeds.h"
#include "qtx/project/project.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/windows/edit_area.h"
#include "shell/ribbon/ribbon_control.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QScreen>

#include <algorithm>

TMainWorkspace* TMainWorkspace::s_instance = nullptr;

namespace {

constexpr int kBlinkPeriodMs = 300;

} // namespace

TMainWorkspace::TMainWorkspace()
    : TAppMainWindow(nullptr, QStringLiteral("Sonarix Zenit"), "SonarixMainWindowRegistry", "MenuBarMain", 0)
{
    const TLogScope scope(LogCategoryStartup(), "TMainWorkspace ctor");
    s_instance = this;
    // Clock time with units until an editor reports its own.
    m_timeFormat = 961;
    m_timeMetrics = TTimeContext();

    setObjectName(QStringLiteral("MainWorkspace"));
    setWindowTitle(QStringLiteral("Sonarix Zenit 11"));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    else
        setGeometry(QRect());
    SetFileMenuKey("MenuBarMain/MenuFile");

    InstallDockingFactories();
    AddDockSiteTags();
    RegisterCommands();
    RegisterToolWindows();
    RegisterPresetCommands();
    BuildMainMenuBar();
    // TODO(qtx): give the file-group tabs their context menu.

    m_editArea = TEditArea::GetEditArea();
    m_editArea->SetMainWorkspace(this);
    SetEditArea(m_editArea);
    m_editArea->SetupQuickAccessBar();
    m_transportBar = m_editArea->TransportBar();

    m_blinkTimerId = startTimer(kBlinkPeriodMs, Qt::CoarseTimer);

    // TODO(audio_io): connect the device mediator's signalPlaybackStopped to _OnPlaybackStop.
    // TODO(qtx): connect the window manager's signalUpdatedControlWindowNames to _UpdatedControlWindowNames, once it
    // names its control windows.

    if (auto* application = qobject_cast<QtSingleApplication*>(QCoreApplication::instance())) {
        application->SetActivationWindow(this);
        connect(application, &QtSingleApplication::messageReceived, application, &QtSingleApplication::activateWindow);
    }
}

TMainWorkspace::~TMainWorkspace()
{
    const TLogScope scope(LogCategoryQuitting(), "~TMainWorkspace");
    if (m_blinkTimerId != 0)
        killTimer(m_blinkTimerId);
    // TODO(qtx): let the document of the project's tracked view detach its first view from the registries, and delete
    // the menu bar of the menu builder.
    s_instance = nullptr;
    // TODO(plugins): delete the three process-wide plug-in menus that still exist.
}

void TMainWorkspace::BuildMainMenuBar()
{
    // The bar belongs to this window on every desktop: there is no application-wide menu bar to hand it to.
    TMenuCommandBarBuilder& builder = MenuBuilder();
    QMenuBar* bar = builder.SetupMenuBar(new TMenuBar(this, false));
    bar->setNativeMenuBar(false);
    builder.References().append(TMenuReference{TActionKey("InvisibleMenuAppMisc"), 16});
    builder.RebuildMenus();
    setMenuBar(bar);
}

QWidget* TMainWorkspace::GetBackstageView()
{
    return m_backstageView;
}

QWidget* TMainWorkspace::GetRibbon()
{
    return m_editArea ? m_editArea->RibbonControl() : nullptr;
}

QWidget* TMainWorkspace::CreateRibbonControl(QWidget* editArea)
{
    return new TRibbonControl(qobject_cast<TEditArea*>(editArea), this);
}

void TMainWorkspace::ActivateRibbonTab(int tabGroup)
{
    if (UpdateState(true))
        return;
    if (auto* ribbon = qobject_cast<TRibbonControl*>(GetRibbon()))
        ribbon->ActivateTabGroup(tabGroup, true);
}

int TMainWorkspace::CurrentDocKind()
{
    return m_editArea ? m_editArea->CurrentDocType() : 0;
}

namespace {

// The document that a kind's notification centre holds: its current view or its last one.
TDocument* DocumentOfKindCentre(const QByteArray& kindName, bool last)
{
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager)
        return nullptr;
    const int kind = manager->FindKindOfTag(kindName);
    switch (kind) {
    case kDocWave: {
        const TWaveNotificationCenter& centre = TWaveNotificationCenter::Instance();
        if (!last)
            return centre.GetActiveWave();
        const TDocView* view = centre.LastView();
        return view ? qobject_cast<TWave*>(view->GetDocument()) : nullptr;
    }
    case kDocAudioMontage:
    case kDocBatch:
    case kDocDvdAudio:
    case kDocPodcast:
    case kDocScript:
        // TODO(montage): the current and last views of the notification centres of montages, batch processors,
        // DVD-Audio projects, podcasts and scripts.
        return nullptr;
    case kDocFileGroup:
        // TODO(qtx): the project's current file group, while the project is open and not busy, once file groups
        // are documents.
        return nullptr;
    default: return nullptr;
    }
}

} // namespace

TDocument* TMainWorkspace::GetActiveDocumentOfKind(const QByteArray& kindName)
{
    return DocumentOfKindCentre(kindName, false);
}

TDocument* TMainWorkspace::GetLastActiveDocumentOfKind(const QByteArray& kindName)
{
    return DocumentOfKindCentre(kindName, true);
}

void TMainWorkspace::AddDocumentToRefreshAfterPlayback(TDocument* document)
{
    if (!document)
        return;
    auto less = [](const QPointer<TDocument>& a, const TDocument* b) { return a.data() < b; };
    auto at = std::lower_bound(m_documentsToRefresh.begin(), m_documentsToRefresh.end(), document, less);
    if (at != m_documentsToRefresh.end() && at->data() == document)
        return;
    m_documentsToRefresh.insert(at, document);
}

void TMainWorkspace::RefreshDocumentsAfterPlayback()
{
    const std::vector<QPointer<TDocument>> documents = std::move(m_documentsToRefresh);
    m_documentsToRefresh.clear();
    for (const QPointer<TDocument>& document : documents)
        if (document)
            emit document->signalDataChanged();
}

QSize TMainWorkspace::sizeHint() const
{
    return {width(), 30};
}

THelpToken TMainWorkspace::GetHelpToken(bool withHtmlSuffix)
{
    THelpToken token{tr("Workspace"), "sonarix_main_workspace"};
    if (withHtmlSuffix)
        token.page += ".html";
    return token;
}

QIcon TMainWorkspace::GetTrackControlIcon(qint64 key)
{
    if (m_trackControlIcons.empty()) {
        // Kept sorted by key.
        m_trackControlIcons = {
            {kTrackControlSolo, GetSkinIcon(QStringLiteral("track_control_solo 16"))},
            {kTrackControlSoloDefeat, GetSkinIcon(QStringLiteral("track_control_solo_defeat 16"))},
            {kTrackControlMute, GetSkinIcon(QStringLiteral("track_control_mute 16"))},
        };
    }
    const auto at = std::lower_bound(m_trackControlIcons.begin(), m_trackControlIcons.end(), key,
                                     [](const std::pair<qint64, QIcon>& entry, qint64 k) { return entry.first < k; });
    return at != m_trackControlIcons.end() && at->first == key ? at->second : QIcon();
}

void TMainWorkspace::changeEvent(QEvent* event)
{
    // The icons are built again on the next request, in the style that holds then.
    m_trackControlIcons.clear();
    TAppMainWindow::changeEvent(event);
}

void TMainWorkspace::onObservedEvent(const TObservedEvent&)
{
    // TODO(montage): refresh the montage command lists on montage events.
}
