/*
 * Keeps a list of the audio files that the program is working with and mirrors it on disk, so that
 * a later run can tidy up after one that did not quit normally. Start-up reads the logs left
 * behind, deletes the marked files and keeps the lost recordings, which RecoverLostRecordings then
 * offers to the user. While the program runs, Register and MarkDeleteOnClose add entries, and file
 * events remove them, together with marked files that are closed. A normal quit deletes the log.
 * Everything shares one state, guarded by a mutex that exists only between InitAudioFileLog and
 * EndAudioFileLog.
 */
#include "audio/files/log/audio_file_log.h"

#include "audio/files/opening/open_audio_file.h"
#include "base/files/file.h"
#include "base/files/file_hooks.h"
#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/application.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/tool/desktop/app_folders.h"

#include <QCoreApplication>
#include <QDir>

#include <memory>
#include <mutex>

#include <signal.h>
#include <unistd.h>

namespace {

constexpr const char* kRootName = "AudioFileLogEntry";
constexpr const char* kLogName = "Cache/AudioFileLog.dat";

struct TLogState {
    std::vector<TAudioFileLogEntry> entries;
    // Recursive, because Add calls Save with the lock held, and Save locks again. A null pointer
    // also means that the log is not running.
    std::unique_ptr<std::recursive_mutex> mutex;
    // Set while OnFileEvent works, so that file operations it causes itself are not handled again.
    bool inHook = false;
    /// Which file this process writes; empty until start-up has chosen.
    TFileName file;
};

TLogState& State()
{
    static TLogState state;
    return state;
}

/// The mutex exists from start-up to quit; before and after, the list is used without it.
std::unique_lock<std::recursive_mutex> Lock()
{
    TLogState& state = State();
    return state.mutex ? std::unique_lock(*state.mutex) : std::unique_lock<std::recursive_mutex>();
}

TFileName StandardLogFile()
{
    return GetAppFolderFile(QString::fromLatin1(kLogName));
}

// Process 4321 writes "Cache/AudioFileLog-4321.dat". The name must keep matching the pattern
// "AudioFileLog*.dat", by which InitAudioFileLog finds the logs of other instances.
TFileName OwnLogFile()
{
    return GetAppFolderFile(QStringLiteral("Cache/AudioFileLog-%1.dat").arg(qint64(::getpid())));
}

/// The process that wrote a log file; 0 when the file does not say.
int64_t WriterOf(const TFileName& file)
{
    TTaggedInputStream stream(ETaggedEncoding::Binary, file, EOnDamage::Invalidate);
    return stream.IsValid() && stream.RootName() == kRootName ? stream.ReadInt64(0, "pid") : 0;
}

bool IsOtherRunningProcess(int64_t pid)
{
    // Signal 0 sends nothing and only tests whether the process can be signalled. A log with this
    // process's own number stems from an earlier process that had the same one, so it counts as
    // abandoned.
    return pid > 0 && pid != ::getpid() && ::kill(pid_t(pid), 0) == 0;
}

// Add looks here before it appends, so a name occurs at most once among the entries it makes.
std::vector<TAudioFileLogEntry>::iterator Find(std::vector<TAudioFileLogEntry>& entries, const TFileName& name)
{
    return std::find_if(entries.begin(), entries.end(),
                        [&](const TAudioFileLogEntry& entry) { return entry.fileName == name; });
}

// Replaces the extension: "take.wav" with u"gpk" becomes "take.gpk".
TFileName WithExtension(const TFileName& file, const char16_t* extension)
{
    TFileName result = file;
    result.SetFileName(file.GetFileName(false) + TWString(u".") + TWString(extension));
    return result;
}

bool IsWaveFile(const TFileName& file)
{
    TWString extension;
    file.GetFileName(false, &extension);
    return extension.ToQString().compare("wav", Qt::CaseInsensitive) == 0;
}

void Add(const TFileName& fileName, bool deleteOnClose, bool save)
{
    // A wave file brings its two companions along, with the same mark. They are added without
    // saving, so that the one save below writes all three, and the recursion ends there because
    // their extension is not "wav".
    if (IsWaveFile(fileName)) {
        Add(WithExtension(fileName, u"gpk"), deleteOnClose, false);
        Add(WithExtension(fileName, u"mpk"), deleteOnClose, false);
    }
    const auto lock = Lock();
    std::vector<TAudioFileLogEntry>& entries = State().entries;
    const auto found = Find(entries, fileName);
    if (found != entries.end()) {
        // The mark is only ever set here, not cleared: registering a file that is already marked
        // leaves it marked, and nothing is saved.
        if (!deleteOnClose)
            return;
        found->deleteOnClose = true;
    } else {
        // State 1 is that of an ordinary entry, which CleanUp does not keep; 0 is what
        // RecoverLostRecordings looks for.
        entries.push_back({1, fileName, kDefaultSamplePattern, deleteOnClose});
    }
    if (save)
        TAudioFileLog::Save();
}

void ReadLog(const TFileName& file, std::vector<TAudioFileLogEntry>& entries)
{
    try {
        TTaggedInputStream stream(ETaggedEncoding::Binary, file);
        if (stream.RootName() != kRootName)
            return;
        // The list may be in a chunk of either name; "sta" is preferred, and Save writes that one.
        const char* chunk = stream.HasTag("sta") ? "sta" : "cfg";
        if (!stream.EnterChunk(chunk))
            return;
        const int count = stream.ReadInt32(0, "Siz");
        for (int i = 0; i < count; ++i) {
            TAudioFileLogEntry entry;
            if (stream.EnterChunk("E", i)) {
                entry.state = stream.ReadInt32(entry.state, "con");
                entry.fileName = TFileName(stream.ReadWideString(u"", "fn"));
                entry.samplePattern.Read(stream, "sp");
                entry.deleteOnClose = stream.ReadBool(false, "dcl");
                stream.LeaveChunk();
            }
            // Appended even when its chunk is missing, so such an entry has the default values.
            entries.push_back(entry);
        }
    } catch (...) {
        // Entries read before the failure stay in the list, so CleanUp still handles them.
        qWarning().noquote() << "Can't stream from file" << file.ToQString();
    }
}

/// Deletes the marked files of a log that no running process writes, keeps its lost recordings, and removes it.
void CleanUp(const TFileName& file, std::vector<TAudioFileLogEntry>& kept)
{
    std::vector<TAudioFileLogEntry> entries;
    ReadLog(file, entries);
    for (const TAudioFileLogEntry& entry : entries) {
        // An ordinary entry without the mark is just forgotten, and its file stays on disk.
        if (entry.state == 1) {
            if (entry.deleteOnClose)
                TFile::Remove(entry.fileName, false);
        } else {
            kept.push_back(entry);
        }
    }
    // The log goes last, after its entries have been dealt with or taken over.
    TFile::Remove(file, false);
}

QString Translate(const char* text)
{
    return QCoreApplication::translate("QFile", text);
}

/// Loading the settings starts the log, and saving them at quit ends it.
class TAutoSetting___audioFileLogCriticalSection final : public TAutoSetting {
public:
    TAutoSetting___audioFileLogCriticalSection()
        : TAutoSetting(200, "__audioFileLogCriticalSection", ESettingKind::Lifetime)
    {
    }

    void FreeInit() override { TAudioFileLog::InitAudioFileLog(); }
    void FreeDeinit() override { TAudioFileLog::EndAudioFileLog(); }
};

TAutoSetting___audioFileLogCriticalSection gAudioFileLogSetting;

} // namespace

void TAudioFileLog::Register(const TFileName& fileName, bool save)
{
    Add(fileName, false, save);
}

void TAudioFileLog::MarkDeleteOnClose(const TFileName& fileName, bool save)
{
    Add(fileName, true, save);
}

// Removes this one name only; the companions that Add entered for a wave file stay. An unknown
// name changes nothing and saves nothing.
void TAudioFileLog::Unregister(const TFileName& fileName, bool save)
{
    const auto lock = Lock();
    std::vector<TAudioFileLogEntry>& entries = State().entries;
    const auto found = Find(entries, fileName);
    if (found == entries.end())
        return;
    entries.erase(found);
    if (save)
        Save();
}

TFileName TAudioFileLog::LogFileName()
{
    const auto lock = Lock();
    // Before start-up has chosen a file, this is the standard one.
    return State().file.IsEmpty() ? StandardLogFile() : State().file;
}

// Returns a copy, so that a caller can go through it without the lock while entries are removed.
std::vector<TAudioFileLogEntry> TAudioFileLog::Entries()
{
    const auto lock = Lock();
    return State().entries;
}

bool TAudioFileLog::Save()
{
    const TFileName file = LogFileName();
    const auto lock = Lock();
    TTaggedOutputStream stream(ETaggedEncoding::Binary, kRootName);
    // Written outside the list chunk, because WriterOf reads it directly from the root.
    stream.WriteInt64(int64_t(::getpid()), "pid");
    {
        // The chunk is closed at the end of this block, before the stream is saved.
        const auto chunk = stream.Chunk("sta");
        const std::vector<TAudioFileLogEntry>& entries = State().entries;
        stream.WriteInt32(int32_t(entries.size()), "Siz");
        for (int i = 0; i < int(entries.size()); ++i) {
            const auto element = stream.Chunk("E", i);
            stream.WriteInt32(entries[size_t(i)].state, "con");
            stream.WriteWideString(entries[size_t(i)].fileName, "fn");
            entries[size_t(i)].samplePattern.Write(stream, "sp");
            stream.WriteBool(entries[size_t(i)].deleteOnClose, "dcl");
        }
    }
    if (!stream.saveAs(file)) {
        qWarning().noquote() << "Can't stream to file" << file.ToQString();
        return false;
    }
    return true;
}

// Takes over what abandoned logs hold, then picks the file for this process. The standard log is
// used unless another running instance writes it; in that case the name with the process number is
// used. A second call does nothing.
void TAudioFileLog::InitAudioFileLog()
{
    TLogState& state = State();
    if (state.mutex)
        return;
    std::vector<TAudioFileLogEntry> kept;
    const TFileName standard = StandardLogFile();
    bool standardInUse = false;
    // The standard log and those of other instances, each cleaned up only when its writer has gone.
    const QDir folder(standard.GetParent().ToQString());
    for (const QString& name : folder.entryList({"AudioFileLog*.dat"}, QDir::Files)) {
        const TFileName file(folder.filePath(name));
        if (IsOtherRunningProcess(WriterOf(file))) {
            // The log of a running instance is left alone; it matters only whether it is the
            // standard one.
            standardInUse = standardInUse || file == standard;
            continue;
        }
        CleanUp(file, kept);
    }
    state.entries = std::move(kept);
    state.file = standardInUse ? OwnLogFile() : standard;
    // From here on the log counts as started, so entries and file name must be complete by now.
    state.mutex = std::make_unique<std::recursive_mutex>();
    // Installed last. The files that CleanUp removed above therefore raise no events in this log.
    FileEventHook = &TAudioFileLog::OnFileEvent;
}

void TAudioFileLog::EndAudioFileLog()
{
    TLogState& state = State();
    if (!state.mutex)
        return;
    // Taken out first, so that removing the log below does not come back as an event. A hook that
    // someone else installed is left in place.
    if (FileEventHook == &TAudioFileLog::OnFileEvent)
        FileEventHook = nullptr;
    // Needs the file name and the mutex, which are cleared only afterwards.
    TFile::Remove(LogFileName(), false);
    state.mutex.reset();
    state.entries.clear();
    state.file = {};
}

// Passes file events on to the application and keeps the list in step: a closed file is deleted if
// it is marked, and a removed one loses its entry with or without the mark.
void TAudioFileLog::OnFileEvent(const TFileName& fileName, EFileEvent event, unsigned openFlags)
{
    TLogState& state = State();
    if (!state.mutex)
        return;
    const std::lock_guard lock(*state.mutex);
    // The recursive mutex does not hold back the same thread, so this flag has to stop the nested
    // call. Other threads wait at the lock and find it false again.
    if (state.inHook)
        return;
    state.inHook = true;
    TApplication* application = TApplication::GetInstance();
    switch (event) {
    case EFileEvent::Opened:
        if (application)
            application->NotifyOpenedFile(fileName, int(openFlags));
        break;
    case EFileEvent::Renamed:
        if (application)
            emit application->signalRenamedFile(fileName.ToQString());
        break;
    case EFileEvent::Closed:
    case EFileEvent::Removed: {
        if (event == EFileEvent::Closed && application)
            application->NotifyClosedFile(fileName, int(openFlags));
        // Looked up only after the notification, since a receiver on this thread may change the
        // list and invalidate an iterator.
        const auto found = Find(state.entries, fileName);
        if (found != state.entries.end() && (event == EFileEvent::Removed || found->deleteOnClose)) {
            // An event from this removal returns at the flag, so the iterator is still valid for
            // the erase.
            TFile::Remove(fileName, false);
            state.entries.erase(found);
        }
        break;
    }
    }
    state.inHook = false;
}

// Asks about each entry with state 0 in turn. When the user declines, or the file is empty or has
// no size, the file is deleted. Either way the entry leaves the list.
void TAudioFileLog::RecoverLostRecordings()
{
    if (!TFile::Exists(LogFileName()))
        return;
    // A copy, because Unregister changes the list during the loop.
    std::vector<TAudioFileLogEntry> entries = Entries();
    for (const TAudioFileLogEntry& entry : entries) {
        if (entry.state != 0)
            continue;
        const int64_t size = TFile::GetFileSize(entry.fileName);
        bool recover = false;
        if (size > 0)
            recover = AskQuestion(Translate("A lost recorded file has been found. Do you want to recover it?"),
                                  QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
        if (recover) {
            // The frame count follows from the file size: 4 bytes per frame and 4002 bytes give
            // 1000 frames, and the incomplete last one is dropped. A pattern without a frame size
            // gives 0 instead of a division by zero.
            const int frame = entry.samplePattern.BytesPerFrame();
            const auto file = OpenAudioFile(entry.fileName, {.warn = true,
                                                             .rawPattern = &entry.samplePattern,
                                                             .frameCount = frame > 0 ? size / frame : 0,
                                                             .useGivenPattern = true,
                                                             .noDecoding = true});
            // TODO(wave): open an audio document window for the recovered file.
            Q_UNUSED(file);
        } else {
            TFile::Remove(entry.fileName, false);
        }
        // Only the list in memory changes; the log on disk is not rewritten for each entry.
        Unregister(entry.fileName, false);
    }
}
