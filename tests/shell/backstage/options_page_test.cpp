#include "audio/variables/variables_and_snippets.h"
#include "shell/backstage/backstage_options_page.h"
#include "shell/preferences/main_preferences_dialog.h"

#include <QAction>
#include <QDialog>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(BackstageOptionsPage, TheFirstShowingEmbedsTheGlobalPreferencesAndLeavingAnAreaAppliesIt)
{
    QWidget view;
    auto* page = new TBackstageOptionsPage(&view);
    EXPECT_EQ(page->CurrentEditor(), nullptr);
    view.show();
    page->show();
    ASSERT_NE(page->CurrentEditor(), nullptr);
    EXPECT_TRUE(qobject_cast<TMainPreferencesDialog*>(page->CurrentEditor()));

    const QPointer<QDialog> global = qobject_cast<QDialog*>(page->CurrentEditor());
    QSignalSpy accepted(global.data(), &QDialog::accepted);
    page->SelectSubPage(TBackstageOptionsPage::kFolders, 0);
    EXPECT_EQ(accepted.count(), 1) << "the global preferences were applied";
    EXPECT_TRUE(global.isNull());
    ASSERT_NE(page->CurrentEditor(), nullptr);
    EXPECT_STREQ(page->CurrentEditor()->metaObject()->className(), "TFolderPreferences");

    // An id that has no entry changes nothing.
    QWidget* folders = page->CurrentEditor();
    page->SelectSubPage(19, 0);
    EXPECT_EQ(page->CurrentEditor(), folders);

    page->hide();
    EXPECT_EQ(page->CurrentEditor(), nullptr);
    page->show();
    EXPECT_STREQ(page->CurrentEditor()->metaObject()->className(), "TFolderPreferences")
        << "the page opens on the area last chosen";
}

TEST(BackstageOptionsPage, TheVariablesAreAPageThatLeavingApplies)
{
    TVariablesAndSnippets* record = TVariablesAndSnippets::Global();
    ASSERT_TRUE(record);
    record->snippets = QStringList{" z ", "a"};
    QWidget view;
    auto* page = new TBackstageOptionsPage(&view);
    view.show();
    page->show();
    page->SelectSubPage(TBackstageOptionsPage::kVariables, 0);
    ASSERT_NE(page->CurrentEditor(), nullptr);
    EXPECT_STREQ(page->CurrentEditor()->metaObject()->className(), "TVariablesAndSnippetsDialog");
    page->SelectSubPage(TBackstageOptionsPage::kFolders, 0);
    EXPECT_EQ(record->snippets, QStringList({"a", "z"})) << "leaving the page accepted it";
}

} // namespace
