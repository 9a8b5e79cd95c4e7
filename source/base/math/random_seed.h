#pragma once

#include <cstdint>

/// A fresh number from the system's random device, to seed a generator with. Any thread.
std::uint32_t GetRandomDeviceNumber();
