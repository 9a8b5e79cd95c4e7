/*
 * Moves the browser from folder to folder and keeps the file list, path buttons, history and
 * folder tree in step. New destinations enter through _ShowDirectory, which checks the path and
 * extends m_history; steps back and forward only move m_history.current. Both end in
 * SetRootFolder, which derives the button states from the history, re-roots the list and records
 * the folder. The tree follows separately: SyncTree expands it towards the shown folder and
 * OnFolderLoaded selects folders as they are loaded, both pausing after a tree click.
 */
#include "base/core/exception.h"
#include "base/files/file.h"
#include "qtx/application/application.h"
#include "qtx/application/gui_application.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/desktop/shell_launch.h"
#include "shell/filebrowser/favorite_folders_widget.h"
#include "shell/filebrowser/file_browser.h"
#include "shell/filebrowser/file_browser_file_view.h"
#include "shell/filebrowser/file_browser_folders.h"
#include "shell/filebrowser/file_browser_type_states.h"
#include "shell/filebrowser/file_system_model.h"
#include "shell/filebrowser/file_system_sort_filter_proxy.h"
#include "shell/filebrowser/filter_combo_widget.h"
#include "shell/filebrowser/look_in_combo_widget.h"
#include "shell/filebrowser/path_tool_button.h"

#include <QCursor>
#include <QDir>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

namespace {

constexpr int kMessageMs = 2000;
constexpr int kTreeClickMs = 200;
constexpr int kTreeSyncMs = 500;
constexpr int kCollapsedFavoritesHeight = 4;

} // namespace

void TFileBrowser::ShowTempMessage(const QString& text) const
{
    // The slot is called by name through the event loop, so the text appears after the current
    // handler returns; without an application object the message is dropped.
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        QMetaObject::invokeMethod(application, "_TempInfoMessage", Qt::QueuedConnection, Q_ARG(QString, text),
                                  Q_ARG(int, kMessageMs));
}

void TFileBrowser::_ShowDirectory(const QString& givenPath)
{
    QString path = givenPath;
    // A path that the proxy filters out maps to an invalid index and is refused like a missing
    // one; the volumes path and the model's computer entry are let through without an index.
    const bool valid = m_proxy->mapFromSource(m_fileModel->index(path)).isValid();
    if (path != m_volumesPath && !valid && path != m_fileModel->myComputer().toString()) {
        ShowTempMessage(QCoreApplication::translate("QFile", "%1 \n is not a valid path.").arg(path));
        return;
    }
    const QFileInfo info(path);
    if (info.isFile()) {
        SelectFile(path);
        path = info.absolutePath();
        accept();
    }
    // Going somewhere new after steps back discards the forward entries. With paths A, B, C and
    // current 0, B and C go and a new path D becomes entry 1.
    while (m_history.paths.size() > m_history.current + 1)
        m_history.paths.removeLast();
    if (m_history.paths.isEmpty() || m_history.paths.last() != path) {
        // A full history drops its oldest path and current stays put: with capacity 10 and current
        // 9, the append gives 11 paths, 10 < 10 fails, and removing the first leaves the new path
        // at index 9.
        m_history.paths.append(path);
        if (m_history.paths.size() - 1 < m_history.capacity)
            ++m_history.current;
        else
            m_history.paths.removeFirst();
    }
    SetRootFolder(path);
}

void TFileBrowser::_ShowDirectory(const QUrl& url)
{
    _ShowDirectory(url.toLocalFile());
}

void TFileBrowser::_ShowDirectory(const QModelIndex& index)
{
    QString path;
    // sender() tells whose index this is, so the slot works only when a signal of one of the two
    // views calls it. The list's index belongs to the proxy and must be mapped to the file model;
    // the tree's goes to the folder model as it is.
    if (sender() == m_fileView) {
        path = m_fileModel->filePath(m_proxy->mapToSource(index));
    } else if (sender() == m_ui->folderTreeView) {
        path = m_folderModel->filePath(index);
        m_ui->folderTreeView->resizeColumnToContents(0);
    }
    _ShowDirectory(path);
}

void TFileBrowser::SetRootFolder(const QString& path)
{
    if (path.isEmpty())
        return;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Collects the folder itself and its ancestors, nearest first: /a/b gives /a/b/, /a/ and /.
    QStringList parents;
    for (int k = parts.size(); k >= 1; --k)
        parents.append(QLatin1Char('/') + QStringList(parts.mid(0, k)).join(QLatin1Char('/')) + QLatin1Char('/'));
    parents.append(QStringLiteral("/"));
    if (parts.isEmpty())
        parents = QStringList{QStringLiteral("/")};
    m_parentButton->m_paths = parents;
    m_parentEnabled = path != QLatin1String("/");

    QStringList newestFirst;
    for (int i = m_history.paths.size() - 1; i >= 0; --i)
        newestFirst.append(m_history.paths[i]);
    m_backButton->m_paths = newestFirst;
    // The button's list runs from newest to oldest, so positions are mirrored: with 3 paths and
    // current 0 the highlight is at 2. _CurrentHistoryChanged reverses the same formula.
    m_backButton->m_highlightingIndex = m_history.paths.size() - 1 - m_history.current;
    m_backEnabled = m_history.paths.size() >= 2;
    m_forwardEnabled = m_history.current < m_history.paths.size() - 1;

    m_lookInCombo->SetCurrentPath(path);
    ApplyEnableFlags();
    const QModelIndex folder = m_fileModel->index(path);
    if (m_fileModel->canFetchMore(folder))
        m_fileModel->fetchMore(folder);
    const QModelIndex root = m_fileModel->setRootPath(path);
    m_fileView->setRootIndex(m_proxy->mapFromSource(root));
    m_pendingResortRoot.clear();
    const QModelIndexList selected = m_fileView->selectionModel()->selectedIndexes();
    if (!selected.isEmpty())
        m_fileView->scrollTo(selected.first());
    RememberFileBrowserFolder(m_filterCombo->CurrentState().flt, TFileName(path), m_fileAction);
}

void TFileBrowser::ApplyEnableFlags()
{
    m_backButton->setEnabled(m_backEnabled);
    m_forwardButton->setEnabled(m_forwardEnabled);
    m_parentButton->setEnabled(m_parentEnabled);
    m_treeSyncButton->setEnabled(true);
    m_ui->useMasterSection->setEnabled(m_audioControlsEnabled && m_notPlaying);
    m_ui->autoPlayButton->setEnabled(m_audioControlsEnabled);
    m_ui->playButton->setEnabled(m_playEnabled);
}

void TFileBrowser::HistoryBack()
{
    if (m_history.current < 1)
        return;
    --m_history.current;
    SetRootFolder(m_history.paths[m_history.current]);
}

void TFileBrowser::HistoryForward()
{
    if (m_history.current >= m_history.paths.size() - 1)
        return;
    ++m_history.current;
    SetRootFolder(m_history.paths[m_history.current]);
}

void TFileBrowser::_NavigateBack()
{
    HistoryBack();
}

void TFileBrowser::_NavigateForward()
{
    HistoryForward();
}

// Shows a path without touching the history. SetRootFolder computes the highlight and the forward
// state from m_history.current, so the position has to be set before this call for them to match.
void TFileBrowser::_NavigateBack(const QString& path)
{
    SetRootFolder(path);
}

void TFileBrowser::_CurrentHistoryChanged(int index)
{
    const int current = m_history.paths.size() - 1 - index;
    if (index >= 0 && current >= 0)
        m_history.current = current;
}

void TFileBrowser::_NavigateToParent()
{
    const QString root = QDir(m_fileModel->rootPath()).absolutePath();
    if (root.isEmpty())
        return;
    QDir folder(root);
    // cdUp() fails when there is no parent to enter, and the root folder is shown instead. The
    // move goes through _ShowDirectory and so counts as a new destination in the history.
    _ShowDirectory(folder.cdUp() ? folder.absolutePath() : QStringLiteral("/"));
}

void TFileBrowser::_LookInActivated(const QString& path)
{
    if (path == QLatin1String(".."))
        _NavigateToParent();
    else
        _ShowDirectory(path);
}

void TFileBrowser::Refresh()
{
    const TApplication* application = TApplication::GetInstance();
    const bool quitting = application && application->IsIrreversiblyQuitting();
    if (!quitting && isVisible() && m_fileModel) {
        const QString root = m_fileModel->rootPath();
        // Setting the same root again would be no change for the model, so it is emptied first;
        // SetRootFolder then sets it anew without a history entry.
        m_fileModel->setRootPath(QString());
        SetRootFolder(root);
    }
    ShowTempMessage(tr("Refreshed"));
}

void TFileBrowser::_ResortDirectory()
{
    const TApplication* application = TApplication::GetInstance();
    if ((application && application->IsIrreversiblyQuitting()) || !m_fileModel)
        return;
    // The root is remembered before the visibility test: a hidden browser keeps it for
    // CheckPendingResort, which queues the sort only if the same folder is still the root.
    // SetRootFolder clears it.
    m_pendingResortRoot = m_fileModel->rootPath();
    if (isVisible()) {
        const QHeaderView* header = m_fileView->header();
        m_fileModel->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
        m_pendingResortRoot.clear();
    }
}

void TFileBrowser::CheckPendingResort()
{
    if (m_pendingResortRoot.isEmpty())
        return;
    if (m_fileModel && m_pendingResortRoot == m_fileModel->rootPath())
        TSingleShotTimer::CallLater(this, "_ResortDirectory", 0);
    else
        m_pendingResortRoot.clear();
}

void TFileBrowser::OnTreeClicked(const QModelIndex& index)
{
    // A counter rather than a flag, since clicks can overlap: two clicks at 0 and 150 ms bring it
    // to 2, the timers lower it at 200 and 350 ms, and SyncTree and OnFolderLoaded do nothing
    // until then.
    ++m_treeClickCount;
    _ShowDirectory(m_folderModel->filePath(index));
    m_ui->folderTreeView->resizeColumnToContents(0);
    QTimer::singleShot(kTreeClickMs, this, [this] { --m_treeClickCount; });
}

void TFileBrowser::SyncTree()
{
    if (m_treeClickCount != 0)
        return;
    m_pendingTreeComponents = QDir::fromNativeSeparators(m_fileModel->rootPath()).split(QLatin1Char('/'));
    if (m_pendingTreeComponents.isEmpty())
        return;
    // /a/b splits into an empty string, a and b; the empty first part becomes /, so the loop tries
    // /a and then /a/b. C:/a starts at C: instead.
    QString accumulated = m_pendingTreeComponents.takeFirst();
    if (accumulated.isEmpty())
        accumulated = QStringLiteral("/");
    QTreeView* tree = m_ui->folderTreeView;
    const QModelIndex first = m_folderModel->index(accumulated);
    if (first.isValid()) {
        tree->expand(first);
        while (!m_pendingTreeComponents.isEmpty()) {
            const QString component = m_pendingTreeComponents.takeFirst();
            if (component.isEmpty())
                continue;
            if (!accumulated.endsWith(QLatin1Char('/')) && !accumulated.endsWith(QLatin1Char('\\')))
                accumulated += QLatin1Char('/');
            accumulated += component;
            const QModelIndex next = m_folderModel->index(accumulated);
            if (!next.isValid())
                break;
            tree->expand(next);
        }
    }
    m_treeSyncTarget = accumulated;
    // The path is captured and looked up again after 500 ms, because a plain QModelIndex must not
    // be kept while the model may change.
    QTimer::singleShot(kTreeSyncMs, this, [this, accumulated] {
        const QModelIndex target = m_folderModel->index(accumulated);
        if (!target.isValid())
            return;
        QTreeView* view = m_ui->folderTreeView;
        view->scrollTo(target, QAbstractItemView::PositionAtCenter);
        view->expand(target);
        view->selectionModel()->setCurrentIndex(target,
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
}

void TFileBrowser::OnFolderLoaded(const QString& path)
{
    // A path shorter than the target is skipped, so a report for an ancestor does not pull the
    // selection up: for target /a/b, /a has 2 characters against 4.
    if (m_treeClickCount != 0 || !m_pendingTreeComponents.isEmpty() || path.size() < m_treeSyncTarget.size() ||
        m_treeSyncTarget.isEmpty())
        return;
    const QModelIndex index = m_folderModel->index(path);
    if (!index.isValid())
        return;
    QTreeView* tree = m_ui->folderTreeView;
    tree->scrollTo(index);
    tree->expand(index);
    tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString TFileBrowser::GetContextFolder(bool fromFileList) const
{
    if (fromFileList) {
        const QModelIndex current = m_fileView->currentIndex();
        if (!current.isValid())
            return {};
        const QFileInfo info = m_fileModel->fileInfo(m_proxy->mapToSource(current));
        return info.isDir() ? info.filePath() : info.absolutePath();
    }
    const QModelIndex current = m_ui->folderTreeView->currentIndex();
    return current.isValid() ? m_folderModel->filePath(current) : QString();
}

bool TFileBrowser::CreateFolderInShownFolder(const QString& givenName)
{
    QString name = givenName;
    TFileName::MakeValidName(name, false, true, false, '_');
    // An empty name would make filePath() return the shown folder itself.
    if (name.isEmpty())
        return false;
    const QString folder = QDir(m_fileModel->rootPath()).filePath(name);
    try {
        return TFile::CreateFolder(TFileName(folder), true);
    } catch (const TException& error) {
        // The user asked for the folder: a failure is told, not swallowed.
        if (TApplication* application = TApplication::GetInstance())
            application->WarnUser(error);
        return false;
    }
}

void TFileBrowser::ShowFolderContextMenu(bool fromFileList)
{
    QMenu menu(this);
    QAction* reveal = menu.addAction(GetNamedIcon(QStringLiteral("explore 16")),
                                     QCoreApplication::translate("TDocument", "Reveal in $Explorer$"));
    menu.addSeparator();
    QAction* create = menu.addAction(GetNamedIcon(QStringLiteral("folder 16")), tr("Create Folder..."));
    menu.addSeparator();
    QAction* favourite = menu.addAction(GetNamedIcon(QStringLiteral("plus 16")), tr("Add to Favorite Folders List"));
    if (const QString folder = GetContextFolder(fromFileList); !folder.isEmpty())
        favourite->setWhatsThis(folder);
    // exec() runs its own event loop, so the current item may differ when it returns; the branches
    // that need a folder ask for it again. A dismissed menu returns null, which matches none of
    // the actions.
    QAction* chosen = menu.exec(QCursor::pos());
    if (chosen == favourite) {
        if (const QString folder = GetContextFolder(fromFileList); !folder.isEmpty()) {
            m_favorites->AddFolder(QUrl::fromLocalFile(folder));
            OpenFavoritesPane();
        }
    } else if (chosen == create) {
        bool confirmed = false;
        const QString name =
            QInputDialog::getText(m_fileView, tr("Create Folder"), tr("Type the name of the folder to create"),
                                  QLineEdit::Normal, QString(), &confirmed);
        if (confirmed)
            CreateFolderInShownFolder(name);
    } else if (chosen == reveal) {
        if (const QString folder = GetContextFolder(fromFileList); !folder.isEmpty())
            RevealInShell(TFileName(folder));
    }
}

void TFileBrowser::OpenFavoritesPane()
{
    if (m_favorites->height() > kCollapsedFavoritesHeight)
        return;
    const int half = m_ui->folderTreeView->height() / 2;
    // Both panes get half of the tree's height, so 600 gives 300 each. A favorites pane taller
    // than 4 pixels counts as open and keeps its size.
    m_ui->leftSplitter->setSizes({half, half});
}
