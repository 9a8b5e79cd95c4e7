#pragma once

#include "documents/audio_object_dialog.h"

class TDocument;
class TWave;

/// The base of the tool windows of the offline processes: binds a dialog to the active wave, re-evaluates Apply when
/// that wave or its selection changes, tells the dialog when a wave is about to be destroyed, and formats times as
/// the main workspace does. An embedded dialog (a settings editor inside another window) is told nothing about the
/// active wave. A tool window deletes itself when closed. Main thread.
class TWaveBaseDialog : public TAudioObjectDialog {
    Q_OBJECT

public:
    TWaveBaseDialog(QWidget* parent, bool embedded);

    bool GetTimeFormat(TTimeFlags& format, TTimeContext& metrics) override;
    QString LengthToText(int64_t samples) override;
    QString PositionToText(int64_t position, bool addOffset) override;

    /// A wave document is about to be destroyed.
    virtual void WaveDestroyed(TWave& wave);

    bool IsEmbedded() const { return m_embedded; }

    /// The wave of the active wave view, or null.
    static TWave* GetActiveWave();
    /// Whether there is an active wave with something to process: a selection, or with none the whole-file
    /// preference and at least one frame, and its first view not in spectral editing.
    static bool CanProcessActiveWave();
    /// 1 when the active wave view edits mid and side instead of left and right, else 0.
    static int ActiveChannelMode();

public slots:
    void _DestroyedDocument(TDocument& document);
    /// The active wave, or the selection of a wave, has changed. Nothing in this class.
    virtual void _TargetChanged();

private:
    bool m_embedded;
};

/// Finds the direct child of the parent of the dialog's class with the object name, or creates one as a tool window;
/// shows it and activates its window.
template <class Dialog>
Dialog* OpenProcessDialog(QWidget* parent, const QString& objectName)
{
    Dialog* dialog = parent ? parent->findChild<Dialog*>(objectName, Qt::FindDirectChildrenOnly) : nullptr;
    if (!dialog) {
        dialog = new Dialog(parent, false);
        dialog->setObjectName(objectName);
    }
    ShowProcessDialog(dialog);
    return dialog;
}

void ShowProcessDialog(QWidget* dialog);
