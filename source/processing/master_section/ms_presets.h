#pragma once

#include <memory>

class TAudioQueuePreset;
class TMasterSection;

/// What createPreset takes and applyPreset2 replaces.
enum EMasterSectionPresetFlag : int {
    kPresetEffects = 1,
    kPresetResampling = 2,
    kPresetMasterLevel = 4,
    kPresetFinalEffects = 8,
    kPresetPlaybackProcessing = 16,
    kPresetExcludeLocked = 256,
    kPresetWindowStates = 512,
    kPresetSkipNeutral = 1024,
};

/// The defaults for the parts of a chain that does not state them ("MasterSectionPreset" in the settings).
struct TMasterSectionPresetOptions {
    bool saveEffectPlugins = true;
    bool saveResampling = true;
    bool saveMasterLevel = true;
    bool finalProcessing = true;
    bool savePlaybackProcessing = true;
    bool excludeLocked = false;
};

TMasterSectionPresetOptions& MasterSectionPresetOptions();

/// The persistent code of a master-section slot: 0-15, -3 for the resampler, 100-101, 200-204; -1 for others.
int PersistentSlotIndex(int slot);

/// Fills the chain, which has no entries, from the master section. Main thread; changes nothing in the section.
void createPreset(TMasterSection& section, TAudioQueuePreset& chain, int flags);
std::unique_ptr<TAudioQueuePreset> createPreset(TMasterSection& section, int flags);
/// Puts the chain into the master section, respecting locked slots. `insertPosition` 0-15 inserts the effect
/// entries from that slot, keeping what is there; `restore` puts them back into their stored slots. Main thread.
void applyPreset2(TMasterSection& section, const TAudioQueuePreset& chain, int flags, int insertPosition, bool restore,
                  int windowVisibility);
// TODO(montage): copySlotsToEffectRack, which turns the master section's hosted plug-ins into montage effect slots.

/// Raised while a chain is being applied.
int PresetApplicationCounter();
