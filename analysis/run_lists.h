// The running lists of an army read four at a time: most armies have none, and the
// walks over the categories ask this first.
#pragma once

#include <cstdint>
#include <cstring>

#include "board/state.h"

// Whether any of army a's running lists holds a point. The lists' heads are read as
// words of four: a word of four EOL heads is four empty lists.
[[gnu::always_inline]] inline bool army_has_run_lists(int a)
{
    static_assert(sizeof(cell_list) == 2 && ARMY_RUN_LISTS == 14);
    constexpr uint64_t EMPTY4 = uint64_t{EOL} * 0x0001000100010001u;
    const cell_list* heads = army_run_lists[static_cast<size_t>(a)].data();
    uint64_t w0, w1, w2;
    uint32_t w3;
    std::memcpy(&w0, heads, sizeof w0);
    std::memcpy(&w1, heads + 4, sizeof w1);
    std::memcpy(&w2, heads + 8, sizeof w2);
    std::memcpy(&w3, heads + 12, sizeof w3);
    return ((w0 ^ EMPTY4) | (w1 ^ EMPTY4) | (w2 ^ EMPTY4) | (w3 ^ static_cast<uint32_t>(EMPTY4))) != 0;
}
