/*
 * Fills the text metadata of one chunk list from another, used as a template, and expands
 * variables in the texts of a list. Both public operations begin with a copy of their input, and
 * each step reads its chunk from the unchanged input and writes to the copy only when a text has
 * changed. The steps for different chunks therefore do not depend on each other, and untouched
 * chunks keep their bytes. The bext and cart chunks share one pair of functions, driven by a table
 * of sizes, fields and callbacks.
 */
#include "audio/formats/riff/metadata_merge.h"

#include "audio/formats/id3/id3_replay_gain.h"
#include "audio/formats/id3/id3_tag_writer.h"
#include "audio/formats/riff/bwf_fields.h"
#include "audio/formats/riff/chunk_lookups.h"
#include "audio/formats/riff/metadata_text_expander.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "base/logging/log.h"

#include <atomic>

namespace {

// A payload that is too short is not completed but replaced as a whole by the default, which also
// covers an absent chunk.
QByteArray FixedPartOrDefault(const QByteArray& payload, int size, QByteArray (*makeDefault)())
{
    return payload.size() >= size ? payload.left(size) : makeDefault();
}

// Both spellings are read, but changed text is written as "axml", the one preferred here.
QByteArray AxmlText(const QByteArray& list)
{
    QByteArray text = FindRiffChunk(list, "axml");
    return text.isEmpty() ? FindRiffChunk(list, "aXML") : text;
}

QByteArray TextUpToZero(const QByteArray& bytes)
{
    return FixedTextToByteArray(bytes.constData(), int(bytes.size()));
}

void MergeInfo(QByteArray& result, const QByteArray& target, const QByteArray& source)
{
    const QByteArray sourceInfo = FindRiffChunk(source, "LIST", "INFO");
    if (sourceInfo.isEmpty())
        return;
    TInfoMap sourceMap;
    TInfoMap targetMap;
    ParseInfoListData(sourceInfo, sourceMap);
    ParseInfoListData(FindRiffChunk(target, "LIST", "INFO"), targetMap);
    bool changed = false;
    for (const auto& [id, text] : sourceMap) {
        const auto found = targetMap.find(id);
        // An entry that the target lacks is merged as empty text and added to the map if the merge
        // changes it.
        QString current = QString::fromUtf8(found == targetMap.end() ? QByteArray() : TextUpToZero(found->second));
        if (MergeMetaDataText(current, QString::fromUtf8(TextUpToZero(text)))) {
            targetMap[id] = current.toUtf8();
            changed = true;
        }
    }
    // The list is rebuilt from the map that began with the entries of the target, so those the
    // template does not have are kept.
    if (changed)
        SetRiffChunk(MakeInfoListData(targetMap), result, "LIST", "INFO");
}

void MergeAxml(QByteArray& result, const QByteArray& target, const QByteArray& source)
{
    const QByteArray templateText = AxmlText(source);
    if (templateText.isEmpty())
        return;
    QByteArray text = AxmlText(target);
    if (MergeMetaDataByteArray(text, templateText))
        SetRiffChunk(text, result, "axml");
}

/// A chunk of a fixed part with text fields and a free text behind it: bext and cart.
struct TFixedChunkKind {
    TChunkId id;
    int fixedSize;
    // Has to return at least fixedSize bytes, because the field offsets are applied to the result
    // with no length check.
    QByteArray (*makeDefault)();
    std::span<const TFixedField> fields;
    // Also gets an empty payload when the target has no such chunk, so it must accept one.
    QByteArray (*getText)(const QByteArray& payload);
    QByteArray (*makeData)(const QByteArray& fixedPart, const QByteArray& text);
};

const TFixedChunkKind kBextKind{"bext",          kBextFixedSize,       NewBextFixedPart,
                                kBextTextFields, GetBextCodingHistory, MakeBextChunkData};
const TFixedChunkKind kCartKind{"cart",          kCartFixedSize, DefaultCartData,
                                kCartTextFields, GetCartTagText, MakeCartChunkData};

/// Merges the text fields and the free text; dates, sizes and the like are never taken from the template.
void MergeFixedChunk(const TFixedChunkKind& kind, QByteArray& result, const QByteArray& target,
                     const QByteArray& source)
{
    const QByteArray sourcePayload = FindRiffChunk(source, kind.id);
    if (sourcePayload.isEmpty())
        return;
    const QByteArray targetPayload = FindRiffChunk(target, kind.id);
    QByteArray fixed = FixedPartOrDefault(targetPayload, kind.fixedSize, kind.makeDefault);
    const QByteArray templateFixed = FixedPartOrDefault(sourcePayload, kind.fixedSize, kind.makeDefault);
    bool changed = false;
    // Unlike "||", the operator "|=" does not stop at the first change, so each field is merged.
    for (const TFixedField& field : kind.fields)
        changed |=
            MergeMetaDataFixedText(fixed.data() + field.offset, templateFixed.constData() + field.offset, field.width);
    QByteArray text = kind.getText(targetPayload);
    changed |= MergeMetaDataByteArray(text, kind.getText(sourcePayload));
    if (changed)
        SetRiffChunk(kind.makeData(fixed, text), result, kind.id);
}

/// A block of 128 bytes; a shorter one is completed with zeros, so that every field can be read.
QByteArray Id3v1Block(const QByteArray& payload)
{
    QByteArray block = payload.left(128);
    return block.append(QByteArray(128 - block.size(), '\0'));
}

void MergeId3v1(QByteArray& result, const QByteArray& target, const QByteArray& source)
{
    const QByteArray sourcePayload = FindRiffChunk(source, kId3v1ChunkId);
    if (sourcePayload.isEmpty())
        return;
    const QByteArray templateBlock = Id3v1Block(sourcePayload);
    // Title, artist, album, year and comment begin at these offsets. A zero first byte means an
    // empty field, so a template with none filled adds no block. The year counts for this test but
    // is not merged below.
    if (std::ranges::all_of(std::initializer_list<int>{3, 33, 63, 93, 97},
                            [&](int offset) { return templateBlock[offset] == '\0'; }))
        return;
    QByteArray block = FindRiffChunk(target, kId3v1ChunkId);
    if (block.isEmpty()) {
        // A new block needs the signature "TAG" to count as a tag, and genre 255 stands for none.
        block = QByteArray(128, '\0');
        block.replace(0, 3, "TAG");
        block[127] = char(255);
    }
    block = Id3v1Block(block);
    bool changed = false;
    // Each of these fields is 30 bytes wide. The last one ends at 97 + 30 = 127, just before the
    // genre byte, which stays as it is.
    for (int offset : {3, 33, 63, 97})
        changed |= MergeMetaDataFixedText(block.data() + offset, templateBlock.constData() + offset, 30);
    if (changed)
        SetRiffChunk(block, result, kId3v1ChunkId);
}

bool ExpandFixedFields(QByteArray& fixed, std::span<const TFixedField> fields, IMetaDataTextExpander& variables)
{
    bool changed = false;
    for (const TFixedField& field : fields)
        changed |= ExpandVariablesInFixedText(fixed.data() + field.offset, field.width, variables);
    return changed;
}

// Works on chunks that exist; unlike the merge, it does not create one. A payload shorter than the
// fixed part is expanded from the default.
void ExpandFixedChunk(const TFixedChunkKind& kind, QByteArray& result, const QByteArray& source,
                      IMetaDataTextExpander& variables)
{
    const QByteArray payload = FindRiffChunk(source, kind.id);
    if (payload.isEmpty())
        return;
    QByteArray fixed = FixedPartOrDefault(payload, kind.fixedSize, kind.makeDefault);
    bool changed = ExpandFixedFields(fixed, kind.fields, variables);
    QByteArray text = kind.getText(payload);
    changed |= variables.ExpandUtf8(text);
    if (changed)
        SetRiffChunk(kind.makeData(fixed, text), result, kind.id);
}

} // namespace

// Looks at the header of the first chunk only: four characters from 0x20 to 0x7F and a size that
// fits. In a list of 20 bytes the size may be 1 to 12.
bool PassesChunkListTest(const QByteArray& list)
{
    if (list.size() < 8)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (uint8_t(list[i]) < 0x20 || uint8_t(list[i]) >= 0x80)
            return false;
    }
    // Read as signed, so a size of 2^31 or more becomes negative and fails.
    const int64_t size = int32_t(ReadLittleEndian32(list.constData() + 4));
    return size >= 1 && size <= list.size() - 8;
}

QByteArray MergeEditableMetaData(const QByteArray& target, const QByteArray& source)
{
    QByteArray result = target;
    MergeInfo(result, target, source);
    MergeFixedChunk(kBextKind, result, target, source);
    MergeAxml(result, target, source);
    MergeFixedChunk(kCartKind, result, target, source);
    // The tag may come from any of the three ID3 chunk ids but is written as "id3 ", the one
    // GetId3ChunkData looks for first.
    if (QByteArray tag = GetId3ChunkData(target); MergeId3Tags(tag, GetId3ChunkData(source)))
        SetRiffChunk(tag, result, "id3 ");
    MergeId3v1(result, target, source);
    return result;
}

QByteArray ReplaceVariablesInMetaData(IMetaDataTextExpander& variables, const QByteArray& source,
                                      const TMetaDataProcessFlags& switches)
{
    if (source.isEmpty())
        return {};
    if (!PassesChunkListTest(source)) {
        static std::atomic<bool> warned = false;
        // The exchange returns the old value, so one warning is logged per run even when several
        // threads arrive together.
        if (!warned.exchange(true))
            qCWarning(LogCategoryNoGoZone).noquote() << FormatCodeLocation("ReplaceVariablesInMetaData", 597);
        return source;
    }
    QByteArray result = source;
    if (const QByteArray info = FindRiffChunk(source, "LIST", "INFO"); !info.isEmpty()) {
        TInfoMap map;
        ParseInfoListData(info, map);
        bool changed = false;
        for (auto& [id, text] : map)
            changed |= variables.ExpandUtf8(text);
        // Without a change the list is not rebuilt, and the copy keeps the original bytes.
        if (changed)
            SetRiffChunk(MakeInfoListData(map), result, "LIST", "INFO");
    }
    ExpandFixedChunk(kBextKind, result, source, variables);
    // The text is cut at its first zero byte, but the shorter form is stored only if a variable
    // was expanded.
    if (QByteArray ixml = TextUpToZero(FindRiffChunk(source, "iXML")); !ixml.isEmpty() && variables.ExpandUtf8(ixml))
        SetRiffChunk(ixml, result, "iXML");
    if (QByteArray axml = TextUpToZero(AxmlText(source)); !axml.isEmpty() && variables.ExpandUtf8(axml))
        SetRiffChunk(axml, result, "axml");
    ExpandFixedChunk(kCartKind, result, source, variables);
    // The expanded tag comes back in a separate array, which is stored only when the call returns
    // true.
    if (QByteArray tag; ReplaceVariablesInId3(variables, GetId3ChunkData(source), tag, switches.id3ReplayGain))
        SetRiffChunk(tag, result, "id3 ");
    return result;
}
