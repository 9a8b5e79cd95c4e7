/*
 * Covers the format of a time ruler from storage to editing: writing and reading it as tagged
 * data, its defaults, the position text built from it, and the dialog that changes it. The dialog
 * works on a format handed to it and returns the edited one from Format(), while
 * EditTimeRulerFormat runs the same dialog modally and writes back only on acceptance. Dialog
 * tests therefore change m_format first and open afterwards. The last test covers the parser and
 * validator of time signatures.
 */
#include "audio/widgets/time/time_format_dialog.h"
#include "audio/widgets/time/time_ruler_format.h"
#include "audio/widgets/time/time_signature_edit_box.h"
#include "audio/widgets/time/time_spin_box.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/texts/time_texts.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "support/framework/modal_answers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Writes and reads under the same key and number. A failed read is reported here, but the test
// continues with whatever the format then holds.
TTimeRulerFormat RoundTrip(const TTimeRulerFormat& format)
{
    TTaggedOutputStream output(ETaggedEncoding::Binary, "Test");
    WriteTimeRulerFormat(format, output, "trf", 0);
    TTaggedInputStream input(ETaggedEncoding::Binary, output.ToByteArray());
    TTimeRulerFormat read;
    EXPECT_TRUE(ReadTimeRulerFormat(read, input, "trf", 0));
    return read;
}

TEST(TimeRulerFormat, StoresEveryFieldAndSnapsPulledDownRates)
{
    TTimeRulerFormat format;
    // Negative and beyond 32 bits, so a narrower or unsigned field would not survive the round
    // trip.
    format.offset = -123456789012;
    format.unit = TTimeRulerFormat::kUnitTimecode;
    format.formatFlags = 2;
    format.timecodeFlags = TTimeRulerFormat::kTimecodeWithUnits;
    format.clockFlags = TTimeRulerFormat::kClockCompact;
    format.barsAndBeatsFlags = TTimeRulerFormat::kBarsAndBeatsWithTicks;
    format.bpf = 7;
    format.timeBase.sampleRate = 96000;
    format.timeBase.tempo.beatsPerMinute = 97.5;
    format.timeBase.tempo.beatsPerMeasure = 6;
    format.timeBase.tempo.beatWidth = 8;
    format.timeBase.options = TTimeContext::kDropFrame;
    EXPECT_EQ(RoundTrip(format), format);

    // Reading replaces a rounded 29.97 by the exact 30000/1001 and sets the nominal rate to 30.
    // 24.98 belongs to no such pair and must come back unchanged.
    format.timeBase.exactFrameRate = format.timeBase.nominalFrameRate = 29.97;
    EXPECT_EQ(RoundTrip(format).timeBase.exactFrameRate, 30000.0 / 1001);
    EXPECT_EQ(RoundTrip(format).timeBase.nominalFrameRate, 30.0);
    format.timeBase.exactFrameRate = format.timeBase.nominalFrameRate = 24.98;
    EXPECT_EQ(RoundTrip(format).timeBase.exactFrameRate, 24.98);
    EXPECT_EQ(RoundTrip(format).timeBase.nominalFrameRate, 24.98);

    // With nothing stored, the read returns false and leaves the target alone, so a caller keeps
    // the values it started with.
    TTaggedOutputStream empty(ETaggedEncoding::Binary, "Test");
    TTaggedInputStream input(ETaggedEncoding::Binary, empty.ToByteArray());
    TTimeRulerFormat untouched;
    untouched.offset = 5;
    EXPECT_FALSE(ReadTimeRulerFormat(untouched, input, "trf", 0));
    EXPECT_EQ(untouched.offset, 5);
}

TEST(TimeRulerFormat, DefaultsStartAsAClockAt44100Hz)
{
    for (const TTimeRulerFormat* format :
         {&TAutoSetting_TimeRulerFormat::WaveMain(), &TAutoSetting_TimeRulerFormat::WaveAlternative(),
          &TAutoSetting_TimeRulerFormat::Montage()}) {
        EXPECT_EQ(format->unit, TTimeRulerFormat::kUnitClock);
        EXPECT_EQ(format->formatFlags, 961);
        EXPECT_EQ(format->timeBase.sampleRate, 44100);
        EXPECT_EQ(format->timeBase.exactFrameRate, 25);
        EXPECT_EQ(format->timeBase.tempo, TMusicalTempo{});
    }
}

TEST(TimeRulerFormat, ReadOutRoundsLongLengthsToWholeSeconds)
{
    TTimeRulerFormat format;
    format.formatFlags = TimeFlags::kSamples;
    const auto text = [&](double seconds) {
        return TimeToQString(TimeFlags::kSamples, format.timeBase, NumberFormat::kGroupDigits, seconds * 44100);
    };
    struct TCase {
        double lengthSeconds, shownSeconds;
        QString name, tail;
    };
    // Below a minute the length keeps its fraction, so 59.9 s stays 59.9 s. Beyond a minute it is
    // rounded to whole seconds in both directions, 61.4 to 61 and -61.4 to -61. A name follows
    // after a slash, and without one a single space remains.
    for (const TCase& c :
         {TCase{59.9, 59.9, "", " "}, TCase{61.4, 61, "Intro", " / Intro"}, TCase{-61.4, -61, "", " "}}) {
        const int64_t reference = 441000;
        const int64_t position = reference + int64_t(c.lengthSeconds * 44100);
        EXPECT_EQ(FormatRulerPosition(format, position, reference, c.name),
                  text(position / 44100.0) + " [" + text(c.shownSeconds) + "]" + c.tail)
            << c.lengthSeconds;
    }
}

TEST(TimeRulerFormat, EditingTakesTheFlagsOfTheUnitOnlyWhenAccepted)
{
    TTimeRulerFormat format;
    // Only the unit is changed, so the active flags still belong to the clock. That mismatch shows
    // whether the call has updated them.
    format.unit = TTimeRulerFormat::kUnitTimecode;
    {
        TModalAnswers user;
        user.Reject();
        EXPECT_FALSE(EditTimeRulerFormat(nullptr, nullptr, &format, -1, -1));
    }
    EXPECT_EQ(format.formatFlags, TTimeRulerFormat::kClockWithUnits) << "cancelling changes nothing";
    {
        TModalAnswers user;
        user.Then<TTimeFormatDialog>([](TTimeFormatDialog& dialog) {
            dialog.m_showUnits->click();
            dialog.accept();
        });
        EXPECT_TRUE(EditTimeRulerFormat(nullptr, nullptr, &format, -1, -1));
    }
    EXPECT_EQ(format.timecodeFlags, TTimeRulerFormat::kTimecodeWithUnits);
    // On acceptance the flags of the chosen unit are copied into the active flags.
    EXPECT_EQ(format.formatFlags, format.timecodeFlags);

    // No tab edits this unit, so there are no flags to copy and the active ones stay as the
    // previous step left them.
    format.unit = 3;
    {
        TModalAnswers user;
        user.Accept();
        EXPECT_TRUE(EditTimeRulerFormat(nullptr, nullptr, &format, -1, -1));
    }
    EXPECT_EQ(format.formatFlags, TTimeRulerFormat::kTimecodeWithUnits) << "a unit without a tab keeps its flags";
}

class TimeFormatDialog : public testing::Test {
protected:
    // Builds the dialog from the present state of m_format. A cursor of -1 means that there is no
    // position, which leaves out the offset tab.
    std::unique_ptr<TTimeFormatDialog> Open(int64_t cursor = -1)
    {
        return std::make_unique<TTimeFormatDialog>(nullptr, nullptr, m_format, cursor, -1);
    }

    // The entries are found by their data code and not by their row. An unknown code would give
    // index -1 and clear the choice.
    void Choose(TTimeFormatDialog& dialog, int data)
    {
        dialog.m_frameRate->setCurrentIndex(dialog.m_frameRate->findData(data));
    }

    TTimeRulerFormat m_format;
};

TEST_F(TimeFormatDialog, OpensOnTheTabOfTheUnitWithoutTheNote)
{
    m_format.unit = TTimeRulerFormat::kUnitTimecode;
    auto dialog = Open();
    EXPECT_EQ(dialog->m_tabs->currentIndex(), 0);
    // isHidden() is asked because the dialog is never shown, so isVisible() would be false for all
    // three notes.
    EXPECT_TRUE(dialog->m_timeCodeUnused->isHidden());
    EXPECT_FALSE(dialog->m_clockUnused->isHidden());
    EXPECT_FALSE(dialog->m_meterUnused->isHidden());
    EXPECT_EQ(dialog->m_tabs->count(), 3) << "no position, no offset tab";
    EXPECT_EQ(Open(1000)->m_tabs->count(), 4);
}

TEST_F(TimeFormatDialog, ChoosesAndStoresFrameRates)
{
    m_format.timeBase.exactFrameRate = 30000.0 / 1001;
    // 0x10 stands beside the drop-frame bit to prove that changing the rate leaves other option
    // bits alone.
    m_format.timeBase.options = TTimeContext::kDropFrame | 0x10;
    auto dialog = Open();
    // The same frame rate has two entries: 2998 with drop-frame and 2997 without, which is why
    // choosing the second clears the bit.
    EXPECT_EQ(dialog->m_frameRate->currentData().toInt(), 2998);
    Choose(*dialog, 2997);
    EXPECT_EQ(dialog->Format().timeBase.options, 0x10) << "only the drop-frame bit is cleared";

    struct TCase {
        int data;
        double sampleRate, exact, nominal;
    };
    // Code 1102 depends on the sample rate: 44100 / 40 gives 1102.5 and 96000 / 80 gives 1200. For
    // 2398 the exact rate is 24000/1001 while the nominal rate is 24.
    const TCase cases[] = {
        {2398, 44100, 24000.0 / 1001, 24}, {2498, 44100, 24.98, 24.98},   {7500, 44100, 75, 75},
        {1102, 96000, 1200, 1200},         {1102, 44100, 1102.5, 1102.5},
    };
    for (const TCase& c : cases) {
        m_format.timeBase.sampleRate = c.sampleRate;
        auto other = Open();
        // Moves to another entry first, because choosing the entry that is already current would
        // not signal a change.
        Choose(*other, 2500);
        Choose(*other, c.data);
        EXPECT_EQ(other->Format().timeBase.exactFrameRate, c.exact) << c.data;
        EXPECT_EQ(other->Format().timeBase.nominalFrameRate, c.nominal) << c.data;
    }

    auto custom = Open();
    Choose(*custom, 0);
    EXPECT_TRUE(custom->m_customFrameRate->isEnabled());
    custom->m_customFrameRate->ApplyValue(12.7);
    // Leaving the custom entry and returning to it must bring back the typed rate, which ends as
    // 12 and not as a rounded 13.
    Choose(*custom, 2500);
    Choose(*custom, 0);
    EXPECT_EQ(custom->Format().timeBase.exactFrameRate, 12) << "a custom rate is a whole number";
}

TEST_F(TimeFormatDialog, ReopensADvdAudioRateAsItself)
{
    m_format.timeBase.sampleRate = 96000;
    // 1200 matches the entry with code 1102 at this sample rate, so the dialog must not fall back
    // to the custom entry.
    m_format.timeBase.exactFrameRate = m_format.timeBase.nominalFrameRate = 1200;
    auto dialog = Open();
    EXPECT_EQ(dialog->m_frameRate->currentData().toInt(), 1102);
    EXPECT_FALSE(dialog->m_customFrameRate->isEnabled());
}

TEST_F(TimeFormatDialog, KeepsTheTimecodeOptionsConsistent)
{
    m_format.timeBase.exactFrameRate = m_format.timeBase.nominalFrameRate = 25;
    auto dialog = Open();
    // The example time is 3930.5 s, or 1 h 5 min 30.5 s.
    EXPECT_EQ(dialog->m_timeCodeExample->text(),
              "Example: " + TimeToQString(TimeFlags::kTimecode, m_format.timeBase, 0, 3930.5 * 44100));

    // Units are switched on first, so that choosing absolute frames has something to switch off
    // and lock.
    dialog->m_showUnits->click();
    dialog->m_showAbsFrames->click();
    EXPECT_FALSE(dialog->m_showUnits->isChecked());
    EXPECT_FALSE(dialog->m_showUnits->isEnabled());
    // Quarter and hundredth frames exclude each other, and the later click wins.
    dialog->m_showQuarter->click();
    dialog->m_showHundredth->click();
    EXPECT_FALSE(dialog->m_showQuarter->isChecked());
    EXPECT_EQ(dialog->Format().timecodeFlags, TTimeRulerFormat::kTimecodeAbsoluteFrames | 0x1000);

    Choose(*dialog, 3000);
    EXPECT_EQ(dialog->m_timeCodeExample->text(),
              "Example: " + TimeToQString(0x1004002 | 0x1000, dialog->Format().timeBase, 0, 3930.5 * 44100))
        << "the example follows the frame rate at once";
}

TEST_F(TimeFormatDialog, SetsTheTimeOfTheFirstSample)
{
    m_format.offset = 4410;
    auto dialog = Open(1000);
    EXPECT_TRUE(dialog->m_customOffset->isChecked());
    EXPECT_TRUE(dialog->m_offset->isEnabled());
    EXPECT_EQ(dialog->m_offset->GetInt64Value(), 4410);
    // 82'800'000 ms are 23 hours.
    EXPECT_DOUBLE_EQ(dialog->m_offset->GetMaxMilliseconds(), 82'800'000) << "the range keeps its time at 44.1 kHz";

    dialog->m_offsetZero->click();
    EXPECT_FALSE(dialog->m_offset->isEnabled());

    // The first dialog was never accepted, so m_format still holds 4410 here. The new offset of
    // -88200 is two seconds before zero at 44100 Hz.
    TModalAnswers user;
    user.Then<TTimeFormatDialog>([](TTimeFormatDialog& shown) {
        shown.m_offset->ApplyValue(-88200);
        shown.accept();
    });
    EXPECT_TRUE(EditTimeRulerFormat(nullptr, nullptr, &m_format, 1000, -1));
    EXPECT_EQ(m_format.offset, -88200);
}

TEST(TimeSignatureEditBox, ReadsAndValidatesSignatures)
{
    struct TCase {
        QString text;
        int numerator, denominator;
        bool corrected;
    };
    // The result tells whether the text had to be corrected. A zero numerator becomes 1, and a
    // missing denominator or an empty text is filled up from 4/4. Spaces and a surplus third part
    // are ignored without counting as a correction.
    for (const TCase& c : {TCase{"0/4", 1, 4, true}, TCase{"5", 5, 4, true}, TCase{"", 4, 4, true},
                           TCase{"3 / 4", 3, 4, false}, TCase{"12/8/2", 12, 8, false}}) {
        int numerator = 0;
        int denominator = 0;
        EXPECT_EQ(TTimeSignatureEditBox::ParseSignature(c.text, numerator, denominator), c.corrected)
            << c.text.toStdString();
        EXPECT_EQ(numerator, c.numerator) << c.text.toStdString();
        EXPECT_EQ(denominator, c.denominator) << c.text.toStdString();
    }

    TTimeSignatureValidator validator;
    struct TValidation {
        QString text;
        QValidator::State state;
        QString after;
    };
    // A comma is rewritten to a slash in the text itself. Intermediate lets typing go on, as with
    // 4/1, whereas Invalid refuses the keystroke. The surplus part in 12/8/2 is therefore
    // tolerated while typing but not yet acceptable.
    for (const TValidation& c :
         {TValidation{"7,8", QValidator::Acceptable, "7/8"}, TValidation{"17/4", QValidator::Invalid, "17/4"},
          TValidation{"4/3", QValidator::Invalid, "4/3"}, TValidation{"4/1", QValidator::Intermediate, "4/1"},
          TValidation{"12/8/2", QValidator::Intermediate, "12/8/2"}}) {
        QString text = c.text;
        int position = 0;
        EXPECT_EQ(validator.validate(text, position), c.state) << c.text.toStdString();
        EXPECT_EQ(text, c.after);
    }
}

} // namespace
