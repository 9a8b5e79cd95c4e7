#include "base/threads/thread.h"

#include "base/threads/call_stack_tags.h"
#include "base/threads/common_global.h"

#include <cxxabi.h>

QThread::Priority ToQtPriority(EThreadPriority priority)
{
    switch (priority) {
    case EThreadPriority::Idle: return QThread::IdlePriority;
    case EThreadPriority::Lowest: return QThread::LowestPriority;
    case EThreadPriority::Low: return QThread::LowPriority;
    case EThreadPriority::Normal: break;
    case EThreadPriority::High: return QThread::HighPriority;
    case EThreadPriority::Highest:
    case EThreadPriority::RealTime: return QThread::HighestPriority;
    case EThreadPriority::TimeCritical: return QThread::TimeCriticalPriority;
    }
    return QThread::NormalPriority;
}

TThread::TThread(const QByteArray& name, TObserver observer, QObject* parent)
    : QThread(parent), m_uniqueId(NextUniqueId()), m_name(name), m_observer(std::move(observer))
{
    // Asked for now, the core object is sure to outlive a static thread object.
    TCommonGlobal::Instance();
    if (!m_name.isEmpty())
        setObjectName(QString::fromLatin1(m_name.constData()));
}

TThread::~TThread()
{
    if (m_waitOnDestroy)
        wait();
    if (m_started)
        TCommonGlobal::Instance().UnregisterThread(*this);
}

TThread* TThread::FindById(qint64 uniqueId)
{
    return TCommonGlobal::Instance().FindThread(uniqueId);
}

void TThread::SetBody(QThread* target, std::function<void()> body)
{
    if (!body)
        return;
    m_body = std::move(body);
    if (target)
        moveToThread(target);
}

void TThread::Start()
{
    start(ToQtPriority(m_priorityKind));
}

void TThread::Start(EThreadPriority priority)
{
    m_priorityKind = priority;
    Start();
}

void TThread::WaitUntilStarted()
{
    while (!m_started)
        msleep(1);
}

bool TThread::wait(unsigned long milliseconds)
{
    const bool ended = QThread::wait(milliseconds);
    // Pairs with the store that ends run(). The sanitizer cannot see the lock that Qt uses for the same purpose.
    static_cast<void>(m_perThreadRecord.load());
    return ended;
}

void TThread::PostCommand(TInplaceAny&&) {}

void TThread::RegisterCurrentThread()
{
    TCallStackTags& record = TCallStackTags::ForCurrentThread();
    if (!m_name.isEmpty())
        record.name = m_name;
    m_perThreadRecord = &record;
    m_nativeThreadId = currentThreadId();
    TCommonGlobal::Instance().RegisterThread(*this);
    // Last, so that whoever has waited for the start finds the thread registered.
    m_started = true;
}

void TThread::run()
{
    RegisterCurrentThread();
    if (m_observer)
        m_observer(*this, EThreadEvent::Started);
    try {
        Execute();
    } catch (const abi::__forced_unwind&) {
        // This is how terminate() ends a thread; swallowing it would abort the program.
        throw;
    } catch (...) {
        // A TException has logged itself, and there is nobody here to tell.
    }
    if (m_observer)
        m_observer(*this, EThreadEvent::Finished);
    if (m_deleteWhenFinished)
        deleteLater();
    m_perThreadRecord = nullptr;
}

int TThread::Execute()
{
    if (m_body)
        m_body();
    return 0;
}

TWorkThread::TWorkThread(TFunction function, void* context, void* argument) : TThread("WorkThread")
{
    SetBody(nullptr, [=] { function(context, argument); });
}

TWorkThread::~TWorkThread()
{
    wait();
}
