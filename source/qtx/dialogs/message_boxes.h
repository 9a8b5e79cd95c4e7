#pragma once

#include "qtx/dialogs/preferred_answers.h"

#include <QMessageBox>

#include <vector>

class TFileName;

// Modal messages in rich text, with quoted file names in bold. Main thread. A null title stands for the application's
// name and a null parent for the window in front. An informative text such as "meta_data.html" becomes a Help button.
// In a run without a user nothing is shown: the text goes to the application's log, and a question answers itself.

void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                    QMessageBox::StandardButtons buttons, const QString& informative = {},
                    const TPreferredAnswer& record = {});

void ShowErrorMessage(const QString& text, const QString& informative = {});
void ShowInformationMessage(const QString& text, const QString& informative = {}, QWidget* parent = nullptr);
void ShowWarningMessage(const QString& text, const QString& informative = {}, QWidget* parent = nullptr);
void ShowInformationMessageOnce(const TPreferredAnswer& record, const QString& text, const QString& informative = {});
void ShowWarningMessageOnce(const TPreferredAnswer& record, const QString& text, const QString& informative = {},
                            QWidget* parent = nullptr);

/// Returns the code of the button that closed the box.
int AskQuestion(const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                const QString& informative = {}, QWidget* parent = nullptr, const QString& title = {},
                const TPreferredAnswer& record = {});

struct TMessageBoxButton {
    QMessageBox::StandardButton code = QMessageBox::Ok;
    QString text;     ///< Empty keeps the standard text.
    QString iconName; ///< Empty keeps the standard icon and "-" removes it.
    bool enabled = true;
};

int AskWithCustomButtons(const QString& text, const std::vector<TMessageBoxButton>& buttons,
                         QMessageBox::StandardButton defaultButton, const QString& informative = {},
                         QWidget* parent = nullptr, const QString& title = {}, const TPreferredAnswer& record = {});

/// True for Continue.
bool AskContinueOrCancel(const QString& text, bool continueIsDefault, const QString& informative = {},
                         QWidget* parent = nullptr, const QString& title = {});
bool AskContinueOrCancel(const TPreferredAnswer& record, const QString& text, bool continueIsDefault,
                         const QString& informative = {}, QWidget* parent = nullptr, const QString& title = {});

enum class EReplacePolicy : int {
    Refuse = 0,
    UseProposedChoice = 1,
    Ask = 2,
    AskWithKeepOld = 3, ///< Proposes what the user chose the last time.
};

/// Never answers EReplaceChoice::None.
EReplaceChoice AskReplaceExistingFile(const TFileName& file, EReplacePolicy policy, EReplaceChoice proposed);

/// Tells the user, until that is ticked away too, where kept answers are reset.
void InfoAboutPreferredAnswers();

/// A tip at the mouse pointer, in bold behind an icon such as "info 16".
void ShowTemporaryMessage(const QString& text, const QString& iconName, int durationMs);
/// The same for a text that brings its own markup.
void ShowTemporaryRichMessage(const QString& html, const QString& iconName, int durationMs);
