#pragma once

#include "base/file_names/file_name.h"

#include <QSet>
#include <QString>

class TFileNameList;

/// For sets of file names: the list element's hash, which ignores letter case, mixed with the seed.
uint qHash(const TFileName& name, uint seed) noexcept;

/// How CheckRenderDestinationFiles deals with conflicts and existing files. The values are passed on by callers.
enum class EDestinationCheckMode : int32_t {
    Ask = 0,     ///< Conflicts are reported; existing files are listed in one overwrite question.
    Silent = 1,  ///< Conflicts fail without a message; existing files are accepted.
    Collect = 2, ///< Conflicts are reported; existing files go to m_filesToOverwrite and are accepted.
};

/// What explains, in an error message, where the destination names came from.
enum class EDestinationNaming : int {
    None = -1,
    RegionStartMarkers = 100,
    Groups = 101,
    Clips = 102,
    CdTracks = 103,
    Tracks = 104,
    TrackGroups = 105,
};

/// The caller's side of a destination check, handed down through the layers that start a render.
struct TDestinationCheckRequest {
    EDestinationCheckMode m_mode = EDestinationCheckMode::Ask;
    QSet<TFileName> m_filesToOverwrite; ///< Filled in collect mode.
};

/// Checks the files that a process is about to write, in the order of writing: no name twice, none that the
/// application has open or is writing, and existing files only with the user's consent (in ask mode). On a conflict
/// the user is told, with the naming explanation as informative text, and the calling thread's error-shown flag is
/// set. `alreadyOpenMessage` replaces the text for open files; with `deleteExisting` the existing files are deleted
/// once the user agreed. True when writing may proceed. Main thread.
bool CheckRenderDestinationFiles(TDestinationCheckRequest& request, const TFileNameList& files,
                                 const QString& alreadyOpenMessage = {},
                                 EDestinationNaming naming = EDestinationNaming::None, bool deleteExisting = false);
/// The same for one file.
bool CheckRenderDestinationFile(TDestinationCheckRequest& request, const TFileName& file,
                                const QString& alreadyOpenMessage = {},
                                EDestinationNaming naming = EDestinationNaming::None, bool deleteExisting = false);

/// The messages for audio files that cannot be opened.
QString FormatUnrecognizedAudioFormatMessage(const TFileName& file);
QString FormatTooManyChannelsMessage(const TFileName& file, int channels);
