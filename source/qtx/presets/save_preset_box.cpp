/*
 * Shows the stored presets of a folder as a tree and works out the file that a typed name stands
 * for. The tree is a snapshot that Init fills through AddFolder, and every item keeps its path and
 * whether it is a folder. Name field and tree follow each other: picking a preset puts its title
 * into the field, and typing the title of a stored preset selects it. The folder for saving comes
 * from the current item, so selection and text together give the result. Init has to run before
 * the box is used, as it sets the root and the extension.
 */
#include "qtx/presets/save_preset_box.h"

#include "base/files/file.h"
#include "qtx/dialogs/message_boxes.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;

} // namespace

TSavePresetBox::TSavePresetBox(QWidget* parent) : QWidget(parent)
{
    setObjectName("SavePresetBox");
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    layout->setContentsMargins(2, 2, 2, 2);
    m_presetTreeView = new QTreeWidget(this);
    m_presetTreeView->setObjectName("m_presetTreeView");
    m_presetTreeView->setHeaderHidden(true);
    m_presetTreeView->setUniformRowHeights(true);
    m_presetTreeView->setWhatsThis(
        tr("This is the list of all existing presets. Presets can be stored in subfolders."));
    layout->addWidget(m_presetTreeView);
    auto* row = new QHBoxLayout;
    row->setObjectName("horizontalLayout_2");
    auto* label = new QLabel(tr("Name"), this);
    label->setObjectName("label");
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_fileTitle = new QLineEdit(this);
    m_fileTitle->setObjectName("m_fileTitle");
    m_fileTitle->setWhatsThis(tr("Here, you specify the name of the preset to save."));
    label->setBuddy(m_fileTitle);
    row->addWidget(label);
    row->addWidget(m_fileTitle);
    layout->addLayout(row);
    setTabOrder(m_fileTitle, m_presetTreeView);
    connect(m_fileTitle, &QLineEdit::textChanged, this, &TSavePresetBox::_NameChanged);
    connect(m_presetTreeView, &QTreeWidget::itemDoubleClicked, this, &TSavePresetBox::_DoubleClicked);
    // The current item is followed as well as the double click, so moving through the tree with
    // the keyboard also fills the name field.
    connect(m_presetTreeView, &QTreeWidget::currentItemChanged, this, &TSavePresetBox::_currentChanged);
}

void TSavePresetBox::Init(const TFileName& rootFolder, const TFileName& startFolder, const QString& name,
                          const char* extension, QCheckBox* shortcutCheckBox, const TCustomActionHelper& helper)
{
    if (!TFile::IsFolder(rootFolder))
        TFile::CreateFolder(rootFolder, false);
    m_rootFolder = rootFolder;
    // Must be set before AddFolder, which builds its file pattern from it. A null extension means
    // "dat".
    m_extension = extension ? QByteArray(extension) : QByteArray("dat");
    m_presetTreeView->clear();
    AddFolder(m_presetTreeView->invisibleRootItem(), rootFolder);
    m_presetTreeView->expandAll();
    // The root folder has no item of its own. When the start folder is the root or is not in the
    // tree, nothing is selected here and GetCurrentPath falls back to the root.
    if (QTreeWidgetItem* start = FindItem(startFolder))
        m_presetTreeView->setCurrentItem(start);
    m_shortcutCheckBox = shortcutCheckBox;
    if (shortcutCheckBox) {
        if (helper.SupportsShortcuts()) {
            if (helper.kind == TCustomActionHelper::kAppliesPreset)
                shortcutCheckBox->setText(tr("Create Shortcut for Applying the Preset"));
            else if (helper.kind == TCustomActionHelper::kSelectsPreset)
                shortcutCheckBox->setText(tr("Create Shortcut for Selecting the Preset"));
            // clicked comes only from the user and not from setChecked(), so _NameChanged can
            // change the box without overwriting what the user asked for.
            connect(shortcutCheckBox, &QCheckBox::clicked, this, &TSavePresetBox::_ExplicitShortcutWanted);
        } else {
            shortcutCheckBox->hide();
        }
    }
    // Comes after the tree and the check box are set up, because the change of text runs
    // _NameChanged, which searches the one and updates the other.
    m_fileTitle->setText(name);
    m_fileTitle->selectAll();
    m_fileTitle->setFocus();
}

// Adds the subfolders first, each with its whole content, and then the files, both sorted by name.
// A folder without presets is listed too, so that it can be chosen as a target.
void TSavePresetBox::AddFolder(QTreeWidgetItem* parent, const TFileName& folder)
{
    const QDir dir(folder.ToQString());
    for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        auto* item = new QTreeWidgetItem(parent, {info.fileName()});
        item->setData(0, kPathRole, info.filePath());
        item->setData(0, kFolderRole, true);
        AddFolder(item, TFileName(info.filePath()));
    }
    const QString pattern = "*." + QString::fromLatin1(m_extension);
    for (const QFileInfo& info : dir.entryInfoList({pattern}, QDir::Files, QDir::Name)) {
        // The program's own files, such as the default and the last used values, start with a dot.
        if (info.fileName().startsWith('.'))
            continue;
        // Only the last extension is cut off: "Warm.v2.dat" is shown as "Warm.v2".
        auto* item = new QTreeWidgetItem(parent, {info.completeBaseName()});
        item->setData(0, kPathRole, info.filePath());
        item->setData(0, kFolderRole, false);
    }
}

// Compares absolute paths as text, so one file given as a relative and as an absolute path still
// matches. The whole tree is walked for each search, and the result is null when nothing fits.
QTreeWidgetItem* TSavePresetBox::FindItem(const TFileName& file) const
{
    const QString path = QFileInfo(file.ToQString()).absoluteFilePath();
    for (QTreeWidgetItemIterator it(m_presetTreeView); *it; ++it)
        if (QFileInfo((*it)->data(0, kPathRole).toString()).absoluteFilePath() == path)
            return *it;
    return nullptr;
}

TFileName TSavePresetBox::GetCurrentPath() const
{
    QTreeWidgetItem* item = m_presetTreeView->currentItem();
    if (!item)
        return m_rootFolder;
    const TFileName path(item->data(0, kPathRole).toString());
    // An expanded folder is itself the target, while a collapsed one stands for an entry of its
    // parent. With "Drums" current below the root, a name goes into Drums when it is open and into
    // the root when it is closed. For a file it is the folder that holds the file.
    if (item->data(0, kFolderRole).toBool() && item->isExpanded())
        return path;
    return path.GetParent();
}

// Used for the check during typing and for the final result, so both mean the same file.
// MakeValidName may change the name, which is why it works on a copy.
TFileName TSavePresetBox::CandidateFor(const QString& text) const
{
    QString name = text;
    if (!TFileName::MakeValidName(name) || name.isEmpty())
        return {};
    TFileName file(GetCurrentPath(), TWString(name));
    file.SetExtensionA(m_extension.constData(), m_extension.constData());
    return file;
}

TFileName TSavePresetBox::GetResultFileName(bool report) const
{
    TFileName file = CandidateFor(m_fileTitle->text());
    if (file.IsEmpty() && report)
        ShowInformationMessage(tr("No valid preset name was specified. Nothing was saved."));
    return file;
}

void TSavePresetBox::_NameChanged(const QString& text)
{
    QTreeWidgetItem* item = FindItem(CandidateFor(text));
    if (!item) {
        emit signalNameChange(false, false);
        if (m_shortcutCheckBox) {
            m_shortcutCheckBox->setEnabled(true);
            // Back to the user's own choice, which may differ from what the box showed for the
            // previous name.
            m_shortcutCheckBox->setChecked(m_explicitShortcutWanted);
        }
        return;
    }
    m_presetTreeView->scrollToItem(item);
    {
        // _currentChanged looks at this block and leaves the field alone, so selecting the match
        // does not rewrite the text while the user types. The match lies in the current target
        // folder, so the selection does not change where the preset is saved.
        const QSignalBlocker blocker(m_fileTitle);
        m_presetTreeView->setCurrentItem(item);
    }
    // TODO(qtx): tell whether the preset has a key shortcut, and check and disable the shortcut box when it has.
    emit signalNameChange(true, false);
    if (m_shortcutCheckBox) {
        m_shortcutCheckBox->setEnabled(true);
        m_shortcutCheckBox->setChecked(m_explicitShortcutWanted);
    }
}

// A folder leaves the typed name as it is, so the user can enter a name first and pick the folder
// afterwards. For a file, setting the text runs _NameChanged, which reports an existing preset.
void TSavePresetBox::_currentChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    if (current && !current->data(0, kFolderRole).toBool() && !m_fileTitle->signalsBlocked())
        m_fileTitle->setText(current->text(0));
}

void TSavePresetBox::_DoubleClicked(QTreeWidgetItem* item, int column)
{
    if (!item || item->data(0, kFolderRole).toBool() || column != 0)
        return;
    const QString path = item->data(0, kPathRole).toString();
    // The tree is not updated after Init, so the file may be gone by now.
    if (QFileInfo::exists(path))
        emit signalUserHasSelectedFileName(path);
}
