#pragma once

#include "qtx/backstage/backstage_page.h"

#include <QCoreApplication>

class QCheckBox;
class QDialogButtonBox;
class QItemSelection;
class QLabel;
class QPushButton;
class QStackedWidget;
class TLineEdit;
class TLruItemModel;
class TTableView;
class TViewHorizontalHeader;
struct TViewColumnInfo;

namespace Ui {
struct Backstage_Open {
    void setupUi(QWidget* form);

    QWidget* m_menuParentWidget = nullptr;
    QWidget* m_menuPlaceHolder = nullptr;
    QStackedWidget* m_subPages = nullptr;
    QWidget* m_recentFilesPage = nullptr;
    QLabel* m_searchIconLabel = nullptr;
    TLineEdit* m_searchField = nullptr;
    TTableView* m_lruItems = nullptr;
    QPushButton* m_removeNonExisting = nullptr;
    QPushButton* m_removeSelected = nullptr;
    QPushButton* m_addFavourite = nullptr;
    QCheckBox* m_onlyShowRecentlyCreatedFiles = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(Backstage_Open)
};
} // namespace Ui

/// The backstage page from which the user opens files: per document kind the shared file browser, the recently used
/// and the favourite files, and the revert commands, and below the kinds "Open Files from Clipboard". It remembers,
/// per kind, the sub-page used last. Created once by the backstage view. Main thread.
class TBackstageOpenPage : public TBackstagePage, public Ui::Backstage_Open {
    Q_OBJECT

public:
    /// The sub-pages of a kind; an entry's id is the sub-page plus 256 times one more than the kind's highest bit.
    enum ESubPage : int { kBrowse = 0, kRecentFiles = 1, kFavorites = 2, kRevertToSaved = 3, kRevertToBackup = 4 };

    explicit TBackstageOpenPage(QWidget* view);
    ~TBackstageOpenPage() override;

    void DocKindChanged(int kind) override;
    void SetDocument(TDocument* document) override;

    static unsigned SubEntryId(const QByteArray& key, int subPage);
    TLruItemModel* Model() const { return m_lruModel; }

private slots:
    void _SystemClipboardUpdated();
    void _UpdatedFileHistory();
    void _UpdatedFavouriteList();
    void _LruContextMenu(const QPoint& pos);
    void _OpenSelectedLruFiles();
    void _OnlyShowRecentlyWrittenFiles(bool state);
    void _RemoveNonExisting();
    void _RemoveSelected();
    void _OnUpdatedSelectionModel();
    void _OnSelection(const QItemSelection& selected, const QItemSelection& deselected);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void _bp_userHasPressedReturn() override;

private:
    void setupNavigatorMenu();
    void BuildSubEntries(const QByteArray& key);
    void ShowBrowser(const QByteArray& key);
    void ShowList(const QByteArray& key, int listMode);
    void SetupList();
    void LoadList(const QByteArray& key);
    QByteArray CheckedKey() const;

    TLruItemModel* m_lruModel = nullptr;
    TViewHorizontalHeader* m_lruHeader = nullptr;
    QAction* m_clipboardEntry = nullptr;
    int m_selectionDepth = 0;
};
