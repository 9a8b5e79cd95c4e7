/*
 * Builds channel lists for meters and decides on each display tick whether a meter's pane needs a
 * repaint. TakeOverStreamDescription copies the manager's format, mode and channel list into a
 * meter when it resets. Tick compares the signature from UpdateDisplay with the last one, repaints
 * on a change and lets a few repaints trail before it goes quiet.
 */
#include "meters/abstract_meter.h"
#include "audio/values/channels/channel_layouts.h"
#include "meters/audio_meter_manager.h"
#include <QMetaObject>
#include <QThread>
#include <cmath>

void BuildMeterChannels(TMeterChannels& out, const TSamplePattern& format)
{
    out.clear();
    const EChannelLayout layout = format.channels.layout;
    const TSpeakerMap speakers = GetLayoutSpeakerMap(layout);
    qint32 pairCounter = 0;
    for (int i = 0; i < format.channels.count; ++i) {
        if (i >= speakers.GetCount())
            continue;
        const std::optional<TChannelInfo> info = GetLayoutChannelInfo(i, layout);
        if (!info)
            continue;
        TMeterChannelEntry entry;
        entry.group = info->group;
        entry.side = info->positionInGroup;
        entry.paired = info->groupSize == 2;
        if (entry.paired) {
            // Both halves of a pair share a number because the counter moves on only after side 1:
            // a pair, a single channel and another pair give 0, 0, -1, 1, 1.
            entry.pairNumber = pairCounter;
            if (entry.side == 1)
                ++pairCounter;
        }
        const TSpeakerMap group = GetLayoutSpeakerList(entry.group, layout);
        if (entry.side < group.GetCount())
            entry.name = GetChannelFileSuffix(layout, group[entry.side], false, true);
        out.push_back(entry);
    }
}

// Mask 13 (binary 1101) gives #1 alone in group 0 with pair number -1, then #3 and #4 in group 1
// as pair 0. A bit pair with neither bit set uses up no group number.
void BuildMeterChannelsFromMask(TMeterChannels& out, quint64 mask)
{
    out.clear();
    qint32 group = 0;
    qint32 pair = 0;
    for (int k = 0; k < 32; ++k) {
        const bool first = mask >> (2 * k) & 1;
        const bool second = mask >> (2 * k + 1) & 1;
        if (first)
            out.push_back({group, second ? pair : -1, 0, second, QStringLiteral("#%1").arg(2 * k + 1)});
        if (second) {
            out.push_back({group, first ? pair : -1, 1, first, QStringLiteral("#%1").arg(2 * k + 2)});
            if (first)
                ++pair;
        }
        if (first || second)
            ++group;
    }
}

TAbstractMeter::TAbstractMeter(const QByteArray& name, TAudioMeterManager* manager, bool kindFlag,
                               TAbstractMeterPane* pane)
    : manager(manager), pane(pane), name(name), kindFlag(kindFlag)
{
}

TAbstractMeter::~TAbstractMeter() = default;

void TAbstractMeter::TakeOverStreamDescription()
{
    format = manager->Format();
    mode = manager->Mode();
    channels = manager->Channels();
    idleTicks = 0;
    if (pane)
        pane->InvalidateLayout();
}

void TAbstractMeter::Tick(qint64 position, qint64 secondPosition, qint32 elapsedMs)
{
    const qint32 ratio = pane ? pane->devicePixelRatio() : 1;
    if (ratio != pixelRatio) {
        pixelRatio = ratio;
        Reset(true);
    }
    if (pane)
        pane->UpdateGeometryForFormat(formatChanged);
    const bool streaming = manager->IsStreaming();
    double signature = lastSignature;
    {
        // Keep this order wherever both locks are taken, or two threads could block each other.
        QMutexLocker reset(&resetLock);
        QMutexLocker data(&dataLock);
        if ((streaming || updatePending > 0) && pane && pane->IsReady())
            signature = UpdateDisplay(position, secondPosition, elapsedMs);
    }
    const auto changed = [this] {
        idleTicks = 3;
        updatePending = 1;
        if (pane)
            pane->RequestRepaint();
    };
    if (streaming) {
        changed();
        return;
    }
    if (signature != lastSignature || std::isnan(signature)) {
        lastSignature = signature;
        changed();
        return;
    }
    // A meter that returns this value twice in a row looks unchanged to the comparison above,
    // hence the separate test.
    if (signature == kChangedSignature) {
        changed();
        return;
    }
    updatePending = 0;
    if (idleTicks == 0)
        return;
    // A change sets idleTicks to 3, so three unchanged ticks still repaint, with OnIdle just
    // before the third.
    if (--idleTicks == 0 && pane)
        pane->OnIdle();
    if (pane)
        pane->update();
}
