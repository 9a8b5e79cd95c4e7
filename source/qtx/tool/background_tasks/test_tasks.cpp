/*
 * Feeds the task registry with dummy workers that sleep and count, so that listing, progress,
 * suspending and cancelling can be tried on tasks of known length.
 */
#include "qtx/tool/background_tasks/test_tasks.h"

#include "base/core/type_id.h"
#include "qtx/tool/background_tasks/thread_controller_model.h"

#include <random>

TTestThread::TTestThread() : TThread("Test Thread")
{
    SetDeleteWhenFinished(true);
}

TTestThread::~TTestThread()
{
    sharedController.reset();
}

int TTestThread::Execute()
{
    while (count < total) {
        QThread::msleep(1);
        // May block while the task is suspended and returns once it is cancelled, so the cancel
        // test has to follow it.
        controller->CheckPoint();
        if (controller->IsCancelled())
            break;
        ++count;
    }
    return 0;
}

double TDebugThreadController::GetProgress() const
{
    // The thread object may already be gone while the registry still lists its controller.
    return thread && thread->total > 0 ? double(thread->count) / double(thread->total) : 1;
}

void StartTestTasks(int n)
{
    std::mt19937_64 generator(1);
    TThreadControllerModel* registry = GetThreadControllerRegistry();
    for (int i = 0; i < 20; ++i) {
        auto* thread = new TTestThread;
        // The product's upper half lies between 0 and n - 1, so n = 100 gives 100 to 199 steps.
        // The fixed seed makes the lengths repeat.
        thread->total = n + int((quint64(quint32(generator())) * quint64(n)) >> 32);
        auto* controller = new TDebugThreadController(
            nullptr, QStringLiteral("TestTask %1 - %2").arg(i).arg(thread->total), true, true);
        controller->thread = thread;
        thread->controller = controller;
        thread->sharedController = MakeThreadControllerPtr(controller);
        if (registry)
            registry->RegisterController(TTaskSessionId(NextUniqueId()), thread->sharedController);
        controller->AttachThread(thread);
        thread->SetPriorityKind(EThreadPriority::Normal);
        // Comes last because Execute uses the controller without a null check.
        thread->Start(EThreadPriority::Normal);
    }
}

void TestThreadController(int* counter)
{
    // TODO(base): register with the self-test runner as "TestThreadController", suite "test", category "Ui".
    StartTestTasks(100);
    StartTestTasks(2000);
    ++*counter;
}
