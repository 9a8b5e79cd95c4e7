/*
 * Checks how a new document is made from a template file, from a default template or blank. The
 * fixture writes small text files into the template folder of the test factory; the tests then
 * either run the dialog with a scripted user or fill a template list directly. A document made
 * from a template carries the text of its file, "template " and the name, which is how the tests
 * tell which one was used. The fixture resets the default template and the global choice about
 * template names before each test, as both influence the dialog.
 */
#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "qtx/documents/dialogs/create_from_template_dialog.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/template_helper.h"
#include "qtx/documents/text_document.h"
#include "support/framework/modal_answers.h"
#include "support/pictures.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Gives each test a factory and its template folder, with helpers to write templates and to read
// the text of a document.
class Templates : public testing::Test {
protected:
    void SetUp() override
    {
        // The folder depends on the factory and may not exist yet, so it is looked up and made
        // before a test writes to it.
        m_folder = TTemplateHelper::TemplateFolder(m_factory);
        TFile::CreateFolder(m_folder, false);
        m_factory.defaultTemplateName.clear();
        // This is a global that outlives a test, and one test below switches it off through the
        // dialog.
        gUseTemplateName = true;
    }
    void TearDown() override
    {
        // The folder is not a scratch folder, so a template left behind would show up in the next
        // test. The list names each template the tests write; a test that writes another name has
        // to add it here. Names that were not written are removed just the same.
        for (const char* name : {"beta", "Alpha", "gamma"})
            TFile::Remove(File(name), false);
    }

    TFileName File(const QString& name) const { return TFileName(m_folder, TWString(name + ".txt")); }
    void Write(const QString& name) const
    {
        const QByteArray text = "template " + name.toUtf8();
        TFile::SaveFile(File(name), text.constData(), text.size());
    }
    // Gives an empty string for a missing document, so a comparison with a template text fails
    // instead of dereferencing null.
    static QString Text(const TRef<TDocument>& document)
    {
        return document ? QString::fromUtf8(static_cast<TTextDocument&>(*document).text) : QString();
    }

    TTextFactory m_factory;
    TFileName m_folder;
};

TEST_F(Templates, AKindWithoutTemplatesGetsABlankDocumentWithoutADialog)
{
    TModalAnswers user;
    bool blank = false;
    const TRef<TDocument> document =
        TCreateFromTemplateDialog::Run(nullptr, m_factory, true, &blank, nullptr, false, 0, nullptr);
    // This has to come first, because Text() is empty for a missing document as well as for a
    // blank one.
    ASSERT_TRUE(document);
    EXPECT_TRUE(blank);
    EXPECT_TRUE(Text(document).isEmpty());
    EXPECT_TRUE(user.Texts().isEmpty());
}

TEST_F(Templates, TheListIsSortedAndAChosenTemplateMakesTheDocument)
{
    // Written out of order, so that the sorted list differs from the order of creation.
    for (const char* name : {"beta", "Alpha", "gamma"})
        Write(name);
    // The lookup ignores case: "GAMMA" finds "gamma.txt". An unknown name gives an empty file
    // name.
    EXPECT_EQ(TTemplateHelper::FindTemplate(m_factory, "GAMMA").ToQString(), File("gamma").ToQString());
    EXPECT_TRUE(TTemplateHelper::FindTemplate(m_factory, "delta").IsEmpty());

    TModalAnswers user;
    user.Then<TCreateFromTemplateDialog>([this](TCreateFromTemplateDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Create from Template (Text File)");
        auto& list = Child<QListWidget>(dialog, "m_list");
        ASSERT_EQ(list.count(), 3);
        EXPECT_EQ(list.item(0)->text(), "Alpha");
        EXPECT_EQ(list.item(1)->text(), "beta");
        EXPECT_EQ(list.item(2)->text(), "gamma");
        // The row shows only the bare name; the full path of the template travels in the user data
        // of the item.
        EXPECT_EQ(list.item(1)->data(Qt::UserRole).toString(), File("beta").ToQString());
        EXPECT_EQ(list.currentRow(), 0) << "without a default the first template is selected";
        EXPECT_TRUE(Child<QPushButton>(dialog, "m_open").isEnabled());
        EXPECT_TRUE(Child<QCheckBox>(dialog, "m_useTemplateName").isChecked());
        SavePicture(dialog, "create_from_template_dialog");
        // Two choices are made before opening: the box is cleared, and row 2, "gamma", replaces
        // the preselected "Alpha".
        Child<QCheckBox>(dialog, "m_useTemplateName").setChecked(false);
        list.setCurrentRow(2);
        Child<QPushButton>(dialog, "m_open").click();
    });
    // Starts as true so that the check below proves the call wrote false into it.
    bool blank = true;
    const TRef<TDocument> document =
        TCreateFromTemplateDialog::Run(nullptr, m_factory, false, &blank, nullptr, false, 0, nullptr);
    EXPECT_EQ(Text(document), "template gamma");
    EXPECT_FALSE(blank);
    EXPECT_FALSE(gUseTemplateName) << "the choice of the box is kept";

    // The second dialog starts with the box cleared, since it reads the global that the first one
    // left at false.
    user.Then<TCreateFromTemplateDialog>([](TCreateFromTemplateDialog& dialog) {
        EXPECT_FALSE(Child<QCheckBox>(dialog, "m_useTemplateName").isChecked());
        Child<QPushButton>(dialog, "m_none").click();
    });
    const TRef<TDocument> none =
        TCreateFromTemplateDialog::Run(nullptr, m_factory, false, &blank, nullptr, false, 0, nullptr);
    ASSERT_TRUE(none);
    EXPECT_TRUE(blank);
    EXPECT_TRUE(Text(none).isEmpty());

    // Rejecting gives no document and resets blank to false, which was true from the call before.
    // The caller can thus tell a cancelled dialog from the choice of a blank document.
    user.Reject();
    EXPECT_FALSE(TCreateFromTemplateDialog::Run(nullptr, m_factory, false, &blank, nullptr, false, 0, nullptr));
    EXPECT_FALSE(blank);
}

TEST_F(Templates, NewUsesTheDefaultTemplateAtOnceWhileItsFileIsThere)
{
    Write("Alpha");
    Write("beta");
    // With the third argument true the default template is used directly: the text is that of
    // "beta", and no dialog text is recorded.
    m_factory.defaultTemplateName = "beta";
    TModalAnswers user;
    EXPECT_EQ(Text(TCreateFromTemplateDialog::Run(nullptr, m_factory, true, nullptr, nullptr, false, 0, nullptr)),
              "template beta");
    EXPECT_TRUE(user.Texts().isEmpty());

    // The default still names "beta", but its file is gone. The dialog comes back and selects the
    // first template that remains.
    TFile::Remove(File("beta"), false);
    user.Then<TCreateFromTemplateDialog>([](TCreateFromTemplateDialog& dialog) {
        EXPECT_EQ(Child<QListWidget>(dialog, "m_list").currentItem()->text(), "Alpha");
        // A double click on a row opens it, without the button.
        Child<QListWidget>(dialog, "m_list").itemDoubleClicked(Child<QListWidget>(dialog, "m_list").item(0));
    });
    EXPECT_EQ(Text(TCreateFromTemplateDialog::Run(nullptr, m_factory, true, nullptr, nullptr, false, 0, nullptr)),
              "template Alpha");
}

TEST_F(Templates, ACommandListHasItsItemsAndASeparatorBeforeTheTemplates)
{
    // Deriving gives the test a way to set m_factory of the helper before the list is filled.
    struct THelper : TTemplateHelper {
        explicit THelper(TDocFactory& factory) { m_factory = &factory; }
    };
    THelper helper(m_factory);
    QListWidget list;
    // The result counts templates only: 0 here, although the two command rows were added.
    EXPECT_EQ(helper.FillTemplateList(&list, true, true), 0);
    EXPECT_EQ(list.count(), 2) << "no separator without templates";
    Write("beta");
    // Without a list the call just counts the templates.
    EXPECT_EQ(helper.FillTemplateList(nullptr, true, true), 1);
    EXPECT_EQ(helper.FillTemplateList(&list, true, true), 1);
    // Two commands, the separator and one template make four rows. The two rows of the first fill
    // are not kept, or there would be six.
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toByteArray(), "add");
    EXPECT_EQ(list.item(1)->data(Qt::UserRole).toByteArray(), "explore");
    EXPECT_EQ(list.item(2)->text(), QString(32, u'-'));
    // Enabled alone leaves out the selectable flag, so the separator cannot be chosen.
    EXPECT_EQ(list.item(2)->flags(), Qt::ItemIsEnabled);
    // A name that matches no row falls back to the first.
    TTemplateHelper::SelectTemplateItem(list, "nothing");
    EXPECT_EQ(list.currentRow(), 0);
}

} // namespace
