// Point owners, influence and territory: a lone stone's spread, lines held back by the
// opponent, the edge scaling and open-point rules, walled and contested points, strings
// that spread nothing or spread reversed, the scoring field, the owners pass, and
// seeded random games on 7x7, 9x9 and 19x19 checking territory_total and the fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/influence_memo.h"
#include "board/board.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;

using field_t = std::array<int16_t, MAX_POINT_COLORS>;

void use_level(int level)
{
    play_level = level;
    build_level_tables();
}

int W(int d, int cls = 1)
{
    return d <= INFLUENCE_DISTANCES ? influence_weights[d - 1][cls] : 0;
}

int pt(int x, int y)
{
    return y * board_size + x;
}

// Every active string of color gets the class byte and mean life.
void set_status(int color, uint8_t byte, int life)
{
    for (int s = 0; s < string_count; s++)
        if (string_active[s] && string_color[s] == color) {
            string_aliveness[s] = byte;
            string_mean_life[s] = static_cast<int8_t>(life);
        }
}

int territory_sum()
{
    int sum = 0;
    for (int p = 0; p < num_points; p++)
        sum += point_territory[p];
    return sum;
}

// What must hold after every pass: the total is the sum, values stay within a point,
// stones carry no influence and no territory, the spread is never negative. The scoring
// field is looked at only when it was just rebuilt.
std::string field_fault(bool scoring = false)
{
    if (territory_sum() != territory_total)
        return "territory_total " + std::to_string(territory_total) + " for " + std::to_string(territory_sum());
    for (int p = 0; p < num_points; p++) {
        std::string at = " at " + std::to_string(p);
        if (point_territory[p] < -50 || point_territory[p] > 50)
            return "territory " + std::to_string(point_territory[p]) + at;
        for (int c = BLACK; c <= WHITE; c++) {
            int spread = influence[2 * p + c];
            int scored = scoring ? scoring_influence[2 * p + c] : 0;
            if (spread < 0 || scored < 0)
                return "negative influence" + at;
            if (point_string[p] != NOSTRING && (spread != 0 || scored != 0))
                return "influence on a stone" + at;
        }
        if (point_string[p] != NOSTRING && point_territory[p] != 0)
            return "territory on a stone" + at;
    }
    return "";
}

class Influence : public ::testing::Test {
protected:
    void TearDown() override { use_level(2); }
};

TEST_F(Influence, EmptyBoardHasNoInfluenceAndNoTerritory)
{
    for (int size : {7, 9, 19}) {
        SCOPED_TRACE(size);
        new_game(size, 325, 1, 1000);
        use_level(5);
        run_eval_passes(DIRTY_FULL);
        update_scoring_influence(EOL);
        EXPECT_EQ(territory_total, 0);
        for (int p = 0; p < num_points; p++) {
            EXPECT_EQ(point_territory[p], 0);
            EXPECT_EQ(influence[2 * p] | influence[2 * p + 1], 0);
            EXPECT_EQ(scoring_influence[2 * p] | scoring_influence[2 * p + 1], 0);
        }
    }
}

// On an empty board a stone anywhere reaches each point with the weight of its
// distance in steps: its lines along the axes, its wedges between them, along the
// edges and into the corners, and nothing past a side.
TEST_F(Influence, LoneStoneSpreadsByDistance)
{
    for (int size : {7, 9, 19}) {
        for (int level : {3, 5}) {
            SCOPED_TRACE(testing::Message() << size << "x" << size << " level " << level);
            new_game(size, 325, 1, 1000);
            use_level(level);
            for (int x = 0; x < num_points; x++) {
                if (point_edge[x] < 2)
                    continue;
                field_t field{};
                radiate_from_stone(field, x, 1, WHITE, influence_weights, 1.0);
                for (int p = 0; p < num_points; p++) {
                    int d = std::abs(point_x[p] - point_x[x]) + std::abs(point_y[p] - point_y[x]);
                    ASSERT_EQ(field[2 * p + WHITE], d == 0 ? 0 : W(d))
                        << "from " << int{point_x[x]} << "," << int{point_y[x]} << " at " << int{point_x[p]} << ","
                        << int{point_y[p]};
                    ASSERT_EQ(field[2 * p + BLACK], 0);
                }
            }
        }
    }
}

// From the first line beside a corner, the wedge that starts on the side goes no
// further along it: the side's column past the corner gets nothing. Each point shows
// the distance whose weight it got ('#' the stone, 'a' 10).
TEST_F(Influence, FirstLineStoneBesideTheCorner)
{
    new_game(7, 325, 1, 1000);
    use_level(5);
    const char* expected = R"(
        1 # 1 2 3 4 5
        2 1 2 3 4 5 6
        . 2 3 4 5 6 7
        . 3 4 5 6 7 8
        . 4 5 6 7 8 9
        . 5 6 7 8 9 a
        . 6 7 8 9 a .)";
    field_t field{};
    int x = pt(1, 0);
    radiate_from_stone(field, x, 1, WHITE, influence_weights, 1.0);
    std::string drawn;
    for (int p = 0; p < num_points; p++) {
        int v = field[2 * p + WHITE];
        char ch = '?';
        if (p == x)
            ch = '#';
        else if (v == 0)
            ch = '.';
        for (int d = 1; d <= 10; d++)
            if (v != 0 && v == W(d))
                ch = d == 10 ? 'a' : static_cast<char>('0' + d);
        drawn += ch;
    }
    std::string want;
    for (const std::string& row : ab::rows(expected))
        want += row;
    EXPECT_EQ(drawn, want);
}

// The White stone at the left end of the row walks right; Black stones next to the
// row hold the line back.
TEST_F(Influence, LinesHeldBackByTheOpponent)
{
    struct line_case {
        const char* name;
        const char* diagram;
        int strength; // of the record joining the Black stones, -1 none
        std::vector<int> expected;
    };
    use_level(5);
    const line_case cases[] = {
        {"open row", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            O . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         -1, {W(1), W(2), W(3), W(4), W(5)}},
        {"opponent beside the third point: half back", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            O . . . . . . . .
            . . . X . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         -1, {W(1), W(2), W(3) - W(3) / 2, 0, 0}},
        {"opponent beside the fourth point: half back", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            O . . . . . . . .
            . . . . X . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         -1, {W(1), W(2), W(3), W(4) - W(4) / 2, 0}},
        {"second point lightly walled: skips one", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            O . . . . . . . .
            . . X . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         -1, {W(1), W(2), W(4), W(5), W(6)}},
        {"second point walled on two sides: half back", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . X . . . . . .
            O . . . . . . . .
            . . X . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         -1, {W(1), W(2) - W(2) / 2, 0, 0, 0}},
        {"first point contested: skips one", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            O . . . . . . . .
            . X . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         -1, {W(1), W(3), W(4), W(5), W(6)}},
        {"first point between two stones joined weakly", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . X . . . . . . .
            O . . . . . . . .
            . X . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         5, {W(1), W(3), W(4), W(5), W(6)}},
        {"first point between two stones joined for good: stops", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . X . . . . . . .
            O . . . . . . . .
            . X . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         6, {W(1), 0, 0, 0, 0}},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup_game(c.diagram), 0);
        use_level(5);
        if (c.strength >= 0) {
            int conn = conn_find(point_string[pt(1, 3)], point_string[pt(1, 5)]);
            ASSERT_NE(conn, NOCONN);
            conn_strength[conn] = static_cast<int8_t>(c.strength);
        }
        field_t field{};
        radiate_from_stone(field, pt(0, 4), 1, WHITE, influence_weights, 1.0);
        for (size_t k = 0; k < c.expected.size(); k++)
            EXPECT_EQ(field[2 * pt(static_cast<int>(k) + 1, 4) + WHITE], c.expected[k]) << "step " << k + 1;
    }
}

// The factor scales each weight and cuts it toward zero.
TEST_F(Influence, FactorCutsEachWeightTowardZero)
{
    new_game(19, 325, 1, 1000);
    use_level(5);
    field_t field{};
    // Class 9 weighs 56, 37, 25 and 17 at distances 1 to 4.
    radiate_from_stone(field, pt(9, 9), 9, BLACK, influence_weights, 0.3);
    const int expected[] = {16, 11, 7, 5};
    for (int d = 1; d <= 4; d++)
        EXPECT_EQ(field[2 * pt(9 + d, 9) + BLACK], expected[d - 1]) << d;
}

TEST_F(Influence, EdgeScalingOfOpenPoints)
{
    struct scale_case {
        int x, y, color, raw, scaled, territory;
    };
    // On 19x19: the corner x4; the first line x(2 + 8/9) beside the corner, x(2 + 2/5)
    // one further, else x2; the second line x(1 + 8/9), x(1 + 52/81), x(1 + 4/9); the
    // third x(1 + 2/5) and x(1 + 1/5); unchanged further in.
    const scale_case cases[] = {
        {0, 0, WHITE, 20, 80, 20},   {1, 0, WHITE, 20, 57, 14}, {2, 0, WHITE, 20, 48, 12},
        {5, 0, WHITE, 20, 40, 10},   {1, 1, WHITE, 20, 37, 9},  {1, 2, WHITE, 20, 32, 8},
        {1, 5, WHITE, 20, 28, 7},    {2, 2, WHITE, 20, 28, 7},  {2, 5, WHITE, 20, 24, 6},
        {9, 9, WHITE, 20, 20, 5},    {0, 18, BLACK, 20, 80, -20}, {18, 17, BLACK, 9, 26, -6},
        {0, 0, WHITE, 113, 452, 50},
    };
    new_game(19, 325, 1, 1000);
    use_level(5);
    for (const scale_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.raw);
        influence.fill(0);
        int p = pt(c.x, c.y);
        influence[2 * p + c.color] = static_cast<int16_t>(c.raw);
        influence_to_territory();
        EXPECT_EQ(influence[2 * p + c.color], c.scaled);
        EXPECT_EQ(point_territory[p], c.territory);
        EXPECT_EQ(territory_total, c.territory);
    }
}

// Points with no influence of either colour keep none and lose the territory they held,
// the walled-in and contested ones too when the territory comes from influence alone.
TEST_F(Influence, PointsWithNoInfluenceLoseTheirTerritory)
{
    new_game(9, 325, 1, 1000);
    use_level(5);
    ASSERT_EQ(place_stone(pt(4, 4), BLACK, 1), PLACE_LEGAL);
    influence.fill(0);
    const int open = pt(0, 8);
    const int stone = pt(4, 4);
    ASSERT_EQ(point_shape[open], SHAPE_OPEN);
    ASSERT_NE(point_shape[stone], SHAPE_OPEN);
    for (int p : {open, stone}) {
        point_territory[p] = 30;
        territory_total += 30;
    }
    influence_to_territory();
    EXPECT_EQ(point_territory[open], 0);
    EXPECT_EQ(point_territory[stone], 0);
    EXPECT_EQ(territory_total, 0);
    EXPECT_EQ(influence[2 * open + BLACK], 0);
    EXPECT_EQ(influence[2 * open + WHITE], 0);
}

TEST_F(Influence, OpenPointTerritoryRules)
{
    struct rule_case {
        const char* name;
        int b, w, dist_b, dist_w, edge_count, edge_flags, territory;
    };
    const rule_case cases[] = {
        {"both strong and near, White far ahead", 40, 190, 5, 2, 0, 0, 9},
        {"both strong and near, Black stones close", 40, 190, 3, 2, 0, 0, 0},
        {"both strong and near, Black far ahead", 190, 40, 2, 4, 0, 0, -9},
        {"both strong and near, even", 100, 100, 2, 2, 0, 0, 0},
        {"both weak", 20, 30, 40, 40, 0, 0, 0},
        {"White overwhelming", 40, 250, 40, 40, 0, 0, 40},
        {"Black overwhelming", 250, 40, 40, 40, 0, 0, -40},
        {"both overwhelming", 250, 250, 40, 40, 0, 0, -12},
        {"White twice Black", 10, 100, 40, 40, 0, 0, 20},
        {"neither twice the other", 60, 100, 40, 40, 0, 0, 0},
        {"Black twice White", 150, 40, 40, 40, 0, 0, -17},
        {"nothing", 0, 0, 40, 40, 0, 0, 0},
        {"edge point touching the other colour", 34, 150, 40, 40, 1, 2, 0},
        {"edge point only open inward", 34, 150, 40, 40, 1, 1, 20},
        {"more than the limit", 0, 500, 40, 40, 0, 0, 50},
    };
    new_game(19, 325, 1, 1000);
    use_level(5);
    int p = pt(9, 9);
    for (const rule_case& c : cases) {
        SCOPED_TRACE(c.name);
        influence.fill(0);
        influence[2 * p + BLACK] = static_cast<int16_t>(c.b);
        influence[2 * p + WHITE] = static_cast<int16_t>(c.w);
        dist_to_color[2 * p + BLACK] = static_cast<uint8_t>(c.dist_b);
        dist_to_color[2 * p + WHITE] = static_cast<uint8_t>(c.dist_w);
        edge_count[p] = static_cast<uint8_t>(c.edge_count);
        edge_flags[p] = static_cast<uint8_t>(c.edge_flags);
        influence_to_territory();
        EXPECT_EQ(point_territory[p], c.territory);
        EXPECT_EQ(territory_total, c.territory);
    }
}

// Points that are not open take their value from the owner's life.
TEST_F(Influence, WalledAndContestedPoints)
{
    struct value_case {
        const char* name;
        const char* diagram;
        int white_life, black_life;
        uint8_t white_class, black_class;
        int territory; // at the point marked '*'
    };
    const value_case cases[] = {
        {"walled by White, life 50", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . O . . . .
            . . . O * O . . .
            . . . . O . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         50, 0, 1, 1, 50},
        {"walled by Black, life 50", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . X . . . .
            . . . X * X . . .
            . . . . X . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         0, 50, 1, 1, -50},
        {"walled by White, life -30", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . O . . . .
            . . . O * O . . .
            . . . . O . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         -30, 0, 1, 1, -30},
        // No Black stone near: the full life, by the point's own influence over 200,
        // 50 x 113 / 200.
        {"beside a lone White stone", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . O * . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         50, 0, 1, 1, 28},
        {"contested between equals", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . X * O . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         50, 50, 1, 1, 0},
        // A dead owner beside a string of its class and the other colour leaves it to
        // neither.
        {"contested between dead equals", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . X * O . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         -40, -40, 20, 20, 0},
        // A contested point goes to its weakest neighbour, here a dead string; with no
        // flag raised by the neighbours it is the opponent's by the owner's life.
        {"contested beside dead Black stones", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . X . . . .
            . . . X * O . . .
            . . . . O . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         50, -40, 1, 20, 40},
        {"contested beside dead White stones", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . X . . . .
            . . . X * O . . .
            . . . . O . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         -40, 50, 20, 1, -40},
    };
    for (const value_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup_game(c.diagram), 0);
        use_level(5);
        run_eval_passes(DIRTY_FULL);
        set_status(WHITE, c.white_class, c.white_life);
        set_status(BLACK, c.black_class, c.black_life);
        update_point_owners();
        update_influence(EOL);
        int p = ab::marked(c.diagram, '*');
        EXPECT_EQ(point_territory[p], c.territory);
        EXPECT_EQ(field_fault(), "");
    }
}

// A stone's point is worth nothing, and its edge figures are cleared with it.
TEST_F(Influence, StoneClearsItsEdgeFigures)
{
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"),
              0);
    int x = pt(3, 3);
    edge_count[x] = 3;
    edge_flags[x] = 1;
    EXPECT_EQ(point_territory_value(x, EOL), 0);
    EXPECT_EQ(edge_count[x], 0);
    EXPECT_EQ(edge_flags[x], 0);
}

// The White stone at e5 touches the Black stone at e4, its first enemy.
const char* const captured_pair = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . O . . . .
    . . . . X . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

TEST_F(Influence, CapturedAndForcedStrings)
{
    struct spread_case {
        const char* name;
        uint8_t white_byte;
        int white_life;
        uint8_t black_byte;
        bool force_white;
        int white_above, black_above; // influence at e6, which only the White stone reaches
    };
    use_level(5);
    const int dead_w1 = dead_influence_weights[0][CAPTURED];
    const int dead_w1_forced = dead_influence_weights[0][ALIVE_UNDECIDED];
    const spread_case cases[] = {
        {"captured, strong enemy: nothing", CAPTURED, -50, 16, false, 0, 0},
        {"captured, weaker enemy: spreads for the enemy", CAPTURED, -50, 1, false, 0, dead_w1},
        {"alive", 1, 50, 1, false, W(1), 0},
        {"alive, forced: spreads for the enemy", 1, 50, 1, true, 0, dead_w1_forced},
        {"captured, forced: spreads as alive", CAPTURED, -50, 16, true, W(1, ALIVE_MAX), 0},
    };
    for (const spread_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup_game(captured_pair), 0);
        use_level(5);
        set_status(WHITE, c.white_byte, c.white_life);
        set_status(BLACK, c.black_byte, 50);
        cell_list forced = EOL;
        if (c.force_white)
            list_insert_sorted(point_string[pt(4, 4)], forced);
        update_influence(forced);
        list_free(forced);
        int above = pt(4, 3);
        EXPECT_EQ(influence[2 * above + WHITE], c.white_above);
        EXPECT_EQ(influence[2 * above + BLACK], c.black_above);
        EXPECT_EQ(field_fault(), "");
    }
}

TEST_F(Influence, ScoringInfluenceByThreatAndClass)
{
    struct scoring_case {
        const char* name;
        uint8_t byte;
        uint8_t threat;
        bool forced;
        int expected; // at the neighbour e6
    };
    use_level(5);
    const int s1 = scoring_weights[0][1];
    const scoring_case cases[] = {
        {"safe", 1, 0, false, s1},
        {"threatened with the kos", 1, 1, false, static_cast<int>(s1 * 0.5)},
        {"threatened", 1, 2, false, static_cast<int>(s1 * 0.25)},
        {"waiting for another look", 1 | REEVAL_BIT, 0, false, 0},
        {"new string: no weight", ALIVE_NEW, 0, false, 0},
        {"dead", 20, 0, false, scoring_weights[0][20]},
        {"weak, forced", 10, 0, true, 0},
        {"dead, forced", 20, 0, true, s1},
    };
    for (const scoring_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup_game(captured_pair), 0);
        use_level(5);
        set_status(WHITE, c.byte, 0);
        set_status(BLACK, 1 | REEVAL_BIT, 0);
        uint16_t s = point_string[pt(4, 4)];
        string_threat[s] = c.threat;
        cell_list forced = EOL;
        if (c.forced)
            list_insert_sorted(s, forced);
        update_scoring_influence(forced);
        list_free(forced);
        EXPECT_EQ(scoring_influence[2 * pt(4, 3) + WHITE], c.expected);
        EXPECT_EQ(scoring_influence[2 * pt(4, 3) + BLACK], 0);
    }
}

// Strings of many classes and factors, each class and factor met again after more
// others than a short run of recent rows would hold: every string spreads by the row of
// its own class and factor, as a field summed stone by stone shows.
TEST_F(Influence, StringsOfManyClassesAndFactorsEachTakeTheirOwnRow)
{
    new_game(19, 325, 1, 1000);
    use_level(5);
    std::vector<int> classes;
    for (int c = 0; c < REEVAL_BIT && classes.size() < 4; c++)
        if (scoring_weights[0][c] != 0)
            classes.push_back(c);
    ASSERT_GE(classes.size(), 3u);
    const uint8_t threats[] = {0, 1, 2};
    const double factors[] = {1.0, 0.5, 0.25};
    int kinds = static_cast<int>(classes.size()) * 3;
    field_t expected{};
    int color = BLACK;
    int placed = 0;
    for (int y = 1; y < 19; y += 3)
        for (int x = 1; x < 19; x += 3) {
            int p = pt(x, y);
            ASSERT_EQ(place_stone(p, color, 1), PLACE_LEGAL);
            int kind = placed++ % kinds;
            int cls = classes[static_cast<size_t>(kind % static_cast<int>(classes.size()))];
            int t = kind / static_cast<int>(classes.size());
            uint16_t s = point_string[p];
            string_aliveness[s] = static_cast<uint8_t>(cls);
            string_threat[s] = threats[t];
            color = 1 - color;
        }
    ASSERT_GT(placed, 2 * kinds);
    for (int p = 0; p < num_points; p++) {
        uint16_t s = point_string[p];
        if (s == NOSTRING)
            continue;
        double f = factors[string_threat[s]];
        radiate_from_stone(expected, p, string_aliveness[s], string_color[s], scoring_weights, f);
    }
    update_scoring_influence(EOL);
    EXPECT_EQ(scoring_influence, expected);
}

// The radiation memo: a pass that reads what a kept pass read gets its field back; a
// change of anything the radiation reads radiates afresh, and the field is the one a
// pass with nothing kept finds. A change the radiation does not read keeps the field.
TEST_F(Influence, RadiationMemoRedoesAPassWhoseReadsChanged)
{
    struct change_case {
        const char* name;
        void (*apply)();
        bool read;
    };
    // White's string is on e5, Black's on e4; e6 and e7 lie on White's line upward.
    const change_case cases[] = {
        {"nothing", [] {}, false},
        {"Black's edge territory on the line, contested",
         [] {
             edge_count[pt(4, 3)] = 1;
             edge_owner[pt(4, 3)] = BLACK;
             point_shape[pt(4, 3)] = 1; // contested
         },
         true},
        {"White's class", [] { set_status(WHITE, 10, 0); }, true},
        {"a stone on the line", [] { ASSERT_EQ(place_stone(pt(4, 2), BLACK, 1), PLACE_LEGAL); }, true},
        {"White's threat", [] { string_threat[point_string[pt(4, 4)]] = 2; }, false},
        {"territory and distances", [] {
             point_territory[pt(4, 2)] = 7;
             dist_to_color[2 * pt(4, 2) + BLACK] = 1;
         },
         false},
    };
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup_game(captured_pair), 0);
        use_level(5);
        set_status(WHITE, 1, 30);
        set_status(BLACK, 1, 30);
        update_influence(EOL);
        c.apply();
        int64_t hits = influence_memo_hits;
        int64_t runs = influence_memo_runs;
        update_influence(EOL);
        field_t kept = influence;
        EXPECT_EQ(influence_memo_hits - hits, c.read ? 0 : 1);
        EXPECT_EQ(influence_memo_runs - runs, c.read ? 1 : 0);
        influence_memo_clear();
        update_influence(EOL);
        EXPECT_EQ(kept, influence);
    }
}

// A position evaluated again after a move tried and taken back finds every field its
// passes radiate kept, and they are the fields of passes with nothing kept.
TEST_F(Influence, RadiationMemoAnswersAPositionAfterATakeBack)
{
    new_game(9, 325, 1, 1000);
    use_level(5);
    const int moves[][3] = {{2, 2, BLACK}, {6, 6, WHITE}, {2, 6, BLACK}, {6, 2, WHITE}, {4, 4, BLACK}};
    for (const auto& m : moves)
        ASSERT_EQ(place_stone(pt(m[0], m[1]), m[2], 1), PLACE_LEGAL);
    run_eval_passes(DIRTY_FULL);
    update_scoring_influence(EOL);
    ASSERT_EQ(place_stone(pt(4, 6), WHITE, 1), PLACE_LEGAL);
    run_eval_passes(0);
    update_scoring_influence(EOL);
    take_back_move();
    int64_t hits = influence_memo_hits;
    int64_t runs = influence_memo_runs;
    run_eval_passes(0);
    update_scoring_influence(EOL);
    EXPECT_GE(influence_memo_hits - hits, 2);
    EXPECT_EQ(influence_memo_runs, runs);
    field_t spread = influence;
    field_t scored = scoring_influence;
    influence_memo_clear();
    run_eval_passes(0);
    update_scoring_influence(EOL);
    EXPECT_EQ(spread, influence);
    EXPECT_EQ(scored, scoring_influence);
}

// A pass the memo cannot answer walks again only the stones whose row changed or whose
// walk read a point whose view changed, and its field is the one a pass with nothing
// kept finds. Black's pair on d4-d5 and White's on q15-q16 lie too far apart on 19x19 for
// either's walks to reach the other, and t2 lies beyond both.
TEST_F(Influence, SpreadWalksAgainOnlyTheStonesThatReadAChange)
{
    struct change_case {
        const char* name;
        void (*apply)();
        int walks_min;
        int walks_max;
    };
    const change_case cases[] = {
        {"White's edge territory on Black's line",
         [] {
             edge_count[pt(3, 6)] = 1;
             edge_owner[pt(3, 6)] = WHITE;
         },
         1, 2},
        {"a shape on Black's line", [] { point_shape[pt(3, 5)] = 3; }, 1, 2},
        {"edge territory no walk reaches",
         [] {
             edge_count[pt(18, 1)] = 1;
             edge_owner[pt(18, 1)] = BLACK;
         },
         0, 0},
        {"White's class", [] { set_status(WHITE, 10, 0); }, 2, 2},
        {"a Black stone beside White",
         [] { ASSERT_EQ(place_stone(pt(15, 12), BLACK, 1), PLACE_LEGAL); },
         3, 3},
    };
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.name);
        new_game(19, 325, 1, 1000);
        use_level(5);
        const int stones[][3] = {{3, 3, BLACK}, {3, 4, BLACK}, {15, 15, WHITE}, {15, 14, WHITE}};
        for (const auto& m : stones)
            ASSERT_EQ(place_stone(pt(m[0], m[1]), m[2], 1), PLACE_LEGAL);
        set_status(WHITE, 1, 30);
        set_status(BLACK, 1, 30);
        influence_memo_clear();
        update_influence(EOL);
        c.apply();
        set_status(BLACK, 1, 30);
        int64_t runs = influence_memo_runs;
        int64_t walks = influence_spread_walks;
        update_influence(EOL);
        field_t kept = influence;
        EXPECT_EQ(influence_memo_runs - runs, 1);
        EXPECT_GE(influence_spread_walks - walks, c.walks_min);
        EXPECT_LE(influence_spread_walks - walks, c.walks_max);
        influence_memo_clear();
        update_influence(EOL);
        EXPECT_EQ(kept, influence);
    }
}

// A stone whose row changes walks again; when the new row's weights fall below 1 at the
// same distances as the old one's, the walk keeps its path and the spread gives its adds
// the new weights, the half taken back where White cuts a line short included. Either
// way the field is the one a pass with nothing kept finds. Black's class 3 spreads by
// its life: (life + 50) / 100 of each weight. Black's pair stands on d4-d5, White on h4;
// each pass after the first walks Black's two stones again, or gives them new weights.
TEST_F(Influence, SpreadGivesARowChangeTheNewWeights)
{
    struct life_case {
        const char* name;
        int before;
        int after;
        bool same_stops;
    };
    const life_case cases[] = {
        {"a little less life", 30, 28, true},
        {"a little more life", 28, 30, true},
        {"hardly any life", 30, -45, false},
        {"full life again", -45, 50, false},
    };
    use_level(5);
    auto stops = [](int life) {
        uint32_t bits = 0;
        for (int d = 1; d <= INFLUENCE_DISTANCES; d++)
            if (static_cast<int>(influence_weights[d - 1][3] * ((life + 50) / 100.0)) < 1)
                bits |= uint32_t{1} << d;
        return bits;
    };
    for (const life_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(stops(c.before) == stops(c.after), c.same_stops);
        new_game(9, 325, 1, 1000);
        use_level(5);
        const int stones[][3] = {{3, 3, BLACK}, {3, 4, BLACK}, {7, 3, WHITE}};
        for (const auto& m : stones)
            ASSERT_EQ(place_stone(pt(m[0], m[1]), m[2], 1), PLACE_LEGAL);
        set_status(WHITE, 1, 30);
        // The lives in turn, the last one step past the second: its pass undoes or gives
        // new weights to the adds the second pass gave.
        const int lives[] = {c.before, c.after, c.after + 1};
        std::vector<field_t> fresh;
        for (int life : lives) {
            set_status(BLACK, 3, life);
            influence_memo_clear();
            update_influence(EOL);
            fresh.push_back(influence);
        }
        influence_memo_clear();
        for (size_t i = 0; i < std::size(lives); i++) {
            set_status(BLACK, 3, lives[i]);
            int64_t walks = influence_spread_walks;
            update_influence(EOL);
            EXPECT_EQ(influence, fresh[i]) << "life " << lives[i];
            if (i > 0) {
                EXPECT_EQ(influence_spread_walks - walks, 2) << "life " << lives[i];
            }
            EXPECT_EQ(field_fault(), "");
        }
    }
}

// Weights so large that sums could pass INT16_MAX leave the kept spread aside: the pass
// radiates afresh, each add stopping at INT16_MAX, and the next pass with the usual
// weights is again the one a pass with nothing kept finds.
TEST_F(Influence, SpreadLeavesAsideSumsThatCouldPassTheLimit)
{
    new_game(9, 325, 1, 1000);
    use_level(5);
    ASSERT_EQ(place_stone(pt(3, 4), BLACK, 1), PLACE_LEGAL);
    ASSERT_EQ(place_stone(pt(5, 4), BLACK, 1), PLACE_LEGAL);
    set_status(BLACK, 1, 30);
    update_influence(EOL);
    influence_weights[0][1] = 20000;
    update_influence(EOL);
    EXPECT_EQ(influence[2 * pt(4, 4) + BLACK], INT16_MAX);
    use_level(5);
    update_influence(EOL);
    field_t kept = influence;
    influence_memo_clear();
    update_influence(EOL);
    EXPECT_EQ(kept, influence);
}

// The contested point between the Black stone on d5 and the White one on f5 goes to the
// weaker: a threatened string first, then the higher class.
TEST_F(Influence, ContestedPointGoesToTheWeakerString)
{
    struct owner_case {
        const char* name;
        uint8_t black_byte, black_threat, white_byte, white_threat;
        int start_owner; // BLACK, WHITE, or -1 for the shape map's
        int expected;
    };
    const owner_case cases[] = {
        {"higher class", 8, 0, 1, 0, -1, BLACK},
        {"higher class, White", 1, 0, 20, 0, -1, WHITE},
        {"threatened first", 20, 0, 1, 1, -1, WHITE},
        {"both threatened, higher class", 5, 2, 10, 1, -1, WHITE},
        {"a captured owner keeps the point from a threatened string", 1, 2, CAPTURED, 0, WHITE, WHITE},
        {"a threatened owner keeps it from a safe one", 20, 0, 1, 2, WHITE, WHITE},
        // The class decides, not the byte: a string marked for another look stands by
        // its class.
        {"a marked string of low class does not take it from a captured owner", 1 | REEVAL_BIT, 0, CAPTURED, 0,
         WHITE, WHITE},
        {"a marked string of higher class takes it", 12 | REEVAL_BIT, 0, 3, 0, WHITE, BLACK},
        {"a released captured owner counts as captured", 1, 2, CAPTURED_RELEASED, 0, WHITE, WHITE},
    };
    const char* diagram = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X * O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    for (const owner_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup_game(diagram), 0);
        uint16_t b = point_string[pt(3, 4)];
        uint16_t w = point_string[pt(5, 4)];
        string_aliveness[b] = c.black_byte;
        string_threat[b] = c.black_threat;
        string_aliveness[w] = c.white_byte;
        string_threat[w] = c.white_threat;
        int p = ab::marked(diagram, '*');
        ASSERT_EQ(point_shape[p], 1);
        if (c.start_owner >= 0)
            point_owner[p] = c.start_owner == BLACK ? b : w;
        update_point_owners();
        EXPECT_EQ(point_owner[p], c.expected == BLACK ? b : w);
    }
}

// A point walled by two strings of one colour goes to the one of higher class.
TEST_F(Influence, WalledPointGoesToTheHigherClass)
{
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . O * O . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"),
              0);
    int p = pt(3, 3);
    ASSERT_EQ(point_shape[p], 4);
    uint16_t left = point_string[pt(2, 3)];
    uint16_t right = point_string[pt(4, 3)];
    for (uint16_t higher : {left, right}) {
        string_aliveness[left] = higher == left ? 9 : 3;
        string_aliveness[right] = higher == right ? 9 : 3;
        update_point_owners();
        EXPECT_EQ(point_owner[p], higher);
    }
}

// Until the army pass gives strings their classes, the passes see new and undecided
// strings only, which spread nothing: give every string that is not CAPTURED a class
// and its base life by a seeded draw, rerun the last two passes and the scoring field,
// check, and put the statuses back.
std::string field_fault_with_status(std::mt19937& rng)
{
    static constexpr uint8_t classes[] = {1, 1, 2, 6, 8, 10, 12, 15, 16, 18, 20, 22, 1 | REEVAL_BIT};
    std::array<uint8_t, MAX_STRINGS> bytes = string_aliveness;
    std::array<int8_t, MAX_STRINGS> lives = string_mean_life;
    std::array<uint8_t, MAX_STRINGS> threats = string_threat;
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s] || string_aliveness[s] == CAPTURED)
            continue;
        uint8_t byte = classes[rng() % std::size(classes)];
        string_aliveness[s] = byte;
        string_mean_life[s] = static_cast<int8_t>(life_base_by_class[aliveness_class(byte)]);
        if (rng() % 5 == 0)
            string_threat[s] = static_cast<uint8_t>(1 + rng() % 2);
    }
    update_point_owners();
    update_influence(EOL);
    update_scoring_influence(EOL);
    std::string fault = field_fault(true);
    string_aliveness = bytes;
    string_mean_life = lives;
    string_threat = threats;
    return fault;
}

// Random games evaluated after every move and every take-back: the total follows the
// shape map's and the passes' writes, and the fields stay sound.
TEST_F(Influence, RandomGamesKeepTheTotalAndTheFields)
{
    for (int size : {7, 9, 19}) {
        for (unsigned seed : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << size << "x" << size << " seed " << seed);
            std::mt19937 rng(seed * 7919 + static_cast<unsigned>(size));
            new_game(size, 325, 1, 1000);
            use_level(size == 19 ? 4 : 5);
            int color = BLACK;
            int played = 0;
            int moves = size * size * 3 / 2;
            for (int i = 0; i < moves; i++) {
                int p = static_cast<int>(rng() % num_points);
                if (point_string[p] != NOSTRING || p == ko_point)
                    continue;
                if (place_stone(p, color, 1) != PLACE_LEGAL) {
                    take_back_move();
                    continue;
                }
                played++;
                color = 1 - color;
                ASSERT_EQ(territory_sum(), territory_total) << "after the move at " << p;
                run_eval_passes(0);
                ASSERT_EQ(field_fault(), "") << "after move " << played;
                ASSERT_EQ(field_fault_with_status(rng), "") << "after move " << played;
            }
            for (; played > 0; played--) {
                take_back_move();
                ASSERT_EQ(territory_sum(), territory_total);
                run_eval_passes(0);
                ASSERT_EQ(field_fault(), "") << "after a take-back, " << played << " left";
                ASSERT_EQ(field_fault_with_status(rng), "") << "after a take-back, " << played << " left";
            }
            EXPECT_EQ(territory_total, 0);
        }
    }
}

TEST_F(Influence, NewGameClearsTheFields)
{
    ASSERT_EQ(ab::setup_game(captured_pair), 0);
    use_level(5);
    set_status(WHITE, 1, 50);
    update_influence(EOL);
    update_scoring_influence(EOL);
    ASSERT_NE(territory_total, 0);
    new_game(9, 325, 1, 1000);
    EXPECT_EQ(territory_total, 0);
    for (int p = 0; p < MAX_POINTS; p++) {
        EXPECT_EQ(point_territory[p], 0);
        EXPECT_EQ(influence[2 * p] | influence[2 * p + 1] | scoring_influence[2 * p] | scoring_influence[2 * p + 1], 0);
    }
}

} // namespace
