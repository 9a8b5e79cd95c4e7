/*
 * Checks small widget helpers one by one: combo boxes, radio groups, repeated calls, posted texts,
 * drop spots, stored dialog histories, drag payloads and colour blending. Most tests build their
 * own widgets on the stack and are independent of each other. Several destroy a widget or owner
 * halfway, because the helpers keep connections, filters or pending work that must cope with its
 * end.
 */
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/tool/painting/color_blend.h"
#include "qtx/tool/transfer/drag_payloads.h"
#include "qtx/tool/transfer/dropable_item.h"
#include "qtx/tool/transfer/uuid_history.h"
#include "qtx/tool/widgets/combo_boxes.h"
#include "qtx/tool/widgets/cores_combo_box.h"
#include "qtx/tool/widgets/dialog_histories.h"
#include "qtx/tool/widgets/number_shortcuts.h"
#include "qtx/tool/widgets/radio_group.h"
#include "qtx/tool/widgets/widget_events.h"
#include "qtx/tool/widgets/widget_filters.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "qtx/tool/widgets/widget_tools.h"
#include "support/pictures.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

namespace {

TEST(ComboBoxes, EntriesAreSortedAndFound)
{
    QComboBox combo;
    TTextValueList items = {{u"beta", 2}, {u"Alpha", 1}, {u"alp", 3}};
    AddComboItemsSorted(&combo, items);
    // The order ignores case: "alp" is a prefix of "Alpha" and comes before it, though a capital
    // would sort first by character code.
    EXPECT_EQ(combo.itemText(0) + combo.itemText(1) + combo.itemText(2), "alpAlphabeta");

    const QSignalSpy changes(&combo, qOverload<int>(&QComboBox::currentIndexChanged));
    // "Alp" selects "Alpha", whose case matches, although "alp" comes first and differs only in
    // case. "ETA" then finds "beta" by a part of its text regardless of case.
    EXPECT_TRUE(SetComboCurrentText(&combo, "Alp", true));
    EXPECT_EQ(combo.currentText(), "Alpha");
    EXPECT_TRUE(SetComboCurrentText(&combo, "ETA", true));
    EXPECT_FALSE(SetComboCurrentText(&combo, "xyz"));
    EXPECT_EQ(combo.currentText(), "beta");
    // No entry has the value 9, so the fallback 3 selects "alp".
    EXPECT_TRUE(SetComboCurrentDataWithFallback(&combo, 9, 3, true));
    EXPECT_STREQ(GetComboCurrentText(&combo).c_str(), "alp");
    // The calls given true as last argument have moved the index without a signal. The plain call
    // below does emit one.
    EXPECT_EQ(changes.size(), 0);
    // An unknown value clears the selection, unlike the unknown text "xyz" above, which left it
    // alone.
    EXPECT_FALSE(SetComboCurrentData(&combo, 9));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(changes.size(), 1);
}

TEST(ComboBoxes, TitlesAndSeparatorsAreDrawnButNotChosen)
{
    QComboBox combo;
    EnableComboSeparators(&combo);
    AppendComboTitle(&combo, "Lossless");
    AppendComboEntry(&combo, "FLAC", 1);
    AppendComboSeparator(&combo);
    AppendComboEntry(&combo, "Other", 2);
    SetComboCurrentData(&combo, 1);
    // The rows are title 0, FLAC 1, separator 2 and Other 3, so Down from row 1 has to skip row 2.
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.currentData(), 2);

    combo.show();
    combo.showPopup();
    EXPECT_EQ(combo.view()->sizeHintForRow(2), 10);
    SavePicture(*combo.view(), "combo_separators");
}

TEST(ComboBoxes, CommandEntryFollowsItsCommandWhileTheBoxLives)
{
    QAction command("Play");
    auto combo = std::make_unique<QComboBox>();
    combo->addItem("None");
    AddActionToCombo(combo.get(), &command, "ActPlay");
    command.trigger();
    EXPECT_EQ(combo->currentData(), "ActPlay");
    command.setEnabled(false);
    EXPECT_FALSE(combo->model()->index(1, 0).flags() & Qt::ItemIsEnabled);

    // The command outlives the box. Nothing is compared afterwards: the point is that enabling and
    // triggering it no longer reaches the destroyed box.
    combo.reset();
    command.setEnabled(true);
    command.trigger();
}

TEST(ComboBoxes, UnknownTaskCountFallsBackOnOneTask)
{
    QComboBox combo;
    const QSignalSpy changes(&combo, qOverload<int>(&QComboBox::currentIndexChanged));
    // No entry stands for 100000 tasks, so one task is chosen, and neither filling nor choosing
    // emits a change.
    FillCoresComboBox(&combo, 100000, true);
    EXPECT_EQ(combo.currentText(), "1 Task");
    EXPECT_EQ(changes.size(), 0);
}

TEST(RadioGroup, IsReadAndWrittenAsAValue)
{
    QGroupBox group;
    EXPECT_FALSE(TRadioGroupHelper::GetSelectedVariant(&group).isValid());
    // The initial value 7 is given before any button exists and takes effect once the button with
    // that value is added.
    TRadioGroupHelper::Create(&group, 7)
        ->AddButton(new QRadioButton(&group), 5)
        ->AddButton(new QRadioButton(&group), 7);
    EXPECT_EQ(TRadioGroupHelper::GetSelectedVariant(&group), 7);
    // No button has the value 99, so the selection stays where it was.
    TRadioGroupHelper::SetSelectedVariant(&group, 99);
    EXPECT_EQ(TRadioGroupHelper::GetSelectedVariant(&group), 7);
    TRadioGroupHelper::SetSelectedVariant(&group, 5);
    EXPECT_EQ(TRadioGroupHelper::GetSelectedVariant(&group), 5);

    // This button sits one level deeper, inside a plain widget, and only direct children of the
    // group count.
    new QRadioButton(new QWidget(&group));
    EXPECT_EQ(GetChildRadioButtons(&group).size(), 2);
}

TEST(WidgetEvents, QuickCallsAreRepeatedMoreAndMore)
{
    QSpinBox counter;
    counter.setRange(0, 1000);
    std::vector<int> calls;
    for (int i = 0; i < 14; ++i) {
        // Starting from zero each time makes the spin box value equal to the number of steps from
        // one call.
        counter.setValue(0);
        InvokeAccelerated(&counter, "stepUp");
        calls.push_back(counter.value());
    }
    // The first call steps once, then the count rises by one every four calls: calls 2 to 5 step
    // twice, 6 to 9 three times, 10 to 13 four times and call 14 five times.
    EXPECT_EQ(calls, (std::vector{1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5}));
}

TEST(WidgetEvents, StaleHoverEndsWhenAnyWidgetIsEntered)
{
    QWidget stale;
    QWidget entered;
    stale.setGeometry(QRect(QCursor::pos() + QPoint(50, 50), QSize(20, 20)));
    // The widget claims to be under the mouse although it lies 50 pixels away from it, as after a
    // missed leave event.
    stale.setAttribute(Qt::WA_UnderMouse);
    WatchUnderMouse(&stale);
    // The temporary widget dies at the end of this line, so the watch must not touch it when the
    // enter event arrives.
    WatchUnderMouse(std::make_unique<QWidget>().get());
    QEnterEvent enter({}, {}, {});
    QCoreApplication::sendEvent(&entered, &enter);
    EXPECT_FALSE(stale.underMouse());
}

TEST(WidgetHelpers, NumberShortcutsCountFromZero)
{
    QWidget widget;
    int chosen = -1;
    CreateNumberShortcuts(&widget, 12, Qt::Key_M, [&](int index) { chosen = index; });
    QShortcut* last = widget.findChildren<QShortcut*>().last();
    // The twelfth shortcut is typed digit by digit and ended by the given key, while its callback
    // receives the index 11.
    EXPECT_EQ(last->key(), QKeySequence("1,2,M"));
    emit last->activated();
    EXPECT_EQ(chosen, 11);
}

TEST(WidgetHelpers, WhatsThisIsSharedWhereOneSideLacksIt)
{
    QWidget form;
    QLabel label(&form);
    QLineEdit field(&form);
    label.setBuddy(&field);
    label.setWhatsThis("label");
    ShareWhatsThisWithBuddies(&form);
    EXPECT_EQ(field.whatsThis(), "label");
    field.setWhatsThis("field");
    // Both sides have a text of their own now, so neither may be overwritten.
    ShareWhatsThisWithBuddies(&form);
    EXPECT_EQ(label.whatsThis() + field.whatsThis(), "labelfield");
}

TEST(WidgetHelpers, LastPostedTextIsAppliedAtTheNextTick)
{
    QLabel label;
    // The label is destroyed before the text is due, so delivery must notice that its target has
    // gone.
    PostWidgetText(std::make_unique<QLabel>().get(), "gone");
    PostWidgetText(&label, "1");
    PostWidgetText(&label, "2");
    // Posting changes nothing at once. Only after the event loop has run does the label show "2".
    EXPECT_EQ(label.text(), "");
    EXPECT_TRUE(WaitUntil([&] { return label.text() == "2"; }));
}

TEST(WidgetHelpers, CloseButtonKeepsToItsCorner)
{
    QWidget window;
    AddCloseButton(&window);
    window.show();
    window.resize(400, 300);
    auto* button = window.findChild<QToolButton*>();
    // The last pixel of a 400 by 300 window is (399, 299), so the button keeps four pixels free on
    // both sides.
    EXPECT_EQ(button->geometry().bottomRight(), QPoint(395, 295));
    button->click();
    EXPECT_FALSE(window.isVisible());

    // A resize after the button was deleted must not try to move it.
    delete button;
    window.show();
    window.resize(200, 200);
}

TEST(WidgetHelpers, DropSpotTakesOnlyWhatPassesItsTest)
{
    QWidget widget;
    widget.setAcceptDrops(true);
    new TWidgetDropSpot(&widget, &QMimeData::hasUrls, {});
    QMimeData data;
    const auto accepted = [&] {
        QDragEnterEvent enter({}, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&widget, &enter);
        return enter.isAccepted();
    };
    data.setText("text");
    EXPECT_FALSE(accepted());
    data.setUrls({QUrl::fromLocalFile("/a.wav")});
    EXPECT_TRUE(accepted());
}

class TRememberingEdit : public QLineEdit, public IHistoryControl {
public:
    TRememberingEdit(QWidget* parent, const char* name, const char* text) : QLineEdit(text, parent)
    {
        setObjectName(name);
    }
    EHistoryKind GetHistoryKind() const override { return kTextHistory; }
    void SaveHistory(TTaggedOutputStream& stream, const char* name) override { stream.WriteQString(text(), name); }
    void LoadHistory(TTaggedInputStream& stream, const char* name) override { setText(stream.ReadQString({}, name)); }
    void ClearHistory() override { clear(); }
};

TEST(DialogHistories, AreStoredByObjectName)
{
    QWidget dialog;
    TRememberingEdit first(&dialog, "name", "first");
    // Two edits share one object name on purpose. Each has to get its own text back, not that of
    // the other.
    TRememberingEdit twin(&dialog, "name", "twin");
    QTabWidget tabs(&dialog);
    tabs.setObjectName("tabs");
    tabs.addTab(new QWidget, {});
    // addTab returns the index of the new page, so page 1 is current when the histories are saved.
    tabs.setCurrentIndex(tabs.addTab(new QWidget, {}));
    const TItemViewHistories cells = {{"tbl", {{"c", {"a", "b"}}, {"d", {}}}}};
    TTaggedOutputStream output(ETaggedEncoding::Binary, "DialogConfig");
    SaveDialogHistories(&dialog, output, &cells);

    TItemViewHistories loaded = cells;
    ClearDialogHistories(&dialog, &loaded);
    EXPECT_TRUE(loaded.isEmpty());
    tabs.setCurrentIndex(0);
    TTaggedInputStream input(ETaggedEncoding::Binary, output.ToByteArray());
    // With the last argument true the texts return but the tab stays at 0. The second load, with
    // false, restores page 1 as well, and it reads the same stream again, so loading must leave
    // the stream ready for another pass.
    LoadDialogHistories(&dialog, input, nullptr, true);
    EXPECT_EQ(first.text() + twin.text(), "firsttwin");
    EXPECT_EQ(tabs.currentIndex(), 0);
    LoadDialogHistories(&dialog, input, &loaded, false);
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_EQ(loaded, cells);

    // Walks the stored chunks by hand. A renamed chunk or key fails here even if saving and
    // loading still agree with each other.
    ASSERT_TRUE(input.EnterChunk("ItemViewHistories") && input.EnterChunk("ItemView"));
    EXPECT_EQ(input.ReadQString({}, "nam"), "tbl");
    EXPECT_TRUE(input.EnterChunk("CellHistory", 1));
}

TEST(DragPayloads, CloneOutlivesTheOwner)
{
    auto owner = std::make_unique<QObject>();
    TDropableItem item(qApp, owner.get(), 2, 42);
    item.format = "application/MontageDropableItem";
    item.setData("row", EncodeUInt32(1));
    // The item is still usable after its owner has died, and the clone reports a null owner
    // instead of a dangling pointer.
    owner.reset();

    const std::unique_ptr<TMimeData> clone = item.Clone();
    // A cast to a reference throws if the clone has lost its derived type, which fails the test.
    const auto& copy = dynamic_cast<const TDropableItem&>(*clone);
    EXPECT_TRUE(copy.hasFormat("application/MontageDropableItem"));
    EXPECT_EQ(copy.data("row").toHex(), "00000001");
    EXPECT_EQ(copy.value, 42);
    EXPECT_EQ(copy.source, qApp);
    EXPECT_FALSE(copy.owner);
}

TEST(ValueHelpers, UuidHistoryKeepsTheMostRecent)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    TUuidHistory history(2);
    // With room for two, the history goes a, then b a, then a b, then c a. Pushing a again moves
    // it to the front, so b is the one dropped.
    for (const QUuid& id : {a, b, a, c})
        history.PushFront(id);
    EXPECT_EQ(history.ids, (QVector{c, a}));
}

TEST(ValueHelpers, WeightOneGivesTheFirstColour)
{
    // The weight belongs to the first colour: red is 255 * 0.75 = 191, or bf, and blue is 255 *
    // 0.25 = 64, or 40.
    EXPECT_EQ(BlendColorsRgb(Qt::red, Qt::blue, 0.75f).name(), "#bf0040");
    // Blending in HSV averages the hues: halfway between red at 0 and blue at 240 lies 120, pure
    // green.
    EXPECT_EQ(BlendColorsHsv(Qt::red, Qt::blue, 0.5f).name(), "#00ff00");
}

} // namespace
