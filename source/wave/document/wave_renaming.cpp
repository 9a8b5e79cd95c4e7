/*
 * Renames a wave's files on disk together with the files that belong to them, and keeps the wave's
 * lists of names complete. doc_doRenameAs closes the audio file where necessary, moves it first
 * and its side files after it, and reopens it under the name it ended up with. The check and
 * confirm methods answer whether a rename may go ahead, without touching a file. The remaining
 * methods extend the base's name lists by peak and marker files, or take the names of a two-file
 * wave from its open files.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/files/peaks/peak_file_name.h"
#include "audio/files/peaks/peak_file_scheduler.h"
#include "audio/files/registry/fio_plugin.h"
#include "base/core/exception.h"
#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "base/logging/log.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/application_calls.h"
#include "qtx/documents/companion_file.h"
#include "qtx/documents/doc_factory.h"
#include "wave/document/marker_side_file.h"
#include "wave/document/wave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <mutex>
#include <shared_mutex>

namespace {

// The same name with another extension, replacing the known one.
TFileName WithExtension(const TFileName& name, const TWString& extension, const TWString& known)
{
    TFileName result = name;
    result.SetExtension(extension, known.IsEmpty() ? nullptr : known.c_str());
    return result;
}

// Whether removing `target` would remove `source` itself: one file under two spellings, as on a volume that does not
// tell letter case apart.
bool IsSameFileAs(const TFileName& source, const TFileName& target)
{
    return source.ToQString() == target.ToQString() || TFile::IsSameFile(source, target);
}

// Renames one side file when it exists and records the pair. Throws TException when the rename fails.
void RenameSideFile(const TFileName& source, const TFileName& target, QVector<TFileName>* oldNames,
                    QVector<TFileName>* newNames, bool replace)
{
    // A missing source is no failure: most side files are optional, so nothing is renamed and no
    // pair is recorded.
    if (!TFile::Exists(source) || TFile::Exists(target, EPathKind::Folder))
        return;
    if (TFile::Exists(target) && !IsSameFileAs(source, target)) {
        // Another file under the new name: replaced only where the step asks for it, never by the audio file.
        if (!replace) {
            throw TException(QFile::tr("The file could not be renamed because the following file already "
                                       "exists:\n\n\"%1\"")
                                 .arg(QDir::toNativeSeparators(target.ToQString())));
        }
        // Reached only when the target is a different file. If both names meant one file, as with
        // "Take.wav" and "take.wav" on a volume that ignores case, this would delete the source.
        TFile::Remove(target, false);
    }
    TFile::Rename(source, target, true, true);
    // Recorded after the rename has returned, so the lists name only files that really moved.
    // doc_doRenameAs relies on this when it fails halfway.
    if (oldNames)
        oldNames->append(source);
    if (newNames)
        newNames->append(target);
}

void CloseDiskFile(TAudioFile& file)
{
    // The exclusive lock covers both taking the handle and destroying it, so a thread that holds
    // the same lock never meets a half-closed file.
    const std::unique_lock lock(file.AccessLock());
    file.TakeDiskFile().reset();
}

void ReopenDiskFile(TAudioFile& file, const TFileName& name, unsigned flags)
{
    const std::unique_lock lock(file.AccessLock());
    file.OpenFileHandle(file.ownerTag, name, flags, true);
}

} // namespace

bool TWave::IsDecoded() const
{
    // TODO(audio): also while the wave edits the decoded copy of a compressed file, once the opening keeps one.
    const TAudioFileFormat& format = Content().fileFormat;
    // Without a format module there is nothing to ask, and the audio counts as not decoded.
    if (!format.module)
        return false;
    TFIO_FileProperties properties;
    properties.bits = GetSamplePattern().sampleFormat.size;
    // The module is asked for this bit size in particular, since its answer may depend on it.
    // Audio counts as decoded when the PCM container flag is absent.
    return !(format.module->FlagsFor(properties) & kFioPcmContainer);
}

bool TWave::CanRename(bool report)
{
    if (!IsTwoFileWave())
        return true;
    if (report) {
        ShowWarningMessage(QCoreApplication::translate(
                               "TWave", "To rename these %1 files, you need to open each one in a separate window.")
                               .arg(2));
    }
    return false;
}

bool TWave::CheckRenameTarget(const TFileName& name, TFileName* existing)
{
    if (!TFile::Exists(name, EPathKind::Any))
        return true;
    // The caller may pass the same object for both arguments, in which case the name is already in
    // place.
    if (existing && existing != &name)
        *existing = name;
    return false;
}

bool TWave::ConfirmRename()
{
    // TODO(qtx): refuse with the names of the running and waiting background tasks, once the task list exists:
    // "The following background process is currently running:" ... "Renaming is currently not possible.".
    if (m_contentState == kContentSaving) {
        ShowErrorMessage(QCoreApplication::translate("TWave", "The following background process is currently "
                                                              "running:") +
                         " " + GetDisplayName(0x01) + "\n\n" +
                         QCoreApplication::translate("TWave", "Renaming is currently not possible."));
        return false;
    }
    // Only after the refusal above, so that a rename that cannot happen does not interrupt
    // playback.
    StopDocumentPlayback();
    return true;
}

bool TWave::doc_doRenameAs(const TFileName& newName, QVector<TFileName>* oldNames, QVector<TFileName>* newNames,
                           int index)
{
    bool keepSource = IsDecoded();
    if (index < 0 || index >= GetSourceFiles().size() || !GetSourceFiles()[index])
        return false;
    const std::shared_ptr<TAudioFile> file = GetSourceFiles()[index];
    TFileName oldName = file->GetDiskFile() ? file->GetDiskFile()->GetFileName() : TFileName();
    // Here the open disk file need not be the one the user knows, so the old name comes from the
    // document instead. Its handle and peak files are then left alone.
    if (keepSource || file->cachedCopy) {
        oldName = HasFileNames() ? GetFileNames().first() : TFileName();
        keepSource = true;
    }
    const TWString newExtension = newName.GetExtension();
    const TWString oldExtension = oldName.GetExtension();
    // Taken while the handle still exists; after closing, the reopening could not learn them any
    // more.
    const unsigned flags = file->GetDiskFile() ? file->GetDiskFile()->GetFlags() : 0;

    bool closed = false;
    if (!keepSource) {
        try {
            // If either step throws, it is only logged and `closed` stays false: the renames are
            // still tried, but no reopening follows.
            ClosePeakFileSlots(*file, false);
            CloseDiskFile(*file);
            closed = true;
        } catch (...) {
            LOG_NO_GO_ZONE_ONCE() << "doc_doRenameAs: the audio file could not be closed";
        }
    }
    bool renamed = true;
    try {
        // The audio file goes first and is the one step that refuses to replace another file. When
        // it throws, no side file has been touched yet.
        RenameSideFile(oldName, newName, oldNames, newNames, false);
        // The marker file is found by swapping the audio extension, and a leftover one under the
        // new name is replaced.
        RenameSideFile(WithExtension(oldName, TWString(u"mrk"), oldExtension),
                       WithExtension(newName, TWString(u"mrk"), newExtension), oldNames, newNames, true);
        if (GetFactory()) {
            RenameSideFile(GetCompanionFileName(*GetFactory(), oldName), GetCompanionFileName(*GetFactory(), newName),
                           oldNames, newNames, true);
        }
        // Peak files move only along with an audio file that was to be closed above; for a decoded
        // or cached source they stay where they are.
        if (!keepSource) {
            RenameSideFile(GetPeakFileName(EPeakFileKind::Waveform, oldName),
                           GetPeakFileName(EPeakFileKind::Waveform, newName), oldNames, newNames, true);
            RenameSideFile(GetPeakFileName(EPeakFileKind::Spectrum, oldName),
                           GetPeakFileName(EPeakFileKind::Spectrum, newName), oldNames, newNames, true);
        }
    } catch (const TException& exception) {
        WarnUser(exception);
        // Renames that already succeeded are not undone; the two lists tell the caller which they
        // were.
        renamed = false;
    } catch (...) {
        renamed = false;
    }
    if (closed) {
        // The audio file goes on under whichever name it now has.
        const bool moved = oldNames && newNames && !oldNames->isEmpty() && oldNames->first() == oldName;
        try {
            // A failure in a side file can come after the audio file has moved. If "a.wav" became
            // "b.wav" and its marker file then failed, `renamed` is false, but the first recorded
            // pair starts with "a.wav", so "b.wav" is opened.
            ReopenDiskFile(*file, renamed || moved ? newName : oldName, flags);
        } catch (...) {
            LOG_NO_GO_ZONE_ONCE() << "doc_doRenameAs: the audio file could not be reopened";
        }
    }
    return renamed;
}

bool TWave::PrepareDeletion(bool report, TFileNameList* files)
{
    if (!TDocument::PrepareDeletion(report, files))
        return false;
    if (files) {
        // Works on a copy of the base's names, because the list itself is replaced at the end.
        const QVector<TFileName> names = files->ToVector();
        QVector<TFileName> all;
        for (const TFileName& name : names) {
            all.append(name);
            // Peak names are added without looking whether the files exist. One audio file
            // therefore gives three entries, or four when it has a marker file name.
            all.append(GetPeakFileName(EPeakFileKind::Waveform, name));
            all.append(GetPeakFileName(EPeakFileKind::Spectrum, name));
            if (const TFileName markers = GetMarkerFileName(name, false); !markers.IsEmpty())
                all.append(markers);
        }
        files->Assign(all);
    }
    return true;
}

bool TWave::GetFileNamesForUse(TFileNameList& names, bool flag, bool report)
{
    if (!TDocument::GetFileNamesForUse(names, flag, report))
        return false;
    const QVector<TFileName> audio = names.ToVector();
    // The audio names keep their places at the front and marker files follow behind them all: two
    // files with markers give audio, audio, marker, marker.
    QVector<TFileName> all = audio;
    for (const TFileName& name : audio) {
        if (const TFileName markers = GetMarkerFileName(name, true); !markers.IsEmpty())
            all.append(markers);
    }
    names.Assign(all);
    return true;
}

bool TWave::SetFileNames(const QVector<TFileName>& names)
{
    if (!IsTwoFileWave())
        return TDocument::SetFileNames(names);
    // The names passed in are ignored for a two-file wave. They are rebuilt from the open disk
    // files in source order, and a source without an open file adds none.
    QVector<TFileName> rebuilt;
    for (const std::shared_ptr<TAudioFile>& file : GetSourceFiles()) {
        if (file && file->GetDiskFile())
            rebuilt.append(TFileName(file->GetDiskFile()->GetFileName().ToQString()));
    }
    return TDocument::SetFileNames(rebuilt);
}

bool TWave::FileNamesDiffer(const QVector<TFileName>& names) const
{
    if (!IsTwoFileWave())
        return TDocument::FileNamesDiffer(names);
    // File identity is case-sensitive: "A.wav" is another file than "a.wav".
    for (int i = 0; i < std::min<int>(names.size(), 2); ++i) {
        // value() gives an empty pointer when there are fewer sources than names, which the test
        // below skips.
        const std::shared_ptr<TAudioFile>& file = GetSourceFiles().value(i);
        // Names are compared position by position, and one match is enough to answer false.
        if (file && file->GetDiskFile() && file->GetDiskFile()->GetFileName().ToQString() == names[i].ToQString())
            return false;
    }
    // Reached when no compared name matched, and so also for an empty list.
    return true;
}
