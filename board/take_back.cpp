// Taking back a game move: the move's stone leaves its string, the strings it absorbed
// and captured come back under their old ids, and the wrappers that also undo the
// pass score, the pattern matches, the corner state and the search's move list.
//
// Absorbed strings come back newest first: the string absorbed last sits at the end of
// the keeper's chain, so cutting the chain before its first stone leaves the keeper's
// chain as it was before that absorption, ending with the move's stone. Each string
// brought back takes the keeper's army and its evaluation marks; the next evaluation
// splits or re-marks what no longer holds.
#include <cassert>

#include "board/game_path.h"

namespace {


// Puts the captured string s back; c is the colour that had captured it.
void restore_captured_string(int s, int c)
{
    int color = string_color[s];
    string_active[s] = 1;
    for (int st = string_first_stone[s]; st != -1; st = stone_next[st]) {
        int x = move_point[st];
        prisoners[c]--;
        point_string[x] = static_cast<uint16_t>(s);
        call_bit_boards_place_stone(x, 1 - c);
        call_conn_stone_added(x);
        note_changed(x);
        call_shape_stone_added(x);
        link_stone(x, s);
        call_conn_point_filled(x);
        int start = point_nbr_start[x];
        for (int i = start; i < diag_end[start]; i++) {
            int d = x + diag_offset[i];
            if (point_string[d] != NOSTRING || point_empty_nbrs[d] <= 1)
                continue;
            int dstart = point_nbr_start[d];
            for (int k = dstart; k < diag_end[dstart]; k++) {
                uint16_t u = point_string[d + diag_offset[k]];
                if (u != NOSTRING && u != s && string_color[u] == color)
                    call_conn_add_link_d(u, s, d);
            }
        }
    }
    life_total += color_sign[color] * string_size[s] * string_mean_life[s];
    string_join_army(s);
}

// Splits the absorbed string t off the keeper j.
void undo_remove_stone(int t, int j)
{
    int color = string_color[j];
    string_libcount[j] = 0;
    string_active[t] = 1;
    for (uint16_t c = string_libs[j]; c != EOL; c = list_next[c])
        list_remove(static_cast<uint16_t>(j), point_adj_strings[2 * list_value[c] + color]);
    list_free(string_libs[j]);

    if (string_is_captured(j))
        for (uint16_t c = string_enemies[j]; c != EOL; c = list_next[c])
            list_insert_sorted(static_cast<uint16_t>(string_anchor(list_value[c])), army_rebuild_points);
    for (uint16_t c = string_enemies[j]; c != EOL; c = list_next[c])
        list_remove_sorted(static_cast<uint16_t>(j), string_enemies[list_value[c]]);
    list_free(string_enemies[j]);

    string_size[j] = static_cast<int16_t>(string_size[j] - string_size[t]);
    uint16_t a = string_army[j];
    string_army[t] = a;
    if (a != NOARMY)
        list_insert_sorted(static_cast<uint16_t>(t), army_strings[a]);

    for (int st = string_first_stone[t]; st != -1; st = stone_next[st]) {
        int x = move_point[st];
        string_add_stone_nbrs(x, t);
        point_string[x] = static_cast<uint16_t>(t);
        point_owner[x] = static_cast<uint16_t>(t);
        int start = point_nbr_start[x];
        for (int i = start; i < nbr_end[start]; i++) {
            int y = x + nbr_offset[i];
            if (point_owner[y] == j)
                point_owner[y] = static_cast<uint16_t>(t);
        }
        call_conn_drop_stale_links(x, j);
        call_conn_string_links(x, t);
        call_conn_rescan_point(t, j, x);
    }

    int first_t = string_first_stone[t];
    for (int st = string_first_stone[j]; st != -1; st = stone_next[st])
        if (stone_next[st] == first_t) {
            stone_next[st] = -1;
            break;
        }
    for (int st = string_first_stone[j]; st != -1; st = stone_next[st])
        string_add_stone_nbrs(move_point[st], j);

    string_aliveness[t] = string_aliveness[j];
    string_mean_life[t] = string_mean_life[j];
    string_threat[t] = string_threat[j];
}

// 1 when a stone of string s stands next to a stone of string u.
bool strings_touch(int s, int u)
{
    for (int st = string_first_stone[s]; st != -1; st = stone_next[st]) {
        int x = move_point[st];
        int start = point_nbr_start[x];
        for (int i = start; i < nbr_end[start]; i++)
            if (point_string[x + nbr_offset[i]] == u)
                return true;
    }
    return false;
}

// After the stone at x left s: the empty neighbours that no longer touch s stop being
// its liberties, and the enemies that no longer touch it stop being its enemies.
void string_drop_liberties(int x, int s)
{
    int color = string_color[s];
    int start = point_nbr_start[x];
    for (int i = start; i < nbr_end[start]; i++) {
        int y = x + nbr_offset[i];
        uint16_t u = point_string[y];
        if (u == NOSTRING) {
            bool touches = false;
            int ystart = point_nbr_start[y];
            for (int k = ystart; k < nbr_end[ystart]; k++)
                touches |= point_string[y + nbr_offset[k]] == s;
            if (!touches && list_remove_sorted(static_cast<uint16_t>(y), string_libs[s])) {
                string_libcount[s]--;
                list_remove(static_cast<uint16_t>(s), point_adj_strings[2 * y + color]);
            }
        } else if (string_color[u] != color) {
            bool touch = string_size[u] <= string_size[s] ? strings_touch(u, s) : strings_touch(s, u);
            if (!touch) {
                list_remove_sorted(u, string_enemies[s]);
                list_remove_sorted(static_cast<uint16_t>(s), string_enemies[u]);
            }
        }
    }
}

// The string s that move m created goes: its army, liberties and enemies are given
// back and its id returns to the free ids.
void remove_new_string(int s)
{
    uint16_t by = captured_by_army[s];
    if (by != NOARMY) {
        list_remove_sorted(static_cast<uint16_t>(s), army_captured_strings[by]);
        captured_by_army[s] = NOARMY;
    }
    uint16_t a = string_army[s];
    if (a != NOARMY) {
        list_remove_sorted(static_cast<uint16_t>(s), army_strings[a]);
        if (army_strings[a] == EOL)
            free_army(a);
        string_army[s] = NOARMY;
    }
    int color = string_color[s];
    for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c])
        list_remove(static_cast<uint16_t>(s), point_adj_strings[2 * list_value[c] + color]);
    list_free(string_libs[s]);
    string_libcount[s] = 0;
    string_active[s] = 0;
    if (string_is_captured(s) && string_enemies[s] != EOL)
        list_insert_sorted(static_cast<uint16_t>(string_anchor(list_value[string_enemies[s]])), army_rebuild_points);
    string_aliveness[s] = 0;
    for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c])
        list_remove_sorted(static_cast<uint16_t>(s), string_enemies[list_value[c]]);
    list_free(string_enemies[s]);
    drop_dependencies(static_cast<uint16_t>(s));
    assert(s == string_count - 1);
    string_count--;
}

int undo_game_move(int rules, int& point, bool search_list)
{
    assert(move_count > 0);
    int m = move_count - 1;
    int p = move_point[m];
    int color = move_color[m];
    if (p == PASS && rules == RULES_PASS_SCORE)
        pass_score += color == BLACK ? PASS_SCORE_STEP : -PASS_SCORE_STEP;
    if (p != PASS)
        note_changed(p);
    take_back_move();
    if (p == PASS && rules == RULES_PASS_PRISONER)
        prisoners[1 - color]--;
    trace_call("rescan_patterns_for_move", m, 0);
    call_pattern_rescan(m, 0);
    trace_call("joseki_restore");
    call_joseki_restore();
    if (search_list && search_move_count > 0)
        search_move_count--;
    point = p;
    return 0;
}

} // namespace

void take_back_move()
{
    board_change_guard change;
    assert(move_count > 0);
    int m = move_count - 1;
    int p = move_point[m];
    int c = move_color[m];
    move_count = m;
    ko_point = move_saved_ko[m];
    if (ko_point != NOSQUARE)
        ko_point_changed(ko_point);
    if (p == PASS)
        return;

    call_bit_boards_set_point(p, c);
    widen_dirty_box_near_edge(p);

    int s = point_string[p];
    if (s == NOSTRING) {
        // A suicide of several stones: its string comes back with the move's stone,
        // which must then leave the bit boards again.
        s = list_value[move_captured[m]];
        restore_captured_string(s, 1 - c);
        call_bit_boards_set_point(p, c);
    } else {
        for (uint16_t k = move_captured[m]; k != EOL; k = list_next[k])
            restore_captured_string(list_value[k], c);
    }

    for (uint16_t k = move_merged[m]; k != EOL; k = list_next[k]) {
        int t = list_value[k];
        undo_remove_stone(t, s);
        widen_around_second_liberty(t, p);
    }
    if (string_libcount[s] == 1)
        widen_dirty_box_near_edge(list_value[string_libs[s]]);

    call_shape_stone_removed(p);
    call_conn_drop_stale_links(p, s);
    call_conn_stone_removed(p, EMPTY);

    string_size[s]--;
    if (string_army[s] != NOARMY)
        army_size[string_army[s]]--;
    life_total -= color_sign[string_color[s]] * string_mean_life[s];
    point_string[p] = NOSTRING;
    note_changed(p);

    if (string_size[s] == 0) {
        remove_new_string(s);
    } else {
        for (int st = string_first_stone[s]; st != -1; st = stone_next[st])
            if (stone_next[st] == m) {
                stone_next[st] = -1;
                break;
            }
        string_drop_liberties(p, s);
    }

    unlink_stone(p, NOSTRING, c);
    call_conn_restore_after_removal(p, NOSTRING);
}

int undo_search_move(int rules, int& point)
{
    return undo_game_move(rules, point, true);
}

int undo_search_move_plain(int rules, int& point)
{
    return undo_game_move(rules, point, false);
}
