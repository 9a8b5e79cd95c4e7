#pragma once

#include <QMessageBox>

// Modal messages in rich text, titled with the application's name. Main thread. In a run without a user nothing is
// shown: the text goes to the application's log, and a question answers itself.

void ShowErrorMessage(const QString& text, const QString& informative = {});
void ShowInformationMessage(const QString& text, const QString& informative = {}, QWidget* parent = nullptr);
void ShowWarningMessage(const QString& text, const QString& informative = {}, QWidget* parent = nullptr);

/// Returns the code of the button that closed the box.
int AskQuestion(const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                const QString& informative = {}, QWidget* parent = nullptr);
