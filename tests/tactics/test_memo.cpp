// The memo of whole reads: a read asked again on the same state is answered from it
// with everything a fresh read leaves, and a change at a point the read looked at
// makes it read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "tac_fixture.h"
#include "board/stone_links.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;
namespace tf = tac_fixture;
using tf::adj_orders;
using tf::ladder;

class MemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        play_level = 5;
        tac_memo_on = true;
        tac_memo_clear();
    }
    void TearDown() override { tac_memo_on = true; }
};

TEST_F(MemoTest, ReadAgainAfterAChangeAtAPointItRead)
{
    std::string stones(ladder);
    for (char& ch : stones)
        if (ch == 'o')
            ch = 'O';
        else if (ch == 'b')
            ch = '.';
    ASSERT_EQ(ab::setup(stones), 0);
    int o = ab::marked(ladder, 'o');
    int b = ab::marked(ladder, 'b');
    constexpr uint16_t depid = 7;
    auto read = [&](int16_t& out) {
        board_hash = {0, 0};
        return tac_read(point_string[o], 40, 400, 3, 2, WHITE, depid, out, BLACK);
    };

    int16_t out = NOSQUARE;
    int32_t counter = node_counter;
    EXPECT_EQ(read(out), TAC_CAPTURED);
    int nodes = tac_nodes;
    int steps = node_counter - counter;
    std::vector<uint16_t> registered = ab::list_values(result_points[depid]);
    EXPECT_TRUE(list_contains_sorted(depid, point_deps[b]));
    EXPECT_EQ(tac_memo_hits, 0);

    // Asked again: the stored answer, with the same move, nodes and registrations.
    drop_dependencies(depid);
    int16_t again = NOSQUARE;
    counter = node_counter;
    EXPECT_EQ(read(again), TAC_CAPTURED);
    EXPECT_EQ(tac_memo_hits, 1);
    EXPECT_EQ(again, out);
    EXPECT_EQ(tac_nodes, nodes);
    EXPECT_EQ(node_counter - counter, steps);
    EXPECT_EQ(ab::list_values(result_points[depid]), registered);

    // White at b breaks the ladder: read afresh.
    ASSERT_EQ(ab::play(b, WHITE), 1);
    EXPECT_EQ(read(again), TAC_ESCAPES);
    EXPECT_EQ(tac_memo_hits, 1);
    ab::undo();
    EXPECT_EQ(read(again), TAC_CAPTURED);
    EXPECT_EQ(again, out);

    // With the memo off every read searches.
    tac_memo_on = false;
    int64_t hits = tac_memo_hits;
    EXPECT_EQ(read(again), TAC_CAPTURED);
    EXPECT_EQ(tac_memo_hits, hits);
}

// What one read or read after a move leaves: its answer, move, nodes, the node_counter
// steps and the registrations of its id so far, in their order.
struct read_record {
    int answer;
    int out;
    int nodes;
    int steps;
    std::vector<uint16_t> registered;
    bool operator==(const read_record&) const = default;
};

// The ladder of the white stone 'o' again, and in the corner three black strings round
// 'p'. Black at 'j' joins two of them; taken back, it leaves them at 'p' in another
// order. The read of the black stone 'a', White first, goes by the order at 'p'; the
// ladder does not look there.
const char* const corner = R"(
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . X . . . . . . .
    . . . . X o . . . . . . .
    . . . . . X X . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    O . . . . . . . . . . . .
    j X O . . . . . . . . . .
    a p X O . . . . . . . . .)";

// The corner position, with the point at mark ch.
int corner_setup(char ch)
{
    std::string stones(corner);
    for (char& c : stones)
        if (c == 'o')
            c = 'O';
        else if (c == 'a')
            c = 'X';
        else if (c != 'X' && c != 'O' && c != '\n' && c != ' ')
            c = '.';
    EXPECT_EQ(ab::setup(stones), 0);
    return ab::marked(corner, ch);
}

// The black join at 'j', taken back: the strings at 'p' change order, the board does not.
void reorder_corner()
{
    int j = ab::marked(corner, 'j');
    ASSERT_EQ(ab::play(j, BLACK), 1);
    ab::undo();
}

// adj_order_hash counted afresh from the lists.
uint64_t counted_order_hash()
{
    uint64_t h = 0;
    for (int list = 0; list < 2 * num_points; list++)
        h ^= adj_list_pairs(list);
    return h;
}

struct corner_read {
    int answer;
    int out;
    int nodes;
    int steps;
    std::vector<uint16_t> registered;
    bool operator==(const corner_read&) const = default;
};

corner_read read_at(int p, int side, int ko_owner, int maxdepth, int budget)
{
    constexpr uint16_t depid = 9;
    drop_dependencies(depid);
    int16_t out = NOSQUARE;
    int32_t counter = node_counter;
    board_hash = {0, 0};
    int r = tac_read(point_string[p], maxdepth, budget, 3, 2, side, depid, out, ko_owner);
    return {r, out, tac_nodes, node_counter - counter, ab::list_values(result_points[depid])};
}

TEST_F(MemoTest, ListOrdersTheReadDidNotLookAtKeepItsAnswer)
{
    int o = corner_setup('o');
    int p = ab::marked(corner, 'p');
    corner_read first = read_at(o, WHITE, BLACK, 40, 400);
    EXPECT_EQ(first.answer, TAC_CAPTURED);
    EXPECT_EQ(tac_memo_hits, 0);

    std::vector<uint16_t> at_p = ab::list_values(point_adj_strings[2 * p + BLACK]);
    uint64_t orders = adj_order_hash;
    reorder_corner();
    ASSERT_NE(ab::list_values(point_adj_strings[2 * p + BLACK]), at_p);
    ASSERT_NE(adj_order_hash, orders);

    EXPECT_EQ(read_at(o, WHITE, BLACK, 40, 400), first);
    EXPECT_EQ(tac_memo_hits, 1);
    EXPECT_EQ(tac_memo_order_misses, 0);
    EXPECT_EQ(adj_order_hash, counted_order_hash());
}

TEST_F(MemoTest, ANewOrderOfAListTheReadWalkedIsReadAfresh)
{
    struct step {
        corner_read read;
        std::vector<std::vector<uint16_t>> orders; // after it
    };
    // The black stone at 'a' read twice, the strings at 'p' reordered in between.
    auto run = [](bool memo) {
        tac_memo_on = memo;
        tac_memo_clear();
        int a = corner_setup('a');
        std::vector<step> steps;
        steps.push_back({read_at(a, WHITE, TAC_KO_NOBODY, 20, 200), adj_orders()});
        reorder_corner();
        steps.push_back({read_at(a, WHITE, TAC_KO_NOBODY, 20, 200), adj_orders()});
        return steps;
    };
    std::vector<step> fresh = run(false);
    std::vector<step> memo = run(true);
    EXPECT_EQ(tac_memo_hits, 0);
    EXPECT_EQ(tac_memo_order_misses, 1);
    ASSERT_EQ(memo.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); i++) {
        EXPECT_TRUE(memo[i].read == fresh[i].read) << "read " << i;
        EXPECT_TRUE(memo[i].orders == fresh[i].orders) << "read " << i;
    }

    // Asked again in that order: the second answer was kept beside the first.
    int a = ab::marked(corner, 'a');
    EXPECT_EQ(read_at(a, WHITE, TAC_KO_NOBODY, 20, 200), fresh[1].read);
    EXPECT_EQ(tac_memo_hits, 1);
    EXPECT_EQ(adj_order_hash, counted_order_hash());
}

struct game_reads {
    std::vector<read_record> reads;
    std::vector<std::vector<std::vector<uint16_t>>> orders; // after each string's reads
};

// A seeded game on the game path, then twice over for every string: read with each
// colour first and ko owner, and read after each colour's move at each of its
// liberties, each registered under the string's id afresh each time over.
// A seeded game of random moves on the game path.
void play_seeded_game(unsigned seed, int size, int moves, int level)
{
    std::mt19937 rng(seed);
    new_game(size, 325, 1, 1000);
    play_level = level;
    int color = BLACK;
    for (int i = 0; i < moves; i++) {
        int p = static_cast<int>(rng() % num_points);
        if (point_string[p] != NOSTRING || p == ko_point)
            continue;
        if (place_stone(p, color, 1) == PLACE_LEGAL)
            color = 1 - color;
        else
            take_back_move();
    }
}

game_reads read_game(unsigned seed, int size, int moves, int level)
{
    play_seeded_game(seed, size, moves, level);
    game_reads g;
    auto note = [&](int answer, int16_t out, int32_t counter, uint16_t id) {
        g.reads.push_back({answer, out, tac_nodes, node_counter - counter, ab::list_values(result_points[id])});
    };
    for (uint16_t s : tf::live_strings()) {
        int target = move_point[string_first_stone[s]];
        std::vector<uint16_t> libs = ab::list_values(string_libs[s]);
        for (int twice = 0; twice < 2; twice++) {
            drop_dependencies(s);
            for (int side = BLACK; side <= WHITE; side++)
                for (int ko = 0; ko <= TAC_KO_NOBODY; ko++) {
                    int16_t out = NOSQUARE;
                    int32_t counter = node_counter;
                    board_hash = {0, 0};
                    int r = tac_read(s, 20, 150, 3, 2, side, s, out, ko);
                    note(r, out, counter, s);
                }
            for (int p : libs)
                for (int c = BLACK; c <= WHITE; c++) {
                    int16_t out = NOSQUARE;
                    int32_t counter = node_counter;
                    int r = read_after_move(p, c, target, 1 - c, c, 20, 60, 3, 2, s, out);
                    note(r, out, counter, s);
                }
        }
        drop_dependencies(s);
        g.orders.push_back(adj_orders());
    }
    return g;
}

TEST_F(MemoTest, StoredAnswersEqualFreshReads)
{
    struct game {
        unsigned seed;
        int size;
        int moves;
        int level;
    };
    for (game gm : {game{31, 9, 50, 2}, game{32, 9, 60, 5}, game{33, 13, 90, 5}, game{34, 19, 160, 5}}) {
        SCOPED_TRACE(testing::Message() << gm.size << "x" << gm.size << " seed " << gm.seed);
        tac_memo_on = false;
        game_reads fresh = read_game(gm.seed, gm.size, gm.moves, gm.level);
        tac_memo_on = true;
        tac_memo_clear();
        game_reads memo = read_game(gm.seed, gm.size, gm.moves, gm.level);
        EXPECT_GT(tac_memo_hits, 0);
        ASSERT_EQ(memo.reads.size(), fresh.reads.size());
        for (size_t i = 0; i < fresh.reads.size(); i++)
            ASSERT_TRUE(memo.reads[i] == fresh.reads[i]) << "read " << i;
        EXPECT_TRUE(memo.orders == fresh.orders);
    }
}

// Every string of a seeded game read, then read again after the strings at each empty
// point were put in a random order: the second read, answered from the memo or not,
// gives and leaves what it gives and leaves with the memo off.
TEST_F(MemoTest, StoredAnswersHoldUnderShuffledListOrders)
{
    struct result {
        corner_read read;
        std::vector<std::vector<uint16_t>> orders; // after the second read
        bool operator==(const result&) const = default;
    };
    auto run = [](bool memo, unsigned seed, int size, int moves) {
        tac_memo_on = memo;
        tac_memo_clear();
        play_seeded_game(seed, size, moves, 5);
        std::mt19937 rng(seed);
        std::vector<result> out;
        for (uint16_t s : tf::live_strings()) {
            int p = move_point[string_first_stone[s]];
            for (int side = BLACK; side <= WHITE; side++) {
                read_at(p, side, TAC_KO_NOBODY, 20, 150);
                for (int list = 0; list < 2 * num_points; list++) {
                    std::vector<uint16_t> v = ab::list_values(point_adj_strings[list]);
                    std::shuffle(v.begin(), v.end(), rng);
                    size_t k = 0;
                    for (uint16_t c = point_adj_strings[list]; c != EOL; c = list_next[c])
                        list_value[c] = v[k++];
                }
                adj_order_hash = counted_order_hash();
                corner_read again = read_at(p, side, TAC_KO_NOBODY, 20, 150);
                EXPECT_EQ(adj_order_hash, counted_order_hash());
                out.push_back({again, adj_orders()});
            }
        }
        return out;
    };
    for (unsigned seed : {41u, 42u, 43u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::vector<result> fresh = run(false, seed, 19, 220);
        std::vector<result> memo = run(true, seed, 19, 220);
        EXPECT_GT(tac_memo_hits, 0);
        ASSERT_EQ(memo.size(), fresh.size());
        for (size_t i = 0; i < fresh.size(); i++)
            ASSERT_TRUE(memo[i] == fresh[i]) << "read " << i;
    }
}

// The cells the next takes from the pool would hand out, in order.
std::vector<uint16_t> free_chain(int n)
{
    std::vector<uint16_t> v;
    for (uint16_t c = list_free_head; c != EOL && static_cast<int>(v.size()) < n; c = list_next[c])
        v.push_back(c);
    return v;
}

// A stored answer gives back the capture and merge lists left above the stack in its
// read's span, in move order, as freeing them one move at a time would: lists at the
// first moves of the span, only past a run of empty ones, only in the span's last few
// moves, or none at all.
TEST_F(MemoTest, StoredAnswersGiveBackTheListsLeftInTheirSpan)
{
    struct left_list {
        int offset; // from move_count
        bool merged;
        int cells;
    };
    struct span_case {
        const char* name;
        std::vector<left_list> left;
    };
    const std::vector<span_case> cases = {
        {"none", {}},
        {"at the first moves", {{0, false, 2}, {1, true, 1}, {3, false, 3}}},
        {"past a run of empty ones", {{5, true, 2}, {6, false, 1}, {9, false, 2}}},
        {"in the last moves", {{-1, false, 2}, {-2, true, 3}}},
    };
    // A read of a seeded game's string whose span holds twelve moves or more, stored
    // with nothing registered; returns its span. The list orders are put back as the
    // read found them, so that it is answered when asked again.
    auto stored_read = [](uint16_t& s, int& side) {
        play_seeded_game(34, 19, 160, 5);
        for (uint16_t t : tf::live_strings())
            for (int c = BLACK; c <= WHITE; c++) {
                tac_memo_clear();
                std::vector<std::vector<uint16_t>> found(static_cast<size_t>(2 * num_points));
                for (int list = 0; list < 2 * num_points; list++)
                    found[static_cast<size_t>(list)] = ab::list_values(point_adj_strings[list]);
                int16_t out = NOSQUARE;
                board_hash = {0, 0};
                (void)tac_read(t, 20, 150, 3, 2, c, NOSTRING, out, TAC_KO_NOBODY);
                for (int list = 0; list < 2 * num_points; list++) {
                    size_t k = 0;
                    for (uint16_t l = point_adj_strings[list]; l != EOL; l = list_next[l])
                        list_value[l] = found[static_cast<size_t>(list)][k++];
                }
                adj_order_hash = counted_order_hash();
                for (const tac_memo_slot& e : tac_memo)
                    if (e.key != 0 && tac_memo_ring::get(e.dep_start) >= 12) {
                        s = t;
                        side = c;
                        return tac_memo_ring::get(e.dep_start);
                    }
            }
        return 0;
    };
    for (const span_case& sc : cases) {
        SCOPED_TRACE(sc.name);
        std::array<std::vector<uint16_t>, 2> chain;
        for (int asked = 0; asked < 2; asked++) {
            uint16_t s = NOSTRING;
            int side = BLACK;
            int span = stored_read(s, side);
            ASSERT_GE(span, 12);
            for (const left_list& l : sc.left) {
                int m = move_count + (l.offset >= 0 ? l.offset : span + l.offset);
                cell_list& head = l.merged ? move_merged[m] : move_captured[m];
                for (int k = 0; k < l.cells; k++)
                    ASSERT_EQ(list_push_front(static_cast<uint16_t>(k), head), 1);
            }
            if (asked == 1) {
                int64_t hits = tac_memo_hits;
                int16_t out = NOSQUARE;
                board_hash = {0, 0};
                (void)tac_read(s, 20, 150, 3, 2, side, NOSTRING, out, TAC_KO_NOBODY);
                ASSERT_EQ(tac_memo_hits, hits + 1);
            } else {
                for (int m = move_count; m < move_count + span; m++) {
                    list_free(move_captured[m]);
                    list_free(move_merged[m]);
                }
            }
            for (int m = move_count; m < move_count + span; m++) {
                EXPECT_EQ(move_captured[m], EOL) << "move " << m;
                EXPECT_EQ(move_merged[m], EOL) << "move " << m;
            }
            chain[static_cast<size_t>(asked)] = free_chain(40);
        }
        EXPECT_EQ(chain[1], chain[0]);
    }
}

} // namespace
