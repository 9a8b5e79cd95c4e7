/*
 * Sends a transport preset through a binary tagged stream and back, compares and resets it, and
 * then checks the roll-time conversion, the bar's row layout and two dialogs, each on its own.
 * Write and Read use the same chunk tag, "pre", so that one finds what the other stored. A config
 * is always filled in place, which is why the tests start from objects with known values and look
 * at what a read leaves alone. The roll-times dialog works on an array shared with the program's
 * settings, so its test has to put the old values back.
 */
#include "audio/widgets/time/time_spin_box.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "shell/transport/roll_times_dialog.h"
#include "shell/transport/save_transport_preset.h"
#include "shell/transport/transport_config.h"
#include "shell/transport/transport_helpers.h"
#include "shell/transport/transport_widgets.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QByteArray Write(const TTransportConfig& config)
{
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Transport");
    config.ap_writeContents(out, 0, "pre");
    return out.ToByteArray();
}

bool Read(const QByteArray& bytes, TTransportConfig& config)
{
    TTaggedInputStream in(ETaggedEncoding::Binary, bytes);
    return config.ap_readContents(in, 0, "pre");
}

TEST(TransportConfig, ReadsBackWhatItWroteAndKeepsFieldsThatAFileLacks)
{
    TTransportConfig written;
    written.m_playAnchor = 16;
    written.m_loop = true;
    written.m_loopCount = 3;
    written.m_postRollForPlayTo = false;
    written.m_playOnSelect = kPlayOnSelectRange;
    TTransportConfig read;
    ASSERT_TRUE(Read(Write(written), read));
    EXPECT_FALSE(read.Differs(written));
    // The loop count gets a check of its own because Differs leaves some fields out, as the next
    // test shows, so its answer alone would not prove that the count was stored.
    EXPECT_EQ(read.m_loopCount, 3);

    // A stream whose chunk holds only the speed changes nothing else.
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Transport");
    {
        // The braces end the life of chunk before ToByteArray is called, so the bytes are taken
        // after its destructor has run.
        const auto chunk = out.Chunk("pre");
        out.Field(qint32(5), "spe");
    }
    const QByteArray bytes = out.ToByteArray();
    // Starting from a copy of written, not from a fresh config, shows up a reader that resets
    // absent fields: the anchor of 16 would be lost.
    TTransportConfig partial = written;
    ASSERT_TRUE(Read(bytes, partial));
    EXPECT_EQ(partial.m_speed, 5);
    EXPECT_EQ(partial.m_playAnchor, 16);
    EXPECT_TRUE(partial.m_loop);
    EXPECT_FALSE(partial.m_postRollForPlayTo);

    TTransportConfig untouched = written;
    TTaggedOutputStream other(ETaggedEncoding::Binary, "Transport");
    // This stream has a field but no "pre" chunk, so the read must fail, and without having
    // touched its target.
    other.Field(qint32(1), "x");
    EXPECT_FALSE(Read(other.ToByteArray(), untouched));
    EXPECT_FALSE(untouched.Differs(written));
}

TEST(TransportConfig, ComparesWhatAPresetMeansAndResetsToItsDefaults)
{
    TTransportConfig a;
    TTransportConfig b;
    b.m_spaceBarPlaysFromAnchor = true;
    EXPECT_FALSE(a.Differs(b)) << "the space-bar option is not compared";
    b.m_playAnchor = 4;
    EXPECT_TRUE(a.Differs(b));
    a.m_autoPlayAnchor = b.m_autoPlayAnchor = true;
    EXPECT_FALSE(a.Differs(b)) << "with the automatic anchor the anchor itself is not compared";
    b.m_playRange = 2;
    EXPECT_TRUE(a.Differs(b));
    EXPECT_EQ(a.ap_compare(b), TAbstractPreset::kDifferent);

    b.m_preRollTime = 2;
    b.m_preRollForPlayFrom = false;
    ASSERT_TRUE(b.ap_resetToDefault());
    EXPECT_EQ(b.m_playRange, 0);
    EXPECT_EQ(b.m_preRollTime, 1);
    EXPECT_EQ(b.m_postRollTime, 1);
    EXPECT_TRUE(b.m_preRollForPlayFrom && b.m_preRollForPlayRange && b.m_postRollForPlayTo);
    EXPECT_EQ(b.GetTag(), "Transport");
}

TEST(TransportRolls, RoundMillisecondsToSamplesHalfAwayFromZero)
{
    // 250 * 44100 / 1000 is exactly 11025. One millisecond is 44.1 samples and gives 44; minus one
    // gives -44, where rounding down would give -45.
    EXPECT_EQ(RollTimeToSamples(250, 44100), 11025);
    EXPECT_EQ(RollTimeToSamples(1, 44100), 44);
    EXPECT_EQ(RollTimeToSamples(3000, 48000), 144000);
    EXPECT_EQ(RollTimeToSamples(-1, 44100), -44);
    EXPECT_EQ(GetPreRollLength(nullptr), 0);
}

TEST(TransportLayout, AlignsTheRowByTheProgramsOwnCodes)
{
    struct TCase {
        int position;
        int spare;
        int shift;
    };
    // Each case is a position code, the pixels left over beside the 100-pixel item, and the
    // expected left edge. Code 4 with ten spare pixels gives 9, not 10; codes 1 and 0 leave the
    // item at the left.
    const TCase cases[] = {{2, 3, 2}, {2, 2, 0}, {4, 10, 9}, {1, 10, 0}, {0, 10, 0}};
    for (const TCase& c : cases) {
        QWidget bar;
        auto* layout = new TTransportLayout(&bar, 0, 0, 0);
        auto* item = new QWidget(&bar);
        item->setFixedSize(100, 20);
        layout->addWidget(item);
        layout->m_horizontalPosition = c.position;
        // Showing the bar shows its child too. Qt's widget items report a hidden widget as empty,
        // and a layout may pass over such an item.
        bar.show();
        // The effective width less the row's span, where the span counts right minus left.
        layout->setGeometry(QRect(0, 0, 100 + c.spare, 30));
        EXPECT_EQ(item->x(), c.shift) << "position " << c.position << ", spare " << c.spare;
    }

    QWidget empty;
    TTransportLayout layout(&empty, 3, 0, 0);
    EXPECT_EQ(layout.heightForWidth(200), 6);
}

TEST(RollTimesDialog, StoresClampedTimesOnlyWhenAccepted)
{
    // This is a reference into the settings, so the dialogs and the test see the same array. The
    // checks before the restoring line are EXPECTs, since a failing ASSERT would return before the
    // old values are back.
    std::array<qint32, 6>& times = TransportSettings::RollTimes();
    const std::array<qint32, 6> before = times;
    times = {50, 3000, 10000, 1000, 3000, 40000};
    {
        TRollTimesDialog dialog(nullptr);
        EXPECT_EQ(dialog.objectName(), "RollTimes");
        EXPECT_EQ(dialog.windowTitle(), "Pre-Roll and Post-Roll Times");
        dialog.m_spinBoxes[1]->SetValue(2500);
        dialog.reject();
    }
    EXPECT_EQ(times[1], 3000) << "cancel keeps the stored times";
    {
        TRollTimesDialog dialog(nullptr);
        dialog.accept();
    }
    // Accepting without an edit still rewrites the array: 50 rises to the lower limit of 100,
    // 40000 falls to 30000, and the four times between the limits stay.
    EXPECT_EQ(times, (std::array<qint32, 6>{100, 3000, 10000, 1000, 3000, 30000}));
    times = before;
}

TEST(SaveTransportPreset, OffersTheRestoreOptionOnlyForAPresetThatPlays)
{
    TSaveTransportPreset dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "TransportPreset");
    EXPECT_EQ(dialog.windowTitle(), "Save Transport Bar Preset");
    EXPECT_EQ(dialog.SelectedAction(), kPlayOnSelectNothing);
    EXPECT_FALSE(dialog.m_optionRestoreOnStop->isEnabled());
    dialog.m_startRegion->setChecked(true);
    EXPECT_EQ(dialog.SelectedAction(), kPlayOnSelectRange);
    EXPECT_TRUE(dialog.m_optionRestoreOnStop->isEnabled());
    dialog.m_optionRestoreOnStop->setChecked(true);
    // Going back to "nothing" must clear the option as well as disable it, or a stale check mark
    // would remain in a box that the user can't change.
    dialog.m_doNothing->setChecked(true);
    EXPECT_FALSE(dialog.m_optionRestoreOnStop->isEnabled());
    EXPECT_FALSE(dialog.m_optionRestoreOnStop->isChecked());
    dialog.SelectAction(kPlayOnSelectTillAnchor);
    EXPECT_TRUE(dialog.m_playTillAnchor->isChecked());
}

} // namespace
