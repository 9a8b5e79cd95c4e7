/*
 * Saves, loads and clears the input histories of a dialog's controls, together with the current
 * tab pages and the histories of item view cells. Each entry point searches the widget tree
 * afresh, and object names are the only link between stored data and widgets, so renaming a widget
 * loses its stored state. Item view histories are nested: views hold cells, and cells hold
 * entries. Each level is numbered from 0 and read back until a number is missing.
 */
#include "qtx/tool/widgets/dialog_histories.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <QSet>
#include <QTabWidget>

namespace {

constexpr char kHistoriesTag[] = "ItemViewHistories";
constexpr char kViewTag[] = "ItemView";
constexpr char kCellTag[] = "CellHistory";
constexpr char kNameTag[] = "nam";
constexpr char kEntryTag[] = "h";

struct TNamedControl {
    IHistoryControl* control;
    QByteArray tag;
};

// Uses the object name as the storage tag, so unnamed widgets are skipped. The dynamic_cast finds
// the widgets that also implement IHistoryControl, which isn't itself a QObject.
std::vector<TNamedControl> FindHistoryControls(const QWidget& root)
{
    std::vector<TNamedControl> controls;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (auto* control = dynamic_cast<IHistoryControl*>(widget); control && !widget->objectName().isEmpty())
            controls.push_back({control, widget->objectName().toLatin1()});
    }
    // The order decides which control wins a shared name: a file path control comes before a text
    // control even if the search found it later. Within one kind, the stable sort keeps the search
    // order.
    std::ranges::stable_sort(controls, {}, [](const TNamedControl& named) { return named.control->GetHistoryKind(); });

    std::vector<TNamedControl> firstOfEachName;
    QSet<QByteArray> tags;
    for (const TNamedControl& named : controls) {
        // A second control with the same tag would write to and read from the same place in the
        // chunk.
        if (!tags.contains(named.tag))
            firstOfEachName.push_back(named);
        tags.insert(named.tag);
    }
    return firstOfEachName;
}

QList<QTabWidget*> FindNamedTabWidgets(const QWidget& root)
{
    // The pattern needs at least one character, which leaves out tab widgets without a name.
    return root.findChildren<QTabWidget*>(QRegularExpression("."));
}

void WriteItemViewHistories(TTaggedOutputStream& stream, const TItemViewHistories& histories)
{
    const auto chunk = stream.Chunk(kHistoriesTag);
    int viewIndex = 0;
    // A hash has no fixed order, so the running numbers only tell the chunks apart, and the name
    // is written into each one.
    for (auto view = histories.begin(); view != histories.end(); ++view) {
        const auto viewChunk = stream.Chunk(kViewTag, viewIndex++);
        stream.WriteQString(view.key(), kNameTag);
        int cellIndex = 0;
        for (auto cell = view->begin(); cell != view->end(); ++cell) {
            const auto cellChunk = stream.Chunk(kCellTag, cellIndex++);
            stream.WriteQString(cell.key(), kNameTag);
            for (int entry = 0; entry < cell->size(); ++entry)
                stream.WriteQString(cell->at(entry), kEntryTag, entry);
        }
    }
}

QHash<QString, QStringList> ReadCellHistories(TTaggedInputStream& stream)
{
    QHash<QString, QStringList> cells;
    for (int index = 0; const auto chunk = stream.Chunk(kCellTag, index); ++index) {
        const QString name = stream.ReadQString({}, kNameTag);
        QStringList entries;
        // The list's size doubles as the number of the next entry: with entries 0 to 2 stored, the
        // loop ends when it asks for 3.
        while (stream.HasTag(kEntryTag, entries.size()))
            entries << stream.ReadQString({}, kEntryTag, entries.size());
        cells.insert(name, entries);
    }
    return cells;
}

TItemViewHistories ReadItemViewHistories(TTaggedInputStream& stream)
{
    TItemViewHistories histories;
    const auto chunk = stream.Chunk(kHistoriesTag);
    if (!chunk)
        return histories;
    for (int index = 0; const auto viewChunk = stream.Chunk(kViewTag, index); ++index) {
        const QString name = stream.ReadQString({}, kNameTag);
        // Views without a name or without cells are dropped; the loop still goes on to the next
        // number.
        if (const auto cells = ReadCellHistories(stream); !name.isEmpty() && !cells.isEmpty())
            histories.insert(name, cells);
    }
    return histories;
}

} // namespace

void SaveDialogHistories(QWidget* root, TTaggedOutputStream& stream, const TItemViewHistories* histories)
{
    for (const auto& [control, tag] : FindHistoryControls(*root))
        control->SaveHistory(stream, tag);
    for (const QTabWidget* tabs : FindNamedTabWidgets(*root))
        stream.WriteInt32(tabs->currentIndex(), tabs->objectName().toLatin1());
    // An empty set needs no chunk, because reading without one also gives an empty set.
    if (histories && !histories->isEmpty())
        WriteItemViewHistories(stream, *histories);
}

void LoadDialogHistories(QWidget* root, TTaggedInputStream& stream, TItemViewHistories* histories, bool skipTabs)
{
    for (const auto& [control, tag] : FindHistoryControls(*root))
        control->LoadHistory(stream, tag);
    if (!skipTabs) {
        for (QTabWidget* tabs : FindNamedTabWidgets(*root)) {
            // The default of -1 means that no page was stored, and the tab widget then stays on
            // its current page.
            if (const int page = stream.ReadInt32(-1, tabs->objectName().toLatin1()); page >= 0)
                tabs->setCurrentIndex(page);
        }
    }
    // Replaces what the caller had instead of merging, so a stream without these histories empties
    // the set.
    if (histories)
        *histories = ReadItemViewHistories(stream);
}

void ClearDialogHistories(QWidget* root, TItemViewHistories* histories)
{
    for (const TNamedControl& named : FindHistoryControls(*root))
        named.control->ClearHistory();
    if (histories)
        histories->clear();
}
