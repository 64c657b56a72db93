// The connections pass: re-judges the queued connection records (every record with
// links in full mode), caps links that go through the liberty of a straight link of
// strength 4, and acts on strengths that cross 5: a link that forms merges the two
// armies at once, one that breaks queues its strings for the army rebuild pass.
#include "analysis/conn_eval_detail.h"

#include <algorithm>
#include <cstdlib>

using namespace conn_eval;

namespace {

// A queued record goes through reeval_connection, which clears it and lets eval_connection choose
// an evaluator from its link counts. The strength it had before then goes to
// conn_strength_changed, which spreads a crossing of 5 to the armies, the eye queue and the dirty
// edge box. Capping reads the strengths of other records, so update_connections runs it after the
// judging round. The dirty list that conn_add_link fills is walked twice and freed at the end.
constexpr int FULL_MODE = 2;

// Points whose point_edge is 5 or more leave the box alone. The box can grow here but not shrink.
void widen_edge_box(int p)
{
    if (point_edge[p] >= 5)
        return;
    dirty_xmin = std::min<int16_t>(dirty_xmin, point_x[p]);
    dirty_xmax = std::max<int16_t>(dirty_xmax, point_x[p]);
    dirty_ymin = std::min<int16_t>(dirty_ymin, point_y[p]);
    dirty_ymax = std::max<int16_t>(dirty_ymax, point_y[p]);
}

// The NOSTRING test has to come first, because s indexes the two arrays after it.
bool on_board_with_army(int s)
{
    return s != NOSTRING && string_active[s] && string_army[s] != NOARMY;
}

// The record must already hold its new strength, since just the old one is passed in. For example,
// 7 to 4 is a break and 4 to 7 a new link, while 4 to 2 crosses nothing and ends without effect.
void conn_strength_changed(int c, int old)
{
    int now = conn_strength[c];
    int s1 = conn_string1[c], s2 = conn_string2[c];
    if (now <= 5 && old > 5) {
        for (uint16_t i = conn_points_e[c]; i != EOL; i = list_next[i])
            widen_edge_box(list_value[i]);
        for (uint16_t i = conn_points_a[c]; i != EOL; i = list_next[i])
            widen_edge_box(list_value[i]);
        for (int s : {s1, s2})
            if (s != NOSTRING && string_active[s])
                list_insert_sorted(static_cast<uint16_t>(s), army_change_list);
        // A break queues the points of both kinds that have a nonzero point_eye. A new link below
        // queues its shared liberties whatever their point_eye, and leaves the other points out of
        // the eye queue.
        for (cell_list l : {conn_points_e[c], conn_points_a[c]})
            for (uint16_t i = l; i != EOL; i = list_next[i])
                if (point_eye[list_value[i]] != 0)
                    list_push_front(list_value[i], eye_dirty_points);
        return;
    }
    if (now <= 5)
        return;
    // A link that was already above 5 skips this block but still reaches the army test below. That
    // is how a record that kept its strength can merge later.
    if (old <= 5) {
        for (uint16_t i = conn_points_e[c]; i != EOL; i = list_next[i]) {
            list_push_front(list_value[i], eye_dirty_points);
            widen_edge_box(list_value[i]);
        }
        for (uint16_t i = conn_points_a[c]; i != EOL; i = list_next[i])
            widen_edge_box(list_value[i]);
    }
    // A string off the board (captured, waiting for a take-back) has no army to
    // merge; the record keeps its strength, and the merge happens when the string is
    // back and the record is judged again.
    if (on_board_with_army(s1) && on_board_with_army(s2) && string_army[s1] != string_army[s2])
        merge_armies(string_army[s1], string_army[s2]);
}

// Gives the record c strength 4 and the key of the first straight one-liberty record of
// strength 4 on one of its shared liberties, when there is one.
void cap_by_straight_link(int c)
{
    // Both lists are sorted, so the first match is on the lowest point and, there, the lowest
    // record number. The result does not depend on the order in which links were added.
    for (uint16_t i = conn_points_e[c]; i != EOL; i = list_next[i])
        for (uint16_t j = point_conns_e[list_value[i]]; j != EOL; j = list_next[j]) {
            int d = list_value[j];
            if (conn_type[d] == 1 && conn_strength[d] == 4) {
                // Callers pass records that are cappable, so the old value is above 5 and writing
                // 4 is handled as a break.
                int old = conn_strength[c];
                conn_strength[c] = 4;
                conn_key[c] = conn_key[d];
                conn_strength_changed(c, old);
                return;
            }
        }
}

// The strength test keeps the cap from raising a weak link: a record at 2 stays at 2.
bool cappable(int c)
{
    return (conn_type[c] == 4 || conn_type[c] == 6) && conn_strength[c] > 5;
}

// The first kind that has links decides, in the order e, a, b, d, c, and the kinds after it are
// not looked at. The caller must have zeroed strength and type and dropped the old dependencies.
void eval_connection(int c)
{
    uint16_t depid = static_cast<uint16_t>(RESULT_CONN_BASE + c);
    int s2 = conn_string2[c], s1 = conn_string1[c];
    conn_key[c] = static_cast<uint16_t>(s1);
    if (s1 == NOSTRING || s2 == NOSTRING) {
        conn_strength[c] = 0;
        return;
    }
    // The strength stays at the 0 that reeval_connection wrote, so a link that was above 5 is then
    // reported as broken.
    if (string_aliveness[s1] == CAPTURED || string_aliveness[s2] == CAPTURED) {
        conn_type[c] = 8;
        return;
    }
    int col = string_color[s2];
    int type = 0, strength = 0;
    int e = conn_count_e[c], a = conn_count_a[c], b = conn_count_b[c];
    if (e == 2) {
        int p1 = list_value[conn_points_e[c]], p2 = list_value[list_next[conn_points_e[c]]];
        int dx = point_x[p2] - point_x[p1], dy = point_y[p2] - point_y[p1];
        // With liberties at (3,3) and (4,3) the distance sum is 1, so they are adjacent and get
        // type 5. With (3,3) and (4,4) the points (4,3) and (3,4) must both pass color_at for type
        // 6; otherwise the pair falls to type 7.
        if (std::abs(dx) + std::abs(dy) == 1) {
            type = 5;
            strength = 7;
        } else if (std::abs(dx) == 1 && std::abs(dy) == 1 && color_at(point_step(p1, dx, 0), col) &&
                   color_at(point_step(p1, 0, dy), col)) {
            type = 6;
            strength = eval_two_diagonal_libs(c, p1, p2, col);
        } else {
            type = 7;
            strength = 7;
        }
    } else if (e >= 3) {
        type = 7;
        strength = 7;
    } else if (e == 1) {
        strength = eval_one_shared_lib(s2, s1, col, c, depid, type);
    } else if (a >= 3) {
        type = 7;
        strength = eval_many_link_a(c, col, s2, s1, depid);
    } else if (a == 2) {
        int a1 = list_value[conn_points_a[c]], a2 = list_value[list_next[conn_points_a[c]]];
        strength = eval_two_link_a(s2, s1, col, c, a1, a2, depid, type, 0);
    } else if (a == 1) {
        int16_t p1 = NOSQUARE, p2 = NOSQUARE;
        type = 10;
        strength = eval_link_a_one(c, list_value[conn_points_a[c]], p1, p2, depid);
    } else if (b >= 3) {
        type = 7;
        strength = eval_many_link_b(s2, s1, col, c, depid);
    } else if (b == 2) {
        strength = eval_two_link_b(s2, s1, col, c, depid, type);
    } else if (b == 1) {
        int16_t p1 = NOSQUARE, p2 = NOSQUARE;
        type = 13;
        strength = eval_link_b_one(c, p1, p2, depid);
    } else if (conn_count_d[c] >= 1) {
        type = 14;
        strength = eval_link_d(s2, s1, col, c, depid, nullptr);
    } else if (conn_count_c[c] >= 1) {
        strength = eval_link_c(s2, s1, col, c, depid, type);
    }
    // One threatened string out of the two pulls even a 7 down to 2. If both or neither are
    // threatened, the strength stands.
    if (strength > 5 && threatened(s1) != threatened(s2))
        strength = 2;
    conn_type[c] = static_cast<uint8_t>(type);
    conn_strength[c] = static_cast<int8_t>(strength);
}

void reeval_connection(int c)
{
    // The old strength has to be saved before the reset, or no crossing could be seen afterwards.
    int old = conn_strength[c];
    conn_strength[c] = 0;
    conn_type[c] = 0;
    uint16_t depid = static_cast<uint16_t>(RESULT_CONN_BASE + c);
    drop_dependencies(depid);
    // A freed record can still be in the dirty list. It ends at 0 here without a change report,
    // because free_connection queues the army rebuild itself.
    if (!conn_in_use(c))
        return;
    // Both anchors are registered before judging, so the early returns of eval_connection keep
    // these dependencies too.
    register_point(anchor_of(conn_string2[c]), depid);
    register_point(anchor_of(conn_string1[c]), depid);
    eval_connection(c);
    conn_strength_changed(c, old);
}

} // namespace

void update_connections(int mode)
{
    if (mode == FULL_MODE) {
        for (int c = 0; c < MAX_CONNS; c++)
            if (conn_in_use(c))
                reeval_connection(c);
        // A capping record may have a higher number than the one it caps, so this needs a second
        // loop. Caps change types 4 and 6 but read type 1, so they do not affect one another.
        for (int c = 0; c < MAX_CONNS; c++)
            if (cappable(c))
                cap_by_straight_link(c);
        list_free(conn_dirty_list);
        return;
    }
    cell_list uncapped = EOL;
    for (uint16_t i = conn_dirty_list; i != EOL; i = list_next[i]) {
        int c = list_value[i];
        int old = conn_strength[c];
        reeval_connection(c);
        // These records may have been the reason for a cap and no longer are.
        if (old == 4 && conn_strength[c] != 4 && conn_type[c] == 1)
            list_push_front(static_cast<uint16_t>(c), uncapped);
    }
    for (uint16_t i = uncapped; i != EOL; i = list_next[i])
        for (uint16_t j = conn_points_e[list_value[i]]; j != EOL; j = list_next[j])
            for (uint16_t k = point_conns_e[list_value[j]]; k != EOL; k = list_next[k]) {
                int d = list_value[k];
                // The cap overwrote the strength and left no mark, so the value from before can be
                // had just by judging again. Records that reached 4 on their own are judged again
                // as well.
                if ((conn_type[d] == 4 || conn_type[d] == 6) && conn_strength[d] == 4)
                    reeval_connection(d);
            }
    list_free(uncapped);
    // This starts from the queued records but visits every record on their shared liberties, so an
    // unqueued one is capped when its straight neighbour has just become 4. The records judged
    // again above are reached too, as each shares a liberty with a queued one.
    for (uint16_t i = conn_dirty_list; i != EOL; i = list_next[i])
        for (uint16_t j = conn_points_e[list_value[i]]; j != EOL; j = list_next[j])
            for (uint16_t k = point_conns_e[list_value[j]]; k != EOL; k = list_next[k]) {
                int d = list_value[k];
                if (cappable(d))
                    cap_by_straight_link(d);
            }
    list_free(conn_dirty_list);
}
