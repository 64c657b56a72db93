// The cache of readings: key strings, one entry per key string and aim, replacement of
// the oldest, what makes a lookup miss, the queries on cached trees, following game
// moves down a tree, and a full node pool that recovers.
#include <functional>
#include <set>
#include <vector>

#include "ld_fixture.h"
#include "engine/engine.h"

namespace {

using namespace ld_test;
namespace ab = ascii_board;

using values = ab::snapshot::values;

TEST_F(LifeDeathTest, KeyString)
{
    ASSERT_EQ(ab::setup(R"(
        X X X . . . . . .
        . . . . . . . . .
        . . . . X X X . .
        . . . . . . . . .
        X . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . X X X .
        . . . . . . . . .)"),
              0);
    // Three stones with 4 liberties, three with 8, one stone (left inactive), three with 8.
    uint16_t a = point_string[0], b = point_string[22], c = point_string[36], d = point_string[68];
    for (uint16_t s : {a, b, d})
        string_active[s] = 1;
    auto key = [](std::initializer_list<uint16_t> strings) {
        cell_list list = EOL;
        for (uint16_t s : strings)
            list_append(s, list);
        uint16_t k = army_key_string(list);
        list_free(list);
        return k;
    };
    EXPECT_EQ(key({a, b}), b);  // equal size: more liberties
    EXPECT_EQ(key({b, d}), b);  // equal in both: the first stays
    EXPECT_EQ(key({d, b}), d);
    EXPECT_EQ(key({c, a}), a);  // more stones
    EXPECT_EQ(key({c}), NOSTRING);
    EXPECT_EQ(key({}), NOSTRING);
    EXPECT_EQ(ld_key_of(a), NOSTRING); // in no army

    // A string that has grown is found from the first stone of the one it swallowed.
    ASSERT_EQ(ab::play(3, BLACK), 1);
    uint16_t grown = point_string[0];
    string_active[grown] = 1;
    EXPECT_EQ(key({b, a}), grown);
}

// Black army 0: the three-stone string and the stone at 50. White army 1 (a weak
// neighbour), white army 2 (a neighbour with 20 or more liberties).
class CacheTest : public LifeDeathTest {
public:
    static constexpr const char* diagram = R"(
        . . . . . . . . .
        . X X . . . . . .
        . X O O . . . . .
        . . O . . . . . .
        . . . . . . . . .
        . . . . . X . . .
        . . . . . . . . .
        . . . . . . . O .
        . . . . . . . . .)";
    uint16_t key = NOSTRING;   // the three black stones
    uint16_t stone = NOSTRING; // the black stone at 50
    uint16_t white = NOSTRING; // army 1's string
    uint16_t strong = NOSTRING;

    void SetUp() override
    {
        ASSERT_EQ(ab::setup(diagram), 0);
        make_army(0, {10, 50});
        make_army(1, {20});
        make_army(2, {70});
        army_libcount[2] = 25;
        key = point_string[10];
        stone = point_string[50];
        white = point_string[20];
        strong = point_string[70];
        list_insert_sorted(1, army_nbrs[0]);
        list_insert_sorted(2, army_nbrs[0]);
        list_insert_sorted(0, army_nbrs[1]);
        list_insert_sorted(0, army_nbrs[2]);
        ASSERT_EQ(ld_key_of(stone), key);
    }

    // A save reading of army 0 whose first moves are 60, a pass and 62 (with 71 below it).
    uint16_t store_save_reading()
    {
        uint16_t root = tree(LD_LIKELY_SUCCESS, 70,
                             {{60, LD_SUCCESS, 80, true, {}},
                              {PASS, LD_SUCCESS, 90, true, {}},
                              {62, LD_LIKELY_SUCCESS, 60, true, {{71, LD_FAILURE, 20, true, {}}}}});
        life_cache_store(key, LD_SAVE, BLACK, root);
        return root;
    }

    int entries_in_use() const
    {
        int n = 0;
        for (const life_cache_entry& e : life_cache)
            n += e.root != NONODE;
        return n;
    }
};

TEST_F(CacheTest, OneEntryPerKeyStringAndAim)
{
    int before = free_nodes();
    uint16_t first = store_save_reading();
    uint16_t found = NONODE;
    ASSERT_TRUE(life_cache_lookup(stone, LD_SAVE, BLACK, found));
    EXPECT_EQ(found, first);

    // A second save reading takes the same entry and frees the first tree.
    uint16_t second = tree_of_size(3);
    life_cache_store(key, LD_SAVE, BLACK, second);
    EXPECT_EQ(entries_in_use(), 1);
    EXPECT_EQ(free_nodes(), before - 3);
    ASSERT_TRUE(life_cache_lookup(key, LD_SAVE, BLACK, found));
    EXPECT_EQ(found, second);

    // Storing the resumed tree again keeps it.
    life_cache_store(key, LD_SAVE, BLACK, second);
    EXPECT_EQ(ld_cached_nodes(), 3);

    // A kill reading of the same army has an entry of its own.
    uint16_t kill = tree_of_size(2);
    life_cache_store(key, LD_KILL, WHITE, kill);
    EXPECT_EQ(entries_in_use(), 2);
    ASSERT_TRUE(life_cache_lookup(stone, LD_KILL, WHITE, found));
    EXPECT_EQ(found, kill);
    EXPECT_FALSE(life_cache_lookup(stone, LD_KILL, BLACK, found));
    EXPECT_FALSE(life_cache_lookup(white, LD_KILL, WHITE, found));

    life_cache_store(key, LD_KILL, WHITE, NONODE);
    EXPECT_EQ(entries_in_use(), 2);
    EXPECT_EQ(ld_cached_nodes(), 5);
    EXPECT_EQ(ld_nodes_unaccounted(), 0);
}

TEST_F(CacheTest, TheOldestEntryIsReplacedWhenAllAreUsed)
{
    for (int i = 0; i < LIFE_CACHE_ENTRIES; i++) {
        move_count = i == 12 || i == 20 ? 5 : 50 + i;
        life_cache_store(static_cast<uint16_t>(i), LD_KILL, WHITE, tree_of_size(3));
    }
    int before = free_nodes();
    uint16_t entry12_root = life_cache[12].root;
    move_count = 90;
    life_cache_store(100, LD_KILL, WHITE, tree_of_size(4));
    EXPECT_EQ(life_cache[12].key, 100);
    EXPECT_EQ(life_cache[12].age, 90);
    EXPECT_EQ(life_cache[12].replay_start, 90);
    EXPECT_EQ(free_nodes(), before - 4 + 3);
    EXPECT_EQ(ld_node_free, entry12_root);

    life_cache_store(101, LD_KILL, WHITE, tree_of_size(3));
    EXPECT_EQ(life_cache[20].key, 101);
    life_cache_store(102, LD_SAVE, BLACK, tree_of_size(3));
    EXPECT_EQ(life_cache[0].key, 102);
    EXPECT_EQ(ld_cached_nodes(), 30 * 3 + 1);
    EXPECT_EQ(ld_nodes_unaccounted(), 0);
}

struct validity_case {
    const char* name;
    std::function<void(CacheTest&)> before; // done before the store
    std::function<void(CacheTest&)> change; // done after it
    bool hit;
};

const validity_case validity_cases[] = {
    {"nothing changed", nullptr, nullptr, true},
    {"army liberty count", nullptr, [](CacheTest&) { army_libcount[0]--; }, false},
    {"army size", nullptr, [](CacheTest&) { army_size[0]++; }, false},
    {"key string's aliveness byte", nullptr, [](CacheTest& t) { string_aliveness[t.key] |= REEVAL_BIT; }, false},
    {"another string's aliveness byte", nullptr, [](CacheTest& t) { string_aliveness[t.stone] = 9; }, true},
    {"running value", nullptr, [](CacheTest&) { army_run_value[0] = 4; }, false},
    {"eye total", nullptr, [](CacheTest&) { army_eye_total[0] = 8; }, false},
    {"link running value", nullptr, [](CacheTest&) { army_link_run[0] = 2; }, false},
    {"best eye-making move", nullptr, [](CacheTest&) { army_best_make[0] = 8; }, false},
    {"eyes made after a break", nullptr, [](CacheTest&) { army_make_after_break[0] = 16; }, false},
    {"a first-level point played on", nullptr, [](CacheTest&) { ab::play(60, WHITE); }, false},
    {"a deeper point played on", nullptr, [](CacheTest&) { ab::play(71, WHITE); }, true},
    {"another string becomes the key", nullptr, [](CacheTest& t) { string_size[t.stone] = 4; }, false},
    {"weak neighbour's size", nullptr, [](CacheTest&) { army_size[1]++; }, false},
    {"weak neighbour's liberties", nullptr, [](CacheTest&) { army_libcount[1]++; }, false},
    {"weak neighbour reaching 20 liberties", nullptr, [](CacheTest&) { army_libcount[1] = 20; }, false},
    {"weak neighbour's aliveness byte", nullptr, [](CacheTest& t) { string_aliveness[t.white] = 12; }, false},
    {"running value of a neighbour of class 3", [](CacheTest& t) { string_aliveness[t.white] = 3; },
     [](CacheTest&) { army_run_value[1] = 5; }, true},
    {"running value of a neighbour of class 4", [](CacheTest& t) { string_aliveness[t.white] = 4; },
     [](CacheTest&) { army_run_value[1] = 5; }, false},
    {"running value 512 higher", nullptr, [](CacheTest&) { army_run_value[0] += 512; }, false},
    {"eye total turned negative", [](CacheTest&) { army_eye_total[0] = 8; },
     [](CacheTest&) { army_eye_total[0] = -8; }, false},
    {"neighbour with 20 or more liberties", nullptr,
     [](CacheTest& t) {
         army_size[2] += 3;
         army_libcount[2] = 21;
         string_aliveness[t.strong] = 20;
         army_run_value[2] = 9;
     },
     true},
};

// Every feature has words of its own for small, large and negative values alike.
TEST(Fingerprints, WordsAreDistinctPerFeatureAndValue)
{
    std::set<uint32_t> words;
    size_t pairs = 0;
    for (int feature = 0; feature < LD_HASH_FEATURES; feature++)
        for (int value = -1; value <= 600; value++) {
            words.insert(ld_hash_word(feature, value));
            pairs++;
        }
    EXPECT_EQ(words.size(), pairs);
    EXPECT_NE(ld_hash_word(LD_HASH_RUN, INT16_MIN), ld_hash_word(LD_HASH_RUN, INT16_MAX));
}

TEST_F(CacheTest, WhatMakesALookupMiss)
{
    for (const validity_case& c : validity_cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.before)
            c.before(*this);
        uint16_t root = store_save_reading();
        if (c.change)
            c.change(*this);
        uint16_t found = NONODE;
        EXPECT_EQ(life_cache_lookup(stone, LD_SAVE, BLACK, found), c.hit ? 1 : 0);
        EXPECT_EQ(found, c.hit ? root : NONODE);
        EXPECT_EQ(life_cache_result(stone, 1), c.hit ? LD_LIKELY_SUCCESS : LD_UNKNOWN);
    }
}

TEST_F(CacheTest, ResultsAndWinningMoves)
{
    EXPECT_EQ(life_cache_result(stone, 1), LD_UNKNOWN);
    EXPECT_EQ(ld_cached_winning_moves(0, BLACK), EOL);

    uint16_t save = tree(LD_SUCCESS, 90,
                         {{40, LD_SUCCESS, 60, true, {}},
                          {PASS, LD_SUCCESS, 100, true, {}},
                          {30, LD_SUCCESS, 90, true, {}},
                          {41, LD_LIKELY_SUCCESS, 95, true, {}},
                          {NOSQUARE, LD_SUCCESS, 100, true, {}},
                          {35, LD_SUCCESS, 60, true, {}}});
    life_cache_store(key, LD_SAVE, BLACK, save);
    uint16_t kill = tree(LD_FAILURE, 80,
                         {{41, LD_LIKELY_SUCCESS, 95, true, {}},
                          {20 + 9 * 4, LD_LIKELY_SUCCESS, 50, true, {}},
                          {PASS, LD_LIKELY_SUCCESS, 99, true, {}},
                          {37, LD_LIKELY_SUCCESS, 95, true, {}},
                          {42, LD_KO, 99, true, {}}});
    life_cache_store(key, LD_KILL, WHITE, kill);

    EXPECT_EQ(life_cache_result(stone, 1), LD_SUCCESS);
    EXPECT_EQ(life_cache_result(stone, 0), LD_FAILURE);
    EXPECT_EQ(life_cache_key_result(stone, 0), LD_FAILURE);
    EXPECT_EQ(life_cache_result(white, 1), LD_UNKNOWN);

    // Success moves only, the best first and the rest ascending; no pass.
    cell_list moves = ld_cached_winning_moves(0, BLACK);
    EXPECT_EQ(ab::snapshot::list(moves), (values{30, 35, 40}));
    list_free(moves);
    // No Success child: the Likely Success ones, the first of the best pair first.
    moves = ld_cached_winning_moves(0, WHITE);
    EXPECT_EQ(ab::snapshot::list(moves), (values{41, 37, 56}));
    list_free(moves);

    ab::play(30, WHITE);
    EXPECT_EQ(ld_cached_winning_moves(0, BLACK), EOL);
}

TEST_F(CacheTest, FollowingGameMovesDownCachedTrees)
{
    uint16_t kill = tree(LD_SUCCESS, 70,
                         {{60, LD_LIKELY_SUCCESS, 60, true,
                           {{61, LD_FAILURE, 30, true, {{62, LD_SUCCESS, 90, true, {}}}}, {PASS, LD_KO, 50, true, {}}}}});
    life_cache_store(key, LD_KILL, WHITE, kill);
    uint16_t save = tree(LD_FAILURE, 60, {{60, LD_KO, 40, true, {}}});
    life_cache_store(key, LD_SAVE, BLACK, save);

    // Nothing played since the store.
    EXPECT_EQ(life_cache_follow(stone, 0), LD_UNKNOWN);
    EXPECT_EQ(life_cache_follow(stone, 1), LD_UNKNOWN);

    struct step {
        int point;
        int color;
        int kill; // follow with the kill aim
        int save; // and with the save aim
    };
    const step steps[] = {
        {60, WHITE, LD_UNKNOWN, LD_KO},
        {PASS, BLACK, LD_KO, LD_UNKNOWN},
        {80, WHITE, LD_UNKNOWN, LD_UNKNOWN},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.point);
        ab::play(s.point, s.color);
        EXPECT_EQ(life_cache_follow(stone, 0), s.kill);
        EXPECT_EQ(life_cache_follow(stone, 1), s.save);
    }
    ab::undo();
    ab::undo();
    ab::play(61, BLACK);
    EXPECT_EQ(life_cache_follow(key, 0), LD_FAILURE);
    // Another army's entries do not answer for it.
    EXPECT_EQ(life_cache_follow(white, 0), LD_UNKNOWN);
    ab::play(62, WHITE);
    EXPECT_EQ(life_cache_follow(key, 1), LD_UNKNOWN);
    ab::undo();
    ab::undo();
    ab::undo();

    // A game move the tree did not read.
    life_cache_store(key, LD_KILL, WHITE, tree(LD_SUCCESS, 70, {{60, LD_SUCCESS, 60, true, {}}}));
    ab::play(44, WHITE);
    ab::play(45, BLACK);
    EXPECT_EQ(life_cache_follow(stone, 0), LD_UNKNOWN);
}

TEST_F(CacheTest, ForgetClearAndNewGame)
{
    life_cache_store(key, LD_SAVE, BLACK, tree_of_size(5));
    life_cache_store(key, LD_KILL, WHITE, tree_of_size(5));
    life_cache_store(white, LD_KILL, BLACK, tree_of_size(5));
    life_cache_forget(key);
    EXPECT_EQ(entries_in_use(), 1);
    EXPECT_EQ(ld_cached_nodes(), 5);
    EXPECT_EQ(free_nodes(), LD_USABLE_NODES - 5);
    uint16_t found = NONODE;
    EXPECT_FALSE(life_cache_lookup(stone, LD_SAVE, BLACK, found));

    life_cache_clear();
    EXPECT_EQ(entries_in_use(), 0);
    EXPECT_EQ(free_nodes(), LD_USABLE_NODES);
    for (const life_cache_entry& e : life_cache) {
        EXPECT_EQ(e.key, NOSTRING);
        EXPECT_EQ(e.aim, NOSTRING);
        EXPECT_EQ(e.age, 0);
    }

    // A new game gives every cached tree back and rebuilds the pool; the army figures
    // the fingerprints read start at 0.
    life_cache_store(key, LD_SAVE, BLACK, tree_of_size(50));
    ld_new_root();
    army_run_value[0] = 3;
    army_eye_total[0] = 8;
    army_link_run[0] = 1;
    army_best_make[0] = 8;
    army_make_after_break[0] = 8;
    new_game(9, 325, 1, 1000);
    EXPECT_EQ(entries_in_use(), 0);
    EXPECT_EQ(free_nodes(), LD_USABLE_NODES);
    EXPECT_EQ(ld_nodes_unaccounted(), 0);
    EXPECT_EQ(army_run_value[0] | army_eye_total[0] | army_link_run[0] | army_best_make[0] | army_make_after_break[0], 0);
}

TEST_F(CacheTest, AFullPoolRecovers)
{
    // Cached trees take every node.
    for (int i = 0; free_nodes() > 0; i++) {
        move_count = 100 + i;
        life_cache_store(static_cast<uint16_t>(i), LD_KILL, WHITE, tree_of_size(500));
    }
    ASSERT_EQ(ld_node_free, NONODE);
    ASSERT_EQ(ld_cached_nodes(), LD_USABLE_NODES);
    EXPECT_EQ(ld_node_new(40, 50, LD_UNKNOWN), NONODE);

    // A new reading gives back the oldest tree and starts.
    uint16_t root = ld_new_root();
    ASSERT_NE(root, NONODE);
    EXPECT_EQ(life_cache[0].root, NONODE);
    EXPECT_EQ(life_cache[0].key, NOSTRING);
    EXPECT_EQ(free_nodes(), 499);
    ld_free_nodes(root);

    // Readings that use up the pool keep being made and cached all game long.
    for (int i = 0; i < 200; i++) {
        SCOPED_TRACE(i);
        move_count = 200 + i;
        uint16_t r = ld_new_root();
        ASSERT_NE(r, NONODE);
        for (int j = 0; j < 1200 && ld_add_child(r, j % NOSQUARE, 50) != NONODE; j++) {
        }
        life_cache_store(static_cast<uint16_t>(i % 45), i % 2 ? LD_KILL : LD_SAVE, BLACK, r);
        ASSERT_EQ(ld_nodes_unaccounted(), 0);
    }

    // With no cached tree left to give back, no root can be had.
    life_cache_clear();
    uint16_t held = tree_of_size(LD_USABLE_NODES);
    EXPECT_EQ(ld_chain_size(held), LD_USABLE_NODES);
    EXPECT_EQ(ld_new_root(), NONODE);
}

} // namespace
