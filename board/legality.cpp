// Move legality: the resource limits asked before a game move, and try_move, the
// tested play of a game move with the ko and repetition tests, the calls around the
// stone (the evaluation, the pattern and joseki updates) and the search's copy of the
// game, made through the hooks the layer above sets.
#include <cassert>

#include "board/game_path.h"

namespace {

// 1 when list holds at least n values; walks at most n cells.
bool has_at_least(cell_list head, int n)
{
    for (uint16_t c = head; c != EOL && n > 0; c = list_next[c])
        n--;
    return n <= 0;
}

// 1 when the position after the move just played (block n) repeats an earlier one:
// under RULES_ANY_REPEAT any position from two moves back, under the other kinds the
// positions after the same player's earlier moves.
bool repeats_position(int n, int rules)
{
    uint64_t now = move_hashes[n][0];
    int step = rules == RULES_ANY_REPEAT ? 1 : 2;
    for (int k = n - 2; k >= 0; k -= step)
        if (move_hashes[k][0] == now)
            return true;
    return false;
}

// 1 when a string of colour next to p is left with one liberty.
bool ataris_neighbour(int p, int color)
{
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        uint16_t s = point_string[p + nbr_offset[i]];
        if (s != NOSTRING && string_color[s] == color && string_libcount[s] == 1)
            return true;
    }
    return false;
}

} // namespace

int out_of_resources()
{
    if (move_count >= MAX_GAME_MOVES)
        return RESOURCE_GAME_LENGTH;
    if (string_count >= RESOURCE_STRING_LIMIT)
        return RESOURCE_STRINGS;
    if (!has_at_least(free_armies, RESOURCE_MIN_FREE_ARMIES))
        return RESOURCE_ARMIES;
    if (!has_at_least(eye_free, RESOURCE_MIN_FREE_EYES))
        return RESOURCE_EYES;
    if (!has_at_least(free_conns, RESOURCE_MIN_FREE_CONNS))
        return RESOURCE_CONNS;
    // A list operation that found the pool empty counts as a pool run down: the board
    // can no longer be trusted.
    if (!has_at_least(list_free_head, RESOURCE_MIN_FREE_CELLS) || list_pool_exhausted)
        return RESOURCE_CELLS;
    return RESOURCE_OK;
}

int try_move(int p, int color, int rules, int* atari, int ko_ok)
{
    if (atari != nullptr)
        *atari = 0;
    if (out_of_resources())
        return TRY_MOVE_NO_RESOURCES;
    if (p < 0 || (p != PASS && (p >= num_points || point_string[p] != NOSTRING)))
        return TRY_MOVE_BAD_POINT;
    if (!ko_ok && p == ko_point)
        return TRY_MOVE_KO;
    if (p == PASS && rules == RULES_PASS_SCORE)
        pass_score += color == BLACK ? -PASS_SCORE_STEP : PASS_SCORE_STEP;

    trace_call("run_eval_passes", 0);
    call_eval_update(0);
    trace_call("update_pattern_matches", p, color);
    call_pattern_update(p, color);
    if (place_stone(p, color, rules != RULES_SUICIDE) != PLACE_LEGAL) {
        take_back_move();
        return TRY_MOVE_ILLEGAL;
    }

    int n = move_count;
    if (p == PASS) {
        if (rules == RULES_PASS_PRISONER)
            prisoners[1 - color]++;
    } else {
        if (atari != nullptr && ataris_neighbour(p, 1 - color))
            *atari = 1;
        if (rules != RULES_PASS_SCORE && repeats_position(n, rules)) {
            take_back_move();
            return TRY_MOVE_REPEAT;
        }
    }
    trace_call("joseki_after_move", p, color);
    call_joseki_after_move(p, color);
    trace_call("rescan_patterns_for_move", n - 1, 1);
    call_pattern_rescan(n - 1, 1);

    call_search_move_played(p, color);
    return TRY_MOVE_PLAYED;
}

int try_move_simple(int p, int color, int rules)
{
    assert(p == PASS || (p >= 0 && p < num_points));
    if (p == PASS && rules == RULES_PASS_SCORE)
        pass_score += color == BLACK ? -PASS_SCORE_STEP : PASS_SCORE_STEP;
    trace_call("update_pattern_matches", p, color);
    call_pattern_update(p, color);
    int placed = place_stone(p, color, rules != RULES_SUICIDE);
    if (placed != PLACE_LEGAL) {
        if (placed != PLACE_OCCUPIED)
            take_back_move();
        return TRY_MOVE_ILLEGAL;
    }
    if (p == PASS && rules == RULES_PASS_PRISONER)
        prisoners[1 - color]++;
    trace_call("joseki_after_move", p, color);
    call_joseki_after_move(p, color);
    trace_call("rescan_patterns_for_move", move_count - 1, 1);
    call_pattern_rescan(move_count - 1, 1);
    return TRY_MOVE_PLAYED;
}
