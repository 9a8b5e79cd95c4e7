#pragma once

/// Enters the program's own processors in the plug-in table and the queues' element kinds. Main thread, at start-up,
/// while no other thread reads the table; a second call changes no row.
void RegisterBuiltInProcessors();
/// The master volume is registered on its own, before any plug-in module is scanned.
void RegisterMasterSectionVolume();
