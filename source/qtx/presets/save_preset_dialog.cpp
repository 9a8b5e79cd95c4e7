/*
 * Asks the user for the name and folder of a preset to save. GetPresetFileName runs the dialog
 * modally and returns the chosen file, or an empty name when the user cancels. TSavePresetBox does
 * the main work: a tree over a file system model, a name field that follows the tree's current
 * item, and a folder derived from that item. The dialog adds the buttons and the shortcut check
 * box, which it hands to the box so that the box can adapt it to the typed name. Init must come
 * before the tree is used, because it creates the model.
 */
#include "qtx/presets/save_preset_dialog.h"

#include "base/files/file.h"
#include "base/logging/log.h"
#include "qtx/dialogs/form.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/dialogs/save_file_as_dialog.h"
#include "qtx/presets/preset_box.h"
#include "qtx/presets/preset_file_model.h"
#include "qtx/presets/save_preset_request.h"
#include "qtx/tool/desktop/shell_launch.h"
#include "qtx/tool/html/message_html.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

void Ui::SavePresetBox::setupUi(QWidget* form)
{
    using namespace Form;
    Build(
        form, {.name = "SavePresetBox", .size = {448, 512}},
        TItem(
            Column{
                TItem(Row{
                          CONTROL(m_new)
                              .Icon("folder 16")
                              .Policy(QSizePolicy::Maximum, QSizePolicy::Fixed)
                              .WhatsThis(tr("Creates a subfolder in which presets can be stored.")),
                          CONTROL(m_pathHyperLink)
                              .Text(tr("Folder"))
                              .WhatsThis(tr("The root path for storing presets."))
                              .Grow(),
                      })
                    .Named("horizontalLayout"),
                CONTROL(m_presetTreeView)
                    .WhatsThis(tr("This is the list of all existing presets. Presets can be stored in subfolders.")),
                TItem(
                    Row{
                        CONTROL(label).Text(tr("Name")).TextAlign(Qt::AlignRight | Qt::AlignVCenter).Buddy(m_fileTitle),
                        CONTROL(m_fileTitle).WhatsThis(tr("Here, you specify the name of the preset to save.")).Grow(),
                    })
                    .Named("horizontalLayout_2"),
            })
            .Named("verticalLayout")
            .Margins(2));
    // Every row has the same height, so the view measures one row instead of all of them.
    m_presetTreeView->setDropIndicatorShown(false);
    m_presetTreeView->setUniformRowHeights(true);
    // Tab starts at the name field, although it is the lowest control, because typing a name is
    // the usual task.
    TabOrder({m_fileTitle, m_presetTreeView, m_new});
}

// Connects only what exists without a model. Signals of the model and of the tree's selection are
// connected in Init, and _NameChanged returns early until then.
TSavePresetBox::TSavePresetBox(QWidget* parent) : QWidget(parent), m_form(std::make_unique<Ui::SavePresetBox>())
{
    m_form->setupUi(this);
    m_form->m_pathHyperLink->setTextFormat(Qt::RichText);
    connect(m_form->m_pathHyperLink, &QLabel::linkActivated, this, &TSavePresetBox::_Explore);
    connect(m_form->m_fileTitle, &QLineEdit::textChanged, this, &TSavePresetBox::_NameChanged);
    connect(m_form->m_new, &QPushButton::clicked, this, &TSavePresetBox::_Add);
    connect(m_form->m_presetTreeView, &QTreeView::doubleClicked, this, &TSavePresetBox::_DoubleClicked);
}

TSavePresetBox::~TSavePresetBox() = default;

void TSavePresetBox::Init(const TFileName& rootFolder, const TFileName& startFolder, const QString& name,
                          const char* extension, QCheckBox* shortcutCheckBox, const TCustomActionHelper& helper)
{
    // The root is created first so that the model has a folder to show even for a kind of preset
    // that was never saved.
    TFile::CreateFolder(rootFolder, false);
    const TFileName start = TFile::IsFolder(startFolder) ? startFolder : rootFolder;
    m_rootFolder = rootFolder;
    m_extension = extension;
    m_model = new TPresetFileModel(this, extension, true, helper);
    // The model reads folders in the background, so the width of the first column can only be
    // fitted once names have arrived.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, &TSavePresetBox::_ResizeColumns);
    InitPresetTreeView(m_form->m_presetTreeView, m_model, rootFolder, start, true);
    // Must follow InitPresetTreeView, since a view gets a new selection model when a model is set
    // on it and a connection to the earlier one would be lost.
    connect(m_form->m_presetTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSavePresetBox::_currentChanged);

    const QString path = QDir::toNativeSeparators(rootFolder.ToQString());
    // The label shows rich text, so the path is escaped; a folder named "A&B" would otherwise be
    // read as markup. The target "folder" is only a word that makes the text clickable, as
    // _Explore ignores it.
    m_form->m_pathHyperLink->setText(QStringLiteral("<a href=\"folder\">%1</a>").arg(path.toHtmlEscaped()));

    m_shortcutCheckBox = shortcutCheckBox;
    if (shortcutCheckBox && helper.SupportsShortcuts()) {
        if (helper.kind == TCustomActionHelper::kAppliesPreset) {
            shortcutCheckBox->setText(tr("Create Shortcut for Applying the Preset"));
            shortcutCheckBox->setWhatsThis(
                tr("If this is activated, you will be prompted to specify a shortcut for this preset. When this "
                   "shortcut is executed, the preset is loaded and the associated function is <b>executed</b> "
                   "directly."));
        } else if (helper.kind == TCustomActionHelper::kSelectsPreset) {
            shortcutCheckBox->setText(tr("Create Shortcut for Selecting the Preset"));
            shortcutCheckBox->setWhatsThis(tr("If this is activated, you will be prompted to specify a shortcut for "
                                              "this preset. When this shortcut is executed, the preset is loaded."));
        }
        // Connected to clicked and not to toggled, because _NameChanged also sets the box and that
        // must not count as the user's wish.
        connect(shortcutCheckBox, &QCheckBox::clicked, this, &TSavePresetBox::_ExplicitShortcutWanted);
    } else if (shortcutCheckBox) {
        shortcutCheckBox->hide();
    }
    // The name is set last, since this runs _NameChanged, which needs the model, the tree and the
    // check box. The text is selected so that typing replaces the proposal.
    m_form->m_fileTitle->setText(name);
    m_form->m_fileTitle->selectAll();
    m_form->m_fileTitle->setFocus();
}

// Fixes where the preset goes. Disabling the tree is more than looks: GetResultFileName takes a
// disabled tree as the sign to return the text of the field unchanged. `widgetToHide` may be null.
void TSavePresetBox::SetFixedName(const QString& name, QWidget* widgetToHide)
{
    for (QWidget* widget : {static_cast<QWidget*>(m_form->m_presetTreeView),
                            static_cast<QWidget*>(m_form->m_pathHyperLink), static_cast<QWidget*>(m_form->m_new)})
        widget->setEnabled(false);
    m_form->m_fileTitle->setText(name);
    m_form->m_fileTitle->setFocus();
    if (widgetToHide)
        widgetToHide->hide();
}

TFileName TSavePresetBox::WithExtension(const TFileName& file) const
{
    TFileName result = file;
    result.SetExtensionA(m_extension.c_str(), m_extension.c_str());
    return result;
}

void TSavePresetBox::_NameChanged(const QString& text)
{
    if (!m_model)
        return;
    const TFileName candidate = WithExtension(TFileName(TFileName(m_model->rootPath()), text));
    // An empty text gets an invalid index directly, so it takes the path for a name that is not
    // stored yet.
    const QModelIndex index = text.isEmpty() ? QModelIndex() : m_model->index(candidate.ToQString());
    if (!index.isValid()) {
        emit signalNameChange(false, false);
        if (m_shortcutCheckBox) {
            m_shortcutCheckBox->setEnabled(true);
            m_shortcutCheckBox->setChecked(m_explicitShortcutWanted);
        }
        return;
    }
    QTreeView* tree = m_form->m_presetTreeView;
    tree->scrollTo(index);
    {
        // Making the match current calls _currentChanged, which writes into the name field.
        // Without the block that would send textChanged and enter this method again.
        const QSignalBlocker blocker(m_form->m_fileTitle);
        tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    const bool hasShortcut = !m_model->GetShortcutText(index).isEmpty();
    emit signalNameChange(true, hasShortcut);
    if (m_shortcutCheckBox) {
        // A preset that has a shortcut shows the box checked and locked. If the user did not ask
        // for a shortcut and then types a new name, the branch above unlocks the box and clears it
        // again, because m_explicitShortcutWanted is still false.
        m_shortcutCheckBox->setEnabled(!hasShortcut);
        m_shortcutCheckBox->setChecked(hasShortcut || m_explicitShortcutWanted);
    }
}

void TSavePresetBox::_currentChanged(const QModelIndex& current, const QModelIndex&)
{
    // Choosing a folder keeps the typed name, so only the target changes. The current cell may be
    // in the shortcut column, so the title is taken from column 0 of the same row.
    if (current.isValid() && !m_model->isDir(current))
        m_form->m_fileTitle->setText(m_model->data(current.siblingAtColumn(0), Qt::DisplayRole).toString());
}

void TSavePresetBox::_DoubleClicked(const QModelIndex& index)
{
    if (!index.isValid() || m_model->isDir(index))
        return;
    // Column 1 shows the shortcut, and a double click there edits it in place of choosing the
    // preset. A shortcut is not part of the file, so the model is told by hand that the cell has
    // changed.
    if (index.column() == 1) {
        if (TPresetBox::EditPresetShortcut(this, m_model->GetHelper(), m_model->GetRelativePresetName(index)))
            emit m_model->dataChanged(index, index);
    } else if (index.column() == 0) {
        const QString path = m_model->filePath(index);
        if (TFile::Exists(TFileName(path)))
            emit signalUserHasSelectedFileName(path);
    }
}

void TSavePresetBox::_Add()
{
    const TFileName folder = GetCurrentPath();
    bool ok = false;
    QString name = QInputDialog::getText(
        this, tr("Folder Name"),
        HighlightQuotedFileNames(tr("Please enter the name of the preset folder you want to create. It will be "
                                    "created in:\n\n\"%1\"")
                                     .arg(QDir::toNativeSeparators(folder.ToQString()))),
        QLineEdit::Normal, {}, &ok);
    // `ok` is false when the input was cancelled. MakeValidName works on `name` itself, so the
    // folder gets the adjusted name. The model watches the file system and shows the new folder
    // without further calls.
    if (ok && TFileName::MakeValidName(name, false, true, false) && !name.isEmpty())
        TFile::CreateFolder(TFileName(folder, name), false);
}

void TSavePresetBox::_Explore()
{
    RevealInShell(m_rootFolder);
}

// Keeps the wish apart from the state of the check box, which _NameChanged changes with each name.
void TSavePresetBox::_ExplicitShortcutWanted(bool state)
{
    m_explicitShortcutWanted = state;
}

void TSavePresetBox::_ResizeColumns()
{
    m_form->m_presetTreeView->resizeColumnToContents(0);
}

// Gives the folder for new presets and new subfolders: the root when nothing is current, an
// expanded folder itself, and otherwise the parent of the current entry. With "Drums/Kick" current
// that is Drums; with a collapsed "Drums" it is the folder around it.
TFileName TSavePresetBox::GetCurrentPath()
{
    QTreeView* tree = m_form->m_presetTreeView;
    const QModelIndex current = tree->currentIndex();
    if (!current.isValid() || !m_model) {
        qCInfo(LogCategoryPaths) << "TSavePresetBox::GetCurrentPath-3:" << m_rootFolder.ToQString();
        return m_rootFolder;
    }
    const TFileName path(m_model->filePath(current));
    qCInfo(LogCategoryPaths) << "TSavePresetBox::GetCurrentPath-1:" << path.ToQString();
    // A tree view keeps the expanded state on column 0, so the index is moved there in case the
    // shortcut cell is current.
    if (m_model->isDir(current) && tree->isExpanded(current.siblingAtColumn(0)))
        return path;
    const TFileName parent = path.GetParent();
    qCInfo(LogCategoryPaths) << "TSavePresetBox::GetCurrentPath-2:" << parent.ToQString();
    return parent;
}

TFileName TSavePresetBox::GetResultFileName(bool report)
{
    QString text = m_form->m_fileTitle->text();
    // SetFixedName was called: the text is the whole result, with neither folder nor extension
    // added.
    if (!m_form->m_presetTreeView->isEnabled())
        return TFileName(text);
    if (TFileName::MakeValidName(text, false, true, false) && !text.isEmpty()) {
        const TFileName folder = GetCurrentPath();
        qCInfo(LogCategoryPaths) << "TSavePresetBox::GetResultFileName::Path:" << folder.ToQString();
        return WithExtension(TFileName(folder, text));
    }
    if (report)
        ShowInformationMessage(tr("No valid preset name was specified. Nothing was saved."));
    return {};
}

// The box with the tree gets the spare room when the dialog grows; the check box and the buttons
// keep their height.
void Ui::SavePresetDialog::setupUi(QDialog* form)
{
    using namespace Form;
    Build(form, {.name = "SavePresetDialog", .title = tr("Save Preset As"), .size = {422, 419}, .sizeGrip = true},
          TItem(Grid{
                    {CONTROL(m_presetSaveBox).Grow()},
                    {Space(6)},
                    {CONTROL(m_shortcut).Text(tr("Associate shortcut")).Icon("shortcut 16")},
                    {Space(6)},
                    {CONTROL(m_buttonBox, QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Help)},
                })
              .Named("gridLayout"));
}

TSavePresetDialog::TSavePresetDialog(QWidget* parent, const TFileName& rootFolder, const TFileName& startFolder,
                                     const QString& name, const char* extension, const TCustomActionHelper& helper)
    : TDialog(parent, kStandardDialogFlags)
{
    setupUi(this);
    // setupUi must have run, as it creates the controls used here. The box keeps the pointer to
    // the check box and updates it with every change of the name.
    m_presetSaveBox->Init(rootFolder, startFolder, name, extension, m_shortcut, helper);
    // The path sent with the signal is dropped. A double click only accepts the dialog, and the
    // result is then read from the name field and the current item.
    connect(m_presetSaveBox, &TSavePresetBox::signalUserHasSelectedFileName, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (!helper.SupportsShortcuts())
        m_shortcut->hide();
    InitButtonBox(m_buttonBox);
}

// Accepting by button and by double click both end here, so one check covers them. Returning
// without calling the base class keeps the dialog open for a correction; cancelling skips the
// check.
void TSavePresetDialog::done(int result)
{
    if (result == Accepted &&
        !CheckFileTitleInput(m_presetSaveBox->Form().m_fileTitle, m_presetSaveBox->Form().m_fileTitle->text()))
        return;
    TDialog::done(result);
}

// The tree opens at the folder remembered in the request, and Init falls back to the root when
// that folder does not exist.
TFileName TSavePresetDialog::GetPresetFileName(QWidget* parent, const TFileName& rootFolder,
                                               TSavePresetRequest& request, const QString& name, const char* extension)
{
    TSavePresetDialog dialog(parent, rootFolder, request.folder, name, extension, request.customAction);
    if (dialog.Exec() != Accepted)
        return {};
    request.shortcutWanted = dialog.m_shortcut->isVisible() && dialog.m_shortcut->isChecked();
    // The dialog object is still alive, so its controls can be read after it has closed. An
    // unusable name is reported to the user and gives an empty result, which CheckValidPresetPath
    // treats like a cancelled dialog.
    return dialog.m_presetSaveBox->GetResultFileName(true);
}
