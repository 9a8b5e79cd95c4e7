#include "base/files/file_notifier.h"

TGlobalFileNotifier::TGlobalFileNotifier() : TEventPublisher("GlobalFileNotifier", 1) {}

TGlobalFileNotifier& TGlobalFileNotifier::Instance()
{
    // Never destroyed: static objects may close their files at any point of the exit.
    static auto* const notifier = new TGlobalFileNotifier;
    return *notifier;
}

void TGlobalFileNotifier::AnnounceClose(const TFile& file)
{
    const auto lock = Lock();
    PublishEvent(kFileClosed, reinterpret_cast<qint64>(&file));
}
