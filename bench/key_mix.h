// A running 64-bit mix of values, for the benchmarks' repeat counters: two questions
// with the same key are taken as the same question.
#pragma once

#include <cstdint>

#include "board/board.h"

struct key_mix {
    uint64_t h;
    explicit key_mix(uint64_t seed) : h(seed) {}
    void add(uint64_t v)
    {
        h ^= v + 0x9E3779B97F4A7C15ULL;
        h *= 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 31;
    }
    // A list's values in order, then an end mark.
    void add_list(cell_list l)
    {
        for (; l != EOL; l = list_next[l])
            add(list_value[l]);
        add(0xF00D);
    }
};
