// The hooks of the board core's game path: each fixed-moment call goes to the
// subsystem that serves it.
#include "engine/engine.h"

#include "analysis/analysis.h"
#include "board/hooks.h"
#include "lifedeath/lifedeath.h"
#include "mcsearch/mcsearch.h"
#include "movegen/movegen.h"

namespace {

// The search's copy of the game takes each played move as its search point.
void append_search_move(int p, int color)
{
    if (search_move_count >= MAX_MOVES)
        return;
    search_moves[search_move_count] = mc_point_of(p, search_size);
    search_move_color[search_move_count] = color;
    search_move_count++;
}

} // namespace

void engine_set_hooks()
{
    hooks.eval_update = run_eval_passes;
    hooks.pattern_update = update_pattern_matches;
    hooks.pattern_rescan = rescan_patterns_for_move;
    hooks.bit_boards_place_stone = bit_boards_place_stone;
    hooks.bit_boards_set_point = bit_boards_set_point;
    hooks.joseki_after_move = joseki_after_move;
    hooks.joseki_restore = joseki_restore;
    hooks.search_move_played = append_search_move;
    hooks.shape_stone_added = shape_stone_added;
    hooks.shape_stone_removed = shape_stone_removed;
    hooks.conn_stone_added = conn_stone_added;
    hooks.conn_string_links = conn_string_links;
    hooks.conn_point_filled = conn_point_filled;
    hooks.conn_rebuild = conn_rebuild;
    hooks.conn_remove_link_d = conn_remove_link_d;
    hooks.conn_stone_removed = conn_stone_removed;
    hooks.conn_restore_after_removal = conn_restore_after_removal;
    hooks.conn_drop_stale_links = conn_drop_stale_links;
    hooks.conn_add_link_d = conn_add_link_d;
    hooks.conn_rescan_point = conn_rescan_point;
    hooks.mark_string_results = mark_string_results;
    hooks.score_settle = ld_score_settle;
}
