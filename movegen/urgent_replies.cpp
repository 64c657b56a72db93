// Urgent replies: the points that answer the last move whatever the whole-board
// evaluation says, in a fixed order of rules: the capture of the stone just played,
// the saving moves of the own strings it endangered, the recapture around a ko, the
// kill points of a class-12 string, the vital points of weak armies next to recent
// moves, the reply shapes around the last two moves, and the liberties of a string
// short of them. Nothing here changes the board; every list is a point list of the
// shared pool.
#include <algorithm>

#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/life_moves.h"
#include "analysis/patterns.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"

namespace {

using conn_eval::on_board;

// Aliveness bytes the rules compare with (the whole byte).
constexpr int EYE_FIGHT = 12;       // a string whose life turns on one eye
constexpr int ALIVE_LIMIT = 7;      // up to here a string is alive
constexpr int WEAK_LIMIT = 19;      // from here a string is dead
constexpr int FIGHT_CLASS_A = 8;
constexpr int FIGHT_CLASS_B = 11;
constexpr int HOPELESS_CLASS = 3;
constexpr int THREAT_LOST = 2;      // lost even moving first
// A captured neighbour of fewer stones than this stops the capture of a threatened string.
constexpr int SMALL_CAPTURE = 4;
// Kill moves of at least this chance (percent).
constexpr int KILL_CHANCE = 20;
constexpr int FIRST_KILL_CHANCE = 5;
// Running values below which the kill points of rules 13 and 14 are asked for.
constexpr int RUN_LIMIT_FIGHT = 7;
constexpr int RUN_LIMIT_HOPELESS = 5;
// A ko fought this long (four saved ko points in a row) from this move number on.
constexpr int LONG_KO_MOVES = 11;
constexpr int LONG_KO_SPAN = 4;
constexpr int LOST_ARMY_PENALTY = 5;

bool is_empty(int p)
{
    return on_board(p) && string_color[point_string[p]] == EMPTY;
}

bool is_stone(int p)
{
    return on_board(p) && string_color[point_string[p]] != EMPTY;
}

// Appends every value of l to r, l emptied.
void append_list(cell_list& l, cell_list& r)
{
    if (l == EOL)
        return;
    if (r == EOL) {
        r = l;
        l = EOL;
        return;
    }
    list_append_list(l, r);
}

// The first one or two points of the string's kill moves (the ko point taken out)
// appended to r; returns whether there was any.
bool append_kill_moves(int s, bool weak_around, cell_list& r)
{
    cell_list k = kill_moves_above(s, KILL_CHANCE);
    list_remove(static_cast<uint16_t>(ko_point), k);
    bool any = k != EOL;
    if (any) {
        list_append(list_value[k], r);
        if (!weak_around && list_next[k] != EOL)
            list_append(list_value[list_next[k]], r);
    }
    list_free(k);
    return any;
}

// The kind-9 reply shapes around the stone at p, appended to r (nothing for a pass).
void append_reply_shapes(int p, int x_is_black, int us, cell_list& r)
{
    if (!on_board(p))
        return;
    cell_list l = match_patterns_at(PATTERN_KIND_REPLY, p, x_is_black, us);
    append_list(l, r);
}

} // namespace

bool urgent_ko_refused(int g)
{
    if (g == NOSQUARE || g == ko_point)
        return true;
    if (ko_point == NOSQUARE || move_count < LONG_KO_MOVES)
        return false;
    for (int i = 1; i <= LONG_KO_SPAN; i++)
        if (move_saved_ko[move_count - i] == NOSQUARE)
            return false;
    return g == move_saved_ko[move_count - 2];
}

void vital_point_of_string(int s, cell_list& list)
{
    int g = NOSQUARE;
    if (string_threat[s] == 0) {
        if (string_aliveness[s] == EYE_FIGHT && is_army(string_army[s]))
            g = army_best_break_point[string_army[s]];
    } else {
        for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c]) {
            int e = list_value[c];
            if (string_aliveness[e] == CAPTURED && string_size[e] < SMALL_CAPTURE)
                return;
        }
        g = string_capture_point[s];
    }
    if (g != NOSQUARE && !urgent_ko_refused(g))
        list_push_front(static_cast<uint16_t>(g), list);
}

void first_kill_moves(int point, cell_list& list)
{
    cell_list k = kill_moves_above(point_string[point], FIRST_KILL_CHANCE);
    list_remove(static_cast<uint16_t>(ko_point), k);
    int pushed = 0;
    for (uint16_t c = k; c != EOL && pushed < 2; c = list_next[c]) {
        if (list_value[c] == PASS)
            continue;
        list_push_front(list_value[c], list);
        pushed++;
    }
    list_free(k);
}

void save_point_of_string(int s, cell_list& list)
{
    int a = string_army[s];
    if (!is_army(a))
        return;
    if (string_threat[s] == 0) {
        int g = army_best_make_point[a];
        if (string_aliveness[s] == EYE_FIGHT && g != NOSQUARE && !urgent_ko_refused(g))
            list_push_front(static_cast<uint16_t>(g), list);
        return;
    }
    cell_list saves = EOL;
    army_saving_moves(static_cast<uint16_t>(a), saves);
    list_prepend_list(saves, list);
}

cell_list recent_vital_points(int m, int n)
{
    if (m < 1 || n < 0)
        return EOL;
    cell_list armies = EOL;
    for (int i = m; i >= m - n && i >= 0; i--) {
        int p = move_point[i];
        if (!is_stone(p))
            continue;
        int s = point_string[p];
        for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c]) {
            int e = list_value[c];
            int ae = string_aliveness[e];
            if (!((string_threat[e] != 0 && ae < WEAK_LIMIT) || ae == EYE_FIGHT))
                continue;
            int a = string_army[e];
            if (!is_army(a))
                continue;
            bool big = phase_margin < (army_libcount[a] + 1 + army_size[a]) * 100;
            bool in_eye = false;
            if (string_aliveness[s] > ALIVE_LIMIT) {
                int q = move_point[string_first_stone[e]];
                int eye = on_board(q) ? point_eye[q] : 0;
                in_eye = eye != 0 && eye_max[eye] > 0;
            }
            if (big || in_eye)
                list_insert_sorted(static_cast<uint16_t>(a), armies);
        }
    }
    cell_list out = EOL;
    while (armies != EOL) {
        // The army with the least liberties and stones, a lost one counted heavier;
        // ties to the lower number (the set is ascending).
        uint16_t* best = &armies;
        int best_size = 0x7FFFFFFF;
        for (uint16_t* link = &armies; *link != EOL; link = &list_next[*link]) {
            int a = list_value[*link];
            int size = army_libcount[a] + army_size[a];
            if (string_threat[army_first_string(a)] == THREAT_LOST)
                size += LOST_ARMY_PENALTY;
            if (size < best_size) {
                best_size = size;
                best = link;
            }
        }
        uint16_t cell = *best;
        int a = list_value[cell];
        *best = list_next[cell];
        list_give_cell(cell);
        for (uint16_t c = army_strings[a]; c != EOL; c = list_next[c])
            vital_point_of_string(list_value[c], out);
    }
    return list_remove_duplicates(out);
}

cell_list urgent_replies(float, int n)
{
    // Before the first move there is nothing to reply to.
    if (move_count <= 0)
        return EOL;
    const int m = move_count - 1;
    const int p = move_point[m];
    const int us = 1 - move_color[m];
    const bool before_played = m > 0 && on_board(move_point[m - 1]);
    cell_list r = EOL;

    if (p == PASS) {
        r = recent_vital_points(m, n);
        if (before_played)
            append_reply_shapes(move_point[m - 1], us, us, r);
        return list_remove_duplicates(r);
    }
    if (!is_stone(p))
        return EOL;

    const int s = point_string[p];
    const int alive = string_aliveness[s];
    const bool safe = string_threat[s] == 0;
    if (!safe && alive < WEAK_LIMIT)
        vital_point_of_string(s, r);

    // Own strings next to the last stone: the endangered ones give their saving moves,
    // the one with the most liberties and stones first.
    bool weak_around = false;
    bool big_loss = false;
    cell_list endangered = EOL;
    for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c]) {
        int t = list_value[c];
        if (string_aliveness[t] > ALIVE_LIMIT)
            weak_around = true;
        if (string_threat[t] != 0 && string_aliveness[t] < WEAK_LIMIT) {
            list_insert_sorted(static_cast<uint16_t>(t), endangered);
            if (string_size[t] > 1 && string_threat[t] == THREAT_LOST)
                big_loss = true;
        }
    }
    while (endangered != EOL) {
        uint16_t* best = &endangered;
        int best_size = -1;
        for (uint16_t* link = &endangered; *link != EOL; link = &list_next[*link]) {
            int t = list_value[*link];
            int size = string_libcount[t] + string_size[t];
            if (size > best_size) {
                best_size = size;
                best = link;
            }
        }
        uint16_t cell = *best;
        int t = list_value[cell];
        *best = list_next[cell];
        list_give_cell(cell);
        if (!is_army(string_army[t]))
            continue;
        cell_list saves = EOL;
        army_saving_moves(string_army[t], saves);
        if (r == EOL)
            r = saves;
        else
            list_interleave(saves, r, 0);
    }

    // The ko point before the last move, empty again: take back what stands in atari
    // around it, then the point itself.
    int k = move_saved_ko[m];
    if (is_empty(k)) {
        int taken = NOSTRING;
        int count = 0;
        for (uint16_t c = point_adj_strings[2 * k + us]; c != EOL; c = list_next[c])
            if (string_libcount[list_value[c]] == 1) {
                taken = list_value[c];
                count++;
            }
        if (count % 2 == 1)
            for (uint16_t c = string_enemies[taken]; c != EOL; c = list_next[c]) {
                int e = list_value[c];
                if (string_libcount[e] == 1 && !urgent_ko_refused(list_value[string_libs[e]]))
                    list_append(list_value[string_libs[e]], r);
            }
        if (!urgent_ko_refused(k))
            list_append(static_cast<uint16_t>(k), r);
    }
    if (r != EOL && big_loss)
        return list_remove_duplicates(r);

    if (!weak_around)
        for (uint16_t c = army_nbrs_of(string_army[s]); c != EOL; c = list_next[c])
            if (army_aliveness(list_value[c], 0) > ALIVE_LIMIT) {
                weak_around = true;
                break;
            }

    if (safe && alive == EYE_FIGHT && append_kill_moves(s, weak_around, r) && !weak_around)
        return list_remove_duplicates(r);

    cell_list vital = recent_vital_points(m, n);
    append_list(vital, r);
    append_reply_shapes(p, 1 - us, us, r);
    if (before_played)
        append_reply_shapes(move_point[m - 1], us, us, r);
    if (m >= 2 && is_empty(move_saved_ko[m - 1]) && !urgent_ko_refused(move_saved_ko[m - 1]))
        list_append(static_cast<uint16_t>(move_saved_ko[m - 1]), r);

    const int a = string_army[s];
    const int run = is_army(a) ? army_run_value[a] : 0;
    if (safe && (alive == FIGHT_CLASS_A || alive == FIGHT_CLASS_B) && run < RUN_LIMIT_FIGHT)
        append_kill_moves(s, weak_around, r);
    if (alive == HOPELESS_CLASS && run < RUN_LIMIT_HOPELESS) {
        cell_list kills = EOL;
        first_kill_moves(p, kills);
        append_list(kills, r);
    }

    // A safe string down to two liberties: the liberties with room around them.
    if (alive < WEAK_LIMIT && string_libcount[s] == 2 && safe) {
        bool short_nbr = false;
        for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c]) {
            int e = list_value[c];
            if (string_libcount[e] == 1 || string_aliveness[e] == CAPTURED)
                short_nbr = true;
        }
        if (!short_nbr)
            for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c]) {
                int l = list_value[c];
                int room = point_empty_nbrs[l];
                if ((room > 1 || (room == 1 && point_color_nbrs[2 * l + us] > 0)) && !list_contains(static_cast<uint16_t>(l), r))
                    list_append(static_cast<uint16_t>(l), r);
            }
    }
    return list_remove_duplicates(r);
}
