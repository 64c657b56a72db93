// A running 64-bit mix of values, for the benchmarks' repeat counters: two questions
// with the same key are taken as the same question.
#pragma once

#include <cstdint>
#include <unordered_set>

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

// Keys met in the evaluation under way and in earlier ones: a key met again is a
// question asked again.
struct repeat_keys {
    std::unordered_set<uint64_t> in_pass;
    std::unordered_set<uint64_t> before;

    void note(uint64_t key, int64_t& same_pass, int64_t& earlier)
    {
        if (!in_pass.insert(key).second)
            same_pass++;
        else if (before.count(key) != 0)
            earlier++;
    }
    void end_evaluation()
    {
        before.insert(in_pass.begin(), in_pass.end());
        in_pass.clear();
    }
};
