// Board queries: the point colours and small accessors.
#include "board/queries.h"

#include "board/state.h"

void copy_point_colors(std::array<uint8_t, MAX_POINTS>& colors)
{
    // An empty point holds NOSTRING, so its colour is read from the table entry at that id, with
    // no branch.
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
    // make_move puts a joining stone at the front of the chain, so the latest stone's point comes
    // first.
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

uint16_t ld_string_now(uint16_t x)
{
    // Merged and captured strings keep their records: once strings 5 and 9 have merged into 12,
    // either id leads to 12, while a captured string whose point is still empty gives NOSTRING.
    int stone = string_first_stone[x];
    if (stone < 0 || stone >= MAX_MOVES)
        return NOSTRING;
    int point = move_point[stone];
    if (point < 0 || point >= MAX_POINTS)
        return NOSTRING;
    return point_string[point];
}

uint16_t army_key_string(cell_list strings)
{
    uint16_t best = NOSTRING;
    for (uint16_t c = strings; c != EOL; c = list_next[c]) {
        uint16_t y = ld_string_now(list_value[c]);
        if (y == NOSTRING || !string_active[y])
            continue;
        // 3 stones with 5 liberties replace 3 with 4; on a full tie, or when two ids lead to the
        // same string, the earlier choice stays.
        if (best == NOSTRING || string_size[y] > string_size[best] ||
            (string_size[y] == string_size[best] && string_libcount[y] > string_libcount[best]))
            best = y;
    }
    return best;
}
