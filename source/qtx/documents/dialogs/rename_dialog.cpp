/*
 * Renames or deletes the file behind a document, asking the user first. For a rename,
 * RunRenameDialog checks that the document allows it, runs the dialog and, if something changed,
 * passes the result to RenameDocumentFile, which checks the name and hands it to the document. The
 * dialog takes its starting values from the document and from three globals; OnAccepted writes the
 * globals back and builds the result, so Changed() and Result() carry the user's choice only after
 * acceptance. Deletion takes a path of its own without the dialog: the document prepares, the user
 * confirms, the document deletes.
 */
#include "qtx/documents/dialogs/rename_dialog.h"

#include "base/file_names/file_name_list.h"
#include "qtx/controls/edits/file_path_edit_box.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/document.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

// Read by the dialog's constructor and written in OnAccepted, so a cancelled dialog leaves all
// three values as they were.
bool gRenameChangeFolder = false;
bool gRenameKeepDefault = false;
TFileName gRenameDefaultFolder;

namespace {

// Names alone are not enough, as an untitled document does not count. A true result also lets the
// constructor take the first file name without checking for an empty list.
bool HasRealFile(const TDocument& document)
{
    return document.HasFileNames() && !document.IsUntitled();
}

// For "wav", variant 0 gives "wav", 1 gives "Wav" and 2 gives "WAV"; any other number acts like 1.
// An empty extension stays empty, since there is no first letter to raise.
QString CaseVariant(const QString& extension, int variant)
{
    if (variant == 0)
        return extension.toLower();
    if (variant == 2)
        return extension.toUpper();
    QString text = extension.toLower();
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

void Ui::RenameFileDialog::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("RenameFileDialog"));
    dialog->resize(613, 241);
    dialog->setSizeGripEnabled(true);
    auto* outer = new QGridLayout(dialog);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto* inner = new QGridLayout();
    inner->setObjectName(QStringLiteral("gridLayout"));
    auto* nameLabel = new QLabel(dialog);
    nameLabel->setObjectName(QStringLiteral("m_2003"));
    nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    inner->addWidget(nameLabel, 0, 0);
    auto* nameRow = new QHBoxLayout();
    nameRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_renNewName = new QLineEdit(dialog);
    m_renNewName->setObjectName(QStringLiteral("m_renNewName"));
    nameRow->addWidget(m_renNewName);
    m_renNewExt = new QComboBox(dialog);
    m_renNewExt->setObjectName(QStringLiteral("m_renNewExt"));
    nameRow->addWidget(m_renNewExt);
    inner->addLayout(nameRow, 0, 1, 1, 2);
    nameLabel->setBuddy(m_renNewName);
    m_labelrenNewPath = new QLabel(dialog);
    m_labelrenNewPath->setObjectName(QStringLiteral("m_labelrenNewPath"));
    m_labelrenNewPath->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_labelrenNewPath->setEnabled(false);
    inner->addWidget(m_labelrenNewPath, 1, 0);
    m_renNewPath = new TFolderNameEditBox(dialog);
    m_renNewPath->setObjectName(QStringLiteral("m_renNewPath"));
    m_renNewPath->setEnabled(false);
    m_renNewPath->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_renNewPath->setProperty("m_useShortcuts", true);
    inner->addWidget(m_renNewPath, 1, 1, 1, 2);
    m_labelrenNewPath->setBuddy(m_renNewPath);
    m_renCanNewPath = new QCheckBox(dialog);
    m_renCanNewPath->setObjectName(QStringLiteral("m_renCanNewPath"));
    inner->addWidget(m_renCanNewPath, 2, 1);
    m_renDefNewPath = new QCheckBox(dialog);
    m_renDefNewPath->setObjectName(QStringLiteral("m_renDefNewPath"));
    m_renDefNewPath->setEnabled(false);
    inner->addWidget(m_renDefNewPath, 2, 2);
    outer->addLayout(inner, 0, 0);
    m_renExtraOption1 = new QCheckBox(dialog);
    m_renExtraOption1->setObjectName(QStringLiteral("m_renExtraOption1"));
    outer->addWidget(m_renExtraOption1, 1, 0);
    m_labelrenNote = new QLabel(dialog);
    m_labelrenNote->setObjectName(QStringLiteral("m_labelrenNote"));
    m_labelrenNote->setWordWrap(true);
    outer->addWidget(m_labelrenNote, 2, 0);
    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    outer->addWidget(m_buttonBox, 3, 0);
    // Each call puts its second widget right after its first, so the calls have to run along the
    // chain from the name to the buttons.
    QWidget::setTabOrder(m_renNewName, m_renNewExt);
    QWidget::setTabOrder(m_renNewExt, m_renNewPath);
    QWidget::setTabOrder(m_renNewPath, m_renCanNewPath);
    QWidget::setTabOrder(m_renCanNewPath, m_renDefNewPath);
    QWidget::setTabOrder(m_renDefNewPath, m_renExtraOption1);
    QWidget::setTabOrder(m_renExtraOption1, m_buttonBox);
    // One check box governs the path box, its label and the default check box. They are created
    // disabled to match its unticked start, because toggled is emitted only when the state
    // changes.
    QObject::connect(m_renCanNewPath, &QCheckBox::toggled, m_renNewPath, &QWidget::setEnabled);
    QObject::connect(m_renCanNewPath, &QCheckBox::toggled, m_labelrenNewPath, &QWidget::setEnabled);
    QObject::connect(m_renCanNewPath, &QCheckBox::toggled, m_renDefNewPath, &QWidget::setEnabled);
    retranslateUi(dialog);
    // The name label is a local variable and not a member of the form, so retranslateUi cannot
    // reach it and its text is set here.
    nameLabel->setText(QCoreApplication::translate("RenameFileDialog", "Name"));
}

void Ui::RenameFileDialog::retranslateUi(QDialog* dialog)
{
    const char* context = "RenameFileDialog";
    dialog->setWindowTitle(QCoreApplication::translate(context, "Rename File"));
    m_renNewName->setWhatsThis(QCoreApplication::translate(context, "This is where you type in the new name."));
    m_renNewExt->setWhatsThis(QCoreApplication::translate(
        context, "The file extension can be changed, but only if it corresponds to the original file format (certain "
                 "file formats can have different possible file extensions, e.g. \"aif\" or \"snd\")."));
    m_labelrenNewPath->setText(QCoreApplication::translate(context, "Folder"));
    const QString folderHelp =
        QCoreApplication::translate(context, "It is possible to change the file location while renaming it. Note "
                                             "that this is only possible within the same media drive partition.");
    m_renNewPath->setWhatsThis(folderHelp);
    m_renCanNewPath->setText(QCoreApplication::translate(context, "Change Folder"));
    m_renCanNewPath->setWhatsThis(
        QCoreApplication::translate(context, "If this is activated, you can change the file location."));
    m_renDefNewPath->setText(QCoreApplication::translate(context, "Keep as Default"));
    m_renDefNewPath->setWhatsThis(QCoreApplication::translate(
        context, "If this is activated, the same path will be selected the next time you open the dialog. This is "
                 "useful if you need to move several files successively."));
    m_labelrenNote->setText(QCoreApplication::translate(
        context, "<i>All open documents that have a reference to this file will be updated accordingly. Moreover, for "
                 "audio files, peak and marker files are renamed accordingly.</i>"));
}

TRenameDialog::TRenameDialog(QWidget* parent, TDocument& document, TRenameOptions& options)
    : TDialog(parent, kStandardDialogFlags), m_document(document), m_options(options)
{
    // Has to run first: everything below uses the widgets and the connections that it creates.
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    // Pins the height to the larger of the minimum and the layout's hint, so the user can change
    // only the width.
    setFixedHeight(std::max(minimumHeight(), sizeHint().height()));

    // Form 9 is the name that OnAccepted compares with and whose extension FillExtensionBox
    // selects; form 8 is what the user gets to edit.
    m_currentName = TWString(document.GetDisplayName(9));
    m_newName = TWString(document.GetDisplayName(8));
    const bool real = HasRealFile(document);
    // Without a real file the source folder stays empty, and the folder check box is disabled
    // below.
    if (real) {
        m_sourceFolder = document.GetFileNames().first();
        m_sourceFolder.RemoveFileName();
    }
    // The remembered folder is used only while it is to be kept and is not empty; otherwise the
    // dialog starts in the file's own folder.
    m_targetFolder = gRenameKeepDefault && !gRenameDefaultFolder.IsEmpty() ? gRenameDefaultFolder : m_sourceFolder;
    // If the remembered value is true, this emits toggled, and the connections made in setupUi
    // enable the path box and its label.
    m_renCanNewPath->setChecked(gRenameChangeFolder);
    m_renCanNewPath->setEnabled(!document.IsLocked() && real);
    m_renDefNewPath->setChecked(gRenameKeepDefault);
    m_renDefNewPath->setEnabled(m_renCanNewPath->isChecked());
    m_renExtraOption1->setChecked(options.extraOptionState);
    m_renExtraOption1->setVisible(!options.extraOptionCaption.IsEmpty());
    m_renExtraOption1->setText(options.extraOptionCaption.ToQString());
    FillExtensionBox(document, *m_renNewExt, true);
    m_renNewName->setText(m_newName.ToQString());
    m_renNewName->setFocus();
    m_renNewPath->SetFolderPath(m_targetFolder);
}

TRenameDialog::~TRenameDialog() = default;

void TRenameDialog::FillExtensionBox(TDocument& document, QComboBox& box, bool enable)
{
    box.clear();
    const QString current = TWString(document.GetDisplayName(9)).GetExtension().ToQString();
    QList<QByteArray> extensions;
    // The box is left empty here, which tells OnAccepted not to set an extension on the typed
    // name.
    if (document.IsLocked() || !HasRealFile(document) || !document.GetRenameExtensions(extensions, true)) {
        box.setEnabled(false);
        return;
    }
    // A match in the same letter case beats one that differs in case. With "Wav" current and "wav"
    // listed, row 0 is selected as similar, row 1 replaces it as exact, and row 2 is passed over.
    // Without an exact match, the last similar row stays selected.
    bool exact = false, similar = false;
    for (int e = 0; e < extensions.size(); ++e) {
        for (int variant = 0; variant < 3; ++variant) {
            const QString text = CaseVariant(QString::fromUtf8(extensions[e]), variant);
            // The item data packs both numbers: extension 1 in upper case is stored as 3 * 1 + 2 =
            // 5, so dividing by 3 gives the extension and the remainder gives the case.
            box.addItem(text, 3 * e + variant);
            if (text == current) {
                box.setCurrentIndex(box.count() - 1);
                exact = true;
            } else if (!exact && text.compare(current, Qt::CaseInsensitive) == 0) {
                box.setCurrentIndex(box.count() - 1);
                similar = true;
            }
        }
    }
    // An extension that the document does not list is added at the end, so that accepting the
    // dialog untouched keeps it. Its data is the first number after the regular ones, 6 with two
    // extensions.
    if (!exact && !similar) {
        if (!current.isEmpty()) {
            box.addItem(current, 3 * int(extensions.size()));
            box.setCurrentIndex(box.count() - 1);
        } else if (box.count() > 0) {
            box.setCurrentIndex(0);
        }
    }
    box.setEnabled(enable);
}

void TRenameDialog::OnAccepted()
{
    gRenameChangeFolder = m_renCanNewPath->isChecked();
    gRenameKeepDefault = m_renDefNewPath->isChecked();
    // Goes straight into the caller's options, which the dialog holds by reference.
    m_options.extraOptionState = m_renExtraOption1->isChecked();
    // With the check box off, whatever stands in the path box is ignored and the file stays in its
    // folder.
    if (gRenameChangeFolder) {
        m_targetFolder = TFileName(m_renNewPath->GetFilePath().ToQString().trimmed());
        m_targetFolder.MakeValid();
    } else {
        m_targetFolder = m_sourceFolder;
    }
    // Switching the option off also clears the folder, so the next dialog starts from the file's
    // own folder again.
    gRenameDefaultFolder = gRenameKeepDefault ? m_targetFolder : TFileName();
    // Both names are brought into folder form before the comparison, which ignores letter case.
    const auto sameFolder = [](const TFileName& a, const TFileName& b) {
        return TFileName::AsFolder(a).ToQString().compare(TFileName::AsFolder(b).ToQString(), Qt::CaseInsensitive) == 0;
    };
    // Choosing the folder where the file already is does not count as a change, so the next dialog
    // opens with the check box off, unless the folder is kept as default. This has to follow the
    // branch above, which still needs the user's setting.
    if (!gRenameKeepDefault && sameFolder(m_targetFolder, m_sourceFolder))
        gRenameChangeFolder = false;
    TWString name(m_renNewName->text());
    TFileName::MakeValidName(name, false, true, false);
    // An empty box means that the extension cannot be changed, so the name stays as typed.
    // Otherwise the choice in the box is applied, with the document's permitted extensions passed
    // along.
    if (m_renNewExt->count() > 0)
        name.SetExtension(TWString(m_renNewExt->currentText()).c_str(),
                          m_document.GetRenameExtensionsText(true).c_str());
    // A new name or a new folder is enough on its own; with neither, RunRenameDialog leaves the
    // document alone.
    m_changed = name != m_currentName || !sameFolder(m_targetFolder, m_sourceFolder);
    m_newName = name;
    m_result = TFileName(m_targetFolder, m_newName);
}

bool RunRenameDialog(QWidget* parent, TDocument& document, TRenameOptions& options)
{
    // Asked before the dialog is built, so the user does not fill in a form for a document that
    // refuses.
    if (!document.CanRename(true))
        return false;
    TRenameDialog dialog(parent, document, options);
    if (dialog.Exec() != QDialog::Accepted)
        return false;
    // Accepting without a change succeeds without a rename; after a change, the outcome of the
    // name check decides.
    return !dialog.Changed() || RenameDocumentFile(document, dialog.Result());
}

bool RenameDocumentFile(TDocument& document, const TFileName& name)
{
    // A document with a real file needs a valid full name. Without one, a document inside a host
    // takes any name, while a document on its own needs at least a valid file name.
    const bool valid =
        HasRealFile(document) ? name.IsValid() : document.GetHostDocument() != nullptr || TFileName::IsValidName(name);
    if (!valid) {
        ShowErrorMessage(QFile::tr("The file name is not valid."));
        return false;
    }
    document.RenameFile(name, 0, nullptr);
    return true;
}

bool ConfirmAndDeleteDocumentFile(QWidget*, TDocument& document)
{
    TFileNameList files;
    // The document can refuse here, before the user is asked anything.
    if (!document.PrepareDeletion(true, &files))
        return false;
    QStringList paths;
    for (const TFileName& file : document.GetFileNames())
        paths << file.ToQString();
    const QString question =
        QFile::tr("Are you sure you want to delete this file?\n\n%1").arg(paths.join(u'|').toHtmlEscaped());
    // Any answer other than Ok ends here, before DeleteFile is called.
    if (AskQuestion(question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok)
        return false;
    document.DeleteFile(false);
    return true;
}
