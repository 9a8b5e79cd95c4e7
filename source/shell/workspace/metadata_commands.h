#pragma once

class TMainWorkspace;
class TWave;

/// Edits the metadata of the audio file in the metadata editor; a change is one undo step "Metadata Changed" of the
/// wave, reaches the file at its next save, and tells the metadata window through signalMetaDataChanged. Main
/// thread.
void EditWaveMetaData(TMainWorkspace& workspace, TWave& wave);
