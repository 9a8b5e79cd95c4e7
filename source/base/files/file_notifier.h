#pragma once

#include "base/events/event_publisher.h"

#include <mutex>

class TFile;

/// Announces every close of a TFile, on the thread that closes it. Hold Lock() to subscribe and to unsubscribe.
class TGlobalFileNotifier : public TEventPublisher {
public:
    enum EEvent {
        kFileClosed = 0, ///< The value is the address of the TFile.
    };

    static TGlobalFileNotifier& Instance();

    [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(m_mutex); }
    void AnnounceClose(const TFile& file);

private:
    TGlobalFileNotifier();

    std::recursive_mutex m_mutex;
};
