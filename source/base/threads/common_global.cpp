/*
 * Creates the process-wide object while the program loads and keeps the registry of threads by
 * unique id. The constructor publishes itself, builds the shared file machinery and finally
 * registers the calling thread as the main one.
 */
#include "base/threads/common_global.h"

#include "base/files/caches/file_buffer_pool.h"
#include "base/files/caches/parallel_writer_thread.h"
#include "base/files/caches/persistent_task_executor.h"
#include "base/threads/thread.h"

namespace {

// Null before any dynamic initialization runs, so static constructors elsewhere can call Instance
// in whatever order they come.
constinit TCommonGlobal* gInstance = nullptr;

// Forces the creation at load, because the thread that creates the instance is recorded as the
// main thread.
[[maybe_unused]] const TCommonGlobal& gCreatedAtLoad = TCommonGlobal::Instance();

} // namespace

TCommonGlobal& TCommonGlobal::Instance()
{
    // The constructor sets the pointer first, so that the members it makes can already come here.
    if (!gInstance) {
        static TCommonGlobal instance;
    }
    return *gInstance;
}

TCommonGlobal::TCommonGlobal() : m_mainThreadId(QThread::currentThreadId()), m_mainQThread(QThread::currentThread())
{
    gInstance = this;
    m_mainThreadObject = std::make_unique<TThread>("MainThread");
    m_mainThreadObject->SetWaitOnDestroy(false);
    m_bufferPool = std::make_unique<TFileBufferPool>();
    m_readExecutor =
        std::make_unique<TAsyncPersistentTaskExecutor>(nullptr, EThreadPriority::Normal, "fileReadTaskExecutor");
    m_writeExecutor =
        std::make_unique<TAsyncPersistentTaskExecutor>(nullptr, EThreadPriority::Normal, "fileWriteTaskExecutor");
    m_parallelWriter = std::make_unique<TParallelWriterThread>();
    m_mainThreadObject->RegisterCurrentThread();
}

// Members die in reverse order of declaration, so the registry and its mutex outlive the thread
// objects and executors.
TCommonGlobal::~TCommonGlobal() = default;

void TCommonGlobal::RegisterThread(TThread& thread)
{
    const std::lock_guard lock(m_mutex);
    m_threads[thread.UniqueId()] = &thread;
}

void TCommonGlobal::UnregisterThread(const TThread& thread)
{
    const std::lock_guard lock(m_mutex);
    m_threads.erase(thread.UniqueId());
}

TThread* TCommonGlobal::FindThread(qint64 uniqueId)
{
    // The lock covers the lookup only; it does not keep the thread object alive for the caller.
    const std::lock_guard lock(m_mutex);
    const auto found = m_threads.find(uniqueId);
    return found == m_threads.end() ? nullptr : found->second;
}
