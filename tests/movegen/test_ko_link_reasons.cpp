// Ko-threat and link reasons on small evaluated 9x9 diagrams whose strings are given
// their classes by hand: the threats while a ko is on (the ko's worth, the cap, the
// ko-shape string and the dead neighbours), and the reasons at a one-point link with its
// cutting point and at a knight's-move link, by the record's strength. Every generator
// leaves the board, move_count, the ko point and the list pool as it found them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "board/levels.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "support/ascii_board.h"

#include "generator_fixture.h"

namespace {

namespace ab = ascii_board;
using namespace generator_fixture;

class KoLinkTest : public generator_fixture::generator_test {
};

// White to move while Black has just taken the ko at D6 (the ko point C6). White's
// D5 is in atari next to D6, so Black's two-liberty E5 that touches it is part of the
// ko shape, as is C5. Black's G2-H2 has two liberties, G1 and H1, among White's G3-H3,
// F2 and J2.
constexpr const char* KO = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . X O . . . . .
    . X . X O . . . .
    . . X O X . . . .
    . . . . . . . . .
    . . . . . . O O .
    . . . . . O X X O
    . . . . . . . . .)";

TEST_F(KoLinkTest, KoThreats)
{
    struct row {
        const char* name;
        bool ko;
        std::vector<std::pair<const char*, int>> classes; // strings given another class than 5
        std::vector<std::string> expected;
    };
    const row rows[] = {
        {"no ko point", false, {}, {}},
        // Only alive strings at the ko: K = 0.
        {"ko among alive strings", true, {}, {"22@G1=0", "22@H1=0"}},
        // K = 50 x (1 + 1) for the dead D6; V = 50 x 2 + 50 x (3 + 1) for the dead F2.
        {"capped at the ko's worth", true, {{"D6", 20}, {"F2", 20}}, {"22@G1=100", "22@H1=100"}},
        // K = 100 + 50 x (3 + 1) for C7 too; V = 100.
        {"below the ko's worth", true, {{"D6", 20}, {"C7", 8}}, {"22@G1=100", "22@H1=100"}},
        {"only dead strings around", true, {{"D6", 20}, {"F2", 20}, {"G3", 19}, {"J2", 22}}, {}},
        {"the target not alive", true, {{"D6", 20}, {"G2", 8}}, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position(KO, 5);
        for (const auto& [v, cls] : r.classes)
            set_class(v, cls);
        if (r.ko)
            ko_point = static_cast<int16_t>(ab::vertex_point("C6"));
        start();
        ko_threat_reasons(WHITE);
        EXPECT_EQ(reasons(), r.expected);
        expect_as_found();
    }
}

TEST_F(KoLinkTest, KoFightStrings)
{
    position(KO, 5);
    EXPECT_EQ(is_ko_fight_string(string_on("E5")), 0);
    ko_point = static_cast<int16_t>(ab::vertex_point("C6"));
    EXPECT_EQ(is_ko_fight_string(string_on("E5")), 1);
    EXPECT_EQ(is_ko_fight_string(string_on("G2")), 0);
    EXPECT_EQ(is_ko_fight_string(string_on("C5")), 1);
    EXPECT_EQ(is_ko_fight_string(string_on("C7")), 0);
    // No single stone in atari next to A9: its last neighbour, B9, is empty.
    ko_point = static_cast<int16_t>(ab::vertex_point("A9"));
    EXPECT_EQ(is_ko_fight_string(string_on("E5")), 0);
}

// Black C6-C5 and E5 share only D5; from D6, beside C6, the cut at E6 attacks it.
constexpr const char* ONE_POINT = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . X . . . . . .
    . . X . X . . . .
    . . . O . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// Black D6 and C4 a knight's move apart, White E5 beside them: two A points, C6 and D4.
constexpr const char* KNIGHT = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . X . . . . .
    . . . . O . . . .
    . . X . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// The one record of the diagram.
int only_record()
{
    int found = NOCONN;
    for (int r = 0; r < MAX_CONNS; r++)
        if (conn_in_use(r)) {
            EXPECT_EQ(found, NOCONN);
            found = r;
        }
    return found;
}

TEST_F(KoLinkTest, LinkReasons)
{
    struct row {
        const char* name;
        const char* diagram;
        int strength; // set by hand; 0 keeps the evaluation's
        int type;     // set by hand; 0 keeps the evaluation's
        std::vector<std::string> points; // with the value of the armies' joining
        std::vector<std::string> zero;   // with value 0
        int cap;      // the value at most
    };
    const row rows[] = {
        {"one-point link", ONE_POINT, 0, 0, {"103@D5", "135@E6"}, {}, 10000},
        {"one-point link, connected", ONE_POINT, 6, 0, {"103@D5", "135@E6"}, {}, 100},
        {"one-point link, strength 5", ONE_POINT, 5, 0, {}, {"103@D5", "135@E6"}, 10000},
        {"one-point link, solid", ONE_POINT, 7, 0, {}, {}, 10000},
        {"one-point link of another type", ONE_POINT, 0, 4, {}, {}, 10000},
        {"knight's move", KNIGHT, 0, 0, {"140@C5", "140@D5"}, {}, 10000},
        {"knight's move of another type", KNIGHT, 0, 10, {}, {}, 10000},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position(r.diagram, 10);
        const int c = only_record();
        ASSERT_NE(c, NOCONN);
        if (r.strength != 0)
            conn_strength[c] = static_cast<int8_t>(r.strength);
        if (r.type != 0)
            conn_type[c] = static_cast<uint8_t>(r.type);
        const int v = std::min(connect_armies_value(string_army[conn_string1[c]], string_army[conn_string2[c]]), r.cap);
        ASSERT_GT(v, 0);
        std::vector<std::string> expected;
        for (const std::string& p : r.points)
            expected.push_back(p + "=" + std::to_string(v));
        for (const std::string& p : r.zero)
            expected.push_back(p + "=0");
        std::sort(expected.begin(), expected.end());
        start();
        EXPECT_EQ(all_link_reasons(BLACK), 0);
        EXPECT_EQ(reasons(), expected);
        expect_as_found();
        // The records are Black's: White to move gets none.
        start();
        all_link_reasons(WHITE);
        EXPECT_EQ(reasons(), std::vector<std::string>{});
    }
}

} // namespace
