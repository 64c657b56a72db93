// Life-source moves: both lists of one record per source kind, the capture moves of a
// threatened army with its shared test budget and the splice of a later string's
// moves, the saving moves' fallback to the raw defence candidates, the first-line
// cases of the running rules, and a sweep of running records over the first two lines
// and corners of 7x7 and 19x19 in which every result is a board point and every call
// leaves the board, the move stack and the pool as it found them; and the kept
// candidate lists, answered only on the state they were made on.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/cand_memo.h"
#include "bench/bench_positions.h"
#include "board/board.h"
#include "lifedeath/ld_fixture.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "analysis/patterns.h"
#include "support/adj_orders.h"
#include "support/ascii_board.h"
#include "tactics/tactics.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;
using V = std::vector<std::string>;

constexpr auto& pt = ab::vertex_point;

using ab::vertex;

// The list's points as vertices; the list is given back.
V take(cell_list l)
{
    V out;
    for (uint16_t v : ab::list_values(l))
        out.push_back(vertex(v));
    list_free(l);
    return out;
}

bool all_board_points(cell_list l)
{
    for (uint16_t v : ab::list_values(l))
        if (v >= num_points)
            return false;
    return true;
}

// Runs f, which returns a new list, and checks that the board, move_count and the
// cells in use (less the list's) are as they were.
template <class F>
V checked(F f)
{
    ab::snapshot before;
    int cells = ab::snapshot::cells_in_use();
    int moves = move_count;
    cell_list l = f();
    EXPECT_EQ(move_count, moves);
    EXPECT_EQ(ab::snapshot::cells_in_use() - list_length(l), cells);
    EXPECT_TRUE(all_board_points(l));
    V out = take(l);
    EXPECT_EQ(ab::snapshot().diff(before), "");
    return out;
}

V make_of(uint16_t army, int id)
{
    return checked([&] { return source_make_moves(army, id); });
}
V break_of(uint16_t army, int id)
{
    return checked([&] { return source_break_moves(army, id); });
}

uint16_t string_on(const std::string& v)
{
    return point_string[pt(v)];
}

// Marks the string on v threatened with the given capture and save points ("" none).
void threaten(const std::string& v, int threat, const std::string& capture, const std::string& save)
{
    uint16_t s = string_on(v);
    string_threat[s] = static_cast<uint8_t>(threat);
    string_capture_point[s] = static_cast<int16_t>(capture.empty() ? NOSQUARE : pt(capture));
    string_save_point[s] = static_cast<int16_t>(save.empty() ? NOSQUARE : pt(save));
}

// The playing level without the evaluation run that set_level makes, which would
// replace the statuses the tests set by hand.
void level(int l)
{
    play_level = l;
    build_level_tables();
}

class SourceMovesTest : public ld_test::LifeDeathTest {
protected:
    void SetUp() override
    {
        ld_test::LifeDeathTest::SetUp();
        life_source_next = 1;
        set_level(4);
    }
    void TearDown() override { set_level(2); }
};

// Black E5 owns the sources; white A1 (liberties A2, B1, both capturing) and white J1
// (one liberty) are its weak neighbours; black B2 and C1 form an army next to a
// captured white army; D9 is closed by black stones.
const char* const kinds_board = R"(
    . . X . X . . . .
    . . . X . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . X . . . .
    . . . . . . . . .
    . . . . . . . . .
    . X . . . . . . .
    O . X . . . . X O)";

TEST_F(SourceMovesTest, OneRecordPerKind)
{
    ASSERT_EQ(ab::setup(kinds_board), 0);
    ld_test::make_army(1, {pt("E5")});
    ld_test::make_army(2, {pt("A1")});
    ld_test::make_army(3, {pt("J1")});
    ld_test::make_army(4, {pt("B2"), pt("C1")});
    // Army 5 stands for the captured enemy army of kind 6, its neighbours given.
    list_push_front(4, army_nbrs[5]);
    threaten("A1", 2, "A2", "B1");
    threaten("J1", 2, "", "J2");
    threaten("B2", 1, "A2", "B3");

    struct row {
        const char* name;
        int level;
        int kind;
        int target;
        V make;
        V brk;
    };
    const int e4 = pt("E4"), e5 = pt("E5");
    const V e5_libs = {"E6", "D5", "F5", "E4"};
    const row rows[] = {
        {"running point without empty neighbours", 4, SOURCE_RUN_POINT, pt("D9"), {"D9"}, {}},
        {"eye point", 4, SOURCE_EYE_POINT, e4, {"E4"}, {"E4"}},
        {"eye point, no make moves", 4, SOURCE_EYE_POINT, e4 | EYE_ATTACK, {}, {"E4"}},
        {"eye point, no break moves", 4, SOURCE_EYE_POINT, e4 | EYE_DEFEND, {"E4"}, {}},
        {"occupied eye point", 4, SOURCE_EYE_POINT, e5, e5_libs, e5_libs},
        {"occupied eye point, no make moves", 4, SOURCE_EYE_POINT, e5 | EYE_ATTACK, {}, e5_libs},
        {"lost neighbour at level 3: the key string's capture point", 3, SOURCE_LOST_NEIGHBOUR, 2, {"A2"}, {"B1"}},
        {"weak neighbour at level 3 with one liberty: that liberty", 3, SOURCE_WEAK_NEIGHBOUR, 3, {"J2"}, {"J2"}},
        {"lost neighbour at level 4: capture point, then one checked move", 4, SOURCE_LOST_NEIGHBOUR, 2,
         {"A2", "B1"}, {"B1"}},
        {"weak neighbour at level 4: the checked liberty", 4, SOURCE_WEAK_NEIGHBOUR, 3, {"J2"}, {"J2"}},
        {"captured neighbour at level 3: no make moves, the save point", 3, SOURCE_CAPTURED_NEIGHBOUR, 5, {},
         {"B3"}},
        {"running space with no flags and nothing near", 4, SOURCE_RUN_SPACE, pt("E3"), {}, {}},
        {"unknown kind", 4, SOURCE_NONE, e4, {}, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        level(r.level);
        int id = add_life_source(1, r.kind, r.target, 0, 0);
        ASSERT_NE(id, 0);
        EXPECT_EQ(make_of(1, id), r.make);
        EXPECT_EQ(break_of(1, id), r.brk);
    }
}

// The record of a link hands over to the link lists, repeats removed.
TEST_F(SourceMovesTest, LinkRecordsGiveTheLinkLists)
{
    pattern_init();
    joseki_init();
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . X . X . . . .
        . . . . . O . . .
        . . X . . X O . .
        . . . O . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    run_eval_passes(2);
    int checkedRecords = 0;
    for (int c = 0; c < MAX_CONNS; c++) {
        if (!conn_in_use(c))
            continue;
        uint16_t army = string_army[conn_string1[c]];
        int id = add_life_source(army, SOURCE_LINK, c, 0, 0);
        ASSERT_NE(id, 0);
        EXPECT_EQ(make_of(army, id), take(list_remove_duplicates(make_link_moves(army, static_cast<uint16_t>(c)))));
        EXPECT_EQ(break_of(army, id), take(list_remove_duplicates(break_link_moves(army, static_cast<uint16_t>(c)))));
        checkedRecords++;
    }
    EXPECT_GT(checkedRecords, 0);
}

// White A1-B1 (liberties A2 and B2, each capturing) is the army's largest string; white
// J9 has one liberty and no other candidate.
const char* const capture_board = R"(
    . . . . . . . X O
    . . . . . . . X .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    X X . . . . . . .
    . . X . . . . . .
    O O X . . . . . .)";

class CaptureMovesTest : public SourceMovesTest {
protected:
    void SetUp() override
    {
        SourceMovesTest::SetUp();
        ASSERT_EQ(ab::setup(capture_board), 0);
        ld_test::make_army(2, {pt("J9"), pt("A1")});
        threaten("A1", 2, "A2", "");
        threaten("J9", 2, "J8", "");
    }
    V capture_moves(int tests)
    {
        return checked([&] {
            cell_list l = EOL;
            army_capture_moves(2, l, tests);
            return l;
        });
    }
};

TEST_F(CaptureMovesTest, LaterStringsMovesComeSecond)
{
    // The largest string first: its capture point, then its checked move; the one-stone
    // string's capture point is spliced in at the second place.
    EXPECT_EQ(capture_moves(2), (V{"A2", "J8", "B2"}));
}

TEST_F(CaptureMovesTest, BudgetIsSharedByTheArmy)
{
    EXPECT_EQ(capture_moves(1), (V{"A2", "B2"}));
    // No test allowed: not even the capture points are taken.
    EXPECT_EQ(capture_moves(0), V{});
}

TEST_F(CaptureMovesTest, UnthreatenedStringsAreSkipped)
{
    string_threat[string_on("A1")] = 0;
    EXPECT_EQ(capture_moves(1), V{"J8"});
}

// White A8 has three liberties and a defence candidate list that ends with a pass.
const char* const fallback_board = R"(
    . . . O . O . . X
    O . X . . . . . .
    . O O O X . . . .
    . . . . X . . X O
    . . X . . X . . .
    . . O . . . . X .
    . . . . O . . . .
    . . . . X . X . X
    . . . X O . . O O)";

TEST_F(SourceMovesTest, SavingFallsBackToTheDefenceCandidates)
{
    ASSERT_EQ(ab::setup(fallback_board), 0);
    uint16_t s = string_on("A8");
    cell_list raw = tac_defence_list(s);
    std::vector<uint16_t> raw_values = ab::list_values(raw);
    list_free(raw);
    ASSERT_TRUE(std::find(raw_values.begin(), raw_values.end(), PASS) != raw_values.end());
    V expected;
    for (uint16_t v : raw_values)
        if (v != PASS && v != NOSQUARE)
            expected.push_back(vertex(v));
    ASSERT_FALSE(expected.empty());

    ld_test::make_army(2, {pt("A8")});
    threaten("A8", 1, "B8", "");
    level(3);
    auto saving = [] {
        return checked([] {
            cell_list l = EOL;
            army_saving_moves(2, l);
            return l;
        });
    };
    // Nothing read at level 3: the candidates in their order, the pass dropped.
    EXPECT_EQ(saving(), expected);
    // A save point of PASS is no point, and the candidates are not handed over.
    string_save_point[s] = PASS;
    EXPECT_EQ(saving(), V{});
    // A save point goes in front.
    string_save_point[s] = static_cast<int16_t>(pt("B8"));
    EXPECT_EQ(saving(), V{"B8"});
}

// On the first line the step toward the edge points outward: the rule that looks past
// the enemy-touched neighbour along the line reads the point beyond it toward the edge,
// which is off the top of the board here and reads as occupied with no neighbours.
TEST_F(SourceMovesTest, RunningPointOnTheFirstLineStaysOnTheBoard)
{
    ASSERT_EQ(ab::setup(R"(
        . . . . X . . . .
        . . . O . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    ld_test::make_army(1, {pt("E9")});
    int id = add_life_source(1, SOURCE_RUN_POINT, pt("C9"), 0, 0);
    EXPECT_EQ(make_of(1, id), (V{"C9", "D9"}));
    EXPECT_EQ(break_of(1, id), (V{"C8", "C9", "B8"}));
}

// The walk beside an enemy stone next to a first-line point that two enemy stones
// touch: the point behind it, away from the stone, is off the board (on the left side
// it would be the last point of the row above), so the walk keeps the point itself.
TEST_F(SourceMovesTest, RunSpaceWalkOnTheFirstLineKeepsThePoint)
{
    pattern_init();
    joseki_init();
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        O . . . . . . . .
        . O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    run_eval_passes(2);
    ab::snapshot before;
    cell_list l = EOL;
    run_space_dir_moves(pt("A5"), pt("A4"), l, BLACK, 0);
    EXPECT_EQ(take(l), (V{"A5", "A6"}));
    EXPECT_EQ(ab::snapshot().diff(before), "");
}

// Every first- and second-line point and corner of seeded games on 7x7 and 19x19 as a
// running point and as running space, under every edge-flag value the rules test.
TEST_F(SourceMovesTest, RunningRecordsOnTheEdgesGiveBoardPoints)
{
    pattern_init();
    joseki_init();
    for (int size : {7, 19}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("size " + std::to_string(size) + " seed " + std::to_string(seed));
            std::mt19937 rng(seed);
            new_game(size, 325, 1, 1000);
            int moves = size == 7 ? 24 : 150;
            int color = BLACK;
            for (int i = 0; i < moves; i++) {
                int p = static_cast<int>(rng() % num_points);
                if (point_string[p] != NOSTRING || p == ko_point)
                    continue;
                run_eval_passes(0);
                if (place_stone(p, color, 1) == PLACE_LEGAL)
                    color = 1 - color;
                else
                    take_back_move();
            }
            run_eval_passes(0);
            // One army of each colour.
            std::array<uint16_t, 2> armies = {NOARMY, NOARMY};
            for (int p = 0; p < num_points; p++) {
                uint16_t s = point_string[p];
                if (s != NOSTRING && armies[string_color[s]] == NOARMY && string_army[s] != NOARMY)
                    armies[string_color[s]] = string_army[s];
            }
            auto flags = edge_flags;
            for (int variant : {-1, 3, 4, 5, 7}) {
                if (variant >= 0)
                    for (int p = 0; p < num_points; p++)
                        edge_flags[p] = static_cast<uint8_t>(variant);
                for (int p = 0; p < num_points; p++) {
                    if (point_edge[p] > 2 || point_string[p] != NOSTRING)
                        continue;
                    for (uint16_t a : armies) {
                        if (a == NOARMY)
                            continue;
                        life_source_next = 1;
                        int run = add_life_source(a, SOURCE_RUN_POINT, p, 0, 0);
                        int space = add_life_source(a, SOURCE_RUN_SPACE, p, 0, 0);
                        ab::snapshot before;
                        int cells = list_cells_in_use();
                        for (int id : {run, space})
                            for (int make : {1, 0}) {
                                cell_list l = make ? source_make_moves(a, id) : source_break_moves(a, id);
                                EXPECT_TRUE(all_board_points(l)) << vertex(p) << " kind " << int(life_sources[id].kind);
                                list_free(l);
                                ASSERT_EQ(list_cells_in_use(), cells) << vertex(p);
                            }
                        ASSERT_EQ(ab::snapshot().diff(before), "") << vertex(p);
                        list_free(army_life_sources[a]);
                    }
                }
                edge_flags = flags;
            }
        }
    }
}

// One candidate list with what it leaves: its points, the node steps, the reading
// nodes, the list orders and adj_order_hash.
struct traced_list {
    std::vector<uint16_t> points;
    int steps;
    int nodes_left;
    std::vector<std::vector<uint16_t>> orders;
    uint64_t hash;
    bool operator==(const traced_list&) const = default;
};

using ascii_board::adj_orders;
using ascii_board::on_reversed_list;
using ascii_board::put_adj_orders;

// The list make() gives, with the traces it leaves.
template <class Make> traced_list traced_list_of(Make make)
{
    int before = node_counter;
    tac_nodes = -7;
    cell_list l = make();
    traced_list t{ab::list_values(l), node_counter - before, tac_nodes, adj_orders(), adj_order_hash};
    list_free(l);
    return t;
}

// trace(), made with the candidate memo off.
template <class Trace> traced_list unkept(Trace trace)
{
    cand_memo_on = false;
    traced_list t = trace();
    cand_memo_on = true;
    return t;
}

traced_list traced_candidates(int which, uint16_t s)
{
    return traced_list_of([&] { return kept_candidates(which, s); });
}

// An enemy stone on the first liberty of string s, on the reading path, and its take-back.
struct liberty_stone {
    std::array<uint32_t, 2> hash{};
    int m = 0;
    bool play(uint16_t s)
    {
        hash = board_hash;
        m = move_count;
        move_point[m] = static_cast<int16_t>(list_value[string_libs[s]]);
        move_color[m] = static_cast<int8_t>(1 - string_color[s]);
        if (!make_move_update(m))
            return false;
        move_count = m + 1;
        return true;
    }
    void take_back()
    {
        move_count = m;
        undo_move_update(m);
        board_hash = hash;
    }
};

traced_list unkept_candidates(int which, uint16_t s)
{
    return unkept([&] { return traced_candidates(which, s); });
}

// Kept attacking and defending lists of a middle game's strings are given again inside
// a scope on the same state, with the traces of the list made afresh; outside a scope,
// with a stone played on the reading path, and with a list they read put in another
// order they are made afresh, while one they did not read keeps them.
TEST(KeptCandidateLists, AnswerOnlyTheStateTheyWereMadeOn)
{
    evaluated_middle_game(1, 220, 4);
    std::vector<uint16_t> strings;
    for (int p = 0; p < num_points && strings.size() < 8; p++) {
        int s = point_string[p];
        if (s != NOSTRING && move_point[string_first_stone[s]] == p && string_libcount[s] <= 3 &&
            !unkept_candidates(CAND_DEFENCE, static_cast<uint16_t>(s)).points.empty())
            strings.push_back(static_cast<uint16_t>(s));
    }
    ASSERT_GE(strings.size(), 4u);

    std::vector<int> lists;
    for (int list = 0; list < 2 * num_points; list++)
        if (point_adj_strings[list] != EOL && list_next[point_adj_strings[list]] != EOL)
            lists.push_back(list);
    const auto first = adj_orders();
    // The evaluation kept lists for this position.
    cand_memo_drop();
    int kept = 0, afresh = 0;
    for (uint16_t s : strings)
        for (int which : {CAND_DEFENCE, CAND_ATTACK}) {
            SCOPED_TRACE("string " + vertex(move_point[string_first_stone[s]]) + " list " + std::to_string(which));
            int64_t hits = cand_memo_hits;
            EXPECT_TRUE(traced_candidates(which, s) == unkept_candidates(which, s));
            EXPECT_TRUE(traced_candidates(which, s) == unkept_candidates(which, s));
            EXPECT_EQ(cand_memo_hits, hits);
            {
                cand_memo_scope scope;
                EXPECT_TRUE(traced_candidates(which, s) == unkept_candidates(which, s));
                EXPECT_EQ(cand_memo_hits, hits);
                EXPECT_TRUE(traced_candidates(which, s) == unkept_candidates(which, s));
                EXPECT_EQ(cand_memo_hits, hits + 1);

                // A stone on one of its liberties, on the reading path.
                liberty_stone stone;
                ASSERT_TRUE(stone.play(s));
                if (point_string[move_point[string_first_stone[s]]] == s) {
                    EXPECT_TRUE(traced_candidates(which, s) == unkept_candidates(which, s));
                    EXPECT_EQ(cand_memo_hits, hits + 1);
                }
                stone.take_back();
                // The take-back may leave lists in another order: kept or not, the same.
                EXPECT_TRUE(traced_candidates(which, s) == unkept_candidates(which, s));
            }
            for (int list : lists) {
                cand_memo_scope scope;
                traced_candidates(which, s);
                int64_t before = cand_memo_hits;
                auto [got, want] = on_reversed_list(
                    first, list, [&] { return traced_candidates(which, s); },
                    [&] { return unkept_candidates(which, s); });
                bool hit = cand_memo_hits > before;
                EXPECT_TRUE(got == want) << "list " << list << (hit ? ", kept" : "");
                (hit ? kept : afresh)++;
            }
        }
    // Most lists lie away from a string; some the generation depends on.
    EXPECT_GT(kept, afresh);
    EXPECT_GT(afresh, 0);
}

// A kept list outlives its scope and answers again when the game comes back to its
// position (a move played and taken back), with the list of the position in between
// kept beside it; another position or another level makes it afresh.
TEST(KeptCandidateLists, OutliveTheirScopeForTheirOwnPosition)
{
    evaluated_middle_game(1, 220, 4);
    cand_memo_drop();
    int tried = 0;
    for (int p = 0; p < num_points && tried < 4; p++) {
        int s = point_string[p];
        if (s == NOSTRING || move_point[string_first_stone[s]] != p || string_libcount[s] < 2 ||
            string_libcount[s] > 3 || unkept_candidates(CAND_DEFENCE, static_cast<uint16_t>(s)).points.empty())
            continue;
        int color = string_color[s];
        int lib = list_value[string_libs[s]];
        SCOPED_TRACE("string " + vertex(p) + " stone at " + vertex(lib));
        auto sid = static_cast<uint16_t>(s);
        int64_t hits = cand_memo_hits;
        for (int which : {CAND_DEFENCE, CAND_ATTACK}) {
            cand_memo_scope scope;
            EXPECT_TRUE(traced_candidates(which, sid) == unkept_candidates(which, sid));
        }
        EXPECT_EQ(cand_memo_hits, hits);
        for (int which : {CAND_DEFENCE, CAND_ATTACK}) {
            cand_memo_scope scope;
            EXPECT_TRUE(traced_candidates(which, sid) == unkept_candidates(which, sid));
        }
        EXPECT_EQ(cand_memo_hits, hits + 2);

        ASSERT_EQ(place_stone(lib, 1 - color, 1), PLACE_LEGAL);
        ASSERT_EQ(point_string[p], s);
        for (int which : {CAND_DEFENCE, CAND_ATTACK}) {
            cand_memo_scope scope;
            EXPECT_TRUE(traced_candidates(which, sid) == unkept_candidates(which, sid));
        }
        EXPECT_EQ(cand_memo_hits, hits + 2);
        take_back_move();
        ASSERT_EQ(point_string[p], s);
        for (int which : {CAND_DEFENCE, CAND_ATTACK}) {
            cand_memo_scope scope;
            EXPECT_TRUE(traced_candidates(which, sid) == unkept_candidates(which, sid));
        }
        EXPECT_EQ(cand_memo_hits, hits + 4);

        int level = play_level;
        play_level = level == 0 ? 1 : level - 1;
        for (int which : {CAND_DEFENCE, CAND_ATTACK}) {
            cand_memo_scope scope;
            EXPECT_TRUE(traced_candidates(which, sid) == unkept_candidates(which, sid));
        }
        play_level = level;
        EXPECT_EQ(cand_memo_hits, hits + 4);
        tried++;
    }
    EXPECT_EQ(tried, 4);
}

traced_list traced_eye_candidates(int which, uint16_t s)
{
    return traced_list_of([&] { return kept_eye_candidates(which, s); });
}

// The eye evaluation's kept lists: two lists that share a slot are told apart and both
// kept; a list on a trial position (a stone on the reading path) is made for it, and
// the lists of the position under it stay kept, its own and the life sources'.
TEST(KeptCandidateLists, EyeListsTellTheirStringAndPosition)
{
    evaluated_middle_game(1, 220, 4);
    cand_memo_drop();
    std::vector<std::pair<int, uint16_t>> lists; // which, string
    for (int p = 0; p < num_points; p++) {
        int s = point_string[p];
        if (s != NOSTRING && move_point[string_first_stone[s]] == p)
            for (int which : {CAND_DEFENCE, CAND_ATTACK})
                lists.emplace_back(which, static_cast<uint16_t>(s));
    }
    int shared = 0;
    for (size_t i = 0; i < lists.size() && shared < 3; i++)
        for (size_t j = i + 1; j < lists.size(); j++) {
            auto [wa, a] = lists[i];
            auto [wb, b] = lists[j];
            if (&cand_eye_slot(wa, a) != &cand_eye_slot(wb, b))
                continue;
            SCOPED_TRACE("lists " + std::to_string(i) + " and " + std::to_string(j));
            cand_memo_scope scope;
            int64_t hits = cand_memo_hits;
            for (int round = 0; round < 2; round++) {
                EXPECT_TRUE(traced_eye_candidates(wa, a) == unkept_candidates(wa, a));
                EXPECT_TRUE(traced_eye_candidates(wb, b) == unkept_candidates(wb, b));
            }
            EXPECT_EQ(cand_memo_hits, hits + 2);
            shared++;
            break;
        }
    EXPECT_EQ(shared, 3);

    int tried = 0;
    for (auto [which, s] : lists) {
        if (string_libcount[s] < 2 || tried == 6)
            continue;
        SCOPED_TRACE("string " + vertex(move_point[string_first_stone[s]]) + " list " + std::to_string(which));
        cand_memo_scope scope;
        const auto start = adj_orders();
        traced_list root = unkept_candidates(which, s);
        put_adj_orders(start);
        EXPECT_TRUE(traced_eye_candidates(which, s) == root);
        put_adj_orders(start);
        EXPECT_TRUE(traced_candidates(which, s) == root);
        liberty_stone stone;
        ASSERT_TRUE(stone.play(s));
        int64_t hits = cand_memo_hits;
        EXPECT_TRUE(traced_eye_candidates(which, s) == unkept_candidates(which, s));
        EXPECT_TRUE(traced_eye_candidates(which, s) == unkept_candidates(which, s));
        EXPECT_EQ(cand_memo_hits, hits + 1);
        stone.take_back();
        put_adj_orders(start);
        EXPECT_TRUE(traced_eye_candidates(which, s) == root);
        put_adj_orders(start);
        EXPECT_TRUE(traced_candidates(which, s) == root);
        EXPECT_EQ(cand_memo_hits, hits + 3);
        tried++;
    }
    EXPECT_EQ(tried, 6);
}

traced_list traced_army_moves(int which, uint16_t a)
{
    return traced_list_of([&] {
        cell_list l = EOL;
        if (which == CAND_ATTACK)
            army_capture_moves(a, l, capture_tests_by_level[play_level]);
        else
            army_saving_moves(a, l);
        return l;
    });
}

traced_list unkept_army_moves(int which, uint16_t a)
{
    return unkept([&] { return traced_army_moves(which, a); });
}

// An army's kept capture and saving moves are given again on the same state and
// figures, also with another army's string threatened otherwise; a figure of its own
// they read changed (a save or capture point, a threat) makes them afresh.
TEST(KeptCandidateLists, ArmyMovesAnswerOnlyTheirFigures)
{
    evaluated_middle_game(2, 220, 4);
    std::vector<std::pair<uint16_t, uint16_t>> threatened; // army, its threatened string
    for (int a = 0; a < MAX_ARMIES && threatened.size() < 6; a++)
        for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k])
            if (string_threat[list_value[k]] != 0) {
                threatened.emplace_back(static_cast<uint16_t>(a), list_value[k]);
                break;
            }
    ASSERT_GE(threatened.size(), 2u);
    int read = 0;
    for (size_t i = 0; i < threatened.size(); i++) {
        auto [a, s] = threatened[i];
        uint16_t other = threatened[(i + 1) % threatened.size()].second;
        for (int which : {CAND_DEFENCE, CAND_ATTACK}) {
            SCOPED_TRACE("army " + std::to_string(a) + " list " + std::to_string(which));
            cand_memo_scope scope;
            traced_list first = unkept_army_moves(which, a);
            read += first.steps > 0;
            EXPECT_TRUE(traced_army_moves(which, a) == first);
            int64_t hits = army_moves_hits;
            EXPECT_TRUE(traced_army_moves(which, a) == unkept_army_moves(which, a));
            EXPECT_EQ(army_moves_hits, hits + 1);

            uint8_t other_threat = string_threat[other];
            string_threat[other] = 0;
            EXPECT_TRUE(traced_army_moves(which, a) == unkept_army_moves(which, a));
            EXPECT_EQ(army_moves_hits, hits + 2);
            string_threat[other] = other_threat;

            int16_t& point = which == CAND_ATTACK ? string_capture_point[s] : string_save_point[s];
            int16_t was = point;
            point = static_cast<int16_t>(was == NOSQUARE ? list_value[string_libs[s]] : NOSQUARE);
            EXPECT_TRUE(traced_army_moves(which, a) == unkept_army_moves(which, a));
            EXPECT_EQ(army_moves_hits, hits + 2);
            point = was;

            uint8_t threat = string_threat[s];
            string_threat[s] = static_cast<uint8_t>(3 - threat);
            EXPECT_TRUE(traced_army_moves(which, a) == unkept_army_moves(which, a));
            EXPECT_EQ(army_moves_hits, hits + 2);
            string_threat[s] = threat;
        }
    }
    // Some of the moves were read.
    EXPECT_GT(read, 0);
}

// An army's kept moves outlive the positions a reading values below its own: after
// ARMY_MOVES_WAYS - 1 of them (a stone on the reading path, away from the army, and its
// take-back) they are given again; ARMY_MOVES_WAYS other ones push them out.
TEST(KeptCandidateLists, ArmyMovesOutliveThePositionsBelowThem)
{
    evaluated_middle_game(2, 220, 4);
    uint16_t a = NOARMY;
    for (int b = 0; b < MAX_ARMIES && a == NOARMY; b++)
        for (uint16_t k = army_strings[b]; k != EOL && a == NOARMY; k = list_next[k])
            if (string_threat[list_value[k]] != 0)
                a = static_cast<uint16_t>(b);
    ASSERT_NE(a, NOARMY);
    int color = army_color(a);
    // Empty points with two empty neighbours or more, next to none of the army's
    // strings and to none of the others.
    std::vector<int> spots;
    for (int p = 0; p < num_points && static_cast<int>(spots.size()) < ARMY_MOVES_WAYS; p++) {
        bool apart = point_string[p] == NOSTRING && point_empty_nbrs[p] >= 2;
        for (int q = 0; q < num_points && apart; q++)
            if (tac_adjacent(p, q))
                apart = point_string[q] == NOSTRING || string_army[point_string[q]] != a;
        for (int q : spots)
            apart = apart && !tac_adjacent(p, q);
        if (apart)
            spots.push_back(p);
    }
    ASSERT_EQ(static_cast<int>(spots.size()), ARMY_MOVES_WAYS);
    const auto start = adj_orders();

    for (int which : {CAND_DEFENCE, CAND_ATTACK}) {
        SCOPED_TRACE("army " + std::to_string(a) + " list " + std::to_string(which));
        cand_memo_drop();
        cand_memo_scope scope;
        traced_list root = unkept_army_moves(which, a);
        put_adj_orders(start);
        EXPECT_TRUE(traced_army_moves(which, a) == root);
        // The army's moves on n positions below, a stone of colour stone on each spot in
        // turn, each made afresh.
        auto below = [&](int n, int stone) {
            for (int i = 0; i < n; i++) {
                SCOPED_TRACE("stone at " + vertex(spots[static_cast<size_t>(i)]));
                std::array<uint32_t, 2> hash = board_hash;
                int m = move_count;
                move_point[m] = static_cast<int16_t>(spots[static_cast<size_t>(i)]);
                move_color[m] = static_cast<int8_t>(stone);
                ASSERT_TRUE(make_move_update(m));
                move_count = m + 1;
                int64_t hits = army_moves_hits;
                const auto orders = adj_orders();
                traced_list here = unkept_army_moves(which, a);
                put_adj_orders(orders);
                EXPECT_TRUE(traced_army_moves(which, a) == here);
                EXPECT_EQ(army_moves_hits, hits);
                move_count = m;
                undo_move_update(m);
                board_hash = hash;
                put_adj_orders(start);
            }
        };
        int64_t hits = army_moves_hits;
        below(ARMY_MOVES_WAYS - 1, 1 - color);
        EXPECT_TRUE(traced_army_moves(which, a) == root);
        EXPECT_EQ(army_moves_hits, hits + 1);
        put_adj_orders(start);
        below(ARMY_MOVES_WAYS, color);
        EXPECT_TRUE(traced_army_moves(which, a) == root);
        EXPECT_EQ(army_moves_hits, hits + 1);
        put_adj_orders(start);
    }
}

} // namespace
