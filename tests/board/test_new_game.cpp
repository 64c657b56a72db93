// The new game: the empty board, the rebuilt pools and free-number lists, komi, the
// first hash block, and a second new game wiping out the first game's traces.
#include <gtest/gtest.h>

#include "board/board.h"
#include "analysis/analysis.h"
#include "engine/engine.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;
using values = ab::snapshot::values;

// Cells the empty-neighbour lists of an empty board take: one per neighbour pair.
int neighbour_cells(int size)
{
    // A board has 2 * size * (size - 1) adjacent pairs, and each point of a pair lists the other,
    // which takes two cells. Size 9 gives 144 pairs and 288 cells.
    return 4 * size * (size - 1);
}

TEST(NewGame, EmptyBoard)
{
    new_game(19, 325, 16, 100000000);
    // Points are numbered row by row from 0. On 19 by 19, point 20 lies inside, 1 on the edge, and
    // 0 and 360 are corners.
    EXPECT_EQ(point_empty_nbrs[20], 4);
    EXPECT_EQ(point_empty_nbrs[1], 3);
    EXPECT_EQ(point_empty_nbrs[0], 2);
    EXPECT_EQ(point_empty_nbrs[360], 2);
    EXPECT_EQ(ab::snapshot::list(point_empty_list[0]), (values{1, 19}));
    EXPECT_EQ(ab::snapshot::list(point_empty_list[20]), (values{1, 19, 21, 39}));
    // The special points and the NOSTRING entry hold defined values, so a lookup that goes from
    // point to string to army or colour works without a separate test.
    EXPECT_EQ(point_string[NOSQUARE], NOSTRING);
    EXPECT_EQ(point_string[PASS], NOSTRING);
    EXPECT_EQ(string_count, 0);
    EXPECT_EQ(move_count, 0);
    EXPECT_EQ(ko_point, NOSQUARE);
    EXPECT_EQ(string_army[NOSTRING], NOARMY);
    EXPECT_EQ(string_color[NOSTRING], EMPTY);
    EXPECT_EQ(point_shape[100], SHAPE_OPEN);
    EXPECT_EQ(board_end_point, 361);
    EXPECT_EQ(board_check(), BOARD_CHECK_OK);
}

TEST(NewGame, PoolAndFreeNumberLists)
{
    for (int size : {19, 9}) {
        SCOPED_TRACE(size);
        new_game(size, 325, 1, 1000);
        // The 5997 numbers of the four lists are already left out of 59002, so size 9 leaves 59002
        // - 288 = 58714 free cells. This must be measured before the pops below, which give cells
        // back.
        EXPECT_EQ(list_length(list_free_head), 59002 - neighbour_cells(size));
        EXPECT_EQ(list_length(free_match_ids), 2999);
        EXPECT_EQ(list_length(eye_free), 499);
        EXPECT_EQ(list_length(free_conns), 2000);
        EXPECT_EQ(list_length(free_armies), 499);
        // Armies and connections are numbered from 0, eyes and matches from 1.
        EXPECT_EQ(list_pop_front(free_armies), 0);
        EXPECT_EQ(list_pop_front(free_conns), 0);
        EXPECT_EQ(list_pop_front(eye_free), 1);
        EXPECT_EQ(list_pop_front(free_match_ids), 1);
        EXPECT_FALSE(list_pool_exhausted);
    }
    // The lists are carved off the pool in this order, each from its last number down,
    // so each head is the last cell its list took.
    new_game(9, 325, 1, 1000);
    // Cells are handed out from 0 upward, so the 2999 match numbers fill cells 0 to 2998, with
    // number 1 in the last. The later heads add up the same way, and the first neighbour list
    // starts at 5997, right after them.
    EXPECT_EQ(free_match_ids, 2999 - 1);
    EXPECT_EQ(eye_free, 2999 + 499 - 1);
    EXPECT_EQ(free_conns, 2999 + 499 + 2000 - 1);
    EXPECT_EQ(free_armies, 5997 - 1);
    EXPECT_EQ(point_empty_list[0], 5997);
}

TEST(NewGame, KomiAndTheFirstHashBlock)
{
    new_game(19, 325, 1, 1000);
    EXPECT_EQ(komi_fiftieths, 325);
    // Whole points are the fiftieths divided by 50 and cut toward zero: 325 gives 6, -325 gives -6
    // and 75 gives 1.
    EXPECT_EQ(komi_points, 6);
    // 19 * 123456789 overflows 32 bits into the sign bit.
    uint32_t low19 = static_cast<uint32_t>(19u * 123456789u);
    for (uint64_t h : move_hashes[0])
        EXPECT_EQ(h, 0xFFFFFFFF00000000ull | low19);

    new_game(9, -325, 1, 1000);
    EXPECT_EQ(komi_points, -6);
    EXPECT_EQ(move_hashes[0][63], 9ull * 123456789ull);
    set_komi(75);
    EXPECT_EQ(komi_fiftieths, 75);
    EXPECT_EQ(komi_points, 1);
}

TEST(NewGame, ReadingTreePoolAndCache)
{
    // Puts a leftover into the cache so that the check of every entry below proves a reset.
    life_cache[3].root = 17;
    new_game(9, 325, 1, 1000);
    EXPECT_EQ(ld_node_free, 0);
    // Free nodes are chained upward from 0 to 9998, and NONODE links to itself, like the sentinel
    // of the list pool.
    EXPECT_EQ(ld_nodes[0].next, 1);
    EXPECT_EQ(ld_nodes[9998].next, NONODE);
    EXPECT_EQ(ld_nodes[NONODE].next, NONODE);
    EXPECT_TRUE(ld_pool_built);
    for (const life_cache_entry& entry : life_cache) {
        EXPECT_EQ(entry.key, NOSTRING);
        EXPECT_EQ(entry.aim, NOSTRING);
        EXPECT_EQ(entry.root, NONODE);
        EXPECT_EQ(entry.age, 0);
    }
}

TEST(NewGame, SecondGameLeavesNothingOfTheFirst)
{
    new_game(9, 325, 1, 1000);
    ab::snapshot fresh;
    int built = built_board_size;

    const char* diagram = R"(
        . . . . . . . . .
        . X X O . . . . .
        . O O X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(diagram), 0);
    // From here on state is soiled directly, without keeping the tables consistent with each
    // other. The new game must therefore reset them outright and not undo the old position step by
    // step.
    add_dependency(10, RESULT_CONN_BASE + 4);
    changed_points[0] = 10;
    changed_count = 1;
    pass_dirty(0);
    conn_count_b[4] = 2;
    conn_type[4] = 9;
    engine_mode = 2;
    point_eye[30] = 5;
    list_insert_sorted(30, eye_points[5]);
    list_insert_sorted(1, string_conns[0]);
    list_insert_sorted(4, point_conns_e[11]);
    point_shape[30] = 3;
    edge_count[0] = 9;
    prisoners[WHITE] = 3;
    list_pop_front(free_armies);

    new_game(9, 325, 1, 1000);
    // The size is the same as before, so whatever was built for it still holds.
    EXPECT_EQ(built_board_size, built);
    EXPECT_EQ(ab::snapshot().diff(fresh), "");
    EXPECT_EQ(changed_count, 0);
    EXPECT_EQ(dirty_list, EOL);
    EXPECT_EQ(conn_dirty_list, EOL);
    EXPECT_EQ(eye_dirty_points, EOL);
    EXPECT_EQ(node_counter, 0);
    EXPECT_EQ(board_hash[BLACK], 0u);
    EXPECT_EQ(conn_count_b[4], 0);
    EXPECT_EQ(conn_type[4], 0);
    EXPECT_EQ(engine_mode, 0);
    EXPECT_EQ(point_eye[30], 0);
    EXPECT_EQ(eye_points[5], EOL);
    EXPECT_EQ(point_conns_e[11], EOL);
    EXPECT_EQ(point_shape[30], SHAPE_OPEN);
    EXPECT_EQ(edge_count[0], 0);
    // Covers every point up to MAX_POINTS, not just the 81 in play. ASSERT stops at the first bad
    // entry.
    for (int p = 0; p < MAX_POINTS; p++)
        ASSERT_EQ(point_deps[p], EOL);
    for (int r = 0; r < MAX_RESULTS; r++)
        ASSERT_EQ(result_points[r], EOL);
    // The same count as after a first game: cells held by the old lists are back in the pool and
    // none has leaked.
    EXPECT_EQ(list_length(list_free_head), 59002 - neighbour_cells(9));
}

} // namespace
