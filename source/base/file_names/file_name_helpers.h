#pragma once

#include "base/file_names/file_name.h"

/// The base folder joined with each of the names.
QStringList MakePathList(const TFileName& base, const QStringList& names);

/// The text up to its last ".", wherever that is.
QString RemoveQStringExtension(const QString& text);

/// The file name of a shared library on this platform, whichever platform's extension the name has.
TFileName MakeLibraryFileName(const char* name, bool inLib64Folder);

/// The paths of the given names and then, with a base, their paths relative to it, all separated by "|".
TWString MakePathPairText(const TFileName* first, const TFileName* second, const TFileName* base);

/// The name with its leading and its trailing number padded to one width, so that it sorts by their values.
TWString MakeNaturalSortKey(const TWString& name);

/// Orders by the sort keys of the file names without extension, ignoring case.
int CompareFileNamesNatural(const TFileName& a, const TFileName& b);

/// Whether the whole name matches a pattern with "*" and "?", ignoring case. "*.*" matches every name.
bool MatchWildcards(TWTextArg name, TWTextArg pattern);

/// An identifier of this installation of the program. Each variant is computed once, with the extra text of its
/// first request. Any thread.
QString GetApplicationHash(bool variant, const char* extra);
