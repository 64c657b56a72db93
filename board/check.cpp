// The board invariant check: recomputes strings, liberties, enemies, neighbour counts
// and the per-point lists from the stones alone and compares them with the board.
#include <algorithm>
#include <vector>

#include "board/board.h"

namespace {

// The values of a list, walking at most every cell of the pool once.
std::vector<uint16_t> list_values(cell_list head)
{
    std::vector<uint16_t> values;
    for (uint16_t c = head; c != EOL && values.size() <= LIST_CELLS; c = list_next[c])
        values.push_back(list_value[c]);
    return values;
}

bool is_sorted_set(const std::vector<uint16_t>& v)
{
    return std::adjacent_find(v.begin(), v.end(), [](uint16_t a, uint16_t b) { return a >= b; }) == v.end();
}

template <class F>
void for_each_nbr(int p, F f)
{
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++)
        f(p + nbr_offset[i]);
}

int point_color(int p)
{
    uint16_t s = point_string[p];
    return s == NOSTRING ? EMPTY : string_color[s];
}

// Every stone carries a string id in use with a stone colour.
int check_stones(std::vector<uint16_t>& strings)
{
    if (point_string[NOSQUARE] != NOSTRING || point_string[PASS] != NOSTRING)
        return BOARD_CHECK_STONES;
    for (int p = 0; p < num_points; p++) {
        uint16_t s = point_string[p];
        if (s == NOSTRING)
            continue;
        if (s >= string_count || (string_color[s] != BLACK && string_color[s] != WHITE))
            return BOARD_CHECK_STONES;
        strings.push_back(s);
    }
    std::sort(strings.begin(), strings.end());
    strings.erase(std::unique(strings.begin(), strings.end()), strings.end());
    return BOARD_CHECK_OK;
}

// The chain of s visits exactly the points that carry s, each once.
int check_chain(uint16_t s, std::vector<int>& stones)
{
    std::vector<char> on_chain(num_points, 0);
    int n = 0;
    for (int st = string_first_stone[s]; st != -1; st = stone_next[st]) {
        if (st < 0 || st >= MAX_MOVES || n > num_points)
            return BOARD_CHECK_CHAIN;
        int x = move_point[st];
        if (x < 0 || x >= num_points || point_string[x] != s || on_chain[x])
            return BOARD_CHECK_CHAIN;
        on_chain[x] = 1;
        stones.push_back(x);
        n++;
    }
    if (n != string_size[s])
        return BOARD_CHECK_CHAIN;
    for (int p = 0; p < num_points; p++)
        if (point_string[p] == s && !on_chain[p])
            return BOARD_CHECK_CHAIN;
    return BOARD_CHECK_OK;
}

// The stones of s are one connected group with no same-coloured stone of another
// string beside it.
int check_group(uint16_t s, const std::vector<int>& stones)
{
    int color = string_color[s];
    std::vector<char> reached(num_points, 0);
    std::vector<int> todo = {stones.front()};
    reached[stones.front()] = 1;
    size_t count = 0;
    bool ok = true;
    while (!todo.empty()) {
        int x = todo.back();
        todo.pop_back();
        count++;
        for_each_nbr(x, [&](int y) {
            if (point_color(y) != color)
                return;
            if (point_string[y] != s)
                ok = false;
            else if (!reached[y]) {
                reached[y] = 1;
                todo.push_back(y);
            }
        });
    }
    return ok && count == stones.size() ? BOARD_CHECK_OK : BOARD_CHECK_GROUP;
}

int check_string_lists(uint16_t s, const std::vector<int>& stones)
{
    int color = string_color[s];
    std::vector<uint16_t> libs;
    std::vector<uint16_t> enemies;
    for (int x : stones)
        for_each_nbr(x, [&](int y) {
            int yc = point_color(y);
            if (yc == EMPTY)
                libs.push_back(static_cast<uint16_t>(y));
            else if (yc != color)
                enemies.push_back(point_string[y]);
        });
    for (auto* v : {&libs, &enemies}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    std::vector<uint16_t> listed_libs = list_values(string_libs[s]);
    if (listed_libs != libs || string_libcount[s] != static_cast<int>(libs.size()))
        return BOARD_CHECK_LIBS;
    if (list_values(string_enemies[s]) != enemies)
        return BOARD_CHECK_ENEMIES;
    return BOARD_CHECK_OK;
}

int check_points()
{
    for (int p = 0; p < num_points; p++) {
        std::vector<uint16_t> empty;
        std::array<int, 2> colored = {0, 0};
        std::array<std::vector<uint16_t>, 2> adjacent;
        for_each_nbr(p, [&](int y) {
            int yc = point_color(y);
            if (yc == EMPTY) {
                empty.push_back(static_cast<uint16_t>(y));
            } else {
                colored[yc]++;
                adjacent[yc].push_back(point_string[y]);
            }
        });
        std::sort(empty.begin(), empty.end());
        std::vector<uint16_t> listed = list_values(point_empty_list[p]);
        if (point_empty_nbrs[p] != empty.size() || listed != empty || !is_sorted_set(listed) ||
            point_color_nbrs[2 * p] != colored[BLACK] || point_color_nbrs[2 * p + 1] != colored[WHITE])
            return BOARD_CHECK_NBRS;
        bool stone = point_string[p] != NOSTRING;
        for (int c = 0; c < 2; c++) {
            std::vector<uint16_t> want;
            if (!stone) {
                want = adjacent[c];
                std::sort(want.begin(), want.end());
                want.erase(std::unique(want.begin(), want.end()), want.end());
            }
            std::vector<uint16_t> have = list_values(point_adj_strings[2 * p + c]);
            std::sort(have.begin(), have.end());
            if (have != want)
                return BOARD_CHECK_ADJ;
        }
    }
    return BOARD_CHECK_OK;
}

} // namespace

int board_check()
{
    std::vector<uint16_t> strings;
    if (int r = check_stones(strings))
        return r;
    for (uint16_t s : strings) {
        std::vector<int> stones;
        if (int r = check_chain(s, stones))
            return r;
        if (int r = check_group(s, stones))
            return r;
        if (int r = check_string_lists(s, stones))
            return r;
    }
    if (int r = check_points())
        return r;
    if (ko_point != NOSQUARE && (ko_point < 0 || ko_point >= num_points || point_string[ko_point] != NOSTRING))
        return BOARD_CHECK_KO;
    return BOARD_CHECK_OK;
}
