// The best-first kill and save search and the timed reading: the views a root takes in
// and out of the cache, readings that run out of room, the back-up's visit bonus, moves
// refused on a played line, a resumed tree whose deeper point was played on, and the
// order, budget and deadline of the timed reading; hand-built trees for the leaf
// selection and the back-up; the class-18 leaf kind, the estimates, priorities and
// budget scaling of the timed reading; and the known answers of whole readings of
// classic shapes on the edge and in the corner, turned, mirrored and colour-swapped.
#include <array>
#include <string>
#include <vector>

#include "analysis/patterns.h"
#include "analysis/race_memo.h"
#include "bench/bench_positions.h"
#include "ld_fixture.h"
#include "movegen/joseki.h"
#include "platform/platform.h"

namespace {

using namespace ld_test;
namespace ab = ascii_board;

// A black army of seven stones on the second and third lines (string 1) and a white
// wall beside it; the corner point A is a black eye.
constexpr const char* position = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    O O O O O O O . .
    X X X X X X O . .
    X . . . . X O . .
    A X . . . . . . .)";

class SearchTest : public LifeDeathTest {
protected:
    uint16_t black = NOSTRING;

    void SetUp() override
    {
        ASSERT_EQ(ab::setup_game(position), 0);
        play_level = 5;
        build_level_tables();
        run_eval_passes(2);
        black = point_string[54];
        ASSERT_NE(black, NOSTRING);
        ASSERT_TRUE(is_army(string_army[black]));
        eval_run_count = 0;
    }

    void TearDown() override { list_pool_exhausted = false; }

    // Gives the army of the black string a class, running value and life values, as the
    // evaluation would have left them; nothing re-runs the passes while no move is made.
    void set_army(int cls, int run, int first, int second)
    {
        uint16_t a = string_army[black];
        for (uint16_t c = army_strings[a]; c != EOL; c = list_next[c]) {
            uint16_t s = list_value[c];
            string_aliveness[s] = static_cast<uint8_t>(cls);
            string_life_values[s] = {first, second};
            string_mean_life[s] = static_cast<int8_t>((first + second) / 2);
        }
        army_run_value[a] = static_cast<int16_t>(run);
    }

    int black_army() const { return string_army[black]; }

    // The entry of the cache with this aim, or nullptr.
    static const life_cache_entry* entry(int aim)
    {
        for (const life_cache_entry& e : life_cache)
            if (e.aim == aim && e.root != NONODE)
                return &e;
        return nullptr;
    }
    static int entry_index(int aim)
    {
        const life_cache_entry* e = entry(aim);
        return e ? static_cast<int>(e - life_cache.data()) : -1;
    }
};

// What a reading that plays moves leaves beyond its tree: the stones, the move stack,
// its own lists and the nodes. The evaluation it runs at the end replaces the figures
// a test set by hand, may number the armies anew, and keeps a few more cells after a
// stone came and went (as it does for any move played and taken back).
struct board_as_found {
    std::string board = ab::render();
    int32_t moves = move_count;
    int16_t ko = ko_point;
    std::array<uint32_t, 2> hash = board_hash;
    void check() const
    {
        EXPECT_EQ(ab::render(), board);
        EXPECT_EQ(move_count, moves);
        EXPECT_EQ(ko_point, ko);
        EXPECT_EQ(board_hash, hash);
        EXPECT_EQ(changed_count, 0);
        EXPECT_EQ(ld_path, EOL);
        EXPECT_EQ(ld_played, EOL);
        EXPECT_EQ(ld_nodes_unaccounted(), 0);
    }
};

// What a reading that plays no move leaves: everything the board keeps.
struct leaves_alone {
    ab::snapshot before;
    void check() const
    {
        ab::snapshot after;
        EXPECT_EQ(after.diff(before), "");
        EXPECT_EQ(ld_path, EOL);
        EXPECT_EQ(ld_played, EOL);
        EXPECT_EQ(ld_nodes_unaccounted(), 0);
    }
};

struct view_case {
    const char* name;
    bool save;
    int cls, run, depth;
    int kind, conf; // the root in the reader's view
};

// Life values 20 (owner first) and -10 (opponent first): save confidence 40, kill 30.
// A fresh root is judged for the side that does not move first, never as a final
// result, and comes out of the reading flipped to the reader's view. In this position
// the owner has no make-life moves, and an alive army's kill list holds only a pass,
// which a string of six liberties does not get; a root the lists leave childless, or
// one that depth 0 does not expand, ends the reading at once.
const view_case view_cases[] = {
    {"kill: an alive army, no replies for the owner", false, 5, 0, 3, LD_LIKELY_FAILURE, 60},
    {"kill: depth 0 leaves the root unread", false, 13, 0, 0, LD_UNKNOWN, 60},
    {"save: an alive army", true, 5, 0, 3, LD_LIKELY_SUCCESS, 70},
    {"save: a dead army", true, 20, 0, 3, LD_LIKELY_FAILURE, 70},
    {"save: a weak army that cannot run", true, 17, 0, 3, LD_LIKELY_FAILURE, 70},
    {"save: a weak army that can run a little", true, 17, 4, 0, LD_UNKNOWN, 70},
    {"save: class 15 is a ko", true, 15, 0, 3, LD_KO, 70},
    {"save: a running army", true, 12, 7, 3, LD_LIKELY_SUCCESS, 70},
};

TEST_F(SearchTest, FreshRootInTheReadersView)
{
    for (const view_case& c : view_cases) {
        SCOPED_TRACE(c.name);
        life_cache_clear();
        set_army(c.cls, c.run, 20, -10);
        // Without eyes, the leaf kind of an unsettled army does not come out won.
        army_eye_total[black_army()] = 0;
        leaves_alone check;
        uint16_t root = c.save ? save_army_search(black, 100, c.depth) : kill_army_search(black, 100, c.depth);
        ASSERT_NE(root, NONODE);
        EXPECT_EQ(ld_result_kind(root), c.kind);
        EXPECT_EQ(ld_result_conf(root), c.conf);
        EXPECT_EQ(ld_nodes[root].serial, 0);
        EXPECT_EQ(ld_nodes[root].child, NONODE);
        EXPECT_EQ(eval_run_count, 0);
        const life_cache_entry* e = entry(c.save ? LD_SAVE : LD_KILL);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->root, root);
        EXPECT_EQ(e->color, c.save ? BLACK : WHITE);
        check.check();
    }
}

TEST_F(SearchTest, ResumedRootIsFlippedInAndOut)
{
    set_army(12, 0, 20, -10);
    uint16_t root = tree(LD_LIKELY_SUCCESS, 70, {});
    life_cache_store(black, LD_KILL, WHITE, root);
    leaves_alone check;
    EXPECT_EQ(kill_army_search(black, 100, 3), root);
    EXPECT_EQ(ld_result_kind(root), LD_LIKELY_SUCCESS);
    EXPECT_EQ(ld_result_conf(root), 70);
    EXPECT_EQ(ld_nodes[root].serial, -1); // nothing was selectable
    check.check();
}

TEST_F(SearchTest, NoFreeNodeReadsNothing)
{
    set_army(12, 0, 20, -10);
    uint16_t held = tree_of_size(LD_USABLE_NODES);
    ASSERT_EQ(ld_node_free, NONODE);
    leaves_alone check;
    EXPECT_EQ(kill_army_search(black, 100, 3), NONODE);
    EXPECT_EQ(entry(LD_KILL), nullptr);
    ld_free_nodes(held);
    check.check();
}

// The kill list of this unsettled army has moves; a list pool that ran dry, or a node
// pool with room for the root alone, leaves the root childless. It reads Unknown, where
// a root without replies would have been a likely win for the owner, and the reading
// ends at once.
TEST_F(SearchTest, DryListPoolKeepsUnknown)
{
    set_army(12, 0, 20, -10);
    leaves_alone check;
    list_pool_exhausted = true;
    uint16_t root = kill_army_search(black, 100, 3);
    list_pool_exhausted = false;
    ASSERT_NE(root, NONODE);
    EXPECT_TRUE(ld_halted);
    EXPECT_EQ(ld_result_kind(root), LD_UNKNOWN);
    EXPECT_EQ(ld_nodes[root].child, NONODE);
    EXPECT_EQ(ld_nodes[root].serial, 0);
    check.check();
}

TEST_F(SearchTest, FullNodePoolKeepsUnknown)
{
    set_army(12, 0, 20, -10);
    uint16_t held = tree_of_size(LD_USABLE_NODES - 1);
    ASSERT_NE(ld_node_free, NONODE);
    ab::snapshot before;
    uint16_t root = kill_army_search(black, 100, 3);
    ASSERT_NE(root, NONODE);
    EXPECT_TRUE(ld_halted);
    EXPECT_EQ(ld_result_kind(root), LD_UNKNOWN);
    EXPECT_EQ(ld_nodes[root].child, NONODE);
    EXPECT_EQ(ab::snapshot().diff(before), "");
    ld_free_nodes(held);
    EXPECT_EQ(ld_nodes_unaccounted(), 0);
}

// A refutation found among the root's children bumps nothing (the root has no parent);
// one found deeper bumps the open children of the grandparent at the same point.
TEST_F(SearchTest, BackupBumpsVisitsBelowTheRootOnly)
{
    uint16_t root = tree(LD_UNKNOWN, 50,
                         {{10, LD_SUCCESS, 90, true, {}},
                          {20, LD_UNKNOWN, 50, true, {{30, LD_SUCCESS, 80, true, {}}}},
                          {30, LD_UNKNOWN, 40, false, {}},
                          {30, LD_UNKNOWN, 0, false, {}}});
    uint16_t c10 = ld_nodes[root].child;
    uint16_t c20 = ld_nodes[c10].next;
    uint16_t c30 = ld_nodes[c20].next;
    uint16_t closed30 = ld_nodes[c30].next;
    ld_nodes[closed30].weight = 0;

    ASSERT_TRUE(list_push_front(root, ld_played));
    ld_history_clear();
    ld_backup(ld_played);
    for (uint16_t c : {c10, c20, c30, closed30})
        EXPECT_EQ(ld_nodes[c].visits, 0);
    // The root's mover is refuted at 10: Failure, as sure as the two best replies allow.
    EXPECT_EQ(ld_result_kind(root), LD_FAILURE);
    EXPECT_EQ(ld_result_conf(root), (100 - 90) * (100 - 50) / 100);

    ASSERT_TRUE(list_push_front(c20, ld_played));
    ld_backup(ld_played);
    EXPECT_EQ(ld_nodes[c30].visits, 1);
    EXPECT_EQ(ld_nodes[closed30].visits, 0);
    EXPECT_EQ(ld_result_kind(c20), LD_FAILURE);
    EXPECT_EQ(ld_history[20], 0);
    list_free(ld_played);
    ld_free_nodes(root);
    EXPECT_EQ(ld_nodes_unaccounted(), 0);
}

// ---- Selection and back-up on hand-built trees ----

// A root's children and which of them (by move) the selection descends into. Every
// child that can be chosen has an open child of its own (move + 100), so the leaf
// found names the child chosen at the root.
struct select_case {
    const char* name;
    std::vector<spec_node> children;
    int history_point, history;
    int chosen;
};

spec_node open_below(int move, int kind, int conf, bool evaluated)
{
    return {move, kind, conf, evaluated, {{move + 100, LD_UNKNOWN, 50, false, {}}}};
}

const select_case select_cases[] = {
    // 45 + 20 beats 60: breaking the depth-1 bonus chooses 10.
    {"an open child of the root gets 20 more",
     {open_below(10, LD_UNKNOWN, 60, true), {20, LD_UNKNOWN, 45, false, {}}}, 0, 0, 20},
    // 40 + 80 / 8 beats 45: without the history term 20 wins.
    {"the history of a point adds an eighth",
     {{10, LD_UNKNOWN, 40, false, {}}, {20, LD_UNKNOWN, 45, false, {}}}, 10, 80, 10},
    // -1 shifted right is -1, so 50 ties with 49 and the first stays.
    {"a negative history takes away an eighth, rounded down",
     {{20, LD_UNKNOWN, 49, false, {}}, {10, LD_UNKNOWN, 50, false, {}}}, 10, -1, 20},
    // A winner of 80: the open 70 + 20 is halved to 45; without the halving it wins.
    {"beside a winner an open child is halved",
     {open_below(10, LD_LIKELY_SUCCESS, 80, true), {20, LD_UNKNOWN, 70, false, {}}}, 0, 0, 10},
    {"beside a winner a ko is halved",
     {open_below(10, LD_LIKELY_SUCCESS, 80, true), open_below(20, LD_KO, 100, true)}, 0, 0, 10},
    {"without a winner nothing is halved",
     {open_below(10, LD_UNKNOWN, 50, true), open_below(20, LD_KO, 70, true)}, 0, 0, 20},
};

TEST_F(LifeDeathTest, LeafSelection)
{
    for (const select_case& c : select_cases) {
        SCOPED_TRACE(c.name);
        uint16_t root = tree(LD_UNKNOWN, 50, c.children);
        ld_history_clear();
        ld_history[c.history_point] = c.history;
        ASSERT_EQ(ld_select_leaf(root, ld_path), 1);
        uint16_t leaf = list_value[ld_path];
        int move = ld_nodes[leaf].move;
        EXPECT_EQ(move >= 100 ? move - 100 : move, c.chosen);
        list_free(ld_path);
        ld_free_nodes(root);
    }
    ld_history_clear();
}

// The root's children, all evaluated, and the root's kind and confidence after one
// back-up. The root is reached by the mover whose replies these are not.
struct backup_case {
    const char* name;
    std::vector<spec_node> children;
    int ko_child; // index of the child that took the line's first ko; -1 none
    int kind, conf;
};

const backup_case backup_cases[] = {
    // Only the two best replies count: (100 - 60)(100 - 50) / 100, not 40 or 12.
    {"the two highest confidences",
     {{10, LD_LIKELY_FAILURE, 60, true, {}}, {20, LD_LIKELY_FAILURE, 50, true, {}},
      {30, LD_LIKELY_FAILURE, 40, true, {}}},
     -1, LD_LIKELY_SUCCESS, 20},
    // A refutation of 70 caps the 90 beside it: (100 - 70)(100 - 70) / 100.
    {"a refutation caps both at its own confidence",
     {{10, LD_LIKELY_SUCCESS, 70, true, {}}, {20, LD_LIKELY_FAILURE, 90, true, {}}}, -1, LD_LIKELY_FAILURE, 9},
    // The ko refutation counts 90 / 3 = 30, and the root is a ko:
    // (100 - 30)(100 - 30) / 100.
    {"a refutation through the first ko is a third, and a ko",
     {{10, LD_LIKELY_SUCCESS, 90, true, {}}, {20, LD_LIKELY_FAILURE, 30, true, {}}}, 0, LD_KO, 49},
    // A ko child beside a plain refutation still makes the root a ko.
    {"any ko child turns a refutation into a ko",
     {{10, LD_LIKELY_FAILURE, 60, true, {}}, {20, LD_SUCCESS, 80, true, {}}}, 0, LD_KO,
     (100 - 80) * (100 - 60 / 3) / 100},
    {"a ko child without a refutation leaves the kind",
     {{10, LD_LIKELY_FAILURE, 60, true, {}}, {20, LD_LIKELY_FAILURE, 50, true, {}}}, 0, LD_LIKELY_SUCCESS,
     (100 - 50) * (100 - 20) / 100},
};

TEST_F(LifeDeathTest, BackupKinds)
{
    for (const backup_case& c : backup_cases) {
        SCOPED_TRACE(c.name);
        uint16_t root = tree(LD_UNKNOWN, 50, c.children);
        if (c.ko_child >= 0) {
            uint16_t x = ld_nodes[root].child;
            for (int i = 0; i < c.ko_child; i++)
                x = ld_nodes[x].next;
            ld_nodes[x].ko_color = BLACK;
        }
        ASSERT_TRUE(list_push_front(root, ld_played));
        ld_history_clear();
        ld_backup(ld_played);
        EXPECT_EQ(ld_result_kind(root), c.kind);
        EXPECT_EQ(ld_result_conf(root), c.conf);
        list_free(ld_played);
        ld_free_nodes(root);
    }
}

TEST_F(SearchTest, VisitsSaturate)
{
    uint16_t root = tree(LD_UNKNOWN, 50, {{30, LD_UNKNOWN, 40, false, {}}});
    uint16_t child = ld_nodes[root].child;
    for (int i = 0; i < 300; i++)
        ld_bump_visits(root, 30);
    EXPECT_EQ(ld_nodes[child].visits, LD_VISITS_MAX);
    EXPECT_EQ(ld_boosted_weight(child), 40 + 30);
    ld_free_nodes(root);
}

// A suicide on the line is removed from the tree; a move refused for the engine's
// resource margins ends the reading with the node kept for later.
TEST_F(SearchTest, RefusedMoves)
{
    set_army(12, 0, 20, -10);
    int eye = ab::marked(position, 'A');
    {
        uint16_t root = tree(LD_UNKNOWN, 50, {{eye, LD_UNKNOWN, 60, false, {}}});
        life_cache_store(black, LD_KILL, WHITE, root);
        board_as_found check;
        ASSERT_EQ(kill_army_search(black, 100, 3), root);
        EXPECT_FALSE(ld_halted);
        EXPECT_EQ(ld_nodes[root].child, NONODE);
        check.check();
    }
    {
        life_cache_clear();
        uint16_t root = tree(LD_UNKNOWN, 50, {{40, LD_UNKNOWN, 60, false, {}}});
        life_cache_store(black, LD_KILL, WHITE, root);
        cell_list taken = EOL;
        while (list_length(free_armies) >= PLACE_MIN_FREE_ARMIES)
            list_push_front(list_pop_front(free_armies), taken);
        board_as_found check;
        ASSERT_EQ(kill_army_search(black, 100, 3), root);
        EXPECT_TRUE(ld_halted);
        uint16_t child = ld_nodes[root].child;
        ASSERT_NE(child, NONODE);
        EXPECT_EQ(ld_nodes[child].move, 40);
        EXPECT_EQ(ld_nodes[child].evaluated, 0);
        while (taken != EOL)
            list_push_front(list_pop_front(taken), free_armies);
        check.check();
    }
}

// The opponent played on a deeper point of a cached tree: the node above it loses its
// children and is read again as a fresh leaf.
TEST_F(SearchTest, ResumeAfterADeeperPointWasPlayed)
{
    ASSERT_EQ(place_stone(41, WHITE, 1), PLACE_LEGAL);
    run_eval_passes(0);
    uint16_t root = tree(LD_UNKNOWN, 50,
                         {{30, LD_UNKNOWN, 60, true, {{41, LD_UNKNOWN, 50, false, {}}, {42, LD_UNKNOWN, 50, false, {}}}}});
    uint16_t q1 = ld_nodes[root].child;
    life_cache_store(black, LD_KILL, WHITE, root);
    board_as_found check;
    ASSERT_EQ(kill_army_search(black, 100, 3), root);
    EXPECT_EQ(ld_nodes[q1].evaluated, 1);
    EXPECT_EQ(ld_nodes[q1].serial, 0);
    EXPECT_EQ(ld_nodes[q1].child, NONODE);
    EXPECT_GT(eval_run_count, 0);
    check.check();
}

TEST_F(SearchTest, StopRule)
{
    EXPECT_FALSE(ld_search_done(49, 100, 5));
    EXPECT_FALSE(ld_search_done(50, 100, 2));
    EXPECT_TRUE(ld_search_done(50, 100, 3));
    EXPECT_TRUE(ld_search_done(100, 100, 0));
    EXPECT_EQ(ld_save_confidence(black) + ld_kill_confidence(black),
              100 + string_life_values[black][1] - string_life_values[black][0]);
}

// ---- Timed reading ----

uint32_t fake_tick = 0;
int fake_calls = 0;
uint32_t fake_clock()
{
    fake_calls++;
    return fake_tick;
}

class TimedTest : public SearchTest {
protected:
    void TearDown() override
    {
        ld_clock = &tick_count;
        SearchTest::TearDown();
    }
};

TEST_F(TimedTest, BudgetBelowFiftyReadsNothing)
{
    set_army(12, 0, 20, -10);
    board_as_found check;
    ld_reading_timed(BLACK, tick_count() + 100000, 49);
    EXPECT_EQ(entry(LD_SAVE), nullptr);
    EXPECT_EQ(entry(LD_KILL), nullptr);
    EXPECT_EQ(eval_run_count, 1); // the final forced run
    check.check();

    // The final run gave the army its own figures back.
    set_army(12, 0, 20, -10);
    ld_reading_timed(BLACK, tick_count() + 100000, 1000);
    EXPECT_EQ(entry_index(LD_SAVE), 0);
    EXPECT_EQ(entry_index(LD_KILL), 1);
}

TEST_F(TimedTest, ListingAndEstimates)
{
    set_army(1, 0, 50, 50);
    EXPECT_EQ(ld_list_weak_armies(BLACK), 0);
    set_army(19, 0, -50, -50);
    EXPECT_EQ(ld_list_weak_armies(BLACK), 0);
    set_army(12, 6, 20, -10);
    EXPECT_EQ(ld_list_weak_armies(BLACK), 0);
    set_army(12, 5, 20, -10);
    ASSERT_EQ(ld_list_weak_armies(BLACK), 1);
    EXPECT_EQ(ld_army_list[0], army_first_string(black_army()));
    EXPECT_GT(ld_army_priorities[0], 0);
    EXPECT_EQ(ld_budget_estimate(0, 1), 0); // runs too well to be killed
    int base = 4 * ld_army_priorities[0] / 50;
    EXPECT_EQ(ld_budget_estimate(0, 0), std::max(5, (100 - 5) * base / 100));
    ld_army_priorities[0] = 60; // base 4
    EXPECT_EQ(ld_budget_estimate(0, 0), 5);
    ld_army_priorities[0] = -500;
    EXPECT_EQ(ld_split_budget(100, 1), 0);
    EXPECT_EQ(ld_split_budget(4, 1), 0);
}

// Class 18 reads as Failure for the owner when the eyes after a break and the eyes on
// the board stay below one eye, or when the eyes on the board stay below one eye, the
// best make-life move gives less than 5 eighths and the mean life is below -44; else
// Likely Failure.
TEST_F(SearchTest, LeafKindOfClassEighteen)
{
    struct class18_case {
        int eyes, after_break, best_make, second_life;
        int category;
    };
    const class18_case cases[] = {
        {4, 4, 9, -10, 2},   // 4 + 4 below 9
        {4, 5, 9, -10, 7},   // 4 + 5 is one eye
        {4, 5, 4, -110, 2},  // mean (20 - 110) / 2 = -45
        {4, 5, 4, -108, 7},  // mean -44
        {4, 5, 5, -110, 7},  // the best move makes 5
        {9, 0, 0, -110, 7},  // one eye on the board
    };
    for (const class18_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.eyes << " " << c.after_break << " " << c.best_make << " " << c.second_life);
        set_army(18, 0, 20, c.second_life);
        int a = black_army();
        army_eye_total[a] = static_cast<int16_t>(c.eyes);
        army_make_after_break[a] = static_cast<int16_t>(c.after_break);
        army_best_make[a] = static_cast<int16_t>(c.best_make);
        EXPECT_EQ(ld_leaf_kind(black), c.category);
    }
}

// The save estimate of a listed army by the cached reading's kind: base = 4 x priority
// / 50 = 80 scaled by the reading's value v, and nothing more once the same clear value
// came twice.
TEST_F(TimedTest, EstimateByCachedKind)
{
    struct estimate_case {
        int kind, conf;
        int estimate; // first and second call
        int again;
    };
    const estimate_case cases[] = {
        {LD_SUCCESS, 80, (60 - 35) * 80 / 100, (60 - 35) * 80 / 100},         // v = 75 x 80 / 100 - 25
        {LD_LIKELY_SUCCESS, 80, (70 - 26) * 80 / 100, (70 - 26) * 80 / 100},  // v = 95 x 80 / 100 - 50
        {LD_FAILURE, 60, (-20 + 55) * 80 / 100, (-20 + 55) * 80 / 100},       // v = 60 / 2 - 50
        {LD_LIKELY_FAILURE, 60, (-20 + 70) * 80 / 100, (-20 + 70) * 80 / 100},
        {LD_KO, 50, 80, 80},                                                   // v = 0
        {LD_UNKNOWN, 50, (100 - 5) * 80 / 100, (100 - 5) * 80 / 100},         // mean life 5
        {LD_SUCCESS, 100, (60 - 50) * 80 / 100, 0},                            // v = 50: settled
        {LD_FAILURE, 0, 5, 0},                                                 // v = -50: 4 is raised to 5, then settled
    };
    for (const estimate_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " conf " << c.conf);
        life_cache_clear();
        set_army(12, 0, 20, -10);
        ASSERT_EQ(ld_list_weak_armies(BLACK), 1);
        ld_army_priorities[0] = 1000;
        life_cache_store(black, LD_SAVE, BLACK, tree(c.kind, c.conf, {}));
        EXPECT_EQ(ld_budget_estimate(0, 0), c.estimate);
        EXPECT_EQ(ld_budget_estimate(0, 0), c.again);
    }
}

// Two estimates of 76 (sum 152) scaled toward the total handed out per iteration: down
// to it above it, up to a quarter of it below a quarter, each at least 4.
TEST_F(TimedTest, BudgetScaling)
{
    struct scale_case {
        int total, each;
    };
    for (scale_case c : {scale_case{100, 76 * 100 / 152}, scale_case{400, 76}, scale_case{1000, 76 * 250 / 152},
                         scale_case{152, 76}, scale_case{5, 4}}) {
        SCOPED_TRACE(c.total);
        set_army(12, 0, 20, -10);
        ASSERT_EQ(ld_list_weak_armies(BLACK), 1);
        ld_army_priorities[0] = 1000;
        ASSERT_EQ(ld_split_budget(c.total, 1), 1);
        EXPECT_EQ(ld_army_budget[0][0], c.each);
        EXPECT_EQ(ld_army_budget[0][1], c.each);
    }
}

// The priority from the army's value v (50 x extent + neighbour value) by the phase
// margin, m = 3 x margin: 0 below m / 4; between m / 4 and m / 2 scaled by
// (v - m / 4) / (m / 4); above, the swing of the life values, 20 - (-10) + 50 = 80
// percent of v.
TEST_F(TimedTest, PriorityByPhaseMargin)
{
    set_army(12, 0, 20, -10);
    int a = black_army();
    int v = 50 * ld_army_extent(a) + army_neighbour_value(a);
    ASSERT_GT(v, 8);
    int saved = phase_margin;
    int r = 80 * v / 100;
    int t = 3 * v / 4;
    struct margin_case {
        int margin, priority;
    };
    for (margin_case c : {margin_case{v / 3, r}, margin_case{v, (v - t) * r / t}, margin_case{2 * v, 0}}) {
        SCOPED_TRACE(c.margin);
        phase_margin = c.margin;
        EXPECT_EQ(ld_army_priority(a, black, BLACK), c.priority);
    }
    phase_margin = saved;
}

struct order_case {
    const char* name;
    int cls, run, level, b0, b1;
    bool save, kill;
};

const order_case order_cases[] = {
    {"weak: the save reading fails, no kill reading", 17, 0, 5, 20, 20, true, false},
    {"weak: the save reading is open, then the kill reading", 17, 4, 2, 20, 20, true, true},
    {"weak without a save budget: no reading", 18, 0, 5, 0, 20, false, false},
    {"unsettled: both", 12, 0, 5, 20, 20, true, true},
    {"alive: the kill reading only", 5, 0, 5, 20, 20, false, true},
};

TEST_F(TimedTest, ReadingOrderByClass)
{
    for (const order_case& c : order_cases) {
        SCOPED_TRACE(c.name);
        life_cache_clear();
        play_level = c.level;
        set_army(c.cls, c.run, 20, -10);
        ld_army_list[0] = black;
        ld_army_budget[0] = {c.b0, c.b1};
        ld_run_searches(1);
        EXPECT_EQ(entry(LD_SAVE) != nullptr, c.save);
        EXPECT_EQ(entry(LD_KILL) != nullptr, c.kill);
        if (c.save && c.kill) {
            EXPECT_LT(entry_index(LD_SAVE), entry_index(LD_KILL));
        }
        EXPECT_EQ(ld_nodes_unaccounted(), 0);
    }
}

// An alive-classed army whose cached kill tree has many first moves left to read: each
// iteration reads some of them. A deadline just past the wrap of the tick count is
// still ahead of a tick just before it.
TEST_F(TimedTest, DeadlineAcrossTheTickWrap)
{
    struct deadline_case {
        uint32_t tick, deadline;
        bool more_than_one_iteration;
    };
    for (deadline_case c : {deadline_case{0xFFFFFFF0u, 0x10u, true}, deadline_case{0x11u, 0x10u, false}}) {
        SCOPED_TRACE(c.tick);
        life_cache_clear();
        set_army(5, 0, 50, 50);
        std::vector<spec_node> first;
        for (int p = 0; p < 45 && first.size() < 30; p++)
            if (point_string[p] == NOSTRING)
                first.push_back({p, LD_UNKNOWN, 50, false, {}});
        uint16_t root = tree(LD_UNKNOWN, 50, first);
        life_cache_store(black, LD_KILL, WHITE, root);
        fake_tick = c.tick;
        fake_calls = 0;
        ld_clock = &fake_clock;
        eval_run_count = 0;
        board_as_found check;
        ld_reading_timed(BLACK, c.deadline, 1000);
        EXPECT_EQ(fake_calls > 1, c.more_than_one_iteration);
        EXPECT_GE(fake_calls, 1);
        check.check();
    }
}

// The race counts and link reads of an expansion's move lists are kept over the
// expansion: a timed reading of a middle game makes the same evaluations, node steps,
// reading nodes, trees and cache entries as one with every count and link read made
// afresh, and the kept ones answered some of its asks.
TEST_F(LifeDeathTest, ReadingWithKeptRaceCountsAsAfresh)
{
    pattern_init();
    joseki_init();
    struct outcome {
        int runs, steps, tac;
        std::vector<uint8_t> nodes, cache;
        bool operator==(const outcome&) const = default;
    };
    auto bytes = [](const auto& a) {
        const auto* b = reinterpret_cast<const uint8_t*>(a.data());
        return std::vector<uint8_t>(b, b + sizeof(a));
    };
    auto read = [&] {
        evaluated_middle_game(1, 160, 5);
        ld_list_weak_armies(BLACK);
        life_cache_clear();
        eval_run_count = 0;
        int before = node_counter;
        ld_reading_timed(BLACK, tick_count() + 1000000000u, 100);
        return outcome{eval_run_count, node_counter - before, tac_nodes, bytes(ld_nodes), bytes(life_cache)};
    };
    int64_t race_hits = race_memo_hits;
    int64_t link_hits = link_break_hits;
    outcome kept = read();
    EXPECT_GT(race_memo_hits, race_hits);
    EXPECT_GT(link_break_hits, link_hits);
    EXPECT_GT(kept.runs, 100);

    race_memo_on = false;
    link_break_memo_on = false;
    race_hits = race_memo_hits;
    link_hits = link_break_hits;
    outcome afresh = read();
    race_memo_on = true;
    link_break_memo_on = true;
    EXPECT_EQ(race_memo_hits, race_hits);
    EXPECT_EQ(link_break_hits, link_hits);
    EXPECT_TRUE(kept == afresh) << "runs " << kept.runs << "/" << afresh.runs << " steps " << kept.steps << "/"
                                << afresh.steps << " tac " << kept.tac << "/" << afresh.tac;
}

// ---- Known answers ----

// Every diagram's black army is read, named by its first black stone; the white wall
// around it lives on the open board. 'v' marks the vital point where the reading's best
// first move is expected.
enum known_outcome { WON, LOST, KO };

struct known_case {
    const char* name;
    const char* diagram;
    bool save;
    int outcome; // for the reader
};

const known_case second_line_six = {"six on the second line die, the attacker first", R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    O O O O O O O O .
    O X X X X X X O .
    . . . . . . . . .)", false, WON};

const known_case second_line_eight = {"eight on the second line live, the attacker first", R"(
    . . . . . . . . . . .
    . . . . . . . . . . .
    . . . . . . . . . . .
    . . . . . . . . . . .
    . . . . . . . . . . .
    . . . . . . . . . . .
    . . . . . . . . . . .
    . . . . . . . . . . .
    O O O O O O O O O O .
    O X X X X X X X X O .
    . . . . . . . . . . .)", false, LOST};

constexpr const char* second_line_seven = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    O O O O O O O O O
    O X X X X X X X O
    . . . . . . . . .)";

constexpr const char* third_line_four = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    O O O O O O . . .
    O X X X X O . . .
    . . . . . . . . .
    . . . . . . . . .)";

constexpr const char* third_line_six = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    O O O O O O O O .
    O X X X X X X O .
    . . . . . . . . .
    . . . . . . . . .)";

// The L-group: an inner area of two by three in the corner, open at both legs.
constexpr const char* l_group = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    O O O O O . . . .
    . X X X O . . . .
    . . . X O . . . .
    . . . . O . . . .)";

constexpr const char* bulky_five = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    O O O O O O . . .
    O X X X X O O . .
    O X . . X X O . .
    O X . v . X O . .)";

constexpr const char* rabbity_six = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . O O O O O . . .
    O O X X X O O . .
    O X X . X X O . .
    O X . v . X O . .
    O X X . . X O . .)";

constexpr const char* straight_three = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    O O O O O . . . .
    X X X X O . . . .
    . v . X O . . . .)";

constexpr const char* bent_three = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . O O O O O . . .
    O O X X X O . . .
    O X X . X O . . .
    O X . v X O . . .)";

constexpr const char* straight_four = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    O O O O O O . . .
    X X X X X O . . .
    . . . . X O . . .)";

constexpr const char* square_four = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    O O O O O O . . .
    O X X X X O . . .
    O X . . X O . . .
    O X . . X O . . .)";

// The evaluation's figures by point: the class, life values, threat and army of the
// stone there, armies named by their lowest point (a move played and taken back may
// hand the army numbers out anew).
std::vector<int> figures_by_point()
{
    std::vector<int> out;
    std::array<int, MAX_ARMIES + 1> lowest;
    lowest.fill(-1);
    for (int p = 0; p < num_points; p++) {
        int s = point_string[p];
        if (s != NOSTRING && lowest[string_army[s]] == -1)
            lowest[string_army[s]] = p;
    }
    for (int p = 0; p < num_points; p++) {
        int s = point_string[p];
        if (s == NOSTRING) {
            out.insert(out.end(), {-1, 0, 0, 0, 0});
            continue;
        }
        out.insert(out.end(), {string_aliveness[s], string_life_values[s][0], string_life_values[s][1],
                               string_threat[s], lowest[string_army[s]]});
    }
    return out;
}

// Reads the black army of the diagram at level 5 (depth 15, 400 positions) and checks
// what every reading must leave behind: the board as found, the evaluation fresh and
// giving the same figures, every node accounted for, and the list pool as found. A
// stone that came and went leaves a few cells more in the evaluation's records, so the
// pool is compared over a second reading of the same army from an empty cache, which
// must also come out the same. Returns the root's kind.
int read_known(const known_case& c, int& first_move)
{
    EXPECT_EQ(ab::setup_game(c.diagram), 0);
    play_level = 5;
    build_level_tables();
    run_eval_passes(2);
    int s = point_string[ab::marked(c.diagram, 'X')];
    auto read = [&] {
        return c.save ? save_army_search(s, 400, ld_depth_by_level[5]) : kill_army_search(s, 400, ld_depth_by_level[5]);
    };
    std::vector<int> figures = figures_by_point();
    board_as_found check;
    uint16_t root = read();
    EXPECT_NE(root, NONODE);
    if (root == NONODE)
        return -1;
    check.check();
    EXPECT_EQ(figures_by_point(), figures);
    int kind = ld_result_kind(root);
    int pos = 0;
    uint16_t best = ld_best_child(root, pos);
    first_move = best == NONODE ? NOSQUARE : ld_nodes[best].move;

    life_cache_clear();
    int cells = ab::snapshot::cells_in_use();
    root = read();
    EXPECT_NE(root, NONODE);
    EXPECT_EQ(ab::snapshot::cells_in_use(), cells);
    EXPECT_EQ(ld_result_kind(root), kind);
    check.check();
    return kind;
}

// The root's kind (reader's view) as an outcome: Success and Likely Success are won,
// Failure and Likely Failure lost.
int outcome_of(int kind)
{
    return kind >= LD_LIKELY_SUCCESS ? WON : kind <= LD_LIKELY_FAILURE ? LOST : kind == LD_KO ? KO : -1;
}

void expect_known(const known_case& c)
{
    SCOPED_TRACE(c.name);
    int first_move = NOSQUARE;
    int kind = read_known(c, first_move);
    EXPECT_EQ(outcome_of(kind), c.outcome) << "kind " << kind;
    int vital = ab::marked(c.diagram, 'v');
    if (vital != NOSQUARE && c.outcome == WON) {
        EXPECT_EQ(first_move, vital);
    }
}

const known_case known_cases[] = {
    second_line_six,
    second_line_eight,
    {"seven on the second line: the attacker first kills", second_line_seven, false, WON},
    {"four on the third line die", third_line_four, false, WON},
    {"the L-group in the corner is dead", l_group, true, LOST},
    {"bulky five: the attacker first kills", bulky_five, false, WON},
    {"bulky five: the owner first lives", bulky_five, true, WON},
    {"rabbity six: the attacker first kills", rabbity_six, false, WON},
    {"rabbity six: the owner first lives", rabbity_six, true, WON},
    {"straight three: the attacker first kills", straight_three, false, WON},
    {"straight three: the owner first lives", straight_three, true, WON},
    {"bent three: the attacker first kills", bent_three, false, WON},
    {"bent three: the owner first lives", bent_three, true, WON},
    {"straight four lives", straight_four, false, LOST},
    {"square four is dead", square_four, true, LOST},
};

TEST_F(LifeDeathTest, KnownReadings)
{
    for (const known_case& c : known_cases)
        expect_known(c);
}

// The diagram turned by symmetry t (0..7: identity, mirrors, transpositions) and, when
// swap is set, with the colours exchanged.
std::string transformed(const char* diagram, int t, bool swap)
{
    std::vector<std::string> rows = ab::rows(diagram);
    int n = static_cast<int>(rows.size());
    std::string out;
    for (int y = 0; y < n; y++) {
        out += '\n';
        for (int x = 0; x < n; x++) {
            int sx = t & 1 ? n - 1 - x : x;
            int sy = t & 2 ? n - 1 - y : y;
            if (t & 4)
                std::swap(sx, sy);
            char ch = rows[sy][sx];
            if (swap && (ch == 'X' || ch == 'O'))
                ch = ch == 'X' ? 'O' : 'X';
            out += ch;
            out += ' ';
        }
    }
    return out;
}

// Kill and save readings of known shapes come out the same turned, mirrored and with the
// colours exchanged: the army read is the one on the point where the first black stone
// of the diagram lands.
TEST_F(LifeDeathTest, KnownReadingsUnderSymmetry)
{
    struct shape {
        const char* name;
        const char* diagram;
    };
    const shape shapes[] = {{"straight three", straight_three}, {"bent three", bent_three},
                            {"straight four", straight_four}, {"square four", square_four},
                            {"bulky five", bulky_five}};
    for (const shape& sh : shapes) {
        for (bool save : {false, true}) {
            int expected = -1;
            for (int t = 0; t < 16; t++) {
                std::string d = transformed(sh.diagram, t % 8, t >= 8);
                SCOPED_TRACE(testing::Message() << sh.name << (save ? " save" : " kill") << " transform " << t << d);
                int p = NOSQUARE;
                std::vector<std::string> orig = ab::rows(sh.diagram);
                int n = static_cast<int>(orig.size());
                int first = ab::marked(sh.diagram, 'X');
                int fx = first % n, fy = first / n;
                for (int y = 0; y < n && p == NOSQUARE; y++)
                    for (int x = 0; x < n; x++) {
                        int sx = t & 1 ? n - 1 - x : x;
                        int sy = t & 2 ? n - 1 - y : y;
                        if (t & 4)
                            std::swap(sx, sy);
                        if (sx == fx && sy == fy) {
                            p = y * n + x;
                            break;
                        }
                    }
                ASSERT_EQ(ab::setup_game(d), 0);
                play_level = 5;
                build_level_tables();
                run_eval_passes(2);
                int s = point_string[p];
                ASSERT_NE(s, NOSTRING);
                uint16_t root = save ? save_army_search(s, 400, ld_depth_by_level[5])
                                     : kill_army_search(s, 400, ld_depth_by_level[5]);
                ASSERT_NE(root, NONODE);
                int outcome = outcome_of(ld_result_kind(root));
                if (t == 0)
                    expected = outcome;
                EXPECT_EQ(outcome, expected);
            }
        }
    }
}

// Known gap: the save reading answers Likely Failure (the owner moving first lives).
// The first-line corridor B1..H1 is valued one eye, two with the owner first, but names
// no vital point: both ends lie on the first line between two empty points and the
// stop points A1 and J1 have no empty neighbour on the second line. So the army has no
// eye-point life source, no make-life move and no running room, and the save reading
// starts without a candidate.
TEST_F(LifeDeathTest, DISABLED_KnownReadingSevenOnTheSecondLineOwnerFirst)
{
    expect_known({"seven on the second line: the owner first lives", second_line_seven, true, WON});
}

// Known gap: the kill reading answers Success (six on the third line live).
TEST_F(LifeDeathTest, DISABLED_KnownReadingSixOnTheThirdLine)
{
    expect_known({"six on the third line live", third_line_six, false, LOST});
}

} // namespace
