#pragma once

#include <QtGlobal>

#include <memory>
#include <mutex>
#include <unordered_map>

class QThread;
class TAsyncPersistentTaskExecutor;
class TFileBufferPool;
class TParallelWriterThread;
class TThread;

/// The core object of the process. It knows the running threads and owns the shared machinery of the file layer.
/// It exists from the loading of the program to its exit. Any thread.
class TCommonGlobal {
public:
    static TCommonGlobal& Instance();

    /// Guards the registry of threads and the application's registry of logs. Held for one update at most.
    std::mutex& Mutex() { return m_mutex; }

    /// Stands for the main thread; it is never started.
    TThread& MainThreadObject() { return *m_mainThreadObject; }
    QThread* MainQThread() const { return m_mainQThread; }
    Qt::HANDLE MainThreadId() const { return m_mainThreadId; }

    TFileBufferPool& BufferPool() { return *m_bufferPool; }
    /// Reads ahead for the files that have a read cache, once start-up has given it threads.
    TAsyncPersistentTaskExecutor& ReadExecutor() { return *m_readExecutor; }
    TAsyncPersistentTaskExecutor& WriteExecutor() { return *m_writeExecutor; }
    TParallelWriterThread& ParallelWriter() { return *m_parallelWriter; }

private:
    friend class TThread;

    TCommonGlobal();
    ~TCommonGlobal();
    Q_DISABLE_COPY_MOVE(TCommonGlobal)

    void RegisterThread(TThread& thread);
    void UnregisterThread(const TThread& thread);
    TThread* FindThread(qint64 uniqueId);

    std::mutex m_mutex;
    std::unordered_map<qint64, TThread*> m_threads;
    const Qt::HANDLE m_mainThreadId;
    QThread* const m_mainQThread;
    std::unique_ptr<TThread> m_mainThreadObject;
    std::unique_ptr<TFileBufferPool> m_bufferPool;
    std::unique_ptr<TAsyncPersistentTaskExecutor> m_readExecutor;
    std::unique_ptr<TAsyncPersistentTaskExecutor> m_writeExecutor;
    std::unique_ptr<TParallelWriterThread> m_parallelWriter;
};
