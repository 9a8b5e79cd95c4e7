/*
 * Keeps the rows of a favourites list and the folder list in a document kind's factory the same,
 * across several lists at once. An edited row leads to Store, which writes the rows to the factory
 * and emits the shared signal; each list with that factory then runs Reload and rebuilds its rows.
 * Reload blocks the signaler while it fills the model, which keeps this round from starting again.
 * Both return at once while no factory is set, and the signaler can be null, so its users test for
 * that.
 */
#include "shell/filebrowser/favorite_folders_widget.h"

#include "base/settings/auto_setting.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/desktop/shell_launch.h"
#include "shell/filebrowser/file_browser.h"
#include "shell/filebrowser/url_model.h"

#include <QKeyEvent>
#include <QMenu>

namespace {

TFavoriteFoldersSignaler*& SignalerSlot()
{
    static TFavoriteFoldersSignaler* signaler = nullptr;
    return signaler;
}

// Ties the signaler's life to the setting's init and deinit calls. FreeDeinit also clears the
// slot, so that Instance then gives null and not a dangling pointer.
class TAutoSetting_FavoriteFolders final : public TAutoSetting {
public:
    TAutoSetting_FavoriteFolders() : TAutoSetting(200, "FavoriteFolders", ESettingKind::Lifetime) {}

protected:
    void FreeInit() override
    {
        if (!SignalerSlot())
            SignalerSlot() = new TFavoriteFoldersSignaler;
    }
    void FreeDeinit() override
    {
        delete SignalerSlot();
        SignalerSlot() = nullptr;
    }
};

TAutoSetting_FavoriteFolders gFavoriteFoldersSetting;

constexpr int kIconSize = 16;

} // namespace

TFavoriteFoldersSignaler* TFavoriteFoldersSignaler::Instance()
{
    return SignalerSlot();
}

TFavoriteFoldersWidget::TFavoriteFoldersWidget(QWidget* parent, std::function<QString()> currentFolder)
    : QListView(parent), m_currentFolder(std::move(currentFolder)), m_model(new TUrlModel(this)),
      m_browser(qobject_cast<TFileBrowser*>(parent))
{
    setModel(m_model);
    setIconSize(QSize(kIconSize, kIconSize));
    setUniformItemSizes(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setCurrentIndex(m_model->index(0, 0));
    if (TFavoriteFoldersSignaler* signaler = TFavoriteFoldersSignaler::Instance())
        connect(signaler, &TFavoriteFoldersSignaler::signalFavoriteFoldersChanged, this, [this](TDocFactory* factory) {
            if (factory && factory == m_factory)
                Reload();
        });
    connect(m_model, &QStandardItemModel::itemChanged, this, &TFavoriteFoldersWidget::Store);
    // A mouse press moves the current row before it selects it, while an arrow key selects first.
    // The test for "not yet selected" therefore lets presses open a folder and keeps keyboard
    // moves quiet.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && !selectionModel()->isSelected(current))
            emit signalFavoriteFolderClicked(current.data(TUrlModel::kUrlRole).toUrl());
    });
    connect(this, &QWidget::customContextMenuRequested, this, &TFavoriteFoldersWidget::_CustomMenuRequested);
}

void TFavoriteFoldersWidget::Reload()
{
    if (!m_factory)
        return;
    QList<QUrl> urls;
    for (const TFileName& path : m_factory->favouriteFolders)
        urls.append(QUrl::fromLocalFile(path.ToQString()));
    TFavoriteFoldersSignaler* signaler = TFavoriteFoldersSignaler::Instance();
    // Changes made while the model is filled can reach Store through itemChanged; unblocked, its
    // signal would call Reload again. The earlier block state is put back afterwards, so a nested
    // call does not lift an outer block.
    const bool wasBlocked = signaler ? signaler->blockSignals(true) : false;
    m_model->SetUrls(urls);
    if (signaler)
        signaler->blockSignals(wasBlocked);
}

void TFavoriteFoldersWidget::Store()
{
    if (!m_factory)
        return;
    TFileNameList paths;
    for (const QUrl& url : m_model->Urls())
        paths.Append(TFileName(url.toLocalFile()));
    m_factory->favouriteFolders = paths;
    if (TFavoriteFoldersSignaler* signaler = TFavoriteFoldersSignaler::Instance())
        emit signaler->signalFavoriteFoldersChanged(m_factory);
}

void TFavoriteFoldersWidget::AddFolder(const QUrl& url)
{
    m_model->AddUrls({url}, -1, false);
}

void TFavoriteFoldersWidget::_CustomMenuRequested(const QPoint& position)
{
    QMenu menu(this);
    const QModelIndex under = indexAt(position);
    if (under.isValid()) {
        const QUrl url = under.data(TUrlModel::kUrlRole).toUrl();
        const bool usable = url.isValid();
        QAction* reveal = menu.addAction(GetNamedIcon(QStringLiteral("explore 16")), tr("Reveal in $Explorer$"));
        reveal->setEnabled(usable);
        connect(reveal, &QAction::triggered, this, [url] { RevealInShell(TFileName(url.toLocalFile())); });
        QAction* remove = menu.addAction(tr("Remove"));
        remove->setEnabled(usable);
        connect(remove, &QAction::triggered, this, [this, under] { RemoveEntries(under); });
        menu.addSeparator();
    }
    QAction* add =
        menu.addAction(GetNamedIcon(QStringLiteral("plus 16")), tr("Add Selected Folder to Favorite Folders List"));
    if (const QString folder = m_currentFolder(); !folder.isEmpty())
        add->setWhatsThis(folder);
    // The folder is asked for again when the command runs; the value read above only fills the
    // help text.
    connect(add, &QAction::triggered, this, [this] {
        const QString folder = m_currentFolder();
        if (folder.isEmpty())
            return;
        AddFolder(QUrl::fromLocalFile(folder));
        if (m_browser)
            m_browser->OpenFavoritesPane();
    });
    menu.exec(viewport()->mapToGlobal(position));
}

void TFavoriteFoldersWidget::_RemoveEntry()
{
    RemoveEntries(QModelIndex());
}

// Removes the selected rows; `fallback`, the row under the menu, counts only when nothing is
// selected. Rows whose URL has an empty path stay.
void TFavoriteFoldersWidget::RemoveEntries(const QModelIndex& fallback)
{
    QModelIndexList indexes = selectionModel()->selectedIndexes();
    if (indexes.isEmpty() && fallback.isValid())
        indexes.append(fallback);
    // Each removal shifts the rows below it, so plain indexes would go stale: after row 1 is
    // removed, the persistent index of row 3 reads 2.
    QList<QPersistentModelIndex> rows;
    for (const QModelIndex& index : indexes)
        if (!index.data(TUrlModel::kUrlRole).toUrl().path(QUrl::FullyDecoded).isEmpty())
            rows.append(index);
    for (const QPersistentModelIndex& row : rows)
        if (row.isValid())
            m_model->removeRow(row.row());
    // Removing rows does not raise itemChanged, so the factory has to be updated here.
    Store();
}

bool TFavoriteFoldersWidget::event(QEvent* event)
{
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        _RemoveEntry();
        event->accept();
        return true;
    }
    return QListView::event(event);
}

QSize TFavoriteFoldersWidget::sizeHint() const
{
    if (!model())
        return QAbstractScrollArea::sizeHint();
    // The hint is one row plus the frame: a row of 100 x 18 with a frame of 1 gives 102 x 20. An
    // empty list has no valid index, and only the frame counts.
    const QSize row = sizeHintForIndex(model()->index(0, 0));
    return row + QSize(2 * frameWidth(), 2 * frameWidth());
}

void TFavoriteFoldersWidget::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    viewport()->update();
}
