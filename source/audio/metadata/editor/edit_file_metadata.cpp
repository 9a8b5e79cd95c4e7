/*
 * Hands WAV files to the RIFF dialog and takes its answer; for other types it runs the module's
 * dialog and compares the metadata block with the copy made beforehand.
 */
#include "audio/metadata/editor/edit_file_metadata.h"

#include "audio/files/registry/audio_file_format.h"
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/riff/chunk_lookups.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/metadata/editor/riff_metadata_dialog.h"
#include "audio/variables/contextual_variable_set.h"

#include <QWidget>

bool EditFileFormatMetaData(QWidget* parent, TAudioFileFormat* info, int sampleRate,
                            std::shared_ptr<TContextualVariableSet> variables)
{
    const QByteArray before = info->properties.metadataBlock;
    if (info->fileType == EFileType::Wav) {
        TAudioFileFormatConfig setting(*info);
        return TRiffMetaDataDialog::EditMetaData(parent, &setting, info->properties.metadataBlock, kMetaDataAllSections,
                                                 false, info->options, sampleRate, std::move(variables));
    }
    const FIO_TPluginInfo* module = info->module;
    // A type without a module, or whose module has no editor, counts as unchanged.
    if (!module || !module->EditAttributes)
        return false;
    const QWidget* window = parent ? parent->window() : nullptr;
    QString text;
    // Any result but 0 ends the call as unchanged, before the blocks are compared.
    if (module->EditAttributes(window ? uint64_t(window->winId()) : 0, &info->properties,
                               EFioAttributeAction::ShowDialog, nullptr, &text) != 0)
        return false;
    const QByteArray& after = info->properties.metadataBlock;
    if (after == before)
        return false;
    // The blocks already differ here, so this decides whether the difference lies in the ID3v1
    // chunk or the ID3 data.
    if (info->fileType == EFileType::Mp3)
        return FindRiffChunk(after, kId3v1ChunkId) != FindRiffChunk(before, kId3v1ChunkId) ||
               GetId3ChunkData(after) != GetId3ChunkData(before);
    return true;
}
