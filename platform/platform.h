// Operating-system services the engine needs: clock, sleep, process facts and the
// runtime library's random numbers, written over standard C++ and POSIX.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary start, wrapping at 2^32 like the system tick count.
uint32_t tick_count();

// later - earlier in milliseconds, correct across one wrap of the tick count.
inline int32_t tick_diff(uint32_t later, uint32_t earlier)
{
    return static_cast<int32_t>(later - earlier);
}

// Suspends the calling thread for at least ms milliseconds.
void sleep_ms(uint32_t ms);

// Calendar time in whole seconds since 1970-01-01 UTC.
int64_t calendar_seconds();

// The current process id.
int process_id();

// The system time as a file time: 100-nanosecond intervals since 1601-01-01 UTC.
uint64_t system_file_time();

// The runtime library's generator: state = state * 214013 + 2531011, result
// (state >> 16) & 0x7fff. The state is per thread and starts at 1 in every thread.
inline constexpr int RT_RAND_MAX = 0x7fff;

void rt_srand(uint32_t seed);
int rt_rand();
