// The runtime library's linear congruential generator, one state per thread.
#include "platform/platform.h"

namespace {
// Each thread starts from state 1, as a fresh runtime thread does.
thread_local uint32_t rt_state = 1;
}

void rt_srand(uint32_t seed)
{
    rt_state = seed;
}

int rt_rand()
{
    rt_state = rt_state * 214013u + 2531011u;
    return static_cast<int>((rt_state >> 16) & RT_RAND_MAX);
}
