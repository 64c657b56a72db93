// The node test and the driver's root: the rules that settle a node, the limits, the
// ko owner, the snapback stone, and the cache key of a transposition.
#include <gtest/gtest.h>

#include "tac_fixture.h"

namespace {

namespace ab = ascii_board;
namespace tf = tac_fixture;

class NodeTest : public ::testing::Test {
protected:
    // Evaluates the root node of a read of the string at p, as tac_read would.
    static int root_eval(int p, int side, int liblimit, int budget, int maxdepth, int ko_owner, int& value,
                         int& e)
    {
        td_first[0] = move_count - 1;
        td_last[0] = move_count;
        tac_nodes = 0;
        int e2 = -99;
        e = -99;
        value = 0;
        return tac_node_eval(p, liblimit, side, string_color[point_string[p]], 1, NOSTRING, e, e2, maxdepth, value,
                             ko_owner, budget);
    }
};

// White's stone at 'w' is in atari at 'a'.
const char* const atari_diagram = R"(
    . . . . . . . . .
    . . . X . . . . .
    . . X w X . . . .
    . . . a . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

TEST_F(NodeTest, StringInAtariWithTheAttackerToMoveIsCapturedAtTheRoot)
{
    ASSERT_EQ(ab::setup(R"(
        . . . . . . . . .
        . . . X . . . . .
        . . X O X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    int w = ab::marked(atari_diagram, 'w');
    int a = ab::marked(atari_diagram, 'a');
    tf::read_result r = tf::checked_read(tf::string_at(w), BLACK, WHITE);
    EXPECT_EQ(r.answer, TAC_CAPTURED);
    EXPECT_EQ(r.out, a);
    EXPECT_EQ(r.nodes, 0);
    // maxdepth 0 does not save it: the atari rule comes first.
    EXPECT_EQ(tf::checked_read(tf::string_at(w), BLACK, WHITE, 0).answer, TAC_CAPTURED);
}

TEST_F(NodeTest, SnapbackStoneEscapesBeforeAnySearch)
{
    const char* diagram = R"(
        X w a X O . . . .
        X X X X O . . . .
        O O O O O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(R"(
        X O . X O . . . .
        X X X X O . . . .
        O O O O O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    uint16_t w = tf::string_at(ab::marked(diagram, 'w'));
    int a = ab::marked(diagram, 'a');
    for (int ko = 0; ko <= TAC_KO_NOBODY; ko++) {
        EXPECT_EQ(is_snapback_stone(w, ko), 1);
        tac_nodes = 77;
        tf::read_result r = tf::checked_read(w, BLACK, ko);
        EXPECT_EQ(r.answer, TAC_ESCAPES);
        EXPECT_EQ(r.out, a);
        EXPECT_EQ(r.nodes, 0);
    }
    // The black string is in atari too; it is no snapback stone.
    EXPECT_EQ(is_snapback_stone(tf::string_at(0), WHITE), 0);
}

TEST_F(NodeTest, SnapbackNeedsEveryEnemyAtTheLibertyInAtari)
{
    // As the snapback, but the black string has a second liberty at 'b'.
    ASSERT_EQ(ab::setup(R"(
        X O . X O . . . .
        X X X X O . . . .
        O O O . O . . . .
        . . . O . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    EXPECT_EQ(is_snapback_stone(tf::string_at(1), BLACK), 0);
    tf::read_result r = tf::checked_read(tf::string_at(1), BLACK, WHITE);
    EXPECT_EQ(r.answer, TAC_CAPTURED);
    EXPECT_EQ(r.out, 2);
}

TEST_F(NodeTest, DefenderWhoseLibertyExtendsBeyondTheLimitEscapesAtTheRoot)
{
    // White's stone is in atari at 'b', which has three empty neighbours.
    const char* diagram = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . X . . . . .
        . . X O X . . . .
        . . . b . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(diagram), 0);
    int w = ab::marked(diagram, 'b') - board_size;
    int value = 0;
    int e = 0;
    // Extending gives three liberties: 3 - 1 + 1 > 2.
    EXPECT_EQ(root_eval(w, WHITE, 2, 100, 20, BLACK, value, e), 1);
    EXPECT_EQ(value, TAC_WIN);
    EXPECT_EQ(e, -99);
    // Against a limit of 3 the node stays open for the search.
    EXPECT_EQ(root_eval(w, WHITE, 3, 100, 20, BLACK, value, e), 0);
    EXPECT_EQ(e, 1);
}

TEST_F(NodeTest, LimitsSettleTheNodeForTheDefender)
{
    // White's two stones have two liberties in a closed space.
    ASSERT_EQ(ab::setup(R"(
        . . . . . . . . .
        . . . X X . . . .
        . . X O O X . . .
        . . X . . X . . .
        . . . X X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    int w = 2 * board_size + 3;
    int value = 0;
    int e = 0;
    for (int side = BLACK; side <= WHITE; side++) {
        int escaped = side == WHITE ? TAC_WIN : TAC_LOSS;
        SCOPED_TRACE(side);
        // Depth beyond the limit.
        EXPECT_EQ(root_eval(w, side, 3, 100, 0, BLACK, value, e), 1);
        EXPECT_EQ(value, escaped);
        // An exhausted budget settles the node only when the defender owns kos.
        EXPECT_EQ(root_eval(w, side, 3, 0, 20, WHITE, value, e), 1);
        EXPECT_EQ(value, escaped);
        EXPECT_EQ(root_eval(w, side, 3, 0, 20, BLACK, value, e), 0);
        EXPECT_EQ(root_eval(w, side, 3, 0, 20, TAC_KO_NOBODY, value, e), 0);
        // Two liberties beyond a limit of 1 escape, unless the budget is below 5,
        // which tests against a limit of 2 whatever the read's limit.
        EXPECT_EQ(root_eval(w, side, 1, 100, 20, BLACK, value, e), 1);
        EXPECT_EQ(value, escaped);
        EXPECT_EQ(root_eval(w, side, 1, 3, 20, BLACK, value, e), 0);
    }
    // The stack limit: a root above it escapes.
    int saved = move_count;
    move_count = TAC_STACK_LIMIT + 2;
    EXPECT_EQ(root_eval(w, BLACK, 3, 100, 20, BLACK, value, e), 1);
    EXPECT_EQ(value, TAC_LOSS);
    move_count = saved;
    EXPECT_EQ(tf::checked_read(point_string[w], BLACK, WHITE, 0).answer, TAC_ESCAPES);
    EXPECT_EQ(tf::checked_read(point_string[w], WHITE, WHITE, 0).answer, TAC_ESCAPES);
}

TEST_F(NodeTest, KoOwnerDecidesTheRetakeOfAKo)
{
    // White takes the black stone at 'k' with 'c' and is left in atari at the ko point.
    const char* diagram = R"(
        . . O . . . . . .
        . O k O . . . . .
        . X c X . . . . .
        . . X . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(R"(
        . . O . . . . . .
        . O X O . . . . .
        . X . X . . . . .
        . . X . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    int k = ab::marked(diagram, 'k');
    int c = ab::marked(diagram, 'c');
    ASSERT_EQ(ab::play(c, WHITE), 1);
    ASSERT_EQ(ko_point, k);
    uint16_t w = tf::string_at(c);
    int color = EMPTY;
    EXPECT_EQ(is_ko_point(k, color), 1);
    EXPECT_EQ(color, WHITE);
    EXPECT_EQ(is_snapback_stone(w, WHITE), 0);

    // While White owns kos the node is left to the search; otherwise it is captured.
    int value = 0;
    int e = 0;
    EXPECT_EQ(root_eval(c, BLACK, 3, 100, 20, WHITE, value, e), 0);
    for (int ko : {BLACK, TAC_KO_NOBODY}) {
        EXPECT_EQ(root_eval(c, BLACK, 3, 100, 20, ko, value, e), 1);
        EXPECT_EQ(value, TAC_WIN);
        tf::read_result r = tf::checked_read(w, BLACK, ko);
        EXPECT_EQ(r.answer, TAC_CAPTURED);
        EXPECT_EQ(r.out, k);
    }
}

TEST_F(NodeTest, DefenderInAtariThatCannotExtend)
{
    // 'w' can only extend to 'a', whose one empty neighbour leaves it in atari; the
    // corner liberty of 'v' is left to the search.
    const char* diagram = R"(
        . v X . w a X . .
        . X . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(R"(
        . O X X O . X . .
        . X . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    int value = 0;
    int e = 0;
    EXPECT_EQ(root_eval(ab::marked(diagram, 'w'), WHITE, 3, 100, 20, BLACK, value, e), 1);
    EXPECT_EQ(value, TAC_LOSS);
    EXPECT_EQ(root_eval(ab::marked(diagram, 'v'), WHITE, 3, 100, 20, BLACK, value, e), 0);
    EXPECT_EQ(e, 1);
}

TEST_F(NodeTest, ThreeEnemiesInAtariEscapeBeforeTheLibertyEstimate)
{
    ASSERT_EQ(ab::setup(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . O X O . . .
        . . . X O X . . .
        . . . O . O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    int w = 4 * board_size + 4;
    int value = 0;
    int e = 0;
    EXPECT_EQ(root_eval(w, WHITE, 3, 100, 20, BLACK, value, e), 1);
    EXPECT_EQ(value, TAC_WIN);
    EXPECT_EQ(e, -99);
    EXPECT_EQ(tf::checked_read(point_string[w], WHITE, BLACK).answer, TAC_ESCAPES);
}

TEST_F(NodeTest, TranspositionsShareTheirCacheKey)
{
    ASSERT_EQ(ab::setup(atari_diagram), 0);
    // The hash words after Black, White, Black at the three points, from zero.
    auto key_after = [](int b1, int w, int b2) {
        board_hash = {0, 0};
        EXPECT_EQ(ab::play(b1, BLACK), 1);
        EXPECT_EQ(ab::play(w, WHITE), 1);
        EXPECT_EQ(ab::play(b2, BLACK), 1);
        std::array<uint32_t, 2> key = board_hash;
        ab::undo();
        ab::undo();
        ab::undo();
        EXPECT_EQ(board_hash, (std::array<uint32_t, 2>{0, 0}));
        return key;
    };
    std::array<uint32_t, 2> one = key_after(0, 8, 80);
    EXPECT_EQ(key_after(80, 8, 0), one);
    EXPECT_NE(key_after(8, 0, 80), one);
    EXPECT_EQ(tac_cache_slot(one[0], one[1]), tac_cache_slot(one[1], one[0]));
    EXPECT_EQ(tac_cache_slot(0x01020304u, 0), 0x01 ^ 0x02 ^ 0x03 ^ 0x04);
}

TEST_F(NodeTest, EveryReadLeavesTheBoardAsItWas)
{
    ASSERT_EQ(ab::setup(R"(
        . O X . . O X . .
        O X X . O X . X .
        . O X O . O X O .
        . . O X X O X . .
        . . . O X . . . .
        . X . . . . O . .
        X O X . . O X O .
        . X . . . . O . .
        . . . . . . . . .)"),
              0);
    tf::read_every_string();
}

} // namespace
