/*
 * Writes the layouts of a widget tree as indented text. DumpWidgetLayouts describes the root, then
 * Dump walks down: it prints a widget's layout item by item, goes into nested layouts and inner
 * widgets, and last lists the children that no layout has placed. The walk appends to one output
 * array and shares one visited table, which tells those last children from the ones already
 * printed. The Describe functions make the text for single objects and keep no state.
 */
#include "qtx/application/audit/layout_dump.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QStackedLayout>
#include <QWidget>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLineBuffer = 1024;
constexpr int kShortBuffer = 256;

/// Formats into a buffer of the given size less one byte, cutting what does not fit, as the dump's lines are meant
/// to be cut.
QByteArray Format(int bufferSize, const char* format, ...)
{
    // The buffer starts as zeros, and vsnprintf is told one byte less than it has, one of which
    // goes to the terminator: a size of 256 gives at most 254 characters.
    std::vector<char> buffer(bufferSize, '\0');
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer.data(), bufferSize - 1, format, arguments);
    va_end(arguments);
    return QByteArray(buffer.data());
}

const char* PolicyName(QSizePolicy::Policy policy)
{
    switch (policy) {
    case QSizePolicy::Fixed: return "Fixed";
    case QSizePolicy::Minimum: return "Minimum";
    case QSizePolicy::MinimumExpanding: return "MinimumExpanding";
    case QSizePolicy::Maximum: return "Maximum";
    case QSizePolicy::Preferred: return "Preferred";
    case QSizePolicy::Expanding: return "Expanding";
    case QSizePolicy::Ignored: return "Ignored";
    }
    return "unknown";
}

QByteArray PolicyText(const QSizePolicy& policy)
{
    return QByteArray("(") + PolicyName(policy.horizontalPolicy()) + ", " + PolicyName(policy.verticalPolicy()) + ")";
}

const char* ConstraintName(int constraint)
{
    // The names stand in the order of the QLayout::SizeConstraint values, which serve as the
    // index: 3 gives SetFixedSize. A number outside the table gives "unknown".
    constexpr const char* kNames[] = {"SetDefaultConstraint", "SetNoConstraint", "SetMinimumSize",
                                      "SetFixedSize",         "SetMaximumSize",  "SetMinAndMaxSize"};
    return constraint >= 0 && constraint < int(std::size(kNames)) ? kNames[constraint] : "unknown";
}

const char* DirectionName(QBoxLayout::Direction direction)
{
    switch (direction) {
    case QBoxLayout::LeftToRight: return "LeftToRight";
    case QBoxLayout::RightToLeft: return "RightToLeft";
    case QBoxLayout::TopToBottom: return "TopToBottom";
    default: return "BottomToTop";
    }
}

// index is the item's place in the layout, as itemAt() takes it. Rows and columns count from 0
// here and are printed from 1.
struct TGridCell {
    int index;
    int row;
    int column;
    int rowSpan;
    int columnSpan;
};

/// One call of the walk: an owner widget with its own layout, or a nested layout of the owner.
class TLayoutDump {
public:
    TLayoutDump(QByteArray& out, const TLayoutDumpOptions& options, TLayoutDumpVisited& visited)
        : m_out(out), m_options(options), m_visited(visited)
    {
    }

    // Called in two ways: with owner and widget the same to dump a widget, or with a null widget
    // and a layout nested in that owner's. Only the first way lists children outside layouts, so
    // they are not repeated for a nested layout. The caller has already described the widget
    // itself.
    void Dump(const QWidget* owner, const QWidget* widget, QLayout* layout, int level)
    {
        // At level 0 the braces have no indent and the lines between them 4 spaces; at level 2
        // these are 8 and 12.
        const QByteArray indent((level + 1) * 4, ' ');
        const QByteArray outer(level * 4, ' ');
        bool opened = false;
        // The opening brace waits for the first content, so a widget with nothing to show gets no
        // empty pair of braces.
        const auto open = [&] {
            if (!std::exchange(opened, true))
                m_out += outer + "{\n";
        };
        if (widget)
            layout = widget->layout();
        // QMainWindowLayout is a private Qt class, so it is recognised by name. The parts of a
        // main window then come up among the children outside layouts.
        if (layout && qstrcmp(layout->metaObject()->className(), "QMainWindowLayout") != 0 && !layout->isEmpty()) {
            open();
            DumpLayoutSection(owner, layout, level, indent);
        }
        // This must follow the layout section, which fills m_visited; run earlier, it would list
        // laid-out children as not laid out.
        if (widget && widget == owner && (m_options.dumpStandardInternals || !IsStandardCompoundWidget(widget)))
            DumpChildren(widget, level, indent, open);
        if (opened)
            m_out += outer + "}\n";
    }

private:
    void DumpLayoutSection(const QWidget* owner, QLayout* layout, int level, const QByteArray& indent)
    {
        m_out += indent + "LAYOUT: " + DescribeLayout(layout) + "\n";
        const QMargins margins = layout->contentsMargins();
        m_out += indent + "margin: (" + QByteArray::number(margins.left()) + "," + QByteArray::number(margins.top()) +
                 "," + QByteArray::number(margins.right()) + "," + QByteArray::number(margins.bottom()) +
                 "), constraint: " + ConstraintName(layout->sizeConstraint());
        if (const auto* box = qobject_cast<const QBoxLayout*>(layout))
            m_out += ", spacing: " + QByteArray::number(box->spacing());
        m_out += "\n" + indent + "------------------------\n";

        auto* grid = qobject_cast<QGridLayout*>(layout);
        std::vector<TGridCell> cells;
        if (grid) {
            // A grid keeps its items in the order they were added, so they are sorted by row, then
            // column. Items added at (1,0), (0,1) and (0,0) are visited as indexes 2, 1, 0 and
            // printed as #3, #2, #1.
            for (int index = 0; index < grid->count(); ++index) {
                TGridCell cell{index, 0, 0, 0, 0};
                grid->getItemPosition(index, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
                cells.push_back(cell);
            }
            std::sort(cells.begin(), cells.end(), [](const TGridCell& a, const TGridCell& b) {
                return std::tie(a.row, a.column) < std::tie(b.row, b.column);
            });
        }
        const int count = layout->count();
        for (int position = 0; position < count; ++position) {
            const int index = grid ? cells[position].index : position;
            if (grid) {
                const TGridCell& cell = cells[position];
                m_out += indent + Format(kShortBuffer, "Cell: row #%d (count: %d), col #%d (count: %d)\n", cell.row + 1,
                                         cell.rowSpan, cell.column + 1, cell.columnSpan);
            }
            DumpItem(owner, layout->itemAt(index), index, level, indent);
        }
    }

    void DumpItem(const QWidget* owner, QLayoutItem* item, int index, int level, const QByteArray& indent)
    {
        QWidget* itemWidget = item && item->widget() ? item->widget() : nullptr;
        if (!m_options.dumpHidden && itemWidget && !itemWidget->isVisible())
            return;
        // An empty description means a nested layout or no item at all, which the branches below
        // tell apart.
        const QByteArray description = DescribeLayoutItem(item);
        const QByteArray number = QByteArray::number(index + 1);
        if (!description.isEmpty()) {
            m_out += indent + "#" + number + " QLayoutItem => " + description;
            if (itemWidget) {
                // Recorded under the owner even for an item of a nested layout, because the owner
                // is the parent whose children DumpChildren compares.
                m_visited[owner].insert(itemWidget);
                // A standard compound widget gets its line, but its inner parts are left out
                // unless dumpStandardInternals is set.
                if (m_options.dumpStandardInternals || !IsStandardCompoundWidget(itemWidget))
                    Dump(itemWidget, itemWidget, nullptr, level + 1);
            }
        } else if (QLayout* nested = item ? item->layout() : nullptr) {
            m_out += indent + "#" + number + " LAYOUT QLayoutItem\n";
            Dump(owner, nullptr, nested, level + 1);
        } else {
            m_out += "???????????\n";
        }
    }

    template <class Open>
    void DumpChildren(const QWidget* widget, int level, const QByteArray& indent, const Open& open)
    {
        // Used just to choose the candidates, before the recursion below adds to m_visited and
        // could invalidate the reference.
        const QSet<const QWidget*>& visited = m_visited[widget];
        std::vector<const QWidget*> candidates;
        bool anyVisible = false;
        for (const QObject* child : widget->children()) {
            const auto* childWidget = qobject_cast<const QWidget*>(child);
            if (childWidget && !visited.contains(childWidget)) {
                candidates.push_back(childWidget);
                anyVisible |= childWidget->isVisible();
            }
        }
        // The heading is written only when at least one candidate will be printed under it.
        if (candidates.empty() || (!m_options.dumpHidden && !anyVisible))
            return;
        open();
        if (candidates.size() == 1) {
            m_out += indent + "NON laid-out child widget:\n" + indent + "==========================\n";
        } else {
            m_out += indent + "NON laid-out children widgets (" + QByteArray::number(qsizetype(candidates.size())) +
                     ") :\n" + indent + "===================================\n";
        }
        for (const QWidget* candidate : candidates) {
            if (!m_options.dumpHidden && !candidate->isVisible())
                continue;
            m_out += indent + DescribeWidget(candidate);
            Dump(candidate, candidate, nullptr, level + 1);
        }
    }

    QByteArray& m_out;
    const TLayoutDumpOptions& m_options;
    TLayoutDumpVisited& m_visited;
};

} // namespace

bool IsStandardCompoundWidget(const QWidget* widget)
{
    constexpr const char* kCompoundClasses[] = {"QComboBox",          "QTabBar",        "QTextEdit",
                                                "QTextBrowser",       "TLineEdit",      "TFileTitleEditBox",
                                                "TFolderNameEditBox", "TNumericSpinBox"};
    constexpr const char* kExactClasses[] = {"QComboBoxPrivateContainer", "TAudioLevelSpinBox", "TTimeSpinBox"};
    // inherits() also matches subclasses, so a class derived from QComboBox counts. The second
    // list is compared with the widget's own class name, so a subclass does not match through it.
    for (const char* name : kCompoundClasses)
        if (widget->inherits(name))
            return true;
    const char* className = widget->metaObject()->className();
    return std::any_of(std::begin(kExactClasses), std::end(kExactClasses),
                       [className](const char* name) { return qstrcmp(className, name) == 0; });
}

QByteArray DescribeWidget(const QWidget* widget)
{
    const QRect geometry = widget->geometry();
    const QSize hint = widget->sizeHint();
    // A visible label gives a line such as "QLabel ('title'), pos (10, 20), size (80 x 16),
    // sizeHint (78 x 16) policy: (Preferred, Preferred)". The temporary byte arrays live until the
    // end of the full expression, so the constData() pointers hold during the call.
    return Format(kLineBuffer, "%s ('%s'), pos (%d, %d), size (%d x %d), sizeHint (%d x %d) policy: %s %s\n",
                  widget->metaObject()->className(), widget->objectName().toUtf8().constData(), geometry.x(),
                  geometry.y(), geometry.width(), geometry.height(), hint.width(), hint.height(),
                  PolicyText(widget->sizePolicy()).constData(), widget->isVisible() ? "" : "**HIDDEN**");
}

QByteArray DescribeLayout(const QLayout* layout)
{
    const QByteArray name = layout->objectName().toUtf8();
    QByteArray kind;
    // QHBoxLayout and QVBoxLayout derive from QBoxLayout, so the general box has to come after
    // them; what no cast matches is called custom. The text ends without a newline, which
    // DumpLayoutSection adds.
    if (const auto* grid = qobject_cast<const QGridLayout*>(layout))
        kind = Format(kLineBuffer, "QGridLayout '%s' (%d rows, %d col)", name.constData(), grid->rowCount(),
                      grid->columnCount());
    else if (const auto* form = qobject_cast<const QFormLayout*>(layout))
        kind = Format(kLineBuffer, "QFormLayout '%s' (%d rows)", name.constData(), form->rowCount());
    else if (qobject_cast<const QHBoxLayout*>(layout))
        kind = Format(kLineBuffer, "QHBoxLayout '%s' (%d items)", name.constData(), layout->count());
    else if (qobject_cast<const QVBoxLayout*>(layout))
        kind = Format(kLineBuffer, "QVBoxLayout '%s' (%d items)", name.constData(), layout->count());
    else if (qobject_cast<const QStackedLayout*>(layout))
        kind = Format(kLineBuffer, "QStackedLayout '%s'", name.constData());
    else if (const auto* box = qobject_cast<const QBoxLayout*>(layout))
        kind = Format(kLineBuffer, "QBoxLayout '%s' %s (%d items)", name.constData(), DirectionName(box->direction()),
                      layout->count());
    else
        kind = Format(kLineBuffer, "Custom QLayout '%s'", name.constData());
    const QRect geometry = layout->geometry();
    return kind + " " +
           Format(kShortBuffer, "pos (%d, %d), size (%d x %d)", geometry.x(), geometry.y(), geometry.width(),
                  geometry.height());
}

QByteArray DescribeLayoutItem(QLayoutItem* item)
{
    if (!item)
        return {};
    if (const QWidget* widget = item->widget())
        return DescribeWidget(widget);
    if (QSpacerItem* spacer = item->spacerItem()) {
        const QSize hint = spacer->sizeHint();
        const QRect geometry = spacer->geometry();
        // QSpacerItem inherits layout() from QLayoutItem, where it returns null, so an ordinary
        // spacer prints "No Layout".
        const QLayout* own = spacer->layout();
        return Format(kLineBuffer,
                      "SpacerItem hint (%d x %d), policy: %s, constraint: %s; pos (%d, %d), size (%d x %d)\n",
                      hint.width(), hint.height(), PolicyText(spacer->sizePolicy()).constData(),
                      own ? ConstraintName(own->sizeConstraint()) : "No Layout", geometry.x(), geometry.y(),
                      geometry.width(), geometry.height());
    }
    return {};
}

QByteArray DumpWidgetLayouts(const QWidget* widget, const TLayoutDumpOptions& options)
{
    // A null root gives an empty result, and so does an invisible one when dumpHidden is off;
    // isVisible() is also false while a parent is hidden.
    if (!widget || (!options.dumpHidden && !widget->isVisible()))
        return {};
    // Dump prints what lies inside a widget, so the root's own line is written here.
    QByteArray out = DescribeWidget(widget);
    TLayoutDumpVisited visited;
    TLayoutDump(out, options, visited).Dump(widget, widget, nullptr, 0);
    return out;
}
