#pragma once

#include <QBasicTimer>
#include <QDialog>
#include <QPointer>

class TDialogBase;

/// Asks for one line of text, near the mouse pointer. True, and only then is `result` set, when the user confirmed a
/// text other than the initial one.
bool AskText(QWidget* parent, const QString& title, const QString& label, const QString& initial, QString& result);

/// Asks whether a wizard may finish before its last page.
bool ConfirmEarlyWizardFinish();

/// Whether Enter would press a button of the active window.
bool ActiveDialogHasDefaultButton();

/// Keeps a dialog's preset and the title of its preset box in step with controls that send no change signals.
class TTimedPresetWatcher : public QObject {
public:
    TTimedPresetWatcher(QObject* parent, TDialogBase* dialog);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    TDialogBase* m_dialog;
    QBasicTimer m_timer;
};

/// A page's handle on a settings dialog that it embeds. The page owns both, and commits when it is left.
class TDialogAdapter : public QObject {
    Q_OBJECT

public:
    explicit TDialogAdapter(QDialog* dialog) : m_dialog(dialog) {}

    /// Null once the dialog is destroyed.
    QDialog* GetDialog() const { return m_dialog; }
    /// Accepts the dialog, which stores and applies its settings.
    virtual void Commit();

private:
    QPointer<QDialog> m_dialog;
};
