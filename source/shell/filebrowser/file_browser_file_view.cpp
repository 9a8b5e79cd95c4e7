/*
 * Shows the files as a flat, sortable list and reports mouse, focus and drag events to the owning
 * browser, which does the playback. A press that leaves the selection unchanged starts a delayed
 * check, and the release and double-click handlers set the flags that this check reads. The
 * header's context menu is built from actions that show or hide columns, and column widths have a
 * lower bound taken from sample texts.
 */
#include "shell/filebrowser/file_browser_file_view.h"

#include "qtx/tool/desktop/system_queries.h"
#include "qtx/tool/widgets/widget_events.h"
#include "shell/filebrowser/file_browser.h"

#include <QActionGroup>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

namespace {

constexpr int kClickCheckMs = 500;

// Indexed by column, so the order must follow the model's columns. The strings are only measured,
// never shown.
const char* const kSampleTexts[] = {
    "wwwwwwwwwwwwwwwwwwwwwwwwww",
    "128.88wGB",
    "Typew",
    "10/29/81w02:02PM",
    "44w000w",
    "Bitsww",
    "BwRatew",
    "140 mn 25 s",
    "Chw",
};

} // namespace

int64_t FileBrowserClockMs()
{
    // The timer starts on the first call, so the values are useful only for comparing moments
    // within one run of the program.
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

TFileBrowserFileView::TFileBrowserFileView(TFileBrowser* browser) : QTreeView(browser), m_browser(browser)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(true);
    setTextElideMode(Qt::ElideMiddle);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragDropMode(QAbstractItemView::DragOnly);
    QHeaderView* head = header();
    head->setSortIndicator(0, Qt::AscendingOrder);
    head->setStretchLastSection(false);
    // With this policy the header's menu consists of the header's own actions, which is why
    // UpdateHeaderActions adds them there.
    head->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Zero limits the measuring of contents to the visible rows, which keeps sizing quick in large
    // folders.
    head->setResizeContentsPrecision(0);
    connect(head, &QHeaderView::sortIndicatorChanged, this, &TFileBrowserFileView::UpdateHeaderActions);
}

void TFileBrowserFileView::UpdateHeaderActions()
{
    if (!m_headerActions) {
        m_headerActions = new QActionGroup(this);
        m_headerActions->setExclusive(false);
        connect(m_headerActions, &QActionGroup::triggered, this, &TFileBrowserFileView::_ShowFilesTreeViewHeader);
    }
    // The loop runs over a copy of the list, so actions can be removed and deleted on the way.
    for (QAction* action : m_headerActions->actions()) {
        m_headerActions->removeAction(action);
        header()->removeAction(action);
        delete action;
    }
    if (!model())
        return;
    // Column 0 gets no action and so cannot be hidden from this menu.
    for (int column = 1; column < model()->columnCount(); ++column) {
        // An action whose parent is an action group joins that group by itself, in order of
        // creation.
        auto* action = new QAction(m_headerActions);
        action->setCheckable(true);
        action->setChecked(!header()->isSectionHidden(column));
        action->setText(tr("Show %1", "%1 will be 'Size', 'Type', etc. as seen in the context menu of the File Browser "
                                      "Column Header")
                            .arg(model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()));
        header()->addAction(action);
    }
}

void TFileBrowserFileView::_ShowFilesTreeViewHeader(QAction* action)
{
    // The group starts with column 1, so the action at index 0 belongs to column 1 and the one at
    // index 3 to column 4.
    const int column = m_headerActions->actions().indexOf(action) + 1;
    header()->setSectionHidden(column, !action->isChecked());
}

int TFileBrowserFileView::sizeHintForColumn(int column) const
{
    const int hint = QTreeView::sizeHintForColumn(column);
    if (column < 0 || column >= int(std::size(kSampleTexts)))
        return hint;
    // The sample is a minimum, so an empty folder still gets readable columns: a hint of 60 pixels
    // with a sample of 90 gives 90.
    return qMax(hint, fontMetrics().horizontalAdvance(QLatin1String(kSampleTexts[column])));
}

void TFileBrowserFileView::setModel(QAbstractItemModel* model)
{
    QTreeView::setModel(model);
    header()->reset();
    // Must follow the base call, because the widths are worked out from the view's current model.
    ResizeColumnsToSampleTexts();
}

void TFileBrowserFileView::ResizeColumnsToSampleTexts()
{
    if (!model())
        return;
    for (int column = 0; column < model()->columnCount(rootIndex()); ++column)
        if (!header()->isSectionHidden(column))
            header()->resizeSection(column, sizeHintForColumn(column));
}

void TFileBrowserFileView::keyPressEvent(QKeyEvent* event)
{
    // The time is noted before the base handler moves the current row, so code that reacts to the
    // move already finds it.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        m_lastArrowKeyTime = FileBrowserClockMs();
    QTreeView::keyPressEvent(event);
}

void TFileBrowserFileView::StartClickCheck()
{
    m_mouseReleased = false;
    m_doubleClicked = false;
    // Playback starts only if the button came up within the 500 ms and no double click followed. A
    // release after 120 ms leads to playback at 500 ms; a button still held at that point leads to
    // none. Passing this as context drops the check if the view is destroyed first.
    QTimer::singleShot(kClickCheckMs, this, [this] {
        if (m_mouseReleased && !m_doubleClicked && m_browser)
            m_browser->AutoPlayCurrent();
    });
}

void TFileBrowserFileView::mousePressEvent(QMouseEvent* event)
{
    ++m_mousePressDepth;
    // Cleared before the base handler, which updates the selection, so that the test below sees
    // only changes made during this press.
    if (m_browser)
        m_browser->m_selectionChangedSinceClick = false;
    QTreeView::mousePressEvent(event);
    // A press that changed the selection starts no check, nor does one for which
    // StopIfPlayingCurrent returns true.
    if (m_browser && !m_browser->m_selectionChangedSinceClick && !m_browser->StopIfPlayingCurrent())
        StartClickCheck();
    --m_mousePressDepth;
}

void TFileBrowserFileView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    m_mouseReleased = true;
}

void TFileBrowserFileView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    // Makes a click check still waiting from the first press end without playback.
    m_doubleClicked = true;
    if (m_browser)
        m_browser->StopIfPlayingCurrent();
}

void TFileBrowserFileView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    if (m_browser)
        m_browser->FileListFocusChanged(true);
}

void TFileBrowserFileView::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    if (m_browser)
        m_browser->FileListFocusChanged(false);
}

void TFileBrowserFileView::startDrag(Qt::DropActions supportedActions)
{
    // The button may already be up when the drag is about to begin; the drag is then dropped and a
    // click is posted instead.
    if (QueryPressedMouseButtons() == Qt::NoButton) {
        PostMouseClickAtCursor(this, false);
        return;
    }
    if (m_browser)
        m_browser->StopIfPlayingCurrent();
    // The base call runs the drag and returns only when it has ended, so stopping playback and
    // telling listeners have to come first.
    emit signalUserStartsDragging();
    QTreeView::startDrag(supportedActions);
}
