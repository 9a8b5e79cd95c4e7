/*
 * Drives a text editor widget with key presses, margin mouse events and direct calls, then
 * compares its text, cursor, highlights, folding and margin width. Bracket matching and folding
 * read data stored in the text blocks, and the helpers write that data in place of a highlighter.
 * They therefore have to run after each setPlainText and before the call under test. MarkRegions
 * builds on MarkBrackets, so a folding test needs just the one call. Mouse tests go through
 * MarginMouse, which turns a block number into a point in the margin.
 */
#include "qtx/controls/text/text_edit.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

/// What a highlighter would find: every bracket of every block.
void MarkBrackets(QTextDocument& document)
{
    // Positions are relative to the block, not the document: "f(a[1])" gives brackets at 1, 3, 5
    // and 6. The list is stored for blocks without brackets too, where it is empty.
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

// Calls the matcher by name through the meta-object system, so it runs at once instead of waiting
// for whatever normally triggers it. Selections that cover no text are dropped, and a "!" after
// the text marks one drawn in the mismatch format.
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
    // textCursor() hands out a copy, so moving it has no effect on the editor until setTextCursor
    // puts it back.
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
    // The six lines start at 0, 2, 4, 6, 8 and 10, so the selection runs from 4 to 8 and ends just
    // before the "5".
    cursor.setPosition(edit.document()->findBlockByNumber(2).position());
    cursor.setPosition(edit.document()->findBlockByNumber(4).position(), QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    // Taken before the key press because a QTextCursor moves along with edits to its document. Two
    // lines gain four blanks each, which takes the end from 8 to 16.
    const int end = cursor.position();
    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_EQ(edit.toPlainText(), "1\n2\n    3\n    4\n5\n6") << "a selection ending at a line start leaves it out";
    EXPECT_EQ(edit.textCursor().position(), end + 8);

    edit.setPlainText("   three\n      six");
    PlaceCursor(edit, 2);
    QTest::keyClick(&edit, Qt::Key_Backtab);
    EXPECT_EQ(edit.toPlainText(), "   three\n      six") << "fewer than four blanks stay";
    // The second line has six leading blanks and the cursor stands right after them. One Backtab
    // removes four and leaves two.
    PlaceCursor(edit, edit.document()->findBlockByNumber(1).position() + 6);
    QTest::keyClick(&edit, Qt::Key_Backtab);
    EXPECT_EQ(edit.document()->findBlockByNumber(1).text(), "  six");
    // PlaceCursor set no selection, so this one comes from the unindent itself.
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
    // The text starts at 4. From the end of the line the first Home stops there, the second goes
    // on to 0 and the third comes back to 4.
    for (int expected : {4, 0, 4}) {
        QTest::keyClick(&edit, Qt::Key_Home);
        EXPECT_EQ(edit.textCursor().position(), expected);
    }
    PlaceCursor(edit, 7);
    // Shift keeps the anchor at 7 while the cursor moves to 4, so the indent stays out of the
    // selection.
    QTest::keyClick(&edit, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(edit.textCursor().selectedText(), "abc");
}

TEST(TextEdit, MatchesBracketsAroundTheCursor)
{
    TTextEdit edit;
    edit.setPlainText("f(a[1])");
    MarkBrackets(*edit.document());
    // Position 7 is just behind the outer closing bracket at 6, whose partner is at 1. A match
    // gives three selections: the whole group first, then each of its two brackets.
    PlaceCursor(edit, 7);
    EXPECT_EQ(Highlights(edit), (QStringList{"(a[1])", "(", ")"}));

    edit.setPlainText("(a]");
    MarkBrackets(*edit.document());
    PlaceCursor(edit, 3);
    // A wrong partner gives a single selection over the whole range, without separate ones for the
    // brackets.
    EXPECT_EQ(Highlights(edit), (QStringList{"(a]!"}));

    edit.setPlainText("(x)(y)");
    MarkBrackets(*edit.document());
    // The cursor stands between the ")" at 2 and the "(" at 3. Both groups match, with three
    // selections each.
    PlaceCursor(edit, 3);
    EXPECT_EQ(Highlights(edit).size(), 6) << "the group left and the group right of the cursor";

    edit.setReadOnly(true);
    // Clears what the previous case left behind; otherwise old highlights could be mistaken for
    // new ones.
    edit.setExtraSelections({});
    EXPECT_TRUE(Highlights(edit).isEmpty());
}

namespace {

/// Braces as a highlighter reports them: a line that ends with '{' opens a region here, a line that starts with '{'
/// opens one for the line before it; the depth goes into the user state.
void MarkRegions(QTextDocument& document)
{
    // The loop below creates no user data itself and skips blocks that have none, so the bracket
    // pass has to come first.
    MarkBrackets(document);
    int depth = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text().trimmed();
        auto* data = static_cast<TTextBlockUserData*>(block.userData());
        // A line holding just "{" both starts and ends with the brace. Testing the start first
        // makes it fold from the previous line.
        if (data && text.startsWith('{'))
            data->foldKind = TTextBlockUserData::FoldFromPrevious;
        else if (data && text.endsWith('{'))
            data->foldKind = TTextBlockUserData::FoldHere;
        // The depth is the one after the line: "if (a) {" and its body get 1, the line with "}" is
        // back at 0. Shifted by 8, these become states 256 and 0, with the low eight bits left
        // clear.
        depth += int(text.count('{')) - int(text.count('}'));
        block.setUserState(depth << 8);
    }
}

// Hands the event straight to the margin's handler. The y lies two pixels below the top of the
// given zero-based line, while x picks the column of the margin. A release reports no buttons as
// still held, as a real one would.
void MarginMouse(TTextEdit& edit, QEvent::Type type, int line, int x, Qt::MouseButton button = Qt::LeftButton)
{
    const QTextBlock block = edit.document()->findBlockByNumber(line);
    const int y = edit.cursorRect(QTextCursor(block)).top() + 2;
    QMouseEvent event(type, QPoint(x, y), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                      Qt::NoModifier);
    edit.handleExtraAreaMouse(&event);
}

} // namespace

TEST(TextEditMargin, WidensForMoreDigitsAndForMarkPairs)
{
    TTextEdit edit;
    edit.setPlainText("1\n2\n3\n4\n5\n6\n7\n8\n9");
    const int nine = edit.extraAreaWidth();
    edit.appendPlainText("10");
    const int nine9 = QFontMetrics(edit.font()).horizontalAdvance('9');
    // Going from nine to ten lines adds a second digit, so the margin grows by the width of one
    // "9".
    EXPECT_EQ(edit.extraAreaWidth(), nine + nine9);

    // Measured after the tenth line was added, so that only the marks can change the width from
    // here on. Both marks land on the cursor's line; a pair needs a third of the line spacing
    // more, a single mark nothing.
    const int before = edit.extraAreaWidth();
    edit.slotToggleBookmark();
    edit.slotToggleBreakpoint();
    const int ls = QFontMetrics(edit.font()).lineSpacing();
    EXPECT_EQ(edit.extraAreaWidth(), before + ls / 3);
    edit.slotToggleBookmark();
    EXPECT_EQ(edit.extraAreaWidth(), before);
}

TEST(TextEditMargin, AClickInTheMarkColumnTogglesABreakpoint)
{
    TTextEdit edit;
    // MarginMouse takes its y from the laid out lines, so the editor gets a size and is shown
    // first.
    edit.resize(300, 300);
    edit.show();
    edit.setPlainText("1\n2\n3\n4\n5\n6\n7");
    QSignalSpy toggled(&edit, &TTextEdit::breakpointToggled);
    MarginMouse(edit, QEvent::MouseButtonPress, 4, 1);
    MarginMouse(edit, QEvent::MouseButtonRelease, 5, 1);
    EXPECT_EQ(toggled.count(), 0) << "released on another line";
    MarginMouse(edit, QEvent::MouseButtonPress, 4, 1);
    MarginMouse(edit, QEvent::MouseButtonRelease, 4, 1);
    ASSERT_EQ(toggled.count(), 1);
    // The signal counts lines from one, so block 4 is reported as 5.
    EXPECT_EQ(toggled.at(0), (QVariantList{5, true}));

    // This call counts from zero, so it names the same line as the click above. Setting a pending
    // breakpoint removes the ordinary one, which is reported as switched off.
    edit.setPendingBreakpoint(4, true, true);
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_EQ(toggled.at(1), (QVariantList{5, false})) << "one kind of breakpoint at a time";
}

TEST(TextEditMargin, DraggingInTheNumbersSelectsWholeLines)
{
    TTextEdit edit;
    edit.resize(300, 300);
    edit.show();
    edit.setPlainText("a\nb\nc\nd\ne\nf\ng");
    // Counted back from the right edge of the margin in terms of the font, to land in the numbers
    // and not in the mark column that x = 1 hits.
    const int x = edit.extraAreaWidth() - QFontMetrics(edit.font()).lineSpacing() - 6;
    MarginMouse(edit, QEvent::MouseButtonPress, 2, x);
    MarginMouse(edit, QEvent::MouseMove, 5, x);
    MarginMouse(edit, QEvent::MouseButtonRelease, 5, x);
    EXPECT_EQ(edit.textCursor().selectedText(), QString("c\u2029d\u2029e\u2029"));

    MarginMouse(edit, QEvent::MouseButtonPress, 5, x);
    MarginMouse(edit, QEvent::MouseMove, 2, x);
    MarginMouse(edit, QEvent::MouseButtonRelease, 2, x);
    // Dragging up takes in the line where the press happened, so the same two lines now give four
    // lines instead of three.
    EXPECT_EQ(edit.textCursor().selectedText(), QString("c\u2029d\u2029e\u2029f\u2029"));
}

TEST(TextEditMargin, FoldsBraceRegions)
{
    TTextEdit edit;
    edit.resize(400, 400);
    edit.show();
    edit.setPlainText("if (a) {\n    b();\n    c();\n}\nd();");
    MarkRegions(*edit.document());
    // setPlainText keeps the document object, so this reference stays good for the whole test. The
    // blocks are replaced, which is why each check looks them up again.
    const QTextDocument& document = *edit.document();
    ASSERT_TRUE(edit.IsFoldStart(document.findBlockByNumber(0)));
    edit.toggleFold(document.findBlockByNumber(0));
    // The line with the closing brace is hidden together with the body.
    for (int hidden : {1, 2, 3})
        EXPECT_FALSE(document.findBlockByNumber(hidden).isVisible()) << hidden;
    EXPECT_TRUE(document.findBlockByNumber(4).isVisible());
    edit.toggleFold(document.findBlockByNumber(0));
    EXPECT_TRUE(document.findBlockByNumber(2).isVisible());

    // Allman style: the box stands on the line before the brace, and the brace line folds with the body.
    edit.setPlainText("void f()\n{\n    g();\n}");
    MarkRegions(*edit.document());
    ASSERT_TRUE(edit.IsFoldStart(document.findBlockByNumber(0)));
    edit.toggleFold(document.findBlockByNumber(0));
    for (int hidden : {1, 2, 3})
        EXPECT_FALSE(document.findBlockByNumber(hidden).isVisible()) << hidden;

    QString body;
    for (int i = 0; i < 20; ++i)
        body += QString("    line%1;\n").arg(i);
    edit.setPlainText("x {\n" + body + "}");
    MarkRegions(*edit.document());
    edit.toggleFold(document.findBlockByNumber(0));
    // Lets pending layout work finish before positions are read from the folded text.
    QApplication::processEvents();
    QTextCursor end(document.findBlockByNumber(0));
    end.movePosition(QTextCursor::EndOfBlock);
    const QRect endRect = edit.cursorRect(end);
    // The marker for the folded text follows the end of the visible line, so the point lies 14
    // pixels to the right of it and a little below the top.
    const QPoint inside(endRect.x() + 14, endRect.top() + 3);
    QString tooltip;
    ASSERT_TRUE(edit.collapsedMarkerAt(inside, &tooltip, nullptr).isValid());
    EXPECT_TRUE(tooltip.startsWith("    line0;\n"));
    // Of the twenty body lines the tooltip shows fifteen, line0 to line14, and then dots for the
    // rest.
    EXPECT_TRUE(tooltip.endsWith("    line14;\n...")) << tooltip.toStdString();
}

TEST(TextEditMargin, SavingTurnsChangeBarsGreen)
{
    TTextEdit edit;
    edit.setPlainText("a\nb");
    QTextCursor cursor(edit.document()->findBlockByNumber(1));
    cursor.insertText("x");
    // Clearing the modified flag stands for saving. The changed block then gets a negative
    // revision, so the sign tells a saved change from an unsaved one.
    edit.document()->setModified(false);
    const int saved = edit.Layout()->savedRevision;
    EXPECT_LT(edit.document()->findBlockByNumber(1).revision(), 0) << "changed and saved";
    EXPECT_NE(edit.document()->findBlockByNumber(1).revision(), saved);
    cursor.insertText("y");
    EXPECT_GE(edit.document()->findBlockByNumber(1).revision(), 0) << "changed again";
}
