#pragma once

#include "base/events/event_publisher.h"
#include "base/logging/log_mess_type.h"
#include "qtx/application/command_line/command_line_results.h"
#include "qtx/application/single_instance/single_application.h"
#include "qtx/tool/deferred/delay_code.h"

#include <memory>

class IAsynchroExecution;
class QLocale;
class QSettings;
class TAbstractMidiInputHandler;
class TAppSettings;
class TAsynchroProcedure;
class TException;
class TFileName;
class TTranslator;
struct TAppStartupInfo;
struct TCommonTexts;
struct TLogConfig;
struct TPostedCall;

/// The windowless layer of the one application object: settings location, folders, logs, posted calls, warnings, the
/// registry of open files and the quit sequence. Main thread, except where an operation says otherwise.
/// Its life has a fixed order: constructor, single-instance check, PostCtorInit, event loop, PreDtorDeinit, destructor.
class TApplication : public QtSingleApplication, public TEventPublisher {
    Q_OBJECT

public:
    TApplication(const TAppStartupInfo& info, int& argc, char** argv);
    ~TApplication() override;

    /// Null while there is no application object. Any thread.
    static TApplication* GetInstance() { return s_instance; }

    virtual void PostCtorInit();
    virtual void PreDtorDeinit();

    /// For a process that ends before PostCtorInit without destroying this object: its end is then not taken for a
    /// crash at the next start.
    void AbandonStart();

    /// False while a document is being processed or a background task runs; when interactive, the user is told why.
    virtual bool CanQuit(bool interactive);
    /// Emits the three quit notices. From then on no widget gets input or is painted.
    void SetIrreversiblyQuitting();
    /// Any thread.
    bool IsIrreversiblyQuitting() const;
    bool IsDeinitialising() const;
    /// Set while quitting when "Log.Quitting" is on: every dispatched event is then to be logged.
    bool IsTracingEvents() const;

    const TAppStartupInfo& GetStartupInfo() const;
    /// In lower case; empty unless acceptance tests are run.
    const QString& GetTesterName() const;
    /// Seconds since 1970 at construction, which tell this instance from others, and the same as decimal text.
    quint32 GetStartTime() const;
    QByteArray GetStartTimeText() const;
    /// The process clock at construction.
    qint64 GetStartMs() const;
    bool IsPreviousRunNotClosed() const;
    /// True when this version starts for the first time.
    bool IsStartupFileMissing() const;
    bool IsRunOnceOk() const;
    void SetRunOnceOk();
    /// Whether the user may be offered a second instance.
    bool CanMulti() const;
    /// False while another process of the program runs for this user, in whatever mode.
    bool IsOnlyInstance() const;

    TAppSettings& GetSettings() const;
    /// The start-up file of the settings location in use.
    QSettings& GetActiveSettings() const;
    /// At the first start of a version, offers to import the settings of the first older one that is found.
    /// References to the settings object are invalid afterwards.
    void PossiblyImportOldAppSettings(const QStringList& olderNames, const QString& displayName);
    virtual void ImportOldAppSettings(const TFileName& fromFolder, const TFileName& toFolder);
    virtual QString GetInstallId();
    void LoadInstallId(bool renew);

    /// A QLocale::Language. A new language takes effect at the next start.
    int GetLanguage();
    void SetLanguage(int language);
    const QLocale& GetLocale() const;
    const QString& GetOpeningQuotationMark() const;
    const QString& GetClosingQuotationMark() const;
    TCommonTexts& GetCommonTexts() const;
    /// For TFileName::MakeValidName: "_" unless the user chose another; 0 removes the characters. Any thread.
    static char GetFileNameReplacementCharacter();
    /// The translator of the toolkit's own texts; null for English. Setting one neither installs nor deletes any.
    TTranslator* GetQtTranslator() const;
    void SetQtTranslator(TTranslator* translator);

    /// The folders that the user chose for temporary files. Reading them is allowed on any thread.
    int GetTempFolderCount() const;
    void SetTempFolderCount(int count);
    TFileName GetTempFolder(int slot) const;
    void SetTempFolder(int slot, const TFileName& folder);
    /// This installation's sub-folder of a slot, or of the system's temporary folder for a slot that does not exist.
    TFileName GetTempFolderCandidate(int slot) const;
    /// The folder for temporary files: the first candidate that exists, else the system's.
    TFileName FindExistingFolder() const;
    static TFileName GetEffectiveTempFolder();

    TFileName GetCompanionPath() const;
    void SetCompanionPath(const TFileName& folder);
    TFileName GetCacheFolder() const;
    void SetCacheFolder(const TFileName& folder);
    /// This installation's sub-folder of the cache folder.
    TFileName GetCacheFolderPath() const;
    bool GetUseCache() const;
    void SetUseCache(bool useCache);
    int GetCacheDays() const;
    void SetCacheDays(int days);
    /// Deletes the cached files that are older than the cache days, once in a run. Any thread.
    void PurgeCacheFolder();
    /// The file is deleted when the application object is destroyed. Any thread.
    void DeleteFileAtExit(const TFileName& fileName);

    /// Has a slot without arguments called once on the main thread. A request equal to a pending one is dropped, and
    /// so is one whose target is destroyed first. Any thread.
    void PostCall(QObject* target, const char* member, int delayCode = kDelayQueued);
    /// Any thread.
    void PostAsynchroExecution(std::unique_ptr<IAsynchroExecution> execution, int delayCode = kDelayQueued);

    /// Shows the message later in a warning box, or writes it to the warning log when one is set. Any thread.
    void WarnUser(const TException& exception);
    /// Always a box. Any thread.
    void EmitWarnUser(const QString& text);
    /// The log that takes the warnings; 0 for none.
    int GetWarnLogId() const;
    void SetWarnLogId(int logId);

    /// Starts writing the toolkit's warnings to a file, when error logging is on. With `keepLast` the file of a run
    /// that did not end normally is kept for NoticeLastRunErrors.
    void launchErrorLogThread(bool keepLast);
    void NoticeLastRunErrors();
    void NoticeCurrentRunErrors();

    /// Logs are addressed by id; 0 is no log, and the result of a failed creation.
    int GetAppLogId() const;
    int CreateLog(const TLogConfig& config, bool keepIfNotOpened, bool threadSafe, bool noClosingTag,
                  bool appendProcessTag);
    void CloseLog(int& logId);
    void CloseAllLogs();
    void ConnectLog(int logId, QObject* receiver, const char* slot);
    void DisconnectLog(int logId, QObject* receiver, const char* slot);
    void GetLogCounts(int logId, int* warnings, int* errors);

    /// The registry of open files; `openFlags` are those of TFile. Any thread.
    void NotifyOpenedFile(const TFileName& fileName, int openFlags);
    void NotifyClosedFile(const TFileName& fileName, int openFlags);
    bool IsFileOpen(const TFileName& fileName) const;
    bool IsFileOpenForWriting(const TFileName& fileName) const;
    std::vector<TFileName> GetOpenFiles() const;
    void EmitSavedFile(const TFileName& fileName);
    void EmitRenamedFile(const TFileName& fileName);

    /// The command line that waits to be interpreted, as a text of quoted arguments.
    const QString& GetPendingCommandLine() const;
    void SetPendingCommandLine(const QString& commandLine);
    void AppendPendingCommandLine(const QString& argument);

    /// Opens the MIDI input for a dialog that learns MIDI shortcuts; null when there is none.
    virtual TAbstractMidiInputHandler* GetMidiInput();
    virtual void ReleaseMidiInput();

    /// Everything that this layer holds. Defined in application_state.h, for the files of this area only.
    struct TState;

signals:
    void signalWarnUser(const QString& mess);
    void signalLogMessage(int logId, ELogMessType type, const QString& mess);
    void signalSavedFile(const QString& fn);
    void signalAboutToQuit_0();
    void signalAboutToQuit_1();
    void signalAboutToQuit_2();
    void signalClosedFile(const QString& fn, int openFlags);
    void signalOpenedFile(const QString& fn, int openFlags);
    void signalRenamedFile(const QString& fn);

public slots:
    virtual void _ExceptionMess(const QString& mess);
    void _OnDebug(const QString& mess);
    void _WarnSettingAppliedAtNextSession();
    void _WarnUser(const QString& mess);
    virtual void _WriteLog(int logId, ELogMessType type, const QString& mess, const QString& mess2 = {});
    void WriteLogRaw(int logId, const QString& mess, bool addEol);
    bool IsHtmlLog(int logId);
    const TLogConfig* LogConfig(int logId);
    void _QtAboutToQuit();
    void _RefreshPendindPaths();
    void _DeleteFiles(const QStringList& fileNames);
    virtual ECommandLineResults _interpretCommandLine(const QString& commandLine);

protected:
    /// Where the language and the theme are read: a tester shares them with the user.
    QSettings& GetAppearanceSettings() const;

private slots:
    void _ExecuteOneCall(const TPostedCall& call);
    void _ExecuteAsapCalls();
    void _HandlePostedCall(const TAsynchroProcedure& proc);

private:
    static TApplication* s_instance;

    std::unique_ptr<TState> m_app;
};
