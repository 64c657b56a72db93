// The evaluation driver and the position score. The analysis is brought up to date
// only when somebody needs it, by the ten passes in their fixed order; the score adds
// the terms the passes leave (territory, life, armies, dead stones) to komi, the pass
// term and the handicap (the assessment built on it is the move generator's:
// movegen/assess.cpp).
#include <algorithm>

#include "analysis/analysis.h"
#include "board/game_path.h"

namespace {

// Weakness by class: the classes whose armies may still live or die, and what their
// weakness is worth in the army term.
constexpr std::array<int32_t, ALIVENESS_CLASSES> weakness_value = {
    0, 0, 0, 50, 0, 0, 0, 100, 50, 100, 100, 100, 0, 200, 100, 100, 200, 200, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::array<uint8_t, ALIVENESS_CLASSES> weakness_flag = {
    0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
// The highest class of a neighbour army that keeps a small captured string dead.
constexpr uint8_t DEAD_STONES_STRONG_MAX = UNSETTLED_MAX;
// A threatened string counts as dead stones up to this size.
constexpr int DEAD_STONES_SIZE_MAX = 2;
// A point's worth.
constexpr int POINT = 50;
// Rules kind 1 counts a handicap one stone less.
constexpr int RULES_HANDICAP_LESS_ONE = 1;

void trace_pass(const char* name, int arg = -1)
{
    eval_trace_call(name, arg);
}

// The ten passes in mode, with their statistics.
void run_passes(int mode)
{
    eval_run_count++;
    eval_run_counts[0]++;
    eval_run_counts[1]++;
    list_free(army_change_list);

    int start = node_counter;
    trace_pass("pass_dirty", mode);
    pass_dirty(mode);
    int before = node_counter;
    trace_pass("pass_tactics", mode);
    pass_tactics(mode);
    eval_node_counts[0] += node_counter - before;
    before = node_counter;
    trace_pass("update_distance_map");
    update_distance_map();
    trace_pass("update_connections", mode);
    update_connections(mode);
    eval_node_counts[1] += node_counter - before;
    trace_pass("pass_rebuild_armies");
    pass_rebuild_armies();
    trace_pass("update_edges");
    update_edges();
    before = node_counter;
    trace_pass("update_eyes");
    update_eyes(mode);
    eval_node_counts[2] += node_counter - before;
    before = node_counter;
    trace_pass("pass_armies");
    pass_armies();
    eval_node_counts[3] += node_counter - before;
    eval_node_counts[4] += node_counter - start;
    trace_pass("update_point_owners");
    update_point_owners();
    trace_pass("update_influence");
    update_influence(EOL);

    changed_count = 0;
    eval_fresh = 1;
}

// Small strings lost or nearly lost among weak armies count as if they lived, their
// liberties as their own territory.
int dead_stones_term()
{
    int term = 0;
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s])
            continue;
        bool lost = string_aliveness[s] == CAPTURED;
        if (!lost && !(string_threat[s] != 0 && string_size[s] <= DEAD_STONES_SIZE_MAX))
            continue;
        int a = string_army[s];
        if (a == NOARMY)
            continue;
        if (army_nbrs[a] == EOL)
            army_find_nbrs(a);
        if (army_nbrs[a] == EOL)
            continue;
        bool strong_nbr = false;
        for (uint16_t c = army_nbrs[a]; c != EOL && !strong_nbr; c = list_next[c]) {
            uint16_t b = list_value[c];
            int fs = b < NOARMY ? army_first_string(b) : NOSTRING;
            strong_nbr = fs != NOSTRING && string_aliveness[fs] <= DEAD_STONES_STRONG_MAX;
        }
        if (strong_nbr)
            continue;
        int sign = color_sign[string_color[s]];
        term += (POINT - string_mean_life[s]) * string_size[s] * sign;
        for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c])
            term += sign * POINT - point_territory[list_value[c]];
    }
    return term;
}

// Each army once, through its first active string in id order.
int army_term()
{
    max_weakness = 0;
    int term = 0;
    cell_list seen = EOL;
    int pm = phase_margin;
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s])
            continue;
        int a = string_army[s];
        if (a == NOARMY || !list_insert_sorted(static_cast<uint16_t>(a), seen))
            continue;
        int cls = aliveness_class(string_aliveness[s]);
        int sign = color_sign[string_color[s]];
        int v = (army_libcount[a] + 2 * army_size[a]) * POINT;
        army_score[a] = 0;
        if (weakness_flag[cls] && string_threat[s] == 0) {
            int w = weakness_value[aliveness_class(string_aliveness[army_first_string(a)])];
            if (v > 3 * pm)
                army_score[a] = -(w * sign);
            else if (v > pm)
                army_score[a] = w * sign * (v - pm) / (-2 * pm);
        } else if (cls >= 2 && cls <= ALIVE_MAX) {
            army_score[a] = -POINT * sign;
        } else {
            int weakness = (army_size[a] + army_libcount[a]) * (string_life_values[s][0] - string_life_values[s][1]) / 4;
            max_weakness = std::max(max_weakness, weakness);
        }
        term += army_score[a];
    }
    list_free(seen);
    return term;
}

int handicap_term(int color, int handicap, int rules_kind)
{
    switch (rules_kind) {
    case RULES_JAPANESE:
        if (handicap != 0)
            return POINT * handicap - (color == BLACK ? POINT : 0);
        return color == WHITE ? POINT : 0;
    case RULES_HANDICAP_LESS_ONE:
        return handicap != 0 ? POINT * (handicap - 1) : 0;
    case RULES_CHINESE:
        return POINT * handicap;
    default: // kinds 3 and 4 (CGOS) count no handicap
        return 0;
    }
}

} // namespace

void eval_trace_call(const char* name, int a, int b)
{
    game_call_trace* t = eval_trace;
    if (t == nullptr)
        return;
    if (t->count < game_call_trace::CAPACITY)
        t->calls[t->count] = {name, {static_cast<int16_t>(a), static_cast<int16_t>(b), -1}};
    t->count++;
}

void run_eval_passes(int force)
{
    if (changed_count == 0 && force == 0)
        return;
    run_passes(changed_count >= MAX_MOVES || force == DIRTY_FULL ? DIRTY_FULL : 0);
}

void pass_rebuild_armies()
{
    cell_list armies = EOL;
    for (uint16_t c = army_change_list; c != EOL; c = list_next[c]) {
        int a = string_army[list_value[c]];
        if (a != NOARMY)
            list_insert_sorted(static_cast<uint16_t>(a), armies);
    }
    list_free(army_change_list);
    for (uint16_t c = army_rebuild_points; c != EOL; c = list_next[c]) {
        uint16_t s = point_string[list_value[c]];
        if (s != NOSTRING && string_army[s] != NOARMY)
            list_insert_sorted(string_army[s], armies);
    }
    list_free(army_rebuild_points);
    for (uint16_t c = armies; c != EOL; c = list_next[c]) {
        eval_trace_call("split_army", list_value[c]);
        split_army(list_value[c]);
    }
    list_free(armies);
}

int evaluate_position(int color, int handicap, int rules_kind)
{
    if (changed_count != 0)
        run_passes(changed_count >= MAX_MOVES ? DIRTY_FULL : 0);
    int score = dead_stones_term() + army_term() + pass_score + komi_fiftieths + territory_total + life_total;
    score += handicap_term(color, handicap, rules_kind);
    if (color == BLACK)
        score = -score;
    if (max_weakness > 2 * phase_margin)
        score += max_weakness - 2 * phase_margin;
    return score + phase_margin;
}

void set_phase_margin()
{
    if (engine_mode == 1 || engine_mode == 3) {
        phase_margin = 150;
        return;
    }
    int h = num_points / 2;
    double left = h > 0 ? std::max(0.0, static_cast<double>(h - move_count) / h) : 0.0;
    int margin = 25 + static_cast<int>(325.0 * left);
    if (play_level < 3)
        margin /= 2;
    phase_margin = margin;
}
