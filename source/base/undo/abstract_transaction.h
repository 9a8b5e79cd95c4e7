#pragma once

#include <QString>

/// Base of the scoped transactions round an edit of a document. Naming a transaction is what commits it: early
/// through SetNames(), or from the destructor of the derived class, which calls SetNames() without names.
class TAbstractTransaction {
public:
    TAbstractTransaction() = default;
    virtual ~TAbstractTransaction() = default;
    Q_DISABLE_COPY_MOVE(TAbstractTransaction)

    /// Applies the names, with the defaults in place of empty ones. Does nothing once abandoned or committed.
    void SetNames(const QString& undoName = {}, const QString& redoName = {});
    /// No step will be recorded for the edit.
    void Abandon() { m_active = false; }

    /// Whether the other transaction is of the same kind and works on the same thing in the same document.
    /// Needed of the transactions that are handed to a TTransactionCoalescer.
    virtual bool IsSameEdit(const TAbstractTransaction& other) const { return false; }

    QString defaultUndoName;
    QString defaultRedoName;

protected:
    virtual void ApplyNames(const QString& undoName, const QString& redoName) = 0;

    bool m_active = true;
    /// Set by a derived class that must not be named again, as after its commit.
    bool m_cancelled = false;
};
