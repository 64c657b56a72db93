// The board core's part of a new game: emptying the board state, record by record.
// engine/new_game.cpp runs these in a fixed order among the other subsystems' resets.
#include "board/board.h"

void board_clear_armies()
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

void board_clear_move_stack()
{
    board_state_fresh();
    move_saved_ko.fill(NOSQUARE);
    stone_next.fill(-1);
    move_color.fill(0);
    move_point.fill(0);
    move_merged.fill(EOL);
    move_captured.fill(EOL);
}

// Every point empty; the empty-neighbour lists take their cells point by point.
void board_clear_points()
{
    board_state_fresh();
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

void board_clear_connections()
{
    conn_count_e.fill(0);
    conn_count_a.fill(0);
    conn_count_b.fill(0);
    conn_count_c.fill(0);
    conn_count_d.fill(0);
    conn_type.fill(0);
}

void board_clear_strings()
{
    board_state_fresh();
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

void set_komi(int komi)
{
    komi_fiftieths = komi;
    komi_points = komi / 50;
}
