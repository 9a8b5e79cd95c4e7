#pragma once

#include "base/file_names/file_name.h"
#include "qtx/dialogs/dialog.h"

#include <vector>

class QCheckBox;
class QDialogButtonBox;
class QItemSelection;
class QLabel;
class TLineEdit;
class TLruItemModel;
class TTableView;
class TViewHorizontalHeader;

namespace Ui {
struct RecentFilesDialog {
    void setupUi(QWidget* form);

    QCheckBox* m_onlyShowRecentlyCreatedFiles = nullptr;
    QLabel* label_2 = nullptr;
    TLineEdit* m_searchField = nullptr;
    TTableView* m_lruItems = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(RecentFilesDialog)
};
} // namespace Ui

/// The modal list of the recently used or favourite files of one document kind, from which the user picks files
/// for a file-history or file-picker menu. It opens and removes nothing: accepting it returns the checked files.
/// Lives for one call of Choose. Main thread.
class TRecentFilesDialog : public TDialog, public Ui::RecentFilesDialog {
    Q_OBJECT

public:
    /// `listMode` 0 for the recent files, 1 for the favourites; checkMode 1 gives the names check boxes.
    TRecentFilesDialog(QWidget* parent, int listMode, int kind, int checkMode);
    ~TRecentFilesDialog() override;

    /// Runs the dialog for the kind of the key; the files chosen, empty when the user cancels or chooses none.
    static std::vector<TFileName> Choose(QWidget* parent, int listMode, const QByteArray& kindKey, int checkMode);

    TLruItemModel* Model() const { return m_lruModel; }
    const std::vector<TFileName>& Result() const { return m_result; }

protected:
    void OnAccepted() override;

private slots:
    void _OnSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void _OnUpdatedSelectionModel();
    void _OnlyShowRecentlyWrittenFiles(bool state);

private:
    std::vector<TFileName> m_result;
    TLruItemModel* m_lruModel = nullptr;
    TViewHorizontalHeader* m_lruHeader = nullptr;
    int m_selectionDepth = 0;
};

/// Fills the result with the names of the checked rows that the view shows, each file of a multi-file name apart.
void CollectCheckedLruFiles(const TTableView& view, const TLruItemModel& model, std::vector<TFileName>& result);
