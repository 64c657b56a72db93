// Test helper for the playout board: builds a board from a small ASCII diagram and
// draws it back.
//
// One row per line, top row first: 'X' black, 'O' white, '.' empty; 'x' and 'o' are
// stones of those colours played last, in the order that leaves the colour to move
// after them. Any other letter or '*' is an empty point marked for the test. Blanks
// and blank lines are ignored; the number of rows is the board size.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mcsearch/mcsearch.h"

namespace mc_fixture {

// Builds the start-up tables once for the whole test program.
class Environment : public ::testing::Environment {
public:
    void SetUp() override { po_init_patterns(); }
};

inline std::vector<std::string> rows(std::string_view diagram)
{
    std::vector<std::string> out;
    std::string row;
    for (size_t i = 0; i <= diagram.size(); ++i) {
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

// A finished 9x9 game: two living groups with two true eyes each and no neutral point
// left; Black is far behind, White far ahead.
inline constexpr const char* FINISHED_GAME =
    "XXXXOOOOO\n"
    "X.XXOOO.O\n"
    "XXXXOOOOO\n"
    "XXXXOOOOO\n"
    "XXXXOOOOO\n"
    "XXXXOOOOO\n"
    "XXXXOOOOO\n"
    "X.XXOOO.O\n"
    "XXXXOOOOO\n";

// A 9x9 middle game with a few stones on each side, Black to move.
inline constexpr const char* MIDDLE_GAME =
    ".........\n"
    ".........\n"
    "..X...O..\n"
    "...X.O...\n"
    "....X....\n"
    "...O.....\n"
    "..O...X..\n"
    ".........\n"
    ".........\n";

inline int point(int x, int y)
{
    return (y + 1) * MC_ROW + x + 1;
}

// The search point of the first cell holding ch, 0 when none.
inline int find(std::string_view diagram, char ch)
{
    std::vector<std::string> r = rows(diagram);
    for (int y = 0; y < static_cast<int>(r.size()); ++y) {
        for (int x = 0; x < static_cast<int>(r[y].size()); ++x) {
            if (r[y][x] == ch)
                return point(x, y);
        }
    }
    return 0;
}

// A heap board (a board is too large for a test's stack frame to hold many).
using board_ptr = std::unique_ptr<mc_board, decltype(&mc_free)>;

inline board_ptr new_board(uint64_t seed = 1)
{
    return board_ptr(mc_new(seed), &mc_free);
}

// Sets b up from the diagram: plain stones first (black, then white, in row order),
// then the marked last moves, then extra_moves. With no marked stone, to_move moves
// next. The edge lines are rebuilt for the size.
inline void setup(mc_board& b, std::string_view diagram, int to_move = MC_BLACK, int komi = 0,
                  uint64_t seed = 1, const std::vector<mc_game_move>& extra_moves = {})
{
    std::vector<std::string> r = rows(diagram);
    int size = static_cast<int>(r.size());
    ASSERT_GE(size, 2);
    ASSERT_LE(size, MC_MAX_SIZE);
    std::vector<mc_game_move> game;
    int marked[2] = {0, 0};
    for (int colour = 0; colour < 2; ++colour) {
        for (int y = 0; y < size; ++y) {
            ASSERT_EQ(static_cast<int>(r[y].size()), size) << "row " << y;
            for (int x = 0; x < size; ++x) {
                char ch = r[y][x];
                if (ch == (colour == MC_BLACK ? 'X' : 'O'))
                    game.push_back({point(x, y), colour});
                if (ch == (colour == MC_BLACK ? 'x' : 'o'))
                    marked[colour] = point(x, y);
            }
        }
    }
    int next = to_move;
    if (marked[0] != 0 && marked[1] != 0) {
        // The colour to move played the earlier of the two.
        game.push_back({marked[to_move], to_move});
        game.push_back({marked[1 - to_move], 1 - to_move});
    } else {
        for (int colour = 0; colour < 2; ++colour) {
            if (marked[colour] != 0) {
                game.push_back({marked[colour], colour});
                next = 1 - colour;
            }
        }
    }
    game.insert(game.end(), extra_moves.begin(), extra_moves.end());
    if (!extra_moves.empty())
        next = 1 - extra_moves.back().color;
    mc_init_edge_line(size);
    ASSERT_EQ(mc_build_board(b, 0, komi, size, seed, game, next), MC_BUILD_OK);
    ASSERT_EQ(mc_check(b, true), 0);
}

// The board as a diagram, for failure messages.
inline std::string draw(const mc_board& b)
{
    std::string out;
    for (int y = 0; y < b.size; ++y) {
        for (int x = 0; x < b.size; ++x)
            out.push_back("XO.#"[b.color[point(x, y)]]);
        out.push_back('\n');
    }
    return out;
}

}  // namespace mc_fixture
