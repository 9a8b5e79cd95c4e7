#pragma once

#include "base/file_names/file_name.h"
#include "base/threads/vital_messages.h"

#include <QByteArray>

/// How the document manager opens and places a document; the values mean what the document manager says.
struct TDocOpenOptions {
    qint32 mode = -1; ///< -1: no opening options.
    qint64 first = 0;
    qint64 second = 0;
    QByteArray data;
    qint32 placement = -100;
    QByteArray placementData;
    qint64 third = 0;
    qint64 fourth = 0;
};

/// Opens a file as a document on the main thread, for background work that has written it. An open that starts
/// while another one runs (inside its modal loop, for instance) waits in a list that the application's timer
/// drains one entry at a time.
class TMessOpenWaveFile final : public TAbstractMainThreadVitalMessage {
public:
    explicit TMessOpenWaveFile(bool deleteAfterProcessing = true);

    void Process() override;

    TFileName fileName;
    TDocOpenOptions options;
    bool routeThroughMasterSection = false; ///< After opening, the document's master-section routing becomes 1.
};

/// Takes the oldest waiting open and carries it out, when more than a second has passed since the last one.
/// Main thread; called by the application's 100 ms timer.
void ReissueOnePendingOpen(qint64 nowMs);
/// The number of opens that wait. Main thread.
int PendingOpenCount();
