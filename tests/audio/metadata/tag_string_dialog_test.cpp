/*
 * Tests the tag editing dialog through EditTagStrings. RunDialog queues a timer that acts on the
 * open dialog and presses a button; the call's result says whether the tags changed, and the
 * target list is filled just in that case.
 */
#include "audio/metadata/tag_string_dialog.h"
#include "support/pictures.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// "-" makes a separator, which takes up a row of its own, so COMMENT is row 3. The entry with an
// empty key ends the table and gets no row.
constexpr TTagDescriptor kTable[] = {
    {"TITLE", "s", "Title"}, {"ARTIST", "s", "Artist"}, {"-", "", ""}, {"COMMENT", "s", "Comment"}, {"", "", ""}};

TTagStringList Tags(std::initializer_list<std::pair<const char16_t*, const char16_t*>> tags)
{
    TTagStringList list;
    for (const auto& [key, value] : tags)
        list.Set(key, value);
    return list;
}

/// Runs EditTagStrings and lets the test act on the dialog once it is shown, then presses the button.
bool RunDialog(const TTagStringList& current, TTagStringList& target, const std::function<void(TTagStringDialog&)>& act,
               QDialogButtonBox::StandardButton button)
{
    // Queued before EditTagStrings, which blocks until the dialog closes; the captured references
    // stay valid for that time.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TTagStringDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        act(*dialog);
        dialog->findChild<QDialogButtonBox*>("m_buttonBox")->button(button)->click();
    });
    return EditTagStrings(nullptr, kTable, current, target, nullptr);
}

TEST(TagStringDialog, ShowsTheTableAndReturnsChanges)
{
    const TTagStringList current = Tags({{u"TITLE", u"Song"}, {u"ARTIST", u"Band"}});
    TTagStringList target;
    EXPECT_FALSE(RunDialog(
        current, target,
        [](TTagStringDialog& dialog) {
            auto* list = dialog.findChild<QTableWidget*>("m_list");
            ASSERT_EQ(list->rowCount(), 4);
            EXPECT_EQ(list->item(0, 1)->text(), "Song");
            // Row 2 is the separator, which can be neither selected nor edited.
            EXPECT_EQ(list->item(2, 0)->flags(), Qt::NoItemFlags);
            EXPECT_FALSE(list->item(0, 0)->flags() & Qt::ItemIsSelectable);
            SavePicture(dialog, "tag_string_dialog");
        },
        QDialogButtonBox::Ok));
    // OK without an edit leaves the target empty; it does not copy the current tags into it.
    EXPECT_TRUE(target.tags.empty());

    EXPECT_TRUE(RunDialog(
        current, target,
        [](TTagStringDialog& dialog) {
            dialog.findChild<QToolButton*>("m_autoTitle")->click();
            // Values are trimmed. Three spaces become nothing, so COMMENT is not stored, and "
            // Other " is stored as "Other".
            dialog.findChild<QTableWidget*>("m_list")->item(3, 1)->setText("   ");
            dialog.findChild<QTableWidget*>("m_list")->item(1, 1)->setText(" Other ");
        },
        QDialogButtonBox::Ok));
    EXPECT_EQ(target.Get(u"TITLE").ToQString(), "%FileName1%");
    EXPECT_EQ(target.Get(u"ARTIST").ToQString(), "Other");
    // Starts at 0 so that the -1 must come from Get. It tells a missing tag from one stored with
    // an empty value.
    int index = 0;
    target.Get(u"COMMENT", &index);
    EXPECT_EQ(index, -1);

    TTagStringList untouched;
    EXPECT_FALSE(RunDialog(
        current, untouched,
        [](TTagStringDialog& dialog) { dialog.findChild<QTableWidget*>("m_list")->item(0, 1)->setText("typed"); },
        QDialogButtonBox::Cancel));
    EXPECT_TRUE(untouched.tags.empty());
}

// ENCODER has no row in the table, so OK drops it. That loss counts as a change although nothing
// was edited, and TITLE alone remains.
TEST(TagStringDialog, DropsTagsThatTheTableLacks)
{
    const TTagStringList current = Tags({{u"TITLE", u"Song"}, {u"ENCODER", u"x"}});
    TTagStringList target;
    EXPECT_TRUE(RunDialog(
        current, target, [](TTagStringDialog&) {}, QDialogButtonBox::Ok));
    EXPECT_EQ(target.tags.size(), 1u);
}

} // namespace
