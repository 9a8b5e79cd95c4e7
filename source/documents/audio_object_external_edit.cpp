/*
 * Sends a range of a document out to another program as a temporary file and takes the edited
 * audio back. The start writes the file, records the segment and launches the editor. A change
 * reported by the shared watcher moves the segment from the watched list to a monitor, and the
 * monitor's signal starts the import. A successful import puts the segment back on the watched
 * list, so the editor can save again and again.
 */
#include "audio/values/sample_pattern.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "components/dsp/conversion/sample_format.h"
#include "documents/audio_object.h"
#include "documents/external_editor_setting.h"
#include "qtx/application/gui_application.h"
#include "qtx/dialogs/message_boxes.h"
#include "wave/document/saving/wave_file_writer.h"
#include "wave/document/wave.h"

#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QProcess>

#include <algorithm>

namespace {

constexpr double kLongRangeMinutes = 10.0;

// One watcher for all documents: each acts only on its own paths.
QFileSystemWatcher& SharedFileWatcher()
{
    // Created at the first call and owned by the application object, which must exist by then.
    static QFileSystemWatcher* watcher = new QFileSystemWatcher(QCoreApplication::instance());
    return *watcher;
}

QString Translate(const char* text)
{
    return QCoreApplication::translate("TAudioObject", text);
}

// Order of the watched list, by temporary path. Every insertion and search uses it, because the
// binary searches depend on it.
bool IsLessByPath(const TEditedWaveSegment& entry, const QString& path)
{
    return entry.tempFile < path;
}

// Starts the program with the file. The editors are programs of this system; the file is ours.
bool StartExternalEditor(const TFileName& application, const TFileName& file)
{
    // Arguments go as a list, so a path with spaces needs no quoting. The detached start tells
    // only whether the process began, not how the editing ends.
    QStringList arguments{file.ToQString()};
    if (application.ToQString().contains(QLatin1String("Stratafold"), Qt::CaseInsensitive))
        arguments << QStringLiteral("-parent") << QStringLiteral("Sonarix");
    return QProcess::startDetached(application.ToQString(), arguments);
}

// Reports its own failures.
bool WriteRangeForExternalEdit(const TEditedWaveSegment& segment, const TFileName& file)
{
    const auto* wave = qobject_cast<const TWave*>(segment.document.data());
    // TODO(montage): write the range of a montage through its renderer.
    if (!wave)
        return false;
    QWidget* parent = TGuiApplication::GetInstance() ? TGuiApplication::GetInstance()->GetMainWindow() : nullptr;
    int64_t frames = 0;
    return WriteWaveRangeToFile(parent, *wave, file, kFormatFloat32, frames, {segment.start, segment.end},
                                segment.channels);
}

} // namespace

void TAudioObject::EditInExternalEditor(int editorIndex)
{
    TEditedWaveSegment segment = BeginExternalEdit();
    if (!segment.HasRange())
        return;
    const double rate = GetSamplePattern().sampleRate;
    // Both ends belong to the range, hence the + 1. At 48000 Hz, frames 0 to 28799999 make exactly
    // 10.0 minutes and already bring up the question. A rate of 0 skips the check and avoids the
    // division.
    if (rate > 0 && double(segment.end - segment.start + 1) / (rate * 60.0) >= kLongRangeMinutes) {
        const QString question =
            Translate("The audio range selection is more than 10 minutes long. Are you sure you want to edit this "
                      "range?");
        if (AskQuestion(question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
            return;
    }

    // The program is settled before anything is written: an index past the list or a program that
    // no longer exists ends the call without leaving a temporary file.
    TFileName application;
    if (editorIndex >= 0) {
        const auto& entries = TAutoSetting_WaveExternalEditor::Instance().entries;
        if (editorIndex < int(entries.size()) && TFile::Exists(entries[editorIndex], EPathKind::FileOrBundle))
            application = entries[editorIndex];
        if (application.IsEmpty())
            return;
    }

    const TFileName file = MakeExternalEditFileName({}, segment.baseName, "sonarix_");
    if (!WriteRangeForExternalEdit(segment, file))
        return;

    if (TApplication* app = TApplication::GetInstance())
        app->DeleteFileAtExit(file);
    // Watching starts after our own write, which therefore does not count as an edit, and before
    // the editor starts, so that its first save is noticed.
    segment.tempFile = file.ToQString();
    WatchEditedSegment(segment);

    if (editorIndex >= 0) {
        if (!StartExternalEditor(application, file))
            ShowErrorMessage(
                Translate("The external editor \"%1\" could not be started.").arg(application.ToQString()));
        return;
    }
    // TODO(wave): open the file as an audio-file document with a window, mark it as a temporary copy for external
    // editing, give it the segment's title and, for -2, trigger "ActActivateRibbonSpectrum".
}

void TAudioObject::WatchEditedSegment(const TEditedWaveSegment& segment)
{
    QFileSystemWatcher& watcher = SharedFileWatcher();
    // Connected only for the first segment. A second connection would run the slot twice for each
    // change.
    if (m_editedSegments.empty())
        connect(&watcher, &QFileSystemWatcher::fileChanged, this, &TAudioObject::OnEditedFileChanged);
    const auto place =
        std::lower_bound(m_editedSegments.begin(), m_editedSegments.end(), segment.tempFile, IsLessByPath);
    // A path occurs once in the list; watching it again replaces the stored segment, and with it
    // the content version to compare against.
    if (place != m_editedSegments.end() && place->tempFile == segment.tempFile)
        *place = segment;
    else
        m_editedSegments.insert(place, segment);
    watcher.addPath(segment.tempFile);
}

// Counterpart of WatchEditedSegment: the connection goes with the last segment. The index must be
// valid.
void TAudioObject::RemoveEditedSegment(int index)
{
    QFileSystemWatcher& watcher = SharedFileWatcher();
    watcher.removePath(m_editedSegments[index].tempFile);
    m_editedSegments.erase(m_editedSegments.begin() + index);
    if (m_editedSegments.empty())
        disconnect(&watcher, &QFileSystemWatcher::fileChanged, this, &TAudioObject::OnEditedFileChanged);
}

void TAudioObject::StopWatchingEditedSegments()
{
    // Removing from the end moves no other entries, and the last removal also disconnects the
    // slot.
    while (!m_editedSegments.empty())
        RemoveEditedSegment(int(m_editedSegments.size()) - 1);
}

void TAudioObject::OnEditedFileChanged(const QString& path)
{
    // The shared watcher reports the files of all documents, so a path that is not in this list
    // belongs to another one or is no longer watched here.
    const auto place = std::lower_bound(m_editedSegments.begin(), m_editedSegments.end(), path, IsLessByPath);
    if (place == m_editedSegments.end() || place->tempFile != path)
        return;
    // A copy, since RemoveEditedSegment erases the entry that the iterator points to.
    const TEditedWaveSegment segment = *place;
    RemoveEditedSegment(int(place - m_editedSegments.begin()));

    auto monitor = std::make_unique<TEditedFileMonitor>(segment);
    // Queued, because OnEditedFileStable destroys the monitor that sends the signal; a direct call
    // would delete the sender during its own emission. The queued call also carries its own copy
    // of the segment.
    connect(monitor.get(), &TEditedFileMonitor::signalExternallyEditedFileStableChange, this,
            &TAudioObject::OnEditedFileStable, Qt::QueuedConnection);
    // The monitors stay sorted by id, and a new one with the same id replaces and destroys the
    // older.
    const auto slot = std::lower_bound(m_editedFileMonitors.begin(), m_editedFileMonitors.end(), monitor->Id(),
                                       [](const auto& entry, TFileBeingModifiedId id) { return entry->Id() < id; });
    if (slot != m_editedFileMonitors.end() && (*slot)->Id() == monitor->Id())
        *slot = std::move(monitor);
    else
        m_editedFileMonitors.insert(slot, std::move(monitor));
}

void TAudioObject::OnEditedFileStable(TFileBeingModifiedId id, const TEditedWaveSegment& segment)
{
    const auto monitor =
        std::find_if(m_editedFileMonitors.begin(), m_editedFileMonitors.end(),
                     [id](const std::unique_ptr<TEditedFileMonitor>& entry) { return entry->Id() == id; });
    if (monitor != m_editedFileMonitors.end())
        m_editedFileMonitors.erase(monitor);

    // The import opens a copy, so the document does not hold the file that the editor goes on
    // using.
    const TFileName copy = MakeExternalEditFileName(segment.folder, segment.baseName, nullptr);
    if (!TFile::Copy(TFileName(segment.tempFile), copy, true, false)) {
        ShowErrorMessage(Translate("The edited audio could not be taken back from \"%1\".").arg(segment.tempFile));
        return;
    }
    TRef<TAudioObject> edited;
    try {
        edited = TWave::OpenAudioFile(copy, 0, nullptr, false);
    } catch (const TException& exception) {
        ShowErrorMessage(exception.message);
        return;
    }
    edited->SetRecentFilesFlag(false);
    // Asks only if the document changed since the segment was recorded: with version 7 recorded, 7
    // now imports at once, while 8 needs the user's consent.
    if (GetContentVersion() != segment.version && !AskImportIntoModifiedDocument(GetDisplayName(1)))
        return;
    if (!FinishExternalEdit(edited, segment)) {
        ShowErrorMessage(Translate("The edited audio could not be taken back from \"%1\".").arg(segment.tempFile));
        return;
    }
    // The import itself can change the content version. Recording the new one keeps the next save
    // from being taken for a conflict with this import.
    TEditedWaveSegment next = segment;
    next.version = GetContentVersion();
    WatchEditedSegment(next);
}
