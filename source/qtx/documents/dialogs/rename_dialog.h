#pragma once

#include "base/file_names/file_name.h"
#include "qtx/dialogs/dialog.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class TDocument;
class TFolderNameEditBox;

/// What the caller of RunRenameDialog adds: a text for the document's own check, and an optional check box.
struct TRenameOptions {
    TWString text;
    TWString extraOptionCaption; ///< The check box is hidden without one.
    bool extraOptionState = false;
};

/// What the rename dialog remembers from one use to the next, within one run of the program.
extern bool gRenameChangeFolder;
extern bool gRenameKeepDefault;
extern TFileName gRenameDefaultFolder;

namespace Ui {

/// The form of the rename dialog.
struct RenameFileDialog {
    QLineEdit* m_renNewName = nullptr;
    QComboBox* m_renNewExt = nullptr;
    QLabel* m_labelrenNewPath = nullptr;
    TFolderNameEditBox* m_renNewPath = nullptr;
    QCheckBox* m_renCanNewPath = nullptr;
    QCheckBox* m_renDefNewPath = nullptr;
    QCheckBox* m_renExtraOption1 = nullptr;
    QLabel* m_labelrenNote = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

} // namespace Ui

/// Asks for a new name, extension and folder of a document's file. Lives on the stack of one RunRenameDialog; the
/// result is there once the dialog was accepted. Main thread.
class TRenameDialog : public TDialog, public Ui::RenameFileDialog {
    Q_OBJECT

public:
    TRenameDialog(QWidget* parent, TDocument& document, TRenameOptions& options);
    ~TRenameDialog() override;

    /// Lists the document's extensions in three letter cases and selects the current one, which is added when it is
    /// not among them. Empty and disabled for a file that cannot be renamed.
    static void FillExtensionBox(TDocument& document, QComboBox& box, bool enable);

    bool Changed() const { return m_changed; }
    const TFileName& Result() const { return m_result; }

protected:
    void OnAccepted() override;

private:
    TDocument& m_document;
    bool m_changed = false;
    TWString m_currentName;
    TWString m_newName;
    TFileName m_sourceFolder;
    TFileName m_targetFolder;
    TFileName m_result;
    TRenameOptions& m_options;
};

/// Runs the rename dialog for the document and renames its file. True when renamed, or accepted without a change.
bool RunRenameDialog(QWidget* parent, TDocument& document, TRenameOptions& options);
/// Renames the document's file after checking the name; "The file name is not valid." otherwise.
bool RenameDocumentFile(TDocument& document, const TFileName& name);
/// Asks before the document's files are deleted, and deletes them; false when refused or cancelled.
bool ConfirmAndDeleteDocumentFile(QWidget* workspace, TDocument& document);
