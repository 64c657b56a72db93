// String status changes: when the tactics pass changes what it knows of a string, the
// records computed from the old status are queued for the later passes of the same
// evaluation: armies on army_change_list, connections on conn_dirty_list, eye points on
// eye_dirty_points and the edge analysis's dirty box.
#include "analysis/analysis.h"
#include "board/game_path.h"

namespace {

// The stones of a string mark the edge analysis this far around them (the box is not
// clamped to the board).
constexpr int STATUS_BOX_MARGIN = 4;
// Liberties of a shape class from this one up (mostly enclosed, and open points) go
// to the eye pass.
constexpr int8_t SHAPE_EYE_MIN = 6;
// The shape class of an empty point that touches both colours.
constexpr int8_t SHAPE_CONTESTED = 1;
// A connection whose cut a common enemy string decides.
constexpr uint8_t CONN_TYPE_ENEMY_CUT = 9;

bool is_captured_byte(uint16_t s)
{
    return s != NOSTRING && string_aliveness[s] == CAPTURED;
}

// The string's army must be rebuilt: its first string goes on army_change_list.
void queue_army(int army)
{
    int fs = army_first_string(army);
    if (fs != NOSTRING)
        list_insert_sorted(static_cast<uint16_t>(fs), army_change_list);
}

// Every connection that uses p as a shared liberty or a line link point.
void queue_conns_at(int p)
{
    list_merge(point_conns_e[p], conn_dirty_list);
    list_merge(point_conns_a[p], conn_dirty_list);
    list_merge(point_conns_b[p], conn_dirty_list);
    list_merge(point_conns_c[p], conn_dirty_list);
}

void note_eye(int p, cell_list& eyes)
{
    if (point_eye[p] != 0)
        list_insert_sorted(point_eye[p], eyes);
}

// The diagonal points of p not on string s: their eye records into eyes.
void note_diagonal_eyes(int p, int s, cell_list& eyes)
{
    int start = point_nbr_start[p];
    for (int i = start; i < diag_end[start]; i++) {
        int d = p + diag_offset[i];
        if (point_string[d] != s)
            note_eye(d, eyes);
    }
}

// A safe string s next to the CAPTURED enemy e: e counts for s's army, or the army e
// already counts for takes s's army in.
void take_captured_enemy(int s, uint16_t e)
{
    int a = string_army[s];
    if (a == NOARMY)
        return;
    int held = captured_by_army[e];
    if (held == NOARMY) {
        captured_by_army[e] = static_cast<uint16_t>(a);
        list_insert_sorted(e, army_captured_strings[a]);
    } else if (held != a) {
        eval_trace_call("merge_armies", a, held);
        merge_armies(a, held);
    }
}

void take_captured_enemies(int s)
{
    for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c])
        if (is_captured_byte(list_value[c]))
            take_captured_enemy(s, list_value[c]);
}

} // namespace

void set_string_aliveness(int s, int cls, int value)
{
    int a = string_army[s];
    if (a != NOARMY) {
        army_eye_sum[a] = 0;
        list_free(army_eyes[a]);
        list_free(army_vital_points[a]);
    }
    if (cls == CAPTURED) {
        string_save_point[s] = NOSQUARE;
        string_capture_point[s] = NOSQUARE;
    }
    if (captured_by_army[s] != NOARMY)
        queue_army(captured_by_army[s]);
    if (a != NOARMY) {
        if (string_size[s] < army_size[a]) {
            list_insert_sorted(static_cast<uint16_t>(s), army_change_list);
        } else if (cls == CAPTURED) {
            for (uint16_t c = army_captured_strings[a]; c != EOL; c = list_next[c])
                captured_by_army[list_value[c]] = NOARMY;
            list_free(army_captured_strings[a]);
        }
    }

    int old = string_mean_life[s];
    string_aliveness[s] = static_cast<uint8_t>(cls);
    string_life_values[s] = {value, value};
    string_mean_life[s] = static_cast<int8_t>(value);
    life_total += color_sign[string_color[s]] * (value - old) * string_size[s];

    mark_string_results(s);
    for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c]) {
        uint16_t l = list_value[c];
        if (!is_captured_byte(point_owner[l]))
            point_owner[l] = static_cast<uint16_t>(s);
    }
    list_merge(string_conns[s], conn_dirty_list);
    if (string_threat[s] != 0)
        for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c])
            for (uint16_t k = string_conns[list_value[c]]; k != EOL; k = list_next[k])
                if (conn_count_e[list_value[k]] == 1)
                    list_insert_sorted(list_value[k], conn_dirty_list);
}

void clear_tactic_status(int s)
{
    mark_string_results(s);
    string_save_point[s] = NOSQUARE;
    string_capture_point[s] = NOSQUARE;
    for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c])
        for (uint16_t k = string_conns[list_value[c]]; k != EOL; k = list_next[k])
            if (conn_type[list_value[k]] == CONN_TYPE_ENEMY_CUT)
                list_insert_sorted(list_value[k], conn_dirty_list);
    if (!is_captured_byte(static_cast<uint16_t>(s)))
        take_captured_enemies(s);
}

void release_captured_string(int s)
{
    int a = captured_by_army[s];
    if (a != NOARMY) {
        queue_army(a);
        list_remove_sorted(static_cast<uint16_t>(s), army_captured_strings[a]);
        captured_by_army[s] = NOARMY;
    }
    for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c]) {
        uint16_t l = list_value[c];
        if (point_shape[l] != SHAPE_CONTESTED)
            list_push_front(l, eye_dirty_points);
        int start = point_nbr_start[l];
        for (int i = start; i < nbr_end[start]; i++) {
            uint16_t u = point_string[l + nbr_offset[i]];
            if (is_captured_byte(u))
                point_owner[l] = u;
        }
    }
    mark_string_results(s);
    take_captured_enemies(s);
}

void mark_string_results(int s)
{
    cell_list eyes = EOL;
    for (int st = string_first_stone[s]; st != -1; st = stone_next[st])
        for (uint16_t c = point_deps[move_point[st]]; c != EOL; c = list_next[c]) {
            uint16_t id = list_value[c];
            if (id >= RESULT_EYE_BASE) {
                uint16_t e = static_cast<uint16_t>(id - RESULT_EYE_BASE);
                if (eye_points[e] != EOL)
                    list_insert_sorted(e, eyes);
            } else if (id >= RESULT_CONN_BASE) {
                list_insert_sorted(static_cast<uint16_t>(id - RESULT_CONN_BASE), conn_dirty_list);
            }
        }

    for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c]) {
        int l = list_value[c];
        queue_conns_at(l);
        note_eye(l, eyes);
        if (point_shape[l] >= SHAPE_EYE_MIN)
            list_push_front(static_cast<uint16_t>(l), eye_dirty_points);
        note_diagonal_eyes(l, s, eyes);
        for (uint16_t n = point_empty_list[l]; n != EOL; n = list_next[n]) {
            int q = list_value[n];
            queue_conns_at(q);
            note_eye(q, eyes);
            note_diagonal_eyes(q, s, eyes);
            for (uint16_t m = point_empty_list[q]; m != EOL; m = list_next[m]) {
                int r = list_value[m];
                if (r == l)
                    continue;
                list_merge(point_conns_a[r], conn_dirty_list);
                list_merge(point_conns_b[r], conn_dirty_list);
                list_merge(point_conns_c[r], conn_dirty_list);
            }
        }
    }

    for (int st = string_first_stone[s]; st != -1; st = stone_next[st]) {
        int p = move_point[st];
        list_push_front(static_cast<uint16_t>(p), eye_dirty_points);
        int start = point_nbr_start[p];
        for (int i = start; i < diag_end[start]; i++) {
            int d = p + diag_offset[i];
            list_merge(point_conns_e[d], conn_dirty_list);
            if (point_string[d] != s)
                note_eye(d, eyes);
        }
        widen_dirty_box(p, STATUS_BOX_MARGIN);
    }

    for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c])
        note_eye(list_value[c], eyes);
    for (uint16_t c = eyes; c != EOL; c = list_next[c]) {
        cell_list pts = eye_points[list_value[c]];
        if (pts != EOL)
            list_push_front(list_value[pts], eye_dirty_points);
    }
    list_free(eyes);
}
