// Joseki move reasons on small hand-built trees: the reasons and pending marks of every
// node type in and off the book, each corner walked once, the first continuation only
// at level 4, the points that break a pending joseki, small boards, and the
// continuation map.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "board/levels.h"
#include "board/rules.h"
#include "movegen/joseki.h"
#include "movegen/joseki/assembler.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "support/ascii_board.h"

#include "generator_fixture.h"

namespace {

namespace ab = ascii_board;
using namespace generator_fixture;

class JosekiReasons : public ::testing::Test {
protected:
    void TearDown() override
    {
        joseki_init();
        winning_state = 2;
        play_level = 0;
    }

    // A new game of size on the tree assembled from source, the stones (vertex, colour)
    // played on the game path so that the corners walk, and layer 0 set up.
    void position(const std::string& source, int size, const std::vector<std::pair<const char*, int>>& stones)
    {
        std::string errors;
        ASSERT_EQ(joseki_assemble(source, "book", book, errors), 0) << errors;
        new_game(size, 325, 1, 1000);
        joseki_tree = book.bytes.data();
        joseki_coords = JOSEKI_COORD_TABLE.data();
        joseki_length = static_cast<int32_t>(book.bytes.size());
        for (auto [v, colour] : stones)
            ASSERT_EQ(try_move_simple(ab::vertex_point(v), colour, RULES_JAPANESE), TRY_MOVE_PLAYED) << v;
        init_move_reasons(0, 0);
    }
    // The pending marks of corner c: "hard", "soft", "both" or "none".
    static std::string pending(int c)
    {
        return joseki_pending[c] ? (joseki_pending_soft[c] ? "both" : "hard") : joseki_pending_soft[c] ? "soft" : "none";
    }

    joseki_book book;
};

// Black's 4-4 stone D16 in corner 0; the continuation 6-3 read both ways while the
// orientation is open: C14 and F17. White to move, the game behind (so 3 and 8 give
// their reasons). Off the book: a White stone on H12 missed the book in the zone.
TEST_F(JosekiReasons, EveryNodeTypeInAndOffTheBook)
{
    struct row {
        int type;
        bool in_book;
        int flag;
        int level;
        std::vector<std::string> expected; // at C14; F17 gets the same
        const char* marks;
    };
    const row rows[] = {
        {0, true, 1, 5, {"113@C14=500", "6@C14=500"}, "hard"},
        {0, true, 1, 3, {"113@C14=2000", "6@C14=500"}, "hard"},
        {0, true, 0, 5, {"6@C14=500"}, "hard"},
        {1, true, 1, 5, {"113@C14=500", "87@C14=700"}, "hard"},
        {2, true, 1, 5, {"89@C14=0"}, "none"},
        {3, true, 1, 5, {"88@C14=100"}, "hard"},
        {3, true, 1, 3, {}, "hard"},
        {4, true, 1, 5, {}, "hard"},
        {6, true, 1, 5, {"91@C14=0"}, "soft"},
        {7, true, 1, 5, {"92@C14=150"}, "soft"},
        {8, true, 1, 5, {"93@C14=0"}, "none"},
        {9, true, 1, 5, {}, "none"},
        {10, true, 1, 5, {"6@C14=333"}, "soft"},
        {12, true, 0, 5, {"6@C14=333"}, "soft"},
        {13, true, 1, 5, {"113@C14=500", "6@C14=500"}, "soft"},
        {0, false, 1, 5, {"111@C14=0", "6@C14=300"}, "none"},
        {0, false, 0, 5, {"111@C14=0", "6@C14=150"}, "none"},
        {0, false, 1, 2, {"111@C14=0"}, "none"},
        {1, false, 1, 5, {"111@C14=0", "87@C14=300"}, "none"},
        {10, false, 1, 5, {"111@C14=0", "6@C14=200"}, "none"},
        {2, false, 1, 5, {}, "none"},
        {9, false, 1, 5, {}, "none"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.type << (r.in_book ? " in" : " off") << " the book, flag "
                                        << r.flag << ", level " << r.level);
        std::vector<std::pair<const char*, int>> stones = {{"D16", BLACK}};
        if (!r.in_book)
            stones.emplace_back("H12", WHITE);
        position("4-4:5 6-3:" + std::to_string(r.type) + " .\n", 19, stones);
        ASSERT_EQ(joseki_offbook[0], r.in_book ? 1 : 2);
        play_level = r.level;
        winning_state = 1;
        joseki_corner_reasons(0, r.flag, WHITE);
        std::vector<std::string> expected = r.expected;
        for (const std::string& s : r.expected) {
            std::string other = s;
            other.replace(other.find("C14"), 3, "F17");
            expected.push_back(other);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(reasons(), expected);
        EXPECT_EQ(pending(0), r.marks);
    }
}

// The facing corner's owner decides type 13: Black's (3, 4) stone C16 faces corner 1,
// whose White stone makes White's continuation worth more.
TEST_F(JosekiReasons, FacingCornerOwnerRaisesType13)
{
    position("3-4 5-3:13 .\n", 19, {{"Q4", WHITE}, {"C16", BLACK}, {"R16", WHITE}});
    play_level = 5;
    joseki_corner_reasons(0, 0, WHITE);
    EXPECT_EQ(reasons(), (std::vector<std::string>{"160@E17=0", "6@E17=600"}));
    position("3-4 5-3:13 .\n", 19, {{"Q4", WHITE}, {"C16", BLACK}, {"R16", BLACK}});
    play_level = 5;
    joseki_corner_reasons(0, 0, WHITE);
    EXPECT_EQ(reasons(), (std::vector<std::string>{"6@E17=500"}));
}

// Black's 4-4 in corner 2 and White's in corner 0, the last move: each corner walked
// once, corner 0 urgent (its node is of type 0), corner 2 through its tenuki unit.
TEST_F(JosekiReasons, EachCornerWalkedOnce)
{
    position("4-4 6-3 .\n4-4 tenuki 5-3 .\n", 19, {{"D4", BLACK}, {"D16", WHITE}});
    play_level = 5;
    joseki_move_reasons(BLACK);
    EXPECT_EQ(reasons(), (std::vector<std::string>{"113@C14=500", "113@F17=500", "6@C14=500", "6@C5=500",
                                                   "6@E3=500", "6@F17=500"}));
    EXPECT_EQ(pending(0), "hard");
    EXPECT_EQ(pending(2), "hard");
    EXPECT_EQ(pending(1), "none");

    // After a pass nothing is walked, and the marks are cleared.
    ASSERT_EQ(try_move_simple(PASS, BLACK, RULES_JAPANESE), TRY_MOVE_PLAYED);
    init_move_reasons(0, 0);
    joseki_pending[3] = 1;
    joseki_move_reasons(WHITE);
    EXPECT_EQ(reasons(), std::vector<std::string>{});
    EXPECT_EQ(pending(3), "none");
}

// At level 4 a corner proposes the first continuation inside the limit (both readings),
// at other levels all of them; 14-3 lies beyond the limit.
TEST_F(JosekiReasons, LevelFourProposesTheFirstContinuationOnly)
{
    const std::string source = "4-4 14-3 .\n4-4 6-3 .\n4-4 5-3 .\n";
    position(source, 19, {{"D16", BLACK}});
    play_level = 4;
    joseki_corner_reasons(0, 0, WHITE);
    EXPECT_EQ(reasons(), (std::vector<std::string>{"6@C14=500", "6@F17=500"}));
    position(source, 19, {{"D16", BLACK}});
    play_level = 5;
    joseki_corner_reasons(0, 0, WHITE);
    EXPECT_EQ(reasons(), (std::vector<std::string>{"6@C14=500", "6@C15=500", "6@E17=500", "6@F17=500"}));
}

// A point in a pending corner's quarter breaks the joseki unless a keeping reason is on
// it; soft marks accept more reasons. Far from the edges, or on small boards, nothing
// breaks.
TEST_F(JosekiReasons, BreaksJoseki)
{
    struct row {
        const char* name;
        int hard;
        int soft;
        int code; // a reason on G15 first; -1 none
        int breaks;
    };
    const row rows[] = {
        {"no marks", 0, 0, -1, 0},
        {"hard, no reason", 1, 0, -1, 1},
        {"hard, joseki reason", 1, 0, 6, 0},
        {"hard, 93", 1, 0, 93, 0},
        {"hard, approach", 1, 0, 143, 1},
        {"hard, side move", 1, 0, 92, 1},
        {"soft, no reason", 0, 1, -1, 1},
        {"soft, approach", 0, 1, 143, 0},
        {"soft, 27", 0, 1, 27, 0},
        {"soft, side move", 0, 1, 92, 0},
        {"soft, unrelated", 0, 1, 16, 1},
        {"both, approach", 1, 1, 143, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position("4-4 6-3 .\n", 19, {{"D16", BLACK}});
        joseki_pending[0] = r.hard;
        joseki_pending_soft[0] = r.soft;
        if (r.code >= 0)
            add_move_reason(static_cast<int16_t>(ab::vertex_point("G15")), r.code, 0, 0, 0);
        EXPECT_EQ(breaks_joseki(ab::vertex_point("G15")), r.breaks);
        // J17 is in the quarter, but nine lines from the left edge.
        EXPECT_EQ(breaks_joseki(ab::vertex_point("J17")), 0);
        // Corner 3's quarter holds no pending joseki.
        EXPECT_EQ(breaks_joseki(ab::vertex_point("Q4")), 0);
    }

    // 16x16: the walkers never ran; nothing is proposed and nothing breaks.
    position("4-4 6-3 .\n", 16, {{"D13", BLACK}, {"M13", WHITE}});
    play_level = 5;
    joseki_move_reasons(BLACK);
    EXPECT_EQ(reasons(), std::vector<std::string>{});
    joseki_pending[0] = 1;
    EXPECT_EQ(breaks_joseki(ab::vertex_point("F13")), 0);
}

TEST_F(JosekiReasons, NearActiveJoseki)
{
    position("4-4 6-3 .\n", 19, {{"D16", BLACK}, {"Q4", WHITE}});
    int s = point_string[ab::vertex_point("D16")];
    int t = point_string[ab::vertex_point("Q4")];
    EXPECT_EQ(point_near_active_joseki(s), 0);
    joseki_pending_soft[0] = 1;
    EXPECT_EQ(point_near_active_joseki(s), 1);
    EXPECT_EQ(point_near_active_joseki(t), 0);
}

// The map marks the continuations by type (the stub text gives "a", "s", "k", "e"),
// counts both readings while the orientation is open, leaves type 9 unmarked and an
// occupied point unmarked but counted.
TEST_F(JosekiReasons, ContinuationMapCountsAndMarks)
{
    const std::string source = "4-4 6-3 .\n4-4 5-3:7 .\n4-4 6-4:2 .\n4-4 7-3:9 .\n4-4 8-3:8 .\n";
    position(source, 19, {{"D16", BLACK}});
    // A stone the walker does not see stands on one continuation point.
    ASSERT_EQ(place_stone(ab::vertex_point("C15"), WHITE, 1), PLACE_LEGAL);
    std::array<uint8_t, JOSEKI_MAP_SIZE> map{};
    map.fill('x');
    EXPECT_EQ(joseki_continuation_map(0, WHITE, map.data()), 10);
    std::string marks;
    for (const char* v : {"C14", "F17", "C15", "E17", "D14", "F16", "C13", "G17", "C12", "H17"}) {
        uint8_t m = map[ab::vertex_point(v)];
        marks += m == 0 ? '.' : static_cast<char>(m);
    }
    EXPECT_EQ(marks, "aa.see..kk");
    EXPECT_EQ(std::count(map.begin(), map.end(), 0), JOSEKI_MAP_SIZE - 7);

    EXPECT_EQ(is_joseki_continuation(ab::vertex_point("E17"), 0, WHITE), 1);
    EXPECT_EQ(is_joseki_continuation(ab::vertex_point("G17"), 0, WHITE), 0);
    EXPECT_EQ(joseki_nth_continuation(0, WHITE, 2), ab::vertex_point("F17"));
    EXPECT_EQ(joseki_nth_continuation(0, WHITE, 11), PASS);

    // The orientation fixed: one reading each. Off the book: nothing.
    position("4-3 3-5 .\n4-3 5-4:7 .\n", 19, {{"D17", BLACK}});
    EXPECT_EQ(joseki_continuation_map(0, WHITE, map.data()), 2);
    position("4-3 3-5 .\n", 19, {{"D17", BLACK}, {"H12", WHITE}});
    EXPECT_EQ(joseki_continuation_map(0, WHITE, map.data()), 0);
}

} // namespace
