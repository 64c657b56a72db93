// The game path: placing a stone with strings, captures, armies at string level, the
// changed-point list, the edge dirty box, the position hashes and the pattern bit
// boards, and the incremental maintenance of the analysis called at fixed moments.
//
// Design: string ids are stable. A stone with no friendly neighbour takes a new id; a
// stone that joins strings keeps the id of the first one met in the point's neighbour
// order and absorbs the others, which are retired (string_active 0) with their size,
// colour, chain and first stone kept; captured strings are retired the same way. The
// take-back therefore finds every string it must bring back under its old id. Captured
// strings stay on the board until every friendly string has been joined, so the new
// string lists them as enemies and the ko test sees them.
#include <cassert>

#include "board/game_path.h"
#include "board/queries.h"
#include "platform/log.h"

namespace {

// 1 when list holds at least n values; walks at most n cells.
bool list_has_at_least(cell_list head, int n)
{
    for (uint16_t c = head; c != EOL; c = list_next[c])
        if (--n <= 0)
            return true;
    return n <= 0;
}

int chain_last(int st)
{
    while (stone_next[st] != -1)
        st = stone_next[st];
    return st;
}

// The new stone p, move m, joins the friendly string j.
void join_string(int p, int color, int j, int m)
{
    string_add_stone_nbrs(p, j);
    point_string[p] = static_cast<uint16_t>(j);
    call_conn_stone_added(p);
    string_size[j]++;
    if (string_army[j] != NOARMY)
        army_size[string_army[j]]++;
    life_total += color_sign[color] * string_mean_life[j];
    call_shape_stone_added(p);
    string_libcount[j]--;
    call_conn_string_links(p, j);
    list_remove_sorted(static_cast<uint16_t>(p), string_libs[j]);
    list_remove(static_cast<uint16_t>(j), point_adj_strings[2 * p + color]);
    stone_next[m] = -1;
    stone_next[chain_last(string_first_stone[j])] = static_cast<int16_t>(m);
}

// A string of the one stone p, move m.
void new_string(int p, int color, int m)
{
    uint16_t s = string_count++;
    point_string[p] = s;
    string_size[s] = 1;
    string_aliveness[s] = 0;
    string_mean_life[s] = 0;
    string_threat[s] = 0;
    string_active[s] = 1;
    string_color[s] = static_cast<uint8_t>(color);
    string_libcount[s] = 0;
    string_capture_point[s] = NOSQUARE;
    string_save_point[s] = NOSQUARE;

    int a = army_take_number();
    string_army[s] = static_cast<uint16_t>(a);
    if (a != NOARMY) {
        army_size[a] = 1;
        list_insert_sorted(s, army_strings[a]);
    }

    call_conn_stone_added(p);
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int q = p + nbr_offset[i];
        uint16_t e = point_string[q];
        if (e == NOSTRING) {
            list_insert_sorted(static_cast<uint16_t>(q), string_libs[s]);
            list_push_front(s, point_adj_strings[2 * q + color]);
            string_libcount[s]++;
        } else {
            list_insert_sorted(e, string_enemies[s]);
            list_insert_sorted(s, string_enemies[e]);
        }
    }

    cell_list cap = move_captured[m];
    if (string_libcount[s] == 0 && cap != EOL && list_next[cap] == EOL && string_size[list_value[cap]] == 1)
        ko_point = move_point[string_first_stone[list_value[cap]]];

    call_shape_stone_added(p);
    string_first_stone[s] = static_cast<int16_t>(m);
    stone_next[m] = -1;
    call_conn_string_links(p, s);

    // A captured enemy that counts for an army of this colour takes the new string in.
    for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c]) {
        uint16_t e = list_value[c];
        uint16_t b = captured_by_army[e];
        if (string_is_captured(e) && b != NOARMY && b != string_army[s] && string_army[s] != NOARMY)
            army_merge(string_army[s], b);
    }

    if (string_libcount[s] == 1) {
        string_capture_point[s] = static_cast<int16_t>(list_value[string_libs[s]]);
        string_save_point[s] = string_capture_point[s];
    }
}

// The friendly string t joins j, which holds the new stone of move m.
void merge_into_string(int j, int t, int m)
{
    int color = string_color[t];
    if (string_threat[t] != 0 && string_threat[j] == 0) {
        call_mark_string_results(t);
        for (uint16_t c = string_enemies[t]; c != EOL; c = list_next[c])
            for (uint16_t k = string_conns[list_value[c]]; k != EOL; k = list_next[k])
                if (conn_type[list_value[k]] == 9)
                    list_insert_sorted(list_value[k], conn_dirty_list);
    }
    if (string_is_captured(t) && !string_is_captured(j)) {
        call_mark_string_results(t);
        list_push_front(static_cast<uint16_t>(string_anchor(t)), eye_dirty_points);
        for (uint16_t c = string_libs[t]; c != EOL; c = list_next[c])
            if (point_shape[list_value[c]] != 1)
                list_push_front(list_value[c], eye_dirty_points);
        for (int st = string_first_stone[t]; st != -1; st = stone_next[st])
            widen_dirty_box(move_point[st], 4);
        if (string_enemies[t] != EOL)
            list_insert_sorted(static_cast<uint16_t>(string_anchor(list_value[string_enemies[t]])),
                               army_rebuild_points);
    }

    life_total += (string_mean_life[j] - string_mean_life[t]) * color_sign[color] * string_size[t];
    uint16_t by = captured_by_army[t];
    if (by != NOARMY) {
        list_remove_sorted(static_cast<uint16_t>(t), army_captured_strings[by]);
        captured_by_army[t] = NOARMY;
    }

    string_libcount[t] = 0;
    call_conn_rebuild(t, j);
    list_push_front(static_cast<uint16_t>(t), move_merged[m]);
    string_aliveness[t] = 1;
    string_active[t] = 0;

    for (uint16_t c = string_libs[t]; c != EOL; c = list_next[c]) {
        uint16_t q = list_value[c];
        if (point_owner[q] == t)
            point_owner[q] = static_cast<uint16_t>(j);
        list_remove(static_cast<uint16_t>(t), point_adj_strings[2 * q + color]);
    }
    list_free(string_libs[t]);

    int a = string_army[t];
    if (a != NOARMY) {
        list_remove_sorted(static_cast<uint16_t>(t), army_strings[a]);
        army_size[a] = static_cast<int16_t>(army_size[a] - string_size[t]);
        string_army[t] = NOARMY;
        int b = string_army[j];
        if (b == NOARMY) {
            if (army_strings[a] == EOL)
                free_army(a);
        } else if (a != b) {
            army_merge(a, b);
        }
    }
    if (string_army[j] != NOARMY)
        army_size[string_army[j]] = static_cast<int16_t>(army_size[string_army[j]] + string_size[t]);

    for (uint16_t c = string_enemies[t]; c != EOL; c = list_next[c])
        list_remove_sorted(static_cast<uint16_t>(t), string_enemies[list_value[c]]);
    list_free(string_enemies[t]);
    drop_dependencies(static_cast<uint16_t>(t));

    stone_next[chain_last(string_first_stone[j])] = string_first_stone[t];
    for (int st = string_first_stone[t]; st != -1; st = stone_next[st]) {
        int x = move_point[st];
        string_add_stone_nbrs(x, j);
        string_size[j]++;
        point_string[x] = static_cast<uint16_t>(j);
        point_owner[x] = static_cast<uint16_t>(j);
        int start = point_nbr_start[x];
        for (int i = start; i < nbr_end[start]; i++) {
            int y = x + nbr_offset[i];
            int shape = point_shape[y];
            if (shape != 0 && shape != 1 && shape != SHAPE_OPEN && point_owner[y] == t)
                point_owner[y] = static_cast<uint16_t>(j);
        }
    }

    // A captured keeper counts for the army of its first enemy, which takes in the
    // armies of the others.
    if (string_is_captured(j) && string_enemies[j] != EOL) {
        cell_list first = string_enemies[j];
        uint16_t b = string_army[list_value[first]];
        captured_by_army[j] = b;
        if (b != NOARMY) {
            list_insert_sorted(static_cast<uint16_t>(j), army_captured_strings[b]);
            for (uint16_t c = list_next[first]; c != EOL; c = list_next[c]) {
                uint16_t other = string_army[list_value[c]];
                if (other != b && other != NOARMY)
                    army_merge(other, b);
            }
        }
    }
}

// Takes the string s off the board; c is the colour that captures it. The record
// stays as it is for a take-back.
void retire_string(int s, int c)
{
    int color = string_color[s];
    life_total -= color_sign[color] * string_mean_life[s] * string_size[s];
    uint16_t by = captured_by_army[s];
    if (by != NOARMY) {
        list_remove_sorted(static_cast<uint16_t>(s), army_captured_strings[by]);
        captured_by_army[s] = NOARMY;
    }

    string_aliveness[s] = 1;
    string_active[s] = 0;
    if (string_enemies[s] != EOL)
        list_insert_sorted(static_cast<uint16_t>(string_anchor(list_value[string_enemies[s]])), army_rebuild_points);
    for (uint16_t e = string_enemies[s]; e != EOL; e = list_next[e])
        list_remove_sorted(static_cast<uint16_t>(s), string_enemies[list_value[e]]);
    list_free(string_enemies[s]);

    int a = string_army[s];
    if (a != NOARMY) {
        list_remove_sorted(static_cast<uint16_t>(s), army_strings[a]);
        army_size[a] = static_cast<int16_t>(army_size[a] - string_size[s]);
        string_army[s] = NOARMY;
        if (army_strings[a] == EOL)
            free_army(a);
    }
    drop_dependencies(static_cast<uint16_t>(s));

    for (int st = string_first_stone[s]; st != -1; st = stone_next[st]) {
        int x = move_point[st];
        call_bit_boards_set_point(x, color);
        call_shape_stone_removed(x);
        int start = point_nbr_start[x];
        for (int i = start; i < diag_end[start]; i++) {
            int d = x + diag_offset[i];
            if (point_string[d] == NOSTRING && point_empty_nbrs[d] > 1 && !diagonal_holds_string(d, x, s))
                call_conn_remove_link_d(s, d);
        }
        call_conn_stone_removed(x, color);
        point_string[x] = NOSTRING;
        note_changed(x);
        unlink_stone(x, s, color);
        prisoners[c]++;
        call_conn_restore_after_removal(x, s);
    }
}

} // namespace

int army_take_number()
{
    uint16_t a = list_pop_front(free_armies);
    if (a == POP_EMPTY) {
        log_message("Out of armies, can't continue");
        return NOARMY;
    }
    return a;
}

void string_join_army(int s)
{
    int a = NOARMY;
    for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c]) {
        uint16_t e = list_value[c];
        if (string_is_captured(e) && captured_by_army[e] != NOARMY)
            a = captured_by_army[e];
    }
    if (a != NOARMY) {
        army_size[a] = static_cast<int16_t>(army_size[a] + string_size[s]);
    } else {
        a = army_take_number();
        if (a != NOARMY)
            army_size[a] = string_size[s];
    }
    string_army[s] = static_cast<uint16_t>(a);
    if (a != NOARMY)
        list_insert_sorted(static_cast<uint16_t>(s), army_strings[a]);
}

void string_add_stone_nbrs(int x, int s)
{
    int color = string_color[s];
    int start = point_nbr_start[x];
    for (int i = start; i < nbr_end[start]; i++) {
        int y = x + nbr_offset[i];
        uint16_t u = point_string[y];
        if (u == NOSTRING) {
            if (list_insert_sorted(static_cast<uint16_t>(y), string_libs[s])) {
                string_libcount[s]++;
                list_push_front(static_cast<uint16_t>(s), point_adj_strings[2 * y + color]);
            }
        } else if (string_color[u] != color) {
            list_insert_sorted(u, string_enemies[s]);
            list_insert_sorted(static_cast<uint16_t>(s), string_enemies[u]);
        }
    }
}

void army_merge(int a, int b)
{
    for (uint16_t c = army_strings[a]; c != EOL; c = list_next[c])
        string_army[list_value[c]] = static_cast<uint16_t>(b);
    for (uint16_t c = army_captured_strings[a]; c != EOL; c = list_next[c])
        captured_by_army[list_value[c]] = static_cast<uint16_t>(b);
    list_merge(army_strings[a], army_strings[b]);
    list_merge(army_captured_strings[a], army_captured_strings[b]);
    army_size[b] = static_cast<int16_t>(army_size[b] + army_size[a]);
    free_army(a);
}

void free_army(int a)
{
    for (cell_list& run : army_run_lists[a])
        list_free(run);
    list_free(army_strings[a]);
    for (uint16_t c = army_captured_strings[a]; c != EOL; c = list_next[c])
        if (captured_by_army[list_value[c]] == a)
            captured_by_army[list_value[c]] = NOARMY;
    list_free(army_captured_strings[a]);
    list_free(army_libs[a]);
    list_free(army_nbrs[a]);
    list_free(army_vital_points[a]);
    list_free(army_eyes[a]);
    list_free(army_life_sources[a]);
    army_libcount[a] = 0;
    list_push_front(static_cast<uint16_t>(a), free_armies);
}

int place_stone(int p, int color, int forbid_suicide)
{
    board_change_guard change;
    if (p != PASS && point_string[p] != NOSTRING)
        return PLACE_OCCUPIED;
    int m = move_count;
    assert(m < MAX_MOVES);
    move_point[m] = static_cast<int16_t>(p);
    move_color[m] = static_cast<int8_t>(color);
    move_count = m + 1;

    move_saved_ko[m] = ko_point;
    if (ko_point != NOSQUARE)
        ko_point_changed(ko_point);
    ko_point = NOSQUARE;
    list_free(move_merged[m]);
    list_free(move_captured[m]);
    if (p == PASS) {
        move_hashes_copy_previous();
        return PLACE_LEGAL;
    }
    assert(p >= 0 && p < num_points);

    widen_dirty_box_near_edge(p);
    note_changed(p);
    call_bit_boards_place_stone(p, color);

    int other = 1 - color;
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int q = p + nbr_offset[i];
        point_empty_nbrs[q]--;
        point_color_nbrs[2 * q + color]++;
        list_remove_sorted(static_cast<uint16_t>(p), point_empty_list[q]);
        uint16_t e = point_string[q];
        if (e != NOSTRING && string_color[e] == other && list_remove_sorted(static_cast<uint16_t>(p), string_libs[e])) {
            list_remove(e, point_adj_strings[2 * p + other]);
            if (--string_libcount[e] == 0)
                list_push_front(e, move_captured[m]);
        }
    }

    int j = NOSTRING;
    for (int i = start; i < nbr_end[start]; i++) {
        int t = point_string[p + nbr_offset[i]];
        if (t == NOSTRING || string_color[t] != color)
            continue;
        widen_around_second_liberty(t, p);
        if (j == NOSTRING) {
            j = t;
            join_string(p, color, j, m);
        } else if (t != j) {
            merge_into_string(j, t, m);
        }
    }
    call_conn_point_filled(p);
    if (j == NOSTRING)
        new_string(p, color, m);

    for (uint16_t c = move_captured[m]; c != EOL; c = list_next[c])
        retire_string(list_value[c], color);

    move_hashes_copy_previous();
    call_update_move_hashes(p, color, m + 1);
    for (uint16_t c = move_captured[m]; c != EOL; c = list_next[c])
        for (int st = string_first_stone[list_value[c]]; st != -1; st = stone_next[st])
            call_update_move_hashes(move_point[st], other, m + 1);

    int s = point_string[p];
    if (string_libcount[s] == 0) {
        if (forbid_suicide || string_size[s] == 1)
            return PLACE_ILLEGAL;
        for (int st = string_first_stone[s]; st != -1; st = stone_next[st])
            call_update_move_hashes(move_point[st], color, m + 1);
        list_insert_sorted(static_cast<uint16_t>(s), move_captured[m]);
        retire_string(s, other);
    }

    if (m <= PLACE_MOVE_LIMIT && string_count <= PLACE_STRING_LIMIT &&
        list_has_at_least(free_armies, PLACE_MIN_FREE_ARMIES) && list_has_at_least(eye_free, PLACE_MIN_FREE_EYES) &&
        list_has_at_least(free_conns, PLACE_MIN_FREE_CONNS))
        return PLACE_LEGAL;
    return PLACE_ILLEGAL;
}
