// Inline forms of small army routines for the walks that ask them again and again: an
// army's owner-first eyes, a new life-source record, an army's neighbour list and the
// joint eye value of two armies. The out-of-line routines call these.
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

// joint_eyes (see analysis.h), inline for the walks that ask it army after army.
[[gnu::always_inline]] inline int army_joint_eyes(int a, int b)
{
    if (!is_army(a) || !is_army(b))
        return 0;
    // One walk over the two sorted eye lists: the values of the eyes of either, whether
    // they share one, and the spoilable eyes of b that a lacks.
    int both = 0, spoil = 0;
    bool shared = false;
    uint16_t ka = army_eyes[a], kb = army_eyes[b];
    uint16_t va = list_value[ka], vb = list_value[kb];
    while (va != LIST_SENTINEL_VALUE || vb != LIST_SENTINEL_VALUE) {
        if (va < vb) {
            both += eye_val[va];
            ka = list_next[ka];
            va = list_value[ka];
        } else if (vb < va) {
            both += eye_val[vb];
            spoil += eye_max[vb] >= eye_val[vb] + EYE;
            kb = list_next[kb];
            vb = list_value[kb];
        } else {
            both += eye_val[va];
            shared = true;
            ka = list_next[ka];
            kb = list_next[kb];
            va = list_value[ka];
            vb = list_value[kb];
        }
    }
    int v = shared ? both : army_eye_sum[a] + army_eye_sum[b];
    return v + spoil / 2 * EYE;
}
