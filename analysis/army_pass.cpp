// The army pass: every army with a live string gets its life data rebuilt from
// scratch, so nothing of an earlier run (or of an earlier army under the same number)
// survives it. Armies with plenty of eyes are settled here; the rest go to the life
// evaluation and then through the running, seki, fight, second-look, final-status and
// link-class steps on the undecided list.
#include <algorithm>
#include <array>
#include <cassert>

#include "analysis/analysis.h"
#include "analysis/army_values.h"
#include "analysis/cand_memo.h"
#include "analysis/race_memo.h"
#include "analysis/run_lists.h"
#include "analysis/spare_memo.h"

namespace {

// Link classes are handed out in this many rounds of at most this many armies.
constexpr int LINK_CLASS_ROUNDS = 2;
constexpr int LINK_CLASS_BATCH = 200;
// Eyes (in eighths) from which an army is settled without the life evaluation.
constexpr int SETTLE_EYES = 24;
constexpr int SETTLE_SURE_EYES = 16;
constexpr int SETTLE_ALIVE_EYES = 20;

// The aliveness byte of the army's first string; CAPTURED | REEVAL_BIT (matching no
// class) for an army without strings.
int army_class(int a)
{
    return army_aliveness(a, CAPTURED_RELEASED);
}

void insert_army(int a, cell_list& l)
{
    if (is_army(a))
        list_insert_sorted(static_cast<uint16_t>(a), l);
}

// The candidate (cls, v) replaces the best when its class is lower, or equal with a
// higher value.
void better_link_class(int cls, int v, int& best_cls, int& best_v)
{
    if (cls < best_cls || (cls == best_cls && v > best_v)) {
        best_cls = cls;
        best_v = v;
    }
}

// What a linked friendly string of class cls and mean life mean offers.
void linked_class(int cls, int mean, int& best_cls, int& best_v)
{
    if (cls < 8)
        better_link_class(12, 0, best_cls, best_v);
    else
        better_link_class(cls, std::max(mean - 10, -50), best_cls, best_v);
}

// The armies of the stones of colour col next to the empty point p, from the strings
// that have p as a liberty (their order does not matter: the list is sorted).
void add_stone_armies(int p, int col, cell_list& l)
{
    for (uint16_t c = point_adj_strings[2 * p + col]; c != EOL; c = list_next[c])
        insert_army(string_army[list_value[c]], l);
}

// Step 10: running room gained through weak links to armies with few eyes. Each
// connection counts every time it is met.
void add_link_run(int a)
{
    int c = army_color(a);
    // The running room of each army met, worked out at its first connection: it reads
    // the two armies' liberties and running lists, which this step leaves alone.
    constexpr int SEEN = 16;
    std::array<int, SEEN> seen_army;
    std::array<int, SEEN> seen_run;
    int seen = 0;
    for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k]) {
        for (uint16_t j = string_conns[list_value[k]]; j != EOL; j = list_next[j]) {
            int cn = list_value[j];
            if (conn_strength[cn] < 2 || conn_strength[cn] > 5 || string_color[conn_string1[cn]] != c)
                continue;
            int o = conn_other_army(cn, a);
            if (!is_army(o) || army_eye_total[o] >= 9)
                continue;
            int i = 0;
            while (i < seen && seen_army[static_cast<size_t>(i)] != o)
                i++;
            int run;
            if (i < seen) {
                run = seen_run[static_cast<size_t>(i)];
                assert(run == army_unshared_run(a, o));
            } else {
                run = army_unshared_run(a, o);
                if (seen < SEEN) {
                    seen_army[static_cast<size_t>(seen)] = o;
                    seen_run[static_cast<size_t>(seen)] = run;
                    seen++;
                }
            }
            army_link_run[a] = static_cast<int16_t>(army_link_run[a] + run);
        }
    }
}

// Step 12 for one neighbour: the enemy strings of s that are not strings of a.
int enemies_outside(int s, int a)
{
    int n = 0;
    for (uint16_t k = string_enemies[s]; k != EOL; k = list_next[k])
        if (!list_contains_sorted(list_value[k], army_strings[a]))
            n++;
    return n;
}

// Step 13: class 5 from the first weak neighbour whose race a wins outright.
void fight_step(int a)
{
    for (uint16_t k = army_nbrs_of(a); k != EOL; k = list_next[k]) {
        int n = list_value[k];
        int cls = army_class(n);
        if (cls < 5 || cls > ALIVE_UNDECIDED)
            continue;
        if (army_extra_eyes[n] + army_eye_total[n] >= 16 || army_run_value[n] != 0)
            continue;
        if (semeai_classify(a, n) != 0)
            continue;
        if (army_eye_total[a] + capture_eye_value(n, a) < 16 || !no_stronger_race(n, a, 0))
            continue;
        int v = std::max(semeai_value(a, n, 0, 0), 85) - 50;
        army_set_alive(a, 5, v, v);
        return;
    }
}

// Step 18: a dead army beside a barely alive enemy army might still get two eyes.
void class18_step(int a)
{
    if (army_class(a) != 19)
        return;
    for (uint16_t k = army_nbrs_of(a); k != EOL; k = list_next[k]) {
        int n = list_value[k];
        int cls = army_class(n);
        if ((cls == 2 || cls == 3) && army_run_value[n] <= 2 && army_spare_sources[n] + army_eye_sum[n] <= 12) {
            int s = army_first_string(a);
            army_set_alive(a, 18, string_base_life[s], string_second_life[s]);
            return;
        }
    }
}

} // namespace

void clear_army_data(int a)
{
    if (!is_army(a))
        return;
    // Most armies have no running lists.
    if (army_has_run_lists(a))
        for (cell_list& run : army_run_lists[a])
            list_free(run);
    list_free(army_libs[a]);
    list_free(army_nbrs[a]);
    list_free(army_vital_points[a]);
    list_free(army_eyes[a]);
    list_free(army_life_sources[a]);
    army_eye_sum[a] = 0;
    army_eye_total[a] = 0;
    army_eye_pot[a] = 0;
    army_min_eyes[a] = 0;
    army_run_value[a] = 0;
    army_link_run[a] = 0;
    army_weak_nbr_count[a] = 0;
    army_extra_eyes[a] = 0;
    army_capture_eyes[a] = 0;
    army_capture_eyes_max[a] = 0;
    army_best_make[a] = 0;
    army_second_make[a] = 0;
    army_make_after_break[a] = 0;
    army_spare_sources[a] = 0;
    army_weak_nbr_eyes[a] = 0;
    army_ko_eyes[a] = 0;
    army_best_make_max[a] = 0;
    army_best_make_point[a] = NOSQUARE;
    army_second_make_point[a] = NOSQUARE;
    army_best_break_point[a] = NOSQUARE;
    army_second_break_point[a] = NOSQUARE;
    army_make_after_break_point[a] = NOSQUARE;
    // The life evaluation's link results go too: an army settled before that
    // evaluation runs must not be valued with another army's links.
    army_link_eyes[a] = 0;
    army_link_eye_pot[a] = 0;
    army_spare_ways[a] = 0;
}

void army_union_libs(int a)
{
    if (!is_army(a))
        return;
    list_free(army_libs[a]);
    army_libcount[a] = 0;
    uint16_t k = army_strings[a];
    if (k == EOL)
        return;
    int s = list_value[k];
    list_copy(string_libs[s], army_libs[a]);
    int n = string_libcount[s];
    for (k = list_next[k]; k != EOL; k = list_next[k])
        n += list_merge(string_libs[list_value[k]], army_libs[a]);
    army_libcount[a] = static_cast<int16_t>(n);
}

void army_find_nbrs(int a)
{
    if (!is_army(a))
        return;
    list_free(army_nbrs[a]);
    for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k]) {
        int s = list_value[k];
        int other = 1 - string_color[s];
        for (uint16_t j = string_enemies[s]; j != EOL; j = list_next[j])
            insert_army(string_army[list_value[j]], army_nbrs[a]);
        for (uint16_t j = string_libs[s]; j != EOL; j = list_next[j]) {
            int p = list_value[j];
            if (point_shape[p] == 1) {
                add_stone_armies(p, other, army_nbrs[a]);
                continue;
            }
            for (uint16_t i = point_empty_list[p]; i != EOL; i = list_next[i]) {
                int q = list_value[i];
                if (point_color_nbrs[2 * q + other] != 0)
                    add_stone_armies(q, other, army_nbrs[a]);
            }
        }
    }
}

cell_list army_nbrs_of(int a)
{
    return army_nbrs_inline(a);
}

namespace {

// army_count_weak_nbrs, inline for the pass's two walks over the undecided armies.
[[gnu::always_inline]] inline void count_weak_nbrs(int a)
{
    if (!is_army(a))
        return;
    int n = 0;
    bool one_stone = army_size[a] == 1;
    for (uint16_t k = army_nbrs_of(a); k != EOL; k = list_next[k]) {
        int b = list_value[k];
        int cls = army_class(b);
        int fs = army_first_string(b);
        if ((cls >= 14 && cls <= ALIVE_UNDECIDED && (army_size[b] > 1 || army_libcount[b] > 2)) || cls == 4 ||
            (one_stone && fs != NOSTRING && cls > 7 && string_libcount[fs] < 4))
            n++;
    }
    if (n == 0) {
        int other = 1 - army_color(a);
        for (uint16_t k = army_libs[a]; k != EOL; k = list_next[k]) {
            int p = list_value[k];
            if (point_shape[p] != 1)
                continue;
            // The strings next to the liberty p, of either colour.
            bool weak = false;
            for (int col = 0; col < 2 && !weak; col++)
                for (uint16_t c = point_adj_strings[2 * p + col]; c != EOL && !weak; c = list_next[c]) {
                    int cls = string_aliveness[list_value[c]];
                    weak = cls == 4 || (col == other && cls >= 14 && cls <= ALIVE_UNDECIDED);
                }
            if (weak)
                n++;
        }
    }
    army_weak_nbr_count[a] = static_cast<int16_t>(n);
}

} // namespace

void army_count_weak_nbrs(int a)
{
    count_weak_nbrs(a);
}

int no_other_race_won(int n, int a)
{
    for (uint16_t k = army_nbrs_of(n); k != EOL; k = list_next[k]) {
        int m = list_value[k];
        int cls = army_class(m);
        if (m != a && cls >= 5 && cls <= 24 && semeai_classify(n, m) < 2)
            return 0;
    }
    return 1;
}

int no_stronger_race(int n, int a, int limit)
{
    for (uint16_t k = army_nbrs_of(n); k != EOL; k = list_next[k]) {
        int m = list_value[k];
        int cls = army_class(m);
        if (m != a && cls >= 3 && cls <= 24 && semeai_classify(m, n) > limit)
            return 0;
    }
    return 1;
}

int army_seki_test(int a)
{
    if (!is_army(a))
        return 0;
    for (uint16_t k = army_nbrs_of(a); k != EOL; k = list_next[k]) {
        int n = list_value[k];
        int s = army_first_string(n);
        int cls = army_class(n);
        if (s == NOSTRING || cls <= 3 || !(cls < 24 || cls == CAPTURED))
            continue;
        if (army_extra_eyes[n] + army_eye_total[n] >= 16 || army_run_value[n] != 0)
            continue;
        if (cls != CAPTURED && semeai_classify(a, n) != 5)
            continue;
        if (enemies_outside(s, a) == 0 && army_nakade_shape(n) == 1 &&
            (cls == CAPTURED || army_eye_total[n] < 8))
            continue;
        if (army_eye_total[a] + capture_eye_value(n, a) >= 16 && no_other_race_won(n, a))
            return 1;
        cell_list nb = army_nbrs_of(n);
        if (nb == EOL || list_next[nb] == EOL)
            return 1;
    }
    return 0;
}

namespace {

// Whether army_link_class may give army a a class: a dead one, not captured. Asked
// before the call by the pass, most of whose armies it turns away.
[[gnu::always_inline]] inline bool link_class_open(int a)
{
    int own = army_class(a);
    return is_army(a) && own >= DEAD_MIN && own <= 24;
}

} // namespace

int army_link_class(int a, int& cls, int& base)
{
    if (!link_class_open(a))
        return 0;
    int best_cls = CAPTURED;
    int best_v = -50;
    for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k]) {
        int s = list_value[k];
        for (uint16_t j = string_conns[s]; j != EOL; j = list_next[j]) {
            int cn = list_value[j];
            int o = conn_string1[cn] == s ? conn_string2[cn] : conn_string1[cn];
            if (o == NOSTRING || !string_active[o] || !is_army(string_army[o]) || string_army[o] == a)
                continue;
            int ocls = string_aliveness[o];
            if (ocls >= DEAD_MIN)
                continue;
            if (conn_strength[cn] >= 4)
                linked_class(ocls, string_mean_life[o], best_cls, best_v);
            else if (conn_strength[cn] >= 2)
                better_link_class(18, -48, best_cls, best_v);
        }
    }
    for (uint16_t k = army_nbrs_of(a); k != EOL; k = list_next[k]) {
        int n = list_value[k];
        if (!army_captured(n))
            continue;
        for (uint16_t j = army_nbrs_of(n); j != EOL; j = list_next[j]) {
            int m = list_value[j];
            if (m == a)
                continue;
            int fs = army_first_string(m);
            if (fs != NOSTRING)
                linked_class(string_aliveness[fs], string_mean_life[fs], best_cls, best_v);
        }
    }
    if (best_cls >= CAPTURED)
        return 0;
    cls = best_cls;
    base = best_v;
    return 1;
}

void pass_armies()
{
    life_source_next = 1;
    // The link reads of break_link_moves are kept over the whole pass.
    link_break_scope link_reads;

    // Clear every army with a live string; a CAPTURED string's army keeps only its
    // liberties.
    cell_list rebuild = EOL;
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s]) {
            string_aliveness[s] = static_cast<uint8_t>(string_aliveness[s] & ~REEVAL_BIT);
            continue;
        }
        int a = string_army[s];
        if (!is_army(a))
            continue;
        if (string_aliveness[s] == CAPTURED) {
            clear_army_data(a);
            list_copy(string_libs[s], army_libs[a]);
            army_libcount[a] = string_libcount[s];
        } else if (list_insert_sorted(static_cast<uint16_t>(a), rebuild)) {
            clear_army_data(a);
        }
    }
    for (uint16_t k = rebuild; k != EOL; k = list_next[k])
        army_union_libs(list_value[k]);

    // Settle the armies with plenty of eyes; queue the others.
    cell_list queue = EOL;
    for (uint16_t k = rebuild; k != EOL; k = list_next[k]) {
        int a = list_value[k];
        int fs = army_first_string(a);
        if (fs == NOSTRING || army_size[a] == 0 || !string_active[fs])
            continue;
        army_captured_nbr_eyes(a);
        int pot = 0;
        int e = army_collect_eyes(a, pot);
        army_eye_pot[a] = static_cast<int16_t>(pot);
        army_eye_sum[a] = army_eye_total[a] = static_cast<int16_t>(e);
        int m = 0;
        if (e < SETTLE_EYES) {
            for (uint16_t j = army_eyes[a]; j != EOL; j = list_next[j]) {
                int r = list_value[j];
                m += eye_min[r];
                if (eye_max[r] != 0)
                    list_merge(eye_vital_points[r], army_vital_points[a]);
            }
            m = std::min(m, e);
        }
        army_min_eyes[a] = static_cast<int16_t>(m);
        bool threatened = string_threat[fs] != 0;
        if (e >= SETTLE_EYES || m >= SETTLE_SURE_EYES) {
            if (threatened)
                army_set_alive(a, 12, life_base_by_class[12], 50);
            else
                army_set_alive(a, ALIVE_UNCONDITIONAL, life_base_by_class[1], -50);
        } else if (e >= SETTLE_ALIVE_EYES) {
            if (threatened)
                army_set_alive(a, 12, life_base_by_class[12], -50);
            else
                army_set_alive(a, ALIVE_UNCONDITIONAL, life_base_by_class[1], -50);
        } else {
            list_push_front(static_cast<uint16_t>(a), queue);
        }
    }
    list_free(rebuild);

    // The life evaluation, highest army first. From here to the end of the pass the
    // life sources' candidate lists and their armies' capture and saving moves are
    // answered from those kept for the same state, here or in an earlier evaluation
    // (analysis/cand_memo.h).
    cand_memo_scope candidates;
    cell_list undecided = EOL;
    cell_list settled = EOL;
    int nodes = node_counter;
    {
        // The life evaluations change classes and army figures only: the eye-move
        // readings' spare valuations are kept over all of them.
        spare_memo_scope spares;
        spare_memo_expect(queue);
        while (queue != EOL) {
            int a = list_pop_front(queue);
            if (army_life_by_eyes(a) == 0)
                list_push_front(static_cast<uint16_t>(a), undecided);
            else if (army_class(a) > ALIVE_UNCONDITIONAL)
                list_insert_sorted(static_cast<uint16_t>(a), settled);
        }
    }
    army_pass_nodes += node_counter - nodes;

    update_scoring_influence(EOL);

    for (uint16_t k = settled; k != EOL; k = list_next[k])
        army_build_run_lists(list_value[k]);
    for (uint16_t k = undecided; k != EOL; k = list_next[k]) {
        army_build_run_lists(list_value[k]);
        count_weak_nbrs(list_value[k]);
    }

    cell_list second_look = EOL;
    for (uint16_t k = settled; k != EOL; k = list_next[k]) {
        int a = list_value[k];
        if (army_run_value[a] < run_threshold[army_color(a)] && army_upgrade_weak_nbr_sources(a))
            list_insert_sorted(static_cast<uint16_t>(a), second_look);
    }

    for (uint16_t k = undecided; k != EOL; k = list_next[k])
        add_link_run(list_value[k]);
    for (uint16_t k = settled; k != EOL; k = list_next[k])
        add_link_run(list_value[k]);

    // The settled armies are valued again with their running room known; runners
    // with spare sources live outright.
    for (uint16_t k = settled; k != EOL; k = list_next[k]) {
        int a = list_value[k];
        int cls = army_class(a);
        if (cls >= 4)
            continue;
        if (army_run_value[a] > run_threshold[army_color(a)] && army_spare_sources[a] > 0)
            army_set_alive(a, ALIVE_UNCONDITIONAL, 50, -50);
        else
            army_set_alive(a, cls, 50, -50);
    }
    list_free(settled);

    // From the seki step on, the steps write classes, life sources, the life
    // evaluation's figures (army_store_life_eval), the weak-neighbour counts and the
    // capture-eye figures. A race count reads none of them but the classes, and those
    // only through the CAPTURED test, on which army_set_alive drops the memo: the races
    // of every step to the end of the pass are counted once.
    race_memo_scope races;
    for (uint16_t k = undecided; k != EOL; k = list_next[k])
        if (army_seki_test(list_value[k]))
            army_set_alive(list_value[k], 4, 50, -50);

    for (uint16_t k = undecided; k != EOL; k = list_next[k]) {
        int a = list_value[k];
        if (army_weak_nbr_count[a] != 0 && !army_threatened(a) && army_class(a) > 4)
            fight_step(a);
    }

    for (uint16_t k = undecided; k != EOL; k = list_next[k])
        if (army_upgrade_weak_nbr_sources(list_value[k]))
            list_insert_sorted(list_value[k], second_look);
    for (uint16_t k = undecided; k != EOL; k = list_next[k])
        if (army_link_run_sources(list_value[k]))
            list_insert_sorted(list_value[k], second_look);

    for (uint16_t k = undecided; k != EOL; k = list_next[k])
        count_weak_nbrs(list_value[k]);

    for (uint16_t k = second_look; k != EOL; k = list_next[k])
        army_second_look(list_value[k], undecided);
    list_free(second_look);

    for (uint16_t k = undecided; k != EOL; k = list_next[k])
        army_final_status(list_value[k]);

    for (uint16_t k = undecided; k != EOL; k = list_next[k])
        class18_step(list_value[k]);

    for (int round = 0; round < LINK_CLASS_ROUNDS; round++) {
        std::array<int, LINK_CLASS_BATCH> armies{};
        std::array<int, LINK_CLASS_BATCH> classes{};
        std::array<int, LINK_CLASS_BATCH> bases{};
        int n = 0;
        for (uint16_t k = undecided; k != EOL && n < LINK_CLASS_BATCH; k = list_next[k]) {
            int cls = 0;
            int base = 0;
            if (link_class_open(list_value[k]) && army_link_class(list_value[k], cls, base)) {
                armies[n] = list_value[k];
                classes[n] = cls;
                bases[n] = base;
                n++;
            }
        }
        for (int i = 0; i < n; i++)
            army_set_alive(armies[i], classes[i], bases[i], -50);
    }
    list_free(undecided);
}
