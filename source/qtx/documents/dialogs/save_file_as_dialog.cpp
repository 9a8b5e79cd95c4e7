/*
 * Runs a modal panel that turns a typed title and folder into a full path. Run builds the dialog
 * on the stack and hands it to the selector; SelectFile then fills the fields, executes the dialog
 * and reports the path from ComposeFileName, or an empty string on cancel. Validation sits in
 * `done`, which does not end an accepted dialog until the folder, the title and any overwrite
 * question are settled. The options are shared with the caller and carry the copy choice back.
 */
#include "qtx/documents/dialogs/save_file_as_dialog.h"

#include "base/file_names/file_name.h"
#include "base/files/file.h"
#include "qtx/controls/edits/file_path_edit_box.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/form.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

void Ui::SaveFileAs::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "SaveFileAs", .size = {508, 128}, .sizeGrip = true},
          Column{
              Grid{
                  {CONTROL(m_labFileTitle).Text(tr("Name")).TextAlign(Qt::AlignRight | Qt::AlignVCenter).At(0, 0),
                   CONTROL(m_fileTitle).At(0, 1)},
                  {CONTROL(label_2).Text(tr("Location")).TextAlign(Qt::AlignRight | Qt::AlignVCenter).At(1, 0),
                   CONTROL(m_folderName).Set("m_useShortcuts", true).At(1, 1)},
                  {CONTROL(m_saveCopy)
                       .Text(tr("Save Copy"))
                       .WhatsThis(tr("When this option is activated, a copy of the open document is saved and the "
                                     "document continues to refer to the source file."))
                       .At(2, 1)},
              },
              Space(4),
              CONTROL(m_buttonBox, QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Help),
          });
    // The constructor calls ShareWhatsThisWithBuddies after setupUi, so these links must exist by
    // then.
    m_labFileTitle->setBuddy(m_fileTitle);
    label_2->setBuddy(m_folderName);
    TabOrder({m_fileTitle, m_folderName});
}

bool CheckFileTitleInput(QWidget* box, const QString& title)
{
    // Trimmed as in ComposeFileName, so the text checked is the text that becomes the name. An
    // empty `problem` stands for success. `box` may be null: the warning then has no parent window
    // and no focus moves.
    const QString typed = title.trimmed();
    QString problem;
    if (typed.isEmpty())
        problem = QFile::tr("Please enter a valid file name.");
    else if (!TFileName::IsValidName(TWString(typed)))
        problem = typed + ' ' + QFile::tr("Some invalid characters have been found.");
    if (problem.isEmpty())
        return true;
    ShowWarningMessage(problem, {}, box ? box->window() : nullptr);
    if (box)
        box->setFocus();
    return false;
}

bool CheckFolderPath(TFolderNameEditBox* box, bool create)
{
    const TFileName folder = box->GetFilePath();
    QString problem;
    // A relative path is refused before the disk is touched. For an absolute one, CreateFolder is
    // tried only when the folder is missing and `create` is set.
    if (folder.IsEmpty() || !folder.IsAbsolute())
        problem = QFile::tr("Please enter a valid path.");
    else if (!TFile::IsFolder(folder) && (!create || !TFile::CreateFolder(folder, false)))
        problem = QFile::tr("The path cannot be created. Please enter a valid path.");
    if (problem.isEmpty())
        return true;
    ShowWarningMessage(problem, {}, box->window());
    box->setFocus();
    return false;
}

TSaveFileAsDialog::TSaveFileAsDialog(TFileSelector& selector, const QString& kindName, const TAString& extension,
                                     TSaveAsOptions* options, bool allowCopy)
    : TDialog(selector.m_parent, kStandardDialogFlags), m_selector(&selector), m_saveOptions(options),
      m_extension(extension), m_allowCopy(allowCopy)
{
    setupUi(this);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    setFixedHeight(std::max(minimumHeight(), sizeHint().height()));
    setMaximumWidth(QWIDGETSIZE_MAX);

    // Without options the mode is 0 and the box stays hidden. With copying allowed, mode 2 shows
    // it unchecked and free to change, while mode 4 shows it checked and disabled.
    const int mode = options ? options->mode : 0;
    m_saveCopy->setVisible(allowCopy && (mode == 2 || mode == 4));
    m_saveCopy->setChecked(allowCopy && mode == 4);
    m_saveCopy->setEnabled(mode != 4);

    // A caption from the caller wins. Otherwise kind "Image" with suffix "draft" gives "Save Image
    // as (draft)".
    QString title = selector.m_caption;
    if (title.isEmpty()) {
        title = QFile::tr("Save %1 as").arg(kindName);
        if (options && !options->titleSuffix.isEmpty())
            title += QStringLiteral(" (") + options->titleSuffix + ')';
    }
    setWindowTitle(title);
    m_fileTitle->GetLineEdit()->setFocus();
}

bool TSaveFileAsDialog::Run(TFileSelector& selector, const QString& kindName, const TAString& extension,
                            TSaveAsOptions* options, bool allowCopy,
                            const std::shared_ptr<TAbstractContextData>& context, const QStringList* folderShortcuts,
                            const QByteArray& dialogName, const QString& okText)
{
    TSaveFileAsDialog dialog(selector, kindName, extension, options, allowCopy);
    if (!okText.isEmpty())
        dialog.m_buttonBox->button(QDialogButtonBox::Save)->setText(okText);
    dialog.m_contextData = context;
    if (!dialogName.isEmpty())
        dialog.m_configName = QString::fromLatin1(dialogName);
    // TODO(qtx): give the folder box the caller's shortcut list, once path boxes keep shortcut lists.
    Q_UNUSED(folderShortcuts);
    return selector.Select(&dialog);
}

void TSaveFileAsDialog::SelectFile(QString& fileName)
{
    fileName.clear();
    const TFileName current = m_selector->m_defaultFile;
    TFileName folder = m_selector->m_initialFolder;
    // The selector's initial folder has priority here; the parent of the default file only fills
    // the gap.
    if (folder.IsEmpty() && current.IsAbsolute())
        folder = current.GetParent();
    m_folderName->SetFolderPath(folder);
    TWString proposed = current.GetFileName(true);
    // With extension "txt", "notes.txt" is shown as "notes"; ComposeFileName puts the extension
    // back.
    if (!m_extension.IsEmpty())
        proposed.RemoveExtension(TWString(m_extension));
    m_fileTitle->SetText(proposed.ToQString(), 2, true, false);
    m_loadLastPreset = false;
    m_fileTitle->GetLineEdit()->setFocus();
    m_fileTitle->GetLineEdit()->selectAll();
    if (Exec() == QDialog::Accepted)
        fileName = ComposeFileName().ToQString();
}

TFileName TSaveFileAsDialog::ComposeFileName() const
{
    TWString name(m_fileTitle->GetLineEdit()->text().trimmed());
    if (!m_extension.IsEmpty()) {
        const TWString extension(m_extension);
        name.SetExtension(extension, extension);
    }
    TFileName path(TFileName(m_folderName->GetFilePath().ToQString().trimmed()), name);
    path.MakeValid();
    return path;
}

void TSaveFileAsDialog::done(int result)
{
    // Returning without the base call keeps the dialog open with its input. A rejection skips the
    // checks and goes straight to the base.
    if (result == QDialog::Accepted) {
        // The folder comes first and may be created here, before the title is looked at. If it is
        // refused, the title is not checked, so one warning appears at a time.
        if (!CheckFolderPath(m_folderName, true) ||
            !CheckFileTitleInput(m_fileTitle, m_fileTitle->GetLineEdit()->text()))
            return;
        if (m_selector->m_confirmOverwrite) {
            // The question is about the composed path, extension included, because that is the
            // file SelectFile reports.
            const TFileName path = ComposeFileName();
            if (TFile::Exists(path, EPathKind::File) &&
                AskQuestion(
                    QFile::tr("\"%1\"\n\nThis file already exists. Do you want to replace it?").arg(path.ToQString()),
                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok) {
                m_fileTitle->GetLineEdit()->setFocus();
                return;
            }
        }
        // Written only once the checks have passed, so a cancelled dialog leaves the caller's mode
        // as it was. An unchecked box also leaves it alone: mode 2 stays 2.
        if (m_saveOptions && !m_saveCopy->isHidden() && m_saveCopy->isChecked())
            m_saveOptions->mode = 4;
    }
    TDialog::done(result);
}
