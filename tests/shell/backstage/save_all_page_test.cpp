/*
 * Follows the save-all page from the list of modified documents to the files on disk. Three text
 * documents are opened and placed in the project, two of them marked as modified. The page lists
 * those two checked, keeps their checks while the kind filter hides them, and writes them on
 * saving. Afterwards nothing is modified and the page reports itself disabled.
 */
#include "qtx/application/gui_application.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/documents/text_document.h"
#include "qtx/project/project.h"
#include "shell/backstage/backstage_save_all_page.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

TEST(BackstageSaveAllPage, ListsTheModifiedDocumentsCheckedAndSavesThem)
{
    TScratchFolder folder;
    // Declared before the documents, so it is destroyed after their references are released.
    TTextFactory factory;
    TDocManager& manager = *TDocManager::GetInstance();
    QVector<TRef<TDocument>> documents;
    for (const char* name : {"one.txt", "two.txt", "clean.txt"}) {
        TRef<TDocument> document =
            manager.OpenFile(nullptr, TFileName(folder.Write(name, "saved")), TDocViewPlacement::Ordinary(), 0);
        ASSERT_TRUE(document) << name;
        auto& text = static_cast<TTextDocument&>(*document);
        // The unmodified document gets a new text too. Its file must still read "saved" at the
        // end, which shows that the flag decides and not the content.
        text.modified = QByteArray(name) != "clean.txt";
        text.text = QByteArray("edited ") + name;
        documents.append(document);
    }
    TProject* project = TGuiApplication::GetInstance()->GetProject();
    ASSERT_NE(project, nullptr);
    if (!project->ActiveFileGroup())
        project->NewFileGroup(0, QUuid::createUuid());
    // A document that already has an item in the project is not inserted a second time.
    for (const TRef<TDocument>& document : documents)
        if (!project->FindFileItemOfDocument(document->GetId()))
            ASSERT_NE(project->InsertDoc(document.get(), 0, TDocViewPlacement::Ordinary(), false), nullptr);

    QWidget view;
    auto* page = new TBackstageSaveAllPage(&view);
    EXPECT_TRUE(page->IsEnabledFor(nullptr));
    view.show();
    page->show();
    EXPECT_EQ(page->CheckedIds().size(), 2) << "the modified documents start checked";
    // The button becomes enabled some time after the page is shown, so its state is polled.
    ASSERT_TRUE(WaitUntil([page] { return page->m_save->isEnabled(); }));

    page->m_wavesOnly->setChecked(true);
    EXPECT_TRUE(page->CheckedIds().isEmpty());
    // The single item is a placeholder text and does not count as a checked document.
    ASSERT_EQ(page->m_files->topLevelItemCount(), 1);
    EXPECT_EQ(page->m_files->topLevelItem(0)->text(0), "No Modified Files");
    page->m_othersOnly->setChecked(true);
    EXPECT_EQ(page->CheckedIds().size(), 2) << "the checks of the documents that are listed again are kept";

    page->_Save();
    EXPECT_EQ(folder.Read("one.txt"), "edited one.txt");
    EXPECT_EQ(folder.Read("two.txt"), "edited two.txt");
    EXPECT_EQ(folder.Read("clean.txt"), "saved");
    EXPECT_FALSE(page->IsEnabledFor(nullptr));
    // Project and manager outlive the test, so the views opened through them are closed here.
    for (const TRef<TDocument>& document : documents)
        document->CloseFirstView();
}

} // namespace
