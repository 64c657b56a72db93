// Link making and breaking moves: one small diagram per shape code the connection
// pass produces, with both lists in order; the endings with threatened strings; the
// rules' edge cases; and seeded random games on every board size in which both lists
// of every connection hold board points only, follow the shared-rule properties and
// leave the board, the pool and the dependency marks as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "analysis/patterns.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;

constexpr auto& pt = ab::vertex_point;

using ab::vertex;

std::vector<std::string> vertices(cell_list l)
{
    std::vector<std::string> out;
    for (uint16_t v : ab::list_values(l))
        out.push_back(vertex(v));
    return out;
}

int conn_of(const std::string& a, const std::string& b)
{
    return conn_find(point_string[pt(a)], point_string[pt(b)]);
}

// Every point's dependency list, by value.
std::vector<std::vector<uint16_t>> all_point_deps()
{
    std::vector<std::vector<uint16_t>> out;
    for (int p = 0; p < MAX_POINTS; p++)
        out.push_back(ab::list_values(point_deps[p]));
    return out;
}

// Both lists of record c for the army of its first string, the board, the pool and the
// dependency marks checked unchanged once the lists are given back.
struct link_lists {
    std::vector<std::string> make;
    std::vector<std::string> brk;
};

link_lists lists_of(int c)
{
    uint16_t army = string_army[conn_string1[c]];
    ab::snapshot before;
    int cells = ab::snapshot::cells_in_use();
    auto deps = all_point_deps();
    cell_list m = make_link_moves(army, static_cast<uint16_t>(c));
    cell_list b = break_link_moves(army, static_cast<uint16_t>(c));
    link_lists out{vertices(m), vertices(b)};
    list_free(m);
    list_free(b);
    ab::snapshot after;
    EXPECT_EQ(after.diff(before), "");
    EXPECT_EQ(ab::snapshot::cells_in_use(), cells);
    EXPECT_TRUE(all_point_deps() == deps);
    return out;
}

class LinkMovesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pattern_init();
        joseki_init();
        new_game(9, 325, 1, 1000);
        set_level(2);
    }
    void TearDown() override { set_level(2); }

    // The diagram on the game path with the evaluation run in full.
    void board(const char* diagram)
    {
        ASSERT_EQ(ab::setup_game(diagram), 0);
        run_eval_passes(2);
    }
};

using L = std::vector<std::string>;

struct shape_row {
    const char* name;
    const char* diagram;
    const char* a; // a stone of each string of the record
    const char* b;
    int type;
    L make;
    L brk;
};

TEST_F(LinkMovesTest, OneDiagramPerShapeCode)
{
    const shape_row rows[] = {
        {"two B points in a column, the stone between them", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . X . . . .
            . . . . X O . X .
            . . . . X . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "H6", "E6", 0, {"G7", "F7", "H7", "G5", "F5", "H5"}, {"G7", "F7", "H7", "G5", "F5", "H5"}},
        {"one-point jump: guard points in front of the liberty", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . X . X . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "D5", "F5", 1,
         {"G4", "F3", "C4", "D3", "G6", "F7", "C6", "D7", "F4", "D4", "F6", "D6", "E4", "E6", "E5"}, {"E5"}},
        {"knight's move", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . X . . . . .
            . . . . . X . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "D6", "F5", 2, {"D4", "C5", "G6", "F7", "D5", "F6", "E5", "E6"}, {"E5", "E6"}},
        {"two-space jump", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . X . . X . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "C6", "F6", 3, {"D6", "E6"}, {"D6", "E6"}},
        {"diagonal with one corner taken", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . X . . . . .
            . . . O X . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "D5", "E4", 4, {"E5", "E6", "F5"}, {"E5"}},
        {"bamboo joint", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . X . X . . .
            . . . X . X . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "D7", "F7", 5, {}, {}},
        {"diagonal", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . X . . . . .
            . . . . X . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "D7", "E6", 6, {"E7", "D6"}, {"E7", "D6"}},
        {"cut decided by a common enemy in atari", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . X . O . . .
            . . X O X . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "D5", "E4", 9, {"D3", "E5"}, {"D3"}},
        {"one A point", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . X . O . . .
            . . . . . X . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "D5", "F4", 10, {"E4"}, {"E4", "D4"}},
        {"three-point jump", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . X . . . X .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "D5", "H5", 11, {"F5"}, {"F5", "E5", "G5"}},
        {"large knight's move", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . X . . . . .
            . . . . . . X . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "D5", "G4", 12, {"E4", "F5"}, {"F4", "E4", "F5", "E5"}},
        {"one B point", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . X . . O . .
            . . . . . . X . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "D5", "G4", 13, {"E4"}, {"E4", "F4", "F3", "F5", "D4"}},
        {"diagonal link point", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . X . . .
            . . . . . . . . .
            . . . X . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "D5", "F7", 14, {"E6"}, {"E6"}},
        {"very large knight's move", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . X . . . . .
            . . . . . . . X .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "D5", "H4", 17, {"F4", "F5"}, {"F4", "F5"}},
        {"one C point", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . X . . . O .
            . . . . . . . X .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "D5", "H4", 18, {"F4"}, {"F4"}},
        {"four-point jump", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . X . . . . X .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "C5", "H5", 19, {"G5", "D5", "F5", "E5"}, {"G5", "D5", "F5", "E5"}},
    };
    for (const shape_row& r : rows) {
        SCOPED_TRACE(r.name);
        board(r.diagram);
        int c = conn_of(r.a, r.b);
        ASSERT_NE(c, NOCONN);
        ASSERT_EQ(conn_type[c], r.type);
        link_lists got = lists_of(c);
        EXPECT_EQ(got.make, r.make);
        EXPECT_EQ(got.brk, r.brk);
    }
}

// The endings: the make list appends the threatened strings' save points that are
// board points, except for the straight shared liberty and the two-space jump; the
// break list pushes their capture points unless they are NOSQUARE.
TEST_F(LinkMovesTest, SavePointsEndTheMakeListAndCapturePointsHeadTheBreakList)
{
    board(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . X . X . . .
        . . . X . X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . X . . X . . .
        . . . . . . . . .
        . . . . . . . . .)");
    int bamboo = conn_of("D7", "F7"), jump = conn_of("C3", "F3");
    ASSERT_EQ(conn_type[bamboo], 5);
    ASSERT_EQ(conn_type[jump], 3);
    for (int c : {bamboo, jump}) {
        int s1 = conn_string1[c], s2 = conn_string2[c];
        string_threat[s1] = 1;
        string_save_point[s1] = static_cast<int16_t>(pt("A1"));
        string_capture_point[s1] = static_cast<int16_t>(pt("B1"));
        string_threat[s2] = 2;
        string_save_point[s2] = PASS;
        string_capture_point[s2] = static_cast<int16_t>(pt("C1"));
    }
    link_lists solid = lists_of(bamboo);
    EXPECT_EQ(solid.make, L({"A1"}));
    EXPECT_EQ(solid.brk, L({"C1", "B1"}));
    link_lists jumped = lists_of(jump);
    EXPECT_EQ(jumped.make, L({"D3", "E3"}));
    EXPECT_EQ(jumped.brk, L({"C1", "B1", "D3", "E3"}));

    // NOSQUARE as capture point is never pushed.
    string_capture_point[conn_string1[bamboo]] = NOSQUARE;
    EXPECT_EQ(lists_of(bamboo).brk, L({"C1"}));
}

TEST_F(LinkMovesTest, TheStraightLibertyKeepsItsOwnOrderForSavePoints)
{
    // Contested liberty (White beside it): no guard points, and the threatened strings'
    // save points go in front of the liberty, never behind it.
    board(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . O . . . .
        . . . X . X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)");
    int c = conn_of("D5", "F5");
    ASSERT_EQ(conn_type[c], 1);
    EXPECT_EQ(lists_of(c).make, L({"E5"}));
    int own = conn_string1[c], other = conn_string2[c];
    string_threat[own] = 1;
    string_save_point[own] = static_cast<int16_t>(pt("A1"));
    string_threat[other] = 1;
    string_save_point[other] = static_cast<int16_t>(pt("B1"));
    EXPECT_EQ(lists_of(c).make, L({"B1", "A1", "E5"}));
    // The owner's string lost outright: the other's save point is no help.
    string_threat[own] = 2;
    EXPECT_EQ(lists_of(c).make, L({"A1", "E5"}));
}

TEST_F(LinkMovesTest, NoGuardPointsWhenAStringHasOneLiberty)
{
    // D5 in atari: the liberty is uncontested, but D5 has no room for guard points.
    board(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . O . . . . .
        . . O X . X . . .
        . . . O . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)");
    int c = conn_of("D5", "F5");
    ASSERT_EQ(conn_type[c], 1);
    ASSERT_NE(point_shape[pt("E5")], 1);
    ASSERT_EQ(string_libcount[point_string[pt("D5")]], 1);
    EXPECT_EQ(lists_of(c).make, L({"E5"}));
}

TEST_F(LinkMovesTest, CaptureNeighbourLiberty)
{
    // Beside p the black stone C5 is in atari and so is its enemy C6 (liberty D6); seen
    // from C6's side at its liberty D6, C6 is in atari and its enemy C5 too (liberty
    // p). At q the black stone beside it has four liberties; at r the black stone E2 is
    // in atari but none of its enemies is.
    constexpr const char* d = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . X . . . . . .
        . X O . . . . . .
        . O X p . . q . .
        . . O . . . X . .
        . . . . r . . . .
        . . . O X O . . .
        . . . . O . . . .)";
    board(d);
    int p = ab::marked(d, 'p'), q = ab::marked(d, 'q'), r = ab::marked(d, 'r');
    uint16_t black = string_army[point_string[pt("C5")]];
    uint16_t white = string_army[point_string[pt("C6")]];
    ASSERT_EQ(string_libcount[point_string[pt("C5")]], 1);
    ASSERT_EQ(string_libcount[point_string[pt("C6")]], 1);
    EXPECT_EQ(capture_neighbour_liberty(static_cast<int16_t>(p), black), pt("D6"));
    EXPECT_EQ(capture_neighbour_liberty(static_cast<int16_t>(pt("D6")), white), p);
    EXPECT_EQ(capture_neighbour_liberty(static_cast<int16_t>(q), black), NOSQUARE);
    EXPECT_EQ(capture_neighbour_liberty(static_cast<int16_t>(r), black), NOSQUARE);
    EXPECT_EQ(capture_neighbour_liberty(static_cast<int16_t>(p), white), NOSQUARE);
}

TEST_F(LinkMovesTest, BetweenPointsByColumnDifference)
{
    board(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X . . . . .
        . . . . . X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)");
    int c = conn_of("D6", "F5");
    ASSERT_EQ(conn_type[c], 2);
    cell_list kept = conn_points_a[c];
    struct pair_case {
        const char* p1;
        const char* p2;
        L between;
    };
    const pair_case cases[] = {
        {"E5", "D3", {"D4", "E4"}}, // -1
        {"D5", "E3", {"E4", "D4"}}, // +1
        {"C5", "E4", {"D4", "D5"}}, // +2
        {"E5", "C4", {"D4", "D5"}}, // -2
        {"D5", "D3", {}},           // 0
        {"B5", "E4", {}},           // 3
        {"F5", "B4", {}},           // -4
    };
    for (const pair_case& pc : cases) {
        SCOPED_TRACE(std::string(pc.p1) + " " + pc.p2);
        cell_list a = EOL;
        list_insert_sorted(static_cast<uint16_t>(pt(pc.p1)), a);
        list_insert_sorted(static_cast<uint16_t>(pt(pc.p2)), a);
        conn_points_a[c] = a;
        cell_list l = EOL;
        add_between_points(c, l);
        EXPECT_EQ(vertices(l), pc.between);
        list_free(l);
        list_free(a);
    }
    conn_points_a[c] = kept;
}

TEST_F(LinkMovesTest, KnightPointsReadNoLibertiesOnEmptyPoints)
{
    // On an empty board "the string at" every point is NOSTRING: no liberties, so only
    // the two middle points, whatever the NOSTRING slot of the liberty counts holds.
    EXPECT_EQ(string_libcount[NOSTRING], 0);
    for (int16_t junk : {0, 9}) {
        string_libcount[NOSTRING] = junk;
        cell_list l = EOL;
        knight_link_points(static_cast<int16_t>(pt("D6")), static_cast<int16_t>(pt("C4")), board_size, -1, BLACK, l);
        EXPECT_EQ(vertices(l), L({"C5", "D5"}));
        list_free(l);
    }
    string_libcount[NOSTRING] = 0;
}

TEST_F(LinkMovesTest, TwoThreatenedCommonEnemiesBothCount)
{
    // D5 and E4 share E5. The white stone D4 touches both and the white string E6-F6-F5
    // touches both too, with E5 among its liberties; both are taken as threatened, D4
    // without a save point.
    board(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X O O . . .
        . . . X . O . . .
        . . . O X X . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .)");
    int c = conn_of("D5", "E4");
    ASSERT_NE(c, NOCONN);
    ASSERT_EQ(conn_count_e[c], 1);
    int d4 = point_string[pt("D4")], wall = point_string[pt("E6")];
    conn_type[c] = 9;
    string_threat[d4] = 2;
    string_save_point[d4] = NOSQUARE;
    string_capture_point[d4] = static_cast<int16_t>(pt("C4"));
    string_threat[wall] = 1;
    string_save_point[wall] = static_cast<int16_t>(pt("G5"));
    link_lists got = lists_of(c);
    // The wall first (the lower id): its liberties, E5 being one of them; then D4's.
    EXPECT_EQ(got.brk, L({"C4", "E7", "F7", "G6", "E5", "G5"}));
    // The owner takes the liberty and captures D4; the wall has E5 as a liberty.
    EXPECT_EQ(got.make, L({"C4", "E5"}));
}

TEST_F(LinkMovesTest, DiagonalCountersRunOverAllPoints)
{
    // White D5 splits C5 and E5, which meet only at the diagonal points D6 and D4. Each
    // touches one liberty of each string, so both counters stand at 1 after the first
    // point (its two liberties pushed) and at 2 after the second (none pushed).
    board(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . X O X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)");
    int c = conn_of("C5", "E5");
    ASSERT_NE(c, NOCONN);
    ASSERT_EQ(conn_type[c], 14);
    link_lists got = lists_of(c);
    EXPECT_EQ(got.make, L({"D4", "D6"}));
    EXPECT_EQ(got.brk, L({"D4", "D6", "E4", "C4"}));
}

// ---- Seeded random games ----------------------------------------------------------

struct random_case {
    int size;
    int moves;
    unsigned seed;
    int level;
};

class LinkMovesRandom : public LinkMovesTest, public ::testing::WithParamInterface<random_case> {};

bool on_board(int p)
{
    return p >= 0 && p < num_points;
}

// What the make list must be for the types that take the break list: the break list
// with the threatened strings' save points on the board appended.
std::vector<uint16_t> break_then_saves(int c, std::vector<uint16_t> l)
{
    for (int s : {conn_string1[c], conn_string2[c]}) {
        int sp = string_save_point[s];
        if (string_threat[s] != 0 && on_board(sp) && std::find(l.begin(), l.end(), sp) == l.end())
            l.push_back(static_cast<uint16_t>(sp));
    }
    return l;
}

TEST_P(LinkMovesRandom, BothListsOfEveryConnection)
{
    const random_case& rc = GetParam();
    new_game(rc.size, 325, 1, 1000);
    set_level(rc.level);
    std::mt19937 rng(rc.seed);
    int color = BLACK;
    int checked = 0;
    for (int move = 0; move < rc.moves; move++) {
        int p = static_cast<int>(rng() % static_cast<unsigned>(num_points));
        if (point_string[p] != NOSTRING || p == ko_point || try_move(p, color, 1, nullptr, 0) != TRY_MOVE_PLAYED)
            continue;
        color = 1 - color;
        run_eval_passes(0);
        ab::snapshot before;
        int cells = ab::snapshot::cells_in_use();
        auto deps = all_point_deps();
        for (int c = 0; c < MAX_CONNS; c++) {
            if (!conn_in_use(c))
                continue;
            uint16_t army = string_army[conn_string1[c]];
            cell_list m = make_link_moves(army, static_cast<uint16_t>(c));
            cell_list b = break_link_moves(army, static_cast<uint16_t>(c));
            std::vector<uint16_t> mv = ab::list_values(m), bv = ab::list_values(b);
            list_free(m);
            list_free(b);
            std::string where = "move " + std::to_string(move) + " record " + std::to_string(c) + " type " +
                                std::to_string(conn_type[c]);
            for (uint16_t v : mv)
                ASSERT_TRUE(on_board(v)) << where << " make " << v;
            for (uint16_t v : bv)
                ASSERT_TRUE(on_board(v)) << where << " break " << v;
            int t = conn_type[c];
            if (t == 0 || t == 7 || t == 8 || t == 15 || t == 16 || t == 18 || t >= 19) {
                ASSERT_EQ(mv, break_then_saves(c, bv)) << where;
            }
            if (t == 5 || t == 8) {
                for (uint16_t v : bv) {
                    bool capture = false;
                    for (int s : {conn_string1[c], conn_string2[c]})
                        capture = capture || (string_threat[s] != 0 && string_capture_point[s] == v);
                    ASSERT_TRUE(capture) << where << " break " << v;
                }
            }
            checked++;
        }
        ab::snapshot after;
        ASSERT_EQ(after.diff(before), "") << "move " << move;
        ASSERT_EQ(ab::snapshot::cells_in_use(), cells) << "move " << move;
        ASSERT_TRUE(all_point_deps() == deps) << "move " << move;
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LinkMovesRandom,
                         ::testing::Values(random_case{7, 80, 21, 2}, random_case{9, 140, 22, 5}, random_case{13, 220, 23, 2},
                                           random_case{19, 300, 24, 2}, random_case{19, 300, 25, 5}),
                         [](const ::testing::TestParamInfo<random_case>& info) {
                             return std::to_string(info.param.size) + "_" + std::to_string(info.param.seed) + "_level" + std::to_string(info.param.level);
                         });

} // namespace
