#pragma once

#include "qtx/dialogs/dialog.h"
#include "qtx/dialogs/files/folder_registry.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QStackedWidget;
class TDialogAdapter;
class TFolderNameEditBox;
class TNumericSpinBox;

namespace Ui {
struct FolderPreferencesDialog {
    void setupUi(QWidget* form);

    QListWidget* m_list = nullptr;
    QLabel* m_labelCurrentPath = nullptr;
    TFolderNameEditBox* m_currentPath = nullptr;
    QStackedWidget* m_stackedWidget = nullptr;
    QWidget* m_mainPage = nullptr;
    QCheckBox* m_keepLastUsed = nullptr;
    QCheckBox* m_changeWithOther = nullptr;
    QCheckBox* m_useForFileBrowser = nullptr;
    QCheckBox* m_mustResetOnOpenApp = nullptr;
    TFolderNameEditBox* m_pathToReset = nullptr;
    QWidget* m_cachePage = nullptr;
    QCheckBox* m_useCache = nullptr;
    QLabel* m_labCacheDelay = nullptr;
    TNumericSpinBox* m_cacheDelay = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(FolderPreferencesDialog)
};
} // namespace Ui

/// Edits, in one list, the folders that the application keeps: temporary, companion and cache folders, and the
/// Open and Save folders of each kind of document with their rules. Works on a copy until it is accepted.
class TFolderPreferences : public TDialog, public Ui::FolderPreferencesDialog {
    Q_OBJECT

public:
    /// `contexts` is null for all kinds of document, or keys separated by '|'; the first is selected at start.
    TFolderPreferences(QWidget* parent, const char* contexts, bool withTempFolders, bool withCompanionFolder,
                       bool withCacheFolder, bool embedded);
    ~TFolderPreferences() override;

    const std::vector<TFilePathEntry>& GetEntries() const { return m_entries; }

public slots:
    void _NewSelectedItem(int iRow);
    void _UseCacheFolder();

protected:
    void UiToPreset() override;
    void OnAccepted() override;

private:
    void CollectEntries(const char* contexts, bool withTempFolders, bool withCompanionFolder, bool withCacheFolder);
    void FillList();

    QByteArray m_initialContext;
    std::vector<TFilePathEntry> m_entries;
    int m_currentRow = -1;
};

/// Runs the dialog modally.
void LetUserEditFolders(QWidget* parent, const char* contexts, bool withTempFolders, bool withCompanionFolder,
                        bool withCacheFolder);
/// For a page that holds the dialog in its layout and commits it through the adapter.
TDialogAdapter* CreateEmbeddedFolderPreferences(QWidget* parent, const char* contexts, bool withTempFolders,
                                                bool withCompanionFolder, bool withCacheFolder);
