/*
 * Checks how files picked in a menu reach the function that wants them. A pick is posted and
 * delivered on a later turn of the event loop, so the tests wait for it instead of reading the
 * result at once. The clipboard entry is checked by filling the real clipboard and emitting
 * aboutToShow by hand, which refills the menu without showing it.
 */
#include "qtx/menus/file_picker_menu.h"

#include "base/file_names/file_name_list.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Compares without the mnemonic marks. text() returns a copy, so removing "&" does not alter the
// action. Gives null if no entry matches.
QAction* EntryWithText(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text().remove('&') == text)
            return action;
    return nullptr;
}

TEST(FilePickerMenu, APickIsDeliveredAfterTheMenuOnALaterTurnOfTheEventLoop)
{
    int deliveries = 0;
    TPickedStuff received;
    TPickedStuff stuff;
    stuff.files = {TFileName(QStringLiteral("/tmp/a.wav"))};
    // The function captures locals by reference and runs later, so the test has to wait for the
    // delivery before they go out of scope.
    DeliverPickedStuff(
        [&](const TPickedStuff& picked) {
            ++deliveries;
            received = picked;
        },
        stuff);
    // Still 0 right after the call: nothing is delivered before the event loop runs.
    EXPECT_EQ(deliveries, 0);
    ASSERT_TRUE(WaitUntil([&] { return deliveries == 1; }));
    ASSERT_EQ(received.files.size(), 1);
    EXPECT_EQ(received.files.first().ToQString(), "/tmp/a.wav");
    // Without a function nothing is posted, and nothing breaks.
    DeliverPickedStuff({}, stuff);
}

TEST(FilePickerMenu, CollectingNamesGivesEachFileOnce)
{
    TPickedStuff picked;
    picked.files = {TFileName(QStringLiteral("/tmp/a.wav")), TFileName(QStringLiteral("/tmp/b.wav")),
                    TFileName(QStringLiteral("/tmp/a.wav"))};
    TFileNameList names;
    names.Append(TFileName(QStringLiteral("/tmp/old.wav")));
    // The list is replaced, not extended: "old.wav" is gone afterwards, and the second "a.wav" is
    // dropped.
    CollectPickedFileNames(picked, &names);
    QStringList paths;
    for (const TFileName& name : names)
        paths.append(name.ToQString());
    // Sorted so that the check does not depend on the order in which the list gives its names.
    paths.sort();
    EXPECT_EQ(paths, (QStringList{"/tmp/a.wav", "/tmp/b.wav"}));
}

TEST(FilePickerMenu, TheClipboardEntryFollowsTheClipboardAndDeliversItsFiles)
{
    QWidget parent;
    QList<QVector<TFileName>> deliveries;
    // The same steps run in both modes, which differ in how many files a pick delivers.
    for (int mode : {1, 0}) {
        TFilePickerMenu* menu =
            TFilePickerMenu::Create(&parent, "NoSuchKind", mode, TFilePickerMenu::kInsertTitle,
                                    [&](const TPickedStuff& picked) { deliveries.append(picked.files); });
        EXPECT_EQ(menu->title(), "Insert NoSuchKind");
        ASSERT_EQ(menu->actions().size(), 1) << "a placeholder before the first fill";

        QApplication::clipboard()->clear();
        emit menu->aboutToShow();
        QAction* clipboard = EntryWithText(*menu, "Files From Clipboard");
        ASSERT_TRUE(clipboard);
        // With an empty clipboard the entry is present but cannot be chosen.
        EXPECT_FALSE(clipboard->isEnabled());
        EXPECT_TRUE(EntryWithText(*menu, "Browse...") || EntryWithText(*menu, "Browse"));

        // The clipboard takes ownership of the data, so it is not deleted here.
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile("/tmp/one.wav"), QUrl::fromLocalFile("/tmp/two.wav")});
        QApplication::clipboard()->setMimeData(data);
        emit menu->aboutToShow();
        // Looked up again, because the refill may have replaced the action found before.
        clipboard = EntryWithText(*menu, "Files From Clipboard");
        ASSERT_TRUE(clipboard);
        EXPECT_TRUE(clipboard->isEnabled());
        clipboard->trigger();
        ASSERT_TRUE(WaitUntil([&] { return !deliveries.isEmpty(); }));
        // One file is picked in mode 0, all of them in mode 1.
        EXPECT_EQ(deliveries.takeFirst().size(), mode == 1 ? 2 : 1);
    }
}

} // namespace
