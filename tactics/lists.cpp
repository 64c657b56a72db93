// Candidate lists and one-move reads for the other readers: the unsearched attacking
// and defending moves of a string, and a tactical read after one given move.
#include <array>

#include "tactics/tactics.h"
#include "tactics/noted_board.h"

namespace {

// A depth-1 node at the current move stack, as a read's root would be.
void root_frame()
{
    td_first[0] = move_count - 1;
    td_last[0] = move_count;
    td_first[1] = move_count;
    tac_nodes = 0;
    td_budget[0] = 30;
    td_budget[1] = 30;
}

// The moves pushed at depth 1, first pushed first, as a new list.
cell_list pushed_moves()
{
    cell_list out = EOL;
    uint16_t* link = &out;
    for (int m = td_first[1]; m < td_last[1]; m++) {
        uint16_t c = list_take_cell();
        if (c == EOL)
            break;
        list_value[c] = static_cast<uint16_t>(move_point[m]);
        list_next[c] = EOL;
        *link = c;
        link = &list_next[c];
    }
    return out;
}

int anchor(uint16_t s)
{
    return move_point[string_first_stone[s]];
}

} // namespace

cell_list tac_defence_list(uint16_t s)
{
    root_frame();
    int e2 = 0;
    int e = eff_liberties(s, 4, NOSTRING, e2);
    int c = string_color[s];
    tac_gen_defence(1, anchor(s), s, c, NOSTRING, 4, 1 - c, 2, e, e2);
    return pushed_moves();
}

cell_list tac_attack_list(uint16_t s)
{
    root_frame();
    int c = string_color[s];
    tac_gen_attack(1, anchor(s), s, 1 - c, NOSTRING, 4, c, 2);
    return pushed_moves();
}

int read_after_move(int p, int color, int target, int side, int ko_owner, int maxdepth, int budget, int liblimit,
                    uint16_t depid)
{
    int16_t out = NOSQUARE;
    return read_after_move(p, color, target, side, ko_owner, maxdepth, budget, liblimit, tac_breadth_by_level[play_level],
                           depid, out);
}

int read_after_move(int p, int color, int target, int side, int ko_owner, int maxdepth, int budget, int liblimit,
                    int breadth, uint16_t depid, int16_t& out)
{
    out = NOSQUARE;
    // Only an empty point or a pass can be played, and only with room on the stack.
    if (p < 0 || p > PASS || (p != PASS && (p >= num_points || point_string[p] != NOSTRING)) ||
        move_count >= READ_MOVE_LIMIT)
        return 0;
    // The read zeroes the reading hash; it is put back with the move.
    std::array<uint32_t, 2> hash = board_hash;
    int m = move_count;
    move_point[m] = static_cast<int16_t>(p);
    move_color[m] = static_cast<int8_t>(color);
    int result = 0;
    if (make_move_update(m)) {
        move_count = m + 1;
        uint16_t s = point_string[target];
        if (s == NOSTRING)
            result = 1;
        else
            result = tac_read(s, maxdepth, budget, liblimit, breadth, side, depid, out, ko_owner);
        move_count = m;
    }
    undo_move_update(m);
    board_hash = hash;
    return result;
}
