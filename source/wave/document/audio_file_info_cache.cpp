/*
 * Answers what format, rate and length an audio file has without opening it again while its
 * modification time is unchanged. A request looks in the folder's map in memory, reads the
 * folder's cache file if that map is absent, and at last gathers the data from an open wave or the
 * file itself. Storing and forgetting alter the map and mark the folder, and a later flush writes
 * the marked folders out. All of them share one state without a lock.
 */
#include "wave/document/audio_file_info_cache.h"

#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_plugin.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/logging/log.h"
#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/documents/doc_manager.h"
#include "wave/document/wave.h"
#include "wave/document/wave_factory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

using TFileMap = QHash<QString, TAudioStreamInfo>;

struct TCacheState {
    QHash<QString, TFileMap> folders;
    // Folders whose cache file is behind memory; lastChange is the clock time in milliseconds of
    // the latest change in any of them.
    QSet<QString> changed;
    qint64 lastChange = 0;
    QElapsedTimer clock;

    TCacheState() { clock.start(); }
    qint64 Now() const { return clock.elapsed(); }
    void NoteChange(const QString& folder)
    {
        changed.insert(folder);
        lastChange = Now();
    }
};

TCacheState& State()
{
    static TCacheState state;
    return state;
}

// Writes what is left when the settings are saved at quit.
// TODO(app): flush without force from the application's periodic housekeeping, once it has one.
class TAutoSetting_FileInfoCache final : public TAutoSetting {
public:
    TAutoSetting_FileInfoCache() : TAutoSetting(200, "FileInfoCacheLifetime", ESettingKind::Lifetime) {}

protected:
    void FreeInit() override {}
    void FreeDeinit() override { FlushAudioFileInfoCache(true); }
};

TAutoSetting_FileInfoCache gFileInfoCacheSetting;

// File identity is case-sensitive here: "Take.wav" and "take.wav" are two files, and the keys keep their case, so
// that neither shares the other's entry and a folder's cache file is written into that very folder.
QString FolderKey(const QString& absolutePath)
{
    // The key doubles as the folder's path: loading and flushing build the cache file name from
    // it.
    TFileName folder(absolutePath);
    folder.RemoveFileName();
    return QDir::toNativeSeparators(folder.ToQString());
}

QString FileKey(const QString& absolutePath)
{
    return QFileInfo(absolutePath).fileName();
}

// The extensions of the audio files that are gathered; "raw", "bin", "txt" and "$$$" never are.
bool IsGatheredExtension(const QString& extension)
{
    static const QStringList kNever = {"raw", "bin", "txt", "$$$"};
    if (kNever.contains(extension, Qt::CaseInsensitive))
        return false;
    // The list also holds raw and bin, but the test above has already turned them away.
    static const QString kBasic = "|wav|bwf|aif|aiff|au|snd|bin|raw|pcm|ulaw|alaw|w64|";
    const QString list = kBasic + AudioFileExtensionListW().ToQString() + '|';
    return list.contains(extension, Qt::CaseInsensitive);
}

bool Gather(const QFileInfo& file, TAudioStreamInfoBody& body)
{
    TSamplePattern pattern;
    TAudioFileFormat format{EFileType::Wav, EFileType::Wav};
    int64_t frames = 0;
    const TFileName name(file.absoluteFilePath());
    // An open wave comes first, so the result shows the document's present pattern and length and
    // the file is not opened again.
    TDocManager* manager = TDocManager::GetInstance();
    auto* wave = manager ? qobject_cast<TWave*>(manager->FindDocument(WaveFactory(), name.ToQString())) : nullptr;
    if (wave) {
        pattern = wave->GetSamplePattern();
        frames = wave->GetLength();
        format = wave->Content().fileFormat;
    } else {
        std::shared_ptr<TAudioFile> opened;
        try {
            opened = OpenAudioFile(name, {});
        } catch (const TException&) {
        }
        if (!opened)
            return false;
        pattern = opened->pattern;
        format = opened->format;
        // TODO(audio): estimate MPEG Layer-3 lengths from the average bytes per second, once the format block
        // of such files is kept.
        frames = format.properties.exactLength ? format.properties.exactLength : opened->GetLength();
    }
    body.sampleRate = pattern.sampleRate;
    body.channels = pattern.channels.count;
    body.frames = frames;
    body.type = GetFileTypeName(format.encoding, format.module);
    // The sign carries the 0x10 bit of the sample format: a size of 32 is kept as -32 with the bit
    // set and as 32 without it.
    body.bitDepth = (pattern.sampleFormat.format & 0x10) ? -pattern.sampleFormat.size : pattern.sampleFormat.size;
    body.bitRate = format.properties.bitRate;
    // This runs for an open wave too, whose own length then gives way to a non-zero exactLength.
    // The division turns a rate of 192000 into 192.
    if (format.module) {
        body.bitRate /= 1000;
        // TODO(audio): the variable bit rate flag, once the file properties carry the bit-rate mode.
        if (format.properties.exactLength)
            body.frames = format.properties.exactLength;
    }
    return true;
}

// Reads a folder's cache file into a map, which enters the shared state only after the whole list
// was read. A missing file, another root name or a missing chunk gives an empty map and leaves the
// folder unregistered, so the next request tries the file again unless an entry was stored
// meanwhile.
TFileMap LoadFolder(const QString& key)
{
    TFileMap map;
    const TFileName cacheFile = GetFileInfoCacheFileName(TFileName(key));
    if (cacheFile.IsEmpty() || !TFile::Exists(cacheFile))
        return map;
    TCacheState& state = State();
    try {
        TTaggedInputStream stream(ETaggedEncoding::Binary, cacheFile);
        if (stream.RootName() != "FileInfoReg")
            return map;
        // Two layouts are accepted. The flush writes sta with cnt and itm; cfg is entered when sta
        // is absent, and a count of zero under cnt switches to the names Siz and E.
        const char* chunk = stream.HasTag("sta") ? "sta" : "cfg";
        if (!stream.EnterChunk(chunk))
            return map;
        int count = stream.ReadInt32(0, "cnt");
        const char* item = "itm";
        if (count == 0) {
            count = stream.ReadInt32(0, "Siz");
            item = "E";
        }
        bool stale = false;
        for (int i = 0; i < count; ++i) {
            TAudioStreamInfo info;
            if (!info.Read(stream, item, i) || !info.Get())
                continue;
            const QString title = info.Get()->title;
            // Entries of files that are gone are left out, and one of them is enough to mark the
            // folder for writing.
            if (QFileInfo(QDir(key).filePath(title)).isFile())
                map.insert(title, info);
            else
                stale = true;
        }
        stream.LeaveChunk();
        // Has to come before the folder is marked and flushed, because a flush writes what the
        // shared state holds, not this local map.
        state.folders.insert(key, map);
        if (stale) {
            state.NoteChange(key);
            FlushAudioFileInfoCache(false);
        }
    } catch (const TException&) {
        qCWarning(LogCategoryException).noquote() << "Can't stream from file" << cacheFile.ToQString();
    }
    return map;
}

} // namespace

TFileName GetFileInfoCacheFileName(const TFileName& folder)
{
    // TODO(qtx): the folder inside the central cache folder, as the peak files use it, once it exists.
    if (folder.IsEmpty())
        return {};
    return TFileName(folder, TWString(u"FileInfoCache.dat"));
}

TAudioStreamInfo GetAudioFileInfo(const QFileInfo& file)
{
    TAudioStreamInfo info;
    info.Edit();
    if (!file.exists() || !file.isFile() || file.size() == 0)
        return info;
    const QString path = file.absoluteFilePath();
    const QString folderKey = FolderKey(path);
    TCacheState& state = State();
    const auto folder = state.folders.constFind(folderKey);
    // The local copy shares its data with the state until one side changes, so the entry found in
    // it stays valid on its own.
    const TFileMap map = folder != state.folders.constEnd() ? *folder : LoadFolder(folderKey);
    const auto found = map.constFind(FileKey(path));
    // The times must be equal, not merely no newer, so a file replaced by an older one is gathered
    // again too.
    if (found != map.constEnd() && found->Get() && found->Get()->IsFilledIn() &&
        found->Get()->time == file.lastModified().toMSecsSinceEpoch())
        return *found;

    const QString extension = file.suffix();
    if (extension.compare("mon", Qt::CaseInsensitive) == 0) {
        // TODO(montage): the channels and rate of a montage file, with depth -32, once montage files are read.
        info.Edit().unknown = true;
        StoreAudioFileInfo(file, info);
    } else if (IsGatheredExtension(extension)) {
        if (!Gather(file, info.Edit()))
            info.Edit().unknown = true;
        // A record that is not filled in is returned but not kept, so the next request tries the
        // file again.
        if (info.Get()->IsFilledIn())
            StoreAudioFileInfo(file, info);
    }
    return info;
}

// Sets time and title in the caller's record before copying it into the map, so both carry them.
// An earlier entry of the same name is replaced.
void StoreAudioFileInfo(const QFileInfo& file, TAudioStreamInfo& info)
{
    const QString path = file.absoluteFilePath();
    const QString folderKey = FolderKey(path);
    TAudioStreamInfoBody& body = info.Edit();
    body.time = file.lastModified().toMSecsSinceEpoch();
    body.title = file.fileName();
    TCacheState& state = State();
    state.folders[folderKey].insert(body.title, info);
    state.NoteChange(folderKey);
}

void ForgetAudioFileInfo(const TFileName& file)
{
    // The path is used as it stands, so it must be absolute to match the keys made when storing.
    const QString path = file.ToQString();
    const QString folderKey = FolderKey(path);
    TCacheState& state = State();
    const auto folder = state.folders.find(folderKey);
    if (folder == state.folders.end() || !folder->remove(FileKey(path)))
        return;
    state.NoteChange(folderKey);
}

void FlushAudioFileInfoCache(bool force)
{
    TCacheState& state = State();
    if (state.changed.isEmpty())
        return;
    // After a change at 1000 ms an unforced flush writes from 1126 ms on. Every further change
    // restarts the wait, so a run of stores can end in one write.
    if (!force && state.Now() <= state.lastChange + 125)
        return;
    for (const QString& key : std::as_const(state.changed)) {
        const TFileMap map = state.folders.value(key);
        const TFileName cacheFile = GetFileInfoCacheFileName(TFileName(key));
        TTaggedOutputStream stream(ETaggedEncoding::Binary, "FileInfoReg");
        // A folder left without entries still gets a file, but one without the sta chunk, so its
        // old list does not come back from disk.
        if (!map.isEmpty()) {
            stream.OpenChunk("sta");
            stream.WriteInt32(map.size(), "cnt");
            int index = 0;
            for (const TAudioStreamInfo& info : map)
                info.Write(stream, "itm", index++);
            stream.CloseChunk();
        }
        stream.Finish();
        if (!stream.saveAs(cacheFile))
            qCWarning(LogCategoryException).noquote() << "Can't stream to file" << cacheFile.ToQString();
    }
    state.changed.clear();
    state.lastChange = state.Now();
}
