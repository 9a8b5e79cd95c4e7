/*
 * Drives the wave preferences dialog by setting its controls, ending it with done() and comparing
 * the program-wide preferences, dual-mono rules and wave styles. Ordinary settings and the rules
 * are stored only on acceptance. The analog waveform switch and the style page act on the shared
 * values at once, so rejection has to put the old ones back. As these values are shared by the
 * whole program, each fixture copies them when it is constructed and restores them in TearDown().
 */
#include "audio/files/settings/file_name_union_parser.h"
#include "audio/values/wave_preferences.h"
#include "qtx/controls/colors/color_triangle.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/style/theme/theme_id.h"
#include "qtx/style/wave/wave_style.h"
#include "qtx/style/wave/wave_style_theme.h"
#include "support/framework/modal_answers.h"
#include "support/pictures.h"
#include "wave/panels/wave_preferences_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

/// Keeps the program's preferences and dual-mono rules as they were before the test.
class WavePreferencesDialogTest : public testing::Test {
protected:
    void TearDown() override
    {
        gWavePreferences = m_preferences;
        FileNameUnionParser().SetElements(m_rules);
    }

    // Both copies are made when the fixture is constructed, before the test body can change
    // anything.
    const TWavePreferences m_preferences = gWavePreferences;
    const QVector<TAudioFileNameUnionParser::TElement> m_rules = FileNameUnionParser().Elements();
};

} // namespace

TEST_F(WavePreferencesDialogTest, AcceptingStoresTheControlsAndCancellingKeepsThePreferences)
{
    // Starts from the defaults, so that the values expected in the controls do not depend on
    // earlier settings.
    gWavePreferences = TWavePreferences();
    gWavePreferences.openWaveWithOverView = false;
    {
        TWavePreferencesDialog dialog(nullptr, TWavePreferencesDialog::kFilePage, false);
        // The file page is the second tab; the index counts from 0.
        EXPECT_EQ(dialog.m_tabs->currentIndex(), 1);
        EXPECT_FALSE(dialog.m_openOverviewOnlyForMonoStereo->isEnabled()) << "indented under an unchecked box";
        EXPECT_FALSE(dialog.m_openWaveWithOverViewInExtraTabGroup->isEnabled());
        // The box shows rates with a space between the thousands, and the texts typed below use
        // the same form.
        EXPECT_EQ(dialog.m_fileDefSampleRate->currentText(), "8 000");
        EXPECT_EQ(dialog.m_displayXSec->GetValue(), 10000.0);

        dialog.m_displayXSec->SetValue(2999);
        dialog.m_fileDefSampleRate->setEditText("44 100");
        dialog.m_openOverviewOnlyForMonoStereo->setChecked(false);
        dialog.m_canUndoAfterSaving->setChecked(false);
        dialog.m_rf64->setChecked(false);
        dialog.m_zeroCrossingTime->SetValue(12.4);
        dialog.done(QDialog::Rejected);
        // Builds the expected state from the defaults plus the one change made above, so the
        // comparison covers every preference that equality looks at, not just the edited ones.
        EXPECT_EQ(gWavePreferences, [] {
            TWavePreferences values;
            values.openWaveWithOverView = false;
            return values;
        }()) << "nothing before OK";
    }
    TWavePreferencesDialog dialog(nullptr, TWavePreferencesDialog::kNoPage, false);
    // Repeats the edits of the rejected dialog, so that only the way of closing differs.
    dialog.m_displayXSec->SetValue(2999);
    dialog.m_fileDefSampleRate->setEditText("44 100");
    dialog.m_openOverviewOnlyForMonoStereo->setChecked(false);
    dialog.m_canUndoAfterSaving->setChecked(false);
    dialog.m_rf64->setChecked(false);
    dialog.m_zeroCrossingTime->SetValue(12.4);
    dialog.done(QDialog::Accepted);
    // The control counts thousandths of a second and the preference whole seconds: 2999 becomes 2.
    EXPECT_EQ(gWavePreferences.openWaveSec, 2) << "the remainder is dropped";
    EXPECT_EQ(gWavePreferences.defSampleRate, 44100);
    // The check box is stored as a channel limit. Unchecked it becomes the largest int, which no
    // channel count can exceed; checked it becomes 2, as seen below.
    EXPECT_EQ(gWavePreferences.waveChannelThresholdToOpenOverview, 2147483647);
    // The box says that undo stays possible while the preference says that it is cleared, so the
    // value is stored inverted.
    EXPECT_TRUE(gWavePreferences.clearUndoAfterSavingWave);
    EXPECT_FALSE(gWavePreferences.allowRf64);
    EXPECT_EQ(gWavePreferences.snapScanRange, 12);

    // A new dialog must read back what the last one stored, including the check box derived from
    // the channel limit.
    TWavePreferencesDialog again(nullptr, TWavePreferencesDialog::kNoPage, false);
    EXPECT_EQ(again.m_fileDefSampleRate->currentText(), "44 100");
    EXPECT_FALSE(again.m_openOverviewOnlyForMonoStereo->isChecked());
    again.m_openOverviewOnlyForMonoStereo->setChecked(true);
    // The unreadable rate is skipped by itself: the channel limit changed in the same dialog is
    // still stored.
    again.m_fileDefSampleRate->setEditText("fast");
    again.done(QDialog::Accepted);
    EXPECT_EQ(gWavePreferences.waveChannelThresholdToOpenOverview, 2);
    EXPECT_EQ(gWavePreferences.defSampleRate, 44100) << "a rate that is no number changes nothing";
}

TEST_F(WavePreferencesDialogTest, CancelPutsBackTheAnalogWaveform)
{
    gWavePreferences.interpolatedWaveZoomedCurve = true;
    TWavePreferencesDialog dialog(nullptr, TWavePreferencesDialog::kNoPage, false);
    // A click is used because this switch takes effect straight away, without waiting for OK.
    dialog.m_interpolatedWaveZoomedCurve->click();
    EXPECT_FALSE(gWavePreferences.interpolatedWaveZoomedCurve) << "shown at once";
    // Rejection must bring back the value found when the dialog opened, which is true here.
    dialog.done(QDialog::Rejected);
    EXPECT_TRUE(gWavePreferences.interpolatedWaveZoomedCurve);
}

TEST_F(WavePreferencesDialogTest, OneWayOfStoringMarkersStaysOn)
{
    // Only one way of storing is on, so switching it off would leave none.
    gWavePreferences.writeRiffMarkers = true;
    gWavePreferences.writeBwfMarkers = false;
    gWavePreferences.writeMrkMarkers = false;
    TWavePreferencesDialog dialog(nullptr, TWavePreferencesDialog::kFilePage, false);
    // The marker file steps in for the last option switched off, without a question.
    dialog.m_writeRiffMarkers->click();
    EXPECT_TRUE(dialog.m_writeMrkMarkers->isChecked());
    {
        TModalAnswers user;
        // The answer is prepared before the click, because the question is modal and the click
        // returns only once it is answered.
        user.Click(QMessageBox::No);
        dialog.m_writeMrkMarkers->click();
        EXPECT_TRUE(user.Texts().value(0).contains("recommended to keep this option"));
    }
    EXPECT_TRUE(dialog.m_writeMrkMarkers->isChecked());
    {
        TModalAnswers user;
        user.Click(QMessageBox::Yes);
        dialog.m_writeMrkMarkers->click();
    }
    // Even after a Yes one way remains: the RIFF markers are switched on in place of the marker
    // file.
    EXPECT_FALSE(dialog.m_writeMrkMarkers->isChecked());
    EXPECT_TRUE(dialog.m_writeRiffMarkers->isChecked());
}

TEST_F(WavePreferencesDialogTest, DualMonoRulesAreEditedAndStoredOnOk)
{
    // A newly made parser brings the default rules, two of them, which gives the counts below a
    // known start.
    TAudioFileNameUnionParser rules;
    FileNameUnionParser().SetElements(rules.Elements());
    TWavePreferencesDialog dialog(nullptr, TWavePreferencesDialog::kFilePage, false);
    EXPECT_FALSE(dialog.m_dualMonoAdvanced->isEnabled()) << "name creation has no advanced mode";
    // These ids differ only in case. For the first rule, which is used to create names, such a
    // pair is not accepted, and "-L" and "-R" stand there once another rule is selected.
    dialog.m_leftId->setText("abc");
    dialog.m_rightId->setText("ABC");
    // Index 5 is the sixth rule. Selecting it extends the dialog's own list from two to six and
    // moves the edit fields to that rule.
    dialog.m_dualMonoSelector->setCurrentIndex(5);
    EXPECT_EQ(dialog.DualMonoRules().Elements().size(), 6);
    EXPECT_EQ(dialog.DualMonoRules().Elements()[0].left, "-L");
    EXPECT_EQ(dialog.DualMonoRules().Elements()[0].right, "-R");
    EXPECT_TRUE(dialog.m_dualMonoAdvanced->isEnabled());

    // Again a pair that differs only in case, but this rule interprets existing names, so it is
    // kept as typed.
    dialog.m_leftId->setText("Left");
    dialog.m_rightId->setText("left");
    dialog.m_dualMonoAdvanced->setChecked(true);
    dialog.m_dualMonoPattern->setText("_(.)$");
    // The dialog edits a list of its own, so the shared parser still has its two rules while the
    // dialog has six.
    EXPECT_EQ(FileNameUnionParser().Elements().size(), 2) << "nothing before OK";
    dialog.done(QDialog::Accepted);
    const QVector<TAudioFileNameUnionParser::TElement>& stored = FileNameUnionParser().Elements();
    ASSERT_EQ(stored.size(), 6);
    EXPECT_EQ(stored[5].left, "Left") << "interpretation rules keep what was typed";
    EXPECT_EQ(stored[5].right, "left");
    EXPECT_TRUE(stored[5].advanced);
    EXPECT_EQ(stored[5].pattern, "_(.)$");
}

namespace {

/// The dialog on its style page, on a copy of the styles that the test puts back.
class WaveStylePageTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The theme is set before the dialog is built, so that the style page opens with the
        // custom theme already in force.
        SetWaveStyleThemeId(kCustomTheme);
        dialog = std::make_unique<TWavePreferencesDialog>(nullptr, TWavePreferencesDialog::kStylePage, false);
        // The style is looked up by its data value 2 and not by its place in the box; Style()
        // reads the list entry with the same number.
        dialog->m_waveStyleComboBox->setCurrentIndex(dialog->m_waveStyleComboBox->findData(2));
    }
    void TearDown() override
    {
        // The dialog is destroyed before the lists it works on are put back.
        dialog.reset();
        GetWaveStyleList() = m_styles;
        SetWaveStyleThemeId(m_theme);
    }

    void Select(int view, int channel, int element)
    {
        dialog->m_elements->clearSelection();
        // The item number packs three values: view 1, channel 1, element 1 gives 65536 + 256 + 1 =
        // 65793.
        dialog->ElementItem(view * 65536 + channel * 256 + element)->setSelected(true);
    }
    void Recolour(int red, int green, int blue)
    {
        dialog->m_red->SetValue(red);
        dialog->m_green->SetValue(green);
        dialog->m_blue->SetValue(blue);
        // Emitted by hand and only after all three boxes are set, so the colour is read when it is
        // complete.
        emit dialog->m_blue->signalNewValue(blue);
    }
    // Refers to the live entry in the shared list, so it shows the dialog's changes before OK.
    TWaveStyle& Style(int view) { return GetWaveStyleList()[2].styles[view]; }

    const std::vector<TDualWaveStyle> m_styles = GetWaveStyleList();
    const int m_theme = GetWaveStyleThemeId();
    std::unique_ptr<TWavePreferencesDialog> dialog;
};

} // namespace

TEST_F(WaveStylePageTest, ChangesReachTheLinkedChannelsAndViews)
{
    EXPECT_EQ(dialog->m_tabs->currentIndex(), 2);
    EXPECT_TRUE(dialog->m_colorControls->isEnabled()) << "the custom theme is editable";
    dialog->m_changeBothChannels->setChecked(true);
    dialog->m_changeBothViews->setChecked(true);
    // The remainder keeps the index valid for a style with a single channel, where 1 % 1 is 0. The
    // value is compared only if there is a second channel.
    const QColor rightBackground = Style(0).channels[1 % Style(0).channels.size()].bac.nor;

    // Element 5 is the background of a channel. With both links on, it is copied to the other view
    // but not to the other channel.
    Select(0, 0, 5);
    Recolour(10, 20, 30);
    EXPECT_EQ(Style(0).channels[0].bac.nor, QColor(10, 20, 30));
    EXPECT_EQ(Style(1).channels[0].bac.nor, QColor(10, 20, 30));
    if (Style(0).channels.size() > 1)
        EXPECT_EQ(Style(0).channels[1].bac.nor, rightBackground) << "backgrounds stay per channel";

    // Element 1 is the waveform colour. Changed in the second view and channel, it reaches all
    // channels of both views, unlike the background.
    Select(1, 1, 1);
    Recolour(1, 2, 3);
    for (int view : {0, 1})
        for (const TWaveChannelColors& channel : Style(view).channels)
            EXPECT_EQ(channel.wav.nor, QColor(1, 2, 3));

    // For this element the link between the views stays checked but cannot be changed; the next
    // selection frees the box again.
    Select(0, 0, 14);
    EXPECT_TRUE(dialog->m_changeBothViews->isChecked());
    EXPECT_FALSE(dialog->m_changeBothViews->isEnabled());
    Select(0, 0, 12);
    EXPECT_TRUE(dialog->m_changeBothViews->isEnabled());
    dialog->m_transparency->SetValue(55);
    emit dialog->m_transparency->signalNewValue(55);
    // Transparency is the reverse of alpha: 255 - 55 = 200.
    EXPECT_EQ(Style(0).cml.alpha(), 200);
    Recolour(90, 90, 90);
    EXPECT_EQ(Style(0).cml, QColor(90, 90, 90, 200)) << "a new colour keeps the transparency";

    Select(0, 0, 22);
    dialog->m_transparent->setChecked(true);
    // Hiding wins over the transparent option set just before, leaving a style of 0.
    dialog->m_hideCheckBox->click();
    EXPECT_EQ(Style(0).lru.style, 0) << "hidden whatever the transparency";
    EXPECT_TRUE(dialog->StylesChanged());
}

TEST_F(WaveStylePageTest, TheConditionsFollowTheStyleAndCancelRestores)
{
    dialog->m_waveStyleComboBox->setCurrentIndex(dialog->m_waveStyleComboBox->findData(1));
    // This style forces the mid/side condition on and locks that one box, while the group around
    // it stays usable. The style with the value 0 disables the whole group.
    EXPECT_TRUE(dialog->m_condMidSide->isChecked());
    EXPECT_FALSE(dialog->m_condMidSide->isEnabled());
    EXPECT_TRUE(dialog->m_conditionBox->isEnabled());
    dialog->m_waveStyleComboBox->setCurrentIndex(dialog->m_waveStyleComboBox->findData(0));
    EXPECT_FALSE(dialog->m_conditionBox->isEnabled());

    dialog->m_waveStyleComboBox->setCurrentIndex(dialog->m_waveStyleComboBox->findData(2));
    // The text is split at the semicolon and the space after it is dropped, giving "mp3" and
    // "wav".
    dialog->m_fileExt->setText("mp3; wav");
    dialog->m_condFileExt->click();
    // The condition is in the shared list before OK, which is why rejecting the dialog has to
    // restore it.
    EXPECT_TRUE(GetWaveStyleList()[2].styles[0].con.cex);
    EXPECT_EQ(GetWaveStyleList()[2].styles[0].con.extensions, (QStringList{"mp3", "wav"}));
    Select(0, 0, 18);
    Recolour(0, 0, 0);
    dialog->done(QDialog::Rejected);
    EXPECT_FALSE(GetWaveStyleList()[2].styles[0].con.cex) << "Cancel puts the styles back";
    // Compared with the copy made before the dialog existed, so the recoloured element must be
    // back as well.
    EXPECT_EQ(GetWaveStyleList()[2].styles[0].cpc, m_styles[2].styles[0].cpc);
}

TEST_F(WaveStylePageTest, TheTriangleAndTheComponentBoxesFollowEachOther)
{
    Select(0, 0, 5);
    // Only the RGB values are compared, because equality of QColor also takes the colour model
    // into account.
    EXPECT_EQ(dialog->m_colorTriangle->color().rgb(), Style(0).channels[0].bac.nor.rgb()) << "shows the element";
    EXPECT_TRUE(dialog->m_colorTriangle->isEnabled());

    // Setting the triangle updates the component boxes and the style without a signal sent by
    // hand.
    dialog->m_colorTriangle->setColor(QColor(200, 40, 60));
    EXPECT_EQ(dialog->m_red->GetValue(), 200);
    EXPECT_EQ(dialog->m_blue->GetValue(), 60);
    EXPECT_EQ(Style(0).channels[0].bac.nor, QColor(200, 40, 60));

    // Now the other direction: numbers entered in the boxes must move the triangle.
    Recolour(10, 20, 30);
    EXPECT_EQ(dialog->m_colorTriangle->color().rgb(), QColor(10, 20, 30).rgb());
    SavePicture(*dialog, "wave_style_page");
}
