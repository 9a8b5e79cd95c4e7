/*
 * Exercises a rich text editor through its tool bar actions and checks the document, the button
 * states and the stored text. Most tests trigger an action and then read the text edit, because
 * the actions work on its current cursor and selection. The link test also has to operate a modal
 * dialog, which it does from a timer callback started before the action. The last test switches
 * groups of tools on and off and saves a picture.
 */
#include "qtx/controls/text/rich_text_editor.h"
#include "support/pictures.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void SelectAll(QTextEdit& edit)
{
    // textCursor() returns a copy, so the selection takes effect only once the cursor is set back.
    QTextCursor cursor = edit.textCursor();
    cursor.select(QTextCursor::Document);
    edit.setTextCursor(cursor);
}

} // namespace

TEST(RichTextEditor, StoresUnformattedTextAsPlainText)
{
    TRichTextEditor editor;
    TRichTextEdit& edit = *editor.textEdit;
    edit.setPlainText("two words");
    // Mode 2 picks the form by content: plain text while nothing is formatted, HTML after the bold
    // action below. Mode 0 gives plain text and mode 1 HTML.
    EXPECT_EQ(GetTextEditContent(&edit, 2), "two words");
    EXPECT_EQ(GetTextEditContent(&edit, 0), "two words");

    QTextCursor cursor(edit.document());
    // A new cursor starts at the beginning of the document, so this selects "two" and only part of
    // the text turns bold.
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    editor.toolBar->boldAction->trigger();
    EXPECT_TRUE(GetTextEditContent(&edit, 2).contains("font-weight"));
    EXPECT_EQ(GetTextEditContent(&edit, 1), edit.toHtml());
}

TEST(RichTextEditor, ButtonsFollowTheFormatAtTheCursor)
{
    TRichTextEditor editor;
    TRichTextEdit& edit = *editor.textEdit;
    TRichTextEditorToolBar& bar = *editor.toolBar;
    struct TCase {
        int weight;
        bool checked;
    };
    // The bold button counts a weight as bold from 58 on; 57 is the last value that leaves it
    // unchecked.
    for (const TCase& c : {TCase{57, false}, TCase{58, true}, TCase{75, true}}) {
        edit.clear();
        edit.setFontWeight(c.weight);
        edit.insertPlainText("x");
        bar.updateActions();
        EXPECT_EQ(bar.boldAction->isChecked(), c.checked) << c.weight;
    }

    bar.superscriptAction->trigger();
    EXPECT_TRUE(bar.superscriptAction->isChecked());
    bar.subscriptAction->trigger();
    EXPECT_FALSE(bar.superscriptAction->isChecked()) << "one of the scripts at a time";
    EXPECT_EQ(edit.currentCharFormat().verticalAlignment(), QTextCharFormat::AlignSubScript);
    // Triggering the active script again switches it off and returns the text to the normal
    // baseline.
    bar.subscriptAction->trigger();
    EXPECT_EQ(edit.currentCharFormat().verticalAlignment(), QTextCharFormat::AlignNormal);
}

TEST(RichTextEditor, IndentsAndMakesLists)
{
    TRichTextEditor editor;
    TRichTextEdit& edit = *editor.textEdit;
    TRichTextEditorToolBar& bar = *editor.toolBar;
    edit.setPlainText("paragraph");
    bar.indentAction->trigger();
    bar.indentAction->trigger();
    bar.bulletListAction->trigger();
    QTextCursor cursor = edit.textCursor();
    ASSERT_NE(cursor.currentList(), nullptr);
    // The list takes over the two indent steps and the paragraph's own indent drops to 0; keeping
    // both would indent the text twice.
    EXPECT_EQ(cursor.currentList()->format().indent(), 2);
    EXPECT_EQ(cursor.blockFormat().indent(), 0);
    EXPECT_TRUE(bar.bulletListAction->isChecked());
    bar.bulletListAction->trigger();
    EXPECT_EQ(edit.textCursor().currentList(), nullptr) << "unchecking takes the paragraph out";

    // More outdents than there are levels: the surplus must not push the indent below 0, or the
    // single indent that follows would be off.
    for (int i = 0; i < 3; ++i)
        bar.outdentAction->trigger();
    bar.indentAction->trigger();
    for (int i = 0; i < 3; ++i)
        bar.outdentAction->trigger();
    EXPECT_EQ(edit.textCursor().blockFormat().indent(), 0);
    EXPECT_FALSE(bar.outdentAction->isEnabled());
}

TEST(RichTextEditor, InsertsLinksWithANormalisedAddress)
{
    TRichTextEditor editor;
    TRichTextEdit& edit = *editor.textEdit;
    struct TCase {
        const char* title;
        const char* url;
        const char* href;
    };
    // An address without a scheme gets "http:" in front, while one with a scheme keeps its
    // spelling, capitals included. A null href marks the case where no link may appear.
    for (const TCase& c : {TCase{"Home", "//example.org/a", "http://example.org/a"},
                           TCase{"Files", "FTP://example.org", "FTP://example.org"}, TCase{"", "x.org", nullptr}}) {
        edit.clear();
        // The action blocks while its dialog is open, so the callback is queued first and runs
        // inside the dialog's event loop. Capturing c by reference works because trigger() returns
        // within the same loop pass.
        QTimer::singleShot(0, [&c] {
            auto* dialog = qobject_cast<TAddLinkDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->titleInput->setText(c.title);
            dialog->urlInput->setText(c.url);
            dialog->accept();
        });
        editor.toolBar->linkAction->trigger();
        if (c.href) {
            EXPECT_TRUE(edit.toHtml().contains(QString("href=\"%1\"").arg(c.href))) << c.title;
            EXPECT_EQ(edit.toPlainText(), c.title);
        } else {
            EXPECT_TRUE(edit.toPlainText().isEmpty()) << "no title, no link";
        }
    }

    // An existing link fills the dialog.
    SelectAll(edit);
    edit.insertHtml("<a href=\"http://a.org/x\">Site</a>");
    // Inserting leaves the cursor behind the link with nothing selected, so the link is selected
    // again for the dialog to find.
    SelectAll(edit);
    QString title, url;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TAddLinkDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->titleInput->text();
        url = dialog->urlInput->text();
        // Rejecting closes the dialog, which lets trigger() return; the texts were copied out
        // before that.
        dialog->reject();
    });
    editor.toolBar->linkAction->trigger();
    EXPECT_EQ(title, "Site");
    EXPECT_EQ(url, "http://a.org/x");
}

TEST(RichTextEditor, ShowsTheChosenToolGroups)
{
    TRichTextEditor editor;
    TRichTextEditorToolBar& bar = *editor.toolBar;
    // An action's visible flag does not depend on its window, so this can be checked before the
    // editor is shown.
    EXPECT_FALSE(bar.linkAction->isVisible()) << "the default leaves the link out";
    EXPECT_TRUE(bar.imageAction->isVisible());
    editor.SetVisibleTools(0);
    for (QAction* hidden : {bar.imageAction, bar.linkAction, bar.fontComboAction, bar.sizeComboAction,
                            bar.superscriptAction, bar.bulletListAction, bar.indentAction})
        EXPECT_FALSE(hidden->isVisible());
    for (QAction* shown :
         {bar.boldAction, bar.italicAction, static_cast<QAction*>(bar.textColorAction), bar.alignLeftAction})
        EXPECT_TRUE(shown->isVisible());

    // 63 sets the lowest six bits of the mask, whereas 0 above left only the basic tools.
    editor.SetVisibleTools(63);
    editor.textEdit->setHtml("<p>Some <b>bold</b> and <i>italic</i> text</p>");
    editor.resize(720, 160);
    editor.show();
    SavePicture(editor, "rich_text_editor");
}
