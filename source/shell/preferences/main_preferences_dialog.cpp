/*
 * Fills the preference controls from stored settings, lets some of them act as soon as they change
 * and writes the others back on acceptance. The constructor builds the widgets, loads them page by
 * page and then connects the immediate handlers, so that filling a combo box does not count as a
 * user's choice. Closing goes through done(): acceptance checks the location, then runs
 * ApplyChanges and ChangesApplied, while rejection runs ChangesRejected, which restores the MIDI
 * note format captured at construction. Settings live in shared objects behind global accessors,
 * and the application hears of some changes through methods invoked by name.
 */
#include "shell/preferences/main_preferences_dialog.h"

#include "audio/values/general_preferences.h"
#include "audio/values/loudness_texts.h"
#include "audio/values/reference_pitch.h"
#include "audio/values/wave_preferences.h"
#include "audio/widgets/frequency/frequency_spin_box.h"
#include "audio/widgets/levels/audio_level_spin_box.h"
#include "audio/widgets/time/time_spin_box.h"
#include "base/texts/midi_note_texts.h"
#include "components/dsp/resampling/sample_rate_converter.h"
#include "documents/external_editor_setting.h"
#include "qtx/application/gui_application.h"
#include "qtx/controls/edits/file_name_edit_box.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/dialogs/dialog_helpers.h"
#include "qtx/dialogs/files/file_selector.h"
#include "qtx/dialogs/files/folder_registry.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/dialogs/preferred_answers.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/docking/tab_group.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/documents/file_historian.h"
#include "qtx/ribbon/ribbon.h"
#include "qtx/style/theme/theme_id.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/desktop/app_folders.h"
#include "qtx/tool/desktop/shell_launch.h"
#include "qtx/tool/desktop/system_queries.h"
#include "qtx/tool/help/help_link.h"
#include "qtx/tool/help/tool_tips_setting.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "qtx/windows/doc_workspace.h"
#include "qtx/windows/window_manager.h"
#include "shell/preferences/general_pref_setting.h"
#include "shell/ribbon/ribbon_control.h"
#include "wave/editor/wave_control.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace {

// Set by the constructor and cleared by the destructor; it does not own the dialog.
TMainPreferencesDialog* s_instance = nullptr;

// LoadOptionsPage reads the folder registered under this key and ChangesApplied writes it, so both
// must use the same text.
constexpr char kAlarmSoundsKey[] = "AlarmSounds";

// The translation context is spelled without the leading T of the dialog class, so the inherited
// tr() would look these texts up under a different context.
QString Tr(const char* text)
{
    return QCoreApplication::translate("MainPreferencesDialog", text);
}

// A value that no item carries gives findData() == -1, which clears the selection. DataOf then
// answers with its fallback, so an unknown stored value never turns into some other item.
void SelectData(QComboBox* combo, int value)
{
    combo->setCurrentIndex(combo->findData(value));
}

// The fallback covers a combo box without a selection. Callers pass either a fixed default or the
// current setting, and the latter keeps a stored value that the list does not offer.
int DataOf(const QComboBox* combo, int fallback)
{
    return combo->currentIndex() < 0 ? fallback : combo->currentData().toInt();
}

/// Nearest, halves away from zero.
int64_t RoundAway(double value)
{
    return int64_t(std::round(value));
}

// The time boxes hold sample counts while the preferences hold milliseconds or seconds, so loading
// and applying both convert with this rate. The 44100 substitute also keeps the divisions on the
// applying side away from zero.
double SamplesPerSecond(const TTimeSpinBox* box)
{
    const double rate = box->GetTimeMetrics().sampleRate;
    return rate > 0 ? rate : 44100.0;
}

} // namespace

// The order matters: the MIDI snapshot precedes the pages that show it, the widgets exist before
// anything is connected or loaded, and the immediate handlers are connected after the pages they
// watch are filled. The final _SyncModeChange covers selections made before its combo boxes were
// connected.
TMainPreferencesDialog::TMainPreferencesDialog(QWidget* parent, bool embedded)
    : TDialog(parent, embedded ? kEmbeddedDialogFlags : kStandardDialogFlags),
      m_alarmSoundSelector(std::make_unique<TFileSelector>()), m_applicationSelector(std::make_unique<TFileSelector>()),
      m_embedded(embedded)
{
    // Taken before anything in the dialog can alter the global format. LoadFormatsPage shows these
    // values and ChangesRejected goes back to them.
    const MidiNoteDisplay& midi = GlobalMidiNoteDisplay();
    m_midiSnapshot = {int(midi.numberStyle), int(midi.keyStyle), int(midi.arrangement)};

    setupUi(this);
    connect(m_resetDefaults, &QPushButton::clicked, this, &TMainPreferencesDialog::_ResetMessageBoxOptions);
    connect(m_updateMaster, &QToolButton::clicked, this, &TMainPreferencesDialog::_UpdateMasterSettings);
    connect(m_syncSettingsAlways, &QCheckBox::clicked, this, &TMainPreferencesDialog::_SyncAlways);
    connect(m_syncSettingsNext, &QCheckBox::clicked, this, &TMainPreferencesDialog::_SyncNextLaunch);
    // These use toggled rather than clicked, so the dependent widgets also follow when code
    // changes the check box.
    connect(m_errorLogging, &QCheckBox::toggled, label_18, &QWidget::setEnabled);
    connect(m_errorLogging, &QCheckBox::toggled, m_errorLoggingLevel, &QWidget::setEnabled);
    connect(m_crashReport, &QCheckBox::toggled, m_saveLog, &QWidget::setEnabled);

    ShareWhatsThisWithBuddies(this);
    s_instance = this;
    setWindowIcon(QApplication::windowIcon());

    // The position in this array is the page number of EPage. The null at 4 keeps the number of
    // kCdWritingPage reserved although no widget has it, so Options stays 5 whatever its tab
    // position is.
    const QWidget* pages[] = {tab, Style, tab_5, tab_2, nullptr, tab_3, tab_6, tab_4};
    for (int index = 0; index < int(std::size(pages)); ++index)
        if (pages[index])
            const_cast<QWidget*>(pages[index])->setProperty("idx", index);

    // Without the stored option, the diagnostics tab stays only if Alt alone is held while the
    // dialog is built; Ctrl+Alt removes it as well. The mask drops other flags, such as the keypad
    // modifier, before the comparison.
    if (!GeneralPreferences().diagTabAlways) {
        const Qt::KeyboardModifiers held =
            QueryKeyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // removeTab takes the page out of the tab bar without deleting it, so the diagnostics
        // controls remain valid for the code that follows.
        if (held != Qt::AltModifier)
            m_tabs->removeTab(m_tabs->indexOf(tab_4));
    }
    m_showDiagTabAlways->setChecked(GeneralPreferences().diagTabAlways);

    if (m_embedded) {
        m_buttonBox->hide();
        setSizeGripEnabled(false);
    } else {
        m_buttonBox->button(QDialogButtonBox::Ok)->setFocus();
        InitButtonBox(m_buttonBox);
    }

    LoadGeneralPage();
    LoadDisplayPage();
    LoadAudioPage();
    LoadFormatsPage();
    LoadOptionsPage();
    LoadExternalApplicationsPage();
    ConnectImmediateHandlers();
    LoadDiagnosticsPage();
    ConnectDiagnostics();
    StoreSyncControls();
    _SyncModeChange();
}

TMainPreferencesDialog::~TMainPreferencesDialog()
{
    // If a newer dialog has registered itself in the meantime, its pointer must survive the
    // destruction of this one.
    if (s_instance == this)
        s_instance = nullptr;
}

TMainPreferencesDialog* TMainPreferencesDialog::Instance()
{
    return s_instance;
}

// Looks for the number stored in the "idx" property instead of trusting the tab position, which
// shifts when a tab is removed. A tab without the property reads as 0 and could be mistaken for
// the General page, so a new page needs an entry in the constructor's array.
int TMainPreferencesDialog::FindPageIndex(int page) const
{
    for (int index = 0; index < m_tabs->count(); ++index)
        if (QWidget* widget = m_tabs->widget(index); widget && widget->property("idx").toInt() == page)
            return index;
    return -1;
}

void TMainPreferencesDialog::LoadGeneralPage()
{
    TApplication* application = TApplication::GetInstance();
    SelectData(m_language, application ? application->GetLanguage() : QLocale::English);
    // Connected after the selection above, since currentIndexChanged also fires for changes made
    // by code and would show the warning on opening. The new language itself is stored by
    // ApplyChanges.
    connect(m_language, qOverload<int>(&QComboBox::currentIndexChanged), this, [] {
        if (TApplication* application = TApplication::GetInstance())
            QMetaObject::invokeMethod(application, "_WarnSettingAppliedAtNextSession");
    });
    LoadLocationGroup();
    LoadSyncGroup();
}

void TMainPreferencesDialog::LoadDisplayPage()
{
    auto* application = TGuiApplication::GetInstance();
    TWindowManager* manager = TWindowManager::Instance();
    SelectData(m_theme, GetCurrentThemeId());
    m_filePathInTitleBar->setChecked(FilePathInTitleBar());
    SelectData(m_afterClosingActiveTab, TTabGroup::AfterClosingTabRule());
    m_showTabOfIsolatedToolWindows->setChecked(manager && manager->IsTabOfIsolatedToolWindowsVisible());
    m_canAnimateAutoHideWindows->setChecked(manager && manager->AnimatesAutoHideWindows());
    {
        // Setting the value must not be reported as a new value by the spin box.
        const QSignalBlocker blocker(m_windowTransparency);
        m_windowTransparency->SetValue(TPanelFrame::TransparencyPercent());
    }
    const TGeneralPreferences& p = GeneralPreferences();
    m_useStandarOpenDialog->setChecked(p.useStandardOpenDialogForShortcut);
    m_useSaveDialogForShortcuts->setChecked(p.useSaveDialogForShortcut);
    m_hideUnusedRibbonTabs->setChecked(RibbonOptions().hideUnusedTabs);
    // The check box says "without" while the preference says "with", so the value is inverted here
    // and again in the click handler.
    m_undoRedoWithoutSnasphot->setChecked(!p.undoRedoWithSnapshot);
    // With no GUI application the box shows as checked; ApplyDisplayValues then has nowhere to
    // store it and skips it.
    m_startupSplashScreen->setChecked(!application || application->IsStartupScreenEnabled());
    m_showTips->setChecked(ShowToolTips());
    const TFileHistorian::TLimits limits = TFileHistorian::GetLimits();
    m_numLruFiles->SetValue(limits.menuLimit);
    m_numLruFilesEx->SetValue(limits.keepLimit);
    m_numRecentFolders->SetValue(limits.folderLimit);
}

void TMainPreferencesDialog::LoadAudioPage()
{
    SelectData(m_sampleRateQuality, TSampleRateConverter::DefaultQuality());
    // Milliseconds become whole samples: 22 ms at 44100 Hz is 970.2, shown as 970. Applying turns
    // 970 back into 21.995 ms, which rounds to 22, so opening and accepting the dialog does not
    // make the setting drift.
    m_defFadeTime->SetValue(
        double(RoundAway(gWavePreferences.defFadeTimeAsMs * SamplesPerSecond(m_defFadeTime) / 1000.0)));
    SelectData(m_defFadeshape, int(gWavePreferences.defFadeShape));
    const TGeneralPreferences& p = GeneralPreferences();
    {
        const QSignalBlocker blocker(m_pluginProcessingResolution);
        // A choice waiting for the next session takes precedence over the one in force. If the
        // session runs with 32 bits and 64 is pending, the box shows 64, so reopening the dialog
        // does not hide the earlier choice.
        SelectData(m_pluginProcessingResolution,
                   (p.hasPendingPlugin64Bit ? p.pendingPlugin64Bit : p.plugin64Bit) ? 64 : 32);
    }
    {
        const QSignalBlocker blocker(m_tempFileResolution);
        SelectData(m_tempFileResolution, gWavePreferences.numBitsInTempFiles);
    }
    const QString link = MakeHelpLinkText(QStringLiteral("64_bit"));
    // The link is appended to the text already on the widget, so this must run once per dialog; a
    // second load would add the link twice.
    m_pluginProcessingResolution->setWhatsThis(m_pluginProcessingResolution->whatsThis() + link);
    m_tempFileResolution->setWhatsThis(m_tempFileResolution->whatsThis() + link);
}

void TMainPreferencesDialog::LoadFormatsPage()
{
    const TGeneralPreferences& p = GeneralPreferences();
    m_aes17->setChecked(p.aes17);
    {
        const QSignalBlocker blocker(m_loudnessRef);
        m_loudnessRef->SetValue(GetLoudnessReference());
    }
    m_freqA3->SetValue(ReferencePitch());
    // Filled from the snapshot rather than from the global format, so the controls start at
    // exactly the state that a rejection restores.
    SelectData(m_midiNoteNumStyle, m_midiSnapshot.numberStyle);
    SelectData(m_midiNoteKeyOffset, m_midiSnapshot.keyStyle);
    SelectData(m_midiNoteDisplay, m_midiSnapshot.arrangement);
    m_windowsCharCompatibility->setChecked(TFileName::HasWindowsCompatibleNames());
    SelectData(m_csvDelimiter, p.csvDelimiter);
}

void TMainPreferencesDialog::LoadOptionsPage()
{
    const TGeneralPreferences& p = GeneralPreferences();
    auto* application = TGuiApplication::GetInstance();
    m_autoTaskMonitor->setChecked(application && application->State().autoShowBackgroundTasks);
    m_alarm->setChecked(p.playAlarmAfterLongTask);
    // Seconds become samples: 10 s at 44100 Hz is shown as 441000. ApplyOptionValues divides by
    // the same rate and drops the fraction, so 90000 samples are stored as 2 s.
    m_alarmTime->SetValue(p.alarmTimeAsSeconds * SamplesPerSecond(m_alarmTime));
    m_alarmForBlockingTasksOnly->setChecked(p.alarmForBlockingTasksOnly);
    m_zoomStep->SetValue(p.horzZoomFactor);

    TFileTypeFilterList types(
        QCoreApplication::translate("FileTypes", "{wav}Wave (*.wav;*.bwf)|*.wav;*.bwf") + u'|' +
        QCoreApplication::translate("FileTypes", "{aiff}AIFF (*.aif;*.aiff;*.snd)|*.aif;*.aiff;*.snd"));
    // The wave filter is found by its key, so the order of the types can change freely. If no key
    // matches, the index stays -1 and is handed to the selector like that.
    m_alarmSoundDefaultType = -1;
    for (int index = 0; index < types.GetCount(); ++index)
        if (types.GetKey(index) == "wav")
            m_alarmSoundDefaultType = index;
    const TFileName folder =
        GetRegisteredPath(kAlarmSoundsKey, EPathUse::Open, GetStandardLocationPath(QStandardPaths::MusicLocation));
    m_alarmSoundSelector->InitForTypes(this, folder, TFileSelector::kOpen, types);
    m_alarmSoundSelector->m_selectedFilterIndex = m_alarmSoundDefaultType;
    m_alarmSoundSelector->m_registryContext = kAlarmSoundsKey;
    // The box receives a plain pointer; the selector remains owned by the dialog.
    m_alarmSound->SetFileSelector(m_alarmSoundSelector.get());
    m_alarmSound->SetFilePath(p.alarmSoundFile);
}

void TMainPreferencesDialog::LoadExternalApplicationsPage()
{
    const TFileName lastPath = GeneralPreferences().lastPath;
    // The last path is used as the starting folder only while it is still an existing directory;
    // an empty, deleted or plain file path falls back to /usr/bin.
    const bool lastExists = !lastPath.IsEmpty() && QFileInfo(lastPath.ToQString()).isDir();
    m_applicationSelector->InitForApplications(this, lastExists ? lastPath : TFileName(u"/usr/bin"));

    // Boxes are recognised by object name, so one named m_externalEditor6 would be picked up
    // without a change here. The single digit matters for the sort below: by text, 10 would come
    // before 2.
    static const QRegularExpression pattern(QStringLiteral("^m_externalEditor[1-8]$"));
    m_externalEditorBoxes.clear();
    for (TFileNameEditBox* box : findChildren<TFileNameEditBox*>())
        if (pattern.match(box->objectName()).hasMatch())
            m_externalEditorBoxes.append(box);
    // The position in this list selects the entry of the external editor setting, and findChildren
    // promises no numeric order, so the boxes are put in the order of their numbers.
    std::sort(m_externalEditorBoxes.begin(), m_externalEditorBoxes.end(),
              [](const QObject* a, const QObject* b) { return a->objectName() < b->objectName(); });
    const auto& entries = TAutoSetting_WaveExternalEditor::Instance().entries;
    for (int index = 0; index < m_externalEditorBoxes.size(); ++index) {
        TFileNameEditBox* box = m_externalEditorBoxes[index];
        box->SetFileSelector(m_applicationSelector.get());
        // A box beyond the stored entries stays as it is. ApplyExternalApplications stops at the
        // shorter of the two lists in the same way.
        if (index < int(entries.size()))
            box->SetFilePath(entries[size_t(index)]);
    }

    const TAlternativeFileBrowser& browser = AlternativeFileBrowser();
    m_useAltFileBrowser->setChecked(browser.enabled);
    m_altFileBrowser->SetFileSelector(m_applicationSelector.get());
    m_altFileBrowser->SetFilePath(browser.application);
    m_altFileBrowserCmdLine->setText(browser.argumentTemplate);
}

// Connects the controls that take effect without waiting for acceptance. The check boxes use
// clicked, which setChecked does not emit, whereas the combo boxes use currentIndexChanged, which
// any change of selection emits; the latter is why this runs after loading. ChangesRejected does
// not undo what these handlers do.
void TMainPreferencesDialog::ConnectImmediateHandlers()
{
    connect(m_theme, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (auto* application = TGuiApplication::GetInstance(); application && index >= 0)
            application->SetThemeId(m_theme->itemData(index).toInt());
    });
    connect(m_filePathInTitleBar, &QCheckBox::clicked, this, [](bool on) {
        // The accessor returns a reference to the setting, which is written before the workspaces
        // are asked to rebuild their titles.
        FilePathInTitleBar() = on;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* workspace = qobject_cast<TDocWorkspace*>(widget))
                workspace->_UpdateTitle();
    });
    connect(m_showTabOfIsolatedToolWindows, &QCheckBox::clicked, this, [](bool on) {
        if (TWindowManager* manager = TWindowManager::Instance())
            manager->_SetTabOfIsolatedToolWindowsVisible(on);
    });
    connect(m_canAnimateAutoHideWindows, &QCheckBox::clicked, this, [](bool on) {
        if (TWindowManager* manager = TWindowManager::Instance())
            manager->SetAnimatesAutoHideWindows(on);
    });
    connect(m_windowTransparency, &TNumericSpinBox::signalNewValue, this, &TMainPreferencesDialog::_WindowTransparency);
    connect(m_useStandarOpenDialog, &QCheckBox::clicked, this,
            [](bool on) { GeneralPreferences().useStandardOpenDialogForShortcut = on; });
    connect(m_useSaveDialogForShortcuts, &QCheckBox::clicked, this,
            [](bool on) { GeneralPreferences().useSaveDialogForShortcut = on; });
    connect(m_hideUnusedRibbonTabs, &QCheckBox::clicked, this, [](bool on) {
        RibbonOptions().hideUnusedTabs = on;
        TWindowManager* manager = TWindowManager::Instance();
        auto* application = TGuiApplication::GetInstance();
        if (!manager || !application)
            return;
        // Kind 0 stands when there is no active view, document or factory, so the windows are
        // reconfigured in that case too and the new option shows at once.
        int type = 0;
        if (TDocView* view = application->GetActiveView())
            if (TDocument* document = view->GetDocument(); document && document->GetFactory())
                type = document->GetFactory()->GetKindId();
        manager->ConfigureMainWindowsForDocumentType(type);
    });
    connect(m_undoRedoWithoutSnasphot, &QCheckBox::clicked, this,
            [](bool on) { GeneralPreferences().undoRedoWithSnapshot = !on; });
    connect(m_sampleRateQuality, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index < 0)
            return;
        TSampleRateConverter::SetDefaultQuality(m_sampleRateQuality->itemData(index).toInt());
        // TODO(processing): hand the new quality to the master section's output processing as parameter 1.
    });
    connect(m_pluginProcessingResolution, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        TGeneralPreferences& p = GeneralPreferences();
        // The choice goes to the pending fields and leaves plugin64Bit alone, so the running
        // session keeps its precision. The flag is what makes LoadAudioPage show the pending
        // value.
        p.pendingPlugin64Bit = m_pluginProcessingResolution->currentData().toInt() == 64;
        p.hasPendingPlugin64Bit = true;
        if (TApplication* application = TApplication::GetInstance())
            QMetaObject::invokeMethod(application, "_WarnSettingAppliedAtNextSession");
    });
    connect(m_tempFileResolution, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { gWavePreferences.numBitsInTempFiles = DataOf(m_tempFileResolution, 0); });
    connect(m_loudnessRef, &TNumericSpinBox::signalNewValue, this, [](double value) {
        SetLoudnessReference(float(value));
        if (TApplication* application = TApplication::GetInstance())
            QMetaObject::invokeMethod(application, "signalNewLoudnessReference");
    });
    connect(m_syncPresets, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TMainPreferencesDialog::_SyncModeChange);
    connect(m_syncPreferences, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TMainPreferencesDialog::_SyncModeChange);
}

void TMainPreferencesDialog::_WindowTransparency(double value)
{
    // Stops a repeated value from being broadcast to the windows again. The setting is a whole
    // percentage, so a value such as 30.5 passes this test and is stored as 30.
    if (value == double(TPanelFrame::TransparencyPercent()))
        return;
    TPanelFrame::TransparencyPercent() = int(value);
    if (TWindowManager* manager = TWindowManager::Instance())
        manager->_BroadcastNewWindowTransparency();
}

void TMainPreferencesDialog::_ResetMessageBoxOptions()
{
    ResetPreferredAnswers();
    if (auto* application = TGuiApplication::GetInstance())
        TSingleShotTimer::CallLater(application, "_TempSuccessMessage", kDelay0ms);
}

void TMainPreferencesDialog::_AppliedAtNextLaunch()
{
    ShowInformationMessage(Tr("This option will be activated next time you launch $APP_NAME$."));
}

void TMainPreferencesDialog::_AppliedFullyAtNextLaunch()
{
    ShowInformationMessage(Tr("This option will now be partially activated. It will be fully activated next time "
                              "you launch $APP_NAME$."));
}

void TMainPreferencesDialog::_UseEnhancedPluginTitleBar()
{
    ShowInformationMessage(Tr("This change only takes effect for newly open plug-ins."));
}

// Acceptance can be refused: when CheckLocation fails, the function returns before anything is
// stored and the dialog stays open. Otherwise the settings are written first, then the follow-up
// work that reads them, and the base class closes the dialog last.
void TMainPreferencesDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        if (!CheckLocation())
            return;
        ApplyChanges();
        ChangesApplied();
    } else {
        ChangesRejected();
    }
    TDialog::done(result);
}

// The fallbacks 0, 2 and 3 equal the defaults of TMidiSnapshot, so a cleared combo box yields the
// default for that part of the format.
TMainPreferencesDialog::TMidiSnapshot TMainPreferencesDialog::MidiFromControls() const
{
    return {DataOf(m_midiNoteNumStyle, 0), DataOf(m_midiNoteKeyOffset, 2), DataOf(m_midiNoteDisplay, 3)};
}

// Stores the values that wait for acceptance. CommitEditorData comes before any control is read,
// and StoreSyncControls must have run before ChangesApplied passes m_syncOptions on.
void TMainPreferencesDialog::ApplyChanges()
{
    CommitEditorData();
    ApplyLocation();
    if (TApplication* application = TApplication::GetInstance())
        application->SetLanguage(DataOf(m_language, 0));
    ApplyAudioAndFormatValues();
    ApplyDisplayValues();
    ApplyDiagnostics();
    ApplyOptionValues();
    ApplyExternalApplications();
    StoreSyncControls();
    // With no selection the current delimiter is kept, so a stored one that the list does not
    // offer survives.
    GeneralPreferences().csvDelimiter = DataOf(m_csvDelimiter, GeneralPreferences().csvDelimiter);
}

void TMainPreferencesDialog::ApplyAudioAndFormatValues()
{
    TGeneralPreferences& p = GeneralPreferences();
    ReferencePitch() = m_freqA3->GetValue();
    const bool aes17 = m_aes17->isChecked();
    // The difference is taken before the setting is overwritten, and the signal follows the write,
    // so a receiver that reads the preference finds the new value. An unchanged box sends nothing.
    const bool aes17Changed = aes17 != p.aes17;
    p.aes17 = aes17;
    if (aes17Changed)
        if (TApplication* application = TApplication::GetInstance())
            QMetaObject::invokeMethod(application, "signalNewAes17Setting");

    // The reverse of the conversion in LoadAudioPage: any fraction of a sample is dropped first,
    // then the result is rounded to the nearest millisecond.
    gWavePreferences.defFadeTimeAsMs =
        int32_t(RoundAway(std::trunc(m_defFadeTime->GetValue()) * 1000.0 / SamplesPerSecond(m_defFadeTime)));
    gWavePreferences.defFadeShape = EFadeShape(DataOf(m_defFadeshape, 0));

    const TMidiSnapshot midi = MidiFromControls();
    const MidiNoteDisplay& current = GlobalMidiNoteDisplay();
    // Compared with the format now in force rather than with the snapshot, so the signal is sent
    // only if the global value really changes.
    if (midi != TMidiSnapshot{int(current.numberStyle), int(current.keyStyle), int(current.arrangement)}) {
        GlobalMidiNoteDisplay() = {EMidiNoteStyle(midi.numberStyle), EMidiNoteStyle(midi.keyStyle),
                                   MidiNoteDisplay::EArrangement(midi.arrangement)};
        if (TApplication* application = TApplication::GetInstance())
            QMetaObject::invokeMethod(application, "signalNewMidiNoteFormat");
    }
}

void TMainPreferencesDialog::ApplyDisplayValues()
{
    TFileHistorian::SetLimits({.menuLimit = m_numLruFiles->GetIntValue(),
                               .keepLimit = m_numLruFilesEx->GetIntValue(),
                               .folderLimit = m_numRecentFolders->GetIntValue()});
    ShowToolTips() = m_showTips->isChecked();
    const int afterClosing = DataOf(m_afterClosingActiveTab, TTabGroup::AfterClosingTabRule());
    // The manager is preferred when it exists; without one the rule is set directly on the tab
    // groups, so the choice is kept either way.
    if (TWindowManager* manager = TWindowManager::Instance())
        manager->SetAfterClosingTab(afterClosing);
    else
        TTabGroup::SetAfterClosingTabRule(afterClosing);
    if (auto* application = TGuiApplication::GetInstance())
        application->SetStartupScreenEnabled(m_startupSplashScreen->isChecked());

    TGeneralPreferences& p = GeneralPreferences();
    const int zoom = m_zoomStep->GetIntValue();
    // The zoom step is shown on the Options page but applied here. Visiting every widget of the
    // application is needed only after a change, and the factor is stored before the wave controls
    // are told to update.
    if (zoom != p.horzZoomFactor) {
        p.horzZoomFactor = zoom;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* control = qobject_cast<TWaveControl*>(widget))
                control->UpdateZoomPageStep();
        // TODO(montage): the zoom slider of each montage view takes the new page step.
    }
}

void TMainPreferencesDialog::ApplyOptionValues()
{
    TGeneralPreferences& p = GeneralPreferences();
    if (auto* application = TGuiApplication::GetInstance())
        application->State().autoShowBackgroundTasks = m_autoTaskMonitor->isChecked();
    p.playAlarmAfterLongTask = m_alarm->isChecked();
    p.alarmForBlockingTasksOnly = m_alarmForBlockingTasksOnly->isChecked();
    p.alarmTimeAsSeconds = int(m_alarmTime->GetValue() / SamplesPerSecond(m_alarmTime));
    p.alarmSoundFile = m_alarmSound->GetFilePath();
    TFileName::SetWindowsCompatibleNames(m_windowsCharCompatibility->isChecked());
}

// Writes the alternative file browser unconditionally, but the external editors only where they
// differ.
void TMainPreferencesDialog::ApplyExternalApplications()
{
    TAlternativeFileBrowser& browser = AlternativeFileBrowser();
    browser.enabled = m_useAltFileBrowser->isChecked();
    browser.application = m_altFileBrowser->GetFilePath();
    // The display name is derived from the chosen application at each apply, so it cannot keep the
    // name of an earlier one.
    browser.displayName = browser.application.GetFileName(false).ToQString();
    browser.argumentTemplate = m_altFileBrowserCmdLine->text();

    auto& entries = TAutoSetting_WaveExternalEditor::Instance().entries;
    bool changed = false;
    for (int index = 0; index < m_externalEditorBoxes.size() && index < int(entries.size()); ++index) {
        const TFileName chosen = m_externalEditorBoxes[index]->GetFilePath();
        if (!(chosen == entries[size_t(index)])) {
            entries[size_t(index)] = chosen;
            changed = true;
        }
    }
    // One refresh after the loop serves any number of changed editors, and none is made if all
    // paths are as before.
    if (changed)
        RefreshExternalEditorActions();
}

// Runs after ApplyChanges because it relies on what that has stored: the alarm sound, the values
// that the document views show, and the synchronisation options.
void TMainPreferencesDialog::ChangesApplied()
{
    const TFileName sound = GeneralPreferences().alarmSoundFile;
    // The folder of the sound becomes the next starting folder of the selector; /sounds/bell.wav
    // registers /sounds. An empty path leaves the registered folder alone.
    if (!sound.IsEmpty())
        RegisterPath(kAlarmSoundsKey, EPathUse::Open, TFileName(QFileInfo(sound.ToQString()).path()));
    if (TDocManager* manager = TDocManager::GetInstance())
        for (TDocument* document : manager->GetDocuments())
            document->UpdateClientViews(false);
    StoreSyncOptions(m_syncOptions, false);
}

// Puts back the MIDI note format if it differs from the one at construction, whoever changed it,
// and sends the same signal as applying does. An unchanged format returns early, so cancelling
// usually costs no update.
void TMainPreferencesDialog::ChangesRejected()
{
    const MidiNoteDisplay& current = GlobalMidiNoteDisplay();
    if (m_midiSnapshot == TMidiSnapshot{int(current.numberStyle), int(current.keyStyle), int(current.arrangement)})
        return;
    GlobalMidiNoteDisplay() = {EMidiNoteStyle(m_midiSnapshot.numberStyle), EMidiNoteStyle(m_midiSnapshot.keyStyle),
                               MidiNoteDisplay::EArrangement(m_midiSnapshot.arrangement)};
    if (TApplication* application = TApplication::GetInstance())
        QMetaObject::invokeMethod(application, "signalNewMidiNoteFormat");
}

TDialogAdapter* CreateGeneralPreferencesAdapter(QWidget* parent)
{
    auto* dialog = new TMainPreferencesDialog(parent, true);
    // Replaces the dialog window type with the plain widget type, so that it can be laid out
    // inside its parent. Qt hides a widget whose flags are changed this way, so it has to be shown
    // afterwards.
    dialog->setWindowFlags(Qt::CustomizeWindowHint);
    return new TDialogAdapter(dialog);
}
