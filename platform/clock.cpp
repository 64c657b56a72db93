// Clock, sleep and process facts over std::chrono and POSIX.
#include "platform/platform.h"

#include <chrono>
#include <ctime>
#include <thread>
#include <unistd.h>

uint32_t tick_count()
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void sleep_ms(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t calendar_seconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}

int process_id()
{
    return static_cast<int>(getpid());
}

uint64_t system_file_time()
{
    // Seconds from 1601-01-01 to 1970-01-01.
    constexpr uint64_t EPOCH_GAP_SECONDS = 11644473600ULL;
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return EPOCH_GAP_SECONDS * 10000000ULL + static_cast<uint64_t>(ticks);
}
