/*
 * Saves a wave to disk and brings the document's history, names and recent files in line with the
 * result. SaveWaveFile checks the resolution, opens a history transaction for saves that replace
 * the audio, plans the files on the main thread and leaves the writing to WriteWaveFile or
 * WriteWaveFiles; the marker file comes last. A completion record carries the state from the start
 * together with the outcome. From the saving thread it is posted, and its Process finishes the
 * work; otherwise it is dropped, and the transaction goes to the caller's slot or ends at once.
 */
#include "wave/document/saving/save_wave_file.h"

#include "audio/files/objects/audio_file.h"
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/markers/marker_sequence.h"
#include "base/core/exception.h"
#include "base/file_names/file_name_list.h"
#include "base/texts/duration_text.h"
#include "base/threads/call_stack_tag_scope.h"
#include "base/time/stopwatch.h"
#include "qtx/application/application.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/document.h"
#include "qtx/documents/file_historian.h"
#include "qtx/tool/texts/file_list_text.h"
#include "wave/document/marker_side_file.h"
#include "wave/document/saving/main_thread_step.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

QString Translate(const char* text)
{
    return QCoreApplication::translate("TWave", text);
}

bool IsTwoFileWave(const TWave& wave)
{
    // Both counts must be two: two source files with any other channel count do not pair one file
    // with one channel, so such a wave is saved as a single file.
    return wave.GetSourceFiles().size() == 2 && wave.GetChannelCount() == 2;
}

QString SaveFileNameText(const TWave& wave)
{
    QStringList paths;
    for (const TFileName& name : wave.GetFileNames())
        paths.append(name.ToQString());
    return JoinFileListText(paths, 0);
}

void AddRecentFiles(TWave& wave, const QString& names)
{
    TDocManager* manager = wave.GetManager();
    if (!manager || names.isEmpty() || !wave.GetFactory())
        return;
    manager->GetHistorian().addRecentFile(TWString(names), wave.GetFactory()->GetKindName(), {},
                                          QDateTime::currentDateTime(), TFileHistorian::EContext::ClosingFile);
}

// The channels of a two-file wave whose audio is no longer what their own files hold. False when a changed channel
// has no file to be written into.
bool CollectChangedChannels(const TWave& wave, QVector<std::pair<int, TFileName>>& changed)
{
    const TChannelSegmentLists saved = wave.GetSavedSegments();
    for (int channel = 0; channel < wave.GetChannelCount(); ++channel) {
        const TAudioSegmentListRef& list = wave.Content().segmentLists.value(channel);
        const TAudioSegmentListRef& own = saved.value(channel);
        // A segment list missing on either side counts as a change, so the channel is rewritten
        // rather than silently skipped.
        if (list && own && TAudioSegmentList::IsEqual(*list, *own))
            continue;
        const std::shared_ptr<TAudioFile>& file = wave.GetSourceFiles().value(channel);
        // Channels found earlier stay in `changed` when this returns false, so the caller must
        // look at the result before it uses the list.
        if (!file || !file->GetDiskFile())
            return false;
        changed.append({channel, file->GetFileName()});
    }
    return true;
}

// The texts of the resolutions, by depth code.
QString ResolutionText(int bits)
{
    // A negative code means floating point, with the magnitude as the bit count: 32 is integer,
    // -32 is float. A code outside the table falls back to the 16 bit text.
    static const std::pair<int, const char*> kTexts[] = {
        {8, "8 bit"},   {16, "16 bit"},        {20, "20 bit"},        {24, "24 bit"},
        {32, "32 bit"}, {-32, "32 bit float"}, {-64, "64 bit float"},
    };
    for (const auto& [code, text] : kTexts) {
        if (code == bits)
            return Translate(text);
    }
    return Translate("16 bit");
}

uint32_t DepthBitOf(int bits)
{
    switch (bits) {
    case 8: return kFioDepth8;
    case 16: return kFioDepth16;
    case 20: return kFioDepth20;
    case 24: return kFioDepth24;
    case 32: return kFioDepth32;
    // Two bits are set here, and CheckResolution tests with a bitwise and, so a module that lists
    // either of the two float depths accepts -32.
    case -32: return kFioDepthFloat32 | kFioDepthPlanarFloat32;
    case -64: return kFioDepthFloat64;
    // No bit at all: a module that lists its depths then refuses the unknown code, while one that
    // lists none still accepts it.
    default: return 0;
    }
}

// False when the module of the encoding lists the depths that it writes and the chosen one is not among them.
bool CheckResolution(const TWave& wave, const TFormatChoice& format, bool report)
{
    const FIO_TPluginInfo* module = FindFioPluginById(format.encoding);
    // Only a definite mismatch is refused. An unknown module, a module without a depth list and a
    // format with no depth chosen (0) all pass.
    if (!module || module->bitDepths == 0 || format.bits == 0 || (module->bitDepths & DepthBitOf(format.bits)))
        return true;
    if (report) {
        const QString text = Translate("The file format \"%1\" does not support this resolution (\"%2\")")
                                 .arg(module->name, ResolutionText(wave.GetSamplePattern().DepthCode()));
        if (TApplication* application = TApplication::GetInstance())
            application->WarnUser(TException(text));
    }
    return false;
}

} // namespace

QString SavedInText(int64_t milliseconds)
{
    QString time;
    if (milliseconds <= 1)
        time = Translate("1 ms");
    else if (milliseconds < 100)
        time = Translate("%1 ms").arg(milliseconds);
    else
        time = FormatDuration(milliseconds);
    return Translate("File saved in %1").arg(time);
}

bool TWave::SaveReplacesAudio(int kind)
{
    // For these kinds SaveWaveFile opens a history transaction. For the others it makes no history
    // entry and, outside the saving thread, adds the written files to the recent ones itself.
    return kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 8;
}

// The completion record

TMessAfterFileSaving::TMessAfterFileSaving(TWave& wave) : m_hold(&wave) {}

TMessAfterFileSaving::~TMessAfterFileSaving()
{
    // A transaction still owned here was not finished by a completion: nothing of it is recorded.
    if (transaction)
        transaction->Abandon();
    transaction.reset();
}

void TMessAfterFileSaving::Process()
{
    auto* wave = qobject_cast<TWave*>(m_hold.get());
    // The record runs some time after it was posted. If the wave is gone, or the manager now has
    // another document under the id, nothing is touched and the destructor abandons the
    // transaction.
    if (!wave || (wave->GetManager() && wave->GetManager()->GetDocument(documentId) != wave))
        return;
    // Keeps the wave alive to the end of the method, whatever the receivers of the signals below
    // release.
    const TRef<TWave> keep(wave);
    if (wave->GetContentState() != TWave::kContentReady) {
        wave->SetContentState(TWave::kContentReady);
        wave->UpdateClientViews(false);
    }
    {
        const TScopedTag<kWaveSaveTransaction_tag> saving;
        if (transaction && !succeeded)
            transaction->Abandon();
        // The transaction has to end before the saved mark is set, so that the current entry is
        // the one this save made. With the two steps swapped, the mark would land on the state
        // before the save.
        transaction.reset();
        if (succeeded && saveKind != TSaveRequest::kSaveCopy && saveKind != TSaveRequest::kSaveExport)
            wave->MutableVersionControl().SetSavedEntryId(wave->VersionControl().CurrentEntryId());
    }
    if (!succeeded) {
        // The document keeps its name and stays modified; the writer has told the user why.
        emit wave->signalDataChanged();
        return;
    }
    std::unique_ptr<QObject> result;
    wave->AfterSave(TSaveRequest{saveKind, {}}, nullptr, writtenFiles, filesAtStart, displayName, &result);
    // The wave may now read a file written at another rate, for example 48000 where rateAtStart
    // holds 44100.
    if (wave->GetSamplePattern().sampleRate != rateAtStart) {
        // The views lay out time by the rate.
        wave->UpdateEditMarks();
        emit wave->signalPossibleStyleSwitch();
        wave->SendUpdateHint(0, 0, 1);
    }
    emit wave->signalDataChanged();
    AddRecentFiles(*wave, writtenNames);
}

// The procedure

bool SaveWaveFile(TWave& wave, QWidget* parent, const std::shared_ptr<const TAudioFileFormatConfig>& format,
                  const TFileName& target, TSaveRequest& options, const TSaveProgressFunction& progress,
                  TAudioFileSavingThread* thread, bool fromThread, bool reportErrors,
                  std::unique_ptr<TScopedWaveTransaction>* transactionSlot)
{
    const TScopedTag<kWaveSaveTransaction_tag> saving;
    QElapsedTimer clock;
    clock.start();
    bool result = false;

    // Owned by hand: `finish` either passes the record to Post or deletes it. A new way out of
    // this function must call `finish` too, or the record and its hold on the wave remain.
    auto* record = new TMessAfterFileSaving(wave);
    // Taken before any writing, because a replacing save changes the wave's file names and
    // possibly its rate.
    RunOnMainThread([&] {
        record->filesAtStart = wave.GetFileNames();
        if (wave.IsUntitled())
            record->displayName = wave.GetDisplayName(0);
        record->rateAtStart = wave.GetSamplePattern().sampleRate;
    });
    record->saveKind = options.mode;
    record->format = format;
    record->documentId = wave.GetSessionId();

    std::unique_ptr<TScopedWaveTransaction> transaction;
    const auto finish = [&] {
        record->succeeded = result;
        if (transaction && !result)
            transaction->Abandon();
        if (fromThread) {
            record->transaction = std::move(transaction);
            // The main thread may run and delete the record at once, so nothing may use it after
            // this call.
            TMainThreadVitalMessages::Post(record);
        } else {
            if (transaction && result && transactionSlot) {
                transactionSlot->reset();
                *transactionSlot = std::move(transaction);
            }
            RunOnMainThread([&] {
                // Does nothing when the transaction has moved into the slot; otherwise it ends
                // here, on the main thread. The record goes without its Process having run.
                transaction.reset();
                delete record;
            });
        }
    };

    try {
        bool resolutionAccepted = false;
        // Done before the transaction is opened, so a refused format leaves no trace in the
        // history.
        RunOnMainThread([&] { resolutionAccepted = CheckResolution(wave, *format, reportErrors); });
        if (!resolutionAccepted) {
            finish();
            return false;
        }
        if (TWave::SaveReplacesAudio(options.mode)) {
            RunOnMainThread([&] {
                // Opened before the writing, so that the exchange of source files at the end of
                // the write falls inside this one history entry.
                transaction = std::make_unique<TScopedWaveTransaction>(wave, kAudioFileRewrittenKind);
                transaction->defaultRedoName = SaveFileNameText(wave);
            });
        }
        QVector<TFileName> written;
        TFileName markerTarget = target;
        bool perChannel = false;
        bool channelsWritable = false;
        QVector<std::pair<int, TFileName>> changed;
        // The plan is made on the main thread, which owns the wave's content.
        RunOnMainThread([&] {
            // Only a save in place keeps the two files apart; under another name or as a copy the
            // same wave goes into one file with both channels.
            perChannel = IsTwoFileWave(wave) && options.mode == TSaveRequest::kSaveInPlace;
            if (!perChannel)
                return;
            channelsWritable = CollectChangedChannels(wave, changed);
            const std::shared_ptr<TAudioFile>& first = wave.GetSourceFiles().value(0);
            // `target` plays no part in a per-channel save, so the markers go beside the file of
            // the first channel. Without such a file the name is empty and no marker file is
            // written.
            markerTarget = first ? first->GetFileName() : TFileName();
        });
        if (perChannel) {
            if (channelsWritable) {
                QVector<TWaveFileTarget> files;
                // `files` holds pointers to the names inside `changed`, which must therefore stay
                // unaltered until the writer returns.
                for (const auto& [channel, name] : changed)
                    files.append({channel, &name});
                // No changed channel is a success without any audio written, as when only the
                // markers were edited; `written` then stays empty.
                result =
                    files.isEmpty() || WriteWaveFiles(wave, parent, *format, files, options, progress, thread, written);
            }
        } else {
            result = WriteWaveFile(wave, parent, *format, target, -1, options, progress, thread, written);
        }
        // The marker file follows the audio; it reports its own failure.
        if (result && !markerTarget.IsEmpty()) {
            RunOnMainThread([&] {
                const TRef<const TMarkerSequence> markers = wave.GetMarkersHandle();
                result = WriteMarkerFile(markers.get(), markerTarget);
            });
        }
        record->writtenFiles = written;
        record->writtenNames = JoinFileNames(written, "|");
        if (result && !fromThread && !TWave::SaveReplacesAudio(options.mode))
            AddRecentFiles(wave, record->writtenNames);
        if (result) {
            const QString text = SavedInText(clock.elapsed());
            RunOnMainThread([&] { emit wave.signalOperationDone(text, 4000, 0); });
        }
    } catch (...) {
        // Runs before the rethrow so that the transaction and the record are settled even though
        // the caller sees an exception.
        finish();
        throw;
    }
    finish();
    return result;
}
