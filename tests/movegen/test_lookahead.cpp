// The lookahead search: known answers on small fixtures (a capture above a quiet move
// above a self-atari), the refusals with reason 105 (repetition by rules kind, the ko
// point, an occupied point), the depth extension, the widths and the quiescence stop
// counted in nodes, the null move's side term, a forbidding pattern, the learned-game
// hints, the clock (a test clock past the deadline, the tick's wrap), and seeded games
// after each of whose trial moves everything the move touched is as found, also when a
// test clock cuts the search short at each of its nodes in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "board/levels.h"
#include "lifedeath/lifedeath.h"
#include "mcsearch/mcsearch.h"
#include "movegen/joseki.h"
#include "movegen/learn.h"
#include "movegen/lookahead.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "platform/platform.h"
#include "support/ascii_board.h"

#include "generator_fixture.h"

namespace {

namespace ab = ascii_board;

constexpr uint32_t FAR = 0x7FFFFFFF;

// The test clock: its time and how often it was read.
uint32_t clock_now = 0;
int clock_reads = 0;
int calls_at_read = 0;
uint32_t test_clock()
{
    clock_reads++;
    calls_at_read = lookahead_calls;
    return clock_now;
}

uint32_t far_deadline()
{
    return clock_now + FAR;
}

// The newest record of code at p: its value, or -1 when there is none.
[[maybe_unused]] int reason_value(int p, int code)
{
    for (uint16_t c = point_reasons[p]; c != EOL; c = list_next[c])
        if (reason_records[list_value[c]].code == code)
            return reason_records[list_value[c]].value;
    return -1;
}

// Two white stones in atari at C7-D7 inside Black's stones (Black captures at D6),
// a self-atari for Black at H2 inside White's stones.
constexpr const char* ATARI = R"(
    . . . . . . . . .
    . . X X X . . . .
    . X O O X . . . .
    . . X . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . O O .
    . . . . . . O . O
    . . . . . . . . .)";

// Black captures the ko at D5; the white retake at C5 after two passes repeats the
// position.
constexpr const char* KO = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . X O . . . . .
    . X O . O . . . .
    . . X O . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

class Lookahead : public ::testing::Test {
protected:
    void SetUp() override
    {
        pattern_init();
        joseki_init();
        run_threshold = {run_threshold_black[0], run_threshold_white[0]};
        lookahead_clock = &test_clock;
        clock_now = 1000;
        clock_reads = 0;
        lookahead_calls = 0;
        lookahead_stop = 0;
        point_noise = {};
        hash_tables_clear();
    }
    void TearDown() override
    {
        lookahead_clock = &tick_count;
        ko_point = NOSQUARE;
        for (cell_list& l : expected_sequence)
            list_free(l);
    }
    static void evaluated(const char* diagram, int level)
    {
        ASSERT_EQ(ab::setup_game(diagram), 0);
        set_level(level);
        play_level = level;
        build_level_tables();
        run_eval_passes(DIRTY_FULL);
        set_phase_margin();
        init_move_reasons(0, 0);
    }
    static int32_t try_at(const char* v, int color, float depth, int rules = RULES_JAPANESE)
    {
        return lookahead_try_move(ab::vertex_point(v), -32767, 0x7FFF, color, 0, rules, depth, far_deadline(), 1);
    }
};

// The stones in atari are worth taking even though the evaluation counts them weak; a
// first-line move at home is small; the self-atari's stone is lost. With the reasons
// of the root in place, at depth 0 and 1.0.
TEST_F(Lookahead, CaptureAboveQuietAboveSelfAtari)
{
    evaluated(ATARI, 5);
    (void)generate_move_reasons(-assess_position(BLACK, 0, RULES_JAPANESE), BLACK, 0, RULES_JAPANESE, 0);
    for (float depth : {0.0F, 1.0F}) {
        SCOPED_TRACE(depth);
        const std::string board = ab::render();
        int32_t capture = try_at("D6", BLACK, depth);
        int32_t quiet = try_at("B9", BLACK, depth);
        int32_t self_atari = try_at("H2", BLACK, depth);
        EXPECT_GT(capture, quiet);
        EXPECT_GT(quiet, self_atari);
        EXPECT_EQ(ab::render(), board);
    }
}

// Nodes a search at ply 28 visits: itself and its children, which at the last ply
// have no candidates.
int nodes_at_ply_28(int color, float depth)
{
    for (int d = 0; d < 28; d++)
        search_cand_start[d] = search_cand_end[d] = 0;
    hash_tables_clear();
    lookahead_calls = 0;
    cell_list line = EOL;
    (void)lookahead_search(color, 0, RULES_JAPANESE, 28, depth, -32767, 0x7FFF, NO_NULL_SIDE, line, move_count - 1, 0,
                           far_deadline());
    list_free(line);
    return lookahead_calls;
}

// Black's quiescence candidates at the last candidate ply are D6 20, E6 13, G6 1 and
// some of 0: the quarter of the best searched value cuts G6 and below; level 5 stops
// after the first child below -2.0, every level below -4.0, level 3 has width 1.
TEST_F(Lookahead, WidthsAndTheQuiescenceStop)
{
    struct row {
        int level;
        float depth;
        int nodes;
    };
    const row rows[] = {{5, -1.5F, 3}, {5, -2.5F, 2}, {5, -4.5F, 2}, {4, -0.5F, 3}, {3, -0.5F, 2}};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "level " << r.level << " depth " << r.depth);
        evaluated(ATARI, r.level);
        EXPECT_EQ(nodes_at_ply_28(BLACK, r.depth), r.nodes);
    }
}

// A node at depth 1.0 with its candidates from the light generation: extended by 1.0
// for one candidate, 0.5 for two, 0.5 for more while a ko is open, else not; its best
// child is searched, and stored, a move shallower. The fixtures gave 1, 2, 6 and 16
// candidates when chosen; the check follows the count they give now.
constexpr const char* CORNER = R"(
    X O . . . . .
    . . . . . . .
    . . . . . . .
    . . . . . . .
    . . . . . . .
    . . . . . . .
    . . . . . . .)";

TEST_F(Lookahead, ExtensionsByCandidateCount)
{
    struct row {
        const char* name;
        const char* diagram;
        int color;
        const char* ko_capture; // played first for the other colour, opening a ko; null none
        int candidates;
    };
    const row rows[] = {{"one candidate", CORNER, WHITE, nullptr, 1},
                        {"two candidates", CORNER, BLACK, nullptr, 2},
                        {"many candidates", ATARI, BLACK, nullptr, 6},
                        {"many candidates and a ko", KO, WHITE, "D5", 16}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        evaluated(r.diagram, 5);
        if (r.ko_capture != nullptr) {
            ASSERT_EQ(try_move(ab::vertex_point(r.ko_capture), 1 - r.color, RULES_JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
        }
        const uint64_t root = lookahead_key(r.color);
        (void)nodes_at_ply_28(r.color, 1.0F);
        const int n = search_cand_end[28] - search_cand_start[28];
        // The light generation decides the count; the rows were chosen for 1, 2 and more.
        SCOPED_TRACE(testing::Message() << n << " candidates, " << r.candidates << " when chosen");
        ASSERT_GT(n, 0);
        const float extended = 1.0F + (n == 1 ? 1.0F : n == 2 || ko_point != NOSQUARE ? 0.5F : 0.0F);
        best_move_entry e{};
        ASSERT_EQ(best_move_probe(root, e), 1);
        EXPECT_EQ(e.depth, extended);
        ASSERT_EQ(lookahead_play(e.move, r.color, RULES_JAPANESE), 0);
        const uint64_t child = lookahead_key(1 - r.color);
        int unused = 0;
        (void)undo_search_move(RULES_JAPANESE, unused);
        ASSERT_EQ(best_move_probe(child, e), 1);
        EXPECT_EQ(e.depth, extended - 1.0F);
    }
}

// After a null move every leaf carries twice phase_margin for the side that passed.
TEST_F(Lookahead, NullMoveSideTerm)
{
    evaluated(ATARI, 4);
    for (int color : {BLACK, WHITE}) {
        for (int side : {NO_NULL_SIDE, BLACK, WHITE}) {
            SCOPED_TRACE(testing::Message() << "colour " << color << " side " << side);
            int32_t move_term = 1, side_term = 1;
            int32_t v = evaluate_leaf(color, 0, RULES_JAPANESE, move_count - 1, move_term, 0, side, side_term);
            const int32_t want = side == NO_NULL_SIDE ? 0 : side == color ? 2 * phase_margin : -2 * phase_margin;
            EXPECT_EQ(side_term, want);
            EXPECT_EQ(v, evaluate_position(color, 0, RULES_JAPANESE) + move_term + side_term);
        }
    }
}

// A refused root candidate gets reason 105 and -32767: the retake that repeats the
// position after two passes under the Chinese and CGOS rules, not the Japanese; an
// occupied point; the ko point (add_move_reason leaves the ko point without records).
TEST_F(Lookahead, RefusedCandidates)
{
    for (int rules : {RULES_JAPANESE, RULES_CHINESE, RULES_CGOS}) {
        SCOPED_TRACE(testing::Message() << "rules " << rules);
        evaluated(KO, 3);
        const int retake = ab::vertex_point("C5");
        ASSERT_EQ(try_move(ab::vertex_point("D5"), BLACK, rules, nullptr, 0), TRY_MOVE_PLAYED);
        ASSERT_EQ(ko_point, retake);
        EXPECT_EQ(lookahead_try_move(retake, -32767, 0x7FFF, WHITE, 0, rules, 0.0F, far_deadline(), 0), -32767);
        EXPECT_EQ(reason_value(retake, REASON_REFUSED), -1);
        const int occupied = ab::vertex_point("C6");
        EXPECT_EQ(lookahead_try_move(occupied, -32767, 0x7FFF, WHITE, 0, rules, 0.0F, far_deadline(), 0), -32767);
        EXPECT_EQ(reason_value(occupied, REASON_REFUSED), REFUSED_VALUE);

        ASSERT_EQ(try_move(PASS, WHITE, rules, nullptr, 0), TRY_MOVE_PLAYED);
        ASSERT_EQ(try_move(PASS, BLACK, rules, nullptr, 0), TRY_MOVE_PLAYED);
        const std::string board = ab::render();
        const int moves = move_count;
        int32_t v = lookahead_try_move(retake, -32767, 0x7FFF, WHITE, 0, rules, 0.0F, far_deadline(), 0);
        const bool repeats = rules != RULES_JAPANESE;
        EXPECT_EQ(v == -32767, repeats);
        EXPECT_EQ(reason_value(retake, REASON_REFUSED), repeats ? REFUSED_VALUE : -1);
        EXPECT_EQ(ab::render(), board);
        EXPECT_EQ(move_count, moves);
    }
}

// A pattern reason whose move at the candidate has a priority of no value forbids it:
// -32767 without a search, the line just the point.
TEST_F(Lookahead, ForbiddingPatternIsNotSearched)
{
    evaluated(ATARI, 4);
    int entry = -1;
    for (int e = 0; e < pattern_move_count && entry < 0; e++)
        if (pattern_move_units[pattern_move_priority(e)] == 0)
            entry = e;
    ASSERT_GE(entry, 0);
    const int p = ab::vertex_point("F4");
    int anchor = -1;
    for (int a = 0; a < 4 * MAX_POINTS && anchor < 0; a++)
        if (pattern_point(a, 0, pattern_move_point(entry)) == p)
            anchor = a;
    ASSERT_GE(anchor, 0);
    const int code = 177;
    ASSERT_NE(reason_table[code].flags & REASON_PATTERN, 0);
    add_move_reason(static_cast<int16_t>(p), code, 300, 1, 0);
    move_reason& r = reason_records[reason_count - 1];
    r.match_point = static_cast<uint16_t>(anchor);
    r.orientation = 0;
    r.move_index = static_cast<uint16_t>(entry);
    r.color_flag = static_cast<uint16_t>(pattern_move_side(entry) != BLACK);
    const std::string board = ab::render();
    EXPECT_EQ(try_at("F4", BLACK, 1.0F), -32767);
    EXPECT_EQ(lookahead_calls, 0);
    EXPECT_EQ(ab::list_values(expected_sequence[p]), (std::vector<uint16_t>{static_cast<uint16_t>(p)}));
    EXPECT_EQ(ab::render(), board);
    // For the other colour the entry is not its move: the candidate is searched.
    EXPECT_NE(try_at("F4", WHITE, 0.0F), -32767);
    EXPECT_GT(lookahead_calls, 0);
}

// The learned record of the position after the move: reason 107 for the side that won
// more of its games, 115 for the other, worth (White's share - 1/2) x (moves / 6 + 1) x
// 250; reason 64 at level 4 and above from ten games seen.
TEST_F(Lookahead, LearnedGameHints)
{
    constexpr uint64_t KEY = 0x123456789ABC0000ULL;
    ASSERT_EQ(learn_alloc(4, 8), 0);
    learn_loaded = 1;
    struct row {
        int level;
        std::array<uint16_t, LEARN_RESULTS> results;
        int color;
        int r64, r107, r115; // -1 none
    };
    const row rows[] = {
        {5, {3, 1, 0}, BLACK, -1, 375, -1}, {5, {3, 1, 0}, WHITE, -1, -1, -375},
        {4, {9, 3, 0}, WHITE, 150, -1, -375}, {3, {9, 3, 0}, BLACK, -1, 375, -1},
        {5, {2, 2, 7}, BLACK, 150, -1, -1},   {5, {0, 0, 12}, WHITE, 150, -1, -1},
        {5, {0, 40, 0}, WHITE, 150, 750, -1},
    };
    for (const row& rw : rows) {
        SCOPED_TRACE(testing::Message() << "level " << rw.level << " colour " << rw.color << " wins " << rw.results[0]
                                        << "/" << rw.results[1]);
        evaluated(KO, rw.level);
        while (move_count < 30)
            ASSERT_EQ(place_stone(PASS, move_count % 2, 1), PLACE_LEGAL);
        auto& block = move_hashes[move_count];
        for (int t = 0; t < MOVE_HASH_WORDS; t++)
            block[t] = KEY + (t == 0 ? 0 : 1 + t);
        learn_index = {};
        learn_index[KEY & LEARN_BUCKET_MASK] = 1;
        learn_positions[1] = learn_position{};
        learn_positions[1].link_key = KEY & ~LEARN_LINK_MASK;
        learn_positions[1].results = rw.results;
        learn_positions[1].category = LEARN_FULL_BOARD;
        const int p = ab::vertex_point("G3");
        learned_game_hint(p, rw.color);
        EXPECT_EQ(reason_value(p, 64), rw.r64);
        EXPECT_EQ(reason_value(p, 107), rw.r107);
        EXPECT_EQ(reason_value(p, 115), rw.r115);
        learned_game_hint(PASS, rw.color);
        move_hashes[move_count] = {};
    }
    learn_free();
}

// The clock: past the deadline, the first node after ten calls reads it and the root
// answers no value; the next candidate again has its ten calls before the clock is
// read; a node below depth 0 reads it too; the tick's wrap is no deadline passed.
TEST_F(Lookahead, ClockIsKeptAtEveryDepth)
{
    evaluated(ATARI, 5);
    const uint32_t deadline = clock_now - 1;
    lookahead_calls = 10;
    EXPECT_EQ(lookahead_try_move(ab::vertex_point("D6"), -32767, 0x7FFF, BLACK, 0, RULES_JAPANESE, 1.0F, deadline, 0),
              0x7FFF);
    EXPECT_EQ(clock_reads, 1);
    EXPECT_EQ(calls_at_read, 11);
    EXPECT_EQ(lookahead_stop, 1);

    // The time-out set the count back: the next candidate's search reads the clock first
    // at its eleventh node and stops there (keeping what its first children gave), or
    // never reads it when it is smaller.
    EXPECT_EQ(lookahead_calls, 0);
    clock_reads = 0;
    int32_t v = lookahead_try_move(ab::vertex_point("B9"), -32767, 0x7FFF, BLACK, 0, RULES_JAPANESE, 1.0F, deadline, 0);
    if (clock_reads != 0) {
        EXPECT_EQ(clock_reads, 1);
        EXPECT_EQ(calls_at_read, 11);
        EXPECT_EQ(lookahead_stop, 1);
    } else {
        EXPECT_LE(lookahead_calls, 10);
        EXPECT_NE(v, 0x7FFF);
    }

    for (float depth : {-1.0F, -3.0F}) {
        SCOPED_TRACE(depth);
        lookahead_stop = 0;
        lookahead_calls = 10;
        cell_list line = EOL;
        EXPECT_EQ(lookahead_search(WHITE, 0, RULES_JAPANESE, 1, depth, -32767, 0x7FFF, NO_NULL_SIDE, line,
                                   move_count - 1, 0, deadline),
                  -32767);
        EXPECT_EQ(lookahead_stop, 1);
        EXPECT_EQ(line, EOL);
    }

    struct row {
        uint32_t now;
        uint32_t deadline;
        bool stops;
    };
    const row rows[] = {{0x10, 0xFFFFFF00U, true}, {0xFFFFFE00U, 0xFFFFFF00U, false}, {0xFFFFFF00U, 0x10, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.now << " " << r.deadline);
        clock_now = r.now;
        lookahead_stop = 0;
        lookahead_calls = 10;
        cell_list line = EOL;
        int32_t v = lookahead_search(WHITE, 0, RULES_JAPANESE, 1, -1.0F, -32767, 0x7FFF, NO_NULL_SIDE, line,
                                     move_count - 1, 0, r.deadline);
        list_free(line);
        EXPECT_EQ(v == -32767, r.stops);
    }
}

// Everything a trial move may touch, to compare before and after it.
struct trial_state {
    std::string board = ab::render();
    int moves = move_count;
    std::vector<int32_t> search = std::vector<int32_t>(search_moves.begin(), search_moves.begin() + search_move_count);
    std::array<uint64_t, MOVE_HASH_WORDS> hashes = move_hashes[move_count];
    int16_t ko = ko_point;
    int32_t pass = pass_score;
    std::array<int32_t, 2> captured = prisoners;
    std::array<int32_t, NUM_CORNERS> corners = corner_state;
    std::array<int32_t, NUM_CORNERS> offbook = joseki_offbook;
    std::array<int32_t, NUM_CORNERS> pos = joseki_pos;
    std::array<int32_t, NUM_CORNERS> mirror = joseki_mirror;
    std::vector<std::array<int, 5>> matches = ab::board_matches();
    int cells = generator_fixture::trial_pool_cells();

    void expect_same(const trial_state& now) const
    {
        EXPECT_EQ(now.board, board);
        EXPECT_EQ(now.moves, moves);
        EXPECT_EQ(now.search, search);
        EXPECT_EQ(now.hashes, hashes);
        EXPECT_EQ(now.ko, ko);
        EXPECT_EQ(now.pass, pass);
        EXPECT_EQ(now.captured, captured);
        EXPECT_EQ(now.corners, corners);
        EXPECT_EQ(now.offbook, offbook);
        EXPECT_EQ(now.pos, pos);
        EXPECT_EQ(now.mirror, mirror);
        EXPECT_EQ(now.matches, matches);
        EXPECT_EQ(now.cells, cells);
    }
};

struct seeded_game {
    int size;
    int level;
    int rules;
    int moves;
    float depth;
    unsigned seed;
};

const seeded_game seeded_games[] = {{9, 2, RULES_JAPANESE, 40, 1.0F, 21}, {9, 5, RULES_CHINESE, 40, 1.0F, 22},
                                    {13, 3, RULES_CGOS, 50, 0.0F, 23},    {13, 4, RULES_JAPANESE, 50, 1.0F, 24},
                                    {19, 5, RULES_CHINESE, 60, 0.0F, 25}};

// Plays the random game g; every few moves from move from on sets up the root reasons of
// the side to move and calls trial(point, first try, colour) for its best few points and
// the pass, as first tries and then (when again is set) as later ones. Returns the
// number of trials.
template <class F>
int seeded_trials(const seeded_game& g, F trial, bool again = true, int from = 0)
{
    std::mt19937 rng(g.seed);
    new_game(g.size, 325, 1, 1000);
    set_level(g.level);
    int color = BLACK;
    int tried = 0;
    for (int i = 0; i < g.moves; i++) {
        int p = static_cast<int>(rng() % static_cast<unsigned>(num_points));
        if (try_move(p, color, g.rules, nullptr, 0) != TRY_MOVE_PLAYED)
            continue;
        color = 1 - color;
        if (i % 9 != 8 || move_count < from)
            continue;
        run_eval_passes(0);
        set_phase_margin();
        hash_tables_clear();
        (void)generate_move_reasons(-assess_position(color, 0, g.rules), color, 0, g.rules, 0);
        std::vector<int> points;
        for (int q = 0; q < num_points; q++)
            if (point_string[q] == NOSTRING && move_value[0][q] > 0)
                points.push_back(q);
        std::stable_sort(points.begin(), points.end(), [](int a, int b) { return move_value[0][a] > move_value[0][b]; });
        points.resize(std::min<size_t>(points.size(), 3));
        points.push_back(PASS);
        for (int first : {1, 0}) {
            if (!first && !again)
                break;
            for (int q : points) {
                SCOPED_TRACE(testing::Message() << "move " << move_count << " " << ab::vertex(q) << " first " << first);
                run_eval_passes(0);
                trial(q, first && q != PASS, color);
                tried++;
            }
        }
    }
    return tried;
}

// Each trial has two seconds: a slow build cuts the searches short, which must leave
// everything as found too.
TEST_F(Lookahead, SeededTrialsLeaveEverythingAsFound)
{
    lookahead_clock = &tick_count;
    for (const seeded_game& g : seeded_games) {
        SCOPED_TRACE(testing::Message() << g.size << "x" << g.size << " level " << g.level << " rules " << g.rules);
        const int tried = seeded_trials(g, [&](int q, int first, int color) {
            const trial_state before;
            int32_t v = lookahead_try_move(q, -32767, 0x7FFF, color, 0, g.rules, g.depth, tick_count() + 2000, first);
            before.expect_same(trial_state{});
            EXPECT_TRUE(v == -32767 || v == 0x7FFF || (v > -32767 && v < 32767));
            EXPECT_FALSE(ab::list_values(expected_sequence[q]).empty());
        });
        EXPECT_GT(tried, 0);
    }
}

// The clock for cutting a search short: the cut-th read (0 none) and every later one
// are past the deadline.
int cut_read = 0;
constexpr uint32_t CUT_DEADLINE = 2000;
uint32_t cutting_clock()
{
    clock_reads++;
    return cut_read > 0 && clock_reads >= cut_read ? CUT_DEADLINE + 1 : CUT_DEADLINE - 1;
}

// The free chain ends within the pool and passes no cell twice: nothing was given back
// twice.
bool free_chain_sound()
{
    std::vector<bool> seen(LIST_CELLS, false);
    for (uint16_t c = list_free_head; c != EOL; c = list_next[c]) {
        if (c >= LIST_CELLS || seen[c])
            return false;
        seen[c] = true;
    }
    return true;
}

// Runs the trial from empty hash tables with the search cut at its cut-th node (0: not
// cut), every node reading the clock from the first on, and checks that everything is as
// found; returns how often the clock was read.
int cut_trial(int q, int first, int color, const seeded_game& g, int cut)
{
    SCOPED_TRACE(testing::Message() << "cut at node " << cut);
    run_eval_passes(0);
    hash_tables_clear();
    const trial_state before;
    lookahead_calls = 10;
    clock_reads = 0;
    cut_read = cut;
    int32_t v = lookahead_try_move(q, -32767, 0x7FFF, color, 0, g.rules, g.depth, CUT_DEADLINE, first);
    const int reads = clock_reads;
    if (!free_chain_sound()) {
        ADD_FAILURE() << "the pool's free chain loops or leaves the pool";
        return 0;
    }
    before.expect_same(trial_state{});
    EXPECT_TRUE(v == -32767 || v == 0x7FFF || (v > -32767 && v < 32767));
    EXPECT_FALSE(ab::list_values(expected_sequence[q]).empty());
    // The node that read the clock past the deadline was the last to read it.
    if (cut > 0) {
        EXPECT_LE(reads, cut);
    }
    if (cut > 0 && reads == cut) {
        EXPECT_EQ(lookahead_stop, 1);
    }
    return reads;
}

// Seeded trials with the search cut short at each of its nodes in turn, by a clock that
// runs out at its n-th read: whatever node the deadline passes at, the trial leaves the
// board, the stacks, the corners, the matches and the list pool as it found them. The
// games cover depth above 0 with the null move (level 2), the quiescence stage with one
// child (level 3) and with two (level 4).
TEST_F(Lookahead, TrialsCutAtEveryNodeLeaveEverythingAsFound)
{
    lookahead_clock = &cutting_clock;
    // A game and the first move its trials are made at.
    struct cut_game {
        seeded_game g;
        int from;
    };
    const cut_game games[] = {{{9, 2, RULES_JAPANESE, 9, 1.0F, 21}, 0},
                              {{13, 3, RULES_CGOS, 36, 0.0F, 23}, 32},
                              {{9, 4, RULES_JAPANESE, 9, 0.0F, 21}, 0}};
    for (const cut_game& cg : games) {
        const seeded_game& g = cg.g;
        SCOPED_TRACE(testing::Message() << g.size << "x" << g.size << " level " << g.level << " rules " << g.rules);
        int cuts = 0;
        (void)seeded_trials(
            g,
            [&](int q, int first, int color) {
                (void)cut_trial(q, first, color, g, 0);
                // Later tries, cut ever deeper until one ends before its cut.
                for (int cut = 1; !HasFailure() && cut_trial(q, 0, color, g, cut) == cut; cut++)
                    cuts++;
            },
            false, cg.from);
        EXPECT_GT(cuts, 0);
    }
}

} // namespace
