#pragma once

#include <QString>

#include <cstdint>

class TTaggedInputStream;
class TTaggedOutputStream;

/// What the file browser remembers of one document type: the filter text last asked for in its type combo, and its
/// auto-play and play-through-master-section switches.
struct TFileBrowserTypeState {
    uint32_t flt = 0; ///< The document type the record was last set up for.
    QString fil;
    bool aut = false;
    bool uma = false;

    /// Writes the record as the chunk (tag, index) and leaves the stream in the enclosing chunk.
    void Write(TTaggedOutputStream& stream, const char* tag, int index) const;
    /// False, with the record unchanged, when the chunk is missing; a missing field keeps its value. The stream is
    /// back where it was afterwards.
    bool Read(TTaggedInputStream& stream, const char* tag, int index);
};

// The process-wide table of these records and the document type that the tool-window browser showed last, stored as
// the setting "FileBrowser5". Main thread only.

/// The record of a document type, made with its defaults when missing. Use the reference at once: a later insertion
/// may move the records.
TFileBrowserTypeState& FileBrowserTypeState(uint32_t docType);
int FileBrowserTypeStateCount();
void ClearFileBrowserTypeStates();
/// 1 at start.
uint32_t& RememberedFileBrowserDocumentType();

/// The body of the setting, inside its chunk.
void WriteFileBrowserTypeStates(TTaggedOutputStream& stream);
void ReadFileBrowserTypeStates(TTaggedInputStream& stream);
