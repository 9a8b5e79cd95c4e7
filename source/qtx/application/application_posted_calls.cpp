/*
 * Runs slots and execution objects later, dropping a slot call that is already waiting in the same
 * list. PostCall stores the call and starts a driver, which comes back through _ExecuteOneCall for
 * a delayed call or _ExecuteAsapCalls for a whole batch. PostAsynchroExecution goes its own way,
 * with no list and no check for duplicates.
 */
#include "qtx/application/application_state.h"

namespace {

void Invoke(const TPostedCall& call)
{
    if (call.target)
        QMetaObject::invokeMethod(call.target, call.member.constData(), Qt::DirectConnection);
}

} // namespace

// The slots run outside the lock: one that waits for a worker would otherwise block that worker's next request.

void TApplication::PostCall(QObject* target, const char* member, int delayCode)
{
    const TPostedCall call{target, member};
    const bool delayed = delayCode != kDelayQueued;

    const std::lock_guard lock(m_app->postedCallMutex);
    QList<TPostedCall>& pending = delayed ? m_app->delayedCalls : m_app->asapCalls;
    // A repeated call is dropped together with its delay; the first one's delay stands.
    if (pending.contains(call))
        return;
    pending.append(call);

    // A delayed call has its own driver, the asap list one per batch: posting A, B, A starts a
    // driver at the first A, when the size is 1, and none after it.
    if (delayed)
        (new TPostedCallDriver(this, "_ExecuteOneCall", call))->Start(delayCode);
    else if (pending.size() == 1)
        (new TPostedCallDriver(this, "_ExecuteAsapCalls", {}))->Start(kDelayQueued);
}

void TApplication::_ExecuteOneCall(const TPostedCall& call)
{
    {
        const std::lock_guard lock(m_app->postedCallMutex);
        QList<TPostedCall>& pending = m_app->delayedCalls;
        if (call.target)
            pending.removeOne(call);
        else
            pending.erase(
                std::remove_if(pending.begin(), pending.end(), [](const auto& other) { return !other.target; }),
                pending.end());
    }
    // The entry has left the list by now, so the slot can post itself again.
    Invoke(call);
}

void TApplication::_ExecuteAsapCalls()
{
    QList<TPostedCall> batch;
    {
        const std::lock_guard lock(m_app->postedCallMutex);
        // Swapping empties the list, so the first call posted by a slot starts a new driver.
        batch.swap(m_app->asapCalls);
    }
    for (const TPostedCall& call : std::as_const(batch))
        Invoke(call);
}

void TApplication::PostAsynchroExecution(std::unique_ptr<IAsynchroExecution> execution, int delayCode)
{
    // The variant carries a bare pointer, and ownership travels with it until _HandlePostedCall
    // puts it back into a unique_ptr.
    const QVariant argument = QVariant::fromValue<void*>(execution.release());
    auto* procedure = new TAsynchroProcedure(this, "_HandlePostedCall", nullptr, {argument});
    procedure->moveToThread(thread());
    procedure->Start(delayCode);
}

void TApplication::_HandlePostedCall(const TAsynchroProcedure& proc)
{
    const std::unique_ptr<IAsynchroExecution> execution(
        static_cast<IAsynchroExecution*>(proc.GetArguments().value(0).value<void*>()));
    if (execution)
        execution->Execute();
}
