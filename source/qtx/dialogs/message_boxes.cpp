#include "qtx/dialogs/message_boxes.h"

#include "qtx/application/gui_application.h"
#include "qtx/application/run_modes.h"

namespace {

int AnswerWithoutUser(QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    if (defaultButton != QMessageBox::NoButton)
        return defaultButton;
    for (const auto button : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No}) {
        if (buttons & button)
            return button;
    }
    return QMessageBox::Cancel;
}

int RunBox(QMessageBox::Icon icon, const QString& text, const QString& informative, QWidget* parent,
           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
           QMessageBox::StandardButton defaultButton = QMessageBox::Ok)
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    if (!RunsWithUserInterface()) {
        if (application)
            application->_WriteLog(application->GetAppLogId(), eLogWarning, text);
        return AnswerWithoutUser(buttons, defaultButton);
    }
    if (!parent && application)
        parent = application->GetGoodModalParent();

    // TODO(qtx): format the texts with HighlightQuotedFileNames, and add TPreferredAnswer, the help page button,
    // SetStandardButtonIcons and the shared message-box font.
    const QPointer box = new QMessageBox(icon, QCoreApplication::applicationName(),
                                         QString(text).replace(u'\n', "<br>"), buttons, parent);
    box->setAttribute(Qt::WA_QuitOnClose, false);
    box->setTextFormat(Qt::RichText);
    box->setInformativeText(informative);
    box->setDefaultButton(defaultButton);
    const int answer = box->exec();
    delete box.data();
    return answer;
}

} // namespace

void ShowErrorMessage(const QString& text, const QString& informative)
{
    RunBox(QMessageBox::Critical, text, informative, nullptr);
}

void ShowInformationMessage(const QString& text, const QString& informative, QWidget* parent)
{
    RunBox(QMessageBox::Information, text, informative, parent);
}

void ShowWarningMessage(const QString& text, const QString& informative, QWidget* parent)
{
    RunBox(QMessageBox::Warning, text, informative, parent);
}

int AskQuestion(const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                const QString& informative, QWidget* parent)
{
    return RunBox(QMessageBox::Question, text, informative, parent, buttons, defaultButton);
}
