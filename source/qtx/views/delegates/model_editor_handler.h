#pragma once

class QModelIndex;
class QObject;

/// Implemented by a model, as a second base, that wants the live values of a numeric cell editor. The model answers
/// kRoleEditorHandler with a pointer to this part of itself. Main thread.
class TModelEditorHandler {
public:
    /// `editor` is the spin box; `sourceIndex` the index in the model itself. Writes the value from before editing
    /// and answers true to receive the live values.
    virtual bool PrepareEditor(QObject* editor, const QModelIndex& sourceIndex, double* valueBeforeEditing) = 0;
    virtual void EditorGone() {}

    /// Receives the value from before editing, by its slot `_newValue(double)`, when the edit is cancelled.
    QObject* m_receiver = nullptr;

protected:
    ~TModelEditorHandler() = default;
};
