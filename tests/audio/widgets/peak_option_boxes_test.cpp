/*
 * Checks the entries, selection and signals of combo boxes for peak and loudness options. The
 * value passed in is matched against the data of the entries, not their index. The fill functions
 * differ: the limit box is replaced on each fill, the peak reference box is extended.
 */
#include "audio/widgets/levels/peak_option_boxes.h"

#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(PeakOptionBoxes, FillWithTheStoredDataAndNoSignals)
{
    QComboBox limit;
    // The spy exists before the first fill, so a signal sent while entries are added or selected
    // would be counted.
    QSignalSpy limitChanges(&limit, qOverload<int>(&QComboBox::currentIndexChanged));
    // The last argument decides whether "Ignore Peaks", the entry for -1, is offered: three
    // entries with it, two without.
    FillPeakLimitCombo(&limit, -1, true);
    EXPECT_EQ(limit.count(), 3);
    EXPECT_EQ(limit.currentText(), "Ignore Peaks");
    FillPeakLimitCombo(&limit, 0, false);
    EXPECT_EQ(limit.count(), 2);
    EXPECT_EQ(limit.currentText(), "Limit Digital Peaks");
    EXPECT_TRUE(limit.itemIcon(0).isNull());
    EXPECT_FALSE(limit.itemIcon(1).isNull()) << "true peaks carry their icon";
    EXPECT_EQ(limitChanges.count(), 0);

    QComboBox reference;
    FillPeakReferenceCombo(&reference, true, 1);
    FillPeakReferenceCombo(&reference, false, -1);
    EXPECT_EQ(reference.count(), 4) << "appended, not replaced";
    // Index 2 is the first entry of the second fill.
    EXPECT_EQ(reference.itemText(2), "Digital Peaks");

    QComboBox loudness;
    QSignalSpy loudnessChanges(&loudness, qOverload<int>(&QComboBox::currentIndexChanged));
    FillLoudnessReferenceCombo(&loudness, QString(), 2);
    // The value 2 belongs to the second entry, which has index 1.
    EXPECT_EQ(loudness.currentIndex(), 1);
    EXPECT_EQ(loudness.currentText(), "Reference: Top of Loudness Range");
    EXPECT_EQ(loudness.itemText(0), "Reference: Loudness of Entire File");
    EXPECT_EQ(loudnessChanges.count(), 0);

    QComboBox clip;
    FillLoudnessReferenceCombo(&clip, "Reference: Loudness of Entire Clip", -1);
    EXPECT_EQ(clip.itemText(0), "Reference: Loudness of Entire Clip");
    EXPECT_EQ(clip.currentIndex(), -1) << "a value without an entry selects nothing";
}

} // namespace
