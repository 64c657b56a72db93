// Percentage move lists: the three folds on lists with repeated points, and the
// tactical capture list with its chances, the ko points and the cap on v.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "lifedeath/ld_fixture.h"
#include "lifedeath/lifedeath.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;
using moves = std::vector<std::pair<int, int>>; // (point, v)

// The order of m does not matter: the list sorts by the whole packed value, and v sits in its
// upper bits, so (120, 7) comes before (100, 10).
cell_list build(const moves& m)
{
    cell_list l = EOL;
    for (auto [p, v] : m)
        list_insert_sorted(pct_make(p, v), l);
    return l;
}

moves read_list(cell_list l)
{
    moves out;
    for (uint16_t v : ab::list_values(l))
        out.push_back({pct_point(v), pct_v(v)});
    return out;
}

class PctListsTest : public ld_test::LifeDeathTest {};

// The point takes the low nine bits and v the six above them. v runs against the chance: 0 stands
// for 100 percent, 50 for none. A v past 63 wraps, as 64 + 3 does to 3.
TEST_F(PctListsTest, ValueLayout)
{
    pct_move m = pct_make(PASS, 50);
    EXPECT_EQ(m, PASS | 50 << 9);
    EXPECT_EQ(pct_point(m), PASS);
    EXPECT_EQ(pct_v(m), 50);
    EXPECT_EQ(pct_chance(m), 0);
    EXPECT_EQ(pct_chance(pct_make(100, 0)), 100);
    EXPECT_EQ(pct_v(pct_make(100, 64 + 3)), 3);
}

TEST_F(PctListsTest, Folds)
{
    enum { MAX, MIN, COMBINE };
    struct row {
        const char* name;
        int op;
        moves in;
        moves out;
    };
    // MAX and MIN go by v, so MAX keeps the entry with the lowest chance. The combined pairs agree
    // with v1 * v2 / 50: 10 and 20 give 4, 20 and 40 give 16, while 1 and 2 would give 0 and are
    // held at 1. A third entry of 30 is dropped without lowering the 4 further.
    const row rows[] = {
        {"max", MAX, {{100, 4}, {100, 10}, {120, 7}}, {{120, 7}, {100, 10}}},
        {"min", MIN, {{100, 4}, {100, 10}, {120, 7}}, {{100, 4}, {120, 7}}},
        {"max of three", MAX, {{100, 4}, {120, 7}, {100, 10}, {100, 30}}, {{120, 7}, {100, 30}}},
        {"min with a repeat last", MIN, {{120, 2}, {100, 4}, {120, 9}}, {{120, 2}, {100, 4}}},
        {"combine two", COMBINE, {{100, 10}, {100, 20}}, {{100, 4}}},
        {"combine with a hopeless partner", COMBINE, {{100, 10}, {100, 50}}, {{100, 10}, {100, 50}}},
        {"combine three", COMBINE, {{100, 10}, {100, 20}, {100, 30}}, {{100, 4}}},
        {"combine a hopeless second, then the third", COMBINE, {{100, 10}, {100, 50}, {100, 60}}, {{100, 60}}},
        {"combine v 1 and v 2", COMBINE, {{100, 1}, {100, 2}}, {{100, 1}}},
        {"combine beside other points", COMBINE, {{90, 3}, {100, 20}, {110, 25}, {100, 40}}, {{90, 3}, {100, 16}, {110, 25}}},
    };
    for (int op : {MAX, MIN, COMBINE}) {
        SCOPED_TRACE(op);
        cell_list one = build({{100, 7}});
        cell_list empty = EOL;
        cell_list r = op == MAX ? movelist_merge_max(one) : op == MIN ? movelist_merge_min(one) : movelist_combine(one);
        EXPECT_EQ(read_list(r), (moves{{100, 7}}));
        list_free(one);
        EXPECT_EQ(op == MAX ? movelist_merge_max(empty) : op == MIN ? movelist_merge_min(empty) : movelist_combine(empty),
                  EOL);
    }
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        int cells = list_cells_in_use();
        cell_list l = build(r.in);
        cell_list head = r.op == MAX ? movelist_merge_max(l) : r.op == MIN ? movelist_merge_min(l) : movelist_combine(l);
        // The head cell stays the same even when its entry is dropped, as (100, 4) is in the first
        // row, so the caller's l remains valid and can be freed afterwards.
        EXPECT_EQ(head, l);
        EXPECT_EQ(read_list(l), r.out);
        // Dropped entries must give their cells back: the first row builds three and may keep only
        // two.
        EXPECT_EQ(list_cells_in_use(), cells + list_length(l));
        list_free(l);
    }
}

TEST_F(PctListsTest, TacticalListIsEmptyBelowLevel4)
{
    ASSERT_EQ(ab::setup(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . X . . . . . . .
        O . X . . . . . .)"),
              0);
    uint16_t s = point_string[72];
    ld_test::make_army(2, {72});
    string_threat[s] = 2;
    string_capture_point[s] = 63;
    for (int l = 0; l <= MAX_LEVEL; l++) {
        SCOPED_TRACE(l);
        play_level = l;
        // The tables have to be rebuilt after each change of play_level and before the list is
        // made.
        build_level_tables();
        cell_list r = tactical_move_list(s);
        if (l <= 3) {
            EXPECT_EQ(r, EOL);
        } else {
            // The capture point and the other liberty, which captures too.
            EXPECT_EQ(read_list(r), (moves{{63, 0}, {73, 2}}));
        }
        list_free(r);
    }
}

// Twenty-four black stones in atari, one army threatened only with the kos: every
// capture point costs no test, so the list holds them all, v counted up from 33 and
// held at 50 from the tenth move on, where six bits would have wrapped from the 17th.
TEST_F(PctListsTest, TacticalListCapsV)
{
    const std::string band_a = ".O..O..O..O..O..O..";
    const std::string band_b = "OX.OX.OX.OX.OX.OX..";
    const std::string dots(19, '.');
    std::string diagram;
    for (int y = 0; y < 19; y++) {
        int r = y % 4;
        // Bands start at rows 0, 4, 8 and 12 with six black stones each, which makes 24. Each
        // stone has white above, below and to its left, so its one liberty is on the right.
        diagram += (y >= 15 || r == 3 ? dots : r == 1 ? band_b : band_a) + "\n";
    }
    ASSERT_EQ(ab::setup(diagram), 0);
    std::vector<int> stones;
    for (int p = 0; p < num_points; p++)
        if (point_string[p] != NOSTRING && string_color[point_string[p]] == BLACK)
            stones.push_back(p);
    ASSERT_EQ(stones.size(), 24u);
    ld_test::make_army(3, {});
    for (int p : stones) {
        uint16_t s = point_string[p];
        // With exactly one liberty, the head of the liberty list read below is the capture point.
        ASSERT_EQ(string_libcount[s], 1);
        string_threat[s] = 1;
        string_capture_point[s] = static_cast<int16_t>(list_value[string_libs[s]]);
        // The army was made empty, so each string is entered by hand on both sides: its army
        // number here and its place in the army's string list next.
        string_army[s] = 3;
        list_insert_sorted(s, army_strings[3]);
    }
    play_level = 4;
    build_level_tables();
    cell_list r = tactical_move_list(point_string[stones[0]]);
    moves got = read_list(r);
    list_free(r);
    ASSERT_EQ(got.size(), 24u);
    std::vector<int> vs;
    for (auto [p, v] : got)
        vs.push_back(v);
    // The tenth move would be 33 + 2 * 9 = 51 and is held at 50, which fills the other 15 places.
    // The 17th would reach 65, too large for six bits.
    std::vector<int> expected = {33, 35, 37, 39, 41, 43, 45, 47, 49};
    expected.resize(24, 50);
    EXPECT_EQ(vs, expected);
}

} // namespace
