#pragma once

#include "audio/values/file_type.h"
#include "base/strings/tstring.h"

#include <QStringList>

class TFileTypeFilterList;
struct FIO_TPluginInfo;

// The names, extensions and dialog filters of the audio file types. Any thread. Extensions have no dot, and their
// letter case does not matter.

enum class EFileAccess : int32_t { Read = 1, Write = 2, Both = 3 };

/// Collects the extensions of the host's formats and of all modules. At start-up, after InitFioPlugins.
void InitAudioFileFormat();

/// "wav|bwf|aif|...", as TFileName::HasExtension takes it.
const TAString& AudioFileExtensionList();
const TWString& AudioFileExtensionListW();
/// One text for each format, sorted: "aif, aiff", "amb, ambix", ...
const QStringList& AudioFileExtensionGroups();
/// "*.wav;*.bwf;..."
TWString BuildExtensionPatterns(char separator);

/// None when unknown. With basicOnly, so are the compressed types.
EFileType GetFileTypeFromExtension(TATextArg extension, bool basicOnly);
bool IsRawFileExtension(TATextArg extension);
/// The current extension if the format accepts it, else the format's own. `module` is that of the file type, or null.
TAString ChooseFileExtension(const TAString& currentExtension, EFileType fileType, const FIO_TPluginInfo* module,
                             EFileAccess access, const QByteArray& encoderBlock);
/// Whether these encoder settings put the audio into an MP4 container.
bool WritesMp4Container(EFileType fileType, const QByteArray& encoderBlock);

/// "Microsoft Wave". A module, when one is given, has the say.
QString GetFileTypeName(EFileType typeId, const FIO_TPluginInfo* record);
/// "wav", the key of the format's filter; empty for a type that has neither a module nor a key of the host's.
TAString GetFormatKey(const FIO_TPluginInfo* module, EFileType id);
/// "wavpack", for texts and web services; "???" when unknown.
TAString GetFileTypeShortName(EFileType typeId);

/// The filters of the modules that offer to open, or with Write to save, files; each is preceded by "|".
QString GetModuleFilters(EFileAccess access);
void BuildSaveFilters(TFileTypeFilterList* out);
