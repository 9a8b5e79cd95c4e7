#pragma once

#include "qtx/tool/background_tasks/thread_controller.h"

#include <atomic>

/// A short worker of the built-in self-test of the background tasks: counts to its total, one step a millisecond,
/// through its controller's checkpoints. Deletes itself when it ends.
class TTestThread : public TThread {
public:
    TTestThread();
    ~TTestThread() override;

    TAbstractThreadController* controller = nullptr;
    TAbstractThreadControllerPtr sharedController;
    std::atomic<int> count = 0;
    int total = 0;

protected:
    int Execute() override;
};

/// Reports the progress of a test thread.
class TDebugThreadController final : public TAbstractThreadController {
    Q_OBJECT

public:
    using TAbstractThreadController::TAbstractThreadController;

    double GetProgress() const override;

    QPointer<TTestThread> thread;
};

/// Starts twenty visible test tasks of n to 2n steps each; the lengths repeat from call to call.
void StartTestTasks(int n);
/// The self-test: a batch of short tasks and a batch of long ones.
void TestThreadController(int* counter);
