#pragma once

#include "audio_io/devices/device_interfaces.h"
#include "audio_io/devices/messenger.h"

#include <vector>

/// The host services that the device manager is initialised with: the messenger and the idle handlers. They live from
/// settings load to settings save, so they outlive the manager. Main thread.
class THostClasses : public Quillmark::IHostClasses {
public:
    /// The process-wide services, or null outside their lifetime.
    static THostClasses* Instance();
    static void create();
    static void destroy();

    Quillmark::tresult queryInterface(Quillmark::TInterfaceId iid, void** object) override;
    quint32 addRef() override { return 1; }
    quint32 release() override { return 1; }
    Quillmark::TMessenger* messenger() override { return &m_messenger; }
    void setIdleHandler(const void* owner, std::function<void()> handler) override;

    /// Calls the idle handlers in order, then delivers the queued messages.
    void RunIdleStep();

private:
    struct THandler {
        const void* owner;
        std::function<void()> call;
    };

    Quillmark::TMessenger m_messenger;
    std::vector<THandler> m_idleHandlers;
};
