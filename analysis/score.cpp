// The final score: the analysis brought up to date at level 5, every empty point given
// to the colour whose territory it is and every stone judged alive or dead, summed in
// whole points under the rules kind.
#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "board/board.h"
#include "board/hooks.h"
#include "board/levels.h"

namespace {

inline constexpr int SCORE_LEVEL = 5;
// Classes from which an army counts as dead for the score.
inline constexpr int DEAD_CLASS = 16;

// Black -1, White +1, neutral 0.
int owner_weight(int owner)
{
    return owner == SCORE_BLACK ? -1 : owner == SCORE_WHITE ? 1 : 0;
}

int first_class(int army)
{
    return aliveness_class(static_cast<uint8_t>(army_aliveness(army, 0)));
}

// Some neighbour army of s's army has a first string of class 4 (a seki partner).
bool has_seki_partner(int s)
{
    for (uint16_t k = army_nbrs_of(string_army[s]); k != EOL; k = list_next[k])
        if (first_class(list_value[k]) == 4)
            return true;
    return false;
}

int string_class(int s)
{
    return aliveness_class(string_aliveness[s]);
}

// Liberty l of string u (colour uc) other than p keeps u out of danger.
bool liberty_keeps_safe(int l, int uc)
{
    int e = point_eye[l];
    if (e != 0 && eye_val[e] > 7)
        return true;
    for (int kind : {LINK_E, LINK_A, LINK_B})
        for (uint16_t k = (*point_conns_of[kind])[l]; k != EOL; k = list_next[k]) {
            int c = list_value[k];
            if (string_color[conn_string1[c]] == uc && conn_strength[c] > 0)
                return true;
        }
    if (point_empty_nbrs[l] == 3)
        return true;
    for (uint16_t k = point_empty_list[l]; k != EOL; k = list_next[k]) {
        cell_list next = point_empty_list[list_value[k]];
        if (next != EOL && point_empty_nbrs[list_value[next]] > 2)
            return true;
    }
    int o = point_owner[l];
    return o != NOSTRING && string_color[o] != uc && (string_aliveness[o] == CAPTURED || string_threat[o] != 0);
}

// Enclosed empty point p with fewer than two empty neighbours and a shared liberty of a
// connection: 1 when the owner's colour c keeps it, 0 when a string next to it that is
// short of liberties makes it neutral, -1 to go on.
int false_eye_test(int p, int c)
{
    int other = 1 - c;
    if (!touches_live_string(p, other))
        return 1;
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        uint16_t u = point_string[p + nbr_offset[i]];
        if (u == NOSTRING || string_libcount[u] >= 4)
            continue;
        bool safe = false;
        for (uint16_t k = string_libs[u]; k != EOL && !safe; k = list_next[k])
            safe = list_value[k] != p && liberty_keeps_safe(list_value[k], string_color[u]);
        if (safe)
            continue;
        bool strong_enemy = false;
        for (uint16_t k = string_enemies[u]; k != EOL; k = list_next[k])
            if (string_class(list_value[k]) >= 15)
                strong_enemy = true;
        if (strong_enemy || (string_threat[u] != 0 && string_enemies[u] != EOL))
            continue;
        return 0;
    }
    return -1;
}

// The owner of the empty point p enclosed by the string o of colour c.
int enclosed_point_owner(int rules_kind, int p, int o, int c)
{
    int other = 1 - c;
    bool capture_counts = rules_kind == RULES_JAPANESE || rules_kind == 1;
    if (rules_kind == RULES_JAPANESE && string_class(o) == 4 && has_seki_partner(o))
        return SCORE_NEUTRAL;
    for (uint16_t k = point_empty_list[p]; k != EOL; k = list_next[k])
        for (uint16_t j = point_adj_strings[2 * list_value[k] + other]; j != EOL; j = list_next[j])
            if (!string_is_dead(list_value[j]))
                return SCORE_NEUTRAL;
    int e = point_eye[p];
    if (e != 0 && eye_val[e] >= 8 && (eye_type[e] == EYE_SINGLE_POINT || eye_type[e] == EYE_TWO_POINT))
        return c;
    int other_influence = influence[2 * p + other];
    if (capture_counts && other_influence > 49)
        return SCORE_NEUTRAL;
    if (capture_counts && point_empty_nbrs[p] < 2 && point_conns_e[p] != EOL) {
        int r = false_eye_test(p, c);
        if (r >= 0)
            return r == 1 ? c : SCORE_NEUTRAL;
    }
    if (!capture_counts && point_empty_nbrs[p] < 2) {
        if (conn_eval::nbrs_of(p, BLACK) == 0)
            return SCORE_WHITE;
        if (conn_eval::nbrs_of(p, WHITE) == 0)
            return SCORE_BLACK;
    }
    int t = point_territory[p];
    if (edge_count[p] != 0 && edge_flags[p] == 0)
        return c;
    if (edge_count[p] != 0 && (edge_flags[p] == 3 || edge_flags[p] == 7) && other_influence > 50)
        return SCORE_NEUTRAL;
    if (t < -30)
        return SCORE_BLACK;
    if (t > 30)
        return SCORE_WHITE;
    if (edge_count[p] == 0 && other_influence < 33)
        return c;
    return other_influence > 20 ? SCORE_NEUTRAL : c;
}

// The owner of the open point p (no stone next to it), by territory and influence.
int open_point_owner(int p)
{
    int t = point_territory[p];
    int b = influence[2 * p + BLACK];
    int w = influence[2 * p + WHITE];
    int flags = edge_flags[p];
    if (t == 0)
        return SCORE_NEUTRAL;
    if (flags == 3 || flags == 7) {
        if (b > 50 && w > 50)
            return SCORE_NEUTRAL;
        if (w != b)
            return w > b ? SCORE_WHITE : SCORE_BLACK;
    }
    if (t <= -30)
        return SCORE_BLACK;
    if (t >= 30)
        return SCORE_WHITE;
    if (flags == 0 && edge_count[p] != 0)
        return w < b ? SCORE_BLACK : w == b ? SCORE_NEUTRAL : SCORE_WHITE;
    if (flags != 2 && flags != 6)
        return SCORE_NEUTRAL;
    if (b == 0 && w == 0)
        return SCORE_NEUTRAL;
    if (b > 0)
        return w < 1 ? SCORE_BLACK : SCORE_NEUTRAL;
    return SCORE_WHITE;
}

// The owner of the contested point p, by the live strings of each colour beside it.
int contested_point_owner(int rules_kind, int p)
{
    bool live[2] = {false, false};
    bool seki[2] = {false, false};
    for (int col : {BLACK, WHITE})
        for (uint16_t k = point_adj_strings[2 * p + col]; k != EOL; k = list_next[k]) {
            int s = list_value[k];
            if (!string_is_dead(s))
                live[col] = true;
            if (string_class(s) == 4 && has_seki_partner(s))
                seki[col] = true;
        }
    bool japanese = rules_kind == RULES_JAPANESE;
    if (live[WHITE] != live[BLACK]) {
        int col = live[WHITE] ? WHITE : BLACK;
        return japanese && seki[col] ? SCORE_NEUTRAL : col;
    }
    if (!live[WHITE] || rules_kind < RULES_CHINESE)
        return SCORE_NEUTRAL;
    bool white = link_point_safe(p, WHITE, NOSTRING) == 1;
    bool black = link_point_safe(p, BLACK, NOSTRING) == 1;
    if (white != black)
        return white ? SCORE_WHITE : SCORE_BLACK;
    return SCORE_NEUTRAL;
}

// The army counts dead for the score by the reading's verdict on it, else by its class.
bool army_dead_for_score(int army)
{
    int s = army_first_string_checked(army);
    if (s != NOSTRING && score_read[s] != SCORE_READ_NONE)
        return score_read[s] == SCORE_READ_DEAD;
    return first_class(army) >= DEAD_CLASS;
}

// A new sorted list of the active strings whose life the score sees otherwise than
// their class does (dead below class 16, alive from it on); EOL when there are none.
cell_list reversed_strings()
{
    cell_list reversed = EOL;
    for (int s = string_count - 1; s >= 0; s--)
        if (string_active[s] && string_is_dead(s) != (string_class(s) >= DEAD_CLASS))
            list_push_front(static_cast<uint16_t>(s), reversed);
    return reversed;
}

} // namespace

bool string_is_dead(int s)
{
    if (score_read[s] != SCORE_READ_NONE)
        return score_read[s] == SCORE_READ_DEAD;
    if (string_aliveness[s] == CAPTURED || (string_threat[s] != 0 && string_size[s] <= 2)) {
        cell_list nbrs = army_nbrs_of(string_army[s]);
        bool all_dead = nbrs != EOL;
        for (uint16_t k = nbrs; k != EOL && all_dead; k = list_next[k])
            all_dead = army_dead_for_score(list_value[k]);
        if (all_dead)
            return false;
    }
    return string_class(s) >= DEAD_CLASS;
}

int touches_live_string(int p, int color)
{
    int start = point_nbr_start[p];
    for (int i = start; i < diag_end[start]; i++) {
        uint16_t s = point_string[p + diag_offset[i]];
        if (s != NOSTRING && string_color[s] == color && string_class(s) < DEAD_CLASS)
            return 1;
    }
    return 0;
}

int score_point_owner(int rules_kind, int p)
{
    int shape = point_shape[p];
    if (shape == SHAPE_OPEN)
        return open_point_owner(p);
    if (shape == 1)
        return contested_point_owner(rules_kind, p);
    if (shape != 0 && (shape < 2 || shape > 8))
        return SCORE_NEUTRAL;
    int o = point_owner[p];
    int c = string_color[o];
    if (string_is_dead(o))
        return 1 - c;
    if (shape == 0)
        return rules_kind == RULES_JAPANESE || rules_kind == 1 ? SCORE_NEUTRAL : c;
    return enclosed_point_owner(rules_kind, p, o, c);
}

int score_game(int rules_kind, int handicap, int, score_map& status, score_map& dead)
{
    if (play_level != SCORE_LEVEL) {
        play_level = SCORE_LEVEL;
        build_level_tables();
        run_eval_passes(2);
    }
    if (changed_count != 0)
        run_eval_passes(0);
    score_read.fill(SCORE_READ_NONE);
    if (hooks.score_settle != nullptr)
        hooks.score_settle();
    update_scoring_influence(EOL);
    cell_list reversed = reversed_strings();
    update_influence_for_score(reversed);
    bool capture_counts = rules_kind == RULES_JAPANESE || rules_kind == 1;
    int score = 0;
    for (int p = 0; p < num_points; p++) {
        status[p] = SCORE_NEUTRAL;
        dead[p] = 0;
        int o = score_point_owner(rules_kind, p);
        uint16_t s = point_string[p];
        if (s == NOSTRING) {
            status[p] = o;
            score += owner_weight(o);
            continue;
        }
        status[p] = SCORE_STONE;
        // A stone counts for the other colour exactly when it is dead.
        if (o == 1 - string_color[s]) {
            dead[p] = 1;
            score += owner_weight(o) * (capture_counts ? 2 : 1);
        } else if (!capture_counts) {
            score += owner_weight(o);
        }
    }
    if (capture_counts)
        score += prisoners[WHITE] - prisoners[BLACK];
    if (rules_kind == RULES_CHINESE)
        score += handicap;
    list_free(reversed);
    update_influence(EOL);
    return score + komi_fiftieths / 50;
}
