// The joint eye value of two armies, inline for the walks in the army links and the
// final status that ask it army after army.
#pragma once

#include <cstdint>

#include "analysis/analysis.h"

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
