#pragma once

#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/settings/multi_format_setting.h"

#include <QVector>

class TFileName;
class TFileNameList;

/// The output formats of a rendering or a batch: one format, or a set of formats of which each active entry writes
/// a file of its own, and the switch between the two. Embedded by value in its users' records. Main thread.
struct TAudioFileFormatSelection {
    /// Only the half that the switch selects is compared.
    bool operator==(const TAudioFileFormatSelection& other) const;

    void Write(TTaggedOutputStream& out, const char* tag) const;
    /// False, with nothing changed, when the chunk is missing.
    bool Read(TTaggedInputStream& in, const char* tag);

    /// Adapts every active format to the audio of a source.
    void UpdateAllFromContext(const TSamplePattern& source);
    /// The stored preset name of an entry while the set is used, else the title of the single format.
    QString GetEntryTitle(int index);
    /// The file that the format of this index writes: the entry's subfolder and suffix, and the format's extension.
    TFileName GetOutputFileName(const TFileName& base, int index);
    /// Appends the names of all active formats, in order.
    void CollectOutputFileNames(const TFileName& base, TFileNameList& names);
    /// Appends the names of every file of the active formats (all of them for a negative index), split files with
    /// their channel suffixes. False, after showing why, when a format cannot be written for the input.
    bool CollectSplitOutputFileNames(const TFileName& base, QVector<TFileName>& names, const TChannelConfig& input,
                                     int index);
    /// The extension for the base name: the preferred one of the WAV family when a format is WAV, else that of the
    /// last active format, else "wav".
    TAString ChooseExtension(const TAString& preferred);
    /// False when two active entries would write the same file; the user is told when `showMessage` is set.
    bool CheckUniqueOutputNames(bool showMessage);
    /// Gives every active format that keeps no metadata of its own the metadata of the source's first format.
    void CopyMetadataToAll(TAudioFileFormatSelection& source);

    /// The active formats with their indexes; entries whose preset cannot be read are left out.
    std::vector<std::pair<int, TAudioFileFormatConfig*>> ActiveFormats();

    TAudioFileFormatConfig single;
    TMultiAudioFileFormatConfig multi;
    bool useMulti = false;
    /// Whether the caller offers the list of formats at all; not stored.
    bool multiAllowed = false;
};

/// The name with the format's extension, unless it has one that the format accepts.
TFileName ApplyFormatExtension(const TFileName& name, const TAudioFileFormatConfig& format);
/// "wav" unless the extension is of the WAV family: wav, bwf, amb or ambix.
void ForceWaveFamilyExtension(TFileName& name);
/// Selector 0: "amb" or "ambix"; 1: "amb"; 2: "ambix"; any other: false. Letter case does not matter.
bool IsAmbisonicsExtension(const TFileName& name, int selector);
