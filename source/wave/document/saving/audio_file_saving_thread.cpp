/*
 * Runs wave saves on background threads through a queue owned by the main thread. StartSave marks
 * the wave as saving and queues a thread object, StartWaiting starts as many as the limit allows,
 * and Execute calls SaveWaveFile with a progress callback that also serves suspension and
 * cancellation. When a thread ends, a handler on the main thread records its result, deletes it
 * and starts the next one. WaitForSaves pumps messages and events until that handler has removed
 * the wave's saves; closing a wave goes through it.
 */
#include "wave/document/saving/audio_file_saving_thread.h"

#include "base/core/type_id.h"
#include "base/threads/vital_messages.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/tool/background_tasks/thread_controller_model.h"
#include "wave/document/saving/save_wave_file.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/wave.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

#include <deque>

namespace {

constexpr int kMaxRunningSaves = 3;

// The queue of background saves; main thread.
struct TSaveQueue {
    std::deque<TAudioFileSavingThread*> waiting;
    std::vector<TAudioFileSavingThread*> running;
    QHash<const TWave*, bool> lastResults;
};

TSaveQueue& Queue()
{
    static TSaveQueue queue;
    return queue;
}

// TODO(wave): run background saves as thread tasks, so that one queue limits every background task.
void StartWaiting()
{
    TSaveQueue& queue = Queue();
    // With five saves queued, three start at once and two stay in `waiting`; the end of each save
    // runs this loop again and lets the next one in.
    while (int(queue.running.size()) < kMaxRunningSaves && !queue.waiting.empty()) {
        TAudioFileSavingThread* thread = queue.waiting.front();
        queue.waiting.pop_front();
        queue.running.push_back(thread);
        // Connected before Start, so that even a save that ends at once is noticed. The
        // application object as context makes the handler run on the main thread, where the queue
        // may be touched.
        QObject::connect(thread, &QThread::finished, QCoreApplication::instance(), [thread] {
            // The completion record was posted before the thread ended.
            TMainThreadVitalMessages::ExecuteAll();
            TSaveQueue& queue = Queue();
            std::erase(queue.running, thread);
            TWave& wave = const_cast<TWave&>(thread->GetWave());
            if (wave.GetContentState() == TWave::kContentSaving) {
                // A save that did not run leaves no record behind.
                wave.SetContentState(TWave::kContentReady);
                wave.UpdateClientViews(false);
            }
            queue.lastResults.insert(&thread->GetWave(), thread->Succeeded());
            delete thread;
            StartWaiting();
        });
        thread->CreateController();
        thread->SetPriorityKind(EThreadPriority::Normal);
        thread->Start(EThreadPriority::Normal);
    }
}

} // namespace

TAudioFileSavingThread::TAudioFileSavingThread(TWave& wave, std::shared_ptr<const TAudioFileFormatConfig> format,
                                               const TFileName& target, const TSaveRequest& options)
    : TThread("AudioFileSavingThread"), m_wave(&wave), m_documentId(wave.GetSessionId()), m_format(std::move(format)),
      m_target(target), m_options(options)
{
}

TAudioFileSavingThread::~TAudioFileSavingThread()
{
    // The finished signal is sent while the thread is still winding down, and a QThread must not
    // be destroyed before it has ended.
    wait();
}

bool TAudioFileSavingThread::StartSave(TWave& wave, std::shared_ptr<const TAudioFileFormatConfig> format,
                                       const TFileName& target, const TSaveRequest& options)
{
    const std::lock_guard lock(wave.WaveMutex());
    if (wave.GetContentState() == TWave::kContentSaving || IsSaving(wave))
        return false;
    Queue().waiting.push_back(new TAudioFileSavingThread(wave, std::move(format), target, options));
    wave.SetContentState(TWave::kContentSaving);
    wave.UpdateClientViews(false);
    StartWaiting();
    return true;
}

void TAudioFileSavingThread::CreateController()
{
    // The controller has to exist before Start, since ReportSaveProgress reads m_controller on the
    // worker without a lock.
    m_controller = MakeThreadControllerPtr(new TAudioFileSavingController(*this));
    if (TThreadControllerModel* registry = GetThreadControllerRegistry())
        registry->RegisterController(TTaskSessionId(NextUniqueId()), m_controller);
    m_controller->AttachThread(this);
}

bool TAudioFileSavingThread::IsSaving(const TWave& wave)
{
    const TSaveQueue& queue = Queue();
    const auto ofWave = [&](const TAudioFileSavingThread* thread) { return thread->m_wave.get() == &wave; };
    return std::any_of(queue.waiting.begin(), queue.waiting.end(), ofWave) ||
           std::any_of(queue.running.begin(), queue.running.end(), ofWave);
}

bool TAudioFileSavingThread::WaitForSaves(const TWave& wave)
{
    // A save that the user suspended would keep the caller waiting for good.
    if (TThreadControllerModel* registry = GetThreadControllerRegistry())
        for (const TAudioFileSavingThread* thread : Queue().running)
            if (thread->m_wave.get() == &wave && thread->m_controller)
                registry->ChangeRunState(TThreadControllerModel::kResume, thread->m_controller, false);
    // Vital messages are served because the save may be waiting for work on the main thread, and
    // processEvents delivers the finished handler that takes the thread off the queue. Without the
    // latter the loop could not end.
    while (IsSaving(wave)) {
        TMainThreadVitalMessages::ExecuteAll();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    TMainThreadVitalMessages::ExecuteAll();
    QHash<const TWave*, bool>& results = Queue().lastResults;
    const auto found = results.find(&wave);
    // No entry counts as success. An entry is taken out once read, so a second call does not
    // report the same result again.
    const bool succeeded = found == results.end() || *found;
    if (found != results.end())
        results.erase(found);
    return succeeded;
}

double TAudioFileSavingThread::GetProgress() const
{
    const std::lock_guard lock(m_mutex);
    return m_progress;
}

bool ReportSaveProgress(TAudioFileSavingThread* thread, double done)
{
    if (!thread)
        return true;
    {
        // Released before CheckPoint, which may suspend this thread; otherwise GetProgress would
        // block its caller for that long.
        const std::lock_guard lock(thread->m_mutex);
        thread->m_progress = done;
    }
    if (thread->m_controller)
        thread->m_controller->CheckPoint();
    return !thread->IsCancelled();
}

TAudioFileSavingController::TAudioFileSavingController(TAudioFileSavingThread& thread)
    : TAbstractThreadController(const_cast<TWave*>(&thread.GetWave()), QObject::tr("Saving file"), true, true),
      m_thread(&thread)
{
}

double TAudioFileSavingController::GetProgress() const
{
    // The thread may be deleted while its controller lives on; the save then counts as complete.
    return m_thread ? m_thread->GetProgress() : 1;
}

void TAudioFileSavingController::OnCancel()
{
    if (m_thread)
        m_thread->Cancel();
}

int TAudioFileSavingThread::Execute()
{
    TWave& wave = *m_wave;
    TDocManager* manager = wave.GetManager();
    // A wave that its manager no longer knows under this session id is not saved, and m_succeeded
    // stays false.
    if (manager && manager->GetDocument(m_documentId) != &wave)
        return 0;
    // TODO(qtx): announce the background task of kind 7 to the document and its views.
    const TSaveProgressFunction progress = [](TAudioFileSavingThread* thread, double done, int64_t, int64_t) {
        return ReportSaveProgress(thread, done);
    };
    // No exception may leave the thread. A failure shows only in m_succeeded, as the return value
    // is 0 either way.
    try {
        m_succeeded = SaveWaveFile(wave, nullptr, m_format, m_target, m_options, progress, this, true, true, nullptr);
    } catch (...) {
        m_succeeded = false;
    }
    return 0;
}

int TWave::QueryClose(QWidget* parent, int flags, bool skip)
{
    // Waits before the base class is asked, so that its answer is based on the wave after the
    // save.
    if (TAudioFileSavingThread::IsSaving(*this))
        TAudioFileSavingThread::WaitForSaves(*this);
    return TAudioObject::QueryClose(parent, flags, skip);
}
