/*
 * Tests two text fields. The first counts its characters, enforces a minimum and a maximum and
 * offers its placeholder as text when it gets the focus. The second keeps a history of entered
 * texts, which is saved, cleared and loaded with the histories of the dialog around it.
 */
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/controls/edits/min_max_line_edit.h"
#include "qtx/tool/widgets/dialog_histories.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(MinMaxLineEdit, CountsAndLimitsTheCharacters)
{
    TMinMaxLineEdit edit;
    EXPECT_EQ(edit.GetCounterText(), "0 / 32767 characters (minimum 1)");
    // With a minimum of 0 the counter leaves out the part about the minimum.
    edit.setMinimum(0);
    EXPECT_EQ(edit.GetCounterText(), "0 / 32767 characters");

    edit.setMinimum(4);
    edit.setMaximum(10);
    QLineEdit& line = *edit.Form().m_lineEdit;
    QTest::keyClicks(&line, "abc");
    EXPECT_FALSE(line.hasAcceptableInput());
    // Three plus eight characters make 11, one more than the maximum, so the final k is refused.
    QTest::keyClicks(&line, "defghijk");
    EXPECT_EQ(line.text(), "abcdefghij");
    EXPECT_TRUE(line.hasAcceptableInput());
    EXPECT_EQ(edit.Form().m_minMax->text(), "10 / 10 characters (minimum 4)");
}

TEST(MinMaxLineEdit, ASuggestionBecomesTheTextOnFocus)
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* edit = new TMinMaxLineEdit(&window);
    edit->move(0, 30);
    edit->setMinimum(4);
    // The suggestion is filled up with x to the minimum length, so "ab" becomes "abxx" for a
    // minimum of 4.
    edit->SetPlaceholderText("ab");
    QLineEdit& line = *edit->Form().m_lineEdit;
    EXPECT_EQ(line.placeholderText(), "abxx");
    window.show();
    other->setFocus();

    QSignalSpy changed(edit, &TMinMaxLineEdit::textChanged);
    // Sent directly to the line, so the result does not depend on the window being active. The
    // second event finds the placeholder used up and changes nothing.
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(&line, &focusIn);
    EXPECT_EQ(line.text(), "abxx");
    EXPECT_TRUE(line.placeholderText().isEmpty());
    EXPECT_EQ(edit->GetCounterText(), "4 / 32767 characters (minimum 4)");
    EXPECT_EQ(changed.size(), 1);
    QApplication::sendEvent(&line, &focusIn);
    EXPECT_EQ(changed.size(), 1);
}

} // namespace

namespace {

TEST(LineEdit, KeepsItsHistoryWithTheDialogsHistories)
{
    QWidget dialog;
    auto* edit = new TLineEdit(&dialog);
    edit->setObjectName("name");
    // Texts are trimmed and the newest comes first. The repeated "one" moves to the front instead
    // of appearing twice.
    for (const char* text : {"one", " two ", "one"}) {
        edit->SetText(text);
        edit->UpdateHistory();
    }
    EXPECT_EQ(edit->GetHistory(), QStringList({"one", "two"}));
    // This text is not added with UpdateHistory, yet after saving and loading it heads the list.
    edit->SetText("three");
    TTaggedOutputStream output(ETaggedEncoding::Binary, "DialogConfig");
    SaveDialogHistories(&dialog, output, nullptr);
    // Emptied first, so that what is found after loading can only come from the stream.
    ClearDialogHistories(&dialog, nullptr);
    EXPECT_TRUE(edit->GetHistory().isEmpty());

    TTaggedInputStream input(ETaggedEncoding::Binary, output.ToByteArray());
    LoadDialogHistories(&dialog, input, nullptr, true);
    EXPECT_EQ(edit->GetHistory(), QStringList({"three", "one", "two"}));
}

} // namespace
