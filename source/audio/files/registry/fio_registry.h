#pragma once

#include "audio/files/registry/fio_plugin.h"

#include <vector>

class TFileName;

// The format modules: every audio file format but WAV, AIFF, AU and the raw ones, which the host handles itself.
// The registry is filled on the main thread at start-up; from then until quit any thread may read it.

/// Registers the libraries in "System/Fio", then the built-in modules. InitAudioFileFormat follows it.
void InitFioPlugins();
/// Unloads the libraries. Their records stay until the settings are saved, but must not be called any more.
void EndFioPlugins();
/// Empties the registry, as saving the settings at quit does.
void ReleaseAllFioPlugins();

/// A library that cannot be loaded, or that offers no format, is passed over.
void RegisterFioLibraries(const TFileName& folder);
/// Registers all formats of one module. Returns the first, or null; `records` receives them all.
FIO_TPluginInfo* RegisterFioPlugin(TFioInitFunction init, std::vector<FIO_TPluginInfo*>* records = nullptr);
/// Empties the record and unloads its library; the caller deletes it.
void ReleaseFioPlugin(FIO_TPluginInfo* record);

/// In the order of registration, which is the order of probing.
const std::vector<const FIO_TPluginInfo*>& GetFioPlugins();

// These give null when there is no such module.

const FIO_TPluginInfo* FindFioPluginById(EFileType typeId);
/// For code that needs our own module even when a library has registered the same type.
const FIO_TPluginInfo* FindBuiltInFioPlugin(EFileType typeId);
/// The decoder of the MPEG audio in a WAV file with this format chunk.
const FIO_TPluginInfo* FindPluginForWaveFormat(const QByteArray& formatChunk);

/// The extensions in one of a record's lists.
QStringList SplitFioExtensions(const QString& extensions);
