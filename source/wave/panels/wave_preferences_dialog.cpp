/*
 * Loads the audio-file preferences into controls and writes them back to gWavePreferences and the
 * shared dual-mono parser when the dialog finishes with a nonzero result. The constructor builds
 * the form, fills the controls and only then connects the signals, so filling them runs none of
 * the slots connected here. Dual-mono rules are edited in a private copy; the text fields hold one
 * rule at a time, and m_shownRule says which. Waveform emulation and wave styles alter shared
 * state while the dialog is open, so _OnFinished has to put both back when the result is 0.
 */
#include "wave/panels/wave_preferences_dialog.h"

#include "app/sonarix_application.h"
#include "audio/values/wave_preferences.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/dialogs/dialog_helpers.h"
#include "qtx/dialogs/files/folder_preferences.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/tool/widgets/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cmath>

namespace {

// One rule for creating names, at index 0, and seven for interpreting them, 1 to 7. The selector
// index is also the index in m_rules.
constexpr int kDualMonoRuleCount = 8;
constexpr int kAllChannelCounts = 2147483647;

/// "44 100" for 44100: groups of three digits parted by spaces.
QString GroupedNumber(int value)
{
    QString digits = QString::number(value);
    // Working from the right keeps the positions still to come valid: 1234567 gets a space at 4,
    // then at 1, and becomes 1 234 567. Stopping at 0 keeps 192000 from starting with a space.
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return digits;
}

// Asks the audio-file views to repaint with the changed drawing preference.
void RedrawWaveViews()
{
    if (TSonarixApplication* application = qobject_cast<TSonarixApplication*>(qApp))
        emit application->signalUpdatedWaveStyle(kWaveRedraw);
}

void RefreshAllDocumentViews()
{
    if (TDocManager* manager = TDocManager::GetInstance())
        manager->RefreshAllViews();
}

} // namespace

TWavePreferencesDialog::TWavePreferencesDialog(QWidget* parent, int page, bool embedded)
    : TDialog(parent, embedded ? kEmbeddedDialogFlags : kStandardDialogFlags), m_rules(FileNameUnionParser()),
      m_embedded(embedded)
{
    // The control pointers are null until this has run, so no control may be touched earlier.
    setupUi(this);
    if (embedded) {
        m_buttonBox->hide();
        setSizeGripEnabled(false);
    } else {
        InitButtonBox(m_buttonBox);
        if (QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok))
            ok->setFocus();
    }
    m_hasStartPage = page != kNoPage;
    // Must come before any style can be edited: _OnFinished copies this list back when the dialog
    // is cancelled.
    m_styleSnapshot = GetWaveStyleList();
    SetupThemeControls();

    {
        // Adding the first entry moves the current index from -1 to 0 and would emit
        // currentIndexChanged. The direct call of _DualMonoSelector below shows rule 0 instead.
        const QSignalBlocker blocker(m_dualMonoSelector);
        m_dualMonoSelector->addItem(tr("Name Creation"), 0);
        for (int rule = 1; rule < kDualMonoRuleCount; ++rule)
            m_dualMonoSelector->addItem(tr("Name Interpretation #%1").arg(rule), rule);
    }
    TRadioGroupHelper::Create(m_dualMonoGroup, 0)->AddButton(m_dualMonoSuffix, 0)->AddButton(m_dualMonoAdvanced, 1);
    // Needs the radio group created just above, because it selects a variant in it. m_shownRule is
    // still -1 here, so the empty fields are not stored over a rule.
    _DualMonoSelector();

    SetControlsFromPreferences();
    m_interpolatedAtStart = gWavePreferences.interpolatedWaveZoomedCurve;

    connect(m_dualMonoSelector, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TWavePreferencesDialog::_DualMonoSelector);
    connect(m_dualMonoAdvanced, &QRadioButton::toggled, m_dualMonoPattern, &QWidget::setEnabled);
    connect(m_saveWaveSettings, &QCheckBox::toggled, this, &TWavePreferencesDialog::_SaveWaveSettings);
    connect(m_saveWaveSettingsInd, &QCheckBox::toggled, this, &TWavePreferencesDialog::_SaveWaveSettings);
    connect(m_openOverview, &QCheckBox::toggled, m_openOverviewOnlyForMonoStereo, &QWidget::setEnabled);
    connect(m_openOverview, &QCheckBox::toggled, m_openWaveWithOverViewInExtraTabGroup, &QWidget::setEnabled);
    connect(m_displayWholeWave, &QCheckBox::toggled, m_displayXSec, &QWidget::setDisabled);
    connect(m_peakIndependant, &QCheckBox::toggled, m_editPeakPath, &QWidget::setEnabled);
    connect(m_saveWaveSettingsEditPath, &QPushButton::clicked, this, &TWavePreferencesDialog::_EditCompanionFolder);
    connect(m_editPeakPath, &QPushButton::clicked, this, &TWavePreferencesDialog::_EditCompanionFolder);
    connect(m_interpolatedWaveZoomedCurve, &QCheckBox::clicked, this,
            &TWavePreferencesDialog::_InterpolatedWaveZoomedCurve);
    // The clicked signal, unlike toggled, is not emitted by setChecked. The marker slots can
    // therefore tick each other's boxes without starting another slot or a second question.
    connect(m_writeRiffMarkers, &QCheckBox::clicked, this, &TWavePreferencesDialog::_WriteRiffMarkers);
    connect(m_writeBwfMarkers, &QCheckBox::clicked, this, &TWavePreferencesDialog::_WriteBwfMarkers);
    connect(m_writeMrkMarkers, &QCheckBox::clicked, this, &TWavePreferencesDialog::_WriteMrkMarkers);

    // kNoPage is -1 and fails this test, which leaves the current tab as it is.
    if (page >= 0 && page < m_tabs->count())
        m_tabs->setCurrentIndex(page);
}

TWavePreferencesDialog::~TWavePreferencesDialog()
{
    RememberShownStyle();
}

TDialogAdapter* TWavePreferencesDialog::CreateEmbedded(QWidget* parent, int page)
{
    auto* dialog = new TWavePreferencesDialog(parent, page, true);
    // These flags name no window type, so with a parent the dialog becomes a plain child widget
    // instead of a window of its own.
    dialog->setWindowFlags(Qt::CustomizeWindowHint);
    return new TDialogAdapter(dialog);
}

int TWavePreferencesDialog::Run(QWidget* parent, int page)
{
    TWavePreferencesDialog dialog(parent, page, false);
    return dialog.Exec();
}

void TWavePreferencesDialog::SetControlsFromPreferences()
{
    const TWavePreferences& values = gWavePreferences;
    m_saveWaveSettings->setChecked(values.saveWaveSettings);
    m_saveWaveSettingsInd->setChecked(values.saveWaveSettingsInd);
    m_openOverview->setChecked(values.openWaveWithOverView);
    // StorePreferences writes either 2 or kAllChannelCounts, and the test against 3 tells them
    // apart. Any other value is normalised by a round trip: 1 comes back as 2, and 6 as
    // kAllChannelCounts.
    m_openOverviewOnlyForMonoStereo->setChecked(values.waveChannelThresholdToOpenOverview < 3);
    m_openWaveWithOverViewInExtraTabGroup->setChecked(values.openWaveWithOverViewInExtraTabGroup);
    m_rangeIndicatorOnWaveform->setChecked(values.rangeIndicatorOnWaveform);
    m_interpolatedWaveZoomedCurve->setChecked(values.interpolatedWaveZoomedCurve);
    m_autoZoom->setChecked(values.autoZoomOverview);
    m_displayFileExtensions->setChecked(values.displayFileExtensions);
    // Kept in seconds but edited in milliseconds: 10 shows as 10000. StorePreferences divides by
    // 1000 in whole numbers, so 2500 ms is stored as 2 seconds.
    m_displayXSec->SetValue(double(values.openWaveSec) * 1000.0);
    m_displayWholeWave->setChecked(values.displayWholeWave);
    m_processAllNoSel->setChecked(values.processAllIfNoSelection);
    m_canUndoAfterSaving->setChecked(!values.clearUndoAfterSavingWave);
    m_scrubberPlaytool->setChecked(values.scrubberOnlyForPlayTool);
    m_playBrowserTime->SetValue(values.scrubberDelay);
    m_noSnapHyperzoom->setChecked(values.noSnapIfHyperZoom);
    m_zeroCrossingTime->SetValue(values.snapScanRange);
    m_warnMalfHeader->setChecked(values.warnOnMalformedHeader);
    m_rf64->setChecked(values.allowRf64);
    m_padAudioFiles->setChecked(values.padAudioFiles);
    m_saveFileInBackground->setChecked(values.backgroundFileSaving);
    m_writeRiffMarkers->setChecked(values.writeRiffMarkers);
    m_writeBwfMarkers->setChecked(values.writeBwfMarkers);
    m_writeMrkMarkers->setChecked(values.writeMrkMarkers);
    m_saveErrorMarkers->setChecked(values.saveErrorMarkers);
    m_peakIndependant->setChecked(values.indPeakFilePath);
    m_writePeakFiles->setChecked(values.writePeakFiles);
    m_deletePeakFiles->setChecked(values.deletePeakFiles);
    m_allocDualOpen->setChecked(values.allowDualMonoOpen);

    // The dependent controls are set by hand because the toggled connections do not exist yet when
    // the constructor gets here, and toggled would not fire anyway for a box whose state stays the
    // same.
    _SaveWaveSettings();
    m_openOverviewOnlyForMonoStereo->setEnabled(values.openWaveWithOverView);
    m_openWaveWithOverViewInExtraTabGroup->setEnabled(values.openWaveWithOverView);
    m_displayXSec->setEnabled(!values.displayWholeWave);
    m_editPeakPath->setEnabled(values.indPeakFilePath);
    // The typed rate, not an entry of the list.
    m_fileDefSampleRate->setCurrentIndex(-1);
    m_fileDefSampleRate->setEditText(GroupedNumber(values.defSampleRate));
}

void TWavePreferencesDialog::StorePreferences()
{
    TWavePreferences& values = gWavePreferences;
    values.allowDualMonoOpen = m_allocDualOpen->isChecked();
    values.allowRf64 = m_rf64->isChecked();
    values.backgroundFileSaving = m_saveFileInBackground->isChecked();
    // A rate that is no positive whole number leaves the one there was.
    bool isNumber = false;
    // Undoes the grouping of GroupedNumber, since toInt rejects inner spaces: "48 000" is read as
    // 48000.
    const int rate = m_fileDefSampleRate->currentText().remove(QLatin1Char(' ')).toInt(&isNumber);
    if (isNumber && rate > 0)
        values.defSampleRate = rate;
    values.indPeakFilePath = m_peakIndependant->isChecked();
    values.padAudioFiles = m_padAudioFiles->isChecked();
    values.writePeakFiles = m_writePeakFiles->isChecked();
    values.deletePeakFiles = m_deletePeakFiles->isChecked();
    values.warnOnMalformedHeader = m_warnMalfHeader->isChecked();
    values.saveErrorMarkers = m_saveErrorMarkers->isChecked();
    values.writeRiffMarkers = m_writeRiffMarkers->isChecked();
    values.writeBwfMarkers = m_writeBwfMarkers->isChecked();
    values.writeMrkMarkers = m_writeMrkMarkers->isChecked();
    values.processAllIfNoSelection = m_processAllNoSel->isChecked();
    values.clearUndoAfterSavingWave = !m_canUndoAfterSaving->isChecked();
    values.scrubberOnlyForPlayTool = m_scrubberPlaytool->isChecked();
    values.scrubberDelay = int(std::lround(m_playBrowserTime->GetValue()));
    values.saveWaveSettings = m_saveWaveSettings->isChecked();
    values.saveWaveSettingsInd = m_saveWaveSettingsInd->isChecked();
    values.noSnapIfHyperZoom = m_noSnapHyperzoom->isChecked();
    values.snapScanRange = int(std::lround(m_zeroCrossingTime->GetValue()));
    values.openWaveSec = int(std::lround(m_displayXSec->GetValue())) / 1000;
    values.displayWholeWave = m_displayWholeWave->isChecked();
    values.openWaveWithOverView = m_openOverview->isChecked();
    values.waveChannelThresholdToOpenOverview = m_openOverviewOnlyForMonoStereo->isChecked() ? 2 : kAllChannelCounts;
    values.openWaveWithOverViewInExtraTabGroup = m_openWaveWithOverViewInExtraTabGroup->isChecked();
    values.rangeIndicatorOnWaveform = m_rangeIndicatorOnWaveform->isChecked();
    values.autoZoomOverview = m_autoZoom->isChecked();
    values.interpolatedWaveZoomedCurve = m_interpolatedWaveZoomedCurve->isChecked();
    values.displayFileExtensions = m_displayFileExtensions->isChecked();
}

// Each level depends on the one above: the folder option needs companion files switched on, and
// its edit button needs both. A disabled box keeps its tick, so switching companion files back on
// restores the earlier choice.
void TWavePreferencesDialog::_SaveWaveSettings()
{
    m_saveWaveSettingsInd->setEnabled(m_saveWaveSettings->isChecked());
    m_saveWaveSettingsEditPath->setEnabled(m_saveWaveSettings->isChecked() && m_saveWaveSettingsInd->isChecked());
}

void TWavePreferencesDialog::_EditCompanionFolder()
{
    LetUserEditFolders(this, "---", false, true, false);
}

void TWavePreferencesDialog::_InterpolatedWaveZoomedCurve(bool state)
{
    // The preference has to change before the redraw, so that views painting in response find the
    // new value. _OnFinished compares it with m_interpolatedAtStart to undo it.
    gWavePreferences.interpolatedWaveZoomedCurve = state;
    RedrawWaveViews();
    RefreshAllDocumentViews();
}

void TWavePreferencesDialog::KeepOneMarkerStore()
{
    if (!m_writeRiffMarkers->isChecked() && !m_writeBwfMarkers->isChecked())
        m_writeMrkMarkers->setChecked(true);
}

void TWavePreferencesDialog::_WriteRiffMarkers(bool state)
{
    if (!state)
        KeepOneMarkerStore();
}

void TWavePreferencesDialog::_WriteBwfMarkers(bool state)
{
    if (!state)
        KeepOneMarkerStore();
}

void TWavePreferencesDialog::_WriteMrkMarkers(bool state)
{
    if (state)
        return;
    // The box is already unticked when clicked arrives, so any answer but Yes has to tick it
    // again. After Yes with both header formats off, RIFF is switched on, so that this click does
    // not leave the markers without a place to be written.
    const int answer = AskQuestion(tr("It is recommended to keep this option activated.\n\nDo you want to deactivate "
                                      "this option anyway?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No, {}, this);
    if (answer != QMessageBox::Yes)
        m_writeMrkMarkers->setChecked(true);
    else if (!m_writeRiffMarkers->isChecked() && !m_writeBwfMarkers->isChecked())
        m_writeRiffMarkers->setChecked(true);
}

// Moves the fields into the working copy at m_shownRule. It starts from the existing element, so
// that parts of a rule without a field here survive the edit.
void TWavePreferencesDialog::StoreShownRule()
{
    if (m_shownRule < 0)
        return;
    TAudioFileNameUnionParser::TElement rule = m_shownRule < m_rules.Elements().size()
                                                   ? m_rules.Elements()[m_shownRule]
                                                   : TAudioFileNameUnionParser::TElement();
    rule.left = m_leftId->text();
    rule.right = m_rightId->text();
    // Rule 0 needs two usable suffixes. IDs that differ only in case, such as "_a" and "_A", or
    // that are both empty, are replaced by "-L" and "-R"; if just one is empty, only that one gets
    // its default. The other rules may keep empty IDs.
    if (m_shownRule == 0) {
        if (rule.left.compare(rule.right, Qt::CaseInsensitive) == 0)
            rule.left.clear(), rule.right.clear();
        if (rule.left.isEmpty())
            rule.left = QStringLiteral("-L");
        if (rule.right.isEmpty())
            rule.right = QStringLiteral("-R");
    }
    rule.advanced = TRadioGroupHelper::GetSelectedVariant(m_dualMonoGroup).toInt() != 0;
    rule.pattern = m_dualMonoPattern->text();
    m_rules.SetElement(m_shownRule, rule);
}

void TWavePreferencesDialog::_DualMonoSelector()
{
    // Must run while m_shownRule still names the old rule; otherwise the old fields would be
    // written over the newly chosen one.
    StoreShownRule();
    const int selected = std::max(0, m_dualMonoSelector->currentIndex());
    // The parser may hold fewer rules than the selector offers. An empty element is stored first,
    // so that the lookup by index below finds one.
    if (selected >= m_rules.Elements().size())
        m_rules.SetElement(selected, TAudioFileNameUnionParser::TElement());
    m_shownRule = selected;
    m_dualMonoAdvanced->setEnabled(selected >= 1);
    const TAudioFileNameUnionParser::TElement& rule = m_rules.Elements()[selected];
    m_leftId->setText(rule.left);
    m_rightId->setText(rule.right);
    TRadioGroupHelper::SetSelectedVariant(m_dualMonoGroup, rule.advanced ? 1 : 0);
    // Set directly as well, because the radio button's toggled signal stays silent when two rules
    // in succession have the same mode.
    m_dualMonoPattern->setEnabled(rule.advanced);
    m_dualMonoPattern->setText(rule.pattern);
}

void TWavePreferencesDialog::_OnFinished(int result)
{
    TDialog::_OnFinished(result);
    // Styles are handled apart from the other preferences, and only if edited. On cancel the
    // snapshot goes back before the views are refreshed, so that they choose from the restored
    // styles.
    if (result != 0 && m_stylesChanged) {
        SaveEditableWaveStyles();
    } else if (result == 0 && m_stylesChanged) {
        GetWaveStyleList() = m_styleSnapshot;
        m_stylesChanged = false;
        RefreshStyleViews();
    }
    if (result != 0) {
        // Edits made since the last change of the selector exist only in the fields, so they must
        // reach m_rules before its elements are handed to the shared parser.
        StoreShownRule();
        FileNameUnionParser().SetElements(m_rules.Elements());
        StorePreferences();
        RefreshAllDocumentViews();
    } else if (gWavePreferences.interpolatedWaveZoomedCurve != m_interpolatedAtStart) {
        gWavePreferences.interpolatedWaveZoomedCurve = m_interpolatedAtStart;
        RedrawWaveViews();
        RefreshAllDocumentViews();
    }
}
