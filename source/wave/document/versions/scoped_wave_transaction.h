#pragma once

#include "base/undo/abstract_transaction.h"
#include "base/undo/scoped_mutation_tracker.h"
#include "base/undo/transaction_kind.h"
#include "wave/document/versions/wave_version.h"

class TWave;

/// The scope of one undoable edit of a wave. While it lives the wave's content may change freely; when the outermost
/// transaction of the wave ends it commits: it publishes the content, takes a version and records it as one step of
/// the history under its kind. Inner transactions record nothing, so an edit that calls other edits is one step. It
/// is also a mutation scope: the observers hear of the changes once, when the last scope closes.
///
/// An edit that fails abandons it (Abandon()); an abandoned outermost transaction puts back the content and the
/// selection that the wave had when it opened, and records nothing. The names of SetNames() are the label and the
/// detail of the entry. Main thread.
class TScopedWaveTransaction final : public TScopedMutationTracker<TWave>, public TAbstractTransaction {
public:
    /// The kind must outlive the history: it is a static constant. Marker edits pass the marker's id as the key.
    TScopedWaveTransaction(TWave& wave, const TTransactionKind& kind, const QByteArray& mergeKey = {});
    ~TScopedWaveTransaction() override;

    TWave& GetWave() const { return *m_wave; }
    const TTransactionKind& GetKind() const { return m_kind; }
    bool IsEnabled() const { return m_active; }
    bool IsCommitted() const { return m_cancelled; }
    /// After the commit: whether an entry was added or updated.
    bool IsRecorded() const { return m_recorded; }
    /// Whether this is the outermost open transaction of its wave.
    bool IsOutermost() const;

protected:
    /// The commit.
    void ApplyNames(const QString& label, const QString& detail) override;

private:
    void RestoreStartState();

    TRef<TWave> m_wave;
    const TTransactionKind& m_kind;
    QByteArray m_mergeKey;
    TRef<TWaveReadContext> m_startContent;
    TWaveSelectionState m_startSelection;
    bool m_outermost = false;
    TRef<TAbstractViewSnapshot> m_viewBefore;
    QString m_labelOverride;
    bool m_recorded = false;
};
