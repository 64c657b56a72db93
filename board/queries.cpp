// Board queries: army point lists from the life-and-death reader's candidates, the
// point colours, and small accessors.
#include "board/queries.h"

#include "board/services.h"

namespace {

// pct_move: the point in the low nine bits, the chance above them.
constexpr uint16_t PCT_POINT_MASK = 0x1FF;

} // namespace

cell_list army_live_points(int a)
{
    cell_list moves = live_moves(army_first_string(a));
    for (uint16_t c = moves; c != EOL; c = list_next[c])
        list_value[c] &= PCT_POINT_MASK;
    moves = list_remove_duplicates(moves);
    list_remove(static_cast<uint16_t>(ko_point), moves);
    return moves;
}

cell_list army_kill_points(int a)
{
    cell_list points = kill_moves_above(army_first_string(a), 0);
    points = list_remove_duplicates(points);
    list_remove(static_cast<uint16_t>(ko_point), points);
    return points;
}

void copy_point_colors(std::array<uint8_t, MAX_POINTS>& colors)
{
    for (int p = 0; p < num_points; p++)
        colors[p] = string_color[point_string[p]];
}

void get_counters(int32_t& black, int32_t& white)
{
    black = prisoners[BLACK];
    white = prisoners[WHITE];
}

int army_at_point(int p)
{
    return string_army[point_string[p]];
}

int string_at_point(int p)
{
    return point_string[p];
}

bool diagonal_holds_string(int d, int x, int s)
{
    int start = point_nbr_start[d];
    for (int i = start; i < diag_end[start]; i++) {
        int y = d + diag_offset[i];
        if (y != x && point_string[y] == s)
            return true;
    }
    return false;
}

void string_points(int s, int16_t* points)
{
    int n = 0;
    for (int m = string_first_stone[s]; m >= 0; m = stone_next[m])
        points[n++] = move_point[m];
    points[n] = NOSQUARE;
}

void army_string_ids(int a, int32_t* ids)
{
    int n = 0;
    for (uint16_t c = army_strings[a]; c != EOL; c = list_next[c])
        ids[n++] = list_value[c];
    ids[n] = -1;
}
