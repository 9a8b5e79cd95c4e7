/*
 * Runs the dialog that edits the current audio connections in place, together with the functions
 * that prepare and open it. ConfigToControls loads the configuration into the widgets,
 * ControlsToConfig collects them again, and OnCloseOk normalises, saves and applies the result.
 * Choosing another device goes through SwitchDevice, which keeps separate last settings per device
 * id, while a refresh rescans the device list. PrepareAudioConnectionsEditing has to succeed
 * before a dialog is created: it pauses the processor, and the destructor lifts that pause.
 * File-level flags carry the open state and the requested tab between the functions and the
 * dialog.
 */
#include "audio_io/connections/dialogs/audio_connections_dialog.h"

#include "audio/widgets/rates/sample_rate_menu_editor.h"
#include "audio/widgets/time/time_spin_box.h"
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_io/connections/audio_connections_config.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/connections/dialogs/device_port_naming_dialog.h"
#include "audio_io/devices/kovio_processor.h"
#include "audio_io/devices/kovio_system.h"
#include "base/file_names/file_name.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/log/product_log_categories.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/dialogs/dialog_helpers.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/presets/preset_box.h"
#include "qtx/style/cursors/wait_cursor.h"
#include "qtx/tool/widgets/combo_boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>

namespace {

// True from the start of the constructor to the destructor; ShowAudioConnections uses it to refuse
// a second dialog.
std::atomic<bool> gDialogOpen = false;
/// Raised when the device list may have changed; a refresh follows at the next tick of the page's timer.
std::atomic<bool> gDeviceListChanged = false;
// Holds a meaningful tab only while gTabRequested is set. The request has to be made before the
// dialog is shown, because showEvent reads it, and it lasts until the dialog is destroyed.
int gRequestedTab = 0;
bool gTabRequested = false;
/// The policy last stored while the Release Driver group was checked; shown again for a policy of 0.
int gReleasePolicyMemory = 0;

// A raised device flag is thus picked up about a quarter of a second later while the page is
// visible.
constexpr int kRefreshMilliseconds = 250;

// The choices in milliseconds. A stored value that is not listed leaves the combo blank, and
// ControlsToConfig then writes 75, which should therefore stay in the list.
const int kBrixGuardTimes[] = {10, 25, 50, 75, 100, 150, 200};

// Selects by data without signals, so that loading the config does not count as a user's edit; for
// the device combo it would even switch the device. Data that is not found clears the selection.
void SelectData(QComboBox* combo, const QVariant& data)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(combo->findData(data));
}

void ReplaceDeviceList(const QVector<TKovioDevice>& devices)
{
    // The device system keeps the list with the port names it knows; the names of devices that it no longer lists go.
    QVector<TAudioDeviceEntry>& list = AudioDeviceList();
    // The new list is built aside, and the shared one is replaced in a single assignment at the
    // end. A device without known port names gets an entry with empty port lists.
    QVector<TAudioDeviceEntry> kept;
    for (const TKovioDevice& device : devices) {
        TAudioDeviceEntry entry{.deviceId = device.id, .deviceName = device.name};
        if (const TAudioDeviceEntry* known = FindDevicePortNames(device.id)) {
            entry.inputPortNames = known->inputPortNames;
            entry.outputPortNames = known->outputPortNames;
        }
        kept.append(entry);
    }
    list = kept;
}

// Turns a device id into the name under which its last settings are saved and loaded. An empty id
// is returned before MakeValidName, because callers take an empty result to mean that there is no
// device to save or load for.
QString ValidNameOf(const QByteArray& id)
{
    QString name = QString::fromUtf8(id);
    if (name.isEmpty())
        return name;
    TFileName::MakeValidName(name);
    return name;
}

} // namespace

// The order of the steps matters: the combos need their entries before ConfigToControls can select
// any of them, and the preset box needs its preset before its title is refreshed. Edits go
// directly into the current configuration, not into a copy.
TAudioConnectionsDialog::TAudioConnectionsDialog(QWidget* parent, bool embedded)
    : TDialog(parent, embedded ? kEmbeddedDialogFlags : kStandardDialogFlags),
      m_config(&TAudioConnectionsConfig::Current())
{
    gDialogOpen = true;
    // -1 stands for no effect bus, unlike the other two indices, which start at the main bus.
    m_currentExternalFxBus = m_config->externalFxBuses.isEmpty() ? -1 : 0;
    setupUi(this);
    m_buttonBox->hide();
    setSizeGripEnabled(false);
    FillDeviceCombo();
    SetupBusPages();
    SetupSampleRateComboBox();
    for (int time : kBrixGuardTimes)
        m_brixGuardCombo->addItem(tr("%1 ms").arg(time), time);
    ConnectControls();
    Ui::AudioConnectionsDialog::m_presetBox->SetPreset(this, m_config, true);
    // A loaded preset may name another device, so it takes the same path as a change in the device
    // combo.
    connect(Ui::AudioConnectionsDialog::m_presetBox, &TPresetBox::signalLoadedPreset, this, [this] { SwitchDevice(); });
    ConfigToControls();
    Ui::AudioConnectionsDialog::m_presetBox->RefreshTitle();
    if (TKovioFacade* facade = TKovioFacade::Instance()) {
        // Queued, so the reset handling runs from the event loop after the code that sent the
        // signal has returned. The facade is looked up again because it may be gone by then.
        connect(
            facade, &TKovioFacade::signalDeviceReset, this,
            [this] {
                if (TKovioFacade* current = TKovioFacade::Instance())
                    current->startProcessCallback(false);
                ConfigToControls();
            },
            Qt::QueuedConnection);
        connect(facade, &TKovioFacade::signalNewDevice, this, &TAudioConnectionsDialog::_Refresh, Qt::QueuedConnection);
    }
    connect(m_refresh, &QToolButton::clicked, this, &TAudioConnectionsDialog::_Refresh);
    connect(m_controlPanel, &QToolButton::clicked, this, [] {
        if (TKovioFacade* facade = TKovioFacade::Instance())
            facade->openControlPanel();
    });
    connect(m_portNames, &QToolButton::clicked, this, &TAudioConnectionsDialog::EditPortNames);
    // Postponed until the constructor is done and the event loop runs.
    QMetaObject::invokeMethod(
        this, [this] { _AdjustHeight(0); }, Qt::QueuedConnection);
    m_constructed = true;
    StartRefreshTimer();
}

// Undoes what opening has set up: the timer, the tab request, the open flag and the pause of the
// processor that PrepareAudioConnectionsEditing switched on.
TAudioConnectionsDialog::~TAudioConnectionsDialog()
{
    StopRefreshTimer();
    gTabRequested = false;
    gDialogOpen = false;
    if (TKovioProcessor* processor = TKovioProcessor::Instance())
        processor->pausedForSettings = false;
}

bool TAudioConnectionsDialog::IsOpen()
{
    return gDialogOpen;
}

void TAudioConnectionsDialog::RequestStartTab(int tab)
{
    gRequestedTab = tab;
    gTabRequested = true;
}

// Lists the known devices by name with their id as data, and selects the configured one by an
// exact match of the id. A configured device that is not listed leaves the combo without a
// selection.
void TAudioConnectionsDialog::FillDeviceCombo()
{
    const QSignalBlocker block(m_deviceCombo);
    m_deviceCombo->clear();
    for (const TAudioDeviceEntry& entry : AudioDeviceList())
        m_deviceCombo->addItem(entry.deviceName, entry.deviceId);
    m_deviceCombo->setCurrentIndex(
        m_deviceCombo->findData(m_config->deviceId, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // The combo is filled again by every refresh, but the handler is connected once; a second
    // connection would switch the device twice per change.
    if (!std::exchange(m_deviceHandlersConnected, true))
        connect(m_deviceCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
            GetProxy()->_ChangedPreset();
            SwitchDevice();
        });
}

// The leading colons call the free function of the same name, not this method. The rate of 44100
// is a start value that ConfigToControls replaces with the preferred one.
void TAudioConnectionsDialog::SetupSampleRateComboBox()
{
    ::SetupSampleRateComboBox(m_sampleRate, 44100, {});
    SetComboCurrentData(m_sampleRate, 44100, true);
    m_sampleRate->setProperty("_cm_LastSelectedSampleRate", 44100);
}

// Reports edits to the preset box. The buttons are connected by clicked, which setChecked does not
// send, so loading a config into them is not taken for an edit. The latency box follows toggled
// instead, as it must match the check box whoever changes it.
void TAudioConnectionsDialog::ConnectControls()
{
    TrackChanges({m_sampleRate, m_brixGuardCombo});
    for (TAbstractNumericSpinBox* box :
         std::initializer_list<TAbstractNumericSpinBox*>{m_sampleRateChangeTimeout, m_recordLatency})
        connect(box, &TAbstractNumericSpinBox::signalNewValue, GetProxy(), &TDialogProxy::_ChangedPreset);
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             m_playbackFadeInCheckBox, m_playbackFadeOutCheckBox, m_releaseDriverWhenAppNotActive,
             m_releaseDriverWhenCorvino, m_adjustRecordLatency})
        connect(button, &QAbstractButton::clicked, GetProxy(), &TDialogProxy::_ChangedPreset);
    connect(m_releaseDriver, &QGroupBox::clicked, GetProxy(), &TDialogProxy::_ChangedPreset);
    connect(m_adjustRecordLatency, &QCheckBox::toggled, m_recordLatency, &QWidget::setEnabled);
}

// Null when no device is selected or when its port names are not known, so callers have to check
// the result.
const TAudioDeviceEntry* TAudioConnectionsDialog::CurrentDeviceEntry() const
{
    if (m_deviceCombo->currentIndex() < 0)
        return nullptr;
    return FindDevicePortNames(m_deviceCombo->currentData().toByteArray());
}

// Loads the whole configuration and returns each page to its first bus. Ports that the device
// lacks are removed before the tables are filled from the maps.
void TAudioConnectionsDialog::ConfigToControls()
{
    // While the lock is held, SwitchDevice returns at once, so loading the controls cannot start a
    // change of device.
    const TUpdateLock lock(this);
    m_currentPlaybackBus = 0;
    m_currentRecordingBus = 0;
    m_currentExternalFxBus = m_config->externalFxBuses.isEmpty() ? -1 : 0;
    SelectData(m_deviceCombo, m_config->deviceId);
    const TAudioDeviceEntry* device = CurrentDeviceEntry();
    // Without a known device the port checks are skipped, so the connections of a device that is
    // currently absent are kept in the config.
    if (device)
        m_config->RemoveInvalidPlaybackPorts(int(device->outputPortNames.size()));
    FillOutputBusList();
    RebuildOutputChannelModel();
    if (device)
        m_config->RemoveInvalidRecordingPorts(int(device->inputPortNames.size()));
    FillInputBusList();
    RebuildInputChannelModel();
    if (device)
        m_config->RemoveInvalidExternalFxPorts(int(device->outputPortNames.size()), int(device->inputPortNames.size()));
    FillFxBusList();
    RebuildFxPage();
    SelectData(m_sampleRate, m_config->preferredSampleRate);
    m_sampleRate->setProperty("_cm_LastSelectedSampleRate", m_config->preferredSampleRate);
    m_sampleRateChangeTimeout->SetValue(m_config->sampleRateTimeout);
    m_recordLatency->SetValue(m_config->recordingLatency);
    m_adjustRecordLatency->setChecked(m_config->adjustRecordingLatency);
    m_recordLatency->setEnabled(m_config->adjustRecordingLatency);
    SelectData(m_brixGuardCombo, int(m_config->brixGuard));
    m_playbackFadeInCheckBox->setChecked(m_config->playbackFadeIn);
    m_playbackFadeOutCheckBox->setChecked(m_config->playbackFadeOut);
    const int policy = m_config->releaseDriverPolicy;
    m_releaseDriver->setChecked(policy != TAudioConnectionsConfig::kReleaseNever);
    if (gReleasePolicyMemory == 1 || policy == 1)
        m_releaseDriverWhenAppNotActive->setChecked(true);
    if (gReleasePolicyMemory == 2 || policy == 2)
        m_releaseDriverWhenCorvino->setChecked(true);
}

// The reverse of ConfigToControls. Layouts and port maps are missing here because their handlers
// write them directly.
void TAudioConnectionsDialog::ControlsToConfig()
{
    TDialog::UiToPreset();
    const QByteArray id = m_deviceCombo->currentData().toByteArray();
    // With nothing selected the stored device stays, so the settings of an absent device are not
    // detached from it.
    if (m_deviceCombo->currentIndex() >= 0 && !id.isEmpty()) {
        m_config->deviceId = id;
        m_config->deviceName = m_deviceCombo->currentText();
    }
    // 44100 is used when no sample rate is selected.
    m_config->preferredSampleRate = m_sampleRate->currentIndex() >= 0 ? m_sampleRate->currentData().toInt() : 44100;
    m_config->sampleRateTimeout = int(m_sampleRateChangeTimeout->GetValue());
    m_config->recordingLatency = int(m_recordLatency->GetValue());
    m_config->adjustRecordingLatency = m_adjustRecordLatency->isChecked();
    m_config->brixGuard = m_brixGuardCombo->currentIndex() >= 0 ? m_brixGuardCombo->currentData().toInt() : 75;
    m_config->playbackFadeIn = m_playbackFadeInCheckBox->isChecked();
    m_config->playbackFadeOut = m_playbackFadeOutCheckBox->isChecked();
    // The choice between 1 and 2 is remembered only while the group is checked, so switching the
    // group off does not lose it.
    if (m_releaseDriver->isChecked()) {
        m_config->releaseDriverPolicy = m_releaseDriverWhenAppNotActive->isChecked() ? 1 : 2;
        gReleasePolicyMemory = m_config->releaseDriverPolicy;
    } else {
        m_config->releaseDriverPolicy = TAudioConnectionsConfig::kReleaseNever;
    }
    StoreCurrentBuses();
}

// Normalising comes first, so that the saved and the applied configuration are the same.
void TAudioConnectionsDialog::OnCloseOk()
{
    qCInfo(LogCategoryAudioConnections) << "TAudioConnectionsDialog::OnCloseOk";
    m_config->Normalize();
    m_config->SaveLast(nullptr, {});
    if (TKovioSystem* system = TKovioSystem::Instance())
        system->applyAudioConnectionsConfig(*m_config);
}

void TAudioConnectionsDialog::_Refresh()
{
    qCInfo(LogCategoryAudioStreaming) << "Start of"
                                      << "TAudioConnectionsDialog::_Refresh";
    const TWaitCursor busy;
    gDeviceListChanged = true;
    // If there is no facade, the list stays empty and the combo offers no device.
    AudioDeviceList().clear();
    if (TKovioFacade* facade = TKovioFacade::Instance()) {
        // The device is released before the scan; the list it returns then replaces the shared
        // one.
        facade->releaseAudioDevice();
        ReplaceDeviceList(facade->updateKovioDeviceList());
    }
    // The combo comes first, because ConfigToControls selects the device in it and takes the port
    // counts from that selection.
    FillDeviceCombo();
    ConfigToControls();
    qCInfo(LogCategoryAudioStreaming) << "End of"
                                      << "TAudioConnectionsDialog::_Refresh";
}

// Saves the settings of the old device, loads those of the new one, hands device and config to the
// audio system and shows the result. Both the device combo and a loaded preset lead here.
void TAudioConnectionsDialog::SwitchDevice()
{
    if (IsUpdateLocked())
        return;
    // Must come before ControlsToConfig, which replaces deviceId with the new choice; the settings
    // would otherwise be saved under the wrong device.
    if (const QString previous = ValidNameOf(m_config->deviceId); !previous.isEmpty())
        m_config->SaveLast(nullptr, previous);
    ControlsToConfig();
    // Kept aside because LoadLast can overwrite the device in the config; both values are put back
    // afterwards.
    const QByteArray id =
        m_deviceCombo->currentIndex() >= 0 ? m_deviceCombo->currentData().toByteArray() : QByteArray();
    const QString name = m_deviceCombo->currentIndex() >= 0 ? m_deviceCombo->currentText() : QString();
    const QString context = ValidNameOf(id);
    // For a device without saved settings the buses are cleared rather than inherited from the
    // previous device, and the main buses are created again further down.
    if (context.isEmpty() || !m_config->LoadLast(true, context)) {
        m_config->playbackBuses.clear();
        m_config->recordingBuses.clear();
        m_config->externalFxBuses.clear();
    }
    // The last settings of the device may name it otherwise; the choice in the combo holds.
    if (!id.isEmpty()) {
        m_config->deviceId = id;
        m_config->deviceName = name;
    }
    if (TKovioFacade* facade = TKovioFacade::Instance()) {
        // The device is replaced first, then given the configuration, and the process callback
        // starts last.
        facade->replaceLoadedDevice({id, name});
        if (TKovioSystem* system = TKovioSystem::Instance())
            system->applyAudioConnectionsConfig(*m_config);
        facade->startProcessCallback(false);
    }
    // The pages show bus 0 after loading, so both main buses have to exist before ConfigToControls
    // runs.
    m_config->EnsureMainPlaybackBus();
    m_config->EnsureMainRecordingBus();
    ConfigToControls();
}

void TAudioConnectionsDialog::EditPortNames()
{
    const TAudioDeviceEntry* entry = CurrentDeviceEntry();
    if (!entry)
        return;
    // The naming dialog gets copies of the device's own port names and of the names chosen by the
    // user, so cancelling it changes nothing in the config.
    TDevicePortNames names{entry->inputPortNames, m_config->inputPortNames, entry->outputPortNames,
                           m_config->outputPortNames};
    // Opens on the inputs, 0, from the recording tab and on the outputs, 1, from any other.
    const int direction = m_tabs->currentWidget() == m_tabRecord ? 0 : 1;
    if (!TDevicePortNamingDialog::EditPortNames(this, nullptr, names, direction))
        return;
    ControlsToConfig();
    m_config->inputPortNames = names.inputDisplayNames;
    m_config->outputPortNames = names.outputDisplayNames;
    // The port tables show these names, so all three pages are rebuilt.
    RebuildOutputChannelModel();
    RebuildInputChannelModel();
    RebuildFxPage();
    Ui::AudioConnectionsDialog::m_presetBox->RefreshTitle();
}

// An id of 0 means that no timer runs. The constructor and showEvent both call this, and the check
// keeps the second call from starting another timer.
void TAudioConnectionsDialog::StartRefreshTimer()
{
    if (!m_refreshTimer)
        m_refreshTimer = startTimer(kRefreshMilliseconds, Qt::CoarseTimer);
}

void TAudioConnectionsDialog::StopRefreshTimer()
{
    // The id is reset as the timer ends, so that it can be started again and is not killed twice.
    if (m_refreshTimer)
        killTimer(std::exchange(m_refreshTimer, 0));
}

void TAudioConnectionsDialog::timerEvent(QTimerEvent* event)
{
    if (m_refreshTimer && event->timerId() == m_refreshTimer) {
        if (gDeviceListChanged) {
            qCInfo(LogCategoryAudioStreaming) << "Refresh kovio devices because of dirty flag";
            // The timer rests during the refresh, so a slow scan cannot be interrupted by further
            // ticks of its own.
            StopRefreshTimer();
            _Refresh();
            // Cleared after the refresh because _Refresh raises the flag itself; cleared
            // beforehand, it would cause a new scan at each tick.
            gDeviceListChanged = false;
            StartRefreshTimer();
        }
        return;
    }
    TDialog::timerEvent(event);
}

void TAudioConnectionsDialog::showEvent(QShowEvent* event)
{
    TDialog::showEvent(event);
    StartRefreshTimer();
    if (gTabRequested)
        m_tabs->setCurrentIndex(gRequestedTab);
    // The bus lists have their final size only once the page is laid out.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FitTableHeight(m_playbackPortMapTableWidget, m_outputBusList);
            FitTableHeight(m_recordPortMapTableWidget, m_inputBusList);
        },
        Qt::QueuedConnection);
    // TODO(processing): disable the master section's panel while the connections are edited.
}

// A hidden page does not rescan the devices. A change flagged meanwhile stays raised and is
// handled after the page is shown again.
void TAudioConnectionsDialog::hideEvent(QHideEvent* event)
{
    StopRefreshTimer();
    TDialog::hideEvent(event);
}

// Returns true when the dialog may be created. The refusals come before anything is paused, so a
// false result leaves the processor running.
bool PrepareAudioConnectionsEditing()
{
    // The device layer is made on first use, and editing its connections is one.
    const TAudioDeviceMediator* mediator = &TAudioDeviceMediator::Instance();
    TKovioFacade* facade = TKovioFacade::Instance();
    if (!facade)
        return false;
    // TODO(audio_engine): monitoring and registered live inputs make the engine busy too.
    // TODO(audio_io): so does a running recorder thread.
    if ((mediator->isPlaying() || !mediator->m_recordingMontage.isNull())) {
        ShowErrorMessage(QCoreApplication::translate(
            "TAudioConnectionsDialog", "To open the Audio Preferences, you must stop playback, recording, and "
                                       "monitoring."));
        return false;
    }
    // TODO(plugins): refuse while an external effect's plug-in window is open: "To open the Audio Preferences, the
    // Master Section must not contain External FX plug-ins.You must also close all External FX plug-in windows in the
    // audio montage."
    if (TAudioEngine* engine = TAudioEngine::Instance())
        if (TAudioQueueThread* playback = engine->playbackQueue())
            playback->executeAction(3);
    // Stays set until the destructor of the dialog clears it, so a successful call should be
    // followed by creating the dialog.
    if (TKovioProcessor* processor = TKovioProcessor::Instance())
        processor->pausedForSettings = true;
    facade->ensureActiveAudioDevice();
    ReplaceDeviceList(facade->updateKovioDeviceList());
    return true;
}

// Builds the page for embedding in a host. It does not prepare the audio side; the caller does
// that first, as ShowAudioConnections shows.
TDialogAdapter* CreateAudioConnectionsPage(QWidget* parent)
{
    auto* dialog = new TAudioConnectionsDialog(parent, true);
    dialog->setWindowFlags(Qt::CustomizeWindowHint);
    return new TDialogAdapter(dialog);
}

// The button codes and texts differ on purpose: the one labelled "OK" returns Cancel and just
// closes the message, while Ok belongs to "Open Audio Connections".
void OfferAudioConnections(const QString& text, int tab)
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    const int answer =
        AskWithCustomButtons(text,
                             {{.code = QMessageBox::Ok,
                               .text = QCoreApplication::translate("TAudioConnectionsDialog", "Open Audio Connections"),
                               .iconName = QStringLiteral("-")},
                              {.code = QMessageBox::Cancel,
                               .text = QCoreApplication::translate("TAudioConnectionsDialog", "OK"),
                               .iconName = QStringLiteral("-")}},
                             QMessageBox::Ok, {}, application ? application->GetMainWindow() : nullptr,
                             QCoreApplication::translate("TAudioConnectionsDialog", "No Audio Inputs Selected"));
    if (answer != QMessageBox::Ok)
        return;
    // Requested before the dialog is shown, since showEvent is where the tab is selected.
    TAudioConnectionsDialog::RequestStartTab(tab);
    ShowAudioConnections(application ? application->GetMainWindow() : nullptr);
}

void ShowAudioConnections(QWidget* parent)
{
    // TODO(shell): open the backstage's options page on its audio connections entry instead of a window.
    if (TAudioConnectionsDialog::IsOpen() || !PrepareAudioConnectionsEditing())
        return;
    // The host deletes itself on closing and takes the adapter along as its child. The Close
    // button reports rejected, which closes the host; finished then commits the page while the
    // adapter still exists.
    auto* host = new QDialog(parent, kStandardDialogFlags);
    host->setObjectName(QStringLiteral("AudioConnectionsHost"));
    host->setWindowTitle(QCoreApplication::translate("Ui::AudioConnectionsDialog", "Audio Connections"));
    host->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(host);
    TDialogAdapter* adapter = CreateAudioConnectionsPage(host);
    adapter->setParent(host);
    layout->addWidget(adapter->GetDialog());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, host);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, host, &QDialog::close);
    // Leaving the page always accepts it: the configuration is normalised, stored and applied.
    QObject::connect(host, &QDialog::finished, adapter, [adapter] { adapter->Commit(); });
    host->resize(800, 660);
    host->show();
}
