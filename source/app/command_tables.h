#pragma once

// The product's command descriptors and menu seeds. Each table is one list of rows; an area that brings commands
// adds its rows to the table of its kind, and the application registers every table once.

/// The nine tables of command descriptors, in the order of registration. Called by the application's constructor.
void RegisterProductCommandTables();
/// The seven menu seeds. Called once windows can be built, never in a run without windows.
void RegisterProductMenuSeeds();
