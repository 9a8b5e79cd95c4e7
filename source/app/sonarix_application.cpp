#include "app/sonarix_application.h"

#include "app/media_authorization.h"
#include "app/sonarix_action_informer.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/devices/kovio_system.h"
#include "audio_io/playback/playback_control.h"

#include "app/command_tables.h"
#include "app/startup_switches.h"
#include "audio/files/log/audio_file_log.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/variables/dialogs/variables_and_snippets_dialog.h"
#include "audio/widgets/pixmaps/editor_pixmaps.h"
#include "audio_engine/ae_audio_engine.h"
#include "base/file_names/file_name.h"
#include "base/logging/log.h"
#include "base/logging/log_scope.h"
#include "base/threads/event_pumping.h"
#include "base/threads/polling_thread.h"
#include "base/threads/thread_pools.h"
#include "documents/audio_clipboard.h"
#include "plugins/registry/pi_builtin_registration.h"
#include "processing/master_section/ms_master_section.h"
#include "qtx/application/log/product_logger.h"
#include "qtx/application/log/system_info.h"
#include "qtx/application/run_modes.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/texts/common_texts.h"
#include "qtx/style/texts/translator.h"
#include "qtx/windows/help/assistant.h"
#include "shell/filebrowser/file_browser.h"
#include "wave/document/wave.h"

#include <QAction>
#include <QApplication>
#include <QPixmapCache>
#include <QSettings>
#include <QSharedMemory>

namespace {

constexpr qint64 kPollingPeriodMs = 300;
constexpr int kPixmapCacheKilobytes = 25000;
constexpr char kTranslationsFolder[] = "Translations";

void LogQuitStep(int step)
{
    qCInfo(LogCategoryQuitting).noquote() << QString("PreDtorDeinit %1").arg(step);
}

} // namespace

TSonarixApplication* TSonarixApplication::s_sonarixInstance = nullptr;

TSonarixApplication::TSonarixApplication(const TAppStartupInfo& info, int& argc, char** argv)
    : TGuiApplication(info, argc, argv), m_pollingThread(std::make_unique<TPollingThread>(kPollingPeriodMs)),
      m_editorPixmaps(std::make_unique<TEditorPixmaps>()), m_eventQueue(std::make_unique<TApplicationEventQueue>()),
      m_watchFolderMarker(std::make_unique<QSharedMemory>("SonarixWatchFolder"))
{
    const TLogScope scope(LogCategoryStartup(), "TSonarixApplication ctor");
    s_sonarixInstance = this;

    for (const EPoolKind kind : {EPoolKind::Normal, EPoolKind::High, EPoolKind::Highest})
        CreateStandardThreadPool(kind);

    TGuiFeatures& features = Features();
    for (bool* feature : {&features.keyShortcutEditing, &features.touchBar, &features.reserved, &features.startupDialog,
                          &features.projects, &features.fileGroups, &features.workspaceLayouts, &features.scripts,
                          &features.mainWindowTools, &features.keywords, &features.midiTriggers, &features.tabSelection,
                          &features.fileNameLists})
        *feature = true;

    ConstructTranslators();
    // TODO(qtx): initialise the named icon and cursor tables (InitNamedIconTables).
    GetCommonTexts().Retranslate();
    FillCommonTexts(m_commonTexts);
    m_actionInformer = std::make_unique<TSonarixActionInformer>();
    SetActionInformer(m_actionInformer.get());
    SetTempFolderCount(3);
    RegisterProductCommandTables();

    m_versionText = "11.1.10";
    m_buildText = "1002";
    m_applicationFolder = TFileName(ELocation::ApplicationFolder).ToQString();
    // TODO(app): subscribe TrackActiveEditor, the tracking of the active audio editor, to the master timer's
    // 500 ms subscription.

    QPixmapCache::setCacheLimit(kPixmapCacheKilobytes);
    connect(this, &TApplication::signalAboutToQuit_0, this, &TSonarixApplication::_AboutToQuitGui);
    setQuitOnLastWindowClosed(false);
    ReadStartupSwitches();

    // TODO(components): measure the DSP performance index (MeasureDspPerformanceIndex) into m_dspPerformanceIndex.
    ApplyLoggingSettings();
    LogSystemInfo(*this, m_dspPerformanceIndex);
    connect(GetDocManager(), &TDocManager::signalAboutToDestroyDocument, this,
            &TSonarixApplication::_CleanupOnDocDestruction);
    qRegisterMetaType<qint64>("frame_t");
    if (IsPreviousRunNotClosed())
        qCInfo(LogCategoryStartup) << "The previous run did not end normally";
}

TSonarixApplication::~TSonarixApplication()
{
    {
        const TLogScope scope(LogCategoryQuitting(), "~TSonarixApplication");
    }
    s_sonarixInstance = nullptr;
}

void TSonarixApplication::ConstructTranslators()
{
    const QLocale& locale = GetLocale();
    const bool english = locale.language() == QLocale::English;
    const QString folder = TFileName(ELocation::ApplicationFolder, kTranslationsFolder).ToQString();
    m_translator = new TSonarixTranslator(this);
    m_translator->SetUseSourceTexts(english);
    m_translator->SetTranslationEnabled(true);
    // A catalogue that does not load leaves the translator empty: the texts then show as they are written.
    m_translator->load("app_" + locale.name(), folder);
    installTranslator(m_translator);
    if (english)
        return;
    if (!GetQtTranslator() || GetQtTranslator()->isEmpty()) {
        auto* qtTranslator = new TTranslator(this);
        qtTranslator->load("qt_" + locale.name(), folder);
        installTranslator(qtTranslator);
        SetQtTranslator(qtTranslator);
    }
}

void TSonarixApplication::ReadStartupSwitches()
{
    const QSettings& settings = GetActiveSettings();
    TStartupSwitches& switches = gStartupSwitches;
    const auto readBool = [&](const char* key, bool fallback) { return settings.value(key, fallback).toBool(); };
    const auto readInt = [&](const char* key, int fallback) { return settings.value(key, fallback).toInt(); };
    switches.autoDetectExternalApp = readBool("AutoDetectExtApp", true);
    switches.sampleRateMethod = readInt("SampleRateMethod", 0);
    switches.noMontageImport = readBool("NoMontageImport", false);
    switches.check64BitPxn3 = readBool("Check64bit_Pxn3", true);
    switches.helperPlugins = GetTesterName().isEmpty() ? readBool("HelperPlugins", false) : true;
    switches.noExchange = readBool("NoExchange", false);
    switches.pluginReplacementScope = readInt("PluginReplacementScope", 0);
    switches.pluginReplacementOpcode = readInt("PluginReplacementOpcode", 0);
    switches.videoThumbnailCache = readBool("VideoThumbnailCache", true);
    switches.watchFolderAlwaysDelete = readInt("WfAlwaysDelete", 1);
    switches.pluginScan = readInt("PlugScan", 0);
    // TODO(components): read "ldisp" into the dispatcher's setting, its current value being the default.
}

void TSonarixApplication::RebuildCursors()
{
    TGuiApplication::RebuildCursors();
    // The editors' images follow the shared ones whenever the icon caches are emptied for a new theme.
    if (m_editorPixmaps && RunsWithUserInterface())
        m_editorPixmaps->Load();
}

void TSonarixApplication::PostCtorInit()
{
    const TLogScope scope(LogCategoryStartup(), "TSonarixApplication::PostCtorInit");
    m_pollingThread->Start(EThreadPriority::Low);
    TGuiApplication::PostCtorInit();
    if (RunsWithUserInterface()) {
        m_editorPixmaps->Load();
        const TLogScope seeds(LogCategoryStartup(), "RegisterMenuSeeds");
        RegisterProductMenuSeeds();
    }
    InitFioPlugins();
    InitAudioFileFormat();
    // TODO(qtx): append "Wave" to the document manager's list of document type names.
    {
        // The manual's site is a setting, empty until one is set.
        const QByteArray helpSite = GetActiveSettings().value("HelpSite").toString().toLatin1();
        SetAssistant(new TAssistant(helpSite.constData(), "sonarix_zenit",
                                    "sonarix-manuals/sonarix-zenit/sonarix-zenit-11/",
                                    "sonarix_zenit_plug_in_reference", "v11"));
    }
    {
        // This system has no task roles: a service runs at the priority it was started with.
        const TLogScope priority(LogCategoryStartup(), "UpdateSystemPriority");
    }
    RegisterGlobalCommands();
    // TODO(plugins): the start-up scan registers the master volume, scans the plug-in modules and then registers
    // the built-in processors.
    RegisterMasterSectionVolume();
    RegisterBuiltInProcessors();
    if (RunsWithUserInterface())
        TMasterSection::createInstance();
    // TODO(pxn): create the platform provider of the component services, register the graphics factory, create
    // and register the component factory.
    // TODO(app): ask with ShowMicrophonePermissionQuestion, once it exists.
    RequestMediaAuthorization(kMediaAudio, nullptr);
    if (!gStartupSwitches.noExchange) {
        // TODO(integration): InitRemoteTrigger: start the remote trigger, subscribe to "broadcast_release_brix_driver".
    }
    // TODO(integration): create the transport device and set up the transport clock; create the video engine.
    // TODO(audio_io): preallocate 1000 file buffers of 64 kB and ask the low-latency pool for 8 threads.
}

void TSonarixApplication::RegisterGlobalCommands()
{
    if (!m_globalCommands.isEmpty())
        return;
    for (const char* key : {"ActEditCustomVariables", "ActEditAutoVariables", "ActEditTextSnippets"}) {
        auto* action = new QAction(GetNamedIcon("pen 16"), tr("Edit..."), this);
        action->setObjectName(key);
        const QByteArray command(key);
        connect(action, &QAction::triggered, this,
                [command] { EditVariablesAndSnippets(QApplication::activeWindow(), command); });
        StoreGlobalCommand(key, action);
    }
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    StoreGlobalCommand("ActSeparator", separator);
}

QObject* TSonarixApplication::GetGlobalCommand(const QByteArray& key) const
{
    return m_globalCommands.value(key);
}

void TSonarixApplication::StoreGlobalCommand(const QByteArray& key, QObject* command)
{
    m_globalCommands.insert(key, command);
}

void TSonarixApplication::PreDtorDeinit()
{
    ProcessOneApplicationEvent();
    // TODO(integration): end the video engine.
    const TLogScope scope(LogCategoryQuitting(), "TSonarixApplication::PreDtorDeinit");
    constexpr char kPumpScope[] = "virtual void TSonarixApplication::PreDtorDeinit()";
    ProcessApplicationEvents(kPumpScope, 1, QEventLoop::ExcludeUserInputEvents);
    ProcessOneApplicationEvent();
    LogQuitStep(2);
    // TODO(integration): unless "NoExchange", end the service announcement; close the podcast host session.
    LogQuitStep(3);
    // TODO(montage): release the documents of the montage clipboard.
    LogQuitStep(4);
    ProcessApplicationEvents(kPumpScope, 1, QEventLoop::ExcludeUserInputEvents);
    ProcessOneApplicationEvent();
    LogQuitStep(5);
    // TODO(integration): end the MIDI command and remote-control support.
    LogQuitStep(6);
    TAudioClipboard::SetAudioDocument(nullptr);
    // TODO(montage): reset the montage clipboard's index.
    LogQuitStep(7);
    EndFioPlugins();
    LogQuitStep(8);
    // TODO(disc): end the disc-writing engine.
    LogQuitStep(9);
    StopPlayback();
    TAudioDeviceMediator::Destroy();
    DestroyKovioSystem();
    LogQuitStep(10);
    // TODO(processing): stop the recording of the recording dialog and delete it.
    LogQuitStep(11);
    delete TFileBrowser::GetSharedBrowser(false);
    LogQuitStep(12);
    TGuiApplication::PreDtorDeinit();
    // TODO(processing): hide the master section's window first.
    if (TAudioEngine* engine = TAudioEngine::Instance())
        engine->shutdownAudioQueues();
    LogQuitStep(13);
    // TODO(batch): end the watch-folder service.
    // TODO(wave): save the registry of file information for the last time.
    TAudioFileLog::Save();
    // TODO(audio): set the quitting flag that audio files read.
    SetActionInformer(nullptr);
    m_actionInformer.reset();
    // TODO(pxn): release the plug-in modules, the component factory and the component-services globals.
    ProcessOneApplicationEvent();
    m_pollingThread->Stop();
}
