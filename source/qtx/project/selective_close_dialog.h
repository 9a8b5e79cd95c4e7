#pragma once

#include "qtx/dialogs/dialog.h"
#include "qtx/project/project.h"

#include <QList>
#include <QSet>

class QAbstractButton;
class QDialogButtonBox;
class QGroupBox;
class QPushButton;
class QTableWidget;

namespace Ui {

struct SelectiveClose {
    QTableWidget* m_fileItemList = nullptr;
    QGroupBox* groupBox = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_selectNone = nullptr;
    QPushButton* m_selectTemp = nullptr;
    QPushButton* m_selectPermanent = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    void setupUi(QDialog* dialog);
};

} // namespace Ui

/// Offers the files of a group with a check box each and answers the ones the user chose to close. The file items
/// are the project's and must stay alive while the dialog runs. Main thread.
class TSelectiveCloseDialog : public TDialog {
    Q_OBJECT

public:
    TSelectiveCloseDialog(QWidget* parent, const QList<TFileItem*>& files);

    const QSet<TFileItem*>& Chosen() const { return m_chosen; }
    Ui::SelectiveClose& Form() { return m_ui; }

public slots:
    void _SelectAll();
    void _SelectNone();
    void _SelectTemp();
    void _SelectPermanent();
    void _CellClicked(int row, int col);
    void _Command(QAbstractButton* button);

private:
    void SetRow(int row, bool chosen);
    void UpdateButtons();

    Ui::SelectiveClose m_ui;
    QList<TFileItem*> m_files;
    QSet<TFileItem*> m_chosen;
    int m_permanentCount = 0;
    int m_temporaryCount = 0;
};

/// The chosen files when the dialog ended with Close; empty otherwise.
QList<TFileItem*> RunSelectiveCloseDialog(QWidget* parent, const QList<TFileItem*>& files);

/// Closes the items after the user has had the chance to save the documents with unsaved changes; a cancel there
/// closes nothing. Then the active group gets a valid current file.
void CloseFileGroupItems(QWidget* parent, TFileGroup* group, const QList<TFileItem*>& items);
/// Closes the group's items of the ids, except `keep`, which is activated afterwards.
void CloseFileGroupItemsExcept(QWidget* parent, TFileGroup* group, const QVector<TFileItemId>& ids,
                               const TFileItemId& keep);
/// Lets the user choose among the group's open files the ones to close.
void SelectFileGroupItemsToClose(QWidget* parent, TFileGroup* group);
void CloseAllFileGroupItems(QWidget* parent, TFileGroup* group);
