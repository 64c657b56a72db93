// Connection evaluation: shapes on small boards judged by the whole pass, the
// one-liberty rules, the strength-4 cap, the link-point safety table, positions whose
// "points beyond" leave the board, and seeded random games in which every evaluation
// leaves the board as it found it and strong links always join one army.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/cut_memo.h"
#include "board/board.h"
#include "analysis/analysis.h"
#include "engine/engine.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"
#include "analysis/patterns.h"
#include "support/adj_orders.h"
#include "tactics/tactics.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;

int pt(const char* v)
{
    int x = v[0] - 'A' - (v[0] > 'I' ? 1 : 0);
    int row = std::stoi(v + 1);
    return (board_size - row) * board_size + x;
}

// Plays the black stones on an empty board of size on the game path and runs the
// evaluation in full.
void black_only(int size, const std::vector<const char*>& stones)
{
    new_game(size, 325, 1, 1000);
    for (const char* s : stones)
        ASSERT_EQ(place_stone(pt(s), BLACK, 1), PLACE_LEGAL) << s;
    run_eval_passes(2);
}

int record_of(const char* a, const char* b)
{
    return conn_find(point_string[pt(a)], point_string[pt(b)]);
}

// Cells of the connection records' dependency lists, both ways.
int conn_dep_cells()
{
    int n = 0;
    for (int c = 0; c < MAX_CONNS; c++)
        n += 2 * list_length(result_points[RESULT_CONN_BASE + c]);
    return n;
}

class ConnEvalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pattern_init();
        new_game(9, 325, 1, 1000);
    }
    void TearDown() override { set_level(2); }
};

struct shape_case {
    const char* name;
    std::vector<const char*> stones;
    const char* a;
    const char* b;
    int type;
    int strength;
};

TEST_F(ConnEvalTest, ShapesOnAnEmptyBoard)
{
    const shape_case cases[] = {
        {"bamboo joint", {"D4", "E4", "D6", "E6"}, "D4", "D6", 5, 7},
        {"diagonal", {"D4", "E5"}, "D4", "E5", 6, 7},
        {"two-space jump", {"D4", "D7"}, "D4", "D7", 3, 6},
        {"lone kind-C point", {"D4", "H5", "F4"}, "D4", "H5", 18, 0},
        {"knight's move", {"D4", "E6"}, "D4", "E6", 2, 6},
        {"three-space jump", {"D3", "D7"}, "D3", "D7", 11, 2},
        {"large knight's move", {"D4", "E7"}, "D4", "E7", 12, 6},
        {"far knight's move", {"D3", "E7"}, "D3", "E7", 17, 2},
    };
    for (const shape_case& c : cases) {
        SCOPED_TRACE(c.name);
        black_only(9, c.stones);
        int r = record_of(c.a, c.b);
        ASSERT_NE(r, NOCONN);
        EXPECT_EQ(conn_type[r], c.type);
        EXPECT_EQ(conn_strength[r], c.strength);
        EXPECT_TRUE(conn_dirty_list == EOL);
    }
}

// One kind-A point judged alone: the key point p1 is the empty neighbour M of a with the
// far string beyond it, the first such in a's neighbour order.
TEST_F(ConnEvalTest, KindAPointKeyPoint)
{
    struct kind_a_case {
        const char* name;
        const char* board;
        const char* near;
        const char* far;
        const char* a;
        int strength;
        const char* p1;
    };
    const kind_a_case cases[] = {
        // E6 above E5, the far string a cup below: D5 and F5 both have it beyond them.
        // E5 is the centre, whose neighbours come right, down, left, up, so M is F5.
        // Beside the point X = F6 (as beside D6) stands a Black string of two
        // liberties: cuttable, and no second point.
        {"two points with the far string beyond", R"(
            . . . . . . . . .
            . . . O . O . . .
            . . O X . X O . .
            . . . . X . . . .
            . . X . . . X . .
            . . X . . . X . .
            . . X . . . X . .
            . . X X X X X . .
            . . . . . . . . .)", "E6", "C5", "E5", 2, "F5"},
    };
    for (const kind_a_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup_game(c.board), 0);
        run_eval_passes(2);
        int r = record_of(c.near, c.far);
        ASSERT_NE(r, NOCONN);
        int16_t p1 = 0, p2 = 0;
        EXPECT_EQ(eval_link_a_one(r, pt(c.a), p1, p2, NOSTRING), c.strength);
        EXPECT_EQ(p1, pt(c.p1));
        EXPECT_EQ(p2, NOSQUARE);
    }
}

// The connection shapes draw the linked strings as O and the cutter as X: a black jump
// is asked with X bound to White, a white one with X bound to Black, and both find the
// same open-board shape, not the fallback.
TEST_F(ConnEvalTest, OnePointJumpIsJudgedByTheConnectionShapes)
{
    int fallback = pattern_kind_end(PATTERN_KIND_CONNECTION) - 1;
    EXPECT_EQ(pattern_conn_strength(fallback), 2);
    int shape[2] = {-1, -1};
    for (int color : {BLACK, WHITE}) {
        SCOPED_TRACE(color == BLACK ? "black jump" : "white jump");
        new_game(9, 325, 1, 1000);
        ASSERT_EQ(place_stone(pt("D4"), color, 1), PLACE_LEGAL);
        ASSERT_EQ(place_stone(pt("D6"), color, 1), PLACE_LEGAL);
        run_eval_passes(2);
        int r = record_of("D4", "D6");
        ASSERT_NE(r, NOCONN);
        EXPECT_EQ(conn_type[r], 1);
        int orientation = 0;
        shape[color] = best_pattern_match_at(PATTERN_KIND_CONNECTION, pt("D5"), color == WHITE, NOSTRING, orientation, r);
        EXPECT_NE(shape[color], fallback);
        EXPECT_EQ(conn_strength[r], pattern_conn_strength(shape[color]));
    }
    EXPECT_EQ(shape[BLACK], shape[WHITE]);
}

TEST_F(ConnEvalTest, ACapturedStringsRecordIsTypeEight)
{
    black_only(9, {"D4", "D6"});
    int r = record_of("D4", "D6");
    int s = point_string[pt("D6")];
    string_aliveness[s] = CAPTURED;
    update_connections(2);
    EXPECT_EQ(conn_type[r], 8);
    EXPECT_EQ(conn_strength[r], 0);
    // Still marked for another look: judged by its links.
    string_aliveness[s] = CAPTURED_RELEASED;
    update_connections(2);
    EXPECT_EQ(conn_type[r], 1);
}

// Black a and b with the one shared liberty q (White takes the other).
constexpr const char* one_lib = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . X q . . . .
    . . . O X . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

TEST_F(ConnEvalTest, OneSharedLibertyOnTheKoPointOrWithDifferingStatuses)
{
    ASSERT_EQ(ab::setup_game(one_lib), 0);
    run_eval_passes(2);
    int q = ab::marked(one_lib, 'q');
    int r = conn_find(point_string[pt("D5")], point_string[pt("E4")]);
    ASSERT_NE(r, NOCONN);
    ASSERT_EQ(conn_count_e[r], 1);
    int type = 0;
    int s1 = conn_string1[r], s2 = conn_string2[r];
    ko_point = static_cast<int16_t>(q);
    EXPECT_EQ(eval_one_shared_lib(s2, s1, BLACK, r, RESULT_CONN_BASE + r, type), 5);
    ko_point = NOSQUARE;
    string_threat[s1] = 1;
    EXPECT_LE(eval_one_shared_lib(s2, s1, BLACK, r, RESULT_CONN_BASE + r, type), 3);
    string_threat[s1] = 0;
}

// Three black strings around q: a and b straight across it, c at a right angle with
// its other shared liberties taken by White.
constexpr const char* capping = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . O X O . . .
    . . . X q X . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

TEST_F(ConnEvalTest, AStraightLinkAtFourCapsAndReleasesTheOthersOnItsLiberty)
{
    ASSERT_EQ(ab::setup_game(capping), 0);
    run_eval_passes(2);
    int straight = conn_find(point_string[pt("D5")], point_string[pt("F5")]);
    int bent = conn_find(point_string[pt("D5")], point_string[pt("E6")]);
    ASSERT_NE(straight, NOCONN);
    ASSERT_NE(bent, NOCONN);
    ASSERT_EQ(conn_type[straight], 1);
    ASSERT_EQ(conn_type[bent], 4);
    ASSERT_EQ(conn_strength[bent], 6);
    int natural = conn_strength[straight];
    ASSERT_NE(natural, 4);

    conn_strength[straight] = 4;
    conn_key[straight] = conn_string2[straight];
    list_insert_sorted(static_cast<uint16_t>(bent), conn_dirty_list);
    update_connections(0);
    EXPECT_EQ(conn_strength[bent], 4);
    EXPECT_EQ(conn_key[bent], conn_string2[straight]);
    EXPECT_NE(list_contains_sorted(point_string[pt("D5")], army_change_list), 0);

    list_insert_sorted(static_cast<uint16_t>(straight), conn_dirty_list);
    update_connections(0);
    EXPECT_EQ(conn_strength[straight], natural);
    EXPECT_EQ(conn_strength[bent], 6);
    EXPECT_TRUE(conn_dirty_list == EOL);
}

TEST_F(ConnEvalTest, LinkPointSafety)
{
    set_level(5);
    // a: beside a White stone marked CAPTURED; b: the ko point; c: White there is
    // captured at once (its liberty d); e: open.
    constexpr const char* board = R"(
        . . . . . . . . .
        . . . X . . . . .
        . . X c X . . . .
        . . X O X . . . .
        . . . d . . . . .
        . . . . . . . O .
        . . . . . . X b X
        . X . . . . . O .
        X a O . . . . . .)";
    ASSERT_EQ(ab::setup_game(board), 0);
    run_eval_passes(2);
    int a = ab::marked(board, 'a'), b = ab::marked(board, 'b'), c = ab::marked(board, 'c');
    int d = ab::marked(board, 'd');
    string_aliveness[point_string[a + 1]] = CAPTURED;
    uint16_t id = RESULT_CONN_BASE + 5;
    drop_dependencies(id);

    int nodes = node_counter;
    EXPECT_EQ(link_point_safe(a, BLACK, id), 1);
    EXPECT_EQ(node_counter, nodes);

    ko_point = static_cast<int16_t>(b);
    EXPECT_EQ(link_point_safe(b, BLACK, id), 2);
    ko_point = NOSQUARE;

    EXPECT_EQ(link_point_safe(c, BLACK, id), 1);
    EXPECT_NE(list_contains_sorted(id, point_deps[d]), 0);

    EXPECT_EQ(link_point_safe(pt("F6"), BLACK, NOSTRING), 0);
    drop_dependencies(id);
}

// Positions whose shapes ask for points beyond the board's edge: the kind-A pair F19,
// F18 of 19x19 (the two-space jump looks one step above F19), and a kind-A point in
// the corner between a knight's move.
TEST_F(ConnEvalTest, PointsBeyondTheEdge)
{
    black_only(19, {"G19", "H19", "H18", "F17"});
    int r = record_of("G19", "F17");
    ASSERT_NE(r, NOCONN);
    EXPECT_NE(list_contains_sorted(static_cast<uint16_t>(pt("F19")), conn_points_a[r]), 0);
    EXPECT_NE(list_contains_sorted(static_cast<uint16_t>(pt("F18")), conn_points_a[r]), 0);
    EXPECT_EQ(conn_type[r], 7);

    black_only(9, {"B1", "A3"});
    r = record_of("B1", "A3");
    ASSERT_NE(r, NOCONN);
    ASSERT_GE(conn_count_a[r], 1);
    EXPECT_NE(conn_type[r], 0);
    EXPECT_EQ(point_beyond(pt("A1"), pt("B1")), NOSQUARE);
    EXPECT_EQ(point_beyond(pt("J5"), pt("H5")), NOSQUARE);
    EXPECT_EQ(point_beyond(pt("E5"), pt("D4")), pt("F6"));
    EXPECT_EQ(point_step(pt("A1"), -1, 0), NOSQUARE);
}

TEST_F(ConnEvalTest, CutTestsLeaveTheBoardAsTheyFoundIt)
{
    ASSERT_EQ(ab::setup_game(capping), 0);
    run_eval_passes(2);
    int r = conn_find(point_string[pt("D5")], point_string[pt("F5")]);
    ab::snapshot before;
    int deps = conn_dep_cells();
    int nodes = node_counter;
    auto depid = static_cast<uint16_t>(RESULT_CONN_BASE + r);
    EXPECT_EQ(cut_test_three_moves(pt("D5"), pt("E5"), pt("E4"), depid, BLACK), 0); // occupied: nothing played
    EXPECT_EQ(node_counter, nodes);
    (void)cut_test_three_moves(pt("E5"), pt("E4"), pt("D4"), depid, BLACK);
    (void)cut_test_two_strings(pt("E5"), pt("E4"), pt("D4"), depid, BLACK);
    (void)cut_test_exchange(pt("D5"), pt("E4"), pt("E5"), depid, BLACK);
    (void)cut_test_prevented(pt("E4"), pt("E5"), pt("D4"), pt("F4"), depid, BLACK);
    ab::snapshot after;
    after.cells -= conn_dep_cells() - deps;
    EXPECT_EQ(after.diff(before), "");
}

// An exchange test asked again with no result id on the same position is answered from
// the memo with the code and node count of the test made afresh; one under an id is
// made afresh, for it registers; on another position with as many moves (the cutting
// stone at E5 now surrounded on three sides) the test is made afresh and fails.
TEST_F(ConnEvalTest, KeptExchangeTestsAnswerOnlyTheSamePositionWithNoId)
{
    black_only(9, {"D4", "D6", "A1", "J1", "J9"});
    int p = pt("A9"), q = pt("E5");
    auto depid = static_cast<uint16_t>(RESULT_CONN_BASE + record_of("D4", "D6"));
    auto exchange = [&](uint16_t id, int& steps) {
        int counter = node_counter;
        int r = cut_test_exchange(NOSQUARE, p, q, id, BLACK);
        steps = node_counter - counter;
        return r;
    };
    int64_t hits = cut_memo_hits;
    int fresh_steps = 0, steps = 0;
    cut_memo_on = false;
    int fresh = exchange(NOSTRING, fresh_steps);
    cut_memo_on = true;
    EXPECT_EQ(fresh, 1);
    EXPECT_GT(fresh_steps, 0);
    EXPECT_EQ(exchange(depid, steps), fresh);
    EXPECT_EQ(cut_memo_hits, hits);
    EXPECT_EQ(exchange(NOSTRING, steps), fresh);
    EXPECT_EQ(steps, fresh_steps);
    EXPECT_EQ(cut_memo_hits, hits + 1);

    drop_dependencies(depid);
    EXPECT_EQ(exchange(depid, steps), fresh);
    EXPECT_EQ(cut_memo_hits, hits + 1);
    EXPECT_TRUE(list_contains_sorted(depid, point_deps[static_cast<size_t>(p)]));
    EXPECT_TRUE(list_contains_sorted(depid, point_deps[static_cast<size_t>(q)]));

    int moves = move_count;
    for (int i = 0; i < 3; i++)
        take_back_move();
    for (const char* v : {"E4", "E6", "F5"})
        ASSERT_EQ(place_stone(pt(v), BLACK, 1), PLACE_LEGAL) << v;
    ASSERT_EQ(move_count, moves);
    EXPECT_EQ(exchange(NOSTRING, steps), 0);
    EXPECT_EQ(cut_memo_hits, hits + 1);
}

// The read that ends link_point_safe, asked with no result id, is kept, and asked
// again with none on the same position is answered from its memo with the code and node
// steps of the read made afresh; one under an id is made afresh, registers, and is not
// kept. A White stone on a at the same
// move count gives the cutter at p room: the read is made afresh and p is not safe.
TEST_F(ConnEvalTest, KeptLinkPointReadsAnswerOnlyTheSamePositionWithNoId)
{
    set_level(5);
    constexpr const char* board = R"(
        . . . . . . . . .
        . . . X . . . . .
        . . X . X . . O .
        . p X O . . . . .
        . . . . X . . . .
        a . O . . . O . .
        . . . . . X . X .
        . X . . O . . O .
        X . O . . . . . .)";
    ASSERT_EQ(ab::setup_game(board), 0);
    ASSERT_EQ(place_stone(pt("J1"), WHITE, 1), PLACE_LEGAL);
    run_eval_passes(2);
    int p = ab::marked(board, 'p');
    auto id = static_cast<uint16_t>(RESULT_CONN_BASE + 5);
    drop_dependencies(id);
    auto safe = [&](uint16_t depid, int& steps) {
        int counter = node_counter;
        int r = link_point_safe(p, BLACK, depid);
        steps = node_counter - counter;
        return r;
    };
    auto fresh_safe = [&](int& steps) {
        safe_memo_on = false;
        int r = safe(NOSTRING, steps);
        safe_memo_on = true;
        return r;
    };
    safe_memo_clear();
    int64_t hits = safe_memo_hits;
    int fresh_steps = 0, steps = 0;
    EXPECT_EQ(fresh_safe(fresh_steps), 1);
    EXPECT_GT(fresh_steps, 1) << "the cutting stone is read";
    EXPECT_EQ(safe(id, steps), 1);
    EXPECT_EQ(steps, fresh_steps);
    EXPECT_TRUE(list_contains_sorted(id, point_deps[static_cast<size_t>(p)]));
    drop_dependencies(id);
    EXPECT_EQ(safe(NOSTRING, steps), 1);
    EXPECT_EQ(steps, fresh_steps);
    EXPECT_EQ(safe_memo_hits, hits) << "a read under an id is not kept";
    for (uint16_t depid : {NOSTRING, id, NOSTRING}) {
        EXPECT_EQ(safe(depid, steps), 1);
        EXPECT_EQ(steps, fresh_steps);
        if (depid == NOSTRING)
            ++hits;
        EXPECT_EQ(safe_memo_hits, hits) << "given again only with no id";
    }
    EXPECT_TRUE(list_contains_sorted(id, point_deps[static_cast<size_t>(p)])) << "the read under an id registers";
    drop_dependencies(id);

    int moves = move_count;
    take_back_move();
    ASSERT_EQ(place_stone(ab::marked(board, 'a'), WHITE, 1), PLACE_LEGAL);
    ASSERT_EQ(move_count, moves);
    run_eval_passes(2);
    EXPECT_EQ(fresh_safe(fresh_steps), 0);
    EXPECT_EQ(safe(NOSTRING, steps), 0);
    EXPECT_EQ(steps, fresh_steps);
    EXPECT_EQ(safe_memo_hits, hits) << "the old position's answer is not given";
    EXPECT_EQ(safe(NOSTRING, steps), 0);
    EXPECT_EQ(safe_memo_hits, hits + 1);
}

// Inside open recordings (the link reads of a race count, say) a test asked with no id
// is answered from the memo with what the test made afresh there leaves: its code, node
// steps, list orders and adj_order_hash, and the innermost recording meets every list
// the fresh test met. Where the test's own recording and its reads' find no room, it is
// made afresh and kept nowhere, under an id or not; once stones near the points change
// the position, the test is made afresh.
TEST_F(ConnEvalTest, KeptExchangeTestsAnswerInsideOpenRecordings)
{
    black_only(9, {"D4", "D6", "E4", "F5", "A1", "J1", "J9"});
    int p = pt("A9"), q = pt("E5");
    auto depid = static_cast<uint16_t>(RESULT_CONN_BASE + record_of("D4", "D6"));
    struct traced {
        int code, steps;
        std::vector<std::vector<uint16_t>> orders;
        uint64_t hash;
        bool operator==(const traced&) const = default;
    };
    std::vector<int> met;
    auto recorded = [&](uint16_t id, int depth) {
        int counter = node_counter;
        for (int d = 0; d < depth; d++)
            adj_record_start();
        int code = cut_test_exchange(NOSQUARE, p, q, id, BLACK);
        met.clear();
        for (int d = 0; d < depth; d++) {
            const adj_recording& r = adj_record_stop();
            if (d == 0)
                met.assign(r.list.begin(), r.list.begin() + r.count);
        }
        std::sort(met.begin(), met.end());
        return traced{code, node_counter - counter, ab::adj_orders(), adj_order_hash};
    };
    std::vector<std::vector<uint16_t>> start = ab::adj_orders();
    cut_memo_clear();
    cut_memo_on = false;
    traced fresh = recorded(NOSTRING, 1);
    std::vector<int> fresh_met = met;
    cut_memo_on = true;
    EXPECT_GT(fresh.steps, 0);
    EXPECT_FALSE(fresh_met.empty()) << "the test reads lists of two strings";

    const int no_room = ADJ_RECORDINGS - 1;
    int64_t hits = cut_memo_hits;
    for (uint16_t id : {depid, NOSTRING, NOSTRING}) {
        ab::put_adj_orders(start);
        EXPECT_TRUE(recorded(id, no_room) == fresh) << "no room: made afresh and not kept";
        EXPECT_EQ(cut_memo_hits, hits);
        drop_dependencies(depid);
    }
    ab::put_adj_orders(start);
    EXPECT_TRUE(recorded(NOSTRING, 1) == fresh) << "kept inside a recording";
    EXPECT_EQ(cut_memo_hits, hits);
    for (int depth : {no_room, 0, 1}) {
        ab::put_adj_orders(start);
        EXPECT_TRUE(recorded(NOSTRING, depth) == fresh) << depth;
        EXPECT_EQ(cut_memo_hits, ++hits);
        EXPECT_TRUE(std::includes(met.begin(), met.end(), fresh_met.begin(), fresh_met.end()) || depth == 0)
            << "the answer's lists are met in the recording around it";
    }

    int moves = move_count;
    for (int i = 0; i < 3; i++)
        take_back_move();
    for (const char* v : {"E6", "D5", "A5"})
        ASSERT_EQ(place_stone(pt(v), BLACK, 1), PLACE_LEGAL) << v;
    ASSERT_EQ(move_count, moves);
    start = ab::adj_orders();
    cut_memo_on = false;
    fresh = recorded(NOSTRING, 1);
    cut_memo_on = true;
    ab::put_adj_orders(start);
    EXPECT_TRUE(recorded(NOSTRING, 1) == fresh) << "the old position's answer is not given";
    EXPECT_EQ(cut_memo_hits, hits);
    drop_dependencies(depid);
}

// The queues a changed strength feeds for the later passes.
int queued_cells()
{
    return list_length(army_change_list) + list_length(army_rebuild_points) + list_length(eye_dirty_points);
}

// After every move of seeded random games: a second full connection pass changes
// nothing of the board, its hashes, the ko point or the pool beyond the records' own
// dependency lists and the queues for the later passes (a record can judge otherwise
// the second time, since it reads the owners and territory the first run's last passes
// left), and every record above 5 joins strings of one army.
TEST_F(ConnEvalTest, RandomGamesKeepTheBoardAndTheArmies)
{
    for (unsigned seed : {3u, 17u}) {
        for (int level : {2, 5}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " level " + std::to_string(level));
            new_game(9, 325, 1, 1000);
            set_level(level);
            std::mt19937 rng(seed);
            int color = BLACK;
            for (int moves = 0; moves < 60; moves++) {
                int p = static_cast<int>(rng() % static_cast<unsigned>(num_points));
                if (point_string[p] != NOSTRING || p == ko_point)
                    continue;
                if (try_move(p, color, 1, nullptr, 0) != TRY_MOVE_PLAYED)
                    continue;
                color = 1 - color;
                run_eval_passes(0);
                ab::snapshot before;
                int deps = conn_dep_cells();
                int queued = queued_cells();
                int mc = move_count;
                update_connections(2);
                ab::snapshot after;
                after.cells -= conn_dep_cells() - deps + queued_cells() - queued;
                ASSERT_EQ(after.diff(before), "") << "move " << moves;
                ASSERT_EQ(move_count, mc);
                for (int c = 0; c < MAX_CONNS; c++) {
                    if (!conn_in_use(c) || conn_strength[c] <= 5)
                        continue;
                    int s1 = conn_string1[c], s2 = conn_string2[c];
                    if (string_active[s1] && string_active[s2]) {
                        ASSERT_EQ(string_army[s1], string_army[s2]) << "record " << c;
                    }
                }
            }
        }
    }
}

} // namespace
