#pragma once

#include "base/file_names/file_name.h"
#include "qtx/dialogs/dialog.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTextEdit;
class TFileNameList;
class TFolderNameEditBox;

namespace Ui {
struct AddFilesInFolder {
    void setupUi(QWidget* form);

    QLabel* label_2 = nullptr;
    TFolderNameEditBox* m_folderName = nullptr;
    QCheckBox* m_subFolders = nullptr;
    QLabel* label = nullptr;
    QComboBox* m_extensionCombo = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(AddFilesInFolder)
};

struct PickupListDialog {
    void setupUi(QWidget* form);

    QLabel* m_label = nullptr;
    QListWidget* m_items = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(PickupListDialog)
};

struct ConfirmFileList {
    void setupUi(QWidget* form);

    QLabel* m_2000 = nullptr;
    QTextEdit* m_fileList = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(ConfirmFileList)
};

struct TextDisplay {
    void setupUi(QWidget* form);

    QTextEdit* m_text = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(TextDisplay)
};
} // namespace Ui

/// Asks for a folder, whether to include its subfolders, and a file type. Writes the caller's variables when it is
/// accepted; the caller runs it with Exec.
class TAddFilesInFolderDialog : public TDialog, public Ui::AddFilesInFolder {
    Q_OBJECT

public:
    TAddFilesInFolderDialog(QWidget* parent, TFileName* folder, bool* includeSubFolders, const QStringList& fileTypes,
                            QString* currentFileType, QString* pattern);
    ~TAddFilesInFolderDialog() override;

protected:
    void OnAccepted() override;

private:
    TFileName* m_folder;
    bool* m_includeSubFolders;
    QString* m_currentFileType;
    QString* m_pattern;
};

/// "wav, aif" gives "*.wav|*.aif"; empty parts stay.
QString FileTypeToPattern(const QString& fileType);

class TPickupListDialog : public TDialog, public Ui::PickupListDialog {
    Q_OBJECT

public:
    explicit TPickupListDialog(QWidget* parent);
    ~TPickupListDialog() override;
};

/// The row chosen, or -1 when the user cancelled.
int PickupListItem(QWidget* parent, const QString& title, const QStringList& items, int currentRow,
                   const QString& labelText);

class TConfirmFileListDialog : public TDialog, public Ui::ConfirmFileList {
    Q_OBJECT

public:
    explicit TConfirmFileListDialog(QWidget* parent);
    ~TConfirmFileListDialog() override;
};

/// Shows the files that an operation is about to create; true to go on. A name that occurs twice is reported
/// instead, and answers false.
bool ConfirmFilesToCreate(QWidget* parent, const TFileNameList& fileNames, bool sort);

class TTextDisplayDialog : public TDialog, public Ui::TextDisplay {
    Q_OBJECT

public:
    explicit TTextDisplayDialog(QWidget* parent);
    ~TTextDisplayDialog() override;
};

void DisplayText(QWidget* parent, const QString& text, bool isHtml);
