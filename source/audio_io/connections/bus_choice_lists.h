#pragma once

#include <QString>
#include <QVector>

/// A bus offered for choice: its token and the name shown.
struct TBusChoice {
    qint64 token = 0;
    QString name;
};
using TBusChoiceList = QVector<TBusChoice>;

/// No category: only the main bus and the master section's entry are listed.
constexpr int kNoBusCategory = -1000;

// The buses of the current audio connections that other parts of the program offer, built on demand. Main thread.

/// The playback buses of the category, after the main playback bus and the master section's entry when asked for.
TBusChoiceList CollectPlaybackBusTokens(int category, bool withMainBus, bool withMasterSection);
/// The recording buses with that many connected channels; all of them for 0 or less.
TBusChoiceList CollectRecordingBusTokens(int channelCount);
TBusChoiceList CollectExternalFxBusTokens();
/// Drops the tokens that name no playback bus.
void RemoveUnknownPlaybackBusTokens(QVector<qint64>& tokens);
/// The first of the three listen-bus ids from the base (1 or 100) that none of the ids in use takes; 0 when all are.
qint64 FindFreeListenBusId(const QVector<qint64>& listenBusIdsInUse, qint64 base);
