// Board queries: point colours, a string's points, an army's strings, the prisoners,
// and the army point lists taken from the life-and-death reader's candidates.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "analysis/analysis.h"
#include "engine/engine.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;

const char* const three_stones = R"(
    . . . . . . . . .
    . X X X . . . . .
    . O . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

TEST(Queries, PointColorsFillExactlyTheBoard)
{
    ASSERT_EQ(ab::setup_game(three_stones), 0);
    std::array<uint8_t, MAX_POINTS> colors;
    colors.fill(0xAA);
    copy_point_colors(colors);
    for (int p = 0; p < MAX_POINTS; p++) {
        SCOPED_TRACE(p);
        uint8_t expected = p >= 81 ? 0xAA : p >= 10 && p <= 12 ? BLACK : p == 19 ? WHITE : EMPTY;
        EXPECT_EQ(colors[p], expected);
    }
}

TEST(Queries, StringPointsInChainOrder)
{
    ASSERT_EQ(ab::setup_game(three_stones), 0);
    std::array<int16_t, 4> points{};
    string_points(string_at_point(11), points.data());
    EXPECT_EQ(points, (std::array<int16_t, 4>{10, 11, 12, NOSQUARE}));
    EXPECT_EQ(string_at_point(0), NOSTRING);
}

TEST(Queries, ArmyStringIdsAndArmyAtPoint)
{
    ASSERT_EQ(ab::setup_game(three_stones), 0);
    int black = string_at_point(10);
    int white = string_at_point(19);
    list_insert_sorted(static_cast<uint16_t>(white), army_strings[7]);
    list_insert_sorted(static_cast<uint16_t>(black), army_strings[7]);
    string_army[black] = 7;
    std::array<int32_t, 3> ids{};
    army_string_ids(7, ids.data());
    EXPECT_EQ(ids, (std::array<int32_t, 3>{std::min(black, white), std::max(black, white), -1}));
    EXPECT_EQ(army_at_point(12), 7);
    EXPECT_EQ(army_at_point(0), string_army[NOSTRING]);
}

TEST(Queries, Counters)
{
    new_game(9, 325, 1, 1000);
    prisoners = {3, 5};
    int32_t black = 0;
    int32_t white = 0;
    get_counters(black, white);
    EXPECT_EQ(black, 3);
    EXPECT_EQ(white, 5);
}

// The point lists are the reader's candidates without their chances, each point once
// in the reader's order, the ko point left out wherever it stands; they leave the pool
// as they found it.
TEST(Queries, ArmyPointListsAreTheReadersPoints)
{
    struct list_case {
        const char* name;
        const char* board;
        const char* army;    // a stone of the army
        const char* ko;      // the ko point, nullptr none
        const char* twice;   // a point the make-life candidates hold twice, nullptr none
    };
    const list_case cases[] = {
        {"no ko point", three_stones, "B8", nullptr, nullptr},
        // The Black stone in atari at A1 lists B2 twice among its make-life moves: as
        // the ko point it goes, not only its first entry.
        {"the ko point among repeated candidates", R"(
            . X X . . O . . .
            . . . . . . . . .
            . . X . O . . . .
            . . . . X . . . .
            . . . O . . . . .
            . O . . . O . . X
            X . . . . O . . .
            O . . . . . . . .
            X . . . . . . X .)", "A1", "B2", "B2"},
    };
    for (const list_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup_game(c.board), 0);
        run_eval_passes(1);
        int s = army_first_string(string_army[point_string[ab::vertex_point(c.army)]]);
        ASSERT_NE(s, NOSTRING);
        ko_point = static_cast<int16_t>(c.ko ? ab::vertex_point(c.ko) : NOSQUARE);
        auto points_of = [](cell_list l) {
            std::vector<uint16_t> out;
            for (uint16_t v : ab::list_values(l)) {
                uint16_t p = v & 0x1FF;
                if (p != ko_point && std::find(out.begin(), out.end(), p) == out.end())
                    out.push_back(p);
            }
            list_free(l);
            return out;
        };
        if (c.twice) {
            cell_list moves = live_moves(s);
            std::vector<uint16_t> entries = ab::list_values(moves);
            list_free(moves);
            EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                    [&](uint16_t v) { return (v & 0x1FF) == ab::vertex_point(c.twice); }),
                      2);
        }
        std::vector<uint16_t> live = points_of(live_moves(s));
        std::vector<uint16_t> kill = points_of(kill_moves_above(s, 0));
        EXPECT_FALSE(kill.empty());
        int cells = list_cells_in_use();
        cell_list l = army_live_points(string_army[s]);
        EXPECT_EQ(ab::list_values(l), live);
        list_free(l);
        cell_list k = army_kill_points(string_army[s]);
        EXPECT_EQ(ab::list_values(k), kill);
        list_free(k);
        EXPECT_EQ(list_cells_in_use(), cells);
        ko_point = NOSQUARE;
    }
}

} // namespace
