#include "shell/workspace/metadata_commands.h"

#include "audio/formats/mp3/mp3_tag_update.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/metadata/editor/edit_file_metadata.h"
#include "audio/variables/contextual_variable_set.h"
#include "audio/variables/variable_menus.h"
#include "audio/variables/variables_and_snippets.h"
#include "base/threads/call_stack_tag_scope.h"
#include "base/threads/tag_types.h"
#include "qtx/dialogs/message_boxes.h"
#include "shell/workspace/main_workspace.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <optional>

namespace {

/// Asks whether the new tags go into the MP3 file at once, and writes them there. True when the file holds them.
bool UpdateMp3FileNow(const TWave& wave, const QByteArray& metadata)
{
    QString text = QCoreApplication::translate("Metadata", "Do you want to update the metadata in the MP3 file now?\n\n"
                                                           "The audio material will be preserved (no re-encoding takes "
                                                           "place).");
    if (ReadMetaDataProcessChunk(metadata).id3ReplayGain)
        text += "\n\n" + QCoreApplication::translate("Metadata", "<b>Note:</b> The ReplayGain option is active. "
                                                                 "However, this option is only effective when "
                                                                 "encoding an MP3 file.");
    if (AskQuestion(text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok)
        return false;
    // TODO(audio): mark the first audio file as rewritten in place, so that its peak files stay valid.
    return UpdateMp3Tags(wave.GetFileName(), metadata);
}

} // namespace

void EditWaveMetaData(TMainWorkspace& workspace, TWave& wave)
{
    // Opened before the transaction so that it is still open when the transaction closes: tags already written into
    // the file leave the wave without unsaved changes.
    std::optional<TScopedTag<kWaveSaveTransaction_tag>> savedInPlace;
    const TScopedWaveTransaction transaction(wave, kMetadataChangedKind);
    static const TVariablesAndSnippets empty;
    const TVariablesAndSnippets* record = TVariablesAndSnippets::Global();
    auto variables = std::make_shared<TContextualVariableSet>(TContextualVariableSet::kTexts, record ? *record : empty,
                                                              &wave, nullptr, TFileName(), -1);
    // The editor works on a copy, which becomes the wave's only when it changed.
    TAudioFileFormat info = wave.Content().fileFormat;
    bool changed = false;
    {
        const TMetaDataEditScope editing(&wave);
        changed =
            EditFileFormatMetaData(&workspace, &info, int(wave.GetSamplePattern().sampleRate), std::move(variables));
    }
    if (!changed)
        return;
    wave.SetFileMetaData(info.properties.metadataBlock, info.options);
    emit workspace.signalMetaDataChanged();
    // TODO(wave): drop the wave's cached ISRC, once the wave keeps one read from its metadata.
    if (info.fileType == EFileType::Mp3 &&
        QFileInfo(wave.GetFileName().ToQString()).suffix().compare("mp3", Qt::CaseInsensitive) == 0 &&
        UpdateMp3FileNow(wave, info.properties.metadataBlock))
        savedInPlace.emplace();
}
