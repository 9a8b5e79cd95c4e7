/*
 * Drives the marker dialogs and their helpers by setting widgets directly, checking which controls
 * become enabled, and then reading the stored result. Edits go from the widgets through
 * UiToPreset() into Config(), or through the closing step into gMarkersUi. Where a kind or
 * condition has to be chosen, its row is as a rule looked up with findData(), because row numbers
 * and kind numbers differ. gMarkersUi is global and outlives a dialog, so tests that write to it
 * put back a default TMarkersUiValues at their end.
 */
#include "audio/files/creating/create_audio_file.h"
#include "audio/markers/marker.h"
#include "audio/widgets/time/time_ruler_format.h"
#include "audio/widgets/time/time_spin_box.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "components/dsp/conversion/sample_format.h"
#include "processing/marker_dialogs/marker_conversion_dialog.h"
#include "processing/marker_dialogs/marker_creation_dialog.h"
#include "processing/marker_dialogs/marker_delete_dialog.h"
#include "processing/marker_dialogs/marker_dialog_settings.h"
#include "processing/marker_dialogs/marker_generation_dialog.h"
#include "processing/marker_dialogs/marker_kind_selectors.h"
#include "processing/marker_dialogs/marker_list_export.h"
#include "processing/marker_dialogs/marker_naming_dialog.h"
#include "processing/marker_dialogs/marker_shifting_dialog.h"
#include "qtx/controls/edits/line_edit.h"
#include "support/pictures.h"
#include "wave/document/wave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// One channel of the given length. The pattern is a copy of kMonoSamplePattern with its format set
// to 64-bit float, matching the doubles in the buffer; the sample rate stays as copied. Callers
// keep the TRef in a local variable for as long as they use the raw pointer from get().
TRef<TWave> SilentWave(int frames)
{
    TChannelBuffers<double> buffer(1, frames);
    TSamplePattern pattern = kMonoSamplePattern;
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    return TRef<TWave>(new TWave(CreateAudioFileFromBuffer(buffer, -1, pattern), {}));
}

// Reads the entries in row order, so a comparison checks the order as well as the content. An
// entry without integer data reads as 0, the same number as the Generic kind, because
// QVariant::toInt() gives 0 when it cannot convert.
QList<int> Data(const QComboBox& combo)
{
    QList<int> values;
    for (int i = 0; i < combo.count(); ++i)
        values << combo.itemData(i).toInt();
    return values;
}

} // namespace

TEST(MarkerKindSelectors, CombosListTheKindsOfTheirOptions)
{
    QComboBox combo;
    // With separate kinds both ends of a pair get a row: 17 kinds plus the leading -1 make 18
    // rows. Kind 10 comes last, out of numeric order, so a row number cannot stand in for a kind.
    FillMarkerTypeCombo(&combo, kAllKinds, kComboWithNothing | kComboSeparateKinds);
    EXPECT_EQ(Data(combo), (QList<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 10}));
    EXPECT_EQ(combo.itemText(combo.count() - 1), "Playback Marker");

    // Filling again replaces the old entries. Without separate kinds a pair has one row under the
    // number of its start: 3 folds into 2, and 12 into 11. Kind 4 is left out as well and comes
    // back with kComboWithSplice below.
    FillMarkerTypeCombo(&combo, kAllKinds, 0);
    EXPECT_EQ(Data(combo), (QList<int>{0, 1, 2, 5, 6, 8, 11, 13, 15, 10}));
    EXPECT_EQ(combo.itemText(2), "CD Track Markers (Start/End)");
    FillMarkerTypeCombo(&combo, kAllKinds, kComboWithSplice | kComboShortGroupNames | kComboWithAllKinds);
    EXPECT_EQ(Data(combo), (QList<int>{-2, 0, 1, 2, 4, 5, 6, 8, 11, 13, 15, 10}));
    EXPECT_EQ(combo.itemText(7), "Exclusion regions");
    // Bits 0 (0x1) and 11 (0x800) select kinds; bit 20 lies above the highest kind, 16.
    FillMarkerTypeCombo(&combo, 0x1 | 0x800 | (1 << 20), kComboSeparateKinds);
    EXPECT_EQ(Data(combo), (QList<int>{0, 11})) << "bits above the kinds are ignored";

    EXPECT_EQ(MarkerPartnerKind(11), 12);
    EXPECT_EQ(MarkerPartnerKind(3), 2);
    EXPECT_EQ(MarkerPartnerKind(4), -1);
    // A family is a bit mask, not a kind number: 0x1C sets bits 2, 3 and 4, so kind 4 belongs with
    // the pair 2 and 3 although it has no partner itself. Kind 10 stands alone, 0x400 being just
    // its own bit.
    EXPECT_EQ(MarkerKindFamily(4), 0x1Cu);
    EXPECT_EQ(MarkerKindFamily(10), 0x400u);
}

TEST(MarkerDialogs, DeletionStartsWithoutKindsAndFollowsItsChoices)
{
    TMarkerSelectiveDeleteDialog dialog(nullptr, false);
    QPushButton* ok = dialog.m_buttonBox->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), "Delete");
    EXPECT_FALSE(ok->isEnabled()) << "the default preset ticks no kind";
    EXPECT_FALSE(dialog.m_selection->isEnabled());
    EXPECT_TRUE(dialog.m_all->isChecked());
    EXPECT_FALSE(dialog.m_text->isEnabled()) << "no condition reads no text";

    // The button works as a toggle. From nothing ticked it ticks every box, and 0x1FFFF is the 17
    // low bits for kinds 0 to 16; the second click clears them again. OK has to follow each time.
    dialog.toolButton->click();
    EXPECT_EQ(dialog.GetCheckedKinds(), 0x1FFFF);
    EXPECT_TRUE(ok->isEnabled());
    dialog.toolButton->click();
    EXPECT_EQ(dialog.GetCheckedKinds(), 0);
    EXPECT_FALSE(ok->isEnabled());

    // The boxes are indexed by kind number, so box 11 turns into bit 11 of the stored mask.
    dialog.boxes[11]->setChecked(true);
    dialog.m_condition->setCurrentIndex(dialog.m_condition->findData(6));
    EXPECT_TRUE(dialog.m_text->isEnabled());
    dialog.m_text->SetText("Take*");
    // Copies the widgets into the configuration that Config() returns, so it has to come after the
    // last change to a widget.
    dialog.UiToPreset();
    EXPECT_EQ(dialog.Config().kinds, 1 << 11);
    EXPECT_EQ(dialog.Config().condition, 6);
    EXPECT_EQ(dialog.Config().text, "Take*");
    EXPECT_EQ(dialog.boxes[11]->text(), "Region start");
    SavePicture(dialog, "marker_selective_delete");
}

TEST(MarkerDialogs, ShiftingStoresTheAmountInMilliseconds)
{
    TMarkerShiftingDialog dialog(nullptr, true);
    EXPECT_TRUE(dialog.m_selection->isEnabled());
    EXPECT_TRUE(dialog.m_buttonBox->button(QDialogButtonBox::Ok)->isEnabled()) << "every kind by default";
    EXPECT_EQ(Data(*dialog.m_quantize), (QList<int>{0, -1, 24, 25, 30, 75, 1}));
    // The spin box is set in samples while the configuration stores milliseconds: -44100 samples
    // at 44,100 per second become -1000.
    dialog.m_time->SetValue(-44100);
    // Row 5 of the list checked above carries 75. What gets stored is the data of the entry, not
    // its row.
    dialog.m_quantize->setCurrentIndex(5);
    dialog.UiToPreset();
    EXPECT_EQ(dialog.Config().amount, -1000);
    EXPECT_EQ(dialog.Config().quantisation, 75);
    dialog.m_selection->setChecked(true);
    dialog.UiToPreset();
    EXPECT_EQ(TMarkerShiftingDialog::RangeChoice(), 3);
    SavePicture(dialog, "marker_shifting");

    // Has to be built after the choice 3 was stored by the first dialog. RangeChoice() outlives
    // that dialog, and without the stored 3 the fallback to 1 would not be exercised.
    TMarkerShiftingDialog again(nullptr, false);
    EXPECT_EQ(TMarkerShiftingDialog::RangeChoice(), 1) << "without a selection the range falls back to all";
}

TEST(MarkerDialogs, ConversionAppliesOnlyWithAnActiveRule)
{
    TMarkerConverterDialog dialog(nullptr, false);
    QPushButton* ok = dialog.m_buttonBox->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(dialog.CanApply());
    EXPECT_FALSE(dialog.to[0]->isEnabled());
    // The 17 kinds plus one entry for an unused rule. That entry carries -1, which the untouched
    // second rule still stores as its source below.
    EXPECT_EQ(dialog.from[0]->count(), 18);

    // Choosing a source kind opens the target combo, which still stands on Generic. The rule would
    // turn kind 0 into kind 0, so OK needs a different target first.
    dialog.from[0]->setCurrentIndex(dialog.from[0]->findData(0));
    EXPECT_TRUE(dialog.to[0]->isEnabled());
    EXPECT_FALSE(dialog.CanApply()) << "Generic to Generic is no rule";
    dialog.to[0]->setCurrentIndex(dialog.to[0]->findData(6));
    EXPECT_TRUE(dialog.CanApply());
    EXPECT_TRUE(dialog.condition[0]->isEnabled());
    EXPECT_FALSE(dialog.text[0]->isEnabled());
    dialog.condition[0]->setCurrentIndex(dialog.condition[0]->findData(1));
    EXPECT_TRUE(dialog.text[0]->isEnabled());
    dialog.UiToPreset();
    EXPECT_EQ(dialog.Config().rules[0].from, 0);
    EXPECT_EQ(dialog.Config().rules[0].to, 6);
    EXPECT_EQ(dialog.Config().rules[0].condition, 1);
    EXPECT_EQ(dialog.Config().rules[1].from, -1);
    SavePicture(dialog, "marker_conversion");
}

TEST(MarkerDialogs, GenerationFollowsTheKindAndTheNamingMode)
{
    const TRef<TWave> wave = SilentWave(1000);
    TMarkerGenerationDialog dialog(nullptr, wave.get());
    // Pairs are listed by their start kind alone, so choosing 11 stands for a whole region with
    // both ends. That is why the region length opens below for 11 but stays closed for a single
    // marker.
    EXPECT_EQ(Data(*dialog.m_markerType), (QList<int>{0, 1, 2, 4, 5, 6, 8, 11, 13, 15, 10}));
    EXPECT_FALSE(dialog.m_fillSelectedRange->isEnabled()) << "no selection";
    EXPECT_TRUE(dialog.m_specific->isChecked());
    EXPECT_FALSE(dialog.m_regionLength->isEnabled());
    EXPECT_EQ(dialog.m_labGap->text(), "Gap between Markers");

    dialog.m_markerType->setCurrentIndex(dialog.m_markerType->findData(11));
    EXPECT_TRUE(dialog.m_regionLength->isEnabled());
    EXPECT_EQ(dialog.m_labGap->text(), "Gap between Regions");
    EXPECT_EQ(dialog.m_numberGroup->title(), "Region Number");

    dialog.m_nameSeparator->setCurrentIndex(0);
    dialog.m_nameTemplate->setText("Take");
    dialog.UiToPreset();
    EXPECT_EQ(dialog.Config().type, 11);
    EXPECT_TRUE(dialog.Config().separator.isEmpty()) << "\"No Separator\" stores none";
    EXPECT_EQ(dialog.Config().name, "Take");
    // Gap and length were not touched, so these are the defaults, in milliseconds.
    EXPECT_EQ(dialog.Config().gap, 3000);
    EXPECT_EQ(dialog.Config().regionLength, 10000);
    SavePicture(dialog, "marker_generation");
}

TEST(MarkerDialogs, DefaultNamesChangeOnlyWhenAccepted)
{
    // A copy by value, so it keeps the old names even if the dialog were to change the global map.
    const QMap<int, QString> before = gMarkersUi.defMarkerName;
    TMarkerNamingDialog dialog(nullptr, nullptr);
    EXPECT_EQ(dialog.m_markerType->count(), 17);
    // Typed for the kind in the first row, this name has to survive two changes of kind. Leaving a
    // kind must keep its text in the working copy before the next kind's name is shown; otherwise
    // "Verse" would be overwritten here.
    dialog.m_name->SetText("Verse");
    dialog.m_markerType->setCurrentIndex(dialog.m_markerType->findData(11));
    dialog.m_name->SetText("Region");
    dialog.m_markerType->setCurrentIndex(0);
    EXPECT_EQ(dialog.m_name->GetLineEdit()->text(), "Verse") << "the edited name comes back";
    EXPECT_EQ(dialog.Names().value(11), "Region");
    EXPECT_EQ(gMarkersUi.defMarkerName, before) << "only the working copy changed";
    SavePicture(dialog, "marker_naming");
}

TEST(MarkerDialogs, ExportNeedsAFieldAndRemembersTheChoicesOnOk)
{
    TMarkerListExportDialog dialog(nullptr);
    QPushButton* ok = dialog.m_buttonBox->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(dialog.m_name->isChecked() && dialog.m_comment->isChecked()) << "every field at first";
    EXPECT_EQ(dialog.m_textFormatCombo->currentData().toInt(), 4) << "HTML at first";
    // With all five fields off there is nothing to write, so OK goes off. A single field is enough
    // to bring it back.
    for (QCheckBox* box : {dialog.m_name, dialog.m_position, dialog.m_regionLength, dialog.m_type, dialog.m_comment})
        box->setChecked(false);
    EXPECT_FALSE(ok->isEnabled());
    dialog.m_type->setChecked(true);
    EXPECT_TRUE(ok->isEnabled());
    SavePicture(dialog, "marker_list_export");
    // Called directly in place of a click on OK; this is the step that carries the check boxes
    // over to gMarkersUi.
    dialog.OnAccepted();
    EXPECT_FALSE(gMarkersUi.exportMarkerName);
    EXPECT_TRUE(gMarkersUi.exportMarkerType);
    gMarkersUi = TMarkersUiValues();
}

TEST(MarkerDialogs, CreationStoresItsChoicesHoweverItEnds)
{
    // These values have to be in place before the dialog is shown, because it takes its first kind
    // and name from them. 99 lies beyond the highest kind, 16.
    gMarkersUi.lastMarkerType = 99;
    gMarkersUi.autoMarkerName = true;
    gMarkersUi.defMarkerName.insert(0, "Cue");
    gMarkersUi.defMarkerName.insert(11, "Part");
    QWidget parent;
    TMarkerCreationDialog* dialog = ShowMarkerCreationDialog(&parent, "MarkerCreationDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(FindMarkerCreationDialog(&parent, "MarkerCreationDialog"), dialog);
    EXPECT_EQ(ShowMarkerCreationDialog(&parent, "MarkerCreationDialog"), dialog) << "one dialog of the name";
    EXPECT_EQ(dialog->m_markerType->count(), 17);
    EXPECT_EQ(dialog->m_markerType->currentData().toInt(), 0) << "a kind that the combo lacks selects Generic";
    EXPECT_EQ(dialog->m_name->GetLineEdit()->text(), "Cue") << "automatic naming suggests the kind's default name";
    dialog->m_markerType->setCurrentIndex(dialog->m_markerType->findData(11));
    EXPECT_EQ(dialog->m_name->GetLineEdit()->text(), "Part");
    dialog->m_toggleStartEnd->setChecked(false);
    SavePicture(*dialog, "marker_creation");

    dialog->_Create(); // no active wave: nothing happens and the kind stays
    EXPECT_EQ(dialog->m_markerType->currentData().toInt(), 11);
    // Leaves by the cancel route, yet the kind and the start/end toggle are stored all the same.
    dialog->reject();
    EXPECT_EQ(gMarkersUi.lastMarkerType, 11);
    EXPECT_FALSE(gMarkersUi.toggleStartEnd);
    EXPECT_TRUE(gMarkersUi.autoMarkerName);
    gMarkersUi = TMarkersUiValues();
}

TEST(MarkerKindSelectors, RegionComboListsTheRegionsAndFindsTheSelectedOne)
{
    const TRef<TWave> wave = SilentWave(10000);
    QComboBox combo;
    // Shows whether a call has refilled the combo: this entry must survive the two calls that find
    // nothing to list.
    combo.addItem("kept");
    TTimeRulerFormat format;
    EXPECT_EQ(FillMarkerRegionCombo(&combo, nullptr, format, kAllKinds), -1);
    // Starts with one entry so that the empty() check proves the list is cleared even when the
    // combo is left alone.
    std::vector<TMarkerRegionEntry> regions(1);
    EXPECT_EQ(FillMarkerRegionCombo(&combo, wave.get(), format, kAllKinds, std::nullopt, &regions), -1);
    EXPECT_EQ(combo.count(), 1) << "a document without markers leaves the combo";
    EXPECT_TRUE(regions.empty());

    // CreateMarkerPair() places its two markers at the ends of the current selection, so each pair
    // needs its own selection first. The second selection stays in force and decides which row
    // counts as the selected one.
    wave->SetSelectedRange(1000, 1999, 1, false);
    wave->CreateMarkerPair(11, 12, "Verse", "Verse", QString(), false);
    wave->SetSelectedRange(3000, 3999, 1, false);
    wave->CreateMarkerPair(6, 7, "Loop", "Loop", QString(), false);
    EXPECT_EQ(FillMarkerRegionCombo(&combo, wave.get(), format, kAllKinds, std::nullopt, &regions), 0)
        << "the selection is the loop, which is listed first";
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemData(0).toString(), "3000:3999");
    EXPECT_EQ(combo.itemData(0, Qt::UserRole + 1).toInt(), 6);
    EXPECT_TRUE(combo.itemText(1).startsWith("Verse > "));
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[1].start, 1000);
    EXPECT_EQ(regions[1].end, 1999);
    // An explicit range takes the place of the wave's selection: 1000 to 1999 is found in row 1,
    // while 5 to 9 fits no region and gives -1.
    EXPECT_EQ(FillMarkerRegionCombo(&combo, wave.get(), format, kAllKinds, TFrameRange{1000, 1999}), 1);
    EXPECT_EQ(FillMarkerRegionCombo(&combo, wave.get(), format, kAllKinds, TFrameRange{5, 9}), -1);
    // Here -1 does not mean an untouched combo: the list is refilled with the one region of kind
    // 11, and just the match is missing.
    EXPECT_EQ(FillMarkerRegionCombo(&combo, wave.get(), format, 1 << 11), -1) << "the selected loop is not listed";
    EXPECT_EQ(combo.count(), 1) << "only the kinds of the mask";
}

TEST(MarkersUiSetting, AbsentTagsGiveTheirDefaultsAndEveryKindANameAfterLoading)
{
    gMarkersUi.lastMarkerType = 7;
    gMarkersUi.exportMarkerName = false;
    gMarkersUi.defMarkerName = {{3, "End"}};
    TTaggedOutputStream out(ETaggedEncoding::Binary, "test");
    TAutoSetting_MarkersUi::Write(out);
    {
        TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
        // Reset between writing and reading, so that the 7 and the false checked below can come
        // from the stream alone.
        gMarkersUi = TMarkersUiValues();
        TAutoSetting_MarkersUi::Read(in);
    }
    EXPECT_EQ(gMarkersUi.lastMarkerType, 7);
    EXPECT_FALSE(gMarkersUi.exportMarkerName);
    EXPECT_EQ(gMarkersUi.defMarkerName.value(3), "End");
    EXPECT_EQ(gMarkersUi.defMarkerName.value(4), "") << "a missing entry is written empty";

    TTaggedOutputStream empty(ETaggedEncoding::Binary, "test");
    TTaggedInputStream in(ETaggedEncoding::Binary, empty.ToByteArray());
    // There is no reset before this call: 7 and false from the first reading are still in place.
    // The checks therefore show that an absent tag brings its default back instead of leaving the
    // old value.
    TAutoSetting_MarkersUi::Read(in);
    EXPECT_EQ(gMarkersUi.lastMarkerType, 0);
    EXPECT_TRUE(gMarkersUi.exportMarkerName);
    EXPECT_EQ(gMarkersUi.textFormatForMarkerExport, 4);
    ASSERT_EQ(gMarkersUi.defMarkerName.size(), 17);
    for (const QString& name : gMarkersUi.defMarkerName)
        EXPECT_EQ(name, "Marker");
    gMarkersUi = TMarkersUiValues();
}
