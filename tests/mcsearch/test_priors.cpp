// Knowledge priors: the engine as found after every call, the proven pass of a
// position with nothing to play and of a won position after the opponent's pass, the
// pruning of an unsettled position, the shared record (found by the second thread,
// counted once per node, the scratch record never counted), the pass value's range,
// the priors' saturation and the RAVE adjustment, and a four-thread search with
// priors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "board/levels.h"
#include "engine/engine.h"
#include "mc_fixture.h"
#include "mcsearch/knowledge.h"
#include "movegen/joseki.h"
#include "movegen/reasons.h"
#include "platform/platform.h"

namespace {

// Everything of the engine a knowledge call must leave as it found it.
struct engine_state {
    std::vector<int> stones;
    int32_t moves = 0;
    std::vector<std::pair<int, int>> move_list;
    int32_t search_count = 0;
    std::vector<int32_t> search_list;
    std::array<uint64_t, MOVE_HASH_WORDS> hashes{};
    std::array<uint32_t, 2> reading_hash{};
    int16_t ko = NOSQUARE;
    int32_t pass = 0;
    std::array<int32_t, 2> captured{};
    std::vector<int32_t> corners;
    std::vector<std::vector<std::tuple<int, int, int, int>>> matches;
    int cells = 0;

    static engine_state take()
    {
        engine_state s;
        for (int p = 0; p < num_points; ++p)
            s.stones.push_back(point_string[p] == NOSTRING ? EMPTY : string_color[point_string[p]]);
        s.moves = move_count;
        for (int m = 0; m < move_count; ++m)
            s.move_list.emplace_back(move_point[m], move_color[m]);
        s.search_count = search_move_count;
        s.search_list.assign(search_moves.begin(), search_moves.begin() + search_move_count);
        s.hashes = move_hashes[move_count];
        s.reading_hash = board_hash;
        s.ko = ko_point;
        s.pass = pass_score;
        s.captured = prisoners;
        for (int c = 0; c < NUM_CORNERS; ++c)
            s.corners.insert(s.corners.end(), {corner_state[c], corner_owner[c], joseki_pos[c], joseki_mirror[c],
                                               joseki_offbook[c], joseki_limit_col[c], joseki_limit_row[c]});
        for (int p = 0; p < MAX_POINTS; ++p) {
            std::vector<std::tuple<int, int, int, int>> at;
            for (cell_list c = point_matches[p]; c != EOL; c = list_next[c]) {
                const pattern_match& m = pattern_matches[list_value[c]];
                at.emplace_back(m.pattern, m.orientation, m.color_flag, m.move_index);
            }
            std::sort(at.begin(), at.end());
            s.matches.push_back(at);
        }
        // The reason records' cells stay with the last generation, and a take-back
        // leaves the captures and merges of the moves above the stack until those
        // numbers are played again; the rest of the pool must be as found.
        auto count = [&s](cell_list head) {
            for (uint16_t c = head; c != EOL; c = list_next[c])
                ++s.cells;
        };
        count(list_free_head);
        for (cell_list head : point_reasons)
            count(head);
        for (int m = move_count; m < MAX_MOVES; ++m) {
            count(move_captured[m]);
            count(move_merged[m]);
            count(move_new_nbrs[m]);
            count(move_new_libs[m]);
        }
        return s;
    }
    bool operator==(const engine_state&) const = default;
    // The name of the first part that differs from o, "" when none does.
    std::string diff(const engine_state& o) const
    {
        const std::pair<bool, const char*> parts[] = {
            {stones == o.stones, "stones"},         {moves == o.moves, "move count"},
            {move_list == o.move_list, "moves"},    {search_count == o.search_count, "search move count"},
            {search_list == o.search_list, "search moves"}, {hashes == o.hashes, "position hashes"},
            {reading_hash == o.reading_hash, "board hash"}, {ko == o.ko, "ko point"},
            {pass == o.pass, "pass score"},         {captured == o.captured, "prisoners"},
            {corners == o.corners, "corners"},      {matches == o.matches, "pattern matches"},
            {cells == o.cells, "list cells"}};
        for (const auto& [same, name] : parts) {
            if (!same)
                return name;
        }
        return "";
    }
};

using mc_fixture::board_ptr;

class PriorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pattern_init();
        joseki_init();
        ASSERT_EQ(uct_init_threads(1000), 1);
        velm_priors_enabled = true;
        memory_mb = 40;
    }
    void TearDown() override
    {
        uct_shutdown();
        velm_priors_enabled = true;
        velm_no_urgent_move_passes = false;
    }

    // A new engine game of the diagram on processors, its stones then the given moves
    // (engine points, PASS) played as game moves; the pools made.
    void game(const char* diagram, int komi_fiftieths, int processors, int rules,
              const std::vector<std::pair<int, int>>& then = {}, int playouts = 100000)
    {
        std::vector<std::string> r = mc_fixture::rows(diagram);
        size = static_cast<int>(r.size());
        uct_shutdown();
        cpus = processors;
        new_game(size, komi_fiftieths, processors, playouts);
        set_level(6);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (r[y][x] == 'X' || r[y][x] == 'O') {
                    ASSERT_EQ(try_move(y * size + x, r[y][x] == 'X' ? BLACK : WHITE, rules, nullptr, 1),
                              TRY_MOVE_PLAYED);
                }
            }
        }
        for (auto [p, c] : then)
            ASSERT_EQ(try_move(p, c, rules, nullptr, 1), TRY_MOVE_PLAYED);
        ASSERT_TRUE(uct_prepare_memory());
        uct_reset_search_stats();
    }
    // The search board of the engine's game with colour to move, and its node of thread t.
    board_ptr board(int colour)
    {
        return board_ptr(uct_new_board(0, colour), &mc_free);
    }
    uct_node* node_of(const mc_board& b, int t, int rules)
    {
        uct_node* n = node_find(b, t);
        return n != nullptr ? n : node_create(b, t, rules);
    }
    // The knowledge call as the tree makes it, with the engine checked as found.
    int call(mc_board& b, uct_node& n, int rules, int t = 0)
    {
        // The cells the evaluation holds depend on how it got to the position, so the
        // pool is compared after full evaluations (the second of which is settled).
        // Evaluating a position one move on and taking the move back leaves the
        // evaluation with other cells even without the search (a game move, an
        // evaluation and its take-back do so by themselves): after a line was played
        // the pool is left out.
        run_eval_passes(2);
        run_eval_passes(2);
        const int line = b.mnum - move_count;
        const engine_state before = engine_state::take();
        velm_lock.enter();
        const int r = node_call_velm(b, n, 0, rules, t);
        velm_lock.leave();
        run_eval_passes(2);
        engine_state after = engine_state::take();
        if (line > 0 && r != -1)
            after.cells = before.cells;
        EXPECT_EQ(after.diff(before), "");
        return r;
    }

    int size = 9;
};

constexpr const char* FINISHED = mc_fixture::FINISHED_GAME;

// Nothing but a pass to play: one proven pass child, worth at most 0.1 to the side
// behind (the move choice skips it) and at least 0.9 to the side ahead.
TEST_F(PriorsTest, OnlyAPassGivesOneProvenPassChild)
{
    velm_no_urgent_move_passes = true;
    game(FINISHED, 375, 2, RULES_CHINESE);
    for (int colour : {MC_BLACK, MC_WHITE}) {
        SCOPED_TRACE(colour);
        board_ptr b = board(colour);
        uct_node* n = node_of(*b, 0, RULES_CHINESE);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(call(*b, *n, RULES_CHINESE), 0);
        ASSERT_NE(n->velm_rec, nullptr);
        EXPECT_EQ(n->candidates, 1);
        EXPECT_EQ(n->children, 1);
        EXPECT_EQ(n->cand_move[0], MC_PASS);
        EXPECT_TRUE(uct_proven(n->child[0]));
        EXPECT_EQ(n->child[0].pass_mark, 0);
        if (colour == MC_BLACK) {
            EXPECT_LE(n->velm_rec->score, 0);
            EXPECT_LE(n->child[0].rate, 0.1f);
            EXPECT_GE(n->child[0].rate, 0.001f);
        } else {
            EXPECT_GT(n->velm_rec->score, 0);
            EXPECT_GE(n->child[0].rate, 0.9f);
        }
    }
}

// As the program plays, a position with nothing of positive value keeps its moves and
// gets the priors: after a lone stone in the centre of 9x9 no generator finds a reason,
// and a proven pass there would have White pass at its first move.
TEST_F(PriorsTest, OpenPositionWithNothingOfValueKeepsItsMoves)
{
    game(".........\n.........\n.........\n.........\n....X....\n"
         ".........\n.........\n.........\n.........\n",
         375, 2, RULES_CHINESE);
    board_ptr b = board(MC_WHITE);
    uct_node* n = node_of(*b, 0, RULES_CHINESE);
    ASSERT_NE(n, nullptr);
    const int candidates = n->candidates;
    ASSERT_GT(candidates, 1);
    const int result = call(*b, *n, RULES_CHINESE);
    ASSERT_NE(n->velm_rec, nullptr);
    if (n->velm_rec->urgent_count != 0)
        GTEST_SKIP() << "the generators now value a move here";
    EXPECT_EQ(result, 1);
    EXPECT_LT(n->velm_rec->score, 0);
    EXPECT_EQ(n->candidates, candidates);
    EXPECT_FALSE(uct_proven(n->child[0]));
}

}  // namespace

namespace {

using mc_fixture::point;

// After a pass a won position with nothing left to do is a proven winning pass for the
// side to move, reached without the rest of the call (the node's widening threshold
// stays as it was); under CGOS rules, or when the last move before the node is not a
// pass, the node gets the priors instead and the call sets the threshold.
TEST_F(PriorsTest, WonPositionAfterAPassIsAProvenWinningPass)
{
    const struct {
        const char* name;
        int rules;
        int game_pass;  // colour whose pass ends the game's moves
        int line_fill;  // 1: the side to move at the root first fills an own eye
    } cases[] = {
        {"Chinese, after Black's pass", RULES_CHINESE, BLACK, 0},
        {"Japanese, after Black's pass", RULES_JAPANESE, BLACK, 0},
        {"CGOS, after Black's pass", RULES_CGOS, BLACK, 0},
        {"a stone after White's own pass", RULES_CHINESE, WHITE, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game(FINISHED, 375, 2, c.rules, {{PASS, c.game_pass}});
        board_ptr b = board(1 - c.game_pass);
        if (c.line_fill)
            mc_play(*b, point(1, 1), MC_BLACK);  // Black fills its upper eye
        ASSERT_EQ(b->to_move, MC_WHITE);
        uct_node* n = node_of(*b, 0, c.rules);
        ASSERT_NE(n, nullptr);
        n->visits = 100;
        const uint32_t threshold = n->threshold;
        const int result = call(*b, *n, c.rules);
        if (c.rules != RULES_CGOS && !c.line_fill) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(n->candidates, 1);
            EXPECT_EQ(n->cand_move[0], MC_PASS);
            EXPECT_TRUE(uct_proven(n->child[0]));
            EXPECT_GE(n->child[0].rate, 0.9f);
            EXPECT_EQ(n->threshold, threshold);
        } else {
            EXPECT_EQ(result, std::max<int>(n->velm_rec->urgent_count, 1));
            EXPECT_FALSE(uct_proven(n->child[0]));
            EXPECT_EQ(n->threshold, 100 / 2 + 2);
        }
    }
}

// A line the engine refuses (a stone on an occupied point after a legal one, or a
// suicide) gives -1 with the engine as found, the node untouched and no record.
TEST_F(PriorsTest, RefusedLineLeavesEverythingAsFound)
{
    const struct {
        const char* name;
        std::vector<int> line;  // search points, alternating from Black
    } cases[] = {
        {"occupied after a legal move", {point(1, 1), point(1, 1)}},
        {"suicide", {point(7, 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game(FINISHED, 375, 2, RULES_CHINESE);
        board_ptr b = board(MC_BLACK);
        uct_node* n = node_of(*b, 0, RULES_CHINESE);
        ASSERT_NE(n, nullptr);
        // The line is written as moves only: the engine alone judges it.
        int colour = MC_BLACK;
        for (int q : c.line) {
            b->moves[b->mnum++] = q * 2 + colour;
            colour = 1 - colour;
        }
        auto before = std::make_unique<uct_node>(*n);
        const int free_before = velm_free_count;
        EXPECT_EQ(call(*b, *n, RULES_CHINESE), -1);
        EXPECT_EQ(std::memcmp(before.get(), n, sizeof(uct_node)), 0);
        EXPECT_EQ(velm_free_count, free_before);
        EXPECT_EQ(velm_calls + velm_copies, 0);
    }
}

// The second thread at the same position finds the record: one engine call, refs 2.
// Calling a root again finds its own record without counting it again; the full
// clean-up then frees every record.
TEST_F(PriorsTest, RecordIsSharedAndCountedOncePerNode)
{
    game(FINISHED, 375, 2, RULES_CHINESE, {{PASS, BLACK}});
    board_ptr b = board(MC_WHITE);
    uct_node* a = node_of(*b, 0, RULES_CHINESE);
    uct_node* c = node_of(*b, 1, RULES_CHINESE);
    ASSERT_TRUE(a != nullptr && c != nullptr && a != c);
    for (int k = 0; k < 3; ++k)
        call(*b, *a, RULES_CHINESE, 0);
    ASSERT_NE(a->velm_rec, nullptr);
    ASSERT_NE(a->velm_rec, &velm_scratch);
    EXPECT_EQ(a->velm_rec->refs, 1);
    call(*b, *c, RULES_CHINESE, 1);
    EXPECT_EQ(c->velm_rec, a->velm_rec);
    EXPECT_EQ(a->velm_rec->refs, 2);
    EXPECT_EQ(velm_calls, 1);
    EXPECT_EQ(velm_copies, 3);
    EXPECT_EQ(velm_free_count, velm_count - 1);
    uct_gc_full(b->mnum);
    EXPECT_EQ(velm_free_count, velm_count);
    EXPECT_TRUE(std::all_of(velm_table.begin(), velm_table.end(), [](velm_record* r) { return r == nullptr; }));
}

// Pruning an unsettled position's worthless moves: on 9x9 an expanded child keeps half
// its wins and rates, elsewhere it is proven lost; an untried one leaves the list, the
// last candidate taking its place and being looked at in turn. The pass stays.
TEST_F(PriorsTest, UnsettledPositionHalvesOn9x9AndPrunesElsewhere)
{
    for (int size : {9, 19}) {
        SCOPED_TRACE(size);
        search_size = size;
        auto n = std::make_unique<uct_node>();
        auto rec = std::make_unique<velm_record>();
        rec->unsettled = 1;
        // Candidates: two expanded (worthless, good), then untried worthless, good,
        // pass, worthless, worthless (the last two replace each other in turn).
        const int moves[] = {21, 22, 23, 24, MC_PASS, 25, 26};
        const int priors[] = {0, 80, -5, 300, 0, 0, 0};
        n->candidates = 7;
        n->children = 2;
        for (int i = 0; i < 7; ++i) {
            n->cand_move[i] = moves[i];
            rec->prior[moves[i]] = static_cast<int16_t>(priors[i]);
            n->rave_visits[i] = 10;
            n->rave_wins[i] = 6;
        }
        for (int i = 0; i < 2; ++i) {
            n->child[i].visits = 40;
            n->child[i].wins = 30;
            n->child[i].wins_published = 20;
            n->child[i].rate = 0.75f;
            n->child[i].rave_rate = 0.6f;
        }
        n->velm_rec = rec.get();
        node_prune_unsettled(*n);
        EXPECT_EQ(n->candidates, 4);
        EXPECT_EQ(std::vector<int>(n->cand_move.begin(), n->cand_move.begin() + 4),
                  (std::vector<int>{21, 22, MC_PASS, 24}));
        const uct_child& worthless = n->child[0];
        if (size == 9) {
            EXPECT_EQ(worthless.visits, 40u);
            EXPECT_EQ(worthless.wins, 15u);
            EXPECT_EQ(worthless.wins_published, 10u);
            EXPECT_FLOAT_EQ(worthless.rate, 0.375f);
            EXPECT_FLOAT_EQ(worthless.rave_rate, 0.3f);
            EXPECT_EQ(n->rave_wins[0], 6);
        } else {
            EXPECT_TRUE(uct_proven(worthless));
            EXPECT_EQ(worthless.wins, 0u);
            EXPECT_EQ(worthless.rate, 0.0f);
            EXPECT_EQ(worthless.rave_rate, 0.0f);
            EXPECT_EQ(n->rave_wins[0], 0);
        }
        EXPECT_EQ(n->child[1].wins, 30u);
        n->velm_rec = nullptr;
    }
}

// The unsettling reasons: codes 0 and 113 at any value, 94 above 249 only.
TEST_F(PriorsTest, UnsettlingReasons)
{
    game(FINISHED, 375, 2, RULES_CHINESE);
    const struct {
        int code;
        int value;
        int unsettled;
    } cases[] = {{0, 10, 1}, {113, 1, 1}, {94, 250, 1}, {94, 249, 0}, {16, 900, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.value);
        init_move_reasons(0, 0);
        add_move_reason(7, c.code, c.value, 0, 0);
        EXPECT_EQ(board_has_unsettled(7), c.unsettled);
        EXPECT_EQ(board_has_unsettled(8), 0);
    }
    init_move_reasons(0, 0);
}

// The proven pass value stays in [0.001, 1] however far the score, and a prior keeps
// its sign however large the move's value.
TEST(PriorValues, HeldInRange)
{
    const struct {
        int score;
        double base;
        double value;
    } passes[] = {{20000, 0.9, 1.0}, {-20000, 0.1, 0.001}, {-20000, 0.9, 0.5}, {20000, 0.1, 0.5},
                  {0, 0.1, 0.1},     {-5000, 0.1, 0.001},  {2500, 0.9, 0.95}};
    for (const auto& p : passes) {
        SCOPED_TRACE(p.score);
        EXPECT_DOUBLE_EQ(velm_pass_value(p.score, p.base), p.value);
        uct_child c{};
        uct_set_proven(c, velm_pass_value(p.score, p.base));
        EXPECT_LE(c.wins, PROVEN_VISITS);
        EXPECT_GT(c.wins, 0u);
    }
    const std::pair<int32_t, int16_t> priors[] = {
        {100, 100}, {32767, 32767}, {32768, 32767}, {70000, 32767}, {-40000, -32768}, {-3, -3}};
    for (auto [value, prior] : priors)
        EXPECT_EQ(velm_prior_value(value), prior) << value;
}

// The RAVE adjustment, one candidate at a time from a rate of 0.5 (10 visits but in
// the last case).
TEST(PriorRave, PullsTowardsTheEnginesJudgement)
{
    const struct {
        const char* name;
        int move;
        int prior;
        int reason_result;
        bool passed_before;
        bool expanded;
        uint16_t visits;
        uint16_t wins;
        float child_rave;  // the expanded child's rave_rate after; -1 unchanged (0.5)
        uint16_t visits_before = 10;
    } cases[] = {
        {"good move", 21, 1000, 1, false, true, 2010, 1407, 1407.0f / 2010},  // 0.5 + 0.2
        {"very good move", 21, 30000, 1, false, true, 2010, 1909, 1909.0f / 2010},  // held at 0.95
        {"worthless move", 21, 0, 1, false, true, 2010, 603, -1},                   // 0.5 - 0.2
        {"pass with nothing to do", MC_PASS, 0, 0, false, true, 2010, 1407, 0.7f},
        {"pass after an own pass", MC_PASS, 0, 1, true, true, 2010, 1407, 0.7f},
        {"pass otherwise", MC_PASS, 0, 1, false, true, 10, 3, 0.3f},
        {"untried pass is expanded", MC_PASS, 0, 0, false, false, 2010, 1407, 0.7f},
        // A position searched again and again: the virtual visits stop at the top.
        {"visits held at the top", 21, 1000, 1, false, true, 65535, 45874, 45874.0f / 65535, 64000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = std::make_unique<uct_node>();
        auto rec = std::make_unique<velm_record>();
        auto b = mc_fixture::new_board();
        mc_init(*b, 0, 7, 9, 1);
        if (c.passed_before) {
            mc_play(*b, MC_PASS, MC_BLACK);
            mc_play(*b, 21, MC_WHITE);
        }
        rec->prior[c.move] = static_cast<int16_t>(c.prior);
        rec->reason_result = static_cast<int16_t>(c.reason_result);
        n->velm_rec = rec.get();
        n->candidates = 2;
        n->children = c.expanded ? 1 : 0;
        n->cand_move[0] = c.move;
        n->cand_move[1] = 40;  // a second candidate so an untried one can be chosen
        n->rave_visits[0] = c.visits_before;
        n->rave_wins[0] = static_cast<uint16_t>(c.visits_before / 2);
        n->child[0].rave_rate = 0.5f;
        node_apply_velm_priors(*b, *n);
        EXPECT_EQ(n->cand_move[0], c.move);
        EXPECT_EQ(n->rave_visits[0], c.visits);
        EXPECT_EQ(n->rave_wins[0], c.wins);
        EXPECT_EQ(n->children, 1);
        EXPECT_FLOAT_EQ(n->child[0].rave_rate, c.child_rave < 0 ? 0.5f : c.child_rave);
        EXPECT_EQ(n->rave_visits[1], 2000);
    }
}

}  // namespace

namespace {

// Whole searches with priors, each in a folder of its own for the trace files.
class PriorSearchTest : public PriorsTest {
protected:
    void SetUp() override
    {
        PriorsTest::SetUp();
        home = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "prior-search-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        work = pattern;
        std::filesystem::current_path(work);
        uct_clock = &tick_count;
    }
    void TearDown() override
    {
        PriorsTest::TearDown();
        std::filesystem::current_path(home);
        std::error_code ignored;
        std::filesystem::remove_all(work, ignored);
    }
    // One search for Black; the engine as found afterwards (but for the evaluation's
    // cells, see call).
    void search()
    {
        run_eval_passes(2);
        run_eval_passes(2);
        const engine_state before = engine_state::take();
        float rate = 0;
        const int move = uct_search(MC_BLACK, 0, RULES_CHINESE, 600000, 0, 0, 0, 1, &rate);
        EXPECT_TRUE(move == PASS || (move >= 0 && move < num_points && point_string[move] == NOSTRING)) << move;
        EXPECT_EQ(uct_last_status, UCT_SEARCHED);
        run_eval_passes(2);
        engine_state after = engine_state::take();
        after.cells = before.cells;
        EXPECT_EQ(after.diff(before), "");
    }

    std::filesystem::path home;
    std::filesystem::path work;
};

// Black to move.
constexpr const char* OPENING =
    ".........\n"
    ".........\n"
    "..X...O..\n"
    "...X.O...\n"
    "....X....\n"
    "...O.....\n"
    "..O......\n"
    ".........\n"
    ".........\n";

// With one processor there is no record to take: every call fills the scratch record,
// which never joins the table or the free list, however many searches.
TEST_F(PriorSearchTest, OneProcessorUsesTheScratchRecord)
{
    game(OPENING, 375, 1, RULES_CHINESE, {}, 600);
    ASSERT_EQ(velm_count, 0);
    int calls = 0;
    for (int k = 0; k < 20; ++k) {
        search();
        calls += velm_calls;
        uct_wait_gc();
        EXPECT_EQ(velm_free, nullptr);
        EXPECT_EQ(velm_free_count, 0);
        EXPECT_EQ(velm_scratch.refs, 0);
        EXPECT_TRUE(std::all_of(velm_table.begin(), velm_table.end(), [](velm_record* r) { return r == nullptr; }));
    }
    EXPECT_GT(calls, 20);  // the root's and the tree's
}

// Four workers at once (also run under the thread sanitizer): one engine call for the
// root, found by the other three; after the clean-up of everything every record is free.
TEST_F(PriorSearchTest, FourThreadsShareTheRecords)
{
    game(OPENING, 375, 4, RULES_CHINESE, {}, 4 * 1500);
    ASSERT_EQ(threads_used, 4);
    search();
    // The root has moves to search, and busy tree nodes call too.
    EXPECT_GT(search_playouts[search_move_count], 4 * 1000);
    EXPECT_GT(velm_calls, 1);
    EXPECT_GE(velm_copies, 3);
    uct_wait_gc();
    EXPECT_LT(velm_free_count, velm_count);
    uct_gc_full(MC_MAX_MOVES);
    EXPECT_EQ(velm_free_count, velm_count);
    EXPECT_TRUE(std::all_of(velm_table.begin(), velm_table.end(), [](velm_record* r) { return r == nullptr; }));
}

}  // namespace
