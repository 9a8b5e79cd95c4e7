#pragma once

#include <memory>

class QWidget;
class TContextualVariableSet;
struct TAudioFileFormat;

/// Opens the metadata editor that fits the file type of the block: the program's own for WAV files, the format
/// module's dialog for the others. The block's metadata buffer and switches are changed in place. True when the
/// metadata changed; for MP3 files only a change of the ID3 tags counts. Main thread.
bool EditFileFormatMetaData(QWidget* parent, TAudioFileFormat* info, int sampleRate,
                            std::shared_ptr<TContextualVariableSet> variables);
