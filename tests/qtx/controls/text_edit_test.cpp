#include "qtx/controls/text/text_edit.h"

#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

/// What a highlighter would find: every bracket of every block.
void MarkBrackets(QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QList<TParenthesis> list;
        const QString text = block.text();
        for (int i = 0; i < text.size(); ++i) {
            if (QStringLiteral("([{").contains(text[i]))
                list.append({TParenthesis::Opened, text[i], i});
            else if (QStringLiteral(")]}").contains(text[i]))
                list.append({TParenthesis::Closed, text[i], i});
        }
        setBlockParentheses(block, list);
    }
}

QStringList Highlights(TTextEdit& edit)
{
    QMetaObject::invokeMethod(&edit, "matchParentheses");
    QStringList texts;
    for (const QTextEdit::ExtraSelection& selection : edit.extraSelections())
        if (selection.cursor.hasSelection())
            texts << selection.cursor.selectedText() + (selection.format == edit.mismatchFormat ? "!" : "");
    return texts;
}

void PlaceCursor(TTextEdit& edit, int position)
{
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(position);
    edit.setTextCursor(cursor);
}

} // namespace

TEST(TextEdit, TabIndentsWithSpacesAndShiftsSelectedBlocks)
{
    TTextEdit edit;
    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_EQ(edit.toPlainText(), "    ");

    edit.setPlainText("1\n2\n3\n4\n5\n6");
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(edit.document()->findBlockByNumber(2).position());
    cursor.setPosition(edit.document()->findBlockByNumber(4).position(), QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    const int end = cursor.position();
    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_EQ(edit.toPlainText(), "1\n2\n    3\n    4\n5\n6") << "a selection ending at a line start leaves it out";
    EXPECT_EQ(edit.textCursor().position(), end + 8);

    edit.setPlainText("   three\n      six");
    PlaceCursor(edit, 2);
    QTest::keyClick(&edit, Qt::Key_Backtab);
    EXPECT_EQ(edit.toPlainText(), "   three\n      six") << "fewer than four blanks stay";
    PlaceCursor(edit, edit.document()->findBlockByNumber(1).position() + 6);
    QTest::keyClick(&edit, Qt::Key_Backtab);
    EXPECT_EQ(edit.document()->findBlockByNumber(1).text(), "  six");
    EXPECT_TRUE(edit.textCursor().hasSelection());

    TTextEdit plain;
    plain.setTabSettings({.tabInsertsSpaces = false});
    QTest::keyClick(&plain, Qt::Key_Tab);
    EXPECT_EQ(plain.toPlainText(), "\t");
}

TEST(TextEdit, HomeAlternatesBetweenTheTextAndTheLineStart)
{
    TTextEdit edit;
    edit.setPlainText("    abc");
    PlaceCursor(edit, 7);
    for (int expected : {4, 0, 4}) {
        QTest::keyClick(&edit, Qt::Key_Home);
        EXPECT_EQ(edit.textCursor().position(), expected);
    }
    PlaceCursor(edit, 7);
    QTest::keyClick(&edit, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(edit.textCursor().selectedText(), "abc");
}

TEST(TextEdit, MatchesBracketsAroundTheCursor)
{
    TTextEdit edit;
    edit.setPlainText("f(a[1])");
    MarkBrackets(*edit.document());
    PlaceCursor(edit, 7);
    EXPECT_EQ(Highlights(edit), (QStringList{"(a[1])", "(", ")"}));

    edit.setPlainText("(a]");
    MarkBrackets(*edit.document());
    PlaceCursor(edit, 3);
    EXPECT_EQ(Highlights(edit), (QStringList{"(a]!"}));

    edit.setPlainText("(x)(y)");
    MarkBrackets(*edit.document());
    PlaceCursor(edit, 3);
    EXPECT_EQ(Highlights(edit).size(), 6) << "the group left and the group right of the cursor";

    edit.setReadOnly(true);
    edit.setExtraSelections({});
    EXPECT_TRUE(Highlights(edit).isEmpty());
}
