#pragma once

class TActionRegistry;

/// Adds the wave editor's commands to the main window's registry and forms the exclusive groups of the time-ruler
/// and level-ruler formats of both views. Main thread.
void RegisterWaveCommands(TActionRegistry* registry);
