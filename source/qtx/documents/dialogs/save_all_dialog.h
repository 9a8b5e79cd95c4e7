#pragma once

#include "qtx/dialogs/dialog.h"
#include "qtx/documents/document.h"

#include <QVector>

class QAbstractButton;
class QDialogButtonBox;
class QPushButton;
class QTableWidget;
class TFileGroup;

/// What a save query is asked for. The values are stored by callers.
enum ESaveQueryMode : int {
    kSaveQuerySaveAll = 0, ///< Save; nothing is closed afterwards.
    kSaveQueryClose = 1,   ///< The documents are about to be closed.
    kSaveQueryQuit = 2,    ///< The main window is being closed.
    kSaveQueryExit = 3,    ///< The Exit command quits.
};

inline bool IsQuitMode(int mode)
{
    return (mode & ~1) == kSaveQueryQuit;
}

namespace Ui {

/// The form of the list of modified documents.
struct SaveAllDialog {
    QTableWidget* m_documentList = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_selectNone = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

} // namespace Ui

/// Lists modified documents with a check box each; the checked ones are to be saved. It saves nothing itself: on
/// acceptance it leaves in the caller's list only the checked documents. Lives on the stack of one save query; main
/// thread.
class TSaveAllDialog : public TDialog, public Ui::SaveAllDialog {
    Q_OBJECT

public:
    TSaveAllDialog(QWidget* parent, QVector<TRef<TDocument>>* documents, int mode);

    /// Whether "Close without Saving" (or "Quit without Saving") ended the dialog.
    bool DiscardsChanges() const { return m_discardChanges; }

public slots:
    void _SelectAll();
    void _SelectNone();
    void _CellClicked(int row, int column);
    void _Command(QAbstractButton* button);

protected:
    void OnAccepted() override;

private:
    void FillTable();
    void SetRowChecked(int row, bool checked);
    void UpdateButtons();

    QVector<TRef<TDocument>>* m_documents;
    int m_mode;
    bool m_quitting;
    bool m_discardChanges = false;
};

/// Lets the user choose which modified documents are saved before they are closed, before the application quits or
/// when everything is saved, and saves them. True means go on; false means stop (cancelled, a save failed, the
/// application may not quit or a document of the group is busy). A given list replaces the collection of the open
/// documents; `group` restricts the collection; `leaveOut` is never listed. Main thread.
bool QuerySaveModifiedDocuments(QWidget* parent, TFileGroup* group, int mode, TDocument* leaveOut = nullptr,
                                const QVector<TRef<TDocument>>* documents = nullptr);
