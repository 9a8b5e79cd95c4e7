/*
 * Drives the file-opening dialogs and the template name completer with scripted answers. Each
 * answer is queued before the call that shows a dialog; the chosen files then come back either as
 * a name list or as opened documents. The factory carries the state between calls: its selection
 * flag and the last used filter.
 */
#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "qtx/documents/dialogs/open_file_selection.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/template_helper.h"
#include "qtx/documents/text_document.h"
#include "support/environment.h"
#include "support/framework/modal_answers.h"

#include <QAbstractItemModel>
#include <QCompleter>

#include <gtest/gtest.h>

namespace {

TEST(OpenFileSelection, TheChosenFilesComeBackOrOpenAndTheFilterIsRemembered)
{
    const TScratchFolder folder;
    TTextFactory factory;
    factory.flags.multipleSelection = true;
    // Each file contains its own name, so the text of an opened document tells which file was
    // read.
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        folder.Write(name, name);
    const TFileName start(folder.Path(""));

    TModalAnswers user;
    user.ChooseFiles({folder.Path("a.txt"), folder.Path("b.txt")});
    TFileNameList chosen;
    ASSERT_TRUE(SelectFilesToOpen(nullptr, &factory, "Open", 1, &chosen, 0, "*.txt", &start));
    EXPECT_EQ(chosen.Count(), 2);

    // A marker value that no dialog would produce, so any write to the remembered filter shows up.
    factory.lastUsedOpenFilter = "kept";
    user.ChooseFiles({folder.Path("c.txt")});
    const QVector<TRef<TDocument>> opened = SelectAndOpenFiles(TDocManager::GetInstance(), nullptr, &factory, "Open",
                                                               true, false, 1, 16, "txt", nullptr, &start);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(static_cast<TTextDocument&>(*opened.first()).text, "c.txt");
    EXPECT_EQ(factory.lastUsedOpenFilter, "kept") << "filter mode 16 leaves the last filter";

    user.Reject();
    // The filter mode is 0 here, not 16, so the marker can survive only because the dialog was
    // cancelled.
    EXPECT_TRUE(SelectAndOpenFiles(TDocManager::GetInstance(), nullptr, &factory, "Open", true, false, 1, 0, nullptr,
                                   nullptr, &start)
                    .isEmpty());
    EXPECT_EQ(factory.lastUsedOpenFilter, "kept") << "a cancelled dialog changes nothing";
}

TEST(OpenFileSelection, TheTemplateCompleterOffersTheNamesOfTheKindsTemplates)
{
    TTextFactory factory;
    EXPECT_EQ(TDocManager::GetInstance()->CreateTemplateCompleter(nullptr, "NoSuchKind"), nullptr);
    const TFileName templates = TTemplateHelper::TemplateFolder(factory);
    // The template folder lies outside any scratch folder of this test, so it is created first and
    // the file is removed again at the end; a leftover template would upset the row count of 1.
    TFile::CreateFolder(templates, false);
    const TFileName file(templates, u"Interview.txt");
    TFile::SaveFile(file, "x", 1);
    QWidget parent;
    QCompleter* completer = TDocManager::GetInstance()->CreateTemplateCompleter(&parent, "Batch");
    ASSERT_NE(completer, nullptr);
    // Being a child of the widget, the completer is destroyed along with it.
    EXPECT_EQ(completer->parent(), &parent);
    EXPECT_EQ(completer->caseSensitivity(), Qt::CaseInsensitive);
    ASSERT_EQ(completer->model()->rowCount(), 1);
    // The completer offers the name without its extension, so Interview.txt becomes Interview.
    EXPECT_EQ(completer->model()->index(0, 0).data().toString(), "Interview");
    TFile::Remove(file, false);
}

} // namespace
