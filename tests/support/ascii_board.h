// Test helper: sets the board up from a small ASCII diagram and draws it back.
//
// A diagram has one row per line, top row first: 'X' a black stone, 'O' a white stone,
// '.' an empty point, and any other letter or '*' an empty point marked for the test.
// Blanks are ignored and so are blank lines; the number of rows is the board size.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "analysis/patterns.h"
#include "board/board.h"
#include "engine/engine.h"

namespace ascii_board {

// The rows of a diagram, blanks removed.
inline std::vector<std::string> rows(std::string_view diagram)
{
    std::vector<std::string> out;
    std::string row;
    for (size_t i = 0; i <= diagram.size(); i++) {
        char ch = i < diagram.size() ? diagram[i] : '\n';
        if (ch == '\n') {
            if (!row.empty())
                out.push_back(row);
            row.clear();
        } else if (ch != ' ' && ch != '\t' && ch != '\r') {
            row.push_back(ch);
        }
    }
    return out;
}

// Plays one move on the reading path as readers do and returns make_move_update's
// result; the move stays on the stack either way, to be taken back with undo().
inline int play(int p, int color)
{
    int m = move_count;
    move_point[m] = static_cast<int16_t>(p);
    move_color[m] = static_cast<int8_t>(color);
    int r = make_move_update(m);
    move_count = m + 1;
    return r;
}

// Takes the last reading-path move back.
inline void undo()
{
    move_count--;
    undo_move_update(move_count);
}

// A new game of the diagram's size with each stone, black and white in row order,
// given to put(point, colour), which answers whether it stands. Returns 0, or -1 when
// the diagram is not square, its size is off the board sizes, or a stone does not
// stand.
template <class Put>
inline int setup_with(std::string_view diagram, int komi, Put put)
{
    std::vector<std::string> r = rows(diagram);
    int size = static_cast<int>(r.size());
    if (size < MIN_BOARD_SIZE || size > MAX_BOARD_SIZE)
        return -1;
    for (const std::string& row : r)
        if (static_cast<int>(row.size()) != size)
            return -1;
    new_game(size, komi, 1, 1000);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            char ch = r[y][x];
            if (ch != 'X' && ch != 'O')
                continue;
            if (!put(y * size + x, ch == 'X' ? BLACK : WHITE))
                return -1;
        }
    return 0;
}

// A new game of the diagram's size with its stones played on the reading path, black
// and white in row order. Returns 0, or -1 when the diagram is not square, its size is
// off the board sizes, or a stone would be left without a liberty.
inline int setup(std::string_view diagram, int komi = 325)
{
    return setup_with(diagram, komi, [](int p, int c) { return play(p, c) == 1; });
}

// As setup, with the stones played on the game path (place_stone, suicide forbidden),
// so that armies, hashes and the game's undo lists are kept. Returns 0, or -1 as setup
// does and when a stone is not legal.
inline int setup_game(std::string_view diagram, int komi = 325)
{
    return setup_with(diagram, komi, [](int p, int c) { return place_stone(p, c, 1) == PLACE_LEGAL; });
}

// The point marked with ch in the diagram; NOSQUARE when there is none.
inline int marked(std::string_view diagram, char ch)
{
    std::vector<std::string> r = rows(diagram);
    int size = static_cast<int>(r.size());
    for (int y = 0; y < size; y++)
        for (int x = 0; x < static_cast<int>(r[y].size()); x++)
            if (r[y][x] == ch)
                return y * size + x;
    return NOSQUARE;
}

// The neighbours of p on the board, found from its coordinates (up, left, right, down),
// independently of the engine's neighbour tables.
inline std::vector<int> neighbours(int p)
{
    std::vector<int> out;
    int x = point_x[p];
    int y = point_y[p];
    if (y > 0)
        out.push_back(p - board_size);
    if (x > 0)
        out.push_back(p - 1);
    if (x < board_size - 1)
        out.push_back(p + 1);
    if (y < board_size - 1)
        out.push_back(p + board_size);
    return out;
}

// The point of a vertex such as "D5" on the current board (the columns skip I).
inline int vertex_point(const std::string& v)
{
    int x = v[0] - 'A' - (v[0] > 'I' ? 1 : 0);
    int row = std::stoi(v.substr(1));
    return (board_size - row) * board_size + x;
}

// The point as a vertex ("D5"), PASS as "pass", any other number off the board as '#'
// and the number.
inline std::string vertex(int p)
{
    if (p == PASS)
        return "pass";
    char text[8];
    if (p < 0 || p >= num_points) {
        std::snprintf(text, sizeof text, "#%d", p);
    } else {
        int x = point_x[p];
        std::snprintf(text, sizeof text, "%c%d", 'A' + x + (x >= 8 ? 1 : 0), board_size - point_y[p]);
    }
    return text;
}

// The values of a list, in list order.
inline std::vector<uint16_t> list_values(cell_list head)
{
    std::vector<uint16_t> v;
    for (uint16_t c = head; c != EOL; c = list_next[c])
        v.push_back(list_value[c]);
    return v;
}

// adj_order_hash as board_state_scan counts it afresh from every list; board_state_key
// and the kept hash are left as they were.
inline uint64_t fresh_order_hash()
{
    uint64_t key = board_state_key;
    uint64_t kept = adj_order_hash;
    board_state_scan();
    uint64_t fresh = adj_order_hash;
    board_state_key = key;
    adj_order_hash = kept;
    return fresh;
}

// Every pattern match on the board by what it matches: anchor, record, orientation,
// binding and the alternatives it waits at, sorted. A trial move and its take-back may
// free a match and make it again under another number and move count; neither is part
// of what the board's matches are.
inline std::vector<std::array<int, 5>> board_matches()
{
    std::vector<std::array<int, 5>> out;
    for (int p = 0; p < num_points; p++)
        for (uint16_t c = point_matches[p]; c != EOL; c = list_next[c]) {
            const pattern_match& m = pattern_matches[list_value[c]];
            out.push_back({p, m.pattern, m.orientation, m.color_flag, m.move_index});
        }
    std::sort(out.begin(), out.end());
    return out;
}

// The stones now on the board, drawn as a diagram of X, O and '.'.
inline std::string render()
{
    std::string out;
    for (int p = 0; p < num_points; p++) {
        uint16_t s = point_string[p];
        out.push_back(s == NOSTRING ? '.' : string_color[s] == BLACK ? 'X' : 'O');
        if (point_x[p] == board_size - 1)
            out.push_back('\n');
    }
    return out;
}

// The diagram's stones in render's form, for comparing with the board.
inline std::string normalized(std::string_view diagram)
{
    std::string out;
    for (const std::string& row : rows(diagram)) {
        for (char ch : row)
            out.push_back(ch == 'X' || ch == 'O' ? ch : '.');
        out.push_back('\n');
    }
    return out;
}

// A copy of the board state that the reading path keeps, to tell whether a sequence of
// makes and undos put everything back. Lists are compared by their values, since an
// undo may rebuild a list from other pool cells; the unsorted point_adj_strings by
// their sets of values. String records above string_count and move entries at or
// above move_count are stale by design and are not compared, beyond their lists being
// given back.
struct snapshot {
    using values = std::vector<uint16_t>;

    static values list(cell_list head)
    {
        values v;
        for (uint16_t c = head; c != EOL && v.size() <= LIST_CELLS; c = list_next[c])
            v.push_back(list_value[c]);
        return v;
    }

    template <size_t N>
    static std::vector<values> lists(const std::array<cell_list, N>& heads, bool as_set = false)
    {
        std::vector<values> out;
        for (cell_list h : heads) {
            out.push_back(list(h));
            if (as_set)
                std::sort(out.back().begin(), out.back().end());
        }
        return out;
    }

    // Cells in use, less those the undo leaves in move_captured and move_merged above
    // the stack until the next move with that number.
    static int cells_in_use()
    {
        int n = list_cells_in_use();
        for (int m = ::move_count; m < MAX_MOVES; m++)
            n -= static_cast<int>(list(::move_captured[m]).size() + list(::move_merged[m]).size());
        return n;
    }

    std::remove_cvref_t<decltype(::point_string)> point_string = ::point_string;
    std::remove_cvref_t<decltype(::point_empty_nbrs)> point_empty_nbrs = ::point_empty_nbrs;
    std::remove_cvref_t<decltype(::point_color_nbrs)> point_color_nbrs = ::point_color_nbrs;
    std::vector<values> point_empty_list = lists(::point_empty_list);
    std::vector<values> point_adj_strings = lists(::point_adj_strings, true);

    uint16_t string_count = ::string_count;
    std::remove_cvref_t<decltype(::string_color)> string_color = ::string_color;
    std::remove_cvref_t<decltype(::string_size)> string_size = ::string_size;
    std::remove_cvref_t<decltype(::string_libcount)> string_libcount = ::string_libcount;
    std::remove_cvref_t<decltype(::string_first_stone)> string_first_stone = ::string_first_stone;
    std::remove_cvref_t<decltype(::string_active)> string_active = ::string_active;
    std::remove_cvref_t<decltype(::string_army)> string_army = ::string_army;
    std::remove_cvref_t<decltype(::string_aliveness)> string_aliveness = ::string_aliveness;
    std::remove_cvref_t<decltype(::string_threat)> string_threat = ::string_threat;
    std::remove_cvref_t<decltype(::string_capture_point)> string_capture_point = ::string_capture_point;
    std::remove_cvref_t<decltype(::string_save_point)> string_save_point = ::string_save_point;
    std::remove_cvref_t<decltype(::captured_by_army)> captured_by_army = ::captured_by_army;
    std::remove_cvref_t<decltype(::string_mean_life)> string_mean_life = ::string_mean_life;
    std::vector<values> string_libs = lists(::string_libs);
    std::vector<values> string_enemies = lists(::string_enemies);
    // The connection records by their strings and link points rather than by their
    // ids, which a take-back may hand out in another order.
    static std::vector<values> conn_records()
    {
        std::vector<values> out;
        for (int c = 0; c < MAX_CONNS; c++) {
            values v = {std::min(conn_string1[c], conn_string2[c]), std::max(conn_string1[c], conn_string2[c])};
            bool used = false;
            for (cell_list h : {conn_points_e[c], conn_points_a[c], conn_points_b[c], conn_points_c[c], conn_points_d[c]}) {
                values pts = list(h);
                used |= !pts.empty();
                v.push_back(static_cast<uint16_t>(pts.size()));
                v.insert(v.end(), pts.begin(), pts.end());
            }
            if (used)
                out.push_back(v);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<values> conns = conn_records();
    size_t free_conn_count = list(::free_conns).size();

    int32_t move_count = ::move_count;
    std::remove_cvref_t<decltype(::move_point)> move_point = ::move_point;
    std::remove_cvref_t<decltype(::move_color)> move_color = ::move_color;
    std::remove_cvref_t<decltype(::stone_next)> stone_next = ::stone_next;
    std::remove_cvref_t<decltype(::move_saved_ko)> move_saved_ko = ::move_saved_ko;
    std::vector<values> move_captured = lists(::move_captured);
    std::vector<values> move_merged = lists(::move_merged);
    std::vector<values> move_new_nbrs = lists(::move_new_nbrs);
    std::vector<values> move_new_libs = lists(::move_new_libs);

    int16_t ko_point = ::ko_point;
    std::remove_cvref_t<decltype(::board_hash)> board_hash = ::board_hash;
    std::remove_cvref_t<decltype(::prisoners)> prisoners = ::prisoners;
    int32_t pass_score = ::pass_score;
    int32_t life_total = ::life_total;
    std::remove_cvref_t<decltype(::army_strings)> army_strings = ::army_strings;
    std::remove_cvref_t<decltype(::army_size)> army_size = ::army_size;
    std::remove_cvref_t<decltype(::army_libs)> army_libs = ::army_libs;
    // The free numbers themselves, in order (a number taken and given back may sit in
    // another cell).
    std::array<std::vector<uint16_t>, 3> free_lists = {list_values(free_match_ids), list_values(eye_free),
                                                       list_values(free_armies)};
    int cells = cells_in_use();

    // The first difference from an earlier snapshot, or "" when there is none.
    std::string diff(const snapshot& o) const
    {
        auto at = [](const char* name, int i) { return std::string(name) + "[" + std::to_string(i) + "]"; };
        for (int p = 0; p < MAX_POINTS; p++) {
            if (point_string[p] != o.point_string[p])
                return at("point_string", p);
            if (point_empty_nbrs[p] != o.point_empty_nbrs[p])
                return at("point_empty_nbrs", p);
            if (point_empty_list[p] != o.point_empty_list[p])
                return at("point_empty_list", p);
        }
        for (int i = 0; i < MAX_POINT_COLORS; i++) {
            if (point_color_nbrs[i] != o.point_color_nbrs[i])
                return at("point_color_nbrs", i);
            if (point_adj_strings[i] != o.point_adj_strings[i])
                return at("point_adj_strings", i);
        }
        if (string_count != o.string_count)
            return "string_count";
        for (int s = 0; s < MAX_STRINGS; s++) {
            if (string_libs[s] != o.string_libs[s])
                return at("string_libs", s);
            if (string_enemies[s] != o.string_enemies[s])
                return at("string_enemies", s);
            if (s >= string_count)
                continue;
            if (string_color[s] != o.string_color[s] || string_size[s] != o.string_size[s] ||
                string_libcount[s] != o.string_libcount[s] || string_first_stone[s] != o.string_first_stone[s])
                return at("string record", s);
            if (string_active[s] != o.string_active[s] || string_army[s] != o.string_army[s] ||
                string_aliveness[s] != o.string_aliveness[s] || string_threat[s] != o.string_threat[s] ||
                string_capture_point[s] != o.string_capture_point[s] ||
                string_save_point[s] != o.string_save_point[s] ||
                captured_by_army[s] != o.captured_by_army[s] || string_mean_life[s] != o.string_mean_life[s])
                return at("string status", s);
        }
        if (move_count != o.move_count)
            return "move_count";
        for (int m = 0; m < MAX_MOVES; m++) {
            if (move_new_nbrs[m] != o.move_new_nbrs[m])
                return at("move_new_nbrs", m);
            if (move_new_libs[m] != o.move_new_libs[m])
                return at("move_new_libs", m);
            if (m >= move_count)
                continue;
            if (move_point[m] != o.move_point[m] || move_color[m] != o.move_color[m] ||
                stone_next[m] != o.stone_next[m] || move_saved_ko[m] != o.move_saved_ko[m])
                return at("move stack", m);
            if (move_captured[m] != o.move_captured[m] || move_merged[m] != o.move_merged[m])
                return at("move undo lists", m);
        }
        if (ko_point != o.ko_point)
            return "ko_point";
        if (board_hash != o.board_hash)
            return "board_hash";
        if (prisoners != o.prisoners || pass_score != o.pass_score || life_total != o.life_total)
            return "score terms";
        if (army_strings != o.army_strings || army_libs != o.army_libs)
            return "army table";
        // A free army number keeps the size it had last; only armies with strings count.
        for (int a = 0; a < MAX_ARMIES; a++)
            if (army_strings[a] != EOL && army_size[a] != o.army_size[a])
                return at("army_size", a);
        if (free_lists != o.free_lists)
            return "free-number lists";
        if (conns != o.conns || free_conn_count != o.free_conn_count)
            return "connection records";
        if (cells != o.cells)
            return "cells in use " + std::to_string(cells) + " vs " + std::to_string(o.cells);
        return "";
    }
};

// One stone of a seeded random game: color at a random point of the board, on the game
// path, when the point is empty and not the ko point; a refused stone is taken back.
// Whether the stone stands.
inline bool random_stone(std::mt19937& rng, int color)
{
    int p = static_cast<int>(rng() % num_points);
    if (point_string[p] != NOSTRING || p == ko_point)
        return false;
    if (place_stone(p, color, 1) != PLACE_LEGAL) {
        take_back_move();
        return false;
    }
    return true;
}

// A random empty point of the board other than the ko point.
inline int random_empty(std::mt19937& rng)
{
    for (;;) {
        int p = static_cast<int>(rng() % num_points);
        if (point_string[p] == NOSTRING && p != ko_point)
            return p;
    }
}

// The start of a seeded random reading: count stones at random empty points on the
// reading path, Black first, a refused one taken back and the turn passing only after
// one that stands. The colour to play next.
inline int random_reading_stones(std::mt19937& rng, int count)
{
    int color = BLACK;
    for (int i = 0; i < count; i++) {
        if (play(random_empty(rng), color) == 1)
            color = 1 - color;
        else
            undo();
    }
    return color;
}

} // namespace ascii_board
