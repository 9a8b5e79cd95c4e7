/*
 * Saves, restores and logs the playback, recording and external effect buses of the audio
 * configuration. Each record is one chunk with short field tags, which Write and Read must spell
 * alike for stored configurations to load. Read gives up before touching a field if the chunk is
 * missing; otherwise it fills the gaps, handing the layout to RepairBusLayout and numbering an
 * empty name. Dump writes the same values to the log, port maps included.
 */
#include "audio_io/connections/audio_connection_buses.h"

#include "audio/values/channels/channel_layouts.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/log/product_log_categories.h"

#include <QCoreApplication>

namespace {

// Dump asks this first, so the names and port lists are not gathered when the level is off.
bool InfoEnabled()
{
    return LogCategoryAudioConnections().isInfoEnabled();
}

void DumpEntries(const TChannelPortMap& map)
{
    // The casts make the channel print as a number that matches the %d of the format.
    for (const TChannelPortMap::TEntry& entry : map)
        qCInfo(LogCategoryAudioConnections, "chan: %d -> port: %d", int(uint8_t(entry.channel)), int(entry.port));
}

// The text must contain %1, also in its translation. Indices count from zero and names from one,
// so index 2 gives "Bus #3".
QString NumberedName(const char* text, int index)
{
    return QCoreApplication::translate("Audio", text).arg(index + 1);
}

} // namespace

const char* PlaybackBusCategoryLogText(EPlaybackBusCategory category)
{
    // The switch has no default, which lets compilers warn about an enumerator left out. The text
    // after it serves numbers without an enumerator, which can occur because Read casts the stored
    // integer unchecked.
    switch (category) {
    case EPlaybackBusCategory::Main: return "Main";
    case EPlaybackBusCategory::Main2: return "Main 2";
    case EPlaybackBusCategory::Main3: return "Main 3";
    case EPlaybackBusCategory::Main4: return "Main 4";
    case EPlaybackBusCategory::ReferenceTrack: return "ReferenceTrack";
    case EPlaybackBusCategory::BeforeArc: return "BeforeArc";
    case EPlaybackBusCategory::Unused: return "Unused";
    }
    return "???";
}

void TPlaybackBus::Write(TTaggedOutputStream& out, const char* tag, int index) const
{
    const auto chunk = out.Chunk(tag, index);
    channels.Write(out, "ch");
    out.WriteInt32(int32_t(category), "cat");
    out.WriteInt32(int32_t(layout), "lay");
    out.WriteQString(name, "n");
}

bool TPlaybackBus::Read(TTaggedInputStream& in, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    if (!chunk)
        return false;
    channels.Read(in, "ch");
    // The fallback is Unused, not the Main that a new record starts with.
    category = EPlaybackBusCategory(in.ReadInt32(int32_t(EPlaybackBusCategory::Unused), "cat"));
    layout = EChannelLayout(in.ReadInt32(-1, "lay"));
    // The repair is given the port map as well, so the channels must be read before it. The -1
    // passed as fallback above marks a layout that was not stored.
    RepairBusLayout(layout, channels);
    // The record's present name is the fallback, so a numbered name is made only if the result is
    // empty.
    name = in.ReadQString(name, "n");
    if (name.isEmpty())
        name = NumberedName("Bus #%1", index);
    return true;
}

void TPlaybackBus::Dump() const
{
    if (!InfoEnabled())
        return;
    qCInfo(LogCategoryAudioConnections) << "name" << name;
    qCInfo(LogCategoryAudioConnections) << "Category" << PlaybackBusCategoryLogText(category);
    qCInfo(LogCategoryAudioConnections) << "layout" << GetLayoutDisplayName(layout);
    qCInfo(LogCategoryAudioConnections, "Num Ports: %d", channels.Count());
    DumpEntries(channels);
}

void TRecordingBus::Write(TTaggedOutputStream& out, const char* tag, int index) const
{
    const auto chunk = out.Chunk(tag, index);
    channels.Write(out, "ch");
    out.WriteInt32(int32_t(layout), "lay");
    out.WriteQString(name, "n");
}

bool TRecordingBus::Read(TTaggedInputStream& in, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    if (!chunk)
        return false;
    channels.Read(in, "ch");
    name = in.ReadQString(name, "n");
    if (name.isEmpty())
        name = NumberedName("Bus #%1", index);
    layout = EChannelLayout(in.ReadInt32(-1, "lay"));
    // Comes after both the channels and the layout have been read, as it works on the two
    // together.
    RepairBusLayout(layout, channels);
    return true;
}

void TRecordingBus::Dump() const
{
    if (!InfoEnabled())
        return;
    qCInfo(LogCategoryAudioConnections) << "name" << name;
    qCInfo(LogCategoryAudioConnections) << "layout" << GetLayoutDisplayName(layout);
    qCInfo(LogCategoryAudioConnections, "Num Ports: %d", channels.Count());
    DumpEntries(channels);
}

void TExternalFxBus::Write(TTaggedOutputStream& out, const char* tag, int index) const
{
    const auto chunk = out.Chunk(tag, index);
    sends.Write(out, "sen");
    returns.Write(out, "ret");
    out.WriteInt32(latency, "lat");
    out.WriteQString(name, "n");
    out.WriteQString(pictureName, "pn");
}

bool TExternalFxBus::Read(TTaggedInputStream& in, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    if (!chunk)
        return false;
    sends.Read(in, "sen");
    returns.Read(in, "ret");
    // Latency and both texts fall back to the values already in the record. Unlike the name, an
    // empty picture name is left empty.
    latency = in.ReadInt32(latency, "lat");
    name = in.ReadQString(name, "n");
    pictureName = in.ReadQString(pictureName, "pn");
    if (name.isEmpty())
        name = NumberedName("External FX #%1", index);
    return true;
}

void TExternalFxBus::Dump() const
{
    if (!InfoEnabled())
        return;
    qCInfo(LogCategoryAudioConnections) << "name" << name;
    qCInfo(LogCategoryAudioConnections, "latency %d", latency);
    // Sends and returns are counted and listed separately, since the two maps may differ in size.
    qCInfo(LogCategoryAudioConnections, "Send ports:  %d", sends.Count());
    DumpEntries(sends);
    qCInfo(LogCategoryAudioConnections, "Return ports: %d", returns.Count());
    DumpEntries(returns);
}
