/*
 * Opens and closes an edit scope on a wave, with the nesting count in the wave's version control
 * deciding which scope does the work. The outermost one remembers the content and the selection,
 * then either commits or, once abandoned, puts them back. Both need a count of exactly 1, so the
 * destructor runs them before EndBatch(), which it reaches even when they throw.
 */
#include "wave/document/versions/scoped_wave_transaction.h"

#include "base/logging/log.h"
#include "wave/document/wave.h"

TScopedWaveTransaction::TScopedWaveTransaction(TWave& wave, const TTransactionKind& kind, const QByteArray& mergeKey)
    : TScopedMutationTracker<TWave>(wave), m_wave(&wave), m_kind(kind), m_mergeKey(mergeKey)
{
    TWaveVersionControl& control = wave.MutableVersionControl();
    control.OnBeginTransaction(kind.id, mergeKey);
    // The count before the increment decides: 0 makes this scope the outermost, while one opened
    // inside it sees 1 and stores no start state.
    if (control.nesting++ == 0) {
        m_outermost = true;
        m_startContent = control.CurrentHandle();
        m_startSelection = wave.GetSelectionState();
    }
    // TODO(wave): a snapshot of the first view, once the wave views exist.
}

TScopedWaveTransaction::~TScopedWaveTransaction()
{
    try {
        if (m_active && !m_cancelled)
            ApplyNames(defaultUndoName, defaultRedoName);
        else if (!m_active && m_outermost)
            RestoreStartState();
    } catch (...) {
        LOG_NO_GO_ZONE() << "a wave transaction failed to close";
    }
    m_wave->MutableVersionControl().EndBatch();
}

bool TScopedWaveTransaction::IsOutermost() const
{
    return m_outermost && m_wave->VersionControl().nesting == 1;
}

void TScopedWaveTransaction::RestoreStartState()
{
    TWaveVersionControl& control = m_wave->MutableVersionControl();
    if (control.nesting != 1 || !m_startContent)
        return;
    // An unchanged handle means that there is no content to put back, and only the selection is
    // restored.
    if (control.CurrentHandle() != m_startContent) {
        control.SetCurrent(m_startContent);
        m_wave->RenewEditId();
        control.Publish();
        m_wave->UpdateEditMarks();
    }
    m_wave->ApplySelectionState(m_startSelection);
}

void TScopedWaveTransaction::ApplyNames(const QString& label, const QString& detail)
{
    TWaveVersionControl& control = m_wave->MutableVersionControl();
    if (control.nesting != 1)
        return;
    if (!label.isEmpty())
        m_labelOverride = label;
    // Set before the work starts, so that an exception further down does not make the destructor
    // commit a second time.
    m_cancelled = true;

    // Markers are normalised before publishing, so that the published content and the version made
    // from it agree.
    if (m_startContent && control.Current().markers != m_startContent->markers)
        NormaliseChangedMarkers(control.Detach());
    control.PublishAndNotify(*m_wave);
    m_wave->UpdateEditMarks();
    TRef<TWaveVersion> version = control.MakeVersion(*m_wave);
    // TODO(wave): the view after the edit, once the wave views exist.
    m_recorded = control.Repository().Record(std::move(version), m_viewBefore, nullptr, m_kind, m_mergeKey,
                                             m_labelOverride, detail);
    if (m_recorded)
        emit m_wave->signalDataChanged();
}
