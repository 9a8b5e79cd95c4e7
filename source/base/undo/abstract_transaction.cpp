/*
 * Commits through ApplyNames, but only while the transaction is active and not cancelled.
 */
#include "base/undo/abstract_transaction.h"

void TAbstractTransaction::SetNames(const QString& undoName, const QString& redoName)
{
    if (m_active && !m_cancelled)
        ApplyNames(undoName.isEmpty() ? defaultUndoName : undoName, redoName.isEmpty() ? defaultRedoName : redoName);
}
