/*
 * Small aids around dialogs: two questions to the user, a test for a usable default button, a
 * timer that polls a dialog's controls, and the commit of an embedded dialog. They share no state;
 * the watcher and the adapter act on a dialog that they do not own.
 */
#include "qtx/dialogs/dialog_helpers.h"

#include "qtx/dialogs/dialog.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/tool/windows/window_placement.h"

#include <QApplication>
#include <QInputDialog>
#include <QPushButton>
#include <QTimerEvent>

bool AskText(QWidget* parent, const QString& title, const QString& label, const QString& initial, QString& result)
{
    constexpr QPoint offsetFromPointer(-150, -80);
    constexpr QSize assumedSize(300, 150);

    QInputDialog dialog(parent, kStandardDialogFlags);
    dialog.setTextValue(initial);
    dialog.setLabelText(label);
    dialog.setWindowTitle(title);
    // The dialog has no final size before it is shown, so an assumed one is passed.
    MoveWidgetOnScreen(&dialog, QCursor::pos(), offsetFromPointer, assumedSize);

    if (dialog.exec() != QDialog::Accepted || dialog.textValue() == initial)
        return false;
    result = dialog.textValue();
    return true;
}

bool ConfirmEarlyWizardFinish()
{
    // The remembered answer is found by its key, so another spelling would bring the question back
    // for users who have turned it off.
    const TPreferredAnswer record{.kind = kPrefAnswerDontShowMessage,
                                  .key = "ConfirmEarlyWizarFinish",
                                  .scope = kPrefScopePermanent,
                                  .answer = QMessageBox::Ok};
    return AskQuestion(TDialog::tr("The last page is not yet displayed. Are you sure you want to finish now?"),
                       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, {}, nullptr, {},
                       record) == QMessageBox::Ok;
}

bool ActiveDialogHasDefaultButton()
{
    const auto* dialog = qobject_cast<QDialog*>(QApplication::activeWindow());
    return dialog && std::ranges::any_of(dialog->findChildren<QPushButton*>(), [](const QPushButton* button) {
               return button->isDefault() && button->isVisible() && button->isEnabled();
           });
}

TTimedPresetWatcher::TTimedPresetWatcher(QObject* parent, TDialogBase* dialog) : QObject(parent), m_dialog(dialog)
{
    constexpr int periodMs = 500;
    m_timer.start(periodMs, Qt::CoarseTimer, this);
}

void TTimedPresetWatcher::timerEvent(QTimerEvent* event)
{
    // A tick that finds the dialog locked does nothing, and the next one, about 500 ms later,
    // tries again. m_dialog is a bare pointer, so the watcher must not outlive the dialog.
    if (event->timerId() == m_timer.timerId() && !m_dialog->IsUpdateLocked() && m_dialog->GetPresetBox()) {
        m_dialog->UiToPreset();
        m_dialog->_UpdateTitle();
    }
}

void TDialogAdapter::Commit()
{
    if (m_dialog)
        m_dialog->done(QDialog::Accepted);
}
