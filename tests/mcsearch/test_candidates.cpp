// New-node candidates with their priors, and the RAVE update of a node.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "mc_fixture.h"

using mc_fixture::point;

namespace {

std::unique_ptr<uct_node> fresh_node(const mc_board& b)
{
    auto node = std::make_unique<uct_node>();
    node->ply = b.mnum;
    node->color = b.to_move;
    node->threshold = 2;
    return node;
}

// Candidate point -> RAVE wins of the node.
std::map<int, int> candidate_wins(const uct_node& node)
{
    std::map<int, int> out;
    for (int i = 0; i < node.candidates; ++i) {
        EXPECT_EQ(node.rave_visits[i], 100);
        EXPECT_EQ(node.prior[i], (node.rave_wins[i] * 256 + 50) / 100);
        out[node.cand_move[i]] = node.rave_wins[i];
    }
    return out;
}

TEST(Candidates, NineByNineOpening)
{
    auto b = mc_fixture::new_board();
    mc_init_edge_line(9);
    mc_init(*b, 0, 7, 9, 1);
    auto node = fresh_node(*b);
    node_init_candidates(*b, *node, RULES_JAPANESE);
    ASSERT_EQ(node->candidates, 1);
    EXPECT_EQ(node->cand_move[0], MC_CENTER_9X9);
    EXPECT_EQ(node->rave_wins[0], 50);
    EXPECT_EQ(node->prior[0], 128);

    mc_play(*b, MC_CENTER_9X9, MC_BLACK);
    node = fresh_node(*b);
    node_init_candidates(*b, *node, RULES_JAPANESE);
    ASSERT_EQ(node->candidates, 2);
    EXPECT_EQ(node->cand_move[0], point(4, 2));
    EXPECT_EQ(node->cand_move[1], point(3, 2));
    EXPECT_EQ(node->rave_visits[1], 100);
    EXPECT_EQ(node->prior[1], 128);
}

TEST(Candidates, EmptyNineteenKeepsTheThirdAndFourthLines)
{
    auto b = mc_fixture::new_board();
    mc_init_edge_line(19);
    mc_init(*b, 0, 7, 19, 1);
    auto node = fresh_node(*b);
    node_init_candidates(*b, *node, RULES_JAPANESE);
    std::map<int, int> wins = candidate_wins(*node);
    // Rings on lines 3 and 4 (56 + 48 points) and search point 105, no pass.
    EXPECT_EQ(wins.size(), 105u);
    EXPECT_EQ(wins.count(MC_PASS), 0u);
    EXPECT_EQ(wins.at(point(2, 2)), 56);
    EXPECT_EQ(wins.at(point(3, 15)), 56);
    EXPECT_EQ(wins.at(point(9, 2)), 53);
    EXPECT_EQ(wins.at(MC_CENTER_9X9), 50);
    EXPECT_EQ(wins.count(point(9, 9)), 0u);
    EXPECT_EQ(wins.count(point(0, 5)), 0u);
}

TEST(Candidates, NearTheLastMovesAndUrgentMoves)
{
    // White's last stone is in atari; Black's capture is urgent.
    const char* diagram =
        ".........\n"
        ".........\n"
        ".........\n"
        "...X.....\n"
        "..XoX....\n"
        ".........\n"
        ".........\n"
        ".........\n"
        ".........\n";
    auto b = mc_fixture::new_board();
    mc_fixture::setup(*b, diagram, MC_BLACK);
    auto node = fresh_node(*b);
    node_init_candidates(*b, *node, RULES_CHINESE);
    std::map<int, int> wins = candidate_wins(*node);
    // The capture: 0.5, next to the last move, two steps from the move before, and
    // the urgent bonus 500 / 1000 + 0.1: held to 0.95.
    EXPECT_EQ(wins.at(point(3, 5)), 95);
    // Two steps from White's last stone and one from Black's stone before it: the
    // distance terms only.
    EXPECT_EQ(wins.at(point(5, 4)), 50 + 7 + 5);
    EXPECT_EQ(wins.count(MC_PASS), 0u);
}

TEST(Candidates, PassAfterAPassUnderJapaneseRules)
{
    const std::vector<mc_game_move> passes = {{MC_PASS, MC_BLACK}};
    for (int rules : {RULES_JAPANESE, RULES_CHINESE}) {
        SCOPED_TRACE(rules);
        auto b = mc_fixture::new_board();
        mc_fixture::setup(*b, ".....\n.X...\n...O.\n.....\n.....\n", MC_WHITE, 0, 1, passes);
        auto node = fresh_node(*b);
        node_init_candidates(*b, *node, rules);
        std::map<int, int> wins = candidate_wins(*node);
        EXPECT_EQ(wins.count(MC_PASS), rules == RULES_JAPANESE ? 1u : 0u);
        if (rules == RULES_JAPANESE) {
            EXPECT_EQ(node->cand_move[node->candidates - 1], MC_PASS);
        }
    }
}

TEST(Candidates, RaveUpdateCountsFirstPlayers)
{
    auto b = mc_fixture::new_board();
    mc_init_edge_line(9);
    mc_init(*b, 0, 7, 9, 1);
    auto node = std::make_unique<uct_node>();
    node->color = MC_BLACK;
    node->candidates = 4;
    node->children = 2;
    const int moves[4] = {point(2, 2), point(3, 3), point(4, 4), MC_PASS};
    for (int i = 0; i < 4; ++i) {
        node->cand_move[i] = moves[i];
        node->rave_visits[i] = 100;
        node->rave_wins[i] = 50;
    }
    b->amaf_color[point(2, 2)] = MC_BLACK;
    b->amaf_color[point(3, 3)] = MC_WHITE;
    b->amaf_color[MC_PASS] = MC_WHITE;
    node_rave_update(*b, *node, 1);
    EXPECT_EQ(node->rave_visits[0], 101);
    EXPECT_EQ(node->rave_wins[0], 51);
    EXPECT_EQ(node->rave_visits[1], 101);
    EXPECT_EQ(node->rave_wins[1], 50);
    EXPECT_EQ(node->rave_visits[2], 100);
    EXPECT_EQ(node->rave_visits[3], 101);
    EXPECT_FLOAT_EQ(node->child[0].rave_rate, 51.0f / 101.0f);
    EXPECT_FLOAT_EQ(node->child[1].rave_rate, 50.0f / 101.0f);
    EXPECT_FLOAT_EQ(node->child[2].rave_rate, 0.0f);
    node_rave_update(*b, *node, 0);
    EXPECT_EQ(node->rave_wins[0], 51);
    EXPECT_EQ(node->rave_wins[1], 51);
    EXPECT_EQ(node->rave_wins[3], 51);
}

}  // namespace
