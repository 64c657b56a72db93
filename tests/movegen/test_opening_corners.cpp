// Opening corner moves: the reasons of the empty corners by board size and by what the
// neighbouring corners hold, the approaches to lone stones, the 3-3 invasion, the
// facing of 3-4 stones and the enclosures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/rules.h"
#include "movegen/joseki.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "platform/platform.h"
#include "support/ascii_board.h"

#include "generator_fixture.h"

namespace {

namespace ab = ascii_board;
using namespace generator_fixture;

class OpeningCorners : public ::testing::Test {
protected:
    void TearDown() override { ko_point = NOSQUARE; }

    // A new game of size with the stones (vertex, colour) played on the game path, so
    // that the corners count them, and layer 0 set up.
    static void position(int size, const std::vector<std::pair<const char*, int>>& stones)
    {
        new_game(size, 325, 1, 1000);
        joseki_init();
        for (auto [v, colour] : stones)
            ASSERT_EQ(try_move_simple(ab::vertex_point(v), colour, RULES_JAPANESE), TRY_MOVE_PLAYED) << v;
        init_move_reasons(0, 0);
    }
};

TEST_F(OpeningCorners, OpeningPointsBySizeAndNeighbours)
{
    struct row {
        const char* name;
        int size;
        std::vector<std::pair<const char*, int>> stones;
        int answer;
        std::vector<std::string> expected;
    };
    const row rows[] = {
        {"empty 9x9: the centre only", 9, {}, 1, {"147@E5=1200"}},
        {"empty 19x19: corner 1 only, the 3-5 points at 400", 19, {}, 1,
         {"0@P16=250", "0@P17=400", "0@Q15=250", "0@Q16=250", "0@Q17=300", "0@R15=400", "0@R16=300",
          "0@R17=300", "142@Q16=125", "142@Q17=75", "142@R16=75", "4@Q17=100", "4@R16=100"}},
        {"empty 13x13: no 4-4, 3-5 or 4-5 points", 13, {}, 1,
         {"0@K11=300", "0@L10=300", "0@L11=350", "142@K11=75", "142@L10=75"}},
        {"all corners taken", 19, {{"D4", BLACK}, {"Q16", WHITE}, {"D16", BLACK}, {"Q4", WHITE}}, 0, {}},
        // White's R16 (3-4 of the top right) faces corner 0 across the top; Black's D4
        // is a lone 4-4. Black to move with corners 0 and 3 empty.
        {"two corners empty beside a white 3-4 and a black 4-4", 19, {{"D4", BLACK}, {"R16", WHITE}}, 1,
         {"0@C15=300", "0@C16=300", "0@C17=300", "0@D15=250", "0@D16=250", "0@D17=300",
          "0@E16=250", "0@E17=300", "0@P3=300", "0@P4=250", "0@Q3=300", "0@Q4=250",
          "0@Q5=250", "0@R3=300", "0@R4=300", "0@R5=300", "144@D16=50", "144@Q4=50",
          "146@D17=150", "146@R4=150", "2@C16=50", "2@D16=100", "2@D17=50", "2@Q3=50",
          "2@Q4=100", "2@R4=50", "3@C16=100", "3@C17=50", "3@D16=75", "3@D17=100"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position(r.size, r.stones);
        EXPECT_EQ(opening_corner_moves(BLACK, 0, 0), r.answer);
        EXPECT_EQ(reasons(), r.expected);
    }
}

// Facing: a stone on (3, 4) faces the other corner of its horizontal edge, one on
// (4, 3) the other corner of its vertical edge; the approach points follow the stone.
TEST_F(OpeningCorners, LoneStonesFaceAndAreApproached)
{
    struct row {
        const char* stone;
        int corner;
        int facing;
        const char* jump;
        const char* knight;
    };
    const row rows[] = {
        {"C16", 0, 1, "E16", "E17"}, // (3, 4) of the top left
        {"D17", 0, 2, "D15", "C15"}, // (4, 3)
        {"R4", 3, 2, "P4", "P3"},    // (3, 4) of the bottom right
        {"Q3", 3, 1, "Q5", "R5"},    // (4, 3)
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.stone);
        position(19, {{r.stone, WHITE}});
        EXPECT_EQ(corner_34_facing(r.corner), r.facing);
        EXPECT_EQ(facing_corner_at(r.corner), r.facing);
        EXPECT_EQ(jump_approach_point(r.corner), ab::vertex_point(r.jump));
        EXPECT_EQ(knight_approach_point(r.corner), ab::vertex_point(r.knight));
    }
    // A lone 4-4 stone faces nothing and is not approached.
    position(19, {{"D16", WHITE}});
    EXPECT_EQ(corner_34_facing(0), -1);
    EXPECT_EQ(facing_corner_at(0), 2);
    EXPECT_EQ(jump_approach_point(0), -1);
    corner_approach_moves(BLACK);
    EXPECT_EQ(reasons(), std::vector<std::string>{});
}

TEST_F(OpeningCorners, ApproachesUrgentBesideAnEnclosure)
{
    // White's lone 3-4 on R4 and lone 4-5 on D15; the enclosure R16-P17 makes the
    // approaches urgent. D15 is approached at D17 rather than C16, whose empty
    // neighbours C15 and D16 touch D15. On 13x13 the approaches work as well.
    position(19, {{"R4", WHITE}, {"D15", WHITE}, {"R16", WHITE}, {"P17", WHITE}});
    ASSERT_EQ(corner_has_enclosure(1), 1);
    corner_approach_moves(BLACK);
    EXPECT_EQ(reasons(), (std::vector<std::string>{"143@C17=250", "143@D17=250", "143@P3=250", "143@P4=250",
                                                   "7@C17=1400", "7@D17=1400", "7@P3=1400", "7@P4=1400"}));

    position(13, {{"L4", WHITE}});
    corner_approach_moves(BLACK);
    EXPECT_EQ(reasons(), (std::vector<std::string>{"143@J3=250", "143@J4=250"}));
    position(13, {{"L4", WHITE}});
    corner_approach_moves(WHITE);
    EXPECT_EQ(reasons(), std::vector<std::string>{});
}

TEST_F(OpeningCorners, EnclosuresInTheirOrder)
{
    struct row {
        const char* name;
        std::vector<std::pair<const char*, int>> stones;
        int enclosure;
    };
    const row rows[] = {
        {"3-4 and small knight", {{"C16", BLACK}, {"E17", BLACK}}, 1},
        {"3-4 and one-space", {{"C16", BLACK}, {"E16", BLACK}}, 1},
        {"3-4 and large knight", {{"C16", BLACK}, {"F17", BLACK}}, 1},
        {"4-3 and small knight", {{"D17", BLACK}, {"C15", BLACK}}, 1},
        {"4-3 and large knight", {{"D17", BLACK}, {"C14", BLACK}}, 1},
        {"3-3 and 4-5", {{"C17", BLACK}, {"D15", BLACK}}, 1},
        {"3-3 and 5-3: no enclosure", {{"C17", BLACK}, {"E17", BLACK}}, 0},
        {"3-4 approached", {{"C16", BLACK}, {"E17", WHITE}}, 0},
        {"one stone", {{"C16", BLACK}}, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position(19, r.stones);
        EXPECT_EQ(corner_has_enclosure(0), r.enclosure);
    }
}

TEST_F(OpeningCorners, InvasionUnderALone44)
{
    position(19, {{"D16", WHITE}, {"Q4", BLACK}});
    corner_invasion_reasons(BLACK);
    EXPECT_EQ(reasons(), std::vector<std::string>{"112@C17=0"});
    // Closed by a stone at the 4-3 point's side.
    position(19, {{"D16", WHITE}, {"E17", WHITE}});
    corner_invasion_reasons(BLACK);
    EXPECT_EQ(reasons(), std::vector<std::string>{});
}

TEST_F(OpeningCorners, QuadrantsAndCornerPoints)
{
    position(19, {});
    EXPECT_EQ(point_quadrant(ab::vertex_point("A19")), 0);
    EXPECT_EQ(point_quadrant(ab::vertex_point("T19")), 1);
    EXPECT_EQ(point_quadrant(ab::vertex_point("A1")), 2);
    EXPECT_EQ(point_quadrant(ab::vertex_point("T1")), 3);
    EXPECT_EQ(point_quadrant(PASS), 4);
    EXPECT_EQ(corner_point(3, 3, 4, 0), ab::vertex_point("R4"));
    EXPECT_EQ(corner_point(3, 3, 4, 1), ab::vertex_point("Q3"));
    EXPECT_EQ(corner_owner_at(-1), EMPTY);
}

// Black's lone 4-3 stone Q17 faces corner 3: reason 1 beside it in corner 0, and in
// corner 3, which it faces, from the other side. With one corner left, the 3-4 point
// next to a White corner is worth less.
TEST_F(OpeningCorners, NeighbourStonesRaiseAndLowerThe34Points)
{
    auto has = [](const std::vector<std::string>& list, const char* r) {
        return std::find(list.begin(), list.end(), r) != list.end();
    };
    position(19, {{"Q17", BLACK}});
    ASSERT_EQ(opening_corner_moves(BLACK, 0, 0), 1);
    std::vector<std::string> r = reasons();
    EXPECT_TRUE(has(r, "1@C16=140"));
    EXPECT_TRUE(has(r, "1@R4=140"));
    EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const std::string& s) { return s.rfind("1@", 0) == 0; }), 2);

    position(19, {{"Q17", BLACK}, {"D4", WHITE}, {"Q4", WHITE}});
    ASSERT_EQ(opening_corner_moves(BLACK, 0, 0), 1);
    r = reasons();
    EXPECT_TRUE(has(r, "5@D17=-100"));
    EXPECT_FALSE(has(r, "5@C16=-100"));
    EXPECT_FALSE(has(r, "1@C16=140"));
}

// Randomized, the favoured corner is the runtime generator's draw.
TEST_F(OpeningCorners, RandomizedFavouredCorner)
{
    position(19, {});
    rt_srand(7);
    int expected = rt_rand() % NUM_CORNERS;
    rt_srand(7);
    ASSERT_EQ(opening_corner_moves(BLACK, 1, 0), 1);
    int marked = 0;
    for (int p = 0; p < num_points; p++) {
        if (point_reasons[p] != EOL) {
            marked++;
            EXPECT_TRUE(in_corner_quarter(p, expected)) << ab::vertex(p);
        }
    }
    EXPECT_EQ(marked, 8);
}

} // namespace
