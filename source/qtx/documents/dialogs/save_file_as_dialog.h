#pragma once

#include "base/strings/tstring.h"
#include "qtx/dialogs/dialog.h"
#include "qtx/dialogs/files/file_selector.h"

#include <memory>

class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class TAbstractContextData;
class TFolderNameEditBox;
class TLineEdit;

/// What a caller of the save-as dialog asks and learns: with mode 2 the dialog may offer a copy, with 4 the copy is
/// forced; the dialog sets 4 when the user asks for a copy.
struct TSaveAsOptions {
    int32_t mode = 2;
    /// Shown in parentheses after the default window title.
    QString titleSuffix;
};

namespace Ui {
struct SaveFileAs {
    void setupUi(QWidget* form);

    QGridLayout* gridLayout_2 = nullptr;
    QGridLayout* gridLayout = nullptr;
    TFolderNameEditBox* m_folderName = nullptr;
    QCheckBox* m_saveCopy = nullptr;
    TLineEdit* m_fileTitle = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* m_labFileTitle = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(SaveFileAs)
};
} // namespace Ui

/// The program's own panel for saving a file under a new name: a name, a folder and, where the caller allows it,
/// "Save Copy". It checks what was typed and asks before a file is replaced; the caller saves. Main thread.
class TSaveFileAsDialog final : public TDialog, public TSpecialFileSelector, public Ui::SaveFileAs {
    Q_OBJECT

public:
    /// Runs the selector with the dialog. True when a path was chosen: the selector's chosen file; the options' mode
    /// then tells whether a copy is wanted. An OK text replaces "Save".
    static bool Run(TFileSelector& selector, const QString& kindName, const TAString& extension,
                    TSaveAsOptions* options, bool allowCopy, const std::shared_ptr<TAbstractContextData>& context,
                    const QStringList* folderShortcuts, const QByteArray& dialogName, const QString& okText);

    TSaveFileAsDialog(TFileSelector& selector, const QString& kindName, const TAString& extension,
                      TSaveAsOptions* options, bool allowCopy);

    void SelectFile(QString& fileName) override;
    /// The path that the fields stand for.
    TFileName ComposeFileName() const;
    void done(int result) override;

private:
    TFileSelector* m_selector;
    TSaveAsOptions* m_saveOptions;
    TAString m_extension;
    bool m_allowCopy;
};

/// Checks a typed file name, showing why it is refused: empty, or with characters that no file name may hold.
bool CheckFileTitleInput(QWidget* box, const QString& title);
/// Checks the folder of a path box, creating it when it is missing and `create` is set, showing why it is refused.
bool CheckFolderPath(TFolderNameEditBox* box, bool create);
