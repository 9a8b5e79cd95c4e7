/*
 * Turns the buses of the current configuration into lists of tokens and display names, and checks
 * tokens and listen-bus ids that callers hold. The lists are snapshots: a later change of the
 * configuration does not reach them. Buses without a name get a translated, numbered one in the
 * list alone, so a choice has to be kept by its token.
 */
#include "audio_io/connections/bus_choice_lists.h"

#include "audio_io/connections/audio_connections_config.h"
#include "qtx/application/log/product_log_categories.h"

#include <QCoreApplication>

TBusChoiceList CollectPlaybackBusTokens(int category, bool withMainBus, bool withMasterSection)
{
    const TAudioConnectionsConfig& config = TAudioConnectionsConfig::Current();
    TBusChoiceList list;
    if (withMainBus) {
        const TPlaybackBus* main = config.FindPlaybackBus(MainPlaybackBusToken);
        list.append({MainPlaybackBusToken, main ? main->name : QString()});
    }
    if (withMasterSection)
        list.append(
            {MasterSectionPlaybackToken, QCoreApplication::translate("Audio", "Master Section Playback Processing")});
    if (category == kNoBusCategory)
        return list;
    int number = 0;
    for (const TPlaybackBus& bus : config.playbackBuses) {
        // These two entries are listed only through the flags above, so a category that contains
        // them does not show them twice.
        if (bus.token == MainPlaybackBusToken || bus.token == MasterSectionPlaybackToken) {
            --number;
            continue;
        }
        if (int(bus.category) != category)
            continue;
        QString name = bus.name;
        if (name.isEmpty())
            name = QCoreApplication::translate("Audio", "Playback Bus #%1").arg(++number);
        list.append({bus.token, name});
    }
    return list;
}

// The number counts only unnamed buses that pass the channel filter, so it can differ between
// calls. With an unnamed one-channel bus before an unnamed two-channel bus, the second is #2 in
// the full list but #1 when two channels are asked for.
TBusChoiceList CollectRecordingBusTokens(int channelCount)
{
    TBusChoiceList list;
    int unnamed = 0;
    for (const TRecordingBus& bus : TAudioConnectionsConfig::Current().recordingBuses) {
        if (channelCount > 0 && bus.channels.Count() != channelCount)
            continue;
        list.append({bus.token, bus.name.isEmpty()
                                    ? QCoreApplication::translate("Audio", "Recording Bus #%1").arg(++unnamed)
                                    : bus.name});
    }
    return list;
}

TBusChoiceList CollectExternalFxBusTokens()
{
    const QVector<TExternalFxBus>& buses = TAudioConnectionsConfig::Current().externalFxBuses;
    const bool log = LogCategoryAudioConnections().isInfoEnabled();
    if (log)
        qCInfo(LogCategoryAudioConnections) << "CollectExternalFxBusTokens()" << buses.size();
    TBusChoiceList list;
    int unnamed = 0;
    for (const TExternalFxBus& bus : buses) {
        list.append({bus.token, bus.name.isEmpty()
                                    ? QCoreApplication::translate("Audio", "External FX #%1").arg(++unnamed)
                                    : bus.name});
        if (log)
            qCInfo(LogCategoryAudioConnections)
                << "bus" << bus.token << bus.name << bus.sends.Count() << bus.returns.Count();
    }
    return list;
}

// The remaining tokens keep their order, and a known token that occurs twice stays twice.
void RemoveUnknownPlaybackBusTokens(QVector<qint64>& tokens)
{
    const TAudioConnectionsConfig& config = TAudioConnectionsConfig::Current();
    tokens.erase(std::remove_if(tokens.begin(), tokens.end(),
                                [&config](qint64 token) { return !config.FindPlaybackBus(token); }),
                 tokens.end());
}

// The candidates start one above the base: 2 to 4 for base 1, 101 to 103 for base 100. With 2 and
// 4 in use, base 1 gives 3. Another base gives 0, which is no candidate and so can't be mistaken
// for a free id.
qint64 FindFreeListenBusId(const QVector<qint64>& listenBusIdsInUse, qint64 base)
{
    if (base != 1 && base != 100)
        return 0;
    for (qint64 candidate = base + 1; candidate <= base + 3; ++candidate)
        if (!listenBusIdsInUse.contains(candidate))
            return candidate;
    return 0;
}
