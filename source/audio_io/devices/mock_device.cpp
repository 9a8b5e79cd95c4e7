/*
 * Builds the simulated device from ports that own an aligned block of doubles. createPorts fills
 * both directions and sets the counts that countPorts returns, while getPort lends out pointers
 * that the device keeps owning. A port has no active flag of its own: it counts as active while
 * its buffer has a size.
 */
#include "audio_io/devices/mock_device.h"

#include "base/core/exception.h"

#include <cstdlib>

TMockKovioBuffer::~TMockKovioBuffer()
{
    free();
}

void TMockKovioBuffer::setSize(qint32, qint32 frames)
{
    if (m_allocation && frames == m_size)
        return;
    // A smaller request only lowers the size: after 32768 frames, a call with 16 keeps the block
    // and the capacity of 32768.
    if (m_allocation && m_capacity >= frames) {
        m_size = frames;
        return;
    }
    free();
    // The 64 spare bytes leave room to round up: a block at 0x1010 gets its data at 0x1040, 48
    // bytes further on.
    m_allocation = std::malloc(size_t(frames) * sizeof(double) + 64);
    CheckAllocation(m_allocation);
    const auto address = reinterpret_cast<std::uintptr_t>(m_allocation);
    m_data = reinterpret_cast<double*>((address + 63) & ~std::uintptr_t(63));
    m_size = m_capacity = frames;
}

void TMockKovioBuffer::free()
{
    // malloc's own address goes back here, since m_data may lie past it.
    std::free(m_allocation);
    m_allocation = nullptr;
    m_data = nullptr;
    m_size = m_capacity = 0;
}

TMockPort::TMockPort(qint32 direction, qint32 index)
    : m_direction(direction), m_name((direction == Quillmark::Kovio::kInput ? QStringLiteral("Mock Input %1")
                                                                            : QStringLiteral("Mock Output %1"))
                                         .arg(index + 1)),
      m_index(index)
{
    m_buffer.setSize(16, kFrames);
}

Quillmark::tresult TMockPort::queryInterface(Quillmark::TInterfaceId, void** object)
{
    if (object)
        *object = nullptr;
    return Quillmark::kResultOk;
}

Quillmark::tresult TMockPort::activate(bool active)
{
    if (active)
        m_buffer.setSize(16, kFrames);
    else
        m_buffer.free();
    return Quillmark::kResultOk;
}

TMockKovioDevice::~TMockKovioDevice()
{
    while (!m_outputs.empty())
        m_outputs.pop_back();
    while (!m_inputs.empty())
        m_inputs.pop_back();
}

Quillmark::tresult TMockKovioDevice::queryInterface(Quillmark::TInterfaceId, void** object)
{
    if (object)
        *object = nullptr;
    return Quillmark::kResultOk;
}

qint32 TMockKovioDevice::countPorts(qint32 direction)
{
    return direction == Quillmark::Kovio::kInput ? m_inputCount : m_outputCount;
}

Quillmark::Kovio::IPort* TMockKovioDevice::getPort(qint32 direction, qint32 index)
{
    auto& ports = direction == Quillmark::Kovio::kInput ? m_inputs : m_outputs;
    return index >= 0 && size_t(index) < ports.size() ? ports[size_t(index)].get() : nullptr;
}

void TMockKovioDevice::createPorts(qint32 inputs, qint32 outputs)
{
    // Destroys the ports of an earlier call, so pointers from getPort end with the next
    // createPorts.
    m_inputs.clear();
    m_outputs.clear();
    for (qint32 i = 0; i < inputs; ++i)
        m_inputs.push_back(std::make_unique<TMockPort>(Quillmark::Kovio::kInput, i));
    for (qint32 i = 0; i < outputs; ++i)
        m_outputs.push_back(std::make_unique<TMockPort>(Quillmark::Kovio::kOutput, i));
    m_inputCount = inputs;
    m_outputCount = outputs;
}
