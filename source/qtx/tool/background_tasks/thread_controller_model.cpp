/*
 * Keeps the registry of background tasks and presents the visible ones as a table. Controllers
 * with attention become rows through a queued call in the model's thread; the others go straight
 * into a hidden list. A timer drives Refresh, quickly while rows exist and slowly otherwise, and
 * signals just the rows that changed. When a worker is destroyed, its controller loses the worker
 * pointer, and a later call in the model's thread removes it and runs its finish steps. One lock
 * guards both lists; methods take it again while holding it, so it must be recursive.
 */
#include "qtx/tool/background_tasks/thread_controller_model.h"

#include "base/core/exception.h"
#include "base/texts/number_texts.h"
#include "base/threads/master_timer.h"
#include "qtx/application/gui_application.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/item_views/item_command_roles.h"
#include "qtx/views/models/model_helpers.h"

#include <QBrush>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cmath>
#include <map>

namespace {

constexpr int kColumnCount = 6;
constexpr int kSlowMode = 2;
constexpr int kFastMode = 20;
constexpr qint64 kNoMoreVisibleDelayMs = 800;

qint64 NowMs()
{
    return ProcessClockNanoseconds() / 1'000'000;
}

// Limits repaints to visible steps: 0.12341 and 0.12344 both become 0.1234, so Refresh sees no
// change between them.
double RoundTo4Decimals(double progress)
{
    return std::round(progress * 10000) / 10000;
}

// The document whose tasks are steered together, or null.
QObject* OwnerKey(const TAbstractThreadControllerPtr& controller)
{
    // TODO(qtx): group by the owner's parent document once documents have one.
    return controller->GetOwner();
}

int RunStateOf(TAbstractThreadController& controller)
{
    // Tested first because Abort also sets the run event, so a cancelled task would otherwise pass
    // for a running one.
    if (controller.IsCancelled())
        return TThreadControllerModel::kRunStateCancelled;
    return controller.IsRunning() ? TThreadControllerModel::kRunStateRunning
                                  : TThreadControllerModel::kRunStateSuspended;
}

// The worker does not stop at once; it goes on until its next CheckPoint.
void Suspend(TAbstractThreadController& controller)
{
    controller.RunEvent().Set(false);
    controller.Stopwatch().Stop();
}

void Resume(TAbstractThreadController& controller)
{
    controller.RunEvent().Set(true);
    controller.Stopwatch().Resume();
}

// Callers hold the registry's lock. The cancel event is set before the run event, so that a
// suspended worker, once woken, already finds itself cancelled and does not start another slice of
// work.
void Abort(TAbstractThreadController& controller)
{
    controller.CancelEvent().Set(true);
    controller.RunEvent().Set(true);
    controller.OnCancel();
}

} // namespace

TThreadControllerModel::TThreadControllerModel(QObject* parent) : TTableModel(parent)
{
    FollowMasterTimer(kSlowMode);
}

// Both timer connections are released first, so that no tick calls into a model that is being
// destroyed.
TThreadControllerModel::~TThreadControllerModel()
{
    m_fastSubscription.ReleaseConnection();
    m_slowSubscription.ReleaseConnection();
}

// May be called from a worker thread. A visible controller is listed when the model's thread
// handles the queued call, so FindController does not see it right after this returns. A null
// controller is ignored.
void TThreadControllerModel::RegisterController(TTaskSessionId id, TAbstractThreadControllerPtr controller)
{
    if (!controller)
        return;
    if (controller->HasAttention()) {
        QMetaObject::invokeMethod(this, "_registerVisibleController", Qt::QueuedConnection, Q_ARG(TTaskSessionId, id),
                                  Q_ARG(TAbstractThreadControllerPtr, controller));
        return;
    }
    // Hidden controllers have no rows, so they can be appended at once from the calling thread.
    const QMutexLocker lock(&m_lock);
    m_hidden.append(std::move(controller));
}

void TThreadControllerModel::_registerVisibleController(TTaskSessionId id, TAbstractThreadControllerPtr controller)
{
    {
        const QMutexLocker lock(&m_lock);
        beginInsertRows({}, int(m_visible.size()), int(m_visible.size()));
        m_visible.append(controller);
        endInsertRows();
        // Queued because SetNameDetail may emit from the worker, while the table must be updated
        // in the model's thread.
        connect(controller.get(), &TAbstractThreadController::signalNewName, this,
                &TThreadControllerModel::OnControllerNewName, Qt::QueuedConnection);
        emit signalSomeBackgroundTasks();
        if (controller->HasAttention())
            emit signalAttentionableThreadController(id);
    }
    // The elapsed time counts from the listing of the task, not from the start of its thread.
    controller->Stopwatch().Start();
}

// Compares the id that AttachThread took from the worker, not the one given to RegisterController.
// The position refers to whichever list holds the controller, so a caller that needs to know the
// list must check it. It is -1 when nothing matches.
TAbstractThreadControllerPtr TThreadControllerModel::FindController(TTaskSessionId id, int* pos) const
{
    const QMutexLocker lock(&m_lock);
    for (const auto* list : {&m_visible, &m_hidden})
        for (int i = 0; i < list->size(); ++i)
            if (list->at(i)->GetTaskSessionId() == id) {
                if (pos)
                    *pos = i;
                return list->at(i);
            }
    if (pos)
        *pos = -1;
    return {};
}

// The returned shared pointer keeps the controller alive after the lock is released, even if the
// task is removed meanwhile.
TAbstractThreadControllerPtr TThreadControllerModel::FindBusyController() const
{
    const QMutexLocker lock(&m_lock);
    for (const auto* list : {&m_visible, &m_hidden})
        for (const auto& controller : *list)
            if (controller->IsBusy())
                return controller;
    return {};
}

// The predicate runs under the lock, so it must not wait for a thread that needs the registry. An
// empty one throws before the lock is taken.
bool TThreadControllerModel::AnyControllerMatches(
    const std::function<bool(const TAbstractThreadControllerPtr&)>& predicate) const
{
    if (!predicate)
        throw std::bad_function_call();
    const QMutexLocker lock(&m_lock);
    for (const auto* list : {&m_hidden, &m_visible})
        for (const auto& controller : *list)
            if (predicate(controller))
                return true;
    return false;
}

// Appends to the given list and reports whether that list has entries, so pass an empty one to
// learn whether there are tasks.
bool TThreadControllerModel::CollectTaskNames(QStringList* names) const
{
    const QMutexLocker lock(&m_lock);
    for (const auto* list : {&m_visible, &m_hidden})
        for (const auto& controller : *list)
            names->append(controller->GetName());
    return !names->isEmpty();
}

// Finds the controller by its worker, so it has to be called before the thread object is
// destroyed. RunFinishSteps reads the text after that.
void TThreadControllerModel::SetFinishMessage(TThread* worker, int kind, const QString& text)
{
    if (!worker)
        return;
    const QMutexLocker lock(&m_lock);
    for (const auto* list : {&m_visible, &m_hidden})
        for (const auto& controller : *list)
            if (controller->GetWorkerThread() == worker) {
                controller->SetFinishMessage(kind, text);
                return;
            }
}

// Returns 0 for a null or unknown worker, the same as for a task whose message kind was not set.
int TThreadControllerModel::GetFinishMessageKind(TThread* worker) const
{
    if (!worker)
        return 0;
    const QMutexLocker lock(&m_lock);
    for (const auto* list : {&m_visible, &m_hidden})
        for (const auto& controller : *list)
            if (controller->GetWorkerThread() == worker)
                return controller->GetFinishMessageKind();
    return 0;
}

// A toggle is decided once, from the given controller, and then imposed on the others of its
// owner. With A running and B suspended, toggling A suspends A and leaves B suspended instead of
// swapping them. Cancelled tasks are skipped, and a task without an owner changes alone.
void TThreadControllerModel::ChangeRunState(int mode, const TAbstractThreadControllerPtr& controller, bool propagate)
{
    const QMutexLocker lock(&m_lock);
    if (!controller || controller->IsCancelled())
        return;
    bool run = mode != kSuspend;
    if (mode == kToggle)
        run = !controller->IsRunning();
    run ? Resume(*controller) : Suspend(*controller);
    if (QObject* key = propagate ? OwnerKey(controller) : nullptr)
        for (const auto& other : std::as_const(m_visible))
            if (other != controller && OwnerKey(other) == key && !other->IsCancelled())
                run ? Resume(*other) : Suspend(*other);
    emit signalActionsNeedUpdate();
}

void TThreadControllerModel::CancelController(const TAbstractThreadControllerPtr& controller)
{
    {
        const QMutexLocker lock(&m_lock);
        // A repeated cancel does not call OnCancel again, though the signal below is still sent.
        if (controller && !controller->IsCancelled())
            Abort(*controller);
    }
    emit signalActionsNeedUpdate();
}

bool TThreadControllerModel::CancelVisibleTask(TTaskSessionId id, bool condemn)
{
    // Held over both the search and the cancel, so the controller cannot change lists or be
    // removed in between. FindController and CancelController lock again on the same thread.
    const QMutexLocker lock(&m_lock);
    int pos = -1;
    TAbstractThreadControllerPtr controller = FindController(id, &pos);
    // The search covers both lists, so the match must still be shown to be a visible one.
    if (!controller || !m_visible.contains(controller))
        return false;
    // TODO(base): hand a condemn event to the worker of an audio queue when `condemn` is set.
    Q_UNUSED(condemn);
    CancelController(controller);
    return true;
}

bool TThreadControllerModel::CancelHiddenTask(TTaskSessionId id, bool condemn)
{
    const QMutexLocker lock(&m_lock);
    TAbstractThreadControllerPtr controller = FindController(id);
    // The mirror case: an id that belongs to a visible task is refused here.
    if (!controller || !m_hidden.contains(controller))
        return false;
    // TODO(base): hand a condemn event to the worker of an audio queue when `condemn` is set.
    Q_UNUSED(condemn);
    CancelController(controller);
    return true;
}

// Unlike CancelHiddenTask, it sends no signal and does not check whether the task was already
// cancelled, so OnCancel may run again.
void TThreadControllerModel::AbortHiddenTask(TTaskSessionId id)
{
    const QMutexLocker lock(&m_lock);
    for (const auto& controller : std::as_const(m_hidden))
        if (controller->GetTaskSessionId() == id) {
            Abort(*controller);
            return;
        }
}

// An out-of-range row gives null, including the -1 of a view without a current row and a row that
// has gone since the index was made.
TAbstractThreadControllerPtr TThreadControllerModel::GetVisibleController(int row) const
{
    const QMutexLocker lock(&m_lock);
    return row >= 0 && row < m_visible.size() ? m_visible.at(row) : TAbstractThreadControllerPtr();
}

int TThreadControllerModel::VisibleCount() const
{
    const QMutexLocker lock(&m_lock);
    return int(m_visible.size());
}

// Connected directly, so it runs in whichever thread destroys the worker.
void TThreadControllerModel::OnWorkerDestroyed(QObject* thread)
{
    {
        const QMutexLocker lock(&m_lock);
        for (const auto* list : {&m_visible, &m_hidden})
            for (const auto& controller : *list)
                if (controller->GetWorkerThread() == thread || !controller->GetWorkerThread()) {
                    controller->DropWorker();
                    break;
                }
    }
    // Rows may be changed in the model's thread alone, so the removal is posted there instead of
    // being done here.
    QTimer::singleShot(0, this, &TThreadControllerModel::RemoveFinishedControllers);
}

void TThreadControllerModel::OnControllerNewName()
{
    EmitColumnDataChanged(*this, 0);
    emit signalNewName();
}

// A controller without a worker counts as finished, so a worker must be attached before this runs.
void TThreadControllerModel::RemoveFinishedControllers()
{
    const QMutexLocker lock(&m_lock);
    // Takes out one controller per pass and then scans afresh, because the signals and finish
    // steps run other code that may change the lists and make an index stale.
    for (bool found = true; found;) {
        found = false;
        for (int i = int(m_visible.size()) - 1; i >= 0 && !found; --i)
            if (!m_visible.at(i)->GetWorkerThread()) {
                beginRemoveRows({}, i, i);
                // This copy keeps the controller alive for its finish steps after the list has let
                // go of it.
                const TAbstractThreadControllerPtr controller = m_visible.takeAt(i);
                endRemoveRows();
                // Starts the delay that OnSlowTick measures; each further removal starts it again.
                m_pendingRemovalTime = NowMs();
                if (m_visible.isEmpty())
                    emit signalNoMoreBackgroundTasks();
                RunFinishSteps(controller);
                found = true;
            }
        for (int i = int(m_hidden.size()) - 1; i >= 0 && !found; --i)
            if (!m_hidden.at(i)->GetWorkerThread()) {
                RunFinishSteps(m_hidden.takeAt(i));
                found = true;
            }
    }
}

void TThreadControllerModel::RunFinishSteps(const TAbstractThreadControllerPtr& controller)
{
    if (controller->ReportsOnFinish()) {
        // TODO(qtx): TGuiApplication::NotifyTaskFinished with the elapsed whole seconds.
    }
    if (!controller->GetFinishMessage().isEmpty())
        TException::ThrowUnless(true, controller->GetFinishMessage(), 0);
    controller->OnFinished();
}

// Swaps the refresh rate by moving from one timer subject to the other. Without an application
// nothing is connected.
void TThreadControllerModel::FollowMasterTimer(int mode)
{
    TLatentSubjectConnection& wanted = mode == kFastMode ? m_fastSubscription : m_slowSubscription;
    // The usual case, because Refresh asks for a mode on each call.
    if (wanted.IsConnected())
        return;
    auto* application = TGuiApplication::GetInstance();
    if (!application)
        return;
    (mode == kFastMode ? m_slowSubscription : m_fastSubscription).ReleaseConnection();
    TMasterTimer& timer = application->GetMasterTimer();
    if (mode == kFastMode)
        wanted = timer.Every50ms().observeWith(this, &TThreadControllerModel::Refresh);
    else
        wanted = timer.Every500ms().observeWith(this, &TThreadControllerModel::OnSlowTick);
}

// Reports the end of visible tasks with a delay, so that a task following closely does not cause a
// brief off and on. If the last row went at 10000 ms, the signal comes with the first slow tick
// after 10800, provided that no row is listed then.
void TThreadControllerModel::OnSlowTick()
{
    {
        const QMutexLocker lock(&m_lock);
        if (m_visible.isEmpty() && m_pendingRemovalTime != 0 &&
            NowMs() > m_pendingRemovalTime + kNoMoreVisibleDelayMs) {
            // Cleared so that the signal is sent once per emptying of the list.
            m_pendingRemovalTime = 0;
            emit signalNoMoreAttentionableThreadController();
        }
    }
    Refresh();
}

void TThreadControllerModel::Refresh()
{
    const QMutexLocker lock(&m_lock);
    if (m_visible.isEmpty()) {
        FollowMasterTimer(kSlowMode);
        return;
    }
    FollowMasterTimer(kFastMode);
    for (const auto& controller : std::as_const(m_visible)) {
        const double progress = RoundTo4Decimals(controller->GetProgress());
        const int code = controller->IsCancelled() ? TAbstractThreadController::kStateCancelled
                         : controller->IsRunning() ? TAbstractThreadController::kStateRunning
                                                   : TAbstractThreadController::kStateSuspended;
        // The stored values are those of the last refresh. A new controller has the code
        // kStateNotRefreshed, which none of the three codes above equals, so it counts as changed
        // the first time.
        if (progress != controller->GetLastProgress() || code != controller->GetStateCode()) {
            controller->SetRefreshed(progress, code);
            // Called to feed the estimator; the text is fetched later through data().
            controller->Estimator().EstimateText(progress);
            m_changed.append(controller);
        }
        QObject* key = OwnerKey(controller);
        // Keeps one entry per owner, the task that is furthest behind: of two at 0.30 and 0.20,
        // the second replaces the first. Tasks without an owner do not match each other, so each
        // gets its own entry.
        auto same =
            std::find_if(m_leastAdvanced.begin(), m_leastAdvanced.end(),
                         [&](const TAbstractThreadControllerPtr& entry) { return key && OwnerKey(entry) == key; });
        if (same == m_leastAdvanced.end())
            m_leastAdvanced.append(controller);
        else if (progress < (*same)->GetLastProgress())
            *same = controller;
    }
    std::map<QObject*, int> wanted;
    for (int row = 0; row < m_visible.size(); ++row) {
        const TAbstractThreadControllerPtr& controller = m_visible.at(row);
        if (m_changed.contains(controller))
            EmitRowDataChanged(*this, row);
        if (OwnerKey(controller) && m_leastAdvanced.contains(controller)) {
            // TODO(qtx): TDocument::UpdateTaskProgress of the owner with the estimator and state code; record a
            // result other than 0 that differs from RunStateOf(*controller) in `wanted`.
            Q_UNUSED(RunStateOf);
        }
    }
    for (const auto& [key, state] : wanted)
        for (const auto& controller : QVector(m_visible))
            if (OwnerKey(controller) == key) {
                if (state == kRunStateSuspended)
                    ChangeRunState(kSuspend, controller, false);
                else if (state == kRunStateCancelled)
                    CancelController(controller);
                else
                    ChangeRunState(kResume, controller, false);
            }
    // Both lists are members that hold shared pointers; left filled, they would keep ended
    // controllers alive and report stale changes at the next refresh.
    m_leastAdvanced.clear();
    m_changed.clear();
}

int TThreadControllerModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent has no rows.
    return parent.isValid() ? 0 : VisibleCount();
}

int TThreadControllerModel::columnCount(const QModelIndex&) const
{
    return kColumnCount;
}

namespace {

Qt::Alignment ColumnAlignment(int column)
{
    return (column == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
}

// A status hides those after it: the priority shows just while the task is running and not
// cancelled.
QString StatusText(TAbstractThreadController& controller)
{
    if (controller.IsCancelled())
        return QCoreApplication::translate("TThreadControllerModel", "Cancelled...");
    if (!controller.IsRunning())
        return QCoreApplication::translate("TThreadControllerModel", "Suspended");
    switch (controller.GetPriority()) {
    case TAbstractThreadController::kRelaxed:
        return QCoreApplication::translate("TThreadControllerModel", "Lowest Priority");
    case TAbstractThreadController::kLow: return QCoreApplication::translate("TThreadControllerModel", "Low Priority");
    default: return QCoreApplication::translate("TThreadControllerModel", "Normal");
    }
}

} // namespace

QVariant TThreadControllerModel::data(const QModelIndex& index, int role) const
{
    // The shared pointer keeps the controller alive through the call. An invalid index has row -1
    // and so gives null as well.
    const TAbstractThreadControllerPtr controller = GetVisibleController(index.row());
    if (!index.isValid() || !controller)
        return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return int(ColumnAlignment(column));
    if (role == Qt::BackgroundRole)
        return column == 5 ? QVariant(QBrush(QColor(240, 240, 240))) : QVariant();
    if (role == Qt::ForegroundRole)
        return column == 5 ? QVariant(GetColorTheme().GetTextColor(ETextColor(1))) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    const QMutexLocker lock(&m_lock);
    switch (column) {
    case 0: return controller->GetName();
    case 1: return StatusText(*controller);
    // Nanoseconds become whole milliseconds: 1,500,000,000 gives 1500.
    case 2: return MillisecondsToQString(int(std::round(controller->Stopwatch().ElapsedNanoseconds() / 1e6)));
    case 3: return controller->Estimator().GetRemainingText();
    case 4: {
        const double progress = controller->GetProgress();
        // The work is done, but the row stays until the worker is destroyed. Below 1, a share of
        // 0.4567 reads "45.67 %".
        if (progress >= 1)
            return QCoreApplication::translate("TThreadControllerModel", "Finishing");
        return QStringLiteral("%1 %").arg(progress * 100, 0, 'f', 2);
    }
    // A bare number, not text, for the progress-bar delegate that the window sets on this column.
    case 5: return controller->GetProgress();
    default: return {};
    }
}

QVariant TThreadControllerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The order must match the column cases in data().
    static const char* const kHeaders[kColumnCount] = {"Name",      "Status",     "Elapsed",
                                                       "Remaining", "Progress %", "Progress Bar"};
    if (orientation == Qt::Horizontal && section >= 0 && section < kColumnCount) {
        if (role == Qt::DisplayRole)
            return QFile::tr(kHeaders[section]);
        if (role == Qt::TextAlignmentRole)
            return int(ColumnAlignment(section));
    }
    return TTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TThreadControllerModel::flags(const QModelIndex& index) const
{
    // Also covers an index whose row has been removed since it was made.
    if (!index.isValid() || !GetVisibleController(index.row()))
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

// Accepts no edits. The delete role cancels the task behind the row; the row itself goes later,
// when the worker has been destroyed. Any other role is refused.
bool TThreadControllerModel::setData(const QModelIndex& index, const QVariant&, int role)
{
    if (role != ItemDeleteRole || !index.isValid())
        return false;
    const QMutexLocker lock(&m_lock);
    const TAbstractThreadControllerPtr controller = GetVisibleController(index.row());
    if (!controller)
        return false;
    Abort(*controller);
    return true;
}

TThreadControllerModel* GetThreadControllerRegistry()
{
    auto* application = TGuiApplication::GetInstance();
    return application ? application->GetThreadControllerModel() : nullptr;
}

bool IsAnyTaskBusy()
{
    TThreadControllerModel* registry = GetThreadControllerRegistry();
    return registry && registry->FindBusyController();
}

// Returns -1 for an unknown id or without a registry, which no real share from 0 to 1 can equal.
double GetTaskProgress(TTaskSessionId id)
{
    TThreadControllerModel* registry = GetThreadControllerRegistry();
    const TAbstractThreadControllerPtr controller = registry ? registry->FindController(id) : nullptr;
    return controller ? controller->GetProgress() : -1;
}

// Works for a controller that is not listed too, since the registry serves just for its lock. The
// caller must keep the controller alive during the call. Without a registry nothing is cancelled.
void CancelThreadController(TAbstractThreadController* controller)
{
    TThreadControllerModel* registry = GetThreadControllerRegistry();
    if (!controller || !registry)
        return;
    const QMutexLocker lock(&registry->Lock());
    Abort(*controller);
}
