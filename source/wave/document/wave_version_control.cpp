/*
 * Holds a wave's content under three references: the current one that edits work on, the published
 * one that reader threads take, and the one observers were last told about. An edit detaches the
 * current content, changes it and publishes it; when the mutation scope ends, OnEndMutation
 * compares the current with the last notified state and has the wave announce a difference. The
 * history stores versions that share parts of the content, and restoring one builds a new content,
 * publishes it and announces the switch itself. setupRepository has to run before history can be
 * recorded or compared with the saved entry.
 */
#include "wave/document/wave_version_control.h"

#include "audio/markers/marker_sequence.h"
#include "base/threads/call_stack_tag_scope.h"
#include "base/undo/scoped_mutation_tracker.h"
#include "qtx/tool/texts/file_list_text.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"

#include <QCoreApplication>

#include <thread>

namespace {

// A short spin: the lock is only held to swap or count one pointer.
class TSpinGuard {
public:
    explicit TSpinGuard(std::atomic_flag& flag) : m_flag(flag)
    {
        // The inner loop only reads the flag, so waiting threads do not keep writing to it while
        // it is held. Acquire here pairs with the release in the destructor, which makes the
        // previous holder's change of the pointer visible.
        while (m_flag.test_and_set(std::memory_order_acquire)) {
            while (m_flag.test(std::memory_order_relaxed))
                std::this_thread::yield();
        }
    }
    ~TSpinGuard() { m_flag.clear(std::memory_order_release); }
    TSpinGuard(const TSpinGuard&) = delete;
    TSpinGuard& operator=(const TSpinGuard&) = delete;

private:
    std::atomic_flag& m_flag;
};

QString SaveFileNameText(const TWave& wave)
{
    QStringList paths;
    for (const TFileName& name : wave.GetFileNames())
        paths.append(name.ToQString());
    return JoinFileListText(paths, 0);
}

} // namespace

// The caller must pass a content that it may change, as setupRepository does with the result of
// Detach.
void NormaliseChangedMarkers(TWaveReadContext& content)
{
    const TMarkerSequence& markers = *content.markers;
    if (markers.IsEmpty() || markers.SortMode() == EMarkerSortMode::kByPosition)
        return;
    // TODO(audio): repair a broken CD-track arrangement too, once the marker model can tell of one.
    content.MutableMarkers().EnsurePositionOrder();
}

void TWavePublishedSlot::Store(TRef<TWaveReadContext> content)
{
    {
        const TSpinGuard guard(m_lock);
        // The swap leaves the old reference in the parameter. Dropping the last reference can free
        // a whole content, and doing that under the lock would make Take wait and TryTake fail for
        // as long.
        std::swap(m_content, content);
    }
    // The old content is released here, outside the lock.
}

TRef<TWaveReadContext> TWavePublishedSlot::Take() const
{
    const TSpinGuard guard(m_lock);
    // The copy is made before the guard lets go, so the content is counted for the caller before a
    // Store can drop the slot's own reference.
    return m_content;
}

bool TWavePublishedSlot::TryTake(TRef<TWaveReadContext>& content) const noexcept
{
    // TSpinGuard would wait here, so the flag is handled directly. A failed attempt leaves the
    // caller's reference as it was and must not clear the flag, which belongs to another thread.
    if (m_lock.test_and_set(std::memory_order_acquire))
        return false;
    content = m_content;
    m_lock.clear(std::memory_order_release);
    return true;
}

// The initialisers rely on m_current being declared first. All three references start at the same
// shared empty content.
TWaveVersionControl::TWaveVersionControl()
    : m_current(TWaveReadContext::SharedEmpty()), m_lastNotified(m_current),
      m_published(MakeRef<TWavePublishedSlot>(m_current))
{
}

TWaveVersionControl::~TWaveVersionControl() = default;

// Call this before each change. m_current may refer to another object afterwards, so a reference
// taken earlier from Current() can still show the old content.
TWaveReadContext& TWaveVersionControl::Detach()
{
    TWaveReadContext::Detach(m_current);
    return *m_current;
}

void TWaveVersionControl::SetCurrent(TRef<TWaveReadContext> content)
{
    m_current = std::move(content);
}

void TWaveVersionControl::Publish(const TRef<TWaveReadContext>& content)
{
    m_published->Store(content);
}

TRef<TWaveReadContext> TWaveVersionControl::GetPublishedContent() const
{
    return m_published->Take();
}

TSamplePattern TWaveVersionControl::GetPublishedAudioProperties() const
{
    // The temporary reference keeps the content alive while the pattern is copied out, even if the
    // main thread publishes another one meanwhile.
    return GetPublishedContent()->pattern;
}

void TWaveVersionControl::PublishAndNotify(TWave& wave)
{
    // The scope opens before publishing, so the announcement follows when it closes and observers
    // find readers already served with the new content. Inside an outer scope it waits for that
    // one.
    const TScopedMutationTracker batch(wave);
    Publish(m_current);
}

void TWaveVersionControl::SetLastNotified(TRef<TWaveReadContext> content, const TWaveSelectionState& selection)
{
    m_lastNotified = std::move(content);
    m_lastNotifiedSelection = selection;
}

void TWaveVersionControl::OnEndMutation(QObject* document)
{
    auto* wave = qobject_cast<TWave*>(document);
    if (!wave)
        return;
    const TWaveSelectionState selection = wave->GetSelectionState();
    // m_lastNotified keeps its content shared, so a later Detach has to give the wave a different
    // object. That is why comparing references is enough to notice an edit.
    if (m_current == m_lastNotified && selection == m_lastNotifiedSelection)
        return;
    // The last notified state is replaced only after sending, so it can still be compared during
    // the announcement. The selection stored is the one read beforehand, so an observer that moves
    // it causes a new announcement at the next scope end.
    wave->SendBatchedNotifications();
    SetLastNotified(m_current, selection);
}

void TWaveVersionControl::setupRepository(TWave& wave)
{
    // The callbacks capture the wave by reference, so the wave must outlive their use by the
    // repository.
    m_repository.SetRestoreCallback(
        [this, &wave](const TRef<const TAbstractVersion>& version, const TRef<TAbstractViewSnapshot>& view) {
            // A null version or one of another type becomes the shared empty version, so
            // RestoreVersion can dereference what it gets.
            const auto* waveVersion = dynamic_cast<const TWaveVersion*>(version.get());
            return RestoreVersion(
                wave, TRef<const TWaveVersion>(waveVersion ? waveVersion : TWaveVersion::SharedEmpty().get()), view);
        });
    m_repository.SetChangedCallback([this, &wave] { OnHistoryChanged(wave); });
    m_repository.SetLogPolicyCallback(
        [] { return gKeepUndoneRepositoryVersion ? kKeepUndoneEntries : kDiscardUndoneEntries; });

    // The order is repaired before MakeVersion, so the initial version records sorted markers. The
    // test is made here too, so that content which needs no repair is not detached.
    if (!m_current->markers->IsEmpty() && m_current->markers->SortMode() != EMarkerSortMode::kByPosition)
        NormaliseChangedMarkers(Detach());
    TRef<TWaveVersion> version = MakeVersion(wave);

    m_repository.Reset();
    TVersionEntry entry(kInitialVersionKind, std::move(version), {}, nullptr, nullptr);
    entry.label = QCoreApplication::translate("History", kInitialVersionKind.label);
    entry.detail = SaveFileNameText(wave);
    m_repository.NoteKind(kInitialVersionKind);
    m_repository.Append(std::move(entry));
    // Readiness comes after the initial entry is in place; while it is off, OnHistoryChanged does
    // nothing and IsHistoryModified is false.
    m_repository.SetReady(true);

    Publish(m_current);
    savedEntryId = m_repository.CurrentEntryId();
    // TODO(wave): resize the wave's channel read buffers, once the cached segment reading exists.
}

void TWaveVersionControl::ClearHistory()
{
    // Switched off first, so a change reported by Reset sends no signals. The saved id 0 then
    // stands for no saved entry.
    m_repository.SetReady(false);
    m_repository.Reset();
    savedEntryId = 0;
}

TRef<TWaveVersion> TWaveVersionControl::MakeVersion(const TWave& wave) const
{
    auto version = MakeRef<TWaveVersion>();
    const TWaveReadContext& content = *m_current;
    version->segmentLists = content.segmentLists;
    version->markers = content.markers;
    version->pattern = content.pattern;
    version->sourceFiles = content.sourceFiles;
    version->musicInfo = content.musicInfo;
    version->fileFormat = content.fileFormat;
    // The selection is kept by the wave and not by the content, so it is fetched separately.
    version->selection = wave.GetSelectionState();
    // TODO(audio_io): routing mode 0 when the wave's master-section routing mode is 1.
    version->routingMode = 2;
    return version;
}

// This also acts on the wave, by applying the selection and perhaps renewing the edit id, so use
// it only to switch the wave and not to inspect a version. A null routingMode is accepted.
TRef<TWaveReadContext> TWaveVersionControl::MakeContentFromVersion(TWave& wave, const TWaveVersion& version,
                                                                   int32_t* routingMode)
{
    auto content = MakeRef<TWaveReadContext>();
    content->pattern = version.pattern;
    content->sourceFiles = version.sourceFiles;
    content->segmentLists = version.segmentLists;
    content->musicInfo = version.musicInfo;
    content->fileFormat = version.fileFormat;
    // A private sequence, so that the next marker edit cannot reach into the history.
    content->markers = MakeRef<TMarkerSequence>(*version.markers);
    content->markers->RefreshPositions();
    wave.ApplySelectionState(version.selection);
    if (routingMode)
        *routingMode = version.routingMode;
    // The edit id stays only for a version with no segment lists and the empty content's pattern;
    // one without audio but with its own pattern still renews it.
    if (!version.segmentLists.isEmpty() || !(version.pattern == TWaveReadContext::SharedEmpty()->pattern))
        wave.RenewEditId();
    return content;
}

bool TWaveVersionControl::RestoreVersion(TWave& wave, const TRef<const TWaveVersion>& version,
                                         const TRef<TAbstractViewSnapshot>& view)
{
    const TScopedMutationTracker batch(wave);
    // The old state is taken before MakeContentFromVersion moves the wave's selection. The counted
    // reference keeps the old content alive for the comparison in AnnounceVersionSwitch.
    const TRef<TWaveReadContext> previous = m_current;
    const TWaveSelectionState previousSelection = wave.GetSelectionState();
    const QVector<TMarkerId> previousMarkers = wave.GetMarkerSelection().Ids();
    int32_t routingMode = 2;
    m_current = MakeContentFromVersion(wave, *version, &routingMode);
    // TODO(audio_io): restore the routing that the version recorded, once versions record the wave's own.
    TWave::TRestoreExtras extras;
    Publish(m_current);
    wave.UpdateEditMarks();
    wave.AnnounceVersionSwitch(*previous, previousSelection, previousMarkers, view, &extras);
    // What was announced here is not announced again when the scope closes.
    SetLastNotified(m_current, wave.GetSelectionState());
    return true;
}

bool TWaveVersionControl::RecordNow(TWave& wave, const TTransactionKind& kind)
{
    // TODO(wave): the view snapshots of the first view, once the wave views exist.
    const bool recorded = m_repository.Record(MakeVersion(wave), nullptr, nullptr, kind, {}, {}, {});
    if (recorded)
        emit wave.signalDataChanged();
    return recorded;
}

void TWaveVersionControl::OnHistoryChanged(TWave& wave)
{
    if (!m_repository.IsReady())
        return;
    // A change made inside a save transaction moves the saved mark to the new entry. This precedes
    // the signals, so observers that ask IsHistoryModified are told that the wave is unmodified.
    if (IsCallStackTagActive<kWaveSaveTransaction_tag>())
        savedEntryId = m_repository.CurrentEntryId();
    emit wave.signalHistoryCursorChange();
    emit wave.signalDataChanged();
}

bool TWaveVersionControl::IsHistoryModified() const
{
    // With entry 7 saved, undoing to 6 gives true and redoing to 7 gives false again.
    return m_repository.IsReady() && savedEntryId != 0 && savedEntryId != m_repository.CurrentEntryId();
}

// The reference is valid only as long as the entry, or another holder, keeps the version.
const TWaveVersion& TWaveVersionControl::VersionOf(const TVersionEntry& entry)
{
    const auto* version = dynamic_cast<const TWaveVersion*>(entry.version.get());
    return version ? *version : *TWaveVersion::SharedEmpty();
}
