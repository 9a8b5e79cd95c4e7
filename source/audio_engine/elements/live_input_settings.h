#pragma once

#include <QtGlobal>

#include <atomic>

// The process-wide choices of live input. The bus id is saved with the settings ("LiveInputParamas"); the picked rate
// lasts for the run. Main thread, except liveInputActive, which the live source element writes on its queue thread.

/// The id of the recording bus that live input reads; 1000 until the setting is read.
extern qint64 liveInputBusId;
/// The rate picked in the live-input menu; 0 while none was picked.
extern qint32 liveInputSampleRate;
/// Set by the first ApplyLiveInputParameters of the run.
extern bool liveInputDefaultsApplied;
/// True while the master section's live input runs unbypassed; playback-style actions are refused meanwhile.
extern std::atomic<bool> liveInputActive;

/// The live sample rate: the picked one, else the device mediator's live-streaming rate, else the device's active
/// rate (44100 without a device system).
qint32 GetSampleRateForLiveSourcePlugin();

/// The index of the first recording bus of the current audio connections with the id; 0 when none has it.
qint32 RecordingBusIndexOf(qint64 busId);
