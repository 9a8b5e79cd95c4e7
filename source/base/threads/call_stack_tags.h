#pragma once

#include "base/core/inplace_any.h"
#include "base/threads/call_stack_tag_scope.h"
#include "base/threads/main_thread.h"

#include <QByteArray>
#include <QVarLengthArray>

#include <array>
#include <map>
#include <memory>
#include <vector>

/// Working memory that only ever grows, so that repeated processing stops allocating.
template <class T>
class TScratchArray {
public:
    /// Room for `count` values of unspecified content, valid until the next call.
    T* Resize(std::size_t count)
    {
        if (count > m_values.size())
            m_values.resize(count);
        m_count = count;
        return m_values.data();
    }

    T* Data() { return m_values.data(); }
    std::size_t Count() const { return m_count; }

private:
    std::vector<T> m_values;
    std::size_t m_count = 0;
};

/// What the program keeps for each thread. Only that thread touches its record, so nothing in it is locked.
struct TCallStackTags {
    struct TMemoryBlock {
        std::unique_ptr<std::byte[]> storage;
        std::size_t size = 0;
        bool inUse = false;
    };

    struct TScratch {
        std::array<TScratchArray<float>, 3> floats;
        TScratchArray<void*> pointers;
        TScratchArray<double> doubles;
        TScratchArray<std::byte> bytes;
    };

    /// The calling thread's record, made on the first call. Works on threads that the program did not create, too.
    static TCallStackTags& ForCurrentThread();

    TCallStackTags();
    ~TCallStackTags();
    Q_DISABLE_COPY_MOVE(TCallStackTags)

    /// Called through TEngineOperationScope.
    void EnterOperation();
    void LeaveOperation();

    const Qt::HANDLE threadId;
    const bool isMainThread;
    QByteArray name; ///< Empty unless the thread is a TThread.

    int fileEventSuppression = 0; ///< While not 0, this thread's file activity is not announced.
    int keyCompareDepth = 0;      ///< Nesting of the comparison of configuration keys.
    /// Set by code that has told the user of the current failure itself, so that no generic report repeats it.
    bool errorShown = false;

    int operationDepth = 0;
    bool operationAborted = false;                    ///< Asks the current engine operation to stop early.
    QVarLengthArray<TInplaceAny, 4> deferredReleases; ///< Destroyed, last first, when the outermost operation ends.

    QVarLengthArray<TCallStackTagScope*, 16> tagStack; ///< The innermost scope is the last.
    std::map<qint64, TThreadLocalTagHolder*> threadLocalTags;

    std::array<TMemoryBlock, 16> memoryBlocks;
    TScratch scratch;

private:
    void ResetOperation();
};

/// Brackets an operation of the audio engine on the calling thread. Scopes may nest.
class TEngineOperationScope {
public:
    TEngineOperationScope() : m_record(TCallStackTags::ForCurrentThread()) { m_record.EnterOperation(); }
    ~TEngineOperationScope() { m_record.LeaveOperation(); }
    Q_DISABLE_COPY_MOVE(TEngineOperationScope)

private:
    TCallStackTags& m_record;
};
