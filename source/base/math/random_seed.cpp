#include "base/math/random_seed.h"

#include <mutex>
#include <random>

std::uint32_t GetRandomDeviceNumber()
{
    static std::mutex mutex;
    static std::random_device device("/dev/urandom");
    const std::scoped_lock lock(mutex);
    return device();
}
