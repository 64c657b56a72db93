// The capture and merge lists of the move numbers above the stack, given back after a
// kept answer: the cells go back to the pool in the order the moves' lists come, and
// only the lists of the span asked for.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/memo_slots.h"
#include "board/board.h"
#include "engine/engine.h"

namespace {

struct held_list {
    int offset; // from move_count
    bool merged;
    int cells;
};

struct free_case {
    const char* name;
    int first;  // move_count
    int span;
    std::vector<held_list> held;
};

// Fills the lists from a fresh pool, frees the span (one move at a time when by_move),
// and returns the pool's first cells and whether every list held stays as it should.
std::vector<uint16_t> free_after(const free_case& c, bool by_move, bool& kept_right)
{
    new_game(9, 325, 1, 1000);
    move_count = c.first;
    for (const held_list& h : c.held) {
        cell_list& l = (h.merged ? move_merged : move_captured)[static_cast<size_t>(c.first + h.offset)];
        for (int i = 0; i < h.cells; i++)
            list_push_front(static_cast<uint16_t>(10 + i), l);
    }
    if (by_move) {
        for (int m = c.first; m < std::min(c.first + c.span, MAX_MOVES); m++) {
            list_free(move_captured[static_cast<size_t>(m)]);
            list_free(move_merged[static_cast<size_t>(m)]);
        }
    } else {
        free_move_lists_above(c.span);
    }
    kept_right = true;
    for (const held_list& h : c.held) {
        cell_list& l = (h.merged ? move_merged : move_captured)[static_cast<size_t>(c.first + h.offset)];
        kept_right &= (l == EOL) == (h.offset < c.span);
        list_free(l);
    }
    std::vector<uint16_t> pool;
    for (uint16_t k = list_free_head; k != EOL && pool.size() < 24; k = list_next[k])
        pool.push_back(k);
    move_count = 0;
    return pool;
}

TEST(MemoSlots, MoveListsGoBackInTurnWithinTheSpan)
{
    const free_case cases[] = {
        {"all empty", 0, 8, {}},
        {"first move's capture", 0, 8, {{0, false, 2}}},
        {"second four only", 0, 8, {{5, true, 3}}},
        {"both kinds, both fours", 0, 8, {{1, true, 2}, {2, false, 1}, {6, false, 2}, {7, true, 1}}},
        {"past the span stays", 0, 6, {{3, false, 1}, {6, false, 2}, {7, true, 1}}},
        {"unaligned start", 3, 8, {{4, true, 2}, {0, false, 1}}},
        {"span of one", 5, 1, {{0, true, 2}, {1, false, 1}}},
        {"clipped at the last move", MAX_MOVES - 3, 8, {{2, false, 2}, {0, true, 1}}},
    };
    for (const free_case& c : cases) {
        bool by_move_right = false;
        bool kept_right = false;
        std::vector<uint16_t> want = free_after(c, true, by_move_right);
        std::vector<uint16_t> got = free_after(c, false, kept_right);
        ASSERT_TRUE(by_move_right) << c.name;
        EXPECT_TRUE(kept_right) << c.name;
        EXPECT_EQ(got, want) << c.name;
    }
}

} // namespace
