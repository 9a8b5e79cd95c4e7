#pragma once

#include "qtx/dialogs/dialog.h"

#include <QCoreApplication>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
struct ExperienceDialog {
    void setupUi(QDialog* form);

    QGroupBox* groupBox = nullptr;
    std::array<QLabel*, 7> labels{};
    std::array<QLineEdit*, 7> names{};
    std::array<QLineEdit*, 7> params{};
    QPushButton* function1 = nullptr;
    QPushButton* function2 = nullptr;
    QPushButton* function3 = nullptr;
};
} // namespace Ui

/// The window in which a developer edits the expert switches of the experience board and runs its three functions.
/// What is typed is in force at once and is saved with the settings. Modeless, one at a time. Main thread.
class TExperienceBoardDialog : public TDialog, public Ui::ExperienceDialog {
    Q_OBJECT

public:
    explicit TExperienceBoardDialog(QWidget* parent = nullptr);
};

/// Brings the board to the front, opening it when it is not open.
void ShowExperienceBoard(QWidget* parent);
