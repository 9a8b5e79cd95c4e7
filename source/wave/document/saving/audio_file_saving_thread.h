#pragma once

#include "base/threads/thread.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/document.h"
#include "qtx/tool/background_tasks/thread_controller.h"

#include <atomic>
#include <memory>
#include <mutex>

class TWave;
class TAudioFileFormatConfig;

/// Saves a wave on a thread of its own, so that the user interface goes on; the completion record finishes the save
/// on the main thread. Queued saves run at most three at a time. The thread holds the wave for its whole life; the
/// save holds it against edits and closing. Created, queued and destroyed on the main thread.
class TAudioFileSavingThread final : public TThread {
public:
    TAudioFileSavingThread(TWave& wave, std::shared_ptr<const TAudioFileFormatConfig> format, const TFileName& target,
                           const TSaveRequest& options);
    ~TAudioFileSavingThread() override;

    /// Queues a save of the wave unless one is pending or running, and marks the wave as saving. False when nothing
    /// was started.
    static bool StartSave(TWave& wave, std::shared_ptr<const TAudioFileFormatConfig> format, const TFileName& target,
                          const TSaveRequest& options);
    /// Whether a save of the wave is queued or running.
    static bool IsSaving(const TWave& wave);
    /// Serves the main thread's vital messages until no save of the wave is left, and answers whether the last one
    /// succeeded (true when there was none). Closing and quitting wait here.
    static bool WaitForSaves(const TWave& wave);

    /// The share done, 0 to 1. Any thread.
    double GetProgress() const;
    /// Asks the save to stop; the writer then leaves every file as it was. Any thread.
    void Cancel() { m_cancelled = true; }
    bool IsCancelled() const { return m_cancelled; }
    bool Succeeded() const { return m_succeeded; }
    const TWave& GetWave() const { return *m_wave; }
    /// Lists the save in the background tasks, before its start.
    void CreateController();

protected:
    int Execute() override;

private:
    friend bool ReportSaveProgress(TAudioFileSavingThread* thread, double done);

    mutable std::recursive_mutex m_mutex;
    TRef<TWave> m_wave;
    TDocSessionId m_documentId;
    std::shared_ptr<const TAudioFileFormatConfig> m_format;
    TFileName m_target;
    TSaveRequest m_options;
    double m_progress = 0;
    std::atomic<bool> m_cancelled = false;
    std::atomic<bool> m_succeeded = false;
    TAbstractThreadControllerPtr m_controller;
};

/// The background-task entry of a save: shows its progress, suspends it at its progress reports and cancels it.
class TAudioFileSavingController final : public TAbstractThreadController {
    Q_OBJECT

public:
    explicit TAudioFileSavingController(TAudioFileSavingThread& thread);

    double GetProgress() const override;
    void OnCancel() override;

private:
    QPointer<TAudioFileSavingThread> m_thread;
};

/// The progress callback of a background save: stores the share done and answers false once the save is cancelled.
bool ReportSaveProgress(TAudioFileSavingThread* thread, double done);
