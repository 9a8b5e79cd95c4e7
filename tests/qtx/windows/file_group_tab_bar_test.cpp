/*
 * Drives the strip of file group tabs inside an edit area: it reads the strip's context menus with
 * one group and with two, closes a group from its tab, and moves the strip from side to side.
 * Menus are modal, so EntriesOf queues its reader before the menu opens, and Enabled then searches
 * the copied entries. The strip's position is static and outlasts a test, which is why the second
 * test saves it and puts it back.
 */
#include "qtx/windows/edit_area_fixture.h"

#include "qtx/windows/file_group_tab_bar.h"
#include "support/framework/modal_answers.h"

#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {

struct TEntry {
    QString text;
    bool enabled = false;
};

/// The entries of the modal menu that `open` shows, without mnemonics; the menu is closed.
QList<TEntry> EntriesOf(const std::function<void()>& open)
{
    QList<TEntry> entries;
    // open() does not return while the menu is up, so the reader is queued first and runs in the
    // menu's own event loop. Its references to locals hold because this function is still waiting
    // in open().
    QTimer::singleShot(0, [&] {
        (void)WaitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; });
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    entries.append({action->text().remove('&'), action->isEnabled()});
            // Closing ends the menu's loop and lets open() return; the entries are copied by then,
            // since the actions may go with the menu.
            menu->close();
        }
    });
    open();
    return entries;
}

bool Enabled(const QList<TEntry>& entries, const QString& text)
{
    for (const TEntry& entry : entries)
        if (entry.text == text)
            return entry.enabled;
    // A missing entry is a failure of its own; otherwise an EXPECT_FALSE on a misspelt text would
    // pass.
    ADD_FAILURE() << "no entry " << text.toStdString();
    return false;
}

using FileGroupTabBarTest = EditAreaTest;

TEST_F(FileGroupTabBarTest, TheStripMirrorsTheFileGroupsAndItsMenusFollowTheirNumber)
{
    TFileGroupTabBar* strip = m_area->FileGroupStrip();
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->TabBar()->count(), 1);
    EXPECT_FALSE(strip->TabBar()->usesScrollButtons());
    TFileGroup* first = strip->FileGroupAt(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(strip->FileGroupAt(1), nullptr);
    TContextMenuHandler* handler = strip->TabBar()->MenuHandler();
    const QPoint at = strip->mapToGlobal(QPoint(5, 5));

    QList<TEntry> entries = EntriesOf([&] { handler->ExecMenu(strip->TabBar(), strip->TabBar(), 0, at, nullptr); });
    EXPECT_FALSE(Enabled(entries, "Close and Remove from Project"));
    EXPECT_FALSE(Enabled(entries, "Remove Other File Groups from Project"));
    EXPECT_EQ(Enabled(entries, "Close All Files"), !first->Items().empty());
    EXPECT_TRUE(Enabled(entries, "Export File Names..."));

    m_area->_NewSingleTabGroup();
    ASSERT_TRUE(WaitUntil([&] { return strip->TabBar()->count() == 2; }));
    EXPECT_TRUE(strip->TabBar()->usesScrollButtons());
    // Index 0 is still the first group, which is no longer the active one, and that disables its
    // export entry.
    entries = EntriesOf([&] { handler->ExecMenu(strip->TabBar(), strip->TabBar(), 0, at, nullptr); });
    EXPECT_TRUE(Enabled(entries, "Close and Remove from Project"));
    EXPECT_FALSE(Enabled(entries, "Export File Names...")) << "the new group is the active one";

    // Beside the tabs, the menu opens files.
    entries = EntriesOf([&] { handler->ExecMenu(strip->TabBar(), strip->TabBar(), -1, at, nullptr); });
    EXPECT_TRUE(Enabled(entries, "Open..."));

    // Closing a tab closes its group through the project, once the user agreed.
    TModalAnswers user;
    user.Click(QMessageBox::Ok);
    strip->_RequestCloseTab(1);
    ASSERT_TRUE(WaitUntil([&] { return strip->TabBar()->count() == 1; }));
    EXPECT_EQ(m_project.FileGroups().size(), 1u);
}

TEST_F(FileGroupTabBarTest, PositionsGiveTheTabsTheirShapeAndAreKeptForTheProcess)
{
    TFileGroupTabBar* strip = m_area->FileGroupStrip();
    const int before = TFileGroupTabBar::Position();
    // The order matters: position 2 comes last, so RoundedNorth is the shape that the hidden case
    // below must find unchanged.
    const std::pair<int, QTabBar::Shape> cases[] = {
        {3, QTabBar::RoundedSouth}, {0, QTabBar::RoundedWest}, {1, QTabBar::RoundedEast}, {2, QTabBar::RoundedNorth}};
    for (const auto& [position, shape] : cases) {
        strip->SetPosition(position);
        EXPECT_EQ(strip->TabBar()->shape(), shape) << position;
        EXPECT_EQ(TFileGroupTabBar::Position(), position);
    }
    // Hidden keeps the last arrangement.
    strip->SetPosition(-1);
    EXPECT_EQ(strip->TabBar()->shape(), QTabBar::RoundedNorth);
    // indexOf would give -1 if hiding took the bar out of the layout.
    EXPECT_EQ(strip->layout()->indexOf(strip->TabBar()), 0);
    strip->SetPosition(before);

    // The "+" button offers the six arrangements and the import page.
    QMenu* menu = strip->AddButton()->menu();
    ASSERT_TRUE(menu);
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts.append(action->text());
    EXPECT_EQ(texts, (QStringList{"Single", "Horizontal", "Vertical", "Horizontal", "Stack", "Mix", "Import..."}));
}

} // namespace
