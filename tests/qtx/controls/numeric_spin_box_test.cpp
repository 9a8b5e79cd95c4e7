/*
 * Tests a spin box that edits a number in sections of a masked line edit: sign, integer digits,
 * decimals and unit. Configure sets the range, decimals and unit, Focus and TypeAll play the user,
 * and the tests compare the value, the text and the signals. The box keeps the exact value apart
 * from its rounded text, and typed text becomes the value on Return or after a pause. Many results
 * differ with and without the focus, so the fixture has a second place for it to go.
 */
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "support/waiting.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

/// Opens the section operations to the tests.
class TTestSpinBox : public TNumericSpinBox {
public:
    using TNumericSpinBox::GetSectionRange;
    using TNumericSpinBox::GetSectionTexts;
    using TNumericSpinBox::GetSectionValues;
    using TNumericSpinBox::NormalizeSignText;
    using TNumericSpinBox::SectionAt;
    using TNumericSpinBox::TNumericSpinBox;
};

class NumericSpinBox : public testing::Test {
protected:
    // The focus checks need an active window, and activation may come late, so both are waited
    // for. The focus starts in the plain line edit, which lets a test see the box gain it.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&m_window);
        layout->addWidget(&m_box);
        layout->addWidget(&m_other);
        layout->addWidget(&m_elsewhere);
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        m_elsewhere.setFocus();
        ASSERT_TRUE(WaitUntil([this] { return m_elsewhere.hasFocus(); }));
    }

    // The names must match the properties exactly, including the capitals of NumDecimals, because
    // Qt would silently add a dynamic property for an unknown name. Leaving out the unit removes
    // the one set before.
    void Configure(double min, double max, int decimals, const QString& unit = QString())
    {
        m_box.setProperty("min", min);
        m_box.setProperty("max", max);
        m_box.setProperty("NumDecimals", decimals);
        m_box.setProperty("suffix", unit);
    }

    // A failed ASSERT leaves only this helper; the test that called it goes on.
    void Focus()
    {
        m_box.setFocus();
        ASSERT_TRUE(WaitUntil([this] { return m_box.hasFocus(); }));
    }

    /// Types into the selected section, as the user would after clicking into it.
    void TypeAll(const QString& text)
    {
        m_box.GetLineEdit()->selectAll();
        QTest::keyClicks(m_box.GetLineEdit(), text);
    }

    // Declared before its children, so they are destroyed first and take themselves off the
    // window, which then does not delete them.
    QWidget m_window;
    TTestSpinBox m_box{&m_window};
    TTestSpinBox m_other{&m_window};
    QLineEdit m_elsewhere{&m_window};
};

TEST_F(NumericSpinBox, BuildsTheEditMaskFromRangeDecimalsSignAndUnit)
{
    struct TCase {
        double min, max;
        int decimals;
        bool plus;
        QString unit, mask;
        QStringList literals;
        std::vector<int> kinds;
    };
    // In a line edit mask 9 is a required digit, 0 an optional one and # an optional digit or
    // sign. The maximum sets the number of integer digits: 100 gives "009" and 10 gives "09". A
    // negative minimum or a shown plus adds the sign section. In the kinds, 0 is the sign, 1 the
    // integer part and 2 the decimals. Unit letters that have a meaning in a mask are escaped, so
    // the H of "Hz" gets a backslash and the z does not.
    const TCase cases[] = {
        {0, 100, 0, false, "", "009", {}, {1}},
        {0, 9, 0, false, "", "9", {}, {1}},
        {0, 10, 0, false, "", "09", {}, {1}},
        {0, 10, 0, true, "", "# 09", {" "}, {0, 1}},
        {-20, 20, 2, false, "dB", R"(# 09.99 \d\B)", {" ", ".", " dB"}, {0, 1, 2}},
        {0, 1000, 3, false, "Hz", R"(0009.999 \Hz)", {".", " Hz"}, {1, 2}},
    };
    for (const TCase& c : cases) {
        m_box.ShowPlusSign = c.plus;
        Configure(c.min, c.max, c.decimals, c.unit);
        EXPECT_EQ(m_box.GetEditMask(), c.mask) << c.mask.toStdString();
        EXPECT_EQ(m_box.GetLiterals(), c.literals) << c.mask.toStdString();
        EXPECT_EQ(m_box.GetSectionKinds(), c.kinds) << c.mask.toStdString();
    }
}

TEST_F(NumericSpinBox, WritesValuesAsTheUserReadsThem)
{
    struct TCase {
        int decimals;
        bool plus;
        double value;
        QString text;
    };
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3. A value that rounds to zero
    // loses its minus, zero never gets a plus, and infinity is written as a question mark.
    const TCase cases[] = {
        {0, false, 5, "5"},     {2, false, 5, "5.00"}, {2, false, -0.004, "0.00"}, {0, false, 2.5, "3"},
        {0, false, -2.5, "-3"}, {0, true, 3, "+3"},    {0, true, 0, "0"},          {1, false, qInf(), "?"},
    };
    for (const TCase& c : cases) {
        m_box.ShowPlusSign = c.plus;
        Configure(-100, 100, c.decimals);
        EXPECT_EQ(m_box.ValueToText(c.value), c.text) << c.value;
    }

    // The mask for 100 is "009", three places, so 5 is padded with two spaces.
    Configure(0, 100, 0);
    Focus();
    EXPECT_EQ(m_box.ValueToText(5), "  5") << "with the focus the digits line up with the mask";
}

TEST_F(NumericSpinBox, SetValueKeepsWhatTheTextRoundsAwayAndClampsOnReading)
{
    Configure(0, 100, 2);
    QSignalSpy spy(&m_box, &TAbstractNumericSpinBox::signalNewValue);

    // A value outside the range is not shown as text but marked as invalid, while reading it gives
    // the nearest end of the range.
    m_box.SetValue(150);
    EXPECT_TRUE(m_box.GetLineEdit()->text().isEmpty());
    EXPECT_EQ(m_box.GetLineEdit()->placeholderText(), "Invalid");
    EXPECT_EQ(m_box.GetValue(), 100.0);
    EXPECT_EQ(m_box.GetIntValue(), 100);

    // The integer value is cut, not rounded: 2.9 gives 2.
    m_box.SetValue(2.9);
    EXPECT_EQ(m_box.GetIntValue(), 2);
    m_box.SetValue(2.9);
    EXPECT_EQ(spy.count(), 3) << "SetValue signals even an unchanged value";

    // 0.123456 is shown as 0.12. Typing that same text must not replace the exact value, whereas
    // 0.13 differs from it and does.
    m_box.SetValue(0.123456);
    Focus();
    TypeAll("0.12");
    QTest::keyClick(&m_box, Qt::Key_Return);
    m_elsewhere.setFocus();
    ASSERT_TRUE(WaitUntil([this] { return !m_box.hasFocus(); }));
    EXPECT_EQ(m_box.GetValue(), 0.123456) << "the typed text is the text of the set value";
    Focus();
    TypeAll("0.13");
    QTest::keyClick(&m_box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(m_box.GetValue(), 0.13);

    spy.clear();
    m_box.ApplyValue(0.13);
    EXPECT_EQ(spy.count(), 0) << "applying the same value changes nothing";
}

TEST_F(NumericSpinBox, TypedTextIsInterpretedOnReturnAndClampedToTheRange)
{
    struct TCase {
        double min, max;
        int decimals;
        QString typed;
        double expected;
    };
    // 999 is cut to the maximum of 100, and blank text becomes the minimum, 1. In the last case
    // the maximum lies below the minimum, and the minimum wins.
    const TCase cases[] = {
        {0, 100, 0, "42", 42},        {0, 100, 0, "999", 100},        {1, 100, 0, "   ", 1},
        {-20, 20, 2, "-12.5", -12.5}, {0, 1000, 3, "12.345", 12.345}, {10, 5, 0, "7", 10},
    };
    for (const TCase& c : cases) {
        Configure(c.min, c.max, c.decimals);
        // Each round starts from the minimum, so a value left by the previous case cannot pass for
        // the typed one.
        m_box.SetValue(c.min);
        Focus();
        TypeAll(c.typed);
        QTest::keyClick(&m_box, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(m_box.GetValue(), c.expected) << c.typed.toStdString();
        m_elsewhere.setFocus();
    }
}

TEST_F(NumericSpinBox, KeysStepTheSectionAtTheCursorAndSetTheEnds)
{
    Configure(-100, 100, 3);
    m_box.SetValue(5);
    m_box.defaultValue = 7;
    Focus();

    // A cursor right behind a literal still belongs to the section before it.
    m_box.GetLineEdit()->setCursorPosition(m_box.GetSectionRange(2).first);
    EXPECT_EQ(m_box.SectionAt(m_box.GetLineEdit()->cursorPosition(), true), 1);
    // The sections here are sign, integer and decimals, numbered from 0. With three decimals, one
    // step in section 2 is 0.001.
    m_box.GetLineEdit()->setCursorPosition(m_box.GetSectionRange(2).second);
    QTest::keyClick(&m_box, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(m_box.GetValue(), 5.001) << "one unit of the last decimal";

    // In the integer section a page counts ten units: 5.001 - 10 = -4.999.
    m_box.GetLineEdit()->setCursorPosition(m_box.GetSectionRange(1).second);
    QTest::keyClick(&m_box, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(m_box.GetValue(), -4.999);

    // Home goes to the maximum and End to the minimum. O brings back 5, the value last given to
    // SetValue, which the key steps did not replace.
    QTest::keyClick(&m_box, Qt::Key_Home);
    EXPECT_EQ(m_box.GetValue(), 100.0);
    QTest::keyClick(&m_box, Qt::Key_End);
    EXPECT_EQ(m_box.GetValue(), -100.0);
    QTest::keyClick(&m_box, Qt::Key_O);
    EXPECT_EQ(m_box.GetValue(), 5.0);
    // defaultValue is already 7, but D ignores it until hasDefault is set.
    QTest::keyClick(&m_box, Qt::Key_D);
    EXPECT_EQ(m_box.GetValue(), 5.0) << "no default value yet";
    m_box.hasDefault = true;
    QTest::keyClick(&m_box, Qt::Key_D);
    EXPECT_EQ(m_box.GetValue(), 7.0);

    // The sign key changes the text first; the value becomes -7 with Return.
    QTest::keyClick(&m_box, Qt::Key_Minus);
    QTest::keyClick(&m_box, Qt::Key_Return);
    EXPECT_EQ(m_box.GetValue(), -7.0) << "the sign key";

    m_box.setProperty("min", 0.0);
    m_box.setProperty("max", 10.0);
    m_box.SetValue(10);
    QTest::keyClick(&m_box, Qt::Key_Up);
    EXPECT_EQ(m_box.GetValue(), 10.0) << "a step stops at the maximum";
}

TEST_F(NumericSpinBox, CommaMovesToTheDecimalsAsThePointDoes)
{
    Configure(0, 100, 2);
    m_box.SetValue(0);
    Focus();
    TypeAll("12");
    // The mask is "009.99", so the decimals begin behind three integer places and the point, at
    // index 4. The selection may move there only after events have run, hence the wait before
    // typing goes on.
    QTest::keyClick(&m_box, Qt::Key_Comma, Qt::NoModifier);
    ASSERT_TRUE(WaitUntil([this] { return m_box.GetLineEdit()->selectionStart() == 4; }))
        << "the decimals follow the point";
    QTest::keyClicks(m_box.GetLineEdit(), "25");
    QTest::keyClick(&m_box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(m_box.GetValue(), 12.25);
}

TEST_F(NumericSpinBox, WheelAndDragStepTheBox)
{
    Configure(0, 100, 0);
    m_box.SetValue(50);
    Focus();
    const QPoint centre = m_box.GetLineEdit()->rect().center();
    // An angle delta of 120 is one notch of a usual wheel and makes one step, from 50 to 51.
    QWheelEvent wheel(QPointF(centre), m_box.GetLineEdit()->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&m_box, &wheel);
    EXPECT_EQ(m_box.GetValue(), 51.0);

    QLineEdit* edit = m_box.GetLineEdit();
    QMouseEvent press(QEvent::MouseButtonPress, centre, edit->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
    // Offsets count from the point of the press, not from the previous move, and a negative one is
    // upwards.
    const auto drag = [&](int dy) {
        const QPoint to = centre + QPoint(0, dy);
        QMouseEvent move(QEvent::MouseMove, to, edit->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &move);
    };
    drag(-2);
    // Lets a pending step run, so that the unchanged value really shows that none was made.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_box.GetValue(), 51.0) << "two pixels do not step";
    drag(-14);
    ASSERT_TRUE(WaitUntil([this] { return m_box.GetValue() == 52.0; })) << "moving up steps once";

    m_box.emitSignals = false;
    drag(-40);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_box.GetValue(), 52.0) << "without signals a drag does not step";
}

TEST_F(NumericSpinBox, PastesOnlyIntoABoxOfTheSameMask)
{
    Configure(0, 100, 2);
    m_box.SetValue(12.3456);
    // The range of m_other already gives the same integer digits, so the decimals are all that has
    // to be matched.
    m_other.setProperty("NumDecimals", 2);
    // The clipboard text is rounded to 12.35, but the exact 12.3456 is copied along with it and
    // comes out of the paste below.
    m_box.CopyValue();
    EXPECT_EQ(QApplication::clipboard()->text(), "12.35");
    EXPECT_TRUE(m_other.CanPasteValue());

    // 1000 needs four integer places instead of three, which makes the masks differ.
    m_other.setProperty("max", 1000.0);
    EXPECT_FALSE(m_other.CanPasteValue()) << "the integer digits differ";
    m_other.setProperty("max", 100.0);
    m_other.setFocus();
    ASSERT_TRUE(WaitUntil([this] { return m_other.hasFocus(); }));
    QTest::keySequence(&m_other, QKeySequence::Paste);
    EXPECT_EQ(m_other.GetValue(), 12.3456) << "the copied value keeps its precision";
}

TEST_F(NumericSpinBox, FindsSectionsInTheDisplayedText)
{
    Configure(-20, 20, 1, "dB");
    // The sign is at 0, its literal at 1, the integer part at 2 to 4, the point at 5, the decimals
    // at 6 and 7 and the unit at 8 to 10. Padding spaces belong to their section, hence " 12" and
    // "5 ".
    m_box.GetLineEdit()->setText("-  12.5  dB");
    // The literals are " ", "." and " dB".
    EXPECT_EQ(m_box.GetSectionTexts(), (QStringList{"-", " 12", "5 "}));
    EXPECT_EQ(m_box.SectionAt(2, true), 0) << "right behind a literal is still the section before";
    EXPECT_EQ(m_box.SectionAt(3, true), 1);
    EXPECT_EQ(m_box.SectionAt(11, true), 2) << "right behind the unit";
    m_box.GetLineEdit()->setText("-  12.5  dB ");
    // Section 3 lies one past the last real section, so callers that pass true must be ready for
    // it. With false, the answer stays at 2.
    EXPECT_EQ(m_box.SectionAt(12, true), 3) << "past the unit";
    EXPECT_EQ(m_box.SectionAt(12, false), 2);

    m_box.GetLineEdit()->setText("+ 7.0 dB");
    // The sign section counts as a number too: plus is 1.
    EXPECT_EQ(m_box.GetSectionValues(), (std::vector<double>{1, 7, 0}));

    struct TCase {
        QString before, after;
    };
    // A sign gets one space before the digits, and a blank in the sign's place becomes a plus.
    // Text without a place for the sign stays as it is.
    for (const TCase& c : {TCase{"-5", "- 5"}, TCase{"- 5", "- 5"}, TCase{"5", "5"}, TCase{" 5", "+ 5"}}) {
        QString text = c.before;
        m_box.NormalizeSignText(text);
        EXPECT_EQ(text, c.after) << c.before.toStdString();
    }
}

TEST_F(NumericSpinBox, InterpretsAfterAPauseOnlyOnce)
{
    Configure(0, 1000, 0);
    m_box.SetValue(0);
    m_box.interpretAfterPause = true;
    Focus();
    // Created after SetValue, so the signal of that call is not counted.
    QSignalSpy spy(&m_box, &TAbstractNumericSpinBox::signalNewValue);
    TypeAll("123");
    EXPECT_EQ(m_box.GetValue(), 0.0) << "nothing is read while typing";
    ASSERT_TRUE(WaitUntil([this] { return m_box.GetValue() == 123.0; }));
    EXPECT_EQ(spy.count(), 1);

    // Return reads 45 at once, and typing 7 follows while timers of those keystrokes may still be
    // running. One signal from the pause and one from each Return make 3, so a late timer must not
    // add another.
    TypeAll("45");
    QTest::keyClick(&m_box, Qt::Key_Return);
    EXPECT_EQ(m_box.GetValue(), 45.0) << "Return does not wait";
    TypeAll("7");
    QTest::keyClick(&m_box, Qt::Key_Return);
    EXPECT_EQ(m_box.GetValue(), 7.0);
    EXPECT_EQ(spy.count(), 3) << "the timers of earlier keystrokes interpret nothing more";
}

TEST_F(NumericSpinBox, SelectsThePreferredSectionOnFocus)
{
    Configure(-20, 20, 2, "dB");
    m_box.SetValue(-3.5);
    struct TCase {
        int preferred;
        int section;
    };
    // Sections 0 to 2 exist here. A preference outside them, 5 or -1, falls back to the integer
    // part, section 1.
    for (const TCase& c : {TCase{0, 0}, TCase{2, 2}, TCase{5, 1}, TCase{-1, 1}}) {
        m_box.setProperty("PreferredFocusSection", c.preferred);
        Focus();
        const auto [first, last] = m_box.GetSectionRange(c.section);
        EXPECT_EQ(m_box.GetLineEdit()->selectionStart(), first) << c.preferred;
        // Both ends of a section range are inclusive, hence the + 1.
        EXPECT_EQ(m_box.GetLineEdit()->selectedText().length(), last - first + 1) << c.preferred;
        // The section is chosen when the focus arrives, so the box has to lose it before the next
        // case.
        m_elsewhere.setFocus();
        ASSERT_TRUE(WaitUntil([this] { return !m_box.hasFocus(); }));
    }
    EXPECT_EQ(m_box.GetLineEdit()->text(), "-3.50 dB") << "without focus the unit follows the value";
}

TEST_F(NumericSpinBox, RemoteStepsRoundHalfAwayFromZero)
{
    Configure(0, 100, 0);
    struct TCase {
        int mode;
        double amount;
        double expected;
    };
    // The step is rounded, not the sum: -0.5 becomes -1 and gives 4, while the sum 4.5 would have
    // rounded to 5. In the same way 0.4 becomes no step at all, and the first case moves up by 3.
    for (const TCase& c : {TCase{2, 0.25, 8}, TCase{1, -0.5, 4}, TCase{1, 0.4, 5}}) {
        m_box.SetValue(5);
        m_box.ApplyControllerValue(c.mode, c.amount);
        EXPECT_EQ(m_box.GetValue(), c.expected) << c.mode << " " << c.amount;
    }
}

TEST_F(NumericSpinBox, KeepsTheLatestDistinctValuesInItsHistory)
{
    Configure(0, 100, 0);
    m_box.SetValue(3);
    m_box.AddValueToHistory();
    // Adding the same value again leaves a single entry.
    m_box.AddValueToHistory();
    EXPECT_EQ(m_box.GetHistory().Count(), 1);

    // The newest value comes first and the oldest drop out: of 0 to 29, the values 29 down to 5
    // remain, which is 25 entries.
    for (int i = 0; i < 30; ++i) {
        m_box.SetValue(i);
        m_box.AddValueToHistory();
    }
    ASSERT_EQ(m_box.GetHistory().Count(), TAbstractNumericSpinBox::kMaxHistory);
    EXPECT_EQ(m_box.GetHistory().First()->value, 29.0);
    EXPECT_EQ(m_box.GetHistory().Last()->value, 5.0);

    // The second box starts without these values, so what it holds after loading comes from the
    // stream, the text of an entry included.
    TTaggedOutputStream output(ETaggedEncoding::Binary, "Test");
    m_box.SaveHistory(output, "History");
    TTaggedInputStream input(ETaggedEncoding::Binary, output.ToByteArray());
    m_other.LoadHistory(input, "History");
    ASSERT_EQ(m_other.GetHistory().Count(), TAbstractNumericSpinBox::kMaxHistory);
    EXPECT_EQ(m_other.GetHistory().First()->text, "29");
}

} // namespace
