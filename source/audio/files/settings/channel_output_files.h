#pragma once

#include "audio/files/registry/format_choice.h"
#include "base/strings/tstring.h"

#include <vector>

class TFileName;
class TFileNameList;
struct TChannelConfig;

// The files that a channel choice of a format setting writes, and the extensions that a file type accepts. Any
// thread, but for the names of dual-mono files, which read the program's naming rules on the main thread.

/// Whether every file of the choice is mono. A value outside the table counts as mono, and is logged once.
bool OutputsMonoFiles(EChannelChoice choice);

/// How many files the choice writes for these channels, and how many of them are mono. Multi stereo leaves
/// `monoFiles` as it is, and counts an odd channel count up.
int32_t CountOutputFiles(EChannelChoice choice, const TChannelConfig& channels, int32_t& monoFiles);

/// Appends the names of the files that the choice writes, derived from `name` by suffixes before its extension:
/// take-L.wav and take-R.wav for dual mono, one name per speaker or speaker group, take1.wav, take2.wav, ... for
/// multi stereo. At least `name` itself is appended.
void BuildChannelFileNames(const TFileName& name, TFileNameList& names, EChannelChoice choice,
                           const TChannelConfig& channels);

/// Appends the extensions that the file type accepts: the WAV family for WAV, else those of the list (separated by
/// "|", ";" or ","), else the host's own. False when `out` stays empty.
bool ListFileTypeExtensions(const char* list, EFileType fileType, std::vector<TAString>& out,
                            const QByteArray& encoderBlock);
