/*
 * Holds the start, the end and the plain accessors of the application object, whose data lives in
 * TState behind m_app. The constructor opens the settings, places the run marker in their folder
 * and then reads stored values from them. The marker exists while the program runs and is removed
 * at a normal end, so finding it at a start tells that an earlier run was cut off. PreDtorDeinit
 * closes the logs before the destructor removes the marker and the files registered for deletion.
 */
#include "qtx/application/application_state.h"

#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/logging/log.h"
#include "base/logging/log_scope.h"
#include "base/logging/log_settings.h"
#include "base/time/stopwatch.h"
#include "qtx/application/command_line/command_line_text.h"
#include "qtx/application/log/log_config.h"

#include <QDateTime>
#include <QSettings>
#include <QUuid>

namespace {

constexpr char kRunOnceOkKey[] = "RunOnceOk";
constexpr char kInstallIdKey[] = "Install-ID";

char gReplacementCharacter = '_';

quint32 SecondsSinceEpoch()
{
    const qint64 seconds = QDateTime::currentSecsSinceEpoch();
    return seconds >= 0 && seconds < UINT32_MAX ? quint32(seconds) : UINT32_MAX;
}

// Without an application object the warning is dropped. The hook stays installed after the
// destructor, which is why the pointer is tested.
void WarnThroughApplication(const TException& exception, bool)
{
    if (TApplication* application = TApplication::GetInstance())
        application->WarnUser(exception);
}

void ApplyReplacementCharacter(QString text)
{
    if (text.size() != 1)
        return;
    TFileName::MakeValidName(text);
    if (text.size() == 1)
        gReplacementCharacter = text[0].toLatin1();
}

} // namespace

TApplication* TApplication::s_instance = nullptr;

TApplication::TApplication(const TAppStartupInfo& info, int& argc, char** argv)
    : QtSingleApplication(info.singleInstanceId, argc, argv), TEventPublisher("TApplication", 10),
      m_app(std::make_unique<TState>())
{
    m_app->info = info;
    m_app->testerName = info.testerName.toLower();
    m_app->startTime = SecondsSinceEpoch();
    m_app->startMs = ProcessClockNanoseconds() / 1'000'000;
    ExceptionWarningHook = WarnThroughApplication;
    s_instance = this;

    // Comes before the queued connections, because Qt must know the argument types to copy them
    // into the event queue.
    RegisterApplicationMetaTypes();
    connect(this, &TApplication::signalWarnUser, this, &TApplication::_WarnUser, Qt::QueuedConnection);
    // The text form of connect allows the slot's fourth parameter to take its default value.
    connect(this, SIGNAL(signalLogMessage(int, ELogMessType, QString)), SLOT(_WriteLog(int, ELogMessType, QString)),
            Qt::QueuedConnection);
    TLogConfig appLog;
    appLog.outputs = eLogToWindow;
    m_app->appLogId = CreateLog(appLog, false, true, false, false);

    m_app->OpenSettings(*this, info.displayName, false);
    // Queued, so the callback runs from the event loop on a finished object, and taken from the
    // copy, since the caller's info may be gone by then.
    if (info.startCallback)
        QMetaObject::invokeMethod(
            this, [this] { m_app->info.startCallback(*this); }, Qt::QueuedConnection);
    m_app->PlaceRunMarker();

    QSettings& settings = GetActiveSettings();
    // OpenSettings has found out whether the start-up file exists; without one the answer is false
    // whatever is stored.
    m_app->runOnceOk = !m_app->startupFileMissing && settings.value(kRunOnceOkKey, false).toBool();
    LoadInstallId(false);
    ReadLoggingSettings(&settings, info.refreshLoggingRules);
    launchErrorLogThread(true);
    qCInfo(LogCategoryPaths) << "Current Setting Path:" << GetSettings().GetFolder(kActiveSettingsFolder);

    const TLogScope scope(LogCategoryStartup(), "TApplication ctor");
    m_app->canMulti = settings.value("canMulti", false).toBool();
    ApplyReplacementCharacter(settings.value("repChar").toString());
    m_app->ApplyLanguage(GetLanguage());

    for (const auto effect :
         {Qt::UI_AnimateMenu, Qt::UI_FadeMenu, Qt::UI_AnimateCombo, Qt::UI_AnimateTooltip, Qt::UI_FadeTooltip})
        setEffectEnabled(effect, false);
    connect(this, &TApplication::aboutToQuit, this, &TApplication::_QtAboutToQuit);
    connect(this, &TApplication::messageReceived, this, &TApplication::_interpretCommandLine, Qt::QueuedConnection);
}

// Another running process may still need the marker, so only a lone instance removes it.
// s_instance is cleared last, so code called here still finds the object.
TApplication::~TApplication()
{
    m_app->StopErrorLog();
    for (const TFileName& file : m_app->folders.filesToDeleteAtExit)
        TFile::Remove(file, false);
    if (IsOnlyInstance())
        TFile::Remove(m_app->runMarker, false);
    s_instance = nullptr;
}

// Can run again after an import. The old settings object is destroyed before the new one is made,
// and the null pointers then leave startupFileMissing as the first opening found it.
void TApplication::TState::OpenSettings(TApplication& application, const QString& displayName, bool afterImport)
{
    settings.reset();
    settings = std::make_unique<TAppSettings>(&application);
    settings->SetFlags({info.dpiAware, info.highDpiPassThrough, info.startupFileImported, afterImport});
    settings->Init(displayName, afterImport ? nullptr : &startupFileMissing, kUserSettingsFolder,
                   afterImport ? nullptr : &testerName, kStartupFileName);
}

void TApplication::TState::PlaceRunMarker()
{
    const TFileName folder = settings->GetFolder(kUserSettingsFolder);
    runMarker = TFileName(folder, "RunningOk");
    presence = std::make_unique<TInstancePresence>(settings->GetFolder(kUnsuffixedUserSettingsFolder).ToQString());
    // While another process runs, the marker is its own and says nothing about a crash.
    if (!presence->IsAlone())
        return;

    previousRunNotClosed = TFile::Exists(runMarker);
    if (previousRunNotClosed)
        return;
    try {
        TFile::CreateFolder(folder, true);
        const TFile marker(runMarker, kFileCreate);
    } catch (const TException&) {
        LOG_NO_GO_ZONE_ONCE();
    }
}

// Unlike the destructor, it keeps a marker that an earlier run left behind, so the next start
// still learns of that run.
void TApplication::AbandonStart()
{
    m_app->StopErrorLog();
    if (IsOnlyInstance() && !m_app->previousRunNotClosed)
        TFile::Remove(m_app->runMarker, false);
}

void TApplication::PostCtorInit() {}

// The flag is set first, so it is already true while the logs are being closed. StopErrorLog is
// called again in the destructor.
void TApplication::PreDtorDeinit()
{
    m_app->deinitialising = true;
    CloseAllLogs();
    m_app->StopErrorLog();
}

bool TApplication::IsDeinitialising() const
{
    return m_app->deinitialising;
}

const TAppStartupInfo& TApplication::GetStartupInfo() const
{
    return m_app->info;
}

const QString& TApplication::GetTesterName() const
{
    return m_app->testerName;
}

quint32 TApplication::GetStartTime() const
{
    return m_app->startTime;
}

QByteArray TApplication::GetStartTimeText() const
{
    return QByteArray::number(m_app->startTime);
}

qint64 TApplication::GetStartMs() const
{
    return m_app->startMs;
}

bool TApplication::IsPreviousRunNotClosed() const
{
    return m_app->previousRunNotClosed;
}

bool TApplication::IsStartupFileMissing() const
{
    return m_app->startupFileMissing;
}

bool TApplication::IsRunOnceOk() const
{
    return m_app->runOnceOk;
}

// Only writes the setting; IsRunOnceOk keeps returning the value read at construction.
void TApplication::SetRunOnceOk()
{
    GetActiveSettings().setValue(kRunOnceOkKey, true);
}

bool TApplication::CanMulti() const
{
    return m_app->canMulti;
}

// Needs PlaceRunMarker to have run, which creates presence.
bool TApplication::IsOnlyInstance() const
{
    return m_app->presence->IsAlone();
}

TAppSettings& TApplication::GetSettings() const
{
    return *m_app->settings;
}

QSettings& TApplication::GetActiveSettings() const
{
    return m_app->settings->GetActiveSettings();
}

QSettings& TApplication::GetAppearanceSettings() const
{
    return m_app->testerName.isEmpty() ? GetActiveSettings() : m_app->settings->GetUserStartupSettings();
}

char TApplication::GetFileNameReplacementCharacter()
{
    return gReplacementCharacter;
}

QString TApplication::GetInstallId()
{
    return m_app->installId;
}

// Keeps the stored id unless a new one is asked for or none is stored. A new id is written back at
// once, so that later starts find it.
void TApplication::LoadInstallId(bool renew)
{
    m_app->installId = renew ? QString() : GetActiveSettings().value(kInstallIdKey).toString();
    if (m_app->installId.isEmpty()) {
        m_app->installId = QUuid::createUuid().toString();
        GetActiveSettings().setValue(kInstallIdKey, m_app->installId);
    }
}

const QString& TApplication::GetPendingCommandLine() const
{
    return m_app->pendingCommandLine;
}

void TApplication::SetPendingCommandLine(const QString& commandLine)
{
    m_app->pendingCommandLine = commandLine;
}

void TApplication::AppendPendingCommandLine(const QString& argument)
{
    AppendCommandLineArgument(m_app->pendingCommandLine, argument);
}

// Does nothing with the text here; the constructor's connection reaches the override of a derived
// class.
ECommandLineResults TApplication::_interpretCommandLine(const QString&)
{
    return eCommandLineContinue;
}

TAbstractMidiInputHandler* TApplication::GetMidiInput()
{
    return nullptr;
}

void TApplication::ReleaseMidiInput() {}

void TApplication::_OnDebug(const QString&) {}
