// The timed reading of weak armies: the armies worth reading with a priority each, a
// budget per reading from what the cache already knows, scaled to a per-iteration
// total, and the readings repeated while they still learn something, time remains and
// the budget lasts. The results reach the move choice only through life_cache.
#include <algorithm>
#include <cstdlib>

#include "analysis/analysis.h"
#include "lifedeath/lifedeath.h"
#include "platform/platform.h"

ld_clock_fn ld_clock = &tick_count;

namespace {

// Every listed army's two estimates, then the scaling of the non-zero ones toward cap.
// Returns the sum of the estimates before scaling.
int estimate_and_scale(int cap, int n)
{
    int sum = 0;
    for (int i = 0; i < n; i++) {
        ld_army_budget[i][0] = ld_budget_estimate(i, 0);
        ld_army_budget[i][1] = ld_budget_estimate(i, 1);
        sum += ld_army_budget[i][0] + ld_army_budget[i][1];
    }
    // A sum of 0 or less (possible only with negative priorities) is not scaled.
    if (sum <= 0)
        return sum;
    int target = sum;
    if (sum > cap)
        target = cap;
    else if (sum < cap / 4)
        target = cap / 4;
    if (target != sum)
        for (int i = 0; i < n; i++)
            for (int32_t& b : ld_army_budget[i])
                if (b != 0)
                    b = std::max(4, static_cast<int>(static_cast<int64_t>(b) * target / sum));
    return sum;
}

int army_class(int a)
{
    return aliveness_class(static_cast<uint8_t>(army_aliveness(a, CAPTURED)));
}

} // namespace

void ld_reading_timed(int color, uint32_t deadline, int budget)
{
    int cap = std::min(budget / 10, LD_ITERATION_CAP);
    if (changed_count != 0) {
        run_eval_passes(0);
        eval_run_count = 1;
    }
    int n = ld_list_weak_armies(color);
    int e = eval_run_count;
    while (cap >= 5) {
        if (estimate_and_scale(cap, n) <= 0)
            break;
        ld_run_searches(n);
        if (eval_run_count == e || tick_diff(ld_clock(), deadline) > 0 || eval_run_count > budget)
            break;
        e = eval_run_count;
    }
    run_eval_passes(1);
}

int ld_list_weak_armies(int color)
{
    std::array<bool, MAX_ARMIES> seen{};
    int n = 0;
    for (int s = 0; s < string_count && n < LD_ARMY_SLOTS; s++) {
        if (!string_active[s])
            continue;
        int a = string_army[s];
        if (!is_army(a) || seen[a])
            continue;
        seen[a] = true;
        int byte = string_aliveness[s];
        if (byte == ALIVE_UNCONDITIONAL || byte > 18 || army_run_value[a] > 5)
            continue;
        ld_army_list[n] = static_cast<uint16_t>(s);
        ld_army_estimate[n] = {0, 0};
        ld_army_budget[n] = {0, 0};
        ld_army_priorities[n] = ld_army_priority(a, s, color);
        n++;
    }
    ld_army_count = n;
    return n;
}

int ld_army_extent(int a)
{
    std::array<bool, MAX_POINTS> counted{};
    int x = army_size[a];
    for (uint16_t c = army_libs[a]; c != EOL; c = list_next[c]) {
        int p = list_value[c];
        if (edge_count[p] != 0 && edge_flags[p] != 2) {
            x += edge_count[p] - 1;
            continue;
        }
        if (point_shape[p] == 1 || point_empty_nbrs[p] <= 1)
            continue;
        for (uint16_t d = point_empty_list[p]; d != EOL; d = list_next[d]) {
            int q = list_value[d];
            if (point_shape[q] == SHAPE_OPEN && edge_count[q] == 0 && !counted[q]) {
                counted[q] = true;
                x++;
            }
        }
    }
    return army_libcount[a] - 1 + x;
}

int ld_army_priority(int a, int s, int color)
{
    int v = 50 * ld_army_extent(a) + army_neighbour_value(a);
    if (army_color(a) != color && army_threatened(a)) {
        bool alive_nbr = false;
        bool big_weak_nbr = false;
        for (uint16_t c = army_nbrs_of(a); c != EOL; c = list_next[c]) {
            int nb = list_value[c];
            if (!is_army(nb))
                continue;
            int cls = army_class(nb);
            if (cls <= ALIVE_MAX)
                alive_nbr = true;
            if (army_size[nb] >= army_size[a] && cls >= 18)
                big_weak_nbr = true;
        }
        if (!alive_nbr) {
            v /= 2;
            if (big_weak_nbr)
                v /= 2;
        }
    }
    int m = 3 * phase_margin;
    int t = m / 4;
    if (v < t)
        return 0;
    int r = (string_life_values[s][0] - string_life_values[s][1] + 50) * v / 100;
    if (v < m / 2 && t > 0)
        r = (v - t) * r / t;
    return r;
}

int ld_budget_estimate(int i, int which)
{
    int s = ld_army_list[i];
    int owner = string_color[s];
    if (which == 0 && string_aliveness[s] < 8)
        return 0;
    if (which == 1 && army_run_value[string_army[s]] > 3)
        return 0;
    int base = 4 * ld_army_priorities[i] / 50;
    uint16_t root = NONODE;
    int aim = which == 0 ? LD_SAVE : LD_KILL;
    int reader = which == 0 ? owner : 1 - owner;
    int mean = string_mean_life[s];
    if (life_cache_lookup(static_cast<uint16_t>(s), aim, reader, root) && root != NONODE &&
        ld_result_kind(root) != LD_UNKNOWN) {
        int v = ld_result_value(root, mean, 1);
        switch (ld_result_kind(root)) {
        case LD_SUCCESS:
            base = (60 - v) * base / 100;
            break;
        case LD_LIKELY_SUCCESS:
            base = (70 - v) * base / 100;
            break;
        case LD_FAILURE:
            base = (v + 55) * base / 100;
            break;
        case LD_LIKELY_FAILURE:
            base = (v + 70) * base / 100;
            break;
        default:
            break;
        }
        if (ld_army_estimate[i][which] == v && (v < -39 || v > 39))
            base = 0;
        ld_army_estimate[i][which] = v;
    } else {
        base = (100 - std::abs(mean)) * base / 100;
    }
    if (base >= 1 && base <= 4)
        base = 5;
    return base;
}

int ld_split_budget(int total, int n)
{
    if (total <= 4)
        return 0;
    return estimate_and_scale(total, n) > 0 ? 1 : 0;
}

void ld_run_searches(int n)
{
    int depth = ld_depth_by_level[std::clamp(static_cast<int>(play_level), 0, MAX_LEVEL)];
    for (int i = 0; i < n; i++) {
        int b0 = ld_army_budget[i][0];
        int b1 = ld_army_budget[i][1];
        if (b0 == 0 && b1 == 0)
            continue;
        int s = ld_army_list[i];
        int a = string_aliveness[s];
        if (a <= ALIVE_MAX) {
            if (b1 > 0)
                kill_army_search(s, b1, depth);
        } else if (a <= 16) {
            if (b0 > 0)
                save_army_search(s, b0, depth);
            if (b1 > 0)
                kill_army_search(s, b1, depth);
        } else if (b0 > 0) {
            save_army_search(s, b0, depth);
            if (b1 > 0 && life_cache_result(static_cast<uint16_t>(s), 1) >= LD_UNKNOWN)
                kill_army_search(s, b1, depth);
        }
    }
}
