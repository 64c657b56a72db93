// The steps of the game path that placing and taking back share, and the calls it
// makes into the other subsystems, each traced for the tests when a trace is set.
#pragma once

#include <array>
#include <cstdint>

#include "board/hooks.h"
#include "board/state.h"
#include "board/stone_links.h"

// Held while a game move or a take-back changes the board: no stored reader answer is
// used until it ends, and then board_state_key is the new state's.
class board_change_guard {
public:
    board_change_guard() { board_changing++; }
    ~board_change_guard()
    {
        if (--board_changing == 0)
            board_state_scan();
    }
    board_change_guard(const board_change_guard&) = delete;
    board_change_guard& operator=(const board_change_guard&) = delete;
};

// ---- Trace of the calls out -------------------------------------------------------

// One call of the game path into another subsystem: its name and up to three
// arguments (-1 for none).
struct game_call {
    const char* name;
    std::array<int16_t, 3> args;
};

// A fixed record of calls; calls beyond its capacity are counted but not kept.
struct game_call_trace {
    static constexpr int CAPACITY = 4096;
    std::array<game_call, CAPACITY> calls{};
    int count = 0;
};

// Set by a test to record the calls; null in play.
inline constinit game_call_trace* game_trace = nullptr;

inline void trace_call(const char* name, int a = -1, int b = -1, int c = -1)
{
    game_call_trace* t = game_trace;
    if (t == nullptr)
        return;
    if (t->count < game_call_trace::CAPACITY)
        t->calls[t->count] = {name, {static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c)}};
    t->count++;
}

// The calls out, each traced before it is made through its hook.
inline void call_bit_boards_place_stone(int p, int color)
{
    trace_call("bit_boards_place_stone", p, color);
    if (hooks.bit_boards_place_stone != nullptr)
        hooks.bit_boards_place_stone(p, color);
}
inline void call_bit_boards_set_point(int p, int color)
{
    trace_call("bit_boards_set_point", p, color);
    if (hooks.bit_boards_set_point != nullptr)
        hooks.bit_boards_set_point(p, color);
}
inline void call_shape_stone_added(int p)
{
    trace_call("shape_stone_added", p);
    if (hooks.shape_stone_added != nullptr)
        hooks.shape_stone_added(p);
}
inline void call_shape_stone_removed(int p)
{
    trace_call("shape_stone_removed", p);
    if (hooks.shape_stone_removed != nullptr)
        hooks.shape_stone_removed(p);
}
inline void call_conn_stone_added(int p)
{
    trace_call("conn_stone_added", p);
    if (hooks.conn_stone_added != nullptr)
        hooks.conn_stone_added(p);
}
inline void call_conn_string_links(int p, int s)
{
    trace_call("conn_string_links", p, s);
    if (hooks.conn_string_links != nullptr)
        hooks.conn_string_links(p, s);
}
inline void call_conn_point_filled(int p)
{
    trace_call("conn_point_filled", p);
    if (hooks.conn_point_filled != nullptr)
        hooks.conn_point_filled(p);
}
inline void call_conn_rebuild(int a, int b)
{
    trace_call("conn_rebuild", a, b);
    if (hooks.conn_rebuild != nullptr)
        hooks.conn_rebuild(a, b);
}
inline void call_conn_remove_link_d(int s, int d)
{
    trace_call("conn_remove_link_d", s, d);
    if (hooks.conn_remove_link_d != nullptr)
        hooks.conn_remove_link_d(s, d);
}
inline void call_conn_stone_removed(int p, int color)
{
    trace_call("conn_stone_removed", p, color);
    if (hooks.conn_stone_removed != nullptr)
        hooks.conn_stone_removed(p, color);
}
inline void call_conn_restore_after_removal(int p, int s)
{
    trace_call("conn_restore_after_removal", p, s);
    if (hooks.conn_restore_after_removal != nullptr)
        hooks.conn_restore_after_removal(p, s);
}
inline void call_conn_drop_stale_links(int p, int s)
{
    trace_call("conn_drop_stale_links", p, s);
    if (hooks.conn_drop_stale_links != nullptr)
        hooks.conn_drop_stale_links(p, s);
}
inline void call_conn_add_link_d(int u, int s, int d)
{
    trace_call("conn_add_link_d", u, s, d);
    if (hooks.conn_add_link_d != nullptr)
        hooks.conn_add_link_d(u, s, d);
}
inline void call_conn_rescan_point(int t, int s, int p)
{
    trace_call("conn_rescan_point", t, s, p);
    if (hooks.conn_rescan_point != nullptr)
        hooks.conn_rescan_point(t, s, p);
}
inline void call_mark_string_results(int s)
{
    trace_call("mark_string_results", s);
    if (hooks.mark_string_results != nullptr)
        hooks.mark_string_results(s);
}
// The calls of try_move, the take-back and the level switch, untraced here (their
// callers trace them under the names of what the hooks run).
inline void call_eval_update(int force)
{
    if (hooks.eval_update != nullptr)
        hooks.eval_update(force);
}
inline void call_pattern_update(int p, int color)
{
    if (hooks.pattern_update != nullptr)
        hooks.pattern_update(p, color);
}
inline void call_pattern_rescan(int m, int advancing)
{
    if (hooks.pattern_rescan != nullptr)
        hooks.pattern_rescan(m, advancing);
}
inline void call_joseki_after_move(int p, int color)
{
    if (hooks.joseki_after_move != nullptr)
        hooks.joseki_after_move(p, color);
}
inline void call_joseki_restore()
{
    if (hooks.joseki_restore != nullptr)
        hooks.joseki_restore();
}
inline void call_search_move_played(int p, int color)
{
    if (hooks.search_move_played != nullptr)
        hooks.search_move_played(p, color);
}
inline void call_update_move_hashes(int p, int color, int n)
{
    trace_call("update_move_hashes", p, color, n);
    update_move_hashes(p, color, board_size, n);
}

// ---- Rules kinds ----------------------------------------------------------------

// The kinds whose passes move pass_score by PASS_SCORE_STEP (Black down, White up),
// whose passes give the opponent a prisoner, under which a suicide of more than one
// stone is played, and under which any earlier position counts as a repetition (the
// other kinds but 0 compare the positions after the same player's moves).
inline constexpr int RULES_PASS_SCORE = 0;
inline constexpr int RULES_PASS_PRISONER = 1;
inline constexpr int RULES_SUICIDE = 3;
inline constexpr int RULES_ANY_REPEAT = 4;
inline constexpr int PASS_SCORE_STEP = 50;

// ---- Shared steps ----------------------------------------------------------------

// The point of string s's first stone, where dependencies on s are registered.
inline int string_anchor(int s)
{
    return move_point[string_first_stone[s]];
}

inline bool string_is_captured(int s)
{
    return (string_aliveness[s] & ALIVENESS_MASK) == CAPTURED;
}

// Appends p to changed_points while there is room.
inline void note_changed(int p)
{
    if (changed_count < MAX_MOVES)
        changed_points[changed_count++] = static_cast<int16_t>(p);
}

// Widens the edge dirty box to margin points around p on every side.
inline void widen_dirty_box(int p, int margin)
{
    int x = point_x[p];
    int y = point_y[p];
    if (x - margin < dirty_xmin)
        dirty_xmin = static_cast<int16_t>(x - margin);
    if (x + margin > dirty_xmax)
        dirty_xmax = static_cast<int16_t>(x + margin);
    if (y - margin < dirty_ymin)
        dirty_ymin = static_cast<int16_t>(y - margin);
    if (y + margin > dirty_ymax)
        dirty_ymax = static_cast<int16_t>(y + margin);
}

// Points within this many lines of the edge widen the dirty box by EDGE_BOX_MARGIN.
inline constexpr int EDGE_BOX_LINES = 4;
inline constexpr int EDGE_BOX_MARGIN = 3;

inline void widen_dirty_box_near_edge(int p)
{
    if (point_edge[p] <= EDGE_BOX_LINES)
        widen_dirty_box(p, EDGE_BOX_MARGIN);
}

// A string with two liberties, one of them p, widens the box around the other when it
// lies near the edge.
inline void widen_around_second_liberty(int s, int p)
{
    if (string_libcount[s] != 2)
        return;
    for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c])
        if (list_value[c] != p) {
            widen_dirty_box_near_edge(list_value[c]);
            return;
        }
}

// The ko point in force before a move stops being one: it goes on changed_points, the
// connections that share it are queued and the string that owns its shape is marked.
inline void ko_point_changed(int k)
{
    note_changed(k);
    list_merge(point_conns_e[k], conn_dirty_list);
    uint16_t owner = point_owner[k];
    if (owner != NOSTRING)
        string_aliveness[owner] |= REEVAL_BIT;
}

// Takes a number off free_armies; NOARMY, after logging that the engine cannot go on,
// when none is left.
int army_take_number();

// Gives s its army after it came back on the board: the army of a captured enemy that
// counts for its colour when there is one (the last in ascending order), else a free
// number.
void string_join_army(int s);

// For each neighbour y of x: a new empty y becomes a liberty of s, an enemy stone's
// string and s list each other as enemies.
void string_add_stone_nbrs(int x, int s);


// The army a's strings and captured strings move to army b, which grows by its size;
// a is freed.
void army_merge(int a, int b);
