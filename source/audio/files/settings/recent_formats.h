#pragma once

#include "audio/values/file_type.h"

class TAudioFileFormatConfig;
class TAutoSetting;
class TFileName;
struct TSamplePattern;

// The format settings that the windows which write files used last, each under the window's name ("BatchConvert",
// "CdReader", "Podcast", "Record"), most recent first. The list is read at start-up and written at quit when an entry
// was added; it owns its entries. Main thread.

/// The entry of that name, encoding and file type, with fallbacks to the nearest one (see the .cpp). With `create` a
/// missing entry is made, from the pattern when one is given; with a pattern the entry is validated for it.
TAudioFileFormatConfig* FindRecentFormat(const char* name, EFileType fileType, EFileType encoding,
                                         const TSamplePattern* pattern, bool create);
/// A copy of the setting under the name becomes the head; it replaces the entry that FindRecentFormat would give.
TAudioFileFormatConfig* AddToRecentFormats(const char* name, const TAudioFileFormatConfig& setting);

/// The callbacks of the persistent setting that holds the list.
void LoadRecentFormats(const TFileName& file, TAutoSetting& setting);
void SaveRecentFormats(const TFileName& file, TAutoSetting& setting);
