#pragma once

#include "audio/values/sample_pattern.h"
#include "base/file_names/file_name.h"

#include <vector>

enum class EFileEvent;

/// One file of the log.
struct TAudioFileLogEntry {
    /// 1: registered by the program, resolved at the next start; 0: a lost recording to offer for recovery.
    int32_t state = -1;
    TFileName fileName;
    /// How the recovery reads the file's audio.
    TSamplePattern samplePattern = kDefaultSamplePattern;
    bool deleteOnClose = false;
};

/// The side files that the program creates and may have to clean up after a crash: marked files are deleted when they
/// are closed, or at the next start. The list goes to "Cache/AudioFileLog.dat" whenever a caller asks, and the file
/// is removed at a normal quit. Any thread; the list is guarded by one recursive mutex.
///
/// A log file belongs to the process that wrote it: one that another running instance is writing is never cleaned
/// up, and this instance then keeps a log file of its own beside it.
class TAudioFileLog {
public:
    /// Adds an entry unless the file has one; a WAV file brings its two peak files first.
    static void Register(const TFileName& fileName, bool save);
    static void MarkDeleteOnClose(const TFileName& fileName, bool save);
    static void Unregister(const TFileName& fileName, bool save);
    /// False, with a warning logged, when the file cannot be written.
    static bool Save();

    /// Start-up, before the main window: cleans up after a crash and installs the file-event hook.
    static void InitAudioFileLog();
    /// Once the main window has its layout: offers the lost recordings of the log.
    static void RecoverLostRecordings();
    /// Quit: removes the log file and switches the hook off.
    static void EndAudioFileLog();

    /// Installed as the file layer's FileEventHook.
    static void OnFileEvent(const TFileName& fileName, EFileEvent event, unsigned openFlags);

    /// The log file of this process.
    static TFileName LogFileName();
    static std::vector<TAudioFileLogEntry> Entries();
};
