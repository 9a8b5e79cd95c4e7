#pragma once

#include "audio_io/devices/device_interfaces.h"

#include <memory>
#include <vector>

/// A simulated device with ports and port buffers but no hardware, for the self-tests of port tables and routing.
/// Nothing in normal operation creates one. Main thread, or the thread that steps it.

/// A port's block of doubles, 64-byte aligned.
class TMockKovioBuffer : public Quillmark::Kovio::IKovioBuffer {
public:
    TMockKovioBuffer() = default;
    ~TMockKovioBuffer() override;
    Q_DISABLE_COPY_MOVE(TMockKovioBuffer)

    double* sampleData() override { return m_data; }
    static constexpr qint32 BytesPerSample() { return 8; }
    /// Keeps the memory when it is large enough; the format is ignored.
    void setSize(qint32 format, qint32 frames);
    bool hasData() const { return m_size > 0; }
    void free();

    qint32 size() const { return m_size; }
    qint32 capacity() const { return m_capacity; }

private:
    double* m_data = nullptr;
    void* m_allocation = nullptr;
    qint32 m_size = 0;
    qint32 m_capacity = 0;
};

class TMockPort : public Quillmark::Kovio::IPort {
public:
    static constexpr qint32 kFrames = 32768;

    /// Named "Mock Input 1" and so on, and active at once.
    TMockPort(qint32 direction, qint32 index);

    Quillmark::tresult queryInterface(Quillmark::TInterfaceId, void** object) override;
    quint32 addRef() override { return 1; }
    quint32 release() override { return 1; }
    bool isActive() override { return m_buffer.hasData(); }
    Quillmark::tresult activate(bool active) override;
    Quillmark::Kovio::IKovioBuffer* getBuffer() override { return &m_buffer; }
    QString getName() override { return m_name; }
    qint32 direction() const { return m_direction; }
    qint32 index() const { return m_index; }

    TMockKovioBuffer& buffer() { return m_buffer; }

private:
    TMockKovioBuffer m_buffer;
    const qint32 m_direction;
    const QString m_name;
    const qint32 m_index;
};

class TMockKovioDevice : public Quillmark::Kovio::IDevice {
public:
    TMockKovioDevice() = default;
    ~TMockKovioDevice() override;
    Q_DISABLE_COPY_MOVE(TMockKovioDevice)

    Quillmark::tresult queryInterface(Quillmark::TInterfaceId, void** object) override;
    quint32 addRef() override { return 1; }
    quint32 release() override { return 1; }
    qint32 countPorts(qint32 direction) override;
    Quillmark::Kovio::IPort* getPort(qint32 direction, qint32 index) override;
    Quillmark::tresult openControlPanel() override { return Quillmark::kResultOk; }

    void createPorts(qint32 inputs, qint32 outputs);
    TMockPort* port(qint32 direction, qint32 index) { return static_cast<TMockPort*>(getPort(direction, index)); }

private:
    qint32 m_inputCount = 0;
    qint32 m_outputCount = 0;
    std::vector<std::unique_ptr<TMockPort>> m_inputs;
    std::vector<std::unique_ptr<TMockPort>> m_outputs;
};
