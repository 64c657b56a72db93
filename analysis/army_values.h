// Inline forms of small army routines for the walks that ask them again and again: an
// army's owner-first eyes, a new life-source record and an army's neighbour list. The
// out-of-line routines call these.
#pragma once

#include <algorithm>
#include <cstdint>

#include "analysis/analysis.h"

// Spare sources from which they count in the owner-first eyes.
inline constexpr int ARMY_SPARE_SOURCES_MIN = 8;

// owner_first_eyes, inline.
[[gnu::always_inline]] inline int army_owner_first_eyes(int army)
{
    int e = army_capture_eyes_max[army] + army_eye_total[army] + army_link_eyes[army] + army_best_make[army];
    if (army_best_make[army] >= 12 && army_make_after_break[army] >= 5)
        e += army_make_after_break[army] - 4;
    else if (army_best_make[army] >= 14)
        e += 2;
    if (army_spare_sources[army] >= ARMY_SPARE_SOURCES_MIN)
        e += army_spare_sources[army];
    if (army_ko_eyes[army] > army_best_make[army])
        e += army_ko_eyes[army] - army_best_make[army];
    return e;
}

// add_life_source, inline.
[[gnu::always_inline]] inline int army_add_life_source(int army, int kind, int target, int lo, int hi)
{
    if (army == NOARMY || life_source_next >= LIFE_SOURCE_LIMIT)
        return 0;
    auto amount = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    int id = life_source_next++;
    life_sources[id] = {static_cast<uint16_t>(target), amount(lo), amount(hi), static_cast<uint8_t>(kind), 0};
    list_push_front(static_cast<uint16_t>(id), army_life_sources[army]);
    return id;
}

// army_nbrs_of, inline: the neighbour list, built when missing.
[[gnu::always_inline]] inline cell_list army_nbrs_inline(int a)
{
    if (!is_army(a))
        return EOL;
    if (army_nbrs[a] == EOL)
        army_find_nbrs(a);
    return army_nbrs[a];
}
