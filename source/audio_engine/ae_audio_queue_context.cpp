/*
 * Gives queue contexts a move that leaves the source in a defined state, and packs their flags
 * into bytes.
 */
#include "audio_engine/ae_audio_queue_context.h"

namespace {

/// The one empty list that moved-from extra records point at, so that they never own anything.
const std::shared_ptr<const QVector<TAudioQueueExtra::TEntry32>>& EmptySharedList()
{
    static const auto empty = std::make_shared<const QVector<TAudioQueueExtra::TEntry32>>();
    return empty;
}

} // namespace

TAudioQueueContext::TAudioQueueContext(TAudioQueueContext&& other) noexcept : TAudioQueueContext()
{
    *this = std::move(other);
}

TAudioQueueContext& TAudioQueueContext::operator=(TAudioQueueContext&& other) noexcept
{
    // Without this check a self-move would reset the speaker map and the shared list it had just
    // restored.
    if (this == &other)
        return *this;
    const TSpeakerMap movedMap = other.speakerMap;
    std::optional<TAudioQueueExtra> movedExtra = other.extraRecord;
    // Moved out before the copy below, which therefore copies a null pointer; the settings are put
    // back afterwards. Plain values stay unchanged in the source.
    std::shared_ptr<const TSpectrumPluginSettings> movedSettings = std::move(other.spectrumSettings);
    *this = static_cast<const TAudioQueueContext&>(other);
    spectrumSettings = std::move(movedSettings);
    speakerMap = movedMap;
    extraRecord = std::move(movedExtra);
    other.speakerMap = TSpeakerMap();
    if (other.extraRecord)
        other.extraRecord->sharedList = EmptySharedList();
    return *this;
}

std::array<quint8, 7> TAudioQueueContext::FlagBytes() const
{
    // The order is fixed, since readers use positions: TAudioQueueBlock::Metering() tests byte 0.
    return {quint8(realTime), quint8(flag1),  quint8(rendering), quint8(flag3),
            quint8(flag4),    quint8(linked), quint8(flag6)};
}
