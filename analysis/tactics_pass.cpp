// The tactics pass: strings lost even with their own side to move first become
// CAPTURED and join the safe enemy armies around them; every other string gets its
// tactical status with the attacker to move first (0 safe, 1 lost only when the
// attacker owns kos, 2 lost even when the defender owns them) and its capture point.
// Every read registers what it looked at under the string's own id, so that the dirty
// pass marks the string again when one of those points changes.
#include <algorithm>

#include "analysis/analysis.h"
#include "tactics/tactics.h"

namespace {

bool needs_look(int s, int mode)
{
    return mode != 0 || (string_aliveness[s] & REEVAL_BIT) != 0;
}

// A CAPTURED string that is no longer found captured is marked for release.
void mark_released(int s)
{
    if (string_aliveness[s] == CAPTURED)
        string_aliveness[s] = CAPTURED_RELEASED;
}

// A string the captured string k can count for: not CAPTURED and not threatened.
bool safe_holder(uint16_t e)
{
    return string_aliveness[e] != CAPTURED && string_threat[e] == 0;
}

// The newly captured string k joins the army of its first safe enemy, and every other
// safe enemy's army merges into that one.
void attach_captured(uint16_t k)
{
    cell_list c = string_enemies[k];
    while (c != EOL && !safe_holder(list_value[c]))
        c = list_next[c];
    if (c == EOL)
        return;
    uint16_t e = list_value[c];
    int a = string_army[e];
    if (a == NOARMY)
        return;
    list_insert_sorted(k, army_captured_strings[a]);
    captured_by_army[k] = static_cast<uint16_t>(a);
    for (c = list_next[c]; c != EOL; c = list_next[c]) {
        uint16_t e2 = list_value[c];
        int b = string_army[e2];
        int held = string_army[e];
        if (safe_holder(e2) && b != NOARMY && held != NOARMY && b != held) {
            eval_trace_call("merge_armies", b, held);
            merge_armies(b, held);
        }
    }
}

// The liberties o adds to the union in libs.
int added_liberties(uint16_t o, cell_list& libs)
{
    return list_merge(string_libs[o], libs);
}

// s's threat drops to 0: its capture point and what depended on it go.
void make_safe(int s)
{
    if (string_threat[s] != 0) {
        string_threat[s] = 0;
        clear_tactic_status(s);
    }
}

// Sets a new threat, and the placeholder class, only when the threat changes.
void set_threat(int s, uint8_t threat)
{
    if (string_threat[s] != threat) {
        string_threat[s] = threat;
        set_string_aliveness(s, ALIVE_UNDECIDED, life_base_by_class[ALIVE_UNDECIDED]);
    }
}

} // namespace

int string_easy_escape(int s, int liblimit)
{
    int goal = liblimit + 1;
    int best = string_libcount[s];
    int color = string_color[s];
    uint16_t sid = static_cast<uint16_t>(s);

    if (best < goal) {
        for (uint16_t c = string_enemies[s]; c != EOL && best < goal; c = list_next[c]) {
            uint16_t e = list_value[c];
            if (string_libcount[e] != 1)
                continue;
            uint16_t le = list_value[string_libs[e]];
            bool skip = false;
            if (string_size[e] == 1 && point_empty_nbrs[le] == 0)
                for (uint16_t f = string_enemies[e]; f != EOL && !skip; f = list_next[f]) {
                    uint16_t u = list_value[f];
                    skip = string_libcount[u] == 1 && list_value[string_libs[u]] == le;
                }
            if (skip)
                continue;
            string_save_point[s] = static_cast<int16_t>(le);
            int k = string_libcount[s] + string_size[e] - (list_contains_sorted(le, string_libs[s]) ? 1 : 0);
            cell_list libs = EOL;
            list_copy(string_libs[s], libs);
            for (uint16_t f = string_enemies[e]; f != EOL; f = list_next[f])
                if (list_value[f] != sid && string_color[list_value[f]] == color)
                    k += added_liberties(list_value[f], libs);
            list_free(libs);
            if (k > best) {
                add_dependency(le, sid);
                best = k;
            }
        }
    }
    // Enough by a capture, unless the capture retakes the ko, which may not be played now.
    if (best >= goal && string_save_point[s] != ko_point)
        return 1;

    cell_list libs = EOL;
    list_copy(string_libs[s], libs);
    int found = 0;
    for (uint16_t c = string_libs[s]; c != EOL && !found; c = list_next[c]) {
        int l = list_value[c];
        add_dependency(l, sid);
        int k = string_libcount[s] - 1 + list_count_missing(string_libs[s], point_empty_list[l]);
        for (uint16_t r = point_conns_e[l]; r != EOL; r = list_next[r]) {
            uint16_t conn = list_value[r];
            uint16_t o = conn_string1[conn] == sid ? conn_string2[conn] : conn_string2[conn] == sid ? conn_string1[conn]
                                                                                                  : NOSTRING;
            if (o != NOSTRING && o != sid && (conn_count_e[conn] != 0 || string_libcount[s] > 2))
                k += added_liberties(o, libs);
        }
        best = std::max(best, k);
        if (k > 1)
            string_save_point[s] = static_cast<int16_t>(l);
        found = best >= goal;
    }
    list_free(libs);
    return found;
}

void mark_captured_strings(int mode)
{
    int lim = tactic_libs_by_level[play_level];
    int n = tactic_nodes_by_level[play_level];
    int b = tactic_breadth_by_level[play_level];
    cell_list captured = EOL;

    for (int s = 0; s < string_count; s++) {
        if (!string_active[s] || !needs_look(s, mode))
            continue;
        uint16_t sid = static_cast<uint16_t>(s);
        drop_dependencies(sid);
        if (string_libcount[s] > lim || string_easy_escape(s, lim)) {
            mark_released(s);
        } else {
            int color = string_color[s];
            int r = tac_read(sid, TACTIC_DEPTH, 2 * n, lim, b, color, sid, string_save_point[s], color);
            if (r == TAC_CAPTURED) {
                set_string_aliveness(s, CAPTURED, life_base_by_class[CAPTURED]);
                list_insert_sorted(sid, captured);
            } else {
                mark_released(s);
            }
        }
        if (string_aliveness[s] == CAPTURED_RELEASED)
            release_captured_string(s);
    }

    for (uint16_t c = captured; c != EOL; c = list_next[c])
        attach_captured(list_value[c]);
    list_free(captured);
}

void pass_tactics(int mode)
{
    mark_captured_strings(mode);

    int lim = tactic_libs_by_level[play_level];
    int n = tactic_nodes_by_level[play_level];
    int b = tactic_breadth_by_level[play_level];
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s])
            continue;
        if (string_aliveness[s] == CAPTURED) {
            make_safe(s);
            continue;
        }
        if (!needs_look(s, mode))
            continue;
        uint16_t sid = static_cast<uint16_t>(s);
        int attacker = 1 - string_color[s];
        int scratch = 0;

        if (string_libcount[s] == 1 && !is_snapback_stone(sid, attacker)) {
            int l = list_value[string_libs[s]];
            int wall = EMPTY;
            string_threat[s] = (l != NOSQUARE && is_ko_point(l, wall)) ? 1 : 2;
            string_capture_point[s] = static_cast<int16_t>(l);
            set_string_aliveness(s, ALIVE_UNDECIDED, life_base_by_class[ALIVE_UNDECIDED]);
            string_aliveness[s] |= REEVAL_BIT;
        } else if (string_libcount[s] <= 1 || string_libcount[s] > lim || eff_liberties(sid, lim, sid, scratch) > lim) {
            make_safe(s);
        } else if (tac_read(sid, TACTIC_DEPTH, n, lim, b, attacker, sid, string_capture_point[s], attacker) ==
                   TAC_ESCAPES) {
            make_safe(s);
        } else {
            int16_t point = NOSQUARE;
            if (tac_read(sid, TACTIC_DEPTH, n, lim, b, attacker, sid, point, string_color[s]) == TAC_CAPTURED) {
                string_capture_point[s] = point;
                set_threat(s, 2);
            } else {
                set_threat(s, 1);
            }
            string_aliveness[s] |= REEVAL_BIT;
        }

        if (string_aliveness[s] == CAPTURED_RELEASED) {
            set_string_aliveness(s, ALIVE_UNDECIDED, life_base_by_class[ALIVE_UNDECIDED]);
            string_aliveness[s] |= REEVAL_BIT;
        }
    }
}
