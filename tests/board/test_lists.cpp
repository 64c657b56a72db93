// List pool: sorted and unsorted operations, the sentinel, cell accounting, free numbers.
#include "board/lists.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace {

// Follows the links from head to EOL and copies the values out, leaving the list as it was. A
// chain that never reached EOL would keep this loop running.
std::vector<int> values(cell_list head)
{
    std::vector<int> out;
    for (uint16_t c = head; c != EOL; c = list_next[c])
        out.push_back(list_value[c]);
    return out;
}

// Takes the values in any order and drops repeats, because the insert refuses them. A refused
// insert is ignored, so with no cells left the result is simply EOL.
cell_list sorted_of(std::initializer_list<int> vs)
{
    cell_list head = EOL;
    for (int v : vs)
        list_insert_sorted(static_cast<uint16_t>(v), head);
    return head;
}

// Keeps the given order and repeats, unlike sorted_of.
cell_list unsorted_of(std::initializer_list<int> vs)
{
    cell_list head = EOL;
    for (int v : vs)
        list_append(static_cast<uint16_t>(v), head);
    return head;
}

int free_cells()
{
    return LIST_CELLS - list_cells_in_use();
}

// The pool is shared by all lists, and clearing it before each test takes back whatever the last
// one left. Tests may therefore drop lists without freeing them, but a head from before a
// list_clear must not be used after it.
class ListPool : public ::testing::Test {
protected:
    void SetUp() override { list_clear(); }
};

}  // namespace

TEST_F(ListPool, SentinelAndFreshPool)
{
    // The sentinel links to itself, so stepping past the end stays there. Its value is above every
    // value the tests store, which lets a sorted walk stop on the value alone.
    EXPECT_EQ(list_next[EOL], EOL);
    EXPECT_EQ(list_value[EOL], 0xFFFF);
    EXPECT_EQ(free_cells(), LIST_CELLS);
    EXPECT_EQ(list_free_head, 0);
}

TEST_F(ListPool, InsertSortedKeepsOrderAndRefusesRepeats)
{
    cell_list l = EOL;
    EXPECT_EQ(list_insert_sorted(7, l), 1);
    EXPECT_EQ(values(l), std::vector<int>{7});
    EXPECT_EQ(list_insert_sorted(3, l), 1);    // new head
    EXPECT_EQ(list_insert_sorted(50, l), 1);   // largest goes last
    EXPECT_EQ(list_insert_sorted(20, l), 1);
    int before = free_cells();
    EXPECT_EQ(list_insert_sorted(20, l), 0);   // present: no cell taken
    EXPECT_EQ(list_insert_sorted(3, l), 0);
    EXPECT_EQ(free_cells(), before);
    EXPECT_EQ(values(l), (std::vector<int>{3, 7, 20, 50}));
    // 0xFFFE is the largest value that still sorts before the sentinel's 0xFFFF.
    EXPECT_EQ(list_insert_sorted(0xFFFE, l), 1);
    EXPECT_EQ(values(l).back(), 0xFFFE);
}

TEST_F(ListPool, RemoveAndContainsSorted)
{
    cell_list l = sorted_of({2, 4, 6, 8});
    EXPECT_EQ(list_contains_sorted(6, l), 1);
    EXPECT_EQ(list_contains_sorted(5, l), 0);
    EXPECT_EQ(list_contains_sorted(9, l), 0);
    EXPECT_EQ(list_contains_sorted(1, EOL), 0);
    EXPECT_EQ(list_remove_sorted(5, l), 0);
    EXPECT_EQ(list_remove_sorted(2, l), 1);   // the head
    EXPECT_EQ(list_remove_sorted(8, l), 1);   // the tail
    EXPECT_EQ(values(l), (std::vector<int>{4, 6}));
    EXPECT_EQ(list_remove_sorted(4, l), 1);
    EXPECT_EQ(list_remove_sorted(6, l), 1);
    // Taking out the last value must set the caller's head back to EOL, and a further removal then
    // reports 0.
    EXPECT_EQ(l, EOL);
    EXPECT_EQ(list_remove_sorted(6, l), 0);
    EXPECT_EQ(free_cells(), LIST_CELLS);
}

// The walk that compares whole cell words finds the place the value walk finds, for
// lists of every length up to nine (both ends of the two-cell step), for values below,
// between, on and above the stored ones, 0 and 0xFFFE included; its insert and remove
// do what the plain ones do and give back what they take.
TEST_F(ListPool, FarWalkFindsThePlainWalksPlace)
{
    const std::vector<int> stored = {0, 3, 9, 10, 200, 4000, 4001, 40000, 0xFFFE};
    for (size_t len = 0; len <= stored.size(); len++) {
        for (int v : {0, 1, 3, 9, 11, 4000, 4002, 40000, 65000, 0xFFFE}) {
            SCOPED_TRACE(testing::Message() << "length " << len << " value " << v);
            list_clear();
            // Twin lists with equal contents: a goes through the far versions, b through the plain
            // ones.
            cell_list a = EOL;
            cell_list b = EOL;
            for (size_t i = 0; i < len; i++) {
                list_insert_sorted(static_cast<uint16_t>(stored[i]), a);
                list_insert_sorted(static_cast<uint16_t>(stored[i]), b);
            }
            uint16_t value = static_cast<uint16_t>(v);
            // Both walks are run on the same list, because the twins occupy different cells. This
            // has to come before the insert, which changes the list.
            EXPECT_EQ(list_place_sorted_far(value, a), list_place_sorted(value, a));
            // A value already stored makes both inserts return 0. The removal below still returns
            // 1, as it then takes out the stored copy.
            EXPECT_EQ(list_insert_sorted_far(value, a), list_insert_sorted(value, b));
            EXPECT_EQ(values(a), values(b));
            EXPECT_EQ(list_remove_sorted_far(value, a), 1);
            EXPECT_EQ(list_remove_sorted(value, b), 1);
            EXPECT_EQ(values(a), values(b));
            EXPECT_EQ(list_remove_sorted_far(value, a), 0);
            // Both lists have the same length here, hence the factor 2. For length 3 and value 9,
            // the insert is refused and the removal leaves {0, 3} in each list, so 4 cells are in
            // use.
            EXPECT_EQ(free_cells(), LIST_CELLS - 2 * static_cast<int>(values(a).size()));
        }
    }
}

TEST_F(ListPool, SetOperationsTable)
{
    struct Case {
        const char* name;
        std::initializer_list<int> a, b;
        int common, missing_b_from_a;
    };
    const Case cases[] = {
        {"both empty", {}, {}, 0, 0},
        {"a empty", {}, {1, 5}, 0, 2},
        {"b empty", {1, 5}, {}, 0, 0},
        {"equal", {1, 2, 3}, {1, 2, 3}, 3, 0},
        {"disjoint", {1, 3}, {2, 4}, 0, 2},
        {"overlap", {1, 2, 5, 9}, {2, 3, 9, 10}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list_clear();
        cell_list a = sorted_of(c.a);
        cell_list b = sorted_of(c.b);
        EXPECT_EQ(list_count_common(a, b), c.common);
        // Counts the values of b that a lacks, so the argument order matters: for "overlap" these
        // are 3 and 10.
        EXPECT_EQ(list_count_missing(a, b), c.missing_b_from_a);
        cell_list dst = sorted_of({2});
        // The target starts with 2 in it. The call returns the number of common values even if one
        // was there already, but the target grows only by the new ones. For "overlap" it returns
        // 2, while the length is 2 + 1 - 1 = 2.
        int already = list_contains_sorted(2, a) && list_contains_sorted(2, b);
        EXPECT_EQ(list_add_intersection(a, b, dst), c.common);
        EXPECT_EQ(list_length(dst), c.common + 1 - already);
    }
}

TEST_F(ListPool, MergeCases)
{
    cell_list dst = sorted_of({2, 4});
    EXPECT_EQ(list_merge(EOL, dst), 0);
    EXPECT_EQ(values(dst), (std::vector<int>{2, 4}));

    cell_list empty = EOL;
    cell_list src = sorted_of({1, 3, 5});
    EXPECT_EQ(list_merge(src, empty), 3);
    EXPECT_EQ(values(empty), (std::vector<int>{1, 3, 5}));

    cell_list same = sorted_of({1, 3, 5});
    int before = free_cells();
    // The source survives a merge, so src can be used again. With nothing new to add, no cell may
    // be taken.
    EXPECT_EQ(list_merge(src, same), 0);
    EXPECT_EQ(free_cells(), before);

    // The return value counts the values added. Here 0 goes before the old head, 3 between 2 and
    // 4, and 7 and 9 after the tail.
    EXPECT_EQ(list_merge(sorted_of({0, 3, 7, 9}), dst), 4);
    EXPECT_EQ(values(dst), (std::vector<int>{0, 2, 3, 4, 7, 9}));
}

TEST_F(ListPool, CopyTakesCellsInChainOrder)
{
    cell_list dst = EOL;
    list_copy(EOL, dst);
    EXPECT_EQ(dst, EOL);
    cell_list keep = unsorted_of({9});
    list_copy(EOL, keep);                      // an empty source leaves dst as it was
    EXPECT_EQ(values(keep), std::vector<int>{9});

    cell_list src = unsorted_of({5, 1, 5, 3});
    // Both free cells must be noted before the copy, which takes them off the free list. The copy
    // then has to use them in that same order.
    uint16_t first_free = list_free_head;
    uint16_t second_free = list_next[first_free];
    list_copy(src, dst);
    EXPECT_EQ(values(dst), (std::vector<int>{5, 1, 5, 3}));
    EXPECT_EQ(dst, first_free);
    EXPECT_EQ(list_next[dst], second_free);
}

TEST_F(ListPool, UnsortedOperations)
{
    cell_list l = EOL;
    EXPECT_EQ(list_pop_front(l), POP_EMPTY);
    EXPECT_EQ(l, EOL);
    list_push_front(4, l);
    list_push_front(8, l);
    list_append(4, l);
    EXPECT_EQ(values(l), (std::vector<int>{8, 4, 4}));
    EXPECT_EQ(list_remove(4, l), 1);           // first only
    EXPECT_EQ(values(l), (std::vector<int>{8, 4}));
    EXPECT_EQ(list_remove(7, l), 0);
    EXPECT_EQ(list_pop_front(l), 8);
    EXPECT_EQ(list_pop_front(l), 4);
    EXPECT_EQ(list_pop_front(l), POP_EMPTY);
    EXPECT_EQ(free_cells(), LIST_CELLS);

    cell_list d = unsorted_of({3, 1, 3, 2, 1, 3});
    // The first occurrence of each value stays in place and later ones go, without sorting.
    list_remove_duplicates(d);
    EXPECT_EQ(values(d), (std::vector<int>{3, 1, 2}));
}

TEST_F(ListPool, MaskedOperations)
{
    // Candidates of points 10 and 20 with different value bits above bit 8.
    cell_list l = unsorted_of({10 | (3 << 9), 20, 10, 0x4000 | 33});
    // The mask drops bit 14 of the stored value, so 0x4000 | 33 is compared as 33.
    EXPECT_EQ(list_contains_masked(33, l, 0x3FFF), 1);
    EXPECT_EQ(list_contains_masked(34, l, 0x3FFF), 0);
    // Both cells for point 10 go, the one with 3 << 9 on top and the plain one, yet the result is
    // 1: it tells that something was removed, not how many.
    EXPECT_EQ(list_remove_masked(10, l, 0x1FF), 1);
    EXPECT_EQ(values(l), (std::vector<int>{20, 0x4000 | 33}));
    EXPECT_EQ(list_remove_masked(10, l, 0x1FF), 0);

    cell_list m = EOL;
    // The copy holds values without their upper bits, so 0x4000 | 33 arrives as 33, while the
    // source keeps its own.
    list_copy_masked(l, m);
    EXPECT_EQ(values(m), (std::vector<int>{20, 33}));
    // The two 33s carry different top bits and still count as common, which together with 20 makes
    // 2.
    EXPECT_EQ(list_count_common_masked(sorted_of({20, 0x8000 | 33}), sorted_of({20, 0x4000 | 33})), 2);
}

TEST_F(ListPool, FreedCellsComeBackFirst)
{
    cell_list l = unsorted_of({1, 2, 3});
    // The head has to be saved first, since list_free resets it to EOL. The freed chain goes to
    // the front of the free list with this cell leading.
    uint16_t first = l;
    list_free(l);
    EXPECT_EQ(l, EOL);
    EXPECT_EQ(list_free_head, first);
    cell_list n = EOL;
    list_push_front(9, n);
    EXPECT_EQ(n, first);
    EXPECT_EQ(free_cells(), LIST_CELLS - 1);
}

TEST_F(ListPool, MovingWholeLists)
{
    cell_list a = unsorted_of({1, 2});
    cell_list b = unsorted_of({7, 8, 9});
    // The cells themselves move to b, so a must end up empty; otherwise two heads would own the
    // same chain.
    list_prepend_list(a, b);
    EXPECT_EQ(a, EOL);
    EXPECT_EQ(values(b), (std::vector<int>{1, 2, 7, 8, 9}));
    cell_list c = unsorted_of({5});
    list_append_list(c, b);
    EXPECT_EQ(values(b), (std::vector<int>{1, 2, 7, 8, 9, 5}));
    list_reverse(b);
    EXPECT_EQ(values(b), (std::vector<int>{5, 9, 8, 7, 2, 1}));
    // Neither list has to be sorted: b runs 5, 9, 8, 7, 2, 1 here, and 8 is still found.
    EXPECT_TRUE(lists_intersect(b, unsorted_of({4, 8})));
    EXPECT_FALSE(lists_intersect(b, unsorted_of({4, 6})));
}

TEST_F(ListPool, InterleaveTable)
{
    struct Case {
        const char* name;
        std::initializer_list<int> a, b;
        // The first value of a goes in after n + 1 values of b, then the two alternate. With n = 1
        // that gives 10, 20, 1, 30, 2. If b ends sooner, the rest of a follows its last value.
        int n;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"from the head", {1, 2}, {10, 20, 30}, 0, {10, 1, 20, 2, 30}},
        {"after one step", {1, 2}, {10, 20, 30}, 1, {10, 20, 1, 30, 2}},
        {"rest at the end", {1, 2, 3}, {10, 20}, 0, {10, 1, 20, 2, 3}},
        {"b shorter than n", {1, 2}, {10}, 5, {10, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list_clear();
        cell_list a = unsorted_of(c.a);
        cell_list b = unsorted_of(c.b);
        list_interleave(a, b, c.n);
        EXPECT_EQ(a, EOL);
        EXPECT_EQ(values(b), c.want);
    }
}

TEST_F(ListPool, FreeNumberListsReadAscending)
{
    cell_list ids = EOL;
    // Both bounds are included, so 1 to 2999 makes 2999 numbers, and 0 to 498 below makes 499.
    list_build_numbers(ids, 1, 2999);
    EXPECT_EQ(list_length(ids), 2999);
    EXPECT_EQ(list_pop_front(ids), 1);
    EXPECT_EQ(list_pop_front(ids), 2);
    cell_list armies = EOL;
    list_build_numbers(armies, 0, 498);
    EXPECT_EQ(list_pop_front(armies), 0);
    list_push_front(0, armies);                // given back at the front, reused first
    EXPECT_EQ(list_pop_front(armies), 0);
}

TEST_F(ListPool, ExhaustedPoolHandsOutNothing)
{
    cell_list big = EOL;
    for (int i = 0; i < LIST_CELLS; i++)
        ASSERT_EQ(list_push_front(static_cast<uint16_t>(i & 0x7FFF), big), 1);
    EXPECT_EQ(list_free_head, EOL);
    // Taking the very last cell is no failure. The flag is raised only once a request finds the
    // pool empty, as the three below do.
    EXPECT_FALSE(list_pool_exhausted);
    cell_list l = sorted_of({1});
    EXPECT_EQ(l, EOL);
    EXPECT_EQ(list_push_front(1, l), 0);
    EXPECT_EQ(list_append(1, l), 0);
    EXPECT_TRUE(list_pool_exhausted);
    EXPECT_EQ(list_next[EOL], EOL);            // the sentinel was never handed out
    EXPECT_EQ(list_value[EOL], 0xFFFF);
    // Clearing must lower the flag as well as return the cells, or the next user would still see a
    // pool marked exhausted.
    list_clear();
    EXPECT_FALSE(list_pool_exhausted);
}
