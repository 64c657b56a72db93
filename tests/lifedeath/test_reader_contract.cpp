// What the life-and-death reader relies on of the tactical reader: tac_read's argument
// order and answers, its depth cap, the ko owner, the board left as found; the two
// candidate lists as new lists; the per-level tables; and a trial move counted on the
// move stack before it is read.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "support/ascii_board.h"
#include "tactics/tactics.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;

constexpr auto& pt = ab::vertex_point;

uint16_t string_on(const std::string& v)
{
    return point_string[pt(v)];
}

std::vector<std::vector<uint16_t>> all_point_deps()
{
    std::vector<std::vector<uint16_t>> out;
    for (int p = 0; p < MAX_POINTS; p++)
        out.push_back(ab::list_values(point_deps[p]));
    return out;
}

// tac_read with the board checked as found: everything the reading path keeps,
// move_count included. The reader clears board_hash and says so; it is put back here
// before the comparison.
int checked_read(uint16_t g, int depth, int budget, int libs, int breadth, int side, uint16_t depid, int16_t& out,
                 int ko_owner)
{
    ab::snapshot before;
    int mc = move_count;
    std::array<uint32_t, 2> hash = board_hash;
    int r = tac_read(g, depth, budget, libs, breadth, side, depid, out, ko_owner);
    board_hash = hash;
    ab::snapshot after;
    EXPECT_EQ(after.diff(before), "");
    EXPECT_EQ(move_count, mc);
    return r;
}

class ReaderContractTest : public ::testing::Test {
protected:
    void SetUp() override { new_game(9, 325, 1, 1000); }
};

TEST_F(ReaderContractTest, LevelTables)
{
    EXPECT_EQ(tac_breadth_by_level, (std::array<int8_t, NUM_LEVELS>{1, 1, 1, 2, 2, 2, 2}));
    EXPECT_EQ(tactic_nodes_by_level, (std::array<int32_t, NUM_LEVELS>{3, 5, 20, 70, 100, 150, 100}));
    EXPECT_EQ(tactic_libs_by_level, (std::array<uint8_t, NUM_LEVELS>{1, 1, 2, 3, 3, 3, 3}));
    EXPECT_EQ(TAC_CAPTURED, 1);
    EXPECT_EQ(TAC_ESCAPES, 0);
    EXPECT_EQ(TAC_KO_NOBODY, 2);
}

// The white stone E6 in atari: captured with Black to move, escapes to three
// liberties with White to move.
constexpr const char* atari = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . X . . . .
    . . . X O . . . .
    . . . . X . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

TEST_F(ReaderContractTest, AnswersAndArgumentOrder)
{
    ASSERT_EQ(ab::setup(atari), 0);
    uint16_t g = string_on("E6");
    int16_t out = NOSQUARE;
    // (string, depth, budget, liberty limit, breadth, side, dependency id, out, ko owner)
    EXPECT_EQ(checked_read(g, 80, 100, 2, 2, BLACK, NOSTRING, out, TAC_KO_NOBODY), TAC_CAPTURED);
    EXPECT_EQ(out, pt("F6"));
    EXPECT_EQ(checked_read(g, 80, 100, 2, 2, WHITE, NOSTRING, out, TAC_KO_NOBODY), TAC_ESCAPES);
    // With a liberty limit of 3 the extension to three liberties is read further, and
    // Black still cannot catch it.
    EXPECT_EQ(checked_read(g, 80, 100, 3, 2, WHITE, NOSTRING, out, TAC_KO_NOBODY), TAC_ESCAPES);

    // NOSTRING registers nothing; a string id registers the result.
    auto deps = all_point_deps();
    (void)checked_read(g, 80, 100, 2, 2, WHITE, NOSTRING, out, TAC_KO_NOBODY);
    EXPECT_TRUE(all_point_deps() == deps);
    std::array<uint32_t, 2> hash = board_hash;
    (void)tac_read(g, 80, 100, 2, 2, WHITE, g, out, TAC_KO_NOBODY);
    board_hash = hash;
    EXPECT_NE(result_points[g], EOL);
    drop_dependencies(g);
}

TEST_F(ReaderContractTest, DepthAboveTheCapReadsAsTheCap)
{
    // A ladder from the centre of 19x19 toward the upper right, with no breaker.
    new_game(19, 325, 1, 1000);
    for (const char* v : {"J10", "K9", "L9"})
        ASSERT_EQ(ab::play(pt(v), BLACK), 1);
    ASSERT_EQ(ab::play(pt("K10"), WHITE), 1);
    uint16_t g = string_on("K10");
    EXPECT_EQ(TAC_MAX_DEPTH, 65);
    int16_t out65 = NOSQUARE;
    int r65 = checked_read(g, 65, 2000, 2, 2, BLACK, NOSTRING, out65, TAC_KO_NOBODY);
    int nodes65 = tac_nodes;
    EXPECT_EQ(r65, TAC_CAPTURED);
    for (int depth : {66, 80, 500}) {
        SCOPED_TRACE(depth);
        int16_t out = NOSQUARE;
        EXPECT_EQ(checked_read(g, depth, 2000, 2, 2, BLACK, NOSTRING, out, TAC_KO_NOBODY), r65);
        EXPECT_EQ(out, out65);
        EXPECT_EQ(tac_nodes, nodes65);
    }
    // A shallow read stops before the edge and lets the stone go.
    int16_t out = NOSQUARE;
    EXPECT_EQ(checked_read(g, 4, 2000, 2, 2, BLACK, NOSTRING, out, TAC_KO_NOBODY), TAC_ESCAPES);
}

TEST_F(ReaderContractTest, KoOwner)
{
    // The black stone B9 in atari escapes only by taking the ko at C8 (capturing B8).
    constexpr const char* ko = R"(
        . X O . . . . . .
        X O . O . . . . .
        . X O . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(ko), 0);
    uint16_t g = string_on("B9");
    ASSERT_EQ(string_libcount[g], 1);
    int16_t out = NOSQUARE;
    EXPECT_EQ(checked_read(g, 80, 100, 1, 2, BLACK, NOSTRING, out, BLACK), TAC_ESCAPES);
    EXPECT_EQ(checked_read(g, 80, 100, 1, 2, BLACK, NOSTRING, out, WHITE), TAC_CAPTURED);
    EXPECT_EQ(checked_read(g, 80, 100, 1, 2, BLACK, NOSTRING, out, TAC_KO_NOBODY), TAC_CAPTURED);
}

TEST_F(ReaderContractTest, CandidateListsAreNewAndLeaveTheBoard)
{
    ASSERT_EQ(ab::setup(atari), 0);
    uint16_t g = string_on("E6");
    int16_t out = NOSQUARE;
    int before_lists = checked_read(g, 80, 100, 3, 2, WHITE, NOSTRING, out, TAC_KO_NOBODY);
    for (int defence : {0, 1}) {
        SCOPED_TRACE(defence);
        ab::snapshot before;
        int cells = ab::snapshot::cells_in_use();
        cell_list l = defence ? tac_defence_list(g) : tac_attack_list(g);
        ab::snapshot after;
        after.cells -= list_length(l);
        EXPECT_EQ(after.diff(before), "");
        EXPECT_NE(l, EOL);
        for (uint16_t v : ab::list_values(l)) {
            bool point = v < num_points && point_string[v] == NOSTRING;
            EXPECT_TRUE(point || (defence && (v == PASS || v == NOSQUARE))) << v;
        }
        // A new list of its own: freeing it gives back exactly its cells.
        list_free(l);
        EXPECT_EQ(ab::snapshot::cells_in_use(), cells);
    }
    // Made between reads, they leave nothing behind for the next read.
    EXPECT_EQ(checked_read(g, 80, 100, 3, 2, WHITE, NOSTRING, out, TAC_KO_NOBODY), before_lists);
}

TEST_F(ReaderContractTest, ReadAfterMoveCountsTheTrialMove)
{
    // After each trial move the same read made by hand, the move written at
    // move_count and counted before the read, answers the same.
    ASSERT_EQ(ab::setup(atari), 0);
    int target = pt("E6");
    for (const char* v : {"F6", "F7", "F5", "A1"}) {
        for (int color : {BLACK, WHITE}) {
            SCOPED_TRACE(std::string(v) + (color == BLACK ? " black" : " white"));
            int p = pt(v);
            int side = 1 - color;
            ab::snapshot before;
            std::array<uint32_t, 2> hash = board_hash;
            int r = read_after_move(p, color, target, side, TAC_KO_NOBODY, 80, 100, 2, NOSTRING);
            ab::snapshot after;
            EXPECT_EQ(after.diff(before), "");
            EXPECT_EQ(board_hash, hash);

            int by_hand = 0;
            int m = move_count;
            move_point[m] = static_cast<int16_t>(p);
            move_color[m] = static_cast<int8_t>(color);
            if (make_move_update(m)) {
                move_count = m + 1;
                uint16_t s = point_string[target];
                int16_t out = NOSQUARE;
                by_hand = s == NOSTRING ? 1
                                        : tac_read(s, 80, 100, 2, tac_breadth_by_level[play_level], side, NOSTRING,
                                                   out, TAC_KO_NOBODY);
                move_count = m;
            }
            undo_move_update(m);
            board_hash = hash;
            EXPECT_EQ(r, by_hand);
        }
    }
    // An occupied point is refused.
    EXPECT_EQ(read_after_move(pt("E7"), WHITE, target, BLACK, TAC_KO_NOBODY, 80, 100, 2, NOSTRING), 0);
}

} // namespace
