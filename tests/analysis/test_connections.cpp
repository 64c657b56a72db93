// Connection records and link maintenance: the links against their definitions after
// every game move and take-back of seeded random games, the adder's queue rules and id
// reuse, and the link kinds on small fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "gtp/log.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;
using values = std::vector<uint16_t>;

values list_of(cell_list head)
{
    values v;
    for (uint16_t c = head; c != EOL; c = list_next[c])
        v.push_back(list_value[c]);
    return v;
}

std::string check_text()
{
    std::string what;
    int r = conn_check(&what);
    return r == CONN_CHECK_OK ? "" : std::to_string(r) + ": " + what;
}

// The connection state of a new game: every id free, no link, no sight.
std::string new_game_text()
{
    values ids = list_of(free_conns);
    std::sort(ids.begin(), ids.end());
    if (ids.size() != MAX_CONNS || ids.back() != MAX_CONNS - 1 || std::adjacent_find(ids.begin(), ids.end()) != ids.end())
        return "free_conns " + std::to_string(ids.size()) + " last " + std::to_string(ids.empty() ? -1 : ids.back());
    for (int c = 0; c < MAX_CONNS; c++)
        for (int kind = 0; kind < NUM_LINK_KINDS; kind++)
            if ((*conn_counts_of[kind])[c] != 0 || (*conn_points_of[kind])[c] != EOL)
                return "record " + std::to_string(c);
    for (int s = 0; s < MAX_STRINGS; s++)
        if (string_conns[s] != EOL)
            return "string_conns " + std::to_string(s);
    for (int p = 0; p < MAX_POINTS; p++) {
        for (int kind = 0; kind < NUM_LINK_KINDS; kind++)
            if ((*point_conns_of[kind])[p] != EOL)
                return "point list " + std::to_string(p);
        for (int slot = 0; slot < NUM_DIR_SLOTS; slot++)
            if (line_sight_stone[p][slot] != NOSQUARE || line_sight_dist[p][slot] != 0)
                return "line of sight " + std::to_string(p);
    }
    return "";
}

class ConnTest : public ::testing::Test {
protected:
    void SetUp() override { new_game(9, 325, 1, 1000); }
};

// ---- Seeded random games --------------------------------------------------------

struct random_case {
    int size;
    int moves;
    int forbid_suicide;
    unsigned seed;
};

class ConnRandomGame : public ConnTest, public ::testing::WithParamInterface<random_case> {};

// One random game move of colour, every attempt checked; illegal attempts are taken
// back at once. Returns 1 when a stone was played.
int random_move(std::mt19937& rng, int color, int forbid_suicide, const std::string& where)
{
    for (int tries = 0; tries < 12; tries++) {
        int p = static_cast<int>(rng() % num_points);
        if (point_string[p] != NOSTRING || p == ko_point)
            continue;
        int r = place_stone(p, color, forbid_suicide);
        EXPECT_EQ(check_text(), "") << where << " placing " << p;
        if (r == PLACE_LEGAL)
            return 1;
        take_back_move();
        EXPECT_EQ(check_text(), "") << where << " taking back the illegal " << p;
    }
    EXPECT_EQ(place_stone(PASS, color, forbid_suicide), PLACE_LEGAL);
    return 0;
}

TEST_P(ConnRandomGame, LinksFollowTheirDefinitionsThroughPlayAndTakeBack)
{
    const random_case& rc = GetParam();
    new_game(rc.size, 325, 1, 1000);
    std::mt19937 rng(rc.seed);
    int captures = 0;
    int takebacks = 0;
    int links = 0;
    for (int i = 0; i < rc.moves && !HasFailure(); i++) {
        std::string where = "move " + std::to_string(i);
        random_move(rng, move_count & 1, rc.forbid_suicide, where);
        captures += move_captured[move_count - 1] != EOL;
        for (int c = 0; c < MAX_CONNS; c++)
            links += conn_in_use(c);
        if (rng() % 7 == 0) {
            for (int k = static_cast<int>(rng() % 4); k > 0 && move_count > 0; k--) {
                take_back_move();
                takebacks++;
                ASSERT_EQ(check_text(), "") << where << " after a take-back to " << move_count;
            }
        }
    }
    EXPECT_GT(captures, 10);
    EXPECT_GT(takebacks, 10);
    EXPECT_GT(links, 1000);
    while (move_count > 0 && !HasFailure()) {
        take_back_move();
        ASSERT_EQ(check_text(), "") << "final take-back to " << move_count;
    }
    EXPECT_EQ(new_game_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ConnRandomGame,
                         ::testing::Values(random_case{9, 300, 1, 11}, random_case{9, 300, 0, 12},
                                           random_case{9, 400, 1, 13}, random_case{19, 500, 1, 14},
                                           random_case{19, 500, 0, 15}),
                         [](const auto& info) {
                             return std::to_string(info.param.size) + "_" + std::to_string(info.param.seed);
                         });

} // namespace
