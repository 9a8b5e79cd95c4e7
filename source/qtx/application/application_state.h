/*
 * Holds the private data that the TApplication methods share through m_app, so that their separate
 * source files work on one object. A mutex stands above the containers it guards: postedCallMutex
 * for the two call lists, openFilesMutex for the two maps of open files. Single values that
 * threads may read without a lock are atomic.
 */
#pragma once

#include "base/file_names/file_name.h"
#include "base/files/file_logging_thread.h"
#include "qtx/application/app_startup_info.h"
#include "qtx/application/application.h"
#include "qtx/application/settings/app_settings.h"
#include "qtx/application/settings/work_folders.h"
#include "qtx/application/single_instance/instance_presence.h"
#include "qtx/style/texts/common_texts.h"
#include "qtx/tool/deferred/posted_call.h"

#include <QLocale>

#include <atomic>
#include <map>
#include <mutex>

class TLogInstance;

struct TApplication::TState {
    TAppStartupInfo info;
    QString testerName;
    quint32 startTime = 0;
    qint64 startMs = 0;
    QString pendingCommandLine;

    std::unique_ptr<TAppSettings> settings;
    std::unique_ptr<TInstancePresence> presence;
    TFileName runMarker;
    QString installId;
    bool canMulti = false;
    bool startupFileMissing = false;
    bool runOnceOk = false;
    bool previousRunNotClosed = false;

    std::optional<int> language;
    QLocale locale;
    QString openingQuotationMark;
    QString closingQuotationMark;
    TCommonTexts commonTexts;
    TTranslator* qtTranslator = nullptr;

    TWorkFolders folders;

    TFileLoggingThread errorLogThread;
    // True from the start of errorLogThread until StopErrorLog, which does nothing when it is
    // false.
    bool ownsErrorLog = false;
    std::mutex logsMutex;
    std::map<int, std::shared_ptr<TLogInstance>> logs;
    int lastLogId = 0;
    int appLogId = 0;
    // Zero stands for no log; WarnUser then emits signalWarnUser instead.
    std::atomic<int> warnLogId = 0;

    std::atomic<bool> irreversiblyQuitting = false;
    // Set before irreversiblyQuitting, at the first request, to keep the announcement from running
    // twice.
    bool announcingQuit = false;
    bool deinitialising = false;
    std::atomic<bool> tracingEvents = false;

    std::mutex postedCallMutex;
    // PostCall adds a call that is not yet in the list, and the call leaves it before its slot
    // runs.
    QList<TPostedCall> delayedCalls;
    QList<TPostedCall> asapCalls;

    std::mutex openFilesMutex;
    // Openings not yet closed, by file; an entry is erased at zero, so a stored count is at least
    // 1.
    std::map<TFileName, int> openFiles;
    std::map<TFileName, int> openFilesForWriting;
    std::vector<TFileName> pendingPaths;

    void OpenSettings(TApplication& application, const QString& displayName, bool afterImport);
    void PlaceRunMarker();
    void ApplyLanguage(int language);
    std::shared_ptr<TLogInstance> FindLog(int logId);
    // Leaves writtenFile as it was when this run owns no error log.
    void StopErrorLog(TFileName* writtenFile = nullptr);
};

/// Makes the program's value types known to queued connections and to calls by name.
void RegisterApplicationMetaTypes();
