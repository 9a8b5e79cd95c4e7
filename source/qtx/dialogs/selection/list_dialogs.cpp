/*
 * Builds four modal dialogs and holds the functions that run three of them. Each constructor calls
 * setupUi first, which builds the widgets and fills the m_ pointers, then hands the button box to
 * InitButtonBox. PickupListItem, ConfirmFilesToCreate and DisplayText create their dialog on the
 * stack, fill its widgets, run Exec and take the answer from the dialog before it is destroyed.
 * The folder dialog works the other way round: it keeps pointers to its caller's variables, loads
 * them in the constructor and stores the answers in OnAccepted.
 */
#include "qtx/dialogs/selection/list_dialogs.h"

#include "base/file_names/file_name_list.h"
#include "qtx/controls/edits/file_path_edit_box.h"
#include "qtx/dialogs/dialog_properties.h"
#include "qtx/dialogs/form.h"
#include "qtx/dialogs/message_boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTextEdit>

namespace {

// Rows the file type popup may show before it scrolls; Qt's own default is 10.
constexpr int kMaxVisibleFileTypes = 50;

} // namespace

// The widget pointers are null until Build has run, so everything that dereferences them comes
// after it, here and in the constructor.
void Ui::AddFilesInFolder::setupUi(QWidget* form)
{
    using namespace Form;
    Build(
        form,
        {.name = "AddFilesInFolder",
         .title = tr("Add Files from Folder"),
         .size = {348, 163},
         .sizeGrip = true,
         .whatsThisButton = "bottomLeft"},
        TItem(
            Column{
                TItem(Column{
                          TItem(label_2 = new QLabel(tr("Add Files Located in this Folder")))
                              .Named("label_2")
                              .Buddy(m_folderName),
                          CONTROL(m_folderName)
                              .Set("m_useShortcuts", true)
                              .Set("m_fileOutputContext", false)
                              .WhatsThis(tr("Here, you specify the folder containing the files that you want to "
                                            "select.")),
                      })
                    .Named("verticalLayout_2")
                    .Spacing(2),
                CONTROL(m_subFolders, tr("Include Subfolders"))
                    .WhatsThis(tr("If this is activated, files located in subfolders, if any, will also be "
                                  "selected.")),
                TItem(Row{
                          TItem(label = new QLabel(tr("File Type to Include")))
                              .Named("label")
                              .TextAlign(Qt::AlignRight | Qt::AlignVCenter)
                              .Buddy(m_extensionCombo),
                          CONTROL(m_extensionCombo).WhatsThis(tr("Select here the type of files you want to select.")),
                          Spacer(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum),
                      })
                    .Named("horizontalLayout"),
                Spacer(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed),
                CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help),
            })
            .Named("verticalLayout")
            .Spacing(9));
    // The inner line edit is a widget of its own, so it gets a copy of the help text. Build must
    // have set that text on the outer control first.
    m_folderName->GetLineEdit()->setWhatsThis(m_folderName->whatsThis());
    m_extensionCombo->setMaxVisibleItems(kMaxVisibleFileTypes);
    Form::TabOrder({m_folderName, m_subFolders, m_extensionCombo, m_buttonBox});
}

// Splits at commas, trims each part, puts "*." in front and joins with "|". Empty parts are kept:
// "wav,,aif" gives "*.wav|*.|*.aif".
QString FileTypeToPattern(const QString& fileType)
{
    QStringList parts = fileType.split(u',');
    for (QString& part : parts)
        part = "*." + part.trimmed();
    return parts.join(u'|');
}

// All four pointers must be valid and outlive the dialog. The folder, the subfolder flag and the
// current type are read here as starting values; the pattern is output only and is first touched
// in OnAccepted.
TAddFilesInFolderDialog::TAddFilesInFolderDialog(QWidget* parent, TFileName* folder, bool* includeSubFolders,
                                                 const QStringList& fileTypes, QString* currentFileType,
                                                 QString* pattern)
    : TDialog(parent, kStandardDialogFlags), m_folder(folder), m_includeSubFolders(includeSubFolders),
      m_currentFileType(currentFileType), m_pattern(pattern)
{
    setupUi(this);
    InitButtonBox(m_buttonBox);
    // Fixes the height at the larger of the minimum and the size hint, so the size grip changes
    // only the width. A minimum of 0 and a hint of 170 give 170.
    setFixedHeight(std::max(minimumHeight(), sizeHint().height()));

    m_folderName->SetFolderPath(*folder);
    m_subFolders->setChecked(*includeSubFolders);
    m_extensionCombo->addItems(fileTypes);
    // MatchFixedString compares whole entries without regard to case, so a stored "WAV" finds
    // "wav".
    const int current = m_extensionCombo->findText(*currentFileType, Qt::MatchFixedString);
    // An unknown type is found at -1, which becomes 0, so the first entry is chosen instead of
    // none.
    m_extensionCombo->setCurrentIndex(std::max(current, 0));
}

TAddFilesInFolderDialog::~TAddFilesInFolderDialog() = default;

// The caller's variables change here and nowhere else in this class. The pattern is made from the
// type just stored, so that assignment has to come before it.
void TAddFilesInFolderDialog::OnAccepted()
{
    *m_folder = m_folderName->GetFilePath();
    *m_includeSubFolders = m_subFolders->isChecked();
    *m_currentFileType = m_extensionCombo->currentText();
    *m_pattern = FileTypeToPattern(*m_currentFileType);
}

void Ui::PickupListDialog::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form,
          {.name = "PickupListDialog", .title = tr("Select item in the list"), .size = {462, 380}, .sizeGrip = true},
          TItem(Grid{
                    {CONTROL(m_label).Text(tr("Select one item in the list"))},
                    {CONTROL(m_items).Set("showDropIndicator", false)},
                    {Empty()},
                    {CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel)},
                })
              .Named("gridLayout"));
    // Keeps a double-click from opening an editor in the row, since the constructor uses it to
    // accept the dialog.
    m_items->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

TPickupListDialog::TPickupListDialog(QWidget* parent) : TDialog(parent, kStandardDialogFlags)
{
    setupUi(this);
    InitButtonBox(m_buttonBox);
    // A double-click takes the same accept path as OK, and PickupListItem then reads the row from
    // the list as usual.
    connect(m_items, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

TPickupListDialog::~TPickupListDialog() = default;

// The row is read after Exec returns, while the dialog still exists. The result is also -1 when
// the dialog is accepted with no current row, so callers can't tell that from Cancel.
int PickupListItem(QWidget* parent, const QString& title, const QStringList& items, int currentRow,
                   const QString& labelText)
{
    TPickupListDialog dialog(parent);
    dialog.setWindowTitle(title);
    // An empty label text keeps the general wording from setupUi.
    if (!labelText.isEmpty())
        dialog.m_label->setText(labelText);
    // The items must be there before a row can be made current. A negative currentRow skips the
    // preselection.
    dialog.m_items->addItems(items);
    if (currentRow >= 0)
        dialog.m_items->setCurrentRow(currentRow);
    return dialog.Exec() == QDialog::Accepted ? dialog.m_items->currentRow() : -1;
}

void Ui::ConfirmFileList::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "ConfirmFileList", .title = tr("Please confirm"), .size = {521, 411}, .sizeGrip = true},
          TItem(Column{
                    CONTROL(m_2000).Text(tr("The following files will be created")),
                    CONTROL(m_fileList).ReadOnly(),
                    CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel),
                })
              .Named("verticalLayout"));
    m_fileList->setAcceptRichText(false);
}

TConfirmFileListDialog::TConfirmFileListDialog(QWidget* parent) : TDialog(parent, kStandardDialogFlags)
{
    setupUi(this);
    InitButtonBox(m_buttonBox);
    // This name is a fixed, untranslated string, unlike the window title, so it stays the same in
    // each language.
    setProperty(kNameForScriptProperty, QString("ConfirmFileList"));
}

TConfirmFileListDialog::~TConfirmFileListDialog() = default;

// Asks nothing for an empty list or a single file and answers true at once. With more files,
// duplicates are looked for first, and the confirmation is shown only when there are none.
bool ConfirmFilesToCreate(QWidget* parent, const TFileNameList& fileNames, bool sort)
{
    if (fileNames.Count() < 2)
        return true;
    // Works on a copy, so sorting leaves the caller's list in its own order.
    QVector<TFileName> names = fileNames.ToVector();
    // Compares each pair once, so four names take at most six comparisons. For the names a, b, a,
    // the pair 0 and 2 matches and a is reported.
    for (int first = 0; first < names.size(); ++first) {
        for (int second = first + 1; second < names.size(); ++second) {
            // Equality is decided by TFileName's own comparison, not by comparing the displayed
            // text.
            if ((names[first] <=> names[second]) != 0)
                continue;
            // Only the first duplicate is reported. The translation context is spelled out because
            // a free function has no tr() of its own.
            ShowErrorMessage(
                QCoreApplication::translate("ConfirmFileList",
                                            "The following file name is present more than once in the list of files "
                                            "to write.\nYou must select unique file names.\n\n\"%1\"")
                    .arg(QDir::toNativeSeparators(names[first].ToQString())),
                {});
            return false;
        }
    }
    if (sort)
        std::sort(names.begin(), names.end(), [](const TFileName& a, const TFileName& b) { return a < b; });

    TConfirmFileListDialog dialog(parent);
    QString text;
    for (const TFileName& name : names)
        text += QDir::toNativeSeparators(name.ToQString()) + u'\n';
    // Set as plain text, so characters such as "&" or "<" in a file name appear as they are.
    dialog.m_fileList->setPlainText(text);
    return dialog.Exec() == QDialog::Accepted;
}

// No title is given here, and Close is the only button, as there is nothing to decide.
void Ui::TextDisplay::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "TextDisplay", .size = {408, 344}, .sizeGrip = true},
          TItem(Column{
                    CONTROL(m_text).ReadOnly(),
                    CONTROL(m_buttonBox, QDialogButtonBox::Close),
                })
              .Named("verticalLayout"));
}

TTextDisplayDialog::TTextDisplayDialog(QWidget* parent) : TDialog(parent, kStandardDialogFlags)
{
    setupUi(this);
    InitButtonBox(m_buttonBox);
}

TTextDisplayDialog::~TTextDisplayDialog() = default;

// Blocks until the user closes the window. Text that isn't flagged as HTML is shown literally, so
// the caller needn't escape it.
void DisplayText(QWidget* parent, const QString& text, bool isHtml)
{
    TTextDisplayDialog dialog(parent);
    if (isHtml)
        dialog.m_text->setHtml(text);
    else
        dialog.m_text->setPlainText(text);
    dialog.Exec();
}
