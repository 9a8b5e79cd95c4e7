#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/wave_preferences.h"
#include "base/file_names/file_type_filter.h"
#include "qtx/dialogs/files/file_selector.h"
#include "qtx/documents/doc_types.h"
#include "shell/workspace/main_workspace.h"
#include "wave/document/marker_side_file.h"
#include "wave/document/saving/audio_file_saving_thread.h"
#include "wave/document/saving/save_audio_file_as_dialog.h"
#include "wave/document/saving/save_wave_file.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

namespace {

bool HasLoopMarkers(const TMarkerSequence& markers)
{
    for (int i = 0; i < markers.Count(); ++i) {
        if (markers.At(i).IsOfKind(kLoopKinds))
            return true;
    }
    return false;
}

} // namespace

bool TWave::IsAudioUnchangedSinceSave() const
{
    // Comparing with the files alone is not enough: after a save and an undo the current version can again be the
    // one whose segments cover the whole of a file that now holds other audio. The version that was saved tells.
    const TVersionRepository& history = m_versionControl.Repository();
    const int saved = history.IndexOf(m_versionControl.SavedEntryId());
    if (saved < 0)
        return false;
    const TChannelSegmentLists& savedLists =
        TWaveVersionControl::VersionOf(history.Entries()[size_t(saved)]).segmentLists;
    const TChannelSegmentLists& current = Content().segmentLists;
    if (!HaveSameAudio(current, savedLists))
        return false;
    TChannelSegmentLists normalised = current;
    normalised.resize(GetChannelCount());
    return HaveSameAudio(normalised, GetSavedSegments());
}

bool TWave::CanSaveMarkersOnly() const
{
    if (!HasFileNames() || !IsAudioUnchangedSinceSave() || HasLoopMarkers(GetMarkers()))
        return false;
    const bool writesChunkMarkers = gWavePreferences.writeRiffMarkers || gWavePreferences.writeBwfMarkers;
    return !(writesChunkMarkers && Content().fileFormat.fileType == EFileType::Wav);
}

bool TWave::DefaultSaveFlag()
{
    return !gWavePreferences.backgroundFileSaving;
}

int TWave::Save(QWidget* parent, const QString& note, bool fullSave, bool writerFlag1, bool writerFlag2)
{
    const TAudioFileFormat& format = Content().fileFormat;
    const bool decoded = IsDecoded();
    const bool noWriter = format.module && !(format.module->flags & kFioCanWrite);
    if ((decoded && noWriter) || (IsTwoFileWave() && decoded) || format.encoding == EFileType::None)
        return SaveAs(parent, writerFlag1, {TSaveRequest::kSaveNew, {}}, nullptr, nullptr, nullptr);
    if (fullSave || decoded || !CanSaveMarkersOnly())
        return TDocument::Save(parent, note, fullSave, writerFlag1, writerFlag2);
    if (!WriteMarkerFile(&GetMarkers(), GetFileNames().first()))
        return kDocFailed;
    emit signalSaved();
    m_versionControl.SetSavedEntryId(m_versionControl.CurrentEntryId());
    SetModifiedFlag(false);
    emit signalHistoryCursorChange();
    UpdateClientViews(false);
    return kDocDone;
}

void TWave::AfterSaveHook(bool markSaved)
{
    if (markSaved) {
        m_versionControl.SetSavedEntryId(m_versionControl.CurrentEntryId());
        UpdateClientViews(false);
        emit signalUpdatedChangeStatus();
    }
    emit signalUpdatedSampleRate();
    emit signalUpdatedBitFormat();
    emit signalUpdatedChannels();
    // TODO(wave): mark the saved row of the history model, once the history window exists.
}

void TWave::AfterSave(const TSaveRequest& request, QWidget* window, const QVector<TFileName>& newNames,
                      const QVector<TFileName>& oldNames, const QString& oldDisplayName,
                      std::unique_ptr<QObject>* result)
{
    // TODO(audio): when the format can be written directly, take the chunk data of the written file into the
    // current version, once output format settings exist.
    TDocument::AfterSave(request, window, newNames, oldNames, oldDisplayName, result);
    if (TMainWorkspace* workspace = TMainWorkspace::Instance();
        workspace && TWaveNotificationCenter::Instance().GetActiveWave() == this)
        emit workspace->signalMetaDataChanged();
    if (result && *result) {
        result->reset();
        if (gWavePreferences.clearUndoAfterSavingWave)
            m_versionControl.ClearHistory();
    }
    m_versionControl.Publish();
}

QString TWave::ProposeSaveName(const TSaveRequest& request, const TFileTypeFilterList& filters,
                               const std::shared_ptr<TAbstractFileFormat>& format)
{
    const QString proposal = TDocument::ProposeSaveName(request, filters, format);
    if (proposal.isEmpty() || IsTwoFileWave())
        return IsTwoFileWave() ? QString() : proposal;
    TFileName name(proposal);
    const TWString extension = name.GetExtension();
    if (!filters.HasExtension(extension))
        name.SetExtension(u"wav", u"*");
    return name.ToQString();
}

std::shared_ptr<TAbstractFileFormat> TWave::GetDefaultFileFormat(const TSaveRequest& request, bool)
{
    // TODO(wave): the remembered save name, and the format that the save-as dialog keeps for next time, once the
    // dialog exists.
    if (m_saveFormat && request.mode != 1)
        return m_saveFormat;
    const TAudioFileFormat& own = Content().fileFormat;
    const TSamplePattern& pattern = GetSamplePattern();
    auto format = std::make_shared<TAudioFileFormatConfig>();
    format->fileType = own.fileType;
    format->encoding = own.encoding;
    format->sampleRate = pattern.sampleRate;
    const int bits = pattern.sampleFormat.size;
    format->bits = (pattern.sampleFormat.format & 0x10) ? -bits : bits;
    if (IsTwoFileWave())
        format->channelChoice = EChannelChoice::DualMono;
    format->followSampleRate = format->followBits = false;
    if (own.fileType == EFileType::Wav)
        format->extension = GetFirstExtension();
    format->Resolve();
    return format;
}

bool TWave::SelectNameAndFormat(TFileSelector& selector, const QString&, TSaveRequest& request, bool options,
                                const std::shared_ptr<TAbstractFileFormat>&, const QByteArray&)
{
    // The title takes the extension of the output format that the dialog chooses, not the kind's own.
    TSaveAudioFileAsDialog dialog(selector, *this, {}, request, options);
    return selector.Select(&dialog);
}

bool TWave::AdjustFileName(TFileName& fileName, const std::shared_ptr<TAbstractFileFormat>& format)
{
    if (const auto* audio = dynamic_cast<const TAudioFileFormatConfig*>(format.get())) {
        const TAString extension = audio->GetExtension();
        if (!extension.IsEmpty())
            fileName.SetExtension(TWString(extension).c_str(), u"*");
    }
    return true;
}

bool TWave::doc_streamDataOut(QWidget* parent, QWidget* window, const TFileName& fileName, const TSaveRequest& request,
                              bool& completed, const std::shared_ptr<TAbstractFileFormat>& format, bool writerFlag1,
                              bool writerFlag2)
{
    Q_UNUSED(window);
    Q_UNUSED(writerFlag2);
    if (CheckNotBeingProcessed(true, kOperationModify))
        return false;
    const auto audioFormat = std::dynamic_pointer_cast<const TAudioFileFormatConfig>(format);
    if (!audioFormat)
        return false;
    // TODO(audio): resolve the output format from the wave and ask a format module's option function for save
    // kind 1, once format settings can be resolved.
    m_versionControl.Repository().TruncateRedoTail();
    if (writerFlag1 || !gWavePreferences.backgroundFileSaving) {
        TSaveRequest options = request;
        const int rate = GetSamplePattern().sampleRate;
        const bool saved =
            SaveWaveFile(*this, parent, audioFormat, fileName, options, {}, nullptr, false, true, nullptr);
        if (GetSamplePattern().sampleRate != rate) {
            UpdateEditMarks();
            emit signalPossibleStyleSwitch();
            SendUpdateHint(0, 0, 1);
        }
        return saved;
    }
    completed = false;
    // A save that is not started because one already runs must not count as done.
    return TAudioFileSavingThread::StartSave(*this, audioFormat, fileName, request);
}
