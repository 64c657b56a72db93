// Contact shape and liberty-shortage reasons on small evaluated 9x9 diagrams whose
// strings are given their classes by hand: every reason each generator gives, as a
// sorted list of code@vertex=value, for contact points in the centre, near a corner and
// next to the first line, facing stones, the stand-aside reason 168, and the liberty
// shortage's classes, counts and the capturing self-atari.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "board/levels.h"
#include "movegen/joseki.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "support/ascii_board.h"

#include "generator_fixture.h"

namespace {

namespace ab = ascii_board;

constexpr int STAND_ASIDE = 168;
constexpr int OWN_INFLUENCE = 137; // read from the influence, left out of the lists

class ContactTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        winning_state = 2;
        ko_point = NOSQUARE;
    }
    // The diagram evaluated at level 5, then every string of colour given class cls
    // (and no threat), and layer 0 set up.
    static void position(const char* diagram, int black_class, int white_class)
    {
        generator_fixture::evaluate_diagram(diagram);
        for (int s = 0; s < string_count; s++) {
            if (!string_active[s])
                continue;
            string_aliveness[s] = static_cast<uint8_t>(string_color[s] == BLACK ? black_class : white_class);
            string_threat[s] = 0;
        }
        init_move_reasons(0, 0);
    }
    // Every record but 137 and 168, sorted.
    static std::vector<std::string> reasons()
    {
        std::vector<std::string> out;
        for (int i = 0; i < reason_count; i++) {
            const move_reason& r = reason_records[i];
            if (r.code == OWN_INFLUENCE || r.code == STAND_ASIDE)
                continue;
            for (int p = 0; p < num_points; p++)
                for (uint16_t c = point_reasons[p]; c != EOL; c = list_next[c])
                    if (list_value[c] == i)
                        out.push_back(std::to_string(r.code) + "@" + ab::vertex(p) + "=" + std::to_string(r.value));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static void stand_aside(const char* v)
    {
        add_move_reason(static_cast<int16_t>(ab::vertex_point(v)), STAND_ASIDE, 0, 1, 0);
    }
};

// A black pair D5-D4 and a white stone E6 meet at E5 (solid: D4 is the diagonal beyond
// A) and at D6 (E6's edge_max is larger: the far hane 46).
constexpr const char* CENTRE = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . O . . . .
    . . . X . . . . .
    . . . X . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// Black B9-C9 and White A8 meet at B8 next to the corner: solid, A on the first line.
constexpr const char* CORNER = R"(
    . X X . . . . . .
    O . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// Black E3 above the second-line contact point E2, White D2 beside it: A is farther
// from the edge, so 116; two behind A is off the board.
constexpr const char* SECOND_LINE = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . X . . . .
    . . . O . . . . .
    . . . . . . . . .)";

// Black D5 and White F5 face each other across E5.
constexpr const char* FACING = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . X . O . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

TEST_F(ContactTest, ContactShapes)
{
    struct row {
        const char* name;
        const char* diagram;
        int black_class;
        int white_class;
        const char* aside; // a point given reason 168 first, or null
        std::vector<std::string> expected;
    };
    const row rows[] = {
        {"centre", CENTRE, 5, 5, nullptr, {"16@D6=0", "16@E5=0", "20@F5=100", "43@E5=-50", "45@D6=50", "46@D6=150"}},
        {"centre, 168 at E5, both alive", CENTRE, 5, 5, "E5", {"16@D6=0", "45@D6=50", "46@D6=150"}},
        {"centre, 168 at E5, Black weak", CENTRE, 8, 5, "E5",
         {"16@D6=0", "16@E5=0", "20@F5=100", "43@E5=-20", "45@D6=50", "46@D6=150"}},
        {"centre, White dead and the game even", CENTRE, 5, 20, nullptr, {}},
        {"centre, White dead and Black ahead", CENTRE, 5, 20, nullptr, {"16@D6=0", "16@E5=0", "20@F5=100", "43@E5=-50"}},
        {"corner", CORNER, 5, 5, nullptr, {"16@B8=0", "20@B7=100", "43@B8=-50"}},
        {"second line", SECOND_LINE, 5, 5, nullptr,
         {"116@E2=50", "16@D3=0", "16@E2=0", "44@D3=25", "44@E2=25", "45@D3=50", "45@E2=50", "47@D3=0"}},
        {"facing", FACING, 5, 5, nullptr, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position(r.diagram, r.black_class, r.white_class);
        if (std::string(r.name) == "centre, White dead and Black ahead")
            winning_state = 3;
        if (r.aside != nullptr)
            stand_aside(r.aside);
        contact_shape_reasons(BLACK);
        EXPECT_EQ(reasons(), r.expected);
    }
}

// Black's C9 liberty touches White's B9 in atari and White's C8; a black stone there
// would have one liberty (D9-D8 has D7 besides), but it captures.
constexpr const char* SELF_ATARI = R"(
    X O . X O . . . .
    . X O X O . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

TEST_F(ContactTest, LibertyShortage)
{
    struct row {
        const char* name;
        const char* diagram;
        int black_class;
        int white_class;
        int count;
        std::vector<std::string> expected;
    };
    const row rows[] = {
        // C9 by the atari, D7 as D9-D8's other liberty, C7, E7 and B7 next to White's
        // enclosed points.
        {"self-atari capture", SELF_ATARI, 5, 5, 5, {"42@B7=25", "42@C7=50", "42@E7=50", "77@C9=57", "78@D7=57"}},
        {"no alive black string", SELF_ATARI, 8, 5, 0, {}},
        {"centre", CENTRE, 5, 5, 2, {"77@D6=2", "77@E5=2"}},
        {"centre, White weak: not urgent", CENTRE, 5, 16, 0, {"77@D6=2", "77@E5=2"}},
        {"centre, White dead", CENTRE, 5, 19, 0, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position(r.diagram, r.black_class, r.white_class);
        EXPECT_EQ(liberty_shortage_reasons(BLACK), r.count);
        EXPECT_EQ(reasons(), r.expected);
    }
}

} // namespace
