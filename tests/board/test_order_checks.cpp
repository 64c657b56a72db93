// Stored list orders put back: every list takes its stored order, and adj_order_hash
// stays what board_state_scan counts afresh, whichever pairs of neighbouring strings
// the order keeps and whichever it changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "board/board.h"
#include "board/order_checks.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;

std::array<int16_t, 4096> test_order_words{};
uint64_t test_order_written = 0;
using test_order_ring = word_ring<test_order_words, test_order_written>;

// New orders of a list's strings: the same, the first two kept, the last two kept,
// one pair in the middle kept, and none kept.
using reorder = void (*)(std::vector<uint16_t>&);
const std::pair<const char*, reorder> reorders[] = {
    {"same order", [](std::vector<uint16_t>&) {}},
    {"last two swapped", [](std::vector<uint16_t>& v) { std::swap(v[v.size() - 2], v.back()); }},
    {"first two swapped", [](std::vector<uint16_t>& v) { std::swap(v[0], v[1]); }},
    {"first to the end", [](std::vector<uint16_t>& v) { std::rotate(v.begin(), v.begin() + 1, v.end()); }},
    {"reversed", [](std::vector<uint16_t>& v) { std::reverse(v.begin(), v.end()); }},
};

TEST(OrderChecks, StoredOrdersGoBackWithTheHashCountedAfresh)
{
    std::mt19937 rng(7);
    int lists_met = 0;
    int long_lists = 0;
    for (int g = 0; g < 6; g++) {
        new_game(9, 325, 1, 1000);
        ab::random_reading_stones(rng, 40);
        for (int k = 0; k < 6; k++)
            (void)ab::play(ab::random_empty(rng), k & 1);
        ASSERT_EQ(adj_order_hash, ab::fresh_order_hash());
        for (const auto& [name, change] : reorders) {
            // One call puts back every list of two or more strings, and an empty list
            // between them, each in its new order.
            std::vector<std::pair<int, std::vector<uint16_t>>> want;
            uint64_t at = test_order_written;
            int words = 0;
            test_order_ring ring;
            for (int list = 0; list < 2 * num_points; list++) {
                std::vector<uint16_t> v = ab::list_values(point_adj_strings[list]);
                if (v.size() < 2 && !(v.empty() && want.size() == 1))
                    continue;
                if (v.size() >= 2)
                    change(v);
                ring.put(list);
                ring.put(static_cast<int>(v.size()));
                for (uint16_t s : v)
                    ring.put(s);
                words += 2 + static_cast<int>(v.size());
                long_lists += v.size() >= 3;
                want.emplace_back(list, v);
            }
            get_changed_orders(ring, at, words);
            for (const auto& [list, v] : want)
                ASSERT_EQ(ab::list_values(point_adj_strings[list]), v) << name << ", list " << list;
            ASSERT_EQ(adj_order_hash, ab::fresh_order_hash()) << name << ", game " << g;
            lists_met += static_cast<int>(want.size());
        }
        ASSERT_EQ(board_check(), BOARD_CHECK_OK);
    }
    // The positions hold lists long enough for a kept pair next to a changed one.
    EXPECT_GT(lists_met, 0);
    EXPECT_GT(long_lists, 0);
}

} // namespace

// Taking a string out of a neighbour list that does not hold it (an empty list, or one
// of other strings) changes nothing and says so, with a recording open or not.
TEST(OrderChecks, UnlinkingAStringAListLacksLeavesItAsItWas)
{
    std::mt19937 rng(11);
    new_game(9, 325, 1, 1000);
    ab::random_reading_stones(rng, 30);
    int met = 0;
    for (int list = 0; list < 2 * num_points; list++) {
        std::vector<uint16_t> v = ab::list_values(point_adj_strings[list]);
        uint16_t absent = 0;
        while (std::find(v.begin(), v.end(), absent) != v.end())
            absent++;
        uint64_t hash = adj_order_hash;
        EXPECT_FALSE(adj_unlink(absent, list));
        adj_record_start();
        adj_remove(absent, list);
        adj_record_stop();
        EXPECT_EQ(ab::list_values(point_adj_strings[list]), v);
        EXPECT_EQ(adj_order_hash, hash);
        met += !v.empty();
    }
    EXPECT_GT(met, 0);
}

// An ORDER_AMONG entry holds when the list has every string it names, in its order,
// whatever other strings stand between them; a plain entry holds when the list begins
// with the strings it names, in its order. Each entry is checked against that rule over every ordered
// choice of two or more of a list's strings, with or without a string it lacks.
TEST(OrderChecks, EntriesOfSomeStringsHoldForTheirOrderAmongTheOthers)
{
    std::mt19937 rng(5);
    int among_held = 0;
    int among_failed = 0;
    for (int g = 0; g < 4; g++) {
        new_game(9, 325, 1, 1000);
        ab::random_reading_stones(rng, 40);
        for (int list = 0; list < 2 * num_points; list++) {
            std::vector<uint16_t> v = ab::list_values(point_adj_strings[list]);
            if (v.size() < 2)
                continue;
            uint16_t absent = 0;
            while (std::find(v.begin(), v.end(), absent) != v.end())
                absent++;
            std::vector<uint16_t> pool = v;
            pool.push_back(absent);
            // Every ordered choice of 2..size strings from the pool, by permuting and
            // taking a front part.
            std::sort(pool.begin(), pool.end());
            do {
                for (size_t n = 2; n <= v.size(); n++) {
                    std::vector<uint16_t> named(pool.begin(), pool.begin() + static_cast<long>(n));
                    std::vector<uint16_t> seen;
                    for (uint16_t s : v)
                        if (std::find(named.begin(), named.end(), s) != named.end())
                            seen.push_back(s);
                    bool among = seen == named;
                    bool front = std::equal(named.begin(), named.end(), v.begin());
                    for (bool as_among : {true, false}) {
                        uint64_t at = test_order_written;
                        test_order_ring::put(list);
                        test_order_ring::put(static_cast<int>(n) | (as_among ? ORDER_AMONG : 0));
                        for (uint16_t s : named)
                            test_order_ring::put(s);
                        bool held = orders_hold(test_order_ring{}, at, 2 + static_cast<int>(n));
                        ASSERT_EQ(held, as_among ? among : front) << "list " << list << " n " << n;
                        if (as_among)
                            (held ? among_held : among_failed)++;
                    }
                }
            } while (std::next_permutation(pool.begin(), pool.end()));
        }
    }
    EXPECT_GT(among_held, 0);
    EXPECT_GT(among_failed, 0);
}

// A run's words read back the same whether they fit before the ring's end or run over
// it onto the start, and the write position moves on by their count.
TEST(OrderChecks, RunOfWordsReadsBackAcrossTheRingsEnd)
{
    const std::vector<uint16_t> v = {3, 1, 4, 1, 5, 9, 2, 6};
    const int n = static_cast<int>(v.size());
    for (uint64_t start : {uint64_t{100}, uint64_t{4096 - 9}, uint64_t{4096 - 8}, uint64_t{4096 - 3}, uint64_t{3 * 4096 - 1}}) {
        SCOPED_TRACE(start);
        test_order_written = start;
        {
            test_order_ring::run ring;
            ring.put(7);
            ring.put_all(v.data(), n);
            ring.put(8);
        }
        EXPECT_EQ(test_order_written, start + 2 + v.size());
        EXPECT_EQ(test_order_ring::get(start), 7);
        for (int k = 0; k < n; k++)
            EXPECT_EQ(test_order_ring::get(start + 1 + static_cast<uint64_t>(k)), v[static_cast<size_t>(k)]);
        EXPECT_EQ(test_order_ring::get(start + 1 + v.size()), 8);
    }
    test_order_written = 0;
}
