/*
 * Puts the table view with its filter and header, the list view, the window mover and the header
 * tool tips to work, largely through simulated clicks and key presses. TableViews installs a small
 * self-sorting model together with the owner's selection model; while the filter field has text
 * the view shows a proxy, and emptying the field brings the originals back. Column behaviour comes
 * from kColumns, which is handed to both header and filter. The last fixture test uses a proxy
 * with a condition of its own, which can stay in place without any text.
 */
#include "qtx/controls/edits/line_edit.h"
#include "qtx/views/filter_proxy_model.h"
#include "qtx/views/item_roles.h"
#include "qtx/views/list_view.h"
#include "qtx/views/models/item_models.h"
#include "qtx/views/table_view.h"
#include "qtx/views/view_column_info.h"
#include "qtx/views/window_mouse_mover.h"
#include "support/waiting.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

/// Names and sizes that sort themselves, as the models of our tool windows do.
class TFileTableModel : public TTableModel {
public:
    // "a*c" fits the first two names but not "cab", where no c follows the a, and no size occurs
    // twice.
    QList<std::pair<QString, int>> rows{{"abc", 3}, {"xaxc", 1}, {"cab", 2}};
    QList<int> keyCodes;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows.size(); }
    int columnCount(const QModelIndex& = {}) const override { return 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto& row = rows[index.row()];
        // Only the key column claims the edit key, so F2 goes to setData there but opens an editor
        // in the name column.
        if (role == kRoleEditKey)
            return index.column() == 2;
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return index.column() == 0 ? QVariant(row.first) : index.column() == 1 ? QVariant(row.second) : QVariant();
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Taking the key records its code and reports success without changing a cell; other roles
        // besides Qt::EditRole are refused.
        if (role == kRoleEditKey)
            keyCodes << value.toInt();
        if (role != Qt::EditRole)
            return role == kRoleEditKey;
        rows[index.row()].first = value.toString();
        emit dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return TTableModel::flags(index) | Qt::ItemIsEditable;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QStringList{"Name", "Size", "Key"}.value(section);
        return TTableModel::headerData(section, orientation, role);
    }
    void sort(int column, Qt::SortOrder order) override
    {
        // The reordering sits between the two layout signals so that views and proxies can follow
        // it; signalSorted comes last, when the new order is already readable.
        emit layoutAboutToBeChanged();
        std::sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            const bool less = column == 1 ? a.second < b.second : a.first < b.first;
            return order == Qt::AscendingOrder ? less : !less && a != b;
        });
        emit layoutChanged();
        emit signalSorted(column);
    }
};

// Sizes have a fixed width, while the key column stretches and is neither searched nor sorted by a
// click. The entry with -1 ends the list.
const TViewColumnInfo kColumns[] = {
    {0, 1, QHeaderView::Interactive, 0, kColumnSearchable},
    {1, 1, QHeaderView::Fixed, 120, kColumnSearchable},
    {2, 0, QHeaderView::Stretch, 0, 0},
    {-1, 0, QHeaderView::Fixed, 0, 0},
};

/// Shows what the table keeps to itself.
class TProbeTable : public TTableView {
public:
    using TTableView::state;
    // Calls the Qt implementation past the override, as the unscaled value to compare with.
    int BaseHint(int column) const { return QTableView::sizeHintForColumn(column); }
    bool Editing() const { return state() == EditingState; }
};

class TableViews : public testing::Test {
protected:
    void SetUp() override
    {
        m_view.setHorizontalHeader(new TViewHorizontalHeader(&m_view, kColumns));
        m_view.setSortingEnabled(true);
        m_field = m_view.m_viewHelper.CreateFilterEdit(&m_view, 60, 200);
        m_view.m_viewHelper.InstallFilterModel("Test", &m_model, &m_selection, kColumns);
        m_view.resize(400, 300);
        m_view.show();
    }

    QStringList Shown() const
    {
        QStringList names;
        for (int row = 0; row < m_view.model()->rowCount(); ++row)
            names << m_view.model()->index(row, 0).data().toString();
        return names;
    }

    TFileTableModel m_model;
    // Built on m_model and used by the view, so it is declared between them and outlives the view.
    QItemSelectionModel m_selection{&m_model};
    TProbeTable m_view;
    TLineEdit* m_field = nullptr;
};

TEST_F(TableViews, TakeTheirColumnsFromTheTableAndSortOnlyWhereItAllows)
{
    const QHeaderView* header = m_view.horizontalHeader();
    EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Fixed);
    EXPECT_EQ(header->sectionResizeMode(2), QHeaderView::Stretch);
    EXPECT_TRUE(header->stretchLastSection());
    EXPECT_TRUE(header->isSortIndicatorShown());

    QTest::mouseClick(m_view.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(Shown(), QStringList({"abc", "cab", "xaxc"}));
    const int sortedBy = header->sortIndicatorSection();
    // Column 2 does not allow sorting, so the click must leave both the indicator and the order
    // alone.
    QTest::mouseClick(m_view.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, 5));
    EXPECT_EQ(header->sortIndicatorSection(), sortedBy);
    EXPECT_EQ(Shown(), QStringList({"abc", "cab", "xaxc"}));

    m_view.m_columnWidthFactor = 1.05F;
    const int plain = m_view.BaseHint(0);
    // The scaled hint is rounded to the nearest pixel: 51 * 1.05 + 0.5 = 54.05 gives 54.
    EXPECT_EQ(m_view.sizeHintForColumn(0), int(plain * 1.05 + 0.5));
}

TEST_F(TableViews, FilterWithWildcardsAndFollowTheSortColumn)
{
    QSignalSpy refreshed(&m_view.m_viewHelper, &TViewHelper::signalSelectionModelNeedsRefresh);
    // Neither case nor position in the name matters: "A*C" matches "abc" and also the "axc" within
    // "xaxc".
    m_field->SetText("A*C");
    EXPECT_EQ(m_view.model(), m_view.m_viewHelper.GetFilterModel());
    EXPECT_EQ(Shown(), QStringList({"abc", "xaxc"}));
    EXPECT_FALSE(m_field->whatsThis().isEmpty());
    EXPECT_TRUE(m_field->whatsThis().contains("\"Name\", \"Size\""));

    // Sorting by size makes the filter search the sizes; by the key column, the first searchable one again.
    m_view.sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(m_view.m_viewHelper.GetFilterModel()->filterKeyColumn(), 1);
    // The old text still applies, and no size matches "A*C".
    EXPECT_EQ(Shown(), QStringList());
    m_field->SetText("3");
    EXPECT_EQ(Shown(), QStringList({"abc"}));
    // Setting the indicator directly gets past the header's refusal to sort by a click on this
    // column.
    m_view.horizontalHeader()->setSortIndicator(2, Qt::AscendingOrder);
    EXPECT_EQ(m_view.m_viewHelper.GetFilterModel()->filterKeyColumn(), 0);

    m_field->SetText("");
    EXPECT_EQ(m_view.model(), &m_model);
    EXPECT_EQ(m_view.selectionModel(), &m_selection);
    EXPECT_GE(refreshed.size(), 3);
}

TEST_F(TableViews, SelectionsMadeThroughTheFilterReachTheOwnersSelectionModel)
{
    m_field->SetText("cab");
    QSignalSpy changed(&m_selection, &QItemSelectionModel::currentChanged);
    // The view shows the proxy here, so its selection model cannot be m_selection; the change has
    // to be carried over, and exactly once.
    m_view.selectionModel()->setCurrentIndex(m_view.model()->index(0, 0), QItemSelectionModel::Select);
    EXPECT_EQ(changed.size(), 1);

    // Down in the field makes the first row current in the search column and focuses the view.
    m_field->SetText("a");
    m_view.activateWindow();
    m_field->GetLineEdit()->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return m_field->GetLineEdit()->hasFocus(); }));
    QTest::keyClick(m_field->GetLineEdit(), Qt::Key_Down);
    EXPECT_TRUE(m_view.hasFocus());
    EXPECT_EQ(m_view.currentIndex().column(), 0);
}

TEST_F(TableViews, NeverEditOnTypingAndLetTheModelTakeTheEditKey)
{
    // AnyKeyPressed would normally open an editor on Q; the view must ignore it although it is
    // set.
    m_view.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_view.setCurrentIndex(m_model.index(0, 0));
    m_view.setFocus();
    QTest::keyClick(&m_view, Qt::Key_Q);
    EXPECT_EQ(m_view.indexWidget(m_model.index(0, 0)), nullptr);
    EXPECT_FALSE(m_view.Editing());

    // This cell answers true to kRoleEditKey, so F2 is written to the model as a key code and no
    // editor opens.
    m_view.setCurrentIndex(m_model.index(1, 2));
    QTest::keyClick(&m_view, Qt::Key_F2);
    EXPECT_EQ(m_model.keyCodes, QList<int>({Qt::Key_F2}));
    EXPECT_FALSE(m_view.Editing());

    // Cleared without a signal but before the editor opens, so the editor reads the empty name.
    m_model.rows[2].first.clear();
    m_view.setCurrentIndex(m_model.index(2, 0));
    QTest::keyClick(&m_view, Qt::Key_F2);
    ASSERT_TRUE(m_view.Editing());
    auto* editor = m_view.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->cursorPosition(), 0);
    EXPECT_FALSE(editor->hasSelectedText());
}

TEST_F(TableViews, SelectionCanBeVetoedOrKept)
{
    m_view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view.setSelectionBehavior(QAbstractItemView::SelectRows);
    bool allow = false;
    // The veto travels back through the reference, so the slot has to run during the emit.
    QObject::connect(&m_view, &TTableView::signalSelectionCommand,
                     [&](QModelIndex, bool& canSelect) { canSelect = allow; });
    QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, m_view.visualRect(m_model.index(1, 0)).center());
    EXPECT_FALSE(m_selection.hasSelection());
    allow = true;
    QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, m_view.visualRect(m_model.index(1, 0)).center());
    EXPECT_TRUE(m_selection.isRowSelected(1, {}));

    m_view.m_selectLastRowWhenEmpty = true;
    m_selection.clear();
    m_view.setSelectionMode(QAbstractItemView::SingleSelection);
    // Three rows do not fill the 300 pixel high view; a click below them selects the last row, 2.
    QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, QPoint(5, m_view.viewport()->height() - 2));
    EXPECT_TRUE(m_selection.isRowSelected(2, {}));
}

TEST(ListView, ADoubleClickInEmptySpaceIsReported)
{
    QStringListModel model({"one"});
    TListView view;
    view.setModel(&model);
    view.resize(200, 200);
    view.show();
    QSignalSpy empty(&view, &TListView::signalDoubleClickInEmptySpace);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(50, 150));
    EXPECT_EQ(empty.size(), 1);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(0)).center());
    EXPECT_EQ(empty.size(), 1);
}

} // namespace

namespace {

TEST(WindowMouseMover, MovesItsWindowOnlyPastTheDragDistance)
{
    QWidget window;
    window.setGeometry(100, 100, 200, 100);
    auto* caption = new QWidget(&window);
    caption->setGeometry(0, 0, 200, 20);
    caption->installEventFilter(new TWindowMouseMover(&window, true));
    window.show();
    const QPoint origin = window.pos();

    QTest::mousePress(caption, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseRelease(caption, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(window.pos(), origin);

    const int distance = QApplication::startDragDistance();
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(10, 10));
    // Moving by exactly the drag distance is not enough; the next event goes one pixel further.
    QMouseEvent still(QEvent::MouseMove, QPoint(10 + distance, 10), caption->mapToGlobal(QPoint(10 + distance, 10)),
                      Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(caption, &still);
    EXPECT_EQ(window.pos(), origin);
    const QPoint far(10 + distance + 1, 10);
    // Taken before the event, because the caption moves along with the window and would map the
    // point differently afterwards.
    const QPoint globalFar = caption->mapToGlobal(far);
    QMouseEvent moved(QEvent::MouseMove, far, globalFar, Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(caption, &moved);
    // The press point stays under the pointer, so the window makes up the whole way: with a drag
    // distance of 10 it moves 11 pixels, not 1.
    EXPECT_EQ(window.pos(), globalFar - QPoint(10, 10));
    QTest::mouseRelease(caption, Qt::LeftButton, {}, far);
}

/// A header whose What's This asks for the tool tip again.
class THelpfulHeaderModel : public QStringListModel {
public:
    using QStringListModel::QStringListModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The What's This text asks for the tool tip here again, so the helper has to cope with
        // being re-entered from within its own call.
        if (role == Qt::ToolTipRole)
            return ShowHeaderToolTipWithWhatsThis(*this, section, orientation, "Tip");
        if (role == Qt::WhatsThisRole)
            return section == 0 ? headerData(section, orientation, Qt::ToolTipRole).toString() + "Help" : QString();
        return QStringListModel::headerData(section, orientation, role);
    }
};

TEST(HeaderToolTips, ShowTheWhatsThisTextInsteadOfThePlainTip)
{
    THelpfulHeaderModel model({"a"});
    // Section 0 has a What's This text, so no plain tip is returned; section 1 has none and falls
    // back to it.
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), "Tip");
}

} // namespace

namespace {

/// Leaves out the rows whose size is below a limit, as the plug-in list filters by its category.
class TSizeFilter : public TFilterProxyModel {
public:
    int minimum = 0;
    // Opens up the protected call, since changing minimum alone does not make the proxy ask again.
    void Refilter() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        // Both conditions must hold; the base class adds the text search, so the two filters
        // combine.
        return sourceModel()->index(row, 1, parent).data().toInt() >= minimum &&
               TFilterProxyModel::filterAcceptsRow(row, parent);
    }
};

TEST_F(TableViews, AHeldFilterOutlivesTheSearchText)
{
    auto* sizes = new TSizeFilter;
    TProbeTable view;
    view.m_viewHelper.CreateFilterEdit(&view, 60, 200);
    view.m_viewHelper.InstallFilterModel("Held", &m_model, &m_selection, kColumns, sizes);
    // Given to the view, which then deletes the proxy with itself.
    sizes->setParent(&view);
    TViewHelper& helper = view.m_viewHelper;

    // The limit changes between begin and end. Passing true keeps the proxy installed although no
    // text is entered; sizes 3 and 2 pass, 1 does not.
    helper.BeginFilterChange();
    sizes->minimum = 2;
    sizes->Refilter();
    helper.EndFilterChange(true);
    EXPECT_EQ(view.model(), sizes);
    EXPECT_EQ(view.model()->rowCount(), 2);

    helper.GetFilterEdit()->SetText("c*b");
    EXPECT_EQ(view.model()->rowCount(), 1);
    helper.GetFilterEdit()->SetText("");
    EXPECT_EQ(view.model(), sizes) << "the held filter stays when the text goes";
    EXPECT_EQ(view.model()->rowCount(), 2);

    helper.BeginFilterChange();
    sizes->minimum = 0;
    sizes->Refilter();
    // With false and an empty field nothing needs the proxy, so the view returns to m_model.
    helper.EndFilterChange(false);
    EXPECT_EQ(view.model(), &m_model);
}

} // namespace
