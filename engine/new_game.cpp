// A new game: the board core and every subsystem emptied for a board size and komi.
// The steps run in a fixed order, since the order in which lists are built decides
// which pool cells each of them holds.
#include "engine/engine.h"

#include "analysis/analysis.h"
#include "board/board.h"
#include "lifedeath/lifedeath.h"
#include "mcsearch/mcsearch.h"
#include "movegen/movegen.h"

void new_game(int size, int komi, int threads, int playouts)
{
    engine_set_hooks();
    set_board_size(size);

    bit_boards_reset(num_points);

    set_komi(komi);
    uct_new_game(board_size, threads, playouts);
    life_cache_reset();
    ld_build_node_pool();
    dist_clear();
    init_move_hashes(0);

    move_count = 0;
    node_counter = 0;
    life_total = 0;
    pass_score = 0;
    engine_mode = 0;
    board_hash = {0, 0};
    board_first_point = 0;
    board_end_point = num_points;
    dirty_xmin = dirty_ymin = static_cast<int16_t>(board_size - 1);
    dirty_xmax = dirty_ymax = 0;

    list_clear();
    free_match_ids = EOL;
    eye_free = EOL;
    list_build_numbers(free_match_ids, 1, 2999);
    list_build_numbers(eye_free, 1, MAX_EYES - 1);

    eye_points.fill(EOL);
    point_eye.fill(0);
    eye_clear_records();

    movegen_new_game();
    joseki_new_game();

    free_conns = EOL;
    free_armies = EOL;
    list_build_numbers(free_conns, 0, MAX_CONNS - 1);
    move_new_libs.fill(EOL);
    move_new_nbrs.fill(EOL);
    list_build_numbers(free_armies, 0, NOARMY - 1);

    board_clear_armies();
    army_clear_values();
    army_rebuild_points = EOL;
    dirty_list = EOL;
    eye_dirty_points = EOL;

    board_clear_move_stack();
    changed_count = 0;
    ko_point = NOSQUARE;

    board_clear_points();
    influence_clear();
    edge_clear();

    result_points.fill(EOL);
    conn_dirty_list = EOL;

    board_clear_connections();
    conn_clear_records();
    board_clear_strings();

    scan_patterns_in_box(0, num_points - 1, NOSQUARE, 1);
}
