/*
 * Connects the master section's live-input slot with the chosen recording bus and sample rate. The
 * choices live in the shared variables liveInputBusId and liveInputSampleRate. They reach the
 * slot's parameter block once per run through ApplyLiveInputParameters, or when a menu entry is
 * picked, and in that case are also pushed into the running element. Starting a live render uses a
 * stream that already runs, or else applies the choices, switches the slot on and waits for the
 * result.
 */
#include "processing/master_section/ms_live_input_menu.h"

#include "app/sonarix_application.h"
#include "audio/widgets/rates/sample_rate_menu_editor.h"
#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_engine/elements/live_input_settings.h"
#include "audio_engine/elements/live_source_opcodes.h"
#include "audio_io/connections/audio_connections_config.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/devices/kovio_facade.h"
#include "base/strings/qstring_tools.h"
#include "processing/master_section/ms_master_section.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/style/icons/named_icons.h"

#include <QActionGroup>
#include <QCoreApplication>

namespace {

QString Text(const char* text)
{
    return QCoreApplication::translate("Audio", text);
}

// Gives null for a slot without an element, without parameters or with a block of another type, so
// callers have to test the result. It also refreshes parameterLink, which PushToElement sends;
// call it before each push.
TLiveSourceOpcodes* SlotParameters(TPluginReference& slot)
{
    if (!slot.element)
        return nullptr;
    // The published view follows the element's current block.
    slot.parameterLink = slot.element->parameters ? slot.element->parameters->Reference() : nullptr;
    return dynamic_cast<TLiveSourceOpcodes*>(slot.element->parameters);
}

// The slot is looked up anew at each call, because the section may not exist yet or any more.
TPluginReference* LiveInputSlot()
{
    TMasterSection* section = TMasterSection::instance();
    return section ? section->liveSourceElement() : nullptr;
}

void EnsureDevice()
{
    if (TKovioFacade* facade = TKovioFacade::Instance())
        facade->ensureActiveAudioDevice();
}

bool Recording()
{
    // TODO(audio_io): the audio engine's recording flag, once recording exists.
    return false;
}

void StartRender()
{
    if (TActionRegistry* registry = TActionRegistry::MainWindowRegistry())
        registry->TriggerAction("ActStartRender");
}

/// Pushes the slot's block into its running element, unless the slot is switched off.
void PushToElement(TPluginReference& slot)
{
    if (!slot.hardwiredBypass && slot.element && slot.parameterLink)
        slot.element->ap_setParameter(slot.parameterLink);
}

void AnnounceActivation()
{
    if (auto* application = TSonarixApplication::GetInstance())
        emit application->signalLiveInputActivationChange();
}

/// The (id, name) pairs of the recording buses; an unnamed bus is "Recording Bus #n", n counting the unnamed ones.
QVector<std::pair<qint64, QString>> GetRecordingBusList()
{
    // The position in this list becomes the Bus value of the parameters, so the order has to stay
    // that of the configuration. Only unnamed buses raise the counter: "A", "", "B", "" gives A,
    // Recording Bus #1, B, Recording Bus #2.
    QVector<std::pair<qint64, QString>> list;
    int unnamed = 0;
    for (const TRecordingBus& bus : TAudioConnectionsConfig::Current().recordingBuses)
        list.append({bus.token, bus.name.isEmpty() ? Text("Recording Bus #%1").arg(++unnamed) : bus.name});
    return list;
}

} // namespace

void ApplyLiveInputParameters()
{
    if (liveInputDefaultsApplied)
        return;
    // Set before the slot is looked up, so the first call counts even if it finds no parameter
    // block.
    liveInputDefaultsApplied = true;
    EnsureDevice();
    TPluginReference* slot = LiveInputSlot();
    TLiveSourceOpcodes* block = slot ? SlotParameters(*slot) : nullptr;
    if (!block)
        return;
    // The saved choice is a bus id, while the parameter takes a position, so the id is translated
    // first.
    block->SetValue(TLiveSourceOpcodes::Bus, RecordingBusIndexOf(liveInputBusId));
    block->SetValue(TLiveSourceOpcodes::SampleRate, GetSampleRateForLiveSourcePlugin());
}

// Each call clears the menu and fills it again, so the check marks show the state at that moment.
// The handlers keep the address of the slot, which must stay valid as long as an entry can be
// picked.
void BuildLiveInputMenu(QWidget* parent, TPluginReference& slot, TMenu& menu)
{
    EnsureDevice();
    menu.clear();
    const QVector<std::pair<qint64, QString>> buses = GetRecordingBusList();
    TLiveSourceOpcodes* block = SlotParameters(slot);
    TPluginReference* slotPointer = &slot;

    menu.addSection(Text("Input Bus"));
    auto* busGroup = new QActionGroup(&menu);
    busGroup->setExclusive(true);
    for (int i = 0; i < buses.size(); ++i) {
        QAction* action = menu.addAction(TitleOrUntitled(buses[i].second.trimmed()));
        // The handler uses this position twice: to find the id to save and as the Bus value.
        action->setData(i);
        action->setCheckable(true);
        // Without a parameter block no bus is checked.
        action->setChecked(block && i == block->busIndex);
        action->setWhatsThis(Text("Use this bus as input bus."));
        busGroup->addAction(action);
    }
    // The list is captured by value because the handler runs after this function has returned. The
    // positions in the actions then still match the buses that were shown, even if the
    // configuration has changed since.
    QObject::connect(busGroup, &QActionGroup::triggered, &menu, [slotPointer, buses](QAction* action) {
        const int index = action->data().toInt();
        if (index >= 0 && index < buses.size())
            liveInputBusId = buses[index].first;
        // The block is fetched again here, since the element may have another one than when the
        // menu was built.
        if (TLiveSourceOpcodes* parameters = SlotParameters(*slotPointer)) {
            parameters->SetValue(TLiveSourceOpcodes::Bus, index);
            PushToElement(*slotPointer);
        }
        AnnounceActivation();
        // TODO(processing): refresh the master section's live-input slot state once the slot has one to show.
    });

    menu.addSection(Text("Sample Rate"));
    auto* rateGroup = new QActionGroup(&menu);
    rateGroup->setExclusive(true);
    const int current = GetSampleRateForLiveSourcePlugin();
    const bool recording = Recording();
    for (QAction* action : BuildSampleRateMenuActions(parent, &menu, current)) {
        // Entries without data carry no rate. In the group they would make the handler store 0,
        // which is what toInt gives for an invalid value.
        if (action->data().isValid() && !action->isSeparator()) {
            action->setCheckable(true);
            action->setChecked(action->data().toInt() == current);
            rateGroup->addAction(action);
        }
        action->setEnabled(!recording);
        menu.addAction(action);
    }
    QObject::connect(rateGroup, &QActionGroup::triggered, &menu, [slotPointer](QAction* action) {
        // Saved before the slot is asked, so the choice is kept even if there is no block to take
        // it.
        liveInputSampleRate = action->data().toInt();
        if (TLiveSourceOpcodes* parameters = SlotParameters(*slotPointer)) {
            parameters->SetValue(TLiveSourceOpcodes::SampleRate, liveInputSampleRate);
            PushToElement(*slotPointer);
        }
    });

    AddSeparatorAction(&menu);
    TActionRegistry* registry = TActionRegistry::MainWindowRegistry();
    // The action is looked up and not made here, so the text and the enabled state set below
    // change wherever else it is shown.
    if (TAction* render = registry ? registry->FindAction("ActLiveInputAndRender") : nullptr) {
        render->setText(Text("Live Input Rendering..."));
        menu.addAction(render);
        const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
        render->setEnabled(!(mediator && mediator->isPlaying()));
    }
    if (TAction* connections = registry ? registry->FindAction("ActEditAudioDeviceInputConfig") : nullptr)
        menu.addAction(connections);
    // TODO(qtx): show the help page {4a7e7d53-ca69-e0bd-408f-8c7fda96f826} once the help viewer exists.
    AddCallbackAction(
        &menu, GetNamedIcon("help 16"), Text("Help"), [](bool) {}, &menu)
        ->setEnabled(false);
}

void ActivateLiveInputAndRender()
{
    TPluginReference* slot = LiveInputSlot();
    TMasterSection* section = TMasterSection::instance();
    // With the slot on and the queue already streaming live there is nothing to switch, and
    // rendering can begin at once.
    if (slot && !slot->hardwiredBypass && section && section->playbackQueue() &&
        section->playbackQueue()->status() == LiveStreaming) {
        StartRender();
        return;
    }
    if (Recording())
        return;
    // Comes before the switch, so that the block holds the saved bus and rate when the slot goes
    // on.
    ApplyLiveInputParameters();
    if (section && slot)
        section->switchElement(slot, true, [](bool started) {
            // Rendering hangs on the callback because the start may fail, and then nothing is
            // rendered.
            if (started)
                StartRender();
        });
}
