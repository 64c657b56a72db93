// The new game: empties the board and every record for a board size and komi. The
// steps run in a fixed order, since the order in which lists are built decides which
// pool cells each of them holds.
#include "board/board.h"
#include "board/hooks.h"
#include "board/services.h"

namespace {

// Gives every cached reading tree back and empties the cache.
void clear_life_cache()
{
    for (life_cache_entry& entry : life_cache) {
        entry.key = NOSTRING;
        entry.aim = NOSTRING;
        if (ld_pool_built && entry.root != NONODE) {
            ld_node& root = ld_nodes[entry.root];
            ld_free_nodes(root.child);
            ld_free_nodes(root.next);
            root.next = ld_node_free;
            ld_node_free = entry.root;
        }
        entry.root = NONODE;
        entry.age = 0;
    }
    ld_pool_built = true;
}

void build_node_pool()
{
    for (int i = 0; i < LD_NODE_COUNT; i++)
        ld_nodes[i].next = static_cast<uint16_t>(i + 1);
    ld_nodes[NONODE].next = NONODE;
    ld_node_free = 0;
}

void clear_armies()
{
    army_strings.fill(EOL);
    army_captured_strings.fill(EOL);
    army_libs.fill(EOL);
    army_nbrs.fill(EOL);
    army_eyes.fill(EOL);
    army_vital_points.fill(EOL);
    army_life_sources.fill(EOL);
    for (auto& lists : army_run_lists)
        lists.fill(EOL);
    army_size.fill(0);
    army_libcount.fill(0);
}

void clear_move_stack()
{
    move_saved_ko.fill(NOSQUARE);
    stone_next.fill(-1);
    move_color.fill(0);
    move_point.fill(0);
    move_merged.fill(EOL);
    move_captured.fill(EOL);
}

// Every point empty; the empty-neighbour lists take their cells point by point.
void clear_points()
{
    point_color_nbrs.fill(0);
    point_adj_strings.fill(EOL);
    point_shape.fill(SHAPE_OPEN);
    point_string.fill(NOSTRING);
    point_owner.fill(NOSTRING);
    point_deps.fill(EOL);
    forget_dependency_marks();
    point_conns_a.fill(EOL);
    point_conns_b.fill(EOL);
    point_conns_c.fill(EOL);
    point_conns_d.fill(EOL);
    point_conns_e.fill(EOL);
    edge_flags.fill(0);
    edge_count.fill(0);
    point_empty_list.fill(EOL);
    point_empty_nbrs.fill(0);
    for (int p = 0; p < num_points; p++) {
        int start = point_nbr_start[p];
        // 4 inside, 3 on an edge, 2 at a corner.
        point_empty_nbrs[p] = static_cast<uint8_t>(nbr_end[start] - start);
        for (int i = start; i < nbr_end[start]; i++)
            list_insert_sorted(static_cast<uint16_t>(p + nbr_offset[i]), point_empty_list[p]);
    }
}

void clear_connections()
{
    conn_count_e.fill(0);
    conn_count_a.fill(0);
    conn_count_b.fill(0);
    conn_count_c.fill(0);
    conn_count_d.fill(0);
    conn_type.fill(0);
    conn_clear_records();
}

void clear_strings()
{
    captured_by_army.fill(NOARMY);
    string_army.fill(NOARMY);
    string_first_stone.fill(-1);
    string_size.fill(0);
    string_active.fill(0);
    string_threat.fill(0);
    string_mean_life.fill(0);
    string_aliveness.fill(0);
    string_libcount.fill(0);
    string_capture_point.fill(NOSQUARE);
    string_save_point.fill(NOSQUARE);
    string_conns.fill(EOL);
    string_enemies.fill(EOL);
    string_libs.fill(EOL);
    string_color.fill(EMPTY);
    string_count = 0;
    prisoners = {0, 0};
}

} // namespace

void set_komi(int komi)
{
    komi_fiftieths = komi;
    komi_points = komi / 50;
}

void new_game(int size, int komi, int threads, int playouts)
{
    set_board_size(size);

    bit_boards_reset(num_points);

    set_komi(komi);
    uct_new_game(board_size, threads, playouts);
    clear_life_cache();
    build_node_pool();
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

    clear_armies();
    army_clear_values();
    army_rebuild_points = EOL;
    dirty_list = EOL;
    eye_dirty_points = EOL;

    clear_move_stack();
    changed_count = 0;
    ko_point = NOSQUARE;

    clear_points();
    influence_clear();
    edge_clear();

    result_points.fill(EOL);
    conn_dirty_list = EOL;

    clear_connections();
    clear_strings();

    scan_patterns_in_box(0, num_points - 1, NOSQUARE, 1);

    hooks.score_settle = ld_score_settle;
}
