/*
 * Turns the master section's current state into a preset chain and applies such a chain back to
 * it. createPreset picks the parts named by its flags, copies each element's state and parameters
 * into an entry and tags it with a persistent code, which for effects equals the slot number.
 * applyPreset2 sorts the entries by code, refuses when slots are short or locked, removes what the
 * chain replaces, then inserts and loads entry by entry. A counter stays above zero while a chain
 * is being applied, and the choice of parts to save is kept as a setting.
 */
#include "processing/master_section/ms_presets.h"

#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_opcodes.h"
#include "base/settings/auto_setting.h"
#include "base/settings/config.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/threads/event_pumping.h"
#include "plugins/builtin/pi_dither.h"
#include "plugins/registry/pi_opcodes_config.h"
#include "plugins/registry/pi_plugin_table.h"
#include "processing/master_section/ms_audio_queue_preset.h"
#include "processing/master_section/ms_master_section.h"
#include "qtx/application/log/product_log_categories.h"
#include "qtx/dialogs/message_boxes.h"

#include <QCoreApplication>

#include <vector>

namespace {

// Above zero while applyPreset2 runs. It is a count and not a flag, so a nested application, for
// example one started by an event handled on the way, does not end the state for the outer one.
int gPresetApplications = 0;

class TAutoSetting_MasterSectionPreset : public TAutoSetting {
public:
    TAutoSetting_MasterSectionPreset() : TAutoSetting(200, "MasterSectionPreset") {}

protected:
    void ReadFromStream(TTaggedInputStream& in) override { Fields(in, MasterSectionPresetOptions()); }
    void WriteToStream(TTaggedOutputStream& out) override { Fields(out, MasterSectionPresetOptions()); }

private:
    // One function serves both directions, so reading and writing cannot drift apart in tags or
    // order.
    static void Fields(auto& stream, TMasterSectionPresetOptions& options)
    {
        stream.Field(options.saveEffectPlugins, "SaveEffectPlugins");
        stream.Field(options.saveResampling, "SaveResampling");
        stream.Field(options.saveMasterLevel, "SaveMasterLevel");
        stream.Field(options.finalProcessing, "FinalProcessing");
        stream.Field(options.savePlaybackProcessing, "SavePlaybackProcessing");
        // The tag is part of the stored format: respelling it would no longer match settings
        // already written under it.
        stream.Field(options.excludeLocked, "ExludeLocked");
    }
};

TAutoSetting_MasterSectionPreset gMasterSectionPresetSetting;

// Tied to the scope so that each early return of applyPreset2 also takes its count back.
struct TCounterScope {
    TCounterScope() { ++gPresetApplications; }
    ~TCounterScope() { --gPresetApplications; }
};

// A null element yields 0, so callers can pass on an element they did not find.
qint32 Dispatch(TPluginReference* element, EPluginCommand command, void* data = nullptr, qint32 value = 0)
{
    return element ? element->element->ap_dispatch(qint32(command), data, value, nullptr) : 0;
}

/// The element's current values as an "Opcodes" tree, or null when it has no parameter block.
std::unique_ptr<TConfig> ParametersTree(TPluginReference* element)
{
    TAbstractOpcodes* own = element->element->parameters;
    if (!own)
        return nullptr;
    TOpcodesReference* copy = own->Clone();
    Dispatch(element, EPluginCommand::ReadParameters, copy, SelectAll);
    auto tree = std::make_unique<TConfig>("Opcodes");
    StoreOpcodesInConfig(*copy->block, *tree);
    delete copy->block;
    return tree;
}

/// Loads a stored tree into a copy of the element's block and applies it whole; the UI registered for the element
/// hears of it.
void LoadParameters(TPluginReference* element, const TConfig& stored)
{
    TAbstractOpcodes* own = element ? element->element->parameters : nullptr;
    if (!own)
        return;
    TOpcodesReference* copy = own->Clone();
    // The stored tree is const and still belongs to the preset; working on a copy leaves the chain
    // fit to be applied again.
    TConfig tree(stored);
    RestoreOpcodesFromConfig(tree, *copy->block);
    Dispatch(element, EPluginCommand::SetParameters, copy, SelectAll);
    copy->block->SetMode(SelectAll);
    // The block handed to the UI is deleted right after this call, so the UI must not keep the
    // pointer.
    if (TAbstractPluginUi* ui = TAbstractPluginUi::FindForElement(element->serial))
        ui->aui_parametersChanged(element->key, copy->block);
    delete copy->block;
}

// The flag is shared by all callers: after the first warning, later ones stay silent for the rest
// of the process, whichever line they come from.
void WarnOnce(int line)
{
    static bool warned = false;
    if (!warned) {
        warned = true;
        qCWarning(LogCategoryAudioQueue) << "applyPreset2: more effect entries than slots" << line;
    }
}

QString Text(const char* text)
{
    return QCoreApplication::translate("Audio", text);
}

} // namespace

// The static is built on first use, so the setting object and other callers share one set of
// options whoever asks first.
TMasterSectionPresetOptions& MasterSectionPresetOptions()
{
    static TMasterSectionPresetOptions options;
    return options;
}

int PresetApplicationCounter()
{
    return gPresetApplications;
}

// Maps a slot to the code stored in presets, which keeps the panes in separate number ranges. Slot
// 5 stays 5, slot 18 becomes kPersistentFinalFirst + 1 and slot 21 becomes
// kPersistentPlaybackFirst + 2. A slot outside 0 to 23 gives -1.
int PersistentSlotIndex(int slot)
{
    if (slot >= 0 && slot <= 15)
        return slot;
    if (slot == TMasterSection::kResamplerSlot)
        return kPersistentResampler;
    if (slot == 17 || slot == 18)
        return kPersistentFinalFirst + slot - 17;
    if (slot >= 19 && slot <= 23)
        return kPersistentPlaybackFirst + slot - 19;
    return -1;
}

// Entries are appended and the list is not cleared first, so a chain that already holds entries
// keeps them in front of the new ones. The other fields set here are overwritten.
void createPreset(TMasterSection& section, TAudioQueuePreset& chain, int flags)
{
    // Pairs of slot and persistent code, in the order in which the entries are written. Slot -1
    // marks the elements that are fetched by their own accessor and not through a slot.
    std::vector<std::pair<int, int>> codes;
    if (flags & kPresetEffects)
        for (int s = 0; s < 16; ++s)
            codes.push_back({s, s});
    if (flags & kPresetResampling)
        codes.push_back({-1, kPersistentResampler});
    if (flags & kPresetMasterLevel)
        codes.push_back({-1, kPersistentMasterLevel});
    if (flags & kPresetFinalEffects) {
        codes.push_back({17, 100});
        codes.push_back({18, 101});
        if (section.internalDitherOn())
            codes.push_back({-1, kPersistentInternalDither});
    }
    // TODO(processing): the playback-processing pane exists once the master section window offers it.
    const bool playbackPane = true;
    if ((flags & kPresetPlaybackProcessing) && playbackPane)
        for (int s = 19; s <= 23; ++s)
            codes.push_back({s, 200 + s - 19});

    // TODO(plugins): the position of the shared plug-in window, and the focused slot of the master section window.
    chain.windowPosition = QPoint(0, 0);
    chain.focusedSlot = 0;
    chain.sampleRate = section.sampleRate();
    chain.channelCount = section.channelCount();
    const TSpeakerMap layout = section.channelLayout();
    // QByteArray copies the bytes, so the chain does not depend on the local layout after the
    // return.
    chain.channelLayout = QByteArray(reinterpret_cast<const char*>(layout.begin()), layout.GetCount());
    auto choice = [](bool included) { return included ? kPartIncluded : kPartExcluded; };
    chain.effectPlugins = choice(flags & kPresetEffects);
    chain.masterLevel = choice(flags & kPresetMasterLevel);
    chain.resampling = choice(flags & kPresetResampling);
    chain.finalEffects = choice(flags & kPresetFinalEffects);
    chain.playbackProcessing = choice((flags & kPresetPlaybackProcessing) && playbackPane);
    chain.excludeLocked = choice(flags & kPresetExcludeLocked);

    for (const auto& [slot, code] : codes) {
        TPluginReference* element = nullptr;
        if (code == kPersistentResampler) {
            element = section.resamplerElement();
            // A resampler that is bypassed or has 0 as its first parameter gets no entry. When the
            // chain is applied, the missing entry means that nothing switches the resampler on.
            if (!element || element->hardwiredBypass ||
                (element->element->parameters && element->element->parameters->GetValue(0) == 0.0))
                continue;
        } else if (code == kPersistentInternalDither) {
            element = section.internalDitherElement();
        } else if (code == kPersistentMasterLevel) {
            element = section.masterVolumeElement();
            // Neutral means a mix of 0 and a gain of exactly 1.0 on each channel in use. Leaving
            // the entry out loses nothing, because applyPreset2 resets gains and mix when the
            // master level is requested but absent from the chain.
            bool neutral = section.mix() == 0;
            for (int c = 0; c < section.channelCount(); ++c)
                neutral = neutral && section.channelGain(c) == 1.0f;
            if ((flags & kPresetSkipNeutral) && neutral)
                continue;
        } else {
            element = section.slotElement(slot);
        }
        if (!element || ((flags & kPresetExcludeLocked) && element->locked))
            continue;
        auto entry = std::make_unique<TAudioQueuePresetElement>();
        // TODO(plugins): window geometry, shading and visibility of plug-ins with a window of their own.
        entry->windowOpen = slot >= 0;
        if (slot >= 0) {
            // Bypass and channel processing are asked from the element itself, while on and locked
            // come from its reference.
            TPluginSlotSettings state;
            Dispatch(element, EPluginCommand::GetSlotSettings, &state);
            entry->on = !element->hardwiredBypass;
            entry->locked = element->locked;
            entry->bypassed = state.bypassed;
            entry->channelProcessing = state.channelProcessing;
        } else if (code == kPersistentInternalDither) {
            // On, locked and bypassed are taken from whatever slot 18 shows; the parameters
            // further down come from the internal dither itself.
            TPluginReference* shown = section.slotElement(TMasterSection::kDitherSlot);
            if (section.internalDitherOn() && shown) {
                TPluginSlotSettings state;
                Dispatch(shown, EPluginCommand::GetSlotSettings, &state);
                entry->on = !shown->hardwiredBypass;
                entry->locked = shown->locked;
                entry->bypassed = state.bypassed;
            }
        } else {
            entry->on = true;
            // Of the elements that reach this branch, only the resampler has its lock recorded;
            // the master volume is stored as unlocked.
            entry->locked = code == kPersistentResampler && element->locked;
        }
        entry->outputLayout = element->element->requestedLayout;
        entry->parameters = ParametersTree(element);
        entry->key = element->key;
        entry->slotName = PluginDisplayName(element->key);
        entry->slot = code;
        // release gives up ownership here, so from now on the entry belongs to the chain's list.
        chain.entries.Append(entry.release());
    }
}

std::unique_ptr<TAudioQueuePreset> createPreset(TMasterSection& section, int flags)
{
    auto chain = std::make_unique<TAudioQueuePreset>();
    createPreset(section, *chain, flags);
    return chain;
}

// With restore, effects return to the slots stored in the chain; without it they fill unlocked
// slots in turn from insertPosition, or from 0 when that is negative. The steps depend on their
// order: count, check, remove, make room, insert, then signal.
void applyPreset2(TMasterSection& section, const TAudioQueuePreset& chain, int flags, int insertPosition, bool restore,
                  int windowVisibility)
{
    Q_UNUSED(windowVisibility)
    const TCounterScope counter;
    // TODO(audio_io): tell the device mediator that the master section's chain is about to change.
    std::vector<int> finalSlots;
    std::vector<int> playbackSlots;
    bool hasMasterLevel = false;
    int effectCount = 0;
    // Translates codes back to slots: 100 and 101 become 17 and 18, and 200 to 204 become 19 to 23
    // (202 - 181 = 21). A code that matches no other case counts as an effect.
    for (const TAudioQueuePresetElement& entry : chain.entries) {
        if (entry.slot == 100 || entry.slot == 101)
            finalSlots.push_back(entry.slot - 83);
        else if (entry.slot == kPersistentInternalDither)
            finalSlots.push_back(18);
        else if (entry.slot >= 200 && entry.slot <= 204)
            playbackSlots.push_back(entry.slot - 181);
        else if (entry.slot == kPersistentMasterLevel)
            hasMasterLevel = true;
        else if (entry.slot != kPersistentResampler)
            ++effectCount;
    }
    // Asks slotElement and not slotPlugin, so a lock on the internal dither shown in slot 18
    // counts too. An empty slot is not locked.
    auto lockedAt = [&](int slot) {
        const TPluginReference* element = section.slotElement(slot);
        return element && element->locked;
    };
    const QString notEnough = Text("There are not enough free slots to insert all plug-ins.");
    if (flags & kPresetEffects) {
        int locked = 0;
        // Occupied but unlocked slots count as available because they are emptied below. With 3
        // locked slots 13 remain, so a chain of 14 effects is refused before anything has changed.
        for (int s = 0; s < 16; ++s)
            locked += lockedAt(s) ? 1 : 0;
        if (16 - locked < effectCount) {
            ShowInformationMessage(notEnough);
            return;
        }
    }
    // Here only empty slots count, as inserting keeps the plug-ins already there. With position 10
    // and plug-ins in 11 and 12, slots 10, 13, 14 and 15 are free, so four effects fit and five do
    // not.
    if (insertPosition >= 0) {
        int free = 0;
        for (int s = insertPosition; s <= 15; ++s)
            free += section.slotPlugin(s) ? 0 : 1;
        if (free < effectCount) {
            ShowInformationMessage(notEnough);
            return;
        }
    }
    // Returns false, after telling the user, when a locked slot is also one the chain wants to
    // fill. The offset turns the slot into its number within the pane: 18 - 16 shows as #2, 19 -
    // 18 as #1.
    auto clearPane = [&](const std::vector<int>& listed, int first, int last, const char* message, int offset) {
        for (int s = first; s <= last; ++s) {
            if (!section.slotElement(s))
                continue;
            if (lockedAt(s) && std::find(listed.begin(), listed.end(), s) != listed.end()) {
                ShowInformationMessage(Text(message).arg(s - offset));
                return false;
            }
            section.removePlugin(s, false);
        }
        return true;
    };
    if ((flags & kPresetFinalEffects) && !finalSlots.empty() &&
        !clearPane(finalSlots, 17, 18, "The final processing slot #%1 is locked, the preset cannot be applied!", 16))
        return;
    if ((flags & kPresetPlaybackProcessing) && !playbackSlots.empty() &&
        !clearPane(playbackSlots, 19, 23, "The Playback Processing slot #%1 is locked, the preset cannot be applied!",
                   18))
        return;
    // No master level entry stands for the neutral state, so it has to be set here; the loop below
    // would leave the old level in place.
    if ((flags & kPresetMasterLevel) && !hasMasterLevel) {
        section.resetChannelGains();
        section.setMix(0);
    }
    if (flags & kPresetEffects)
        for (int s = 0; s < 16; ++s)
            if (section.slotPlugin(s) && !lockedAt(s))
                section.removePlugin(s, false);
    // Only a fixed rate is switched off. A resampler that follows the device's preferred rate is
    // not touched by this step.
    if ((flags & kPresetResampling) && section.resamplingMode() == EResampling::FixedRate && section.resamplerElement())
        section.switchElement(section.resamplerElement(), false);
    // Matters when the chain has no entries for this pane, since clearPane was not called then.
    // Locked slots are kept here.
    if (flags & kPresetFinalEffects)
        for (int s : {17, 18})
            if (section.slotElement(s) && !lockedAt(s))
                section.removePlugin(s, false);
    if (flags & kPresetPlaybackProcessing)
        for (int s = 19; s <= 23; ++s)
            if (section.slotPlugin(s) && !lockedAt(s))
                section.removePlugin(s, false);
    // Handlers run at this point and may change the section, so the slots are read afresh below.
    // They can tell that a preset is being applied from PresetApplicationCounter.
    ProcessApplicationEvents();

    // Counts the empty slots in a row from the insert position, then calls closeGaps once for each
    // slot still lacking. With position 4, slot 4 empty, slot 5 taken and three effects, the gap
    // is 1 and the calls are for 4 and 5. A gap that is large enough means no call.
    if (insertPosition >= 0) {
        int gap = 0;
        for (int s = insertPosition; s <= 15 && !section.slotPlugin(s); ++s)
            ++gap;
        for (int p = insertPosition; p < insertPosition + effectCount - gap; ++p)
            section.closeGaps(p, 1);
    }

    // A position of 0 or more asks for the effects even when the flags leave them out.
    const bool effectsWanted = insertPosition >= 0 || (flags & kPresetEffects);
    int p = std::max(insertPosition, 0);
    for (const TAudioQueuePresetElement& entry : chain.entries) {
        TPluginReference* target = nullptr;
        if (entry.slot == kPersistentResampler || entry.slot == kPersistentMasterLevel ||
            entry.slot == kPersistentInternalDither) {
            // These three elements are not inserted into a slot; they are adjusted in place, and
            // only if the flag for their part is set.
            const int needs = entry.slot == kPersistentResampler     ? kPresetResampling
                              : entry.slot == kPersistentMasterLevel ? kPresetMasterLevel
                                                                     : kPresetFinalEffects;
            target = entry.slot == kPersistentResampler     ? section.resamplerElement()
                     : entry.slot == kPersistentMasterLevel ? section.masterVolumeElement()
                                                            : section.internalDitherElement();
            if (!(flags & needs) || !target || !entry.parameters)
                continue;
            if (entry.slot == kPersistentResampler)
                section.switchElement(target, entry.on);
            if (entry.slot == kPersistentInternalDither) {
                // Comes before the switch below, because slotElement gives the internal dither for
                // an empty slot 18 only while the dither is on.
                section.setInternalDither(entry.on);
                if (entry.on)
                    section.switchElement(section.slotElement(TMasterSection::kDitherSlot), true);
            }
            LoadParameters(target, *entry.parameters);
            continue;
        }
        int slot = -1;
        if (entry.slot == 100 || entry.slot == 101) {
            if (!(flags & kPresetFinalEffects))
                continue;
            slot = entry.slot - 83;
        } else if (entry.slot >= 200 && entry.slot <= 204) {
            if (!(flags & kPresetPlaybackProcessing))
                continue;
            slot = entry.slot - 181;
        } else {
            if (!effectsWanted)
                continue;
            if (restore) {
                if (entry.slot < 0 || entry.slot > 15) {
                    WarnOnce(__LINE__);
                    break;
                }
                slot = entry.slot;
            } else {
                // Steps over locked slots: with 0 and 1 locked, the first effect goes to slot 2.
                while (p <= 15 && lockedAt(p))
                    ++p;
                if (p > 15) {
                    WarnOnce(__LINE__);
                    break;
                }
                slot = p;
            }
        }
        // Serves only to find out whether the plug-in has parameters at all. Its values are not
        // used, and it is deleted on the failure path as well as on success.
        TOpcodesReference* block = CreateOpcodesForPlugin(entry.key);
        // No saved state is passed, since the stored parameters are loaded in a separate step once
        // the element exists.
        TPluginReference* element =
            section.insertPlugin(slot, entry.key, nullptr, nullptr, entry.channelProcessing, entry.outputLayout, true,
                                 entry.on, entry.bypassed, entry.locked, false, true);
        if (!element) {
            if (block)
                delete block->block;
            // A restore skips a plug-in that cannot be loaded without a message; otherwise the
            // user is told for each one.
            if (!restore)
                ShowWarningMessage(Text("The following plug-in could not be loaded successfully. Verify if it is "
                                        "properly installed.\n\n\"%1\"")
                                       .arg(entry.key.Name()));
            // Skips the increment at the end of the loop, so without restore the next effect is
            // tried in the slot that this one left unused.
            continue;
        }
        // TODO(plugins): the element's display name becomes the entry's slot name; windows follow the visibility.
        if (block) {
            delete block->block;
            if (entry.parameters)
                LoadParameters(element, *entry.parameters);
        }
        ++p;
    }
    // TODO(plugins): focus and show the plug-in window of the chain's focused slot.
    ProcessApplicationEvents();
    // Sent once after all entries, so listeners see the finished chain. The early returns above
    // leave without these signals.
    emit section.signalDataChange(-1);
    emit section.signalChannelLayoutChange(restore);
    emit section.signalGainChange();
}
