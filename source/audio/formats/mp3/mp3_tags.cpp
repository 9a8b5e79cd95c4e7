/*
 * Brings the ID3 tags of an MP3 file into the metadata block of its properties, and reads and
 * changes the ID3v1 values there. ReadMp3Tags collects the tags from the file; the other functions
 * work in memory. They get the ID3v1 part from Id3v1BlockOf, which returns 128 bytes whatever is
 * stored, so that fixed offsets need no length check. Mp3MetadataSettings is the host's entry for
 * questions, changes and the editor dialog.
 */
#include "audio/formats/mp3/mp3_tags.h"

#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/id3/id3_frame_scan.h"
#include "audio/formats/id3/id3_tag.h"
#include "audio/formats/riff/chunk_lookups.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/metadata/editor/riff_metadata_dialog.h"
#include "audio/metadata/id3_metadata_text.h"
#include "audio/variables/contextual_variable_set.h"
#include "audio/variables/variable_menus.h"
#include "audio/variables/variables_and_snippets.h"

#include <QHash>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

constexpr int kId3v2HeaderSize = 10;

// Offsets count from the start of the 128-byte block, its "TAG" mark included. Two keys can share
// a place: artist and performer both stand for bytes 33 to 62.
struct TId3v1Field {
    const char* key;
    int offset;
    int width;
};

/// The fields that the callback reads and sets by key.
constexpr TId3v1Field kFields[] = {{"title", 3, 30}, {"artist", 33, 30}, {"performer", 33, 30}, {"message", 97, 30}};

const TId3v1Field* FieldOf(const char* key)
{
    if (!key)
        return nullptr;
    const auto found = std::find_if(std::begin(kFields), std::end(kFields),
                                    [key](const TId3v1Field& field) { return qstrcmp(field.key, key) == 0; });
    return found == std::end(kFields) ? nullptr : found;
}

QByteArray EmptyId3v1Block()
{
    QByteArray block("TAG");
    block.append(QByteArray(124, '\0'));
    block.append(char(255));
    return block;
}

QByteArray MakeMetadataBlock(const QByteArray& id3v2, const QByteArray& id3v1)
{
    QByteArray metadata;
    SetRiffChunk(id3v2, metadata, "id3 ");
    SetRiffChunk(id3v1, metadata, kId3v1ChunkId);
    return metadata;
}

} // namespace

QByteArray ReadMp3Tags(IFile* file, int64_t start, int64_t end)
{
    const FIO_THostInfo& host = GetFioHostInfo();
    QByteArray id3v2;
    int64_t position = start;
    char header[kId3v2HeaderSize];
    // One pass per ID3v2 tag. A size of 10 or less would be a bare header and ends the loop, as
    // does a failed read; tags read before that are kept.
    while (end - position > kId3v2HeaderSize && host.ReadFile(file, position, header, kId3v2HeaderSize) == 0) {
        int size = 0;
        const int available = int(std::min<int64_t>(end - position, INT_MAX));
        if (!IsId3v2Header(header, &size, available) || size <= kId3v2HeaderSize)
            break;
        QByteArray tag(size, '\0');
        if (host.ReadFile(file, position, tag.data(), size) != 0)
            break;
        id3v2.append(tag);
        position += size;
    }
    QByteArray id3v1;
    // Looked for only if 128 bytes are left behind the ID3v2 tags, so that their bytes are not
    // taken for it. With one tag of 2048 bytes and an end at 5000000 the block is read at 4999872.
    if (end - position >= kId3v1Size) {
        QByteArray block(kId3v1Size, '\0');
        if (host.ReadFile(file, end - kId3v1Size, block.data(), kId3v1Size) == 0 && block.startsWith("TAG"))
            id3v1 = block;
    }
    return MakeMetadataBlock(id3v2, id3v1);
}

// The stored bytes, cut to 128, replace as many of the empty block: a chunk of 100 bytes leaves
// bytes 100 to 126 zero and the genre at 255.
QByteArray Id3v1BlockOf(const QByteArray& metadata)
{
    QByteArray block = EmptyId3v1Block();
    const QByteArray stored = FindRiffChunk(metadata, kId3v1ChunkId).left(kId3v1Size);
    block.replace(0, stored.size(), stored);
    return block;
}

// Needs a block of full length, as from Id3v1BlockOf. The first byte of title, artist, album, year
// and comment decides for the whole field.
bool Id3v1HasValue(const QByteArray& block)
{
    const uint8_t genre = uint8_t(block[127]);
    for (const int offset : {3, 33, 63, 93, 97})
        if (block[offset] != '\0')
            return true;
    return genre != 0 && genre != 255;
}

// Clears all texts first, so no old text remains when there is no ID3v1 chunk.
void SetMp3TextsFromId3v1(TFIO_FileProperties& properties)
{
    for (QByteArray& text : properties.blocks)
        text.clear();
    const QByteArray stored = FindRiffChunk(properties.metadataBlock, kId3v1ChunkId);
    if (stored.isEmpty())
        return;
    const QByteArray block = Id3v1BlockOf(properties.metadataBlock);
    const std::pair<int, int> texts[] = {{0, 3}, {1, 33}, {5, 97}};
    for (const auto& [index, offset] : texts)
        if (block[offset] != '\0')
            properties.blocks[size_t(index)] = TrimmedFixedTextToByteArray(block.constData() + offset, 30);
}

// Answers -1 for missing properties, an unknown key or an unknown action. For IsEmpty, 1 means no
// tags, and ID3v2 data settles it before the ID3v1 block is looked at. Describe also answers 1 for
// a block without values and then leaves the text alone.
int32_t Mp3MetadataSettings(uint64_t window, TFIO_FileProperties* properties, EFioAttributeAction action,
                            const char* key, QString* value)
{
    if (!properties)
        return -1;
    const QByteArray& metadata = properties->metadataBlock;
    switch (action) {
    case EFioAttributeAction::IsEmpty: {
        if (!GetId3ChunkData(metadata).isEmpty())
            return 0;
        if (FindRiffChunk(metadata, kId3v1ChunkId).isEmpty())
            return 1;
        return Id3v1HasValue(Id3v1BlockOf(metadata)) ? 0 : 1;
    }
    case EFioAttributeAction::GetValue: {
        const QByteArray block = Id3v1BlockOf(metadata);
        if (key && qstrcmp(key, "genre") == 0) {
            if (const QString name = Id3v1GenreName(uint8_t(block[127])); !name.isEmpty() && value)
                *value = name;
            return 0;
        }
        const TId3v1Field* field = FieldOf(key);
        if (!field)
            return -1;
        if (value)
            *value = TrimmedFixedTextToString(block.constData() + field->offset, field->width);
        // Qt tells a null string from an empty one; a field that exists but is blank is handed out
        // as the empty one.
        if (value && value->isNull())
            *value = QString("");
        return 0;
    }
    case EFioAttributeAction::SetValue: {
        // Genre is not in the field table, so it can be read but not set here. A null value blanks
        // the field.
        const TId3v1Field* field = FieldOf(key);
        if (!field)
            return -1;
        QByteArray block = Id3v1BlockOf(metadata);
        StringToFixedText(value ? *value : QString(), block.data() + field->offset, field->width);
        // Only the two tag chunks are kept.
        properties->metadataBlock = MakeMetadataBlock(GetId3ChunkData(metadata), block);
        return 0;
    }
    case EFioAttributeAction::Describe: {
        const QByteArray block = Id3v1BlockOf(metadata);
        if (!Id3v1HasValue(block))
            return 1;
        if (value) {
            QString text;
            Id3v1ToMetaText(block, text);
            *value = text;
        }
        return 0;
    }
    case EFioAttributeAction::ShowDialog: break;
    }
    if (int32_t(action) == 5) {
        // The caller passes a table of variables in place of the text.
        QString text;
        // Here value must really point to such a table, as the cast checks nothing; the text
        // itself is dropped.
        Id3v1ToMetaText(Id3v1BlockOf(metadata), text, reinterpret_cast<QHash<QString, QString>*>(value));
        return 0;
    }
    if (action == EFioAttributeAction::ShowDialog) {
        // The tags of an MP3 file are edited in the ID3 tab of the metadata editor.
        TAudioFileFormatConfig setting;
        TMetaDataProcessFlags switches = ReadMetaDataProcessChunk(metadata);
        TRiffMetaDataDialog::EditMetaData(QWidget::find(WId(window)), &setting, properties->metadataBlock, kMetaDataId3,
                                          true, switches, 0, nullptr);
        return 0;
    }
    return -1;
}
