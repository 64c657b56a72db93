// Link maintenance on the game path: the line-of-sight table and the link points of
// the connection records follow every stone placed, joined, captured or taken back.
//
// Design: all work is local to the changed point: its four lines up to four points,
// its neighbours and its diagonals. A line walk from p in direction o visits p + o,
// p + 2o, ... with step index k (the number of points between p and the visited point)
// from 0 to 3, stops after the first occupied point and never steps off the board.
// The back slot of a visited point is the direction slot that points toward p.
//
// Two things are left as they stand when a string is captured: its records and the
// line links its stones gave (a take-back finds them again), and the lines through
// the vacated points give new links only to the capturing colour.
#include <array>

#include "analysis/analysis.h"
#include "board/queries.h"
#include "analysis/analysis.h"

namespace {

// The strings around one point: at most four.
struct string_set {
    std::array<int, 4> ids{};
    int n = 0;

    bool contains(int s) const
    {
        for (int i = 0; i < n; i++)
            if (ids[i] == s)
                return true;
        return false;
    }
    // Adds s at its place in ascending order unless it is already there.
    void insert(int s)
    {
        if (contains(s))
            return;
        int i = n++;
        while (i > 0 && ids[i - 1] > s) {
            ids[i] = ids[i - 1];
            i--;
        }
        ids[i] = s;
    }
};

// The distinct strings of colour on the neighbours of q other than the point left out
// (NOSQUARE for none), ascending; colour EMPTY takes every colour.
string_set neighbour_strings(int q, int left_out, int color)
{
    string_set out;
    int start = point_nbr_start[q];
    for (int i = start; i < nbr_end[start]; i++) {
        int y = q + nbr_offset[i];
        uint16_t s = point_string[y];
        if (y != left_out && s != NOSTRING && (color == EMPTY || string_color[s] == color))
            out.insert(s);
    }
    return out;
}

// The strings on the occupied points of a run around p other than string s, one entry
// per point in run order (a string may repeat).
struct string_entries {
    std::array<int, 4> ids{};
    int n = 0;
};

string_entries strings_on_run(int p, bool diagonal, int s)
{
    string_entries out;
    int start = point_nbr_start[p];
    int end = diagonal ? diag_end[start] : nbr_end[start];
    for (int i = start; i < end; i++) {
        uint16_t u = point_string[p + (diagonal ? diag_offset[i] : nbr_offset[i])];
        if (u != NOSTRING && u != s)
            out.ids[out.n++] = u;
    }
    return out;
}

bool string_touches(int q, int s)
{
    int start = point_nbr_start[q];
    for (int i = start; i < nbr_end[start]; i++)
        if (point_string[q + nbr_offset[i]] == s)
            return true;
    return false;
}

// 1 when a neighbour of q other than x holds a stone of s.
bool string_touches_except(int q, int x, int s)
{
    int start = point_nbr_start[q];
    for (int i = start; i < nbr_end[start]; i++) {
        int y = q + nbr_offset[i];
        if (y != x && point_string[y] == s)
            return true;
    }
    return false;
}

int empty_neighbours(int q)
{
    return point_empty_nbrs[q];
}

// An empty point next to a stone can carry line and shared-liberty links.
bool takes_links(int q)
{
    int start = point_nbr_start[q];
    return point_string[q] == NOSTRING && point_empty_nbrs[q] < nbr_end[start] - start;
}

// The point one step from p in direction slot; NOSQUARE off the board.
int step_from(int p, int slot)
{
    switch (slot) {
    case 0:
        return point_y[p] > 0 ? p - board_size : NOSQUARE;
    case 1:
        return point_x[p] > 0 ? p - 1 : NOSQUARE;
    case 2:
        return point_x[p] < board_size - 1 ? p + 1 : NOSQUARE;
    default:
        return point_y[p] < board_size - 1 ? p + board_size : NOSQUARE;
    }
}

// Widens the edge analysis's box to take in p.
void widen_box(int p)
{
    int x = point_x[p];
    int y = point_y[p];
    if (x < dirty_xmin)
        dirty_xmin = static_cast<int16_t>(x);
    if (x > dirty_xmax)
        dirty_xmax = static_cast<int16_t>(x);
    if (y < dirty_ymin)
        dirty_ymin = static_cast<int16_t>(y);
    if (y > dirty_ymax)
        dirty_ymax = static_cast<int16_t>(y);
}

void queue_conn(int c)
{
    list_insert_sorted(static_cast<uint16_t>(c), conn_dirty_list);
}

// Takes q off the record c's links of the kind; 1 when it was there. Frees the record
// when that was its last link.
bool drop_point(int c, int kind, int q, bool& freed)
{
    freed = false;
    if (!list_remove_sorted(static_cast<uint16_t>(q), (*conn_points_of[kind])[c]))
        return false;
    (*conn_counts_of[kind])[c]--;
    list_remove_sorted(static_cast<uint16_t>(c), (*point_conns_of[kind])[q]);
    if (!conn_in_use(c)) {
        free_connection(c);
        freed = true;
    }
    return true;
}

// The line link of the kind at q between s and u goes; the record, when it survives
// with two or fewer links of the kind, is queued.
void drop_line_link(int s, int u, int q, int kind)
{
    int c = conn_find(s, u);
    if (c == NOCONN)
        return;
    bool freed = false;
    if (drop_point(c, kind, q, freed) && !freed && (*conn_counts_of[kind])[c] <= 2)
        queue_conn(c);
}

// 1 when a line of sight of q shows a stone of s at the index, other than x.
bool sees_string_at(int q, int s, int index, int x)
{
    for (int slot = 0; slot < NUM_DIR_SLOTS; slot++) {
        int st = line_sight_stone[q][slot];
        if (st != NOSQUARE && st != x && line_sight_dist[q][slot] == index && point_string[st] == s)
            return true;
    }
    return false;
}

// Stone x of string u no longer sees q at the index: the line links it gave between u
// and the strings of its colour around q (but the one on left_out) go, unless another
// sight of q still gives them.
void lost_sight(int q, int x, int u, int left_out, int index)
{
    // Another stone of u still seeing q at the index keeps every link.
    if (sees_string_at(q, u, index, x))
        return;
    bool u_touches = string_touches(q, u);
    string_set around = neighbour_strings(q, left_out, string_color[u]);
    for (int i = 0; i < around.n; i++) {
        int t = around.ids[i];
        if (t == u || (u_touches && sees_string_at(q, t, index, NOSQUARE)))
            continue;
        drop_line_link(t, u, q, index);
    }
}

// String s no longer touches q, which stone x of u sees at the index.
void lost_touch(int s, int u, int q, int index)
{
    if (s == u)
        return;
    if (string_touches(q, u) && sees_string_at(q, s, index, NOSQUARE))
        return;
    drop_line_link(s, u, q, index);
}

// Adds the line link of the index between s and every other string of its colour
// around q but the one on left_out.
void link_around(int s, int q, int left_out, int index)
{
    string_set around = neighbour_strings(q, left_out, string_color[s]);
    for (int i = 0; i < around.n; i++)
        if (around.ids[i] != s)
            conn_add_link(index, s, around.ids[i], q);
}

// Adds the diagonal link at d between every two strings of one colour on d's
// diagonals other than s, the earlier entry first.
void link_diagonal_pairs(int d, int s)
{
    string_entries e = strings_on_run(d, true, s);
    for (int i = 0; i < e.n; i++)
        for (int j = i + 1; j < e.n; j++)
            if (string_color[e.ids[i]] == string_color[e.ids[j]])
                conn_add_link_d(e.ids[i], e.ids[j], d);
}

bool names(int c, int s)
{
    return conn_string1[c] == s || conn_string2[c] == s;
}

// Takes q off every shared liberty of s: a record left with one is queued.
void drop_shared_liberties(int q, int s)
{
    // drop_point unlinks only the cell being visited from this list, so the walk
    // reads the next cell first.
    for (uint16_t k = point_conns_e[q], next; k != EOL; k = next) {
        next = list_next[k];
        int c = list_value[k];
        bool freed = false;
        if (names(c, s) && drop_point(c, LINK_E, q, freed) && !freed && conn_count_e[c] == 1)
            queue_conn(c);
    }
}

// Moves every link point of the record c over to c2 and empties c.
void move_links(int c, int c2)
{
    for (int kind = 0; kind < NUM_LINK_KINDS; kind++) {
        cell_list& points = (*conn_points_of[kind])[c];
        for (uint16_t k = points; k != EOL; k = list_next[k]) {
            uint16_t q = list_value[k];
            cell_list& at_q = (*point_conns_of[kind])[q];
            list_remove_sorted(static_cast<uint16_t>(c), at_q);
            if (list_insert_sorted(static_cast<uint16_t>(c2), at_q)) {
                list_insert_sorted(q, (*conn_points_of[kind])[c2]);
                (*conn_counts_of[kind])[c2]++;
            }
        }
        (*conn_counts_of[kind])[c] = 0;
        list_free(points);
    }
}

} // namespace

void conn_stone_added(int p)
{
    int s = point_string[p];
    if (point_edge[p] < 6)
        widen_box(p);
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int slot = dir_slot[i];
        int back = dir_slot_opposite[slot];
        int q = p;
        for (int k = 0; k <= 3; k++) {
            q = step_from(q, slot);
            if (q == NOSQUARE)
                break;
            if (takes_links(q)) {
                int x = line_sight_stone[q][back];
                int e = line_sight_dist[q][back];
                if (x != NOSQUARE && e >= 1)
                    lost_sight(q, x, point_string[x], p, e);
                if (k >= 1)
                    link_around(s, q, NOSQUARE, k);
            }
            line_sight_stone[q][back] = static_cast<int16_t>(p);
            line_sight_dist[q][back] = static_cast<uint8_t>(k);
            if (point_string[q] != NOSTRING)
                break;
            if (point_edge[q] < 5)
                widen_box(q);
        }
    }
}

void conn_stone_removed(int p, int color)
{
    int u = point_string[p];
    if (point_edge[p] < 6)
        widen_box(p);
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int slot = dir_slot[i];
        int back = dir_slot_opposite[slot];
        int q = p;
        for (int k = 0; k <= 3; k++) {
            q = step_from(q, slot);
            if (q == NOSQUARE)
                break;
            if (color == EMPTY && k >= 1 && takes_links(q))
                lost_sight(q, p, u, NOSQUARE, k);
            line_sight_stone[q][back] = NOSQUARE;
            line_sight_dist[q][back] = 0;
            if (point_string[q] != NOSTRING)
                break;
            if (point_edge[q] < 5)
                widen_box(q);
        }
    }

    // The lines through p carry on past it.
    for (int i = start; i < nbr_end[start]; i++) {
        int slot = dir_slot[i];
        int back = dir_slot_opposite[slot];
        int x = line_sight_stone[p][back];
        int e = line_sight_dist[p][back];
        if (x == NOSQUARE || e + 1 > 3)
            continue;
        int w = point_string[x];
        int q = p;
        for (int index = e + 1; index <= 3; index++) {
            q = step_from(q, slot);
            if (q == NOSQUARE)
                break;
            if (takes_links(q) && string_color[w] != color)
                link_around(w, q, p, index);
            line_sight_stone[q][back] = static_cast<int16_t>(x);
            line_sight_dist[q][back] = static_cast<uint8_t>(index);
            if (point_string[q] != NOSTRING)
                break;
        }
    }
}

void conn_string_links(int p, int s)
{
    int color = string_color[s];
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int q = p + nbr_offset[i];
        if (point_string[q] != NOSTRING)
            continue;
        for (int slot = 0; slot < NUM_DIR_SLOTS; slot++) {
            int x = line_sight_stone[q][slot];
            int d = line_sight_dist[q][slot];
            if (x != NOSQUARE && d >= 1 && string_color[point_string[x]] == color)
                conn_add_link(d, s, point_string[x], q);
        }
        string_set around = neighbour_strings(q, p, EMPTY);
        if (around.contains(s))
            continue;
        for (int j = 0; j < around.n; j++)
            if (string_color[around.ids[j]] == color)
                conn_add_link_e(around.ids[j], s, q);
    }

    for (int i = start; i < diag_end[start]; i++) {
        int d = p + diag_offset[i];
        if (point_string[d] != NOSTRING || empty_neighbours(d) < 2)
            continue;
        int dstart = point_nbr_start[d];
        for (int j = dstart; j < diag_end[dstart]; j++) {
            uint16_t u = point_string[d + diag_offset[j]];
            if (u != NOSTRING && u != s && string_color[u] == color)
                conn_add_link_d(u, s, d);
        }
    }
}

void conn_point_filled(int p)
{
    for (uint16_t k = point_conns_e[p]; k != EOL; k = list_next[k]) {
        int c = list_value[k];
        list_remove_sorted(static_cast<uint16_t>(p), conn_points_e[c]);
        int n = --conn_count_e[c];
        if (n == 0 && !conn_in_use(c))
            free_connection(c);
        else if (n == 1)
            queue_conn(c);
    }
    for (int kind = LINK_A; kind <= LINK_D; kind++)
        for (uint16_t k = (*point_conns_of[kind])[p]; k != EOL; k = list_next[k]) {
            int c = list_value[k];
            list_remove_sorted(static_cast<uint16_t>(p), (*conn_points_of[kind])[c]);
            (*conn_counts_of[kind])[c]--;
            if (!conn_in_use(c))
                free_connection(c);
        }

    for (uint16_t k = point_empty_list[p]; k != EOL; k = list_next[k]) {
        int e = list_value[k];
        if (empty_neighbours(e) != 1 || point_conns_d[e] == EOL)
            continue;
        for (uint16_t r = point_conns_d[e], next; r != EOL; r = next) {
            next = list_next[r];
            bool freed = false;
            drop_point(list_value[r], LINK_D, e, freed);
        }
    }
    for (auto* at : point_conns_of)
        list_free((*at)[p]);
}

void conn_drop_stale_links(int p, int s)
{
    int color = string_color[s];
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int q = p + nbr_offset[i];
        if (point_string[q] != NOSTRING || string_touches_except(q, p, s))
            continue;
        if (point_conns_e[q] != EOL)
            drop_shared_liberties(q, s);
        std::array<string_set, 4> done;
        for (int slot = 0; slot < NUM_DIR_SLOTS; slot++) {
            int x = line_sight_stone[q][slot];
            int d = line_sight_dist[q][slot];
            if (x == NOSQUARE || d < 1)
                continue;
            int u = point_string[x];
            if (string_color[u] != color || done[d].contains(u))
                continue;
            done[d].insert(u);
            lost_touch(s, u, q, d);
        }
    }
    for (int i = start; i < diag_end[start]; i++) {
        int d = p + diag_offset[i];
        if (point_string[d] == NOSTRING && empty_neighbours(d) >= 2 && !diagonal_holds_string(d, p, s))
            conn_remove_link_d(s, d);
    }
}

void conn_remove_link_d(int s, int d)
{
    for (uint16_t k = point_conns_d[d], next; k != EOL; k = next) {
        next = list_next[k];
        int c = list_value[k];
        bool freed = false;
        if (names(c, s) && drop_point(c, LINK_D, d, freed) && !freed)
            queue_conn(c);
    }
}

void conn_restore_after_removal(int p, int s)
{
    string_entries around = strings_on_run(p, false, s);
    for (int i = 0; i < around.n; i++)
        for (int j = i + 1; j < around.n; j++)
            if (string_color[around.ids[i]] == string_color[around.ids[j]])
                conn_add_link_e(around.ids[i], around.ids[j], p);

    for (int slot = 0; slot < NUM_DIR_SLOTS; slot++) {
        int x = line_sight_stone[p][slot];
        int d = line_sight_dist[p][slot];
        if (x == NOSQUARE || d < 1)
            continue;
        int u = point_string[x];
        for (int i = 0; i < around.n; i++)
            if (string_color[around.ids[i]] == string_color[u])
                conn_add_link(d, around.ids[i], u, p);
    }

    if (empty_neighbours(p) > 1)
        link_diagonal_pairs(p, s);
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int e = p + nbr_offset[i];
        if (point_string[e] == NOSTRING && empty_neighbours(e) > 1)
            link_diagonal_pairs(e, s);
    }
}

void conn_rescan_point(int t, int s, int p)
{
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int slot = dir_slot[i];
        int q = p;
        for (int k = 0; k <= 3; k++) {
            q = step_from(q, slot);
            if (q == NOSQUARE || point_string[q] != NOSTRING)
                break;
            if (k >= 1 && takes_links(q)) {
                lost_sight(q, p, s, NOSQUARE, k);
                link_around(t, q, NOSQUARE, k);
            }
        }
    }
}

void conn_rebuild(int a, int b)
{
    for (uint16_t k = string_conns[a]; k != EOL; k = list_next[k]) {
        int c = list_value[k];
        int o = conn_string1[c] == a ? conn_string2[c] : conn_string1[c];
        if (o == b) {
            drop_dependencies(static_cast<uint16_t>(RESULT_CONN_BASE + c));
            for (int kind = 0; kind < NUM_LINK_KINDS; kind++) {
                cell_list& points = (*conn_points_of[kind])[c];
                for (uint16_t j = points; j != EOL; j = list_next[j])
                    list_remove_sorted(static_cast<uint16_t>(c), (*point_conns_of[kind])[list_value[j]]);
                (*conn_counts_of[kind])[c] = 0;
                list_free(points);
            }
            list_remove_sorted(static_cast<uint16_t>(c), string_conns[b]);
            list_push_front(static_cast<uint16_t>(c), free_conns);
            continue;
        }
        int c2 = conn_find(b, o);
        if (c2 != NOCONN) {
            if (conn_strength[c] > 5 && conn_strength[c2] <= 5) {
                list_insert_sorted(static_cast<uint16_t>(move_point[string_first_stone[conn_string1[c]]]),
                                   army_rebuild_points);
                list_insert_sorted(static_cast<uint16_t>(move_point[string_first_stone[conn_string2[c]]]),
                                   army_rebuild_points);
            }
            list_remove_sorted(static_cast<uint16_t>(c), string_conns[o]);
            drop_dependencies(static_cast<uint16_t>(RESULT_CONN_BASE + c));
            list_push_front(static_cast<uint16_t>(c), free_conns);
            move_links(c, c2);
            continue;
        }
        if (conn_string1[c] == a)
            conn_string1[c] = static_cast<uint16_t>(b);
        else
            conn_string2[c] = static_cast<uint16_t>(b);
        list_insert_sorted(static_cast<uint16_t>(c), string_conns[b]);
    }
    list_free(string_conns[a]);
}
