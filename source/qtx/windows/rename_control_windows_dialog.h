#pragma once

#include "qtx/dialogs/dialog.h"

#include <QStringList>

class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class TWindowManager;

namespace Ui {
struct DialogRenameControlWindows {
    void setupUi(QDialog* dialog);

    QGridLayout* gridLayout_2 = nullptr;
    QGroupBox* groupBox = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLineEdit* m_name1 = nullptr;
    QLineEdit* m_name2 = nullptr;
    QLineEdit* m_name3 = nullptr;
    QLineEdit* m_name4 = nullptr;
    QLabel* label_5 = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
};
} // namespace Ui

/// The dialog in which the user names the four control windows of the current window layout. Accepting it takes
/// the names over, trimmed; an empty one gives back the default name. Main thread.
class TDialogRenameControlWindows : public TDialog, public Ui::DialogRenameControlWindows {
    Q_OBJECT

public:
    TDialogRenameControlWindows(QWidget* parent, const QStringList& names);

    const QStringList& Names() const { return m_names; }

protected:
    void OnAccepted() override { CommitNames(); }

private:
    void CommitNames();

    QStringList m_names;
};

/// Runs the dialog over the manager's names; true when the user accepted it and the manager took the names.
bool RunRenameControlWindowsDialog(TWindowManager* manager);
