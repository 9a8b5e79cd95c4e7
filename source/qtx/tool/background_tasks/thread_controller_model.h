#pragma once

#include "base/events/subject.h"
#include "qtx/tool/background_tasks/thread_controller.h"
#include "qtx/views/models/item_models.h"

#include <QRecursiveMutex>
#include <QStringList>
#include <QVector>

#include <functional>

/// The process-wide list of task controllers: the visible ones are the rows of the background task monitor, the
/// hidden ones are listed only. Registers from any thread, steers the tasks, removes them when their workers end and
/// refreshes their progress on the master timer.
class TThreadControllerModel : public TTableModel {
    Q_OBJECT

public:
    enum ERunState { kRunStateCancelled = 1, kRunStateSuspended = 2, kRunStateRunning = 3 };
    enum EChangeMode { kSuspend = 0, kResume = 2, kToggle = 7 };

    explicit TThreadControllerModel(QObject* parent = nullptr);
    ~TThreadControllerModel() override;

    QRecursiveMutex& Lock() const { return m_lock; }

    void RegisterController(TTaskSessionId id, TAbstractThreadControllerPtr controller);
    TAbstractThreadControllerPtr FindController(TTaskSessionId id, int* pos = nullptr) const;
    TAbstractThreadControllerPtr FindBusyController() const;
    bool AnyControllerMatches(const std::function<bool(const TAbstractThreadControllerPtr&)>& predicate) const;
    bool CollectTaskNames(QStringList* names) const;
    void SetFinishMessage(TThread* worker, int kind, const QString& text);
    int GetFinishMessageKind(TThread* worker) const;

    void ChangeRunState(int mode, const TAbstractThreadControllerPtr& controller, bool propagate);
    void CancelController(const TAbstractThreadControllerPtr& controller);
    bool CancelVisibleTask(TTaskSessionId id, bool condemn);
    bool CancelHiddenTask(TTaskSessionId id, bool condemn);
    void AbortHiddenTask(TTaskSessionId id);

    /// The visible controller of a row, or empty.
    TAbstractThreadControllerPtr GetVisibleController(int row) const;
    int VisibleCount() const;

    /// Direct connection from a worker thread object's destroyed signal.
    void OnWorkerDestroyed(QObject* thread);
    void OnControllerNewName();
    void RemoveFinishedControllers();
    void Refresh();
    void FollowMasterTimer(int mode);

    /// Table of the visible controllers.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void signalNewName();
    void signalActionsNeedUpdate();
    void signalAttentionableThreadController(TTaskSessionId id);
    void signalNoMoreAttentionableThreadController();
    void signalSomeBackgroundTasks();
    void signalNoMoreBackgroundTasks();

public slots:
    void _registerVisibleController(TTaskSessionId id, TAbstractThreadControllerPtr controller);

private:
    void RunFinishSteps(const TAbstractThreadControllerPtr& controller);
    void OnSlowTick();

    mutable QRecursiveMutex m_lock;
    QVector<TAbstractThreadControllerPtr> m_visible;
    QVector<TAbstractThreadControllerPtr> m_hidden;
    qint64 m_pendingRemovalTime = 0;
    QVector<TAbstractThreadControllerPtr> m_leastAdvanced;
    QVector<TAbstractThreadControllerPtr> m_changed;
    TLatentSubjectConnection m_fastSubscription;
    TLatentSubjectConnection m_slowSubscription;
};

/// The application's registry, or null.
TThreadControllerModel* GetThreadControllerRegistry();
bool IsAnyTaskBusy();
double GetTaskProgress(TTaskSessionId id);
void CancelThreadController(TAbstractThreadController* controller);
