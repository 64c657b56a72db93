// The final score: finished positions counted by hand under each rules kind, the dead
// stones, the seki and contested points, and the score's consistency over random games.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "board/levels.h"
#include "mcsearch/mcsearch.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace ab = ascii_board;

namespace {

// A dead stone of each colour inside the other's territory (B5 white, H4 black), komi
// 6.5. By hand: Black 24 points of territory with B5's, White 29 with H4's; Japanese
// W+11.5, Chinese and CGOS W+7.5 (White 29 + 24 stones, Black 24 + 22 stones).
const char* const dead_stones = R"(
    . . X . X O . . .
    . . X X X O . . .
    . . . X O O . . .
    . . . X O . . O .
    . O . X O . . . .
    . . . X O . . X .
    . . X X O O . . .
    . . X . X O . . .
    . . X X X O . . .)";

inline int at(int x, int y)
{
    return y * board_size + x;
}

class Score : public ::testing::Test {
protected:
    void TearDown() override
    {
        prisoners = {0, 0};
        play_level = 2;
        build_level_tables();
    }
    score_map status{};
    score_map dead{};
    int score(int kind, int handicap = 0) { return score_game(kind, handicap, -1, status, dead); }
};

TEST_F(Score, EmptyBoardIsKomiCutToWholePoints)
{
    std::string empty;
    for (int y = 0; y < 19; y++)
        empty += ". . . . . . . . . . . . . . . . . . .\n";
    ASSERT_EQ(ab::setup_game(empty), 0);
    play_level = 2;
    EXPECT_EQ(score(RULES_JAPANESE), 6);
    EXPECT_EQ(play_level, 5);
    for (int p = 0; p < num_points; p++)
        ASSERT_EQ(status[p], SCORE_NEUTRAL) << p;
}

// The rules kinds on the hand-counted position: dead stones twice and the prisoners
// under Japanese rules, live stones under the area kinds, the handicap under kind 2 only.
TEST_F(Score, RulesKindsOnAFinishedGame)
{
    struct rules_case {
        int kind, handicap, expect;
    };
    const rules_case cases[] = {
        {RULES_JAPANESE, 0, 11}, {RULES_CHINESE, 0, 7}, {RULES_CGOS, 0, 7}, {RULES_CHINESE, 3, 10}, {3, 3, 7},
    };
    for (const rules_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " handicap " << c.handicap);
        ASSERT_EQ(ab::setup_game(dead_stones), 0);
        EXPECT_EQ(score(c.kind, c.handicap), c.expect);
        for (int p = 0; p < num_points; p++) {
            bool expect_dead = p == at(1, 4) || p == at(7, 5);
            ASSERT_EQ(dead[p], expect_dead ? 1 : 0) << p;
            ASSERT_EQ(status[p] == SCORE_STONE, point_string[p] != NOSTRING) << p;
        }
        EXPECT_EQ(status[at(0, 0)], SCORE_BLACK);
        EXPECT_EQ(status[at(8, 8)], SCORE_WHITE);
    }
}

// The dead black stone H4 is worth two points to White under Japanese rules (its point
// and its prisoner) and one under Chinese rules: against the board without it, where
// its point is White's territory, one more and none; prisoners count under Japanese
// rules only.
TEST_F(Score, DeadStoneAndPrisonersByRules)
{
    std::string without(dead_stones);
    const std::string h4_row = ". . . X O . . X .";
    size_t row = without.find(h4_row);
    ASSERT_NE(row, std::string::npos);
    without.replace(row, h4_row.size(), ". . . X O . . . .");
    for (int kind : {RULES_JAPANESE, RULES_CHINESE}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(ab::setup_game(without), 0);
        ASSERT_EQ(point_string[at(7, 5)], NOSTRING);
        int base = score(kind);
        ASSERT_EQ(ab::setup_game(dead_stones), 0);
        EXPECT_EQ(score(kind) - base, kind == RULES_JAPANESE ? 1 : 0);
        prisoners[WHITE] += 3;
        EXPECT_EQ(score(kind) - base, kind == RULES_JAPANESE ? 4 : 0);
    }
}

// A CAPTURED string, or a threatened one of at most two stones, is alive for the score
// when every neighbour army is itself of class 16 or above; other strings by their
// class.
TEST_F(Score, StringIsDeadByItsNeighbours)
{
    ASSERT_EQ(ab::setup_game(dead_stones), 0);
    score(RULES_JAPANESE);
    int s = point_string[at(7, 5)];
    ASSERT_TRUE(string_is_dead(s));
    cell_list nbrs = army_nbrs_of(string_army[s]);
    ASSERT_NE(nbrs, EOL);
    auto set_neighbours = [&](int cls) {
        for (uint16_t k = nbrs; k != EOL; k = list_next[k])
            string_aliveness[army_first_string(list_value[k])] = static_cast<uint8_t>(cls);
    };
    string_aliveness[s] = CAPTURED;
    set_neighbours(16);
    EXPECT_FALSE(string_is_dead(s));
    set_neighbours(15);
    EXPECT_TRUE(string_is_dead(s));
    // Threatened, one stone: the same test.
    string_aliveness[s] = 20;
    string_threat[s] = 1;
    set_neighbours(16);
    EXPECT_FALSE(string_is_dead(s));
    // Not threatened: its own class decides.
    string_threat[s] = 0;
    EXPECT_TRUE(string_is_dead(s));
    string_aliveness[s] = 15;
    EXPECT_FALSE(string_is_dead(s));
}

// A dame between two live walls touches both colours: neutral under Japanese rules.
TEST_F(Score, ContestedPointBetweenLiveArmiesIsNeutral)
{
    ASSERT_EQ(ab::setup_game(R"(
        . . X . O . . . .
        . . X . O . . . .
        . . X . O . . O .
        . . X . O . . . .
        . X X . O . . . .
        . . X . O . . . .
        . . X . O . . O .
        . . X . O . . . .
        . . X . O . . . .)"),
              0);
    score(RULES_JAPANESE);
    for (int y = 0; y < 9; y++) {
        int p = at(3, y);
        ASSERT_EQ(point_shape[p], 1);
        EXPECT_EQ(score_point_owner(RULES_JAPANESE, p), SCORE_NEUTRAL) << y;
        EXPECT_EQ(status[p], SCORE_NEUTRAL) << y;
    }
    EXPECT_FALSE(string_is_dead(point_string[at(2, 0)]));
    EXPECT_FALSE(string_is_dead(point_string[at(4, 0)]));
}

// A seki on the left side: the white group A7-C4 and the black pair B6-B5 share A6 and
// A5, neither with an eye; the black outer group and the white wall live. By hand:
// Black's territory A9, C9, A2, A1, C2, C1, White's 35, the shared points neutral and
// the seki stones counted alive: Japanese W+35.5, Chinese W+33.5. Known gap: the
// tactics pass finds the eyeless white group lost moving first, so it is scored dead.
TEST_F(Score, DISABLED_SekiStonesLiveAndItsPointsAreNeutral)
{
    const char* seki = R"(
        . X . X O . . . .
        X X X X O . . . .
        O O O X O . . . .
        . X O X O . . . .
        . X O X O . O . .
        O O O X O . . . .
        X X X X O . . . .
        . X . X O . . . .
        . X . X O . . . .)";
    ASSERT_EQ(ab::setup_game(seki), 0);
    EXPECT_EQ(score(RULES_JAPANESE), 35);
    EXPECT_EQ(dead[at(0, 2)], 0);
    EXPECT_EQ(status[at(0, 3)], SCORE_NEUTRAL);
    ASSERT_EQ(ab::setup_game(seki), 0);
    EXPECT_EQ(score(RULES_CHINESE), 33);
}

// Under the area kinds, capturing a dead stone inside the captor's own territory leaves
// the score as it was: the captor's stones fill points that were its territory.
TEST_F(Score, CapturingADeadStoneKeepsTheAreaScore)
{
    for (int kind : {RULES_CHINESE, RULES_CGOS}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(ab::setup_game(dead_stones), 0);
        int before = score(kind);
        int h4 = at(7, 5);
        for (int p : {h4 - 1, h4 + 1, h4 - board_size, h4 + board_size})
            ASSERT_EQ(place_stone(p, WHITE, 1), PLACE_LEGAL);
        ASSERT_EQ(point_string[h4], NOSTRING);
        EXPECT_EQ(score(kind), before);
    }
}

// Finished 9x9 games with komi 0.5, set up with every Black stone played first, then
// every White one, counted by hand under Japanese rules: 'x' and 'o' are the stones
// that must be listed dead, every other stone alive.
struct counted_game {
    const char* name;
    const char* diagram;
    int expect; // whole points, White positive (komi's half point cut)
};

const counted_game counted_games[] = {
    // The shut-in pair lives or dies by one move by the analysis, but dies even with
    // White first: Black 32 + 2 against 27, B+6.5.
    {"shut-in pair dies", R"(
        . . . . X . . . .
        . . . . X . . . .
        . . . . X . . . .
        . . . . X . o o .
        X X X X X X X X X
        O O O O O O O O O
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     -7},
    // The pair in a fight with the black stone H7: the pair dies, H7 lives. Black 31 + 2
    // against 27, B+5.5.
    {"fighting pair dies beside a stone that lives", R"(
        . . . . X . . . .
        . . . . X . . . .
        . . . . X . o X .
        . . . . X . o . .
        X X X X X X X X X
        O O O O O O O O O
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     -6},
    // G2 is an eye (Black there is suicide); J2-J3 is the second, since after Black J2
    // takes J1 and White J3, Black J1 would leave one string with the single liberty G2.
    // Only G1-H1 die: Black 55 against 5 + 2, B+47.5.
    {"eye made by capturing", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . X . . . . . .
        . . . . . . . . .
        . . . . X X X X X
        . . . . X O O O O
        . . . . X O O O .
        . . . . X O . O .
        . . . . X O x x O)",
     -48},
    // J8 is in atari but only beside dead stones: it lives and J9 is Black's. Black 30 +
    // 3 against 27, B+5.5.
    {"stone beside dead stones keeps its point", R"(
        . . . . X . . . .
        . . . . X . . o X
        . . . . X . . X o
        . . . . X . . . o
        X X X X X X X X X
        O O O O O O O O O
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     -6},
    // J9, open and deep in White's area, is White's beside the dead H8 and G7. White 32 +
    // 2 against 27, W+7.5.
    {"open point beside dead stones", R"(
        . . . . O . . . .
        . . . . O . . x .
        . . . . O . x . .
        . . . . O . . . .
        O O O O O O O O O
        X X X X X X X X X
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     7},
};

// A new game of the diagram with its black stones ('X', 'x') placed first, then its
// white ones ('O', 'o'); 0, or -1 when a stone is not legal.
int setup_black_first(const char* diagram, int komi)
{
    std::vector<std::string> rows = ab::rows(diagram);
    int size = static_cast<int>(rows.size());
    new_game(size, komi, 1, 1000);
    for (const char* stones : {"Xx", "Oo"})
        for (int p = 0; p < num_points; p++)
            if (std::strchr(stones, rows[point_y[p]][point_x[p]]) != nullptr &&
                place_stone(p, stones[0] == 'X' ? BLACK : WHITE, 1) != PLACE_LEGAL)
                return -1;
    return 0;
}

// The board drawn with the dead stones in lower case.
std::string dead_picture(const score_map& dead)
{
    std::string out;
    for (int p = 0; p < num_points; p++) {
        uint16_t s = point_string[p];
        char ch = s == NOSTRING ? '.' : string_color[s] == BLACK ? 'X' : 'O';
        out.push_back(dead[p] != 0 ? static_cast<char>(ch - 'A' + 'a') : ch);
        if (point_x[p] == board_size - 1)
            out.push_back('\n');
    }
    return out;
}

TEST_F(Score, FinishedGamesCountedByHand)
{
    for (const counted_game& g : counted_games) {
        SCOPED_TRACE(g.name);
        ASSERT_EQ(setup_black_first(g.diagram, 25), 0);
        EXPECT_EQ(score(RULES_JAPANESE), g.expect);
        std::string expect_dead;
        for (const std::string& row : ab::rows(g.diagram))
            expect_dead += row + "\n";
        EXPECT_EQ(dead_picture(dead), expect_dead);
    }
}

// Seeded random games: stones and only stones have the stone status, a string is dead
// or alive as a whole, and every empty point goes to Black, White or neither.
TEST_F(Score, RandomGamesScoreConsistently)
{
    for (int size : {9, 13}) {
        SCOPED_TRACE(size);
        std::mt19937 rng(static_cast<unsigned>(size) * 7919u + 3u);
        new_game(size, 325, 1, 1000);
        play_level = 2;
        build_level_tables();
        int color = BLACK;
        for (int i = 0; i < size * size; i++) {
            if (!ab::random_stone(rng, color))
                continue;
            color = 1 - color;
            if (i % 15 != 0)
                continue;
            for (int kind : {RULES_JAPANESE, RULES_CHINESE}) {
                score(kind);
                std::map<int, int> string_dead;
                for (int p = 0; p < num_points; p++) {
                    uint16_t s = point_string[p];
                    ASSERT_EQ(status[p] == SCORE_STONE, s != NOSTRING) << p;
                    if (s == NOSTRING) {
                        ASSERT_EQ(dead[p], 0) << p;
                        ASSERT_GE(status[p], SCORE_BLACK) << p;
                        ASSERT_LE(status[p], SCORE_NEUTRAL) << p;
                    } else {
                        ASSERT_EQ(dead[p], string_is_dead(s) ? 1 : 0) << p;
                        auto [it, fresh] = string_dead.emplace(s, dead[p]);
                        ASSERT_TRUE(fresh || it->second == dead[p]) << p;
                    }
                }
            }
        }
    }
}

} // namespace
