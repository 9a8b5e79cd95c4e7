#pragma once

class QWidget;
class TMenu;
struct TPluginReference;

// What surrounds the master section's live-input slot on the main thread: its menu, the one-time application of the
// live-input choices to the slot's parameters, and the command that switches live input on and renders it.

/// Applies the saved bus and the live sample rate to the slot's parameters; only the first call of a run does.
void ApplyLiveInputParameters();

/// Fills the live-input slot's menu: the input buses, the sample rates, "Live Input Rendering...", the input
/// connections and help.
void BuildLiveInputMenu(QWidget* parent, TPluginReference& slot, TMenu& menu);

/// Switches the live input on, unless a recording runs, and starts rendering once it streams.
void ActivateLiveInputAndRender();
