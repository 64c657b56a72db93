// Side and edge reasons on evaluated boards whose strings are given their classes and
// their save and kill values by hand: the known shapes on 19x19 (extensions by class,
// approaches, an invasion, an enclosure, star points), the edge cases (7x7, a stretch to
// the far corner, an end of class 18, the values after moves 100 and 200, reason 139
// only while behind), one fixture on each of the four sides, and stones on the first
// lines and in the corners of small boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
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

namespace {

namespace ab = ascii_board;

constexpr int SAVE = 100;
constexpr int KILL = 60;

// Stones as colour and vertex, "XD17" a black stone at D17.
using stones = std::vector<std::string>;

// The diagram of a board of size with the stones.
std::string diagram(int size, const stones& list)
{
    std::vector<std::string> rows(static_cast<size_t>(size), std::string(static_cast<size_t>(size), '.'));
    for (const std::string& s : list) {
        int x = s[1] - 'A' - (s[1] > 'I' ? 1 : 0);
        int y = size - std::stoi(s.substr(2));
        rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = s[0];
    }
    std::string out;
    for (const std::string& r : rows)
        out += r + "\n";
    return out;
}

int free_cells()
{
    int n = 0;
    for (uint16_t c = list_free_head; c != EOL; c = list_next[c])
        n++;
    return n;
}

class SideTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        winning_state = 2;
    }
    // The board evaluated at level 5, every string of a colour given its class, layer 0
    // set up, then every string given SAVE and KILL.
    static void position(const std::string& board, int black_class, int white_class)
    {
        pattern_init();
        joseki_init();
        run_threshold = {run_threshold_black[0], run_threshold_white[0]};
        ASSERT_EQ(ab::setup_game(board), 0);
        evaluate(black_class, white_class);
    }
    static void evaluate(int black_class, int white_class)
    {
        play_level = 5;
        build_level_tables();
        run_eval_passes(DIRTY_FULL);
        for (int s = 0; s < string_count; s++) {
            if (!string_active[s])
                continue;
            string_aliveness[s] = static_cast<uint8_t>(string_color[s] == BLACK ? black_class : white_class);
            string_threat[s] = 0;
        }
        winning_state = 2;
        init_move_reasons(0, 0);
        for (int s = 0; s < string_count; s++) {
            string_save_value[s] = SAVE;
            string_kill_value[s] = KILL;
        }
    }
    // Every record as code@vertex=value, with +bonus when it has one, sorted; the
    // vertex of each point taken through map.
    static std::vector<std::string> reasons(const std::function<int(int)>& map = [](int p) { return p; })
    {
        std::vector<std::string> out;
        for (int p = 0; p < num_points; p++)
            for (uint16_t c = point_reasons[p]; c != EOL; c = list_next[c]) {
                const move_reason& r = reason_records[list_value[c]];
                const reason_kind& kind = reason_table[r.code];
                std::string s = std::to_string(r.code);
                s += '@';
                s += ab::vertex(map(p));
                s += '=';
                s += std::to_string(r.value);
                int bonus = r.total - kind.base - kind.extra - r.value;
                if (bonus != 0) {
                    s += '+';
                    s += std::to_string(bonus);
                }
                out.push_back(s);
            }
        std::sort(out.begin(), out.end());
        return out;
    }
};

const stones EXTEND = {"XD17", "OQ16"};  // third line against fourth, eleven columns apart
const stones INVADE = {"OD17", "OQ17"};  // two white third-line stones, eleven apart
const stones ENCLOSE = {"XC16", "XQ16"}; // a corner stone on the fourth line, twelve apart
const stones STARS = {"XD16", "XQ16"};   // two star points, eleven apart
const stones NARROW = {"OD17", "OH17"};  // two white third-line stones, three apart

TEST_F(SideTest, KnownShapesAndEdgeCases)
{
    struct row {
        const char* name;
        int size;
        stones board;
        int black_class;
        int white_class;
        std::vector<std::string> expected;
    };
    const row rows[] = {
        // Black extends three columns into the stretch, by its class: 250 less half for
        // an eye, +150 facing an opponent. It approaches White's lone fourth-line stone
        // two columns short of it (24, A = 250) and one line higher (23).
        {"extension, alive", 19, EXTEND, 5, 10, {"18@G17=200", "23@O16=350+250", "24@O17=460+250"}},
        {"extension, unsettled", 19, EXTEND, 10, 10, {"82@G17=400"}},
        {"extension, weak", 19, EXTEND, 16, 10, {"83@G17=400"}},
        // White's alive stone: 24 weighted by White's open area, 23 one line higher and
        // three and four columns back.
        {"approach to an alive stone", 19, EXTEND, 1, 5,
         {"23@K17=310+250", "23@L17=310+250", "23@O16=260+250", "24@O17=460+250"}},
        {"end of class 17 is the opponent's", 19, EXTEND, 5, 17, {"18@G17=200", "23@O16=350+250", "24@O17=460+250"}},
        // Both ends Black's: the mid-side points, and the extension from White's end.
        {"end of class 18 counts as the other colour's", 19, EXTEND, 5, 18,
         {"18@G17=200", "27@K16=225+225", "27@K17=225+225", "83@N17=400"}},
        // 25 at the mid-point, 194 above it, 85 two and three columns from each end.
        {"invasion", 19, INVADE, 5, 5,
         {"194@K16=435", "25@K17=500", "85@F17=428", "85@G16=428", "85@G17=428", "85@N16=428", "85@N17=428",
          "85@O17=428"}},
        {"invasion of unsettled stones", 19, INVADE, 5, 10,
         {"194@K16=660", "25@K17=500", "85@F17=591", "85@G16=591", "85@G17=591", "85@N16=591", "85@N17=591",
          "85@O17=591"}},
        // The knight's enclosure E17 of the corner stone C16; n = 12 puts 176 a column
        // back toward it.
        {"enclosure", 19, ENCLOSE, 5, 5,
         {"10@E17=250", "176@J16=0", "176@J17=0", "18@F16=125", "18@F17=125", "18@N16=125", "18@N17=125",
          "27@K16=200+200"}},
        {"star points", 19, STARS, 5, 5,
         {"114@K16=0", "18@G16=125", "18@G17=125", "18@N16=125", "18@N17=125", "27@K16=225+225"}},
        // Three columns a side: the top and the bottom side each see the one-column
        // stretch between C5 and E5 (the bottom one on its fifth line).
        // Black's corner stone C16 facing White: the knight's enclosure at E17 and no
        // approach.
        {"corner stone facing an opponent", 19, {"XC16", "OQ16"}, 5, 10, {"10@E17=250", "18@F17=200", "9@E17=300"}},
        // White's R12 already extends from Q16's corner along the right side: 29 at each
        // approach point; 194 between them on the right side.
        {"approach to a corner with its extension", 19, {"XD17", "OQ16", "OR12"}, 1, 5,
         {"194@Q14=130", "23@K17=310+250", "23@L17=310+250", "23@O16=260+250", "24@O17=410+250", "29@K17=200",
          "29@L17=200", "29@O16=200", "29@O17=200"}},
        {"7x7", 7, {"OC5", "OE5"}, 5, 5, {"194@D4=100", "194@D4=100"}},
        {"7x7 empty", 7, {}, 5, 5, {}},
        {"one stone: stretches to the far corners", 19, {"XD16"}, 5, 5, {}},
        {"one stone each: stretches to the far corners", 19, {"XD16", "OQ4"}, 5, 5, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position(diagram(r.size, r.board), r.black_class, r.white_class);
        scan_all_sides(BLACK);
        EXPECT_EQ(reasons(), r.expected);
    }
}

// The mid-side extension 27 is halved once more than 100 moves are played and again
// past 200.
TEST_F(SideTest, ExtensionValuesFallAfterMoves100And200)
{
    const struct {
        int moves;
        const char* expected;
    } rows[] = {{100, "27@K16=225+225"}, {101, "27@K16=112+112"}, {200, "27@K16=112+112"}, {201, "27@K16=56+56"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.moves);
        position(diagram(19, STARS), 5, 5);
        while (move_count < r.moves)
            ASSERT_EQ(place_stone(PASS, move_count % 2, 1), PLACE_LEGAL);
        scan_all_sides(BLACK);
        std::vector<std::string> got = reasons();
        EXPECT_EQ(std::count(got.begin(), got.end(), r.expected), 1);
    }
}

// Between White's D17 and H17 Black invades at the mid-point F17 only while behind.
TEST_F(SideTest, InvasionOfANarrowStretchOnlyWhileBehind)
{
    for (int ws = 0; ws <= 4; ws++) {
        SCOPED_TRACE(ws);
        position(diagram(19, NARROW), 5, 5);
        winning_state = ws;
        scan_all_sides(BLACK);
        std::vector<std::string> expected = {"194@F16=110"};
        if (ws <= 1)
            expected.push_back("139@F17=0");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(reasons(), expected);
    }
}

// Black's two-stone D17-D16 touching White's C17 extends for 300 more when it is of a
// class above 7, its best eye move gains less than an eye and the corner of the far end
// (top right) is off the book; the test also on its own, for a point in the top-left
// quarter and off the board.
TEST_F(SideTest, WeakStoneOffTheBookGainsOnTheExtension)
{
    const struct {
        int black_class;
        int offbook;
        int best_make;
        int gain;
        const char* expected;
    } rows[] = {{10, JOSEKI_IN_BOOK, 0, 0, "82@G17=250"},
                {10, JOSEKI_IN_BOOK + 1, 0, 1, "82@G17=550"},
                {10, JOSEKI_IN_BOOK + 1, 8, 0, "82@G17=250"},
                {7, JOSEKI_IN_BOOK + 1, 0, 0, "18@G17=250"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.black_class) + " offbook " + std::to_string(r.offbook));
        position(diagram(19, {"OC17", "XD17", "XD16", "OQ16"}), r.black_class, 10);
        const int s = point_string[ab::vertex_point("D17")];
        joseki_offbook = {JOSEKI_IN_BOOK, r.offbook, JOSEKI_IN_BOOK, JOSEKI_IN_BOOK};
        army_best_make[string_army[s]] = static_cast<int16_t>(r.best_make);
        EXPECT_EQ(weak_stone_off_joseki(s, ab::vertex_point("Q19")), r.gain);
        EXPECT_EQ(weak_stone_off_joseki(s, ab::vertex_point("C19")), 0);
        EXPECT_EQ(weak_stone_off_joseki(s, NOSQUARE), r.black_class > 7 && r.best_make < 8 ? 1 : 0);
        scan_all_sides(BLACK);
        std::vector<std::string> got = reasons();
        EXPECT_EQ(std::count(got.begin(), got.end(), r.expected), 1);
    }
}

// A fixture of the top side turned onto each side of the board gives the same reasons at
// the turned points. Every turn keeps the direction the top side is walked in.
TEST_F(SideTest, EverySideRatesItsStretchesAlike)
{
    const int w = 19;
    struct turn {
        const char* name;
        std::function<int(int, int)> to; // the top side's column and row to a point of the turned board
    };
    const turn turns[] = {
        {"top", [](int x, int y) { return y * w + x; }},
        {"left", [](int x, int y) { return x * w + y; }},
        {"right", [](int x, int y) { return x * w + (w - 1 - y); }},
        {"bottom", [](int x, int y) { return (w - 1 - y) * w + x; }},
    };
    const struct {
        const char* name;
        stones board;
        int black_class;
        int white_class;
    } fixtures[] = {{"extension", EXTEND, 5, 10}, {"approach", EXTEND, 1, 5}, {"invasion", INVADE, 5, 5},
                    {"enclosure", ENCLOSE, 5, 5}, {"corner extension", {"XD17", "OQ16", "OR12"}, 1, 5}};
    for (const auto& f : fixtures) {
        SCOPED_TRACE(f.name);
        std::vector<std::string> top;
        for (const turn& t : turns) {
            SCOPED_TRACE(t.name);
            std::vector<int> back(MAX_POINTS, NOSQUARE);
            std::string rows(static_cast<size_t>(w * w), '.');
            std::string plain = diagram(w, f.board);
            plain.erase(std::remove(plain.begin(), plain.end(), '\n'), plain.end());
            for (int y = 0; y < w; y++)
                for (int x = 0; x < w; x++) {
                    int p = t.to(x, y);
                    back[static_cast<size_t>(p)] = y * w + x;
                    rows[static_cast<size_t>(p)] = plain[static_cast<size_t>(y * w + x)];
                }
            std::string board;
            for (int y = 0; y < w; y++)
                board += rows.substr(static_cast<size_t>(y * w), static_cast<size_t>(w)) + "\n";
            position(board, f.black_class, f.white_class);
            scan_all_sides(BLACK);
            std::vector<std::string> got = reasons([&](int p) { return back[static_cast<size_t>(p)]; });
            if (top.empty())
                top = got;
            EXPECT_FALSE(got.empty());
            EXPECT_EQ(got, top);
        }
    }
}

// True when p lies on the third or fourth line of a side, within its walked columns:
// every side reason does.
bool on_a_side_band(int p)
{
    const int w = board_size;
    const int x = point_x[p];
    const int y = point_y[p];
    auto band = [w](int v) { return v == 2 || v == 3 || v == w - 3 || v == w - 4; };
    auto walked = [w](int v) { return v >= 2 && v <= w - 3; };
    return (band(y) && walked(x)) || (band(x) && walked(y));
}

// Lone stones of both colours on the first four lines and in the corners of 7x7, 9x9
// and 13x13, of every kind of class, for both colours and while behind: every reason
// lies on a side band, and the list pool loses only the records' cells.
TEST_F(SideTest, EdgeAndCornerStonesOnSmallBoards)
{
    const int classes[] = {1, 3, 5, 8, 10, 16, 18, 20, 25};
    for (int size : {7, 9, 13}) {
        for (unsigned seed = 1; seed <= 12; seed++) {
            SCOPED_TRACE(std::to_string(size) + " seed " + std::to_string(seed));
            std::mt19937 rng(seed);
            pattern_init();
            joseki_init();
            run_threshold = {run_threshold_black[0], run_threshold_white[0]};
            new_game(size, 325, 1, 1000);
            const int corners[] = {0, size - 1, (size - 1) * size, size * size - 1};
            ASSERT_EQ(place_stone(corners[seed % 4], static_cast<int>(seed % 2), 1), PLACE_LEGAL);
            for (int tries = 0; tries < 200 && move_count < size + 2; tries++) {
                int p = static_cast<int>(rng() % static_cast<unsigned>(size * size));
                if (point_edge[p] > 4 || point_string[p] != NOSTRING)
                    continue;
                bool alone = true;
                for (int q : ab::neighbours(p))
                    alone = alone && point_string[q] == NOSTRING;
                if (alone) {
                    ASSERT_EQ(place_stone(p, static_cast<int>(rng() % 2), 1), PLACE_LEGAL);
                }
            }
            evaluate(5, 5);
            for (int s = 0; s < string_count; s++)
                string_aliveness[s] = static_cast<uint8_t>(classes[(s + seed) % std::size(classes)]);
            winning_state = static_cast<int>(seed % 2);
            int cells = free_cells();
            scan_all_sides(BLACK);
            scan_all_sides(WHITE);
            EXPECT_EQ(free_cells(), cells - reason_count);
            for (int p = 0; p < num_points; p++)
                if (point_reasons[p] != EOL) {
                    EXPECT_TRUE(on_a_side_band(p)) << ab::vertex(p);
                }
        }
    }
}

} // namespace
