#include "audio/formats/riff/metadata_merge.h"

#include "audio/formats/riff/bwf_fields.h"
#include "audio/formats/riff/chunk_lookups.h"
#include "audio/formats/riff/metadata_text_expander.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "base/logging/log.h"

#include <atomic>

namespace {

QByteArray FixedPartOrDefault(const QByteArray& payload, int size, QByteArray (*makeDefault)())
{
    return payload.size() >= size ? payload.left(size) : makeDefault();
}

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
        QString current = QString::fromUtf8(found == targetMap.end() ? QByteArray() : TextUpToZero(found->second));
        if (MergeMetaDataText(current, QString::fromUtf8(TextUpToZero(text)))) {
            targetMap[id] = current.toUtf8();
            changed = true;
        }
    }
    if (changed)
        SetRiffChunk(MakeInfoListData(targetMap), result, "LIST", "INFO");
}

void MergeBext(QByteArray& result, const QByteArray& target, const QByteArray& source)
{
    const QByteArray sourceBext = FindRiffChunk(source, "bext");
    if (sourceBext.isEmpty())
        return;
    const QByteArray targetBext = FindRiffChunk(target, "bext");
    QByteArray fixed = FixedPartOrDefault(targetBext, kBextFixedSize, NewBextFixedPart);
    const QByteArray templateFixed = FixedPartOrDefault(sourceBext, kBextFixedSize, NewBextFixedPart);
    bool changed = false;
    for (const TFixedField& field : kBextTextFields)
        changed |=
            MergeMetaDataFixedText(fixed.data() + field.offset, templateFixed.constData() + field.offset, field.width);
    QByteArray history = GetBextCodingHistory(targetBext);
    changed |= MergeMetaDataByteArray(history, GetBextCodingHistory(sourceBext));
    if (changed)
        SetRiffChunk(MakeBextChunkData(fixed, history), result, "bext");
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

void MergeCart(QByteArray& result, const QByteArray& target, const QByteArray& source)
{
    const QByteArray sourceCart = FindRiffChunk(source, "cart");
    if (sourceCart.isEmpty())
        return;
    const QByteArray targetCart = FindRiffChunk(target, "cart");
    QByteArray fixed = FixedPartOrDefault(targetCart, kCartFixedSize, DefaultCartData);
    const QByteArray templateFixed = FixedPartOrDefault(sourceCart, kCartFixedSize, DefaultCartData);
    bool changed = false;
    for (const TFixedField& field : kCartTextFields)
        changed |=
            MergeMetaDataFixedText(fixed.data() + field.offset, templateFixed.constData() + field.offset, field.width);
    QByteArray tags = GetCartTagText(targetCart);
    changed |= MergeMetaDataByteArray(tags, GetCartTagText(sourceCart));
    if (changed)
        SetRiffChunk(MakeCartChunkData(fixed, tags), result, "cart");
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
    if (std::ranges::all_of(std::initializer_list<int>{3, 33, 63, 93, 97},
                            [&](int offset) { return templateBlock[offset] == '\0'; }))
        return;
    QByteArray block = FindRiffChunk(target, kId3v1ChunkId);
    if (block.isEmpty()) {
        block = QByteArray(128, '\0');
        block.replace(0, 3, "TAG");
        block[127] = char(255);
    }
    block = Id3v1Block(block);
    bool changed = false;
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

} // namespace

bool PassesChunkListTest(const QByteArray& list)
{
    if (list.size() < 8)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (uint8_t(list[i]) < 0x20 || uint8_t(list[i]) >= 0x80)
            return false;
    }
    const int64_t size = int32_t(ReadLittleEndian32(list.constData() + 4));
    return size >= 1 && size <= list.size() - 8;
}

QByteArray MergeEditableMetaData(const QByteArray& target, const QByteArray& source)
{
    QByteArray result = target;
    MergeInfo(result, target, source);
    MergeBext(result, target, source);
    MergeAxml(result, target, source);
    MergeCart(result, target, source);
    // TODO(audio): merge the ID3 tags frame by frame when the ID3 tag model can.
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
        if (changed)
            SetRiffChunk(MakeInfoListData(map), result, "LIST", "INFO");
    }
    if (const QByteArray bext = FindRiffChunk(source, "bext"); !bext.isEmpty()) {
        QByteArray fixed = FixedPartOrDefault(bext, kBextFixedSize, NewBextFixedPart);
        bool changed = ExpandFixedFields(fixed, kBextTextFields, variables);
        QByteArray history = GetBextCodingHistory(bext);
        changed |= variables.ExpandUtf8(history);
        if (changed)
            SetRiffChunk(MakeBextChunkData(fixed, history), result, "bext");
    }
    if (QByteArray ixml = TextUpToZero(FindRiffChunk(source, "iXML")); !ixml.isEmpty() && variables.ExpandUtf8(ixml))
        SetRiffChunk(ixml, result, "iXML");
    if (QByteArray axml = TextUpToZero(AxmlText(source)); !axml.isEmpty() && variables.ExpandUtf8(axml))
        SetRiffChunk(axml, result, "axml");
    if (const QByteArray cart = FindRiffChunk(source, "cart"); !cart.isEmpty()) {
        QByteArray fixed = FixedPartOrDefault(cart, kCartFixedSize, DefaultCartData);
        bool changed = ExpandFixedFields(fixed, kCartTextFields, variables);
        QByteArray tags = GetCartTagText(cart);
        changed |= variables.ExpandUtf8(tags);
        if (changed)
            SetRiffChunk(MakeCartChunkData(fixed, tags), result, "cart");
    }
    // TODO(audio): expand the variables of the ID3 tag, with the replay-gain frames that "RPG" asks for.
    return result;
}
