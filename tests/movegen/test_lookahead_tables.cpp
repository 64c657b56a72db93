// The lookahead's hash tables: one table of store sequences with the slots they leave
// and what the probes find, the leaf values kept per root candidate, and the clear.
#include <gtest/gtest.h>

#include <vector>

#include "movegen/lookahead.h"

namespace {

constexpr int BUCKET = 77;

uint64_t key_of(uint32_t check, uint32_t middle = 0)
{
    return static_cast<uint64_t>(check) << 32 | static_cast<uint64_t>(middle) << 12 | BUCKET;
}

struct store {
    uint32_t check;
    int bound;
    float depth;
    int move;
};

// What a slot holds: its check, depth and move; check 0 for an empty slot.
struct held {
    uint32_t check;
    float depth;
    int move;
};

held slot(int s)
{
    const best_move_entry& e = best_move_table[s][BUCKET];
    if (e.bound == BOUND_EMPTY)
        return {0, 0, 0};
    return {e.check, e.depth, e.move};
}

void expect_held(const held& got, const held& want, const char* name)
{
    SCOPED_TRACE(name);
    EXPECT_EQ(got.check, want.check);
    if (want.check != 0) {
        EXPECT_EQ(got.depth, want.depth);
        EXPECT_EQ(got.move, want.move);
    }
}

class LookaheadTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        best_move_table = {};
        eval_cache = {};
    }
};

TEST_F(LookaheadTables, StoresKeepTheDeeperResultInSlotB)
{
    struct row {
        const char* name;
        std::vector<store> stores;
        held a;
        held b;
        uint32_t probe; // the check probed
        int found;      // the move found; -1 none
    };
    const row rows[] = {
        {"first store fills B", {{1, 1, 1.0F, 10}}, {0, 0, 0}, {1, 1.0F, 10}, 1, 10},
        {"shallower store goes to A", {{1, 1, 2.0F, 10}, {2, 1, 1.0F, 20}}, {2, 1.0F, 20}, {1, 2.0F, 10}, 2, 20},
        {"equal depth of another position goes to A", {{1, 1, 1.0F, 10}, {2, 2, 1.0F, 20}}, {2, 1.0F, 20},
         {1, 1.0F, 10}, 1, 10},
        {"deeper store of another position pushes B to A", {{1, 1, 1.0F, 10}, {2, 1, 1.5F, 20}}, {1, 1.0F, 10},
         {2, 1.5F, 20}, 1, 10},
        {"deeper store of the same position leaves A", {{1, 1, 1.0F, 10}, {3, 1, 0.5F, 30}, {1, 2, 2.0F, 11}},
         {3, 0.5F, 30}, {1, 2.0F, 11}, 3, 30},
        {"same check and depth rewrite B", {{1, 1, 1.0F, 10}, {1, 2, 1.0F, 12}}, {0, 0, 0}, {1, 1.0F, 12}, 1, 12},
        {"the same position in both slots is found in B", {{1, 1, 1.0F, 10}, {1, 1, -0.5F, 13}}, {1, -0.5F, 13},
         {1, 1.0F, 10}, 1, 10},
        {"depths compare exactly", {{1, 1, 1.0F, 10}, {2, 1, 1.0F + 1e-6F, 14}}, {1, 1.0F, 10}, {2, 1.0F + 1e-6F, 14},
         2, 14},
        {"another check is not found", {{1, 1, 1.0F, 10}}, {0, 0, 0}, {1, 1.0F, 10}, 9, -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        best_move_table = {};
        for (const store& s : r.stores)
            best_move_store(key_of(s.check), s.bound, s.depth, 100, s.move);
        expect_held(slot(SLOT_A), r.a, "slot A");
        expect_held(slot(SLOT_B), r.b, "slot B");
        best_move_entry e{};
        int found = best_move_probe(key_of(r.probe), e);
        EXPECT_EQ(found ? e.move : -1, r.found);
    }
}

// Keys differing only between the bucket and the check share the entries; a clear
// empties both tables and keeps the rest of each entry.
TEST_F(LookaheadTables, SharedBucketAndCheckAndTheClear)
{
    best_move_store(key_of(5, 1), BOUND_CUT, 1.0F, 250, 40);
    eval_store(key_of(5, 1), -75, 12);
    best_move_entry e{};
    ASSERT_EQ(best_move_probe(key_of(5, 999), e), 1);
    EXPECT_EQ(e.move, 40);
    EXPECT_EQ(e.value, 250);
    EXPECT_EQ(e.bound, BOUND_CUT);
    int32_t v = 0;
    ASSERT_EQ(eval_probe(key_of(5, 999), 12, v), 1);
    EXPECT_EQ(v, -75);

    hash_tables_clear();
    EXPECT_EQ(best_move_probe(key_of(5, 1), e), 0);
    EXPECT_EQ(eval_probe(key_of(5, 1), 12, v), 0);
    EXPECT_EQ(best_move_table[SLOT_B][BUCKET].move, 40);
    EXPECT_EQ(eval_cache[SLOT_A][BUCKET].value, -75);
}

TEST_F(LookaheadTables, LeafValuesAreKeptPerRootCandidate)
{
    int32_t v = 0;
    eval_store(key_of(1), 10, 30);
    EXPECT_EQ(eval_probe(key_of(1), 30, v), 1);
    EXPECT_EQ(v, 10);
    EXPECT_EQ(eval_probe(key_of(1), 31, v), 0);

    // Another position with A taken goes to B; a third replaces B.
    eval_store(key_of(2), 20, 31);
    EXPECT_EQ(eval_probe(key_of(2), 31, v), 1);
    EXPECT_EQ(v, 20);
    eval_store(key_of(3), 30, 31);
    EXPECT_EQ(eval_probe(key_of(2), 31, v), 0);
    EXPECT_EQ(eval_probe(key_of(3), 31, v), 1);
    EXPECT_EQ(eval_probe(key_of(1), 30, v), 1);

    // The same position for another root candidate takes slot A over.
    eval_store(key_of(1), 15, 32);
    EXPECT_EQ(eval_probe(key_of(1), 30, v), 0);
    EXPECT_EQ(eval_probe(key_of(1), 32, v), 1);
    EXPECT_EQ(v, 15);
}

// After a clear, a store of the position slot A last held is found again (it used to
// keep the slot's cleared mark).
TEST_F(LookaheadTables, StoreAfterAClearIsFound)
{
    eval_store(key_of(4), 10, 30);
    eval_store(key_of(6), 11, 30);
    hash_tables_clear();
    eval_store(key_of(4), 12, 30);
    int32_t v = 0;
    ASSERT_EQ(eval_probe(key_of(4), 30, v), 1);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(eval_probe(key_of(6), 30, v), 0);
}

} // namespace
