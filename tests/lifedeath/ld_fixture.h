// Test helpers for the reading trees and the cache: a fixture that starts every test
// from a new game, trees built from a compact description, and armies put together by
// hand where the army pass would build them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "lifedeath/lifedeath.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace ld_test {

// Length of the free chain.
inline int free_nodes()
{
    int n = 0;
    for (uint16_t c = ld_node_free; c != NONODE && n <= LD_NODE_COUNT; c = ld_nodes[c].next)
        n++;
    return n;
}

// One node of a tree description: its move, kind, confidence and whether it is
// evaluated, with its children.
struct spec_node {
    int move;
    int kind;
    int conf;
    bool evaluated;
    std::vector<spec_node> children;
};

// Builds the children of parent from the description; returns parent.
inline uint16_t add_children(uint16_t parent, const std::vector<spec_node>& children)
{
    for (const spec_node& s : children) {
        uint16_t c = ld_add_child(parent, s.move, s.conf);
        EXPECT_NE(c, NONODE);
        if (c == NONODE)
            return parent;
        if (s.evaluated)
            ld_set_result(c, s.conf, s.kind);
        else
            ld_nodes[c].result = ld_result_word(s.kind, s.conf);
        add_children(c, s.children);
    }
    return parent;
}

// A fresh root with the given result (evaluated) and children.
inline uint16_t tree(int kind, int conf, const std::vector<spec_node>& children)
{
    uint16_t root = ld_new_root();
    EXPECT_NE(root, NONODE);
    if (root == NONODE)
        return NONODE;
    ld_set_result(root, conf, kind);
    return add_children(root, children);
}

// A root with n - 1 children in one chain; fewer when the pool runs out.
inline uint16_t tree_of_size(int n)
{
    uint16_t root = ld_new_root();
    if (root == NONODE)
        return NONODE;
    for (int i = 1; i < n; i++)
        if (ld_add_child(root, i % NOSQUARE, 50) == NONODE)
            break;
    return root;
}

// Makes army aid of the strings on the given points, as the army pass would: every
// string active with string_army aid, army_strings, army_libs, army_size and
// army_libcount filled.
inline void make_army(uint16_t aid, std::initializer_list<int> points)
{
    list_free(army_strings[aid]);
    list_free(army_libs[aid]);
    for (int p : points) {
        uint16_t s = point_string[p];
        ASSERT_NE(s, NOSTRING) << "no stone at " << p;
        string_active[s] = 1;
        string_army[s] = aid;
        list_insert_sorted(s, army_strings[aid]);
    }
    int size = 0;
    for (uint16_t c = army_strings[aid]; c != EOL; c = list_next[c]) {
        size += string_size[list_value[c]];
        list_merge(string_libs[list_value[c]], army_libs[aid]);
    }
    army_size[aid] = static_cast<int16_t>(size);
    army_libcount[aid] = static_cast<int16_t>(list_length(army_libs[aid]));
}

// Every test starts from a new game: an empty cache and a full pool.
class LifeDeathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        new_game(9, 325, 1, 1000);
    }
};

} // namespace ld_test
