/*
 * Turns a file system model into a preset list by filtering on one extension, cutting that
 * extension from the shown names and working out a shortcut text for each file. The shortcut comes
 * from the file's path relative to the model's root path joined to the helper's command key, so it
 * depends on which root is set. InitPresetTreeView prepares the folders, attaches the model and
 * sets up the columns; ResetPresetTreeView later moves the same model and view to another root.
 */
#include "qtx/presets/preset_file_model.h"

#include "base/core/exception.h"
#include "base/file_names/file_name.h"
#include "base/files/file.h"
#include "base/logging/log.h"
#include "qtx/application/application.h"
#include "qtx/commands/action_keys.h"
#include "qtx/commands/key_shortcuts.h"
#include "qtx/tool/transfer/mime_data.h"

#include <QDir>
#include <QHeaderView>
#include <QTreeView>
#include <QUrl>

namespace {

/// Folders and files, every folder whatever the name filter, neither "." nor ".." nor hidden entries.
constexpr QDir::Filters kPresetTreeFilter = QDir::AllDirs | QDir::Files | QDir::Drives | QDir::NoDotAndDotDot;

// An existing folder counts as success. False tells the caller to fall back to another folder.
bool CreateOrLog(const TFileName& folder, const char* message)
{
    if (TFile::IsFolder(folder) || TFile::CreateFolder(folder, false))
        return true;
    qCWarning(LogCategoryPaths) << message << folder.ToQString();
    return false;
}

} // namespace

TPresetFileModel::TPresetFileModel(QObject* parent, const char* extension, bool readOnly,
                                   const TCustomActionHelper& helper)
    : TStyledFileSystemModel(parent), m_helper(helper), m_extension(extension), m_readOnly(readOnly)
{
    setReadOnly(readOnly);
    setFilter(kPresetTreeFilter);
    // Files that fail the name filter are hidden; with Qt's default they would stay visible but
    // greyed out.
    setNameFilterDisables(false);
    setNameFilters({QStringLiteral("*.%1").arg(QString::fromLatin1(extension))});
}

int TPresetFileModel::columnCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children, so an index in the shortcut column reports no
    // columns below it.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return SupportsShortcuts() ? 2 : 1;
}

Qt::ItemFlags TPresetFileModel::flags(const QModelIndex& index) const
{
    // Folders give no drag data, so only files offer dragging.
    Qt::ItemFlags result = TStyledFileSystemModel::flags(index) & ~Qt::ItemIsDragEnabled;
    if (index.isValid() && !isDir(index) && !dragDisabled)
        result |= Qt::ItemIsDragEnabled;
    return result;
}

QVariant TPresetFileModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    // A read-only model leaves the edit role to the base class; a writable one gives the editor
    // the same shortened name as the display.
    if (role == Qt::DisplayRole || (role == Qt::EditRole && !m_readOnly)) {
        if (index.column() == 0) {
            TWString name(TStyledFileSystemModel::data(index, role).toString());
            // For the extension "dat", "Soft.dat" is shown as "Soft".
            name.RemoveExtension(TWString(QString::fromLatin1(m_extension.c_str())).c_str());
            return name.ToQString();
        }
        if (index.column() == 1 && SupportsShortcuts())
            return GetShortcutText(index);
    }
    return TStyledFileSystemModel::data(index, role);
}

QVariant TPresetFileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section == 0)
            return tr("Name");
        if (role == Qt::DisplayRole && section == 1)
            return tr("Shortcut");
        if (role == Qt::TextAlignmentRole && section == 1)
            return int(Qt::AlignCenter);
    }
    return TStyledFileSystemModel::headerData(section, orientation, role);
}

QStringList TPresetFileModel::mimeTypes() const
{
    return TStyledFileSystemModel::mimeTypes() + extraMimeFormats;
}

// The caller owns the returned object. Folders add no URL, so a selection of folders alone gives
// null, and Qt's item views then start no drag.
QMimeData* TPresetFileModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QUrl> urls;
    for (const QModelIndex& index : indexes) {
        // Selecting a whole row passes one index per column; taking column 0 alone adds each file
        // once.
        if (index.column() == 0 && !isDir(index))
            urls << QUrl::fromLocalFile(filePath(index));
    }
    if (urls.isEmpty())
        return nullptr;
    auto* data = new TMimeData;
    for (const QString& format : extraMimeFormats)
        data->setData(format, {});
    data->setUrls(urls);
    return data;
}

// With the root at "/p", the file "/p/Drums/Soft.dat" gives "Drums/Soft.dat": sub-folder and
// extension stay in the name, which also makes it part of the shortcut's key.
QString TPresetFileModel::GetRelativePresetName(const QModelIndex& index) const
{
    const TFileName file(filePath(index));
    if (!index.isValid() || !TFile::Exists(file))
        return {};
    return TFileName(rootPath()).GetRelativePath(file).ToQString();
}

QString TPresetFileModel::GetShortcutText(const QModelIndex& index) const
{
    const QString name = GetRelativePresetName(index);
    // Folders and vanished files have an empty name, and a helper without a command key has
    // nothing to look up; both show no shortcut.
    if (name.isEmpty() || m_helper.commandKey.IsEmpty())
        return {};
    return GetKeyShortcutText(MakeActionKeyWithArgument(m_helper.commandKey, name));
}

void InitPresetTreeView(QAbstractItemView* view, TPresetFileModel* model, const TFileName& rootFolder,
                        const TFileName& startFolder, bool reportErrors)
{
    TFileName root = rootFolder;
    if (!CreateOrLog(root, "InitPresetTreeView1: path can't be created")) {
        if (reportErrors) {
            TException::ThrowUnless(
                true, QCoreApplication::translate("TPresetFileModel",
                                                  "$APP_NAME$ cannot access or create the following path:\n\n%1\n\n"
                                                  "Make sure that this folder can be accessed or created from the "
                                                  "file manager of the operating system.")
                          .arg(QDir::toNativeSeparators(root.ToQString())));
        }
        root = TApplication::GetEffectiveTempFolder();
    }
    TFileName start = startFolder;
    // The root is settled first because it is the fallback here, and by now it may itself be the
    // temporary folder.
    if (!CreateOrLog(start, "InitPresetTreeView2: path can't be created"))
        start = root;

    // The model must be attached first: a view accepts only root indexes of its own model, and the
    // header has no sections to configure before that.
    view->setModel(model);
    view->setRootIndex(model->setRootPath(root.ToQString()));
    const QModelIndex startIndex = model->index(start.ToQString());
    // Views other than trees have no header or branches, so they get only the root and the current
    // index.
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
        tree->expand(startIndex);
        QHeaderView* header = tree->header();
        if (model->SupportsShortcuts()) {
            header->setSectionResizeMode(0, QHeaderView::Interactive);
            header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        } else {
            for (int column = 1; column <= 3; ++column)
                tree->setColumnHidden(column, true);
            header->hide();
            header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        }
        tree->setSortingEnabled(true);
        // Enabling sorting sorts at once by whatever column and order the header holds, so the
        // ascending order by name has to be set afterwards.
        tree->sortByColumn(0, Qt::AscendingOrder);
    }
    view->setCurrentIndex(startIndex);
}

// Expects a view that already uses this model. No folder is created and there is no fallback: for
// a missing folder setRootPath returns an invalid index. Columns and sorting stay as they were.
void ResetPresetTreeView(TPresetFileModel* model, QTreeView* view, const TFileName& folder)
{
    const QModelIndex index = model->setRootPath(folder.ToQString());
    view->setRootIndex(index);
    view->expand(index);
    view->setCurrentIndex(index);
}
