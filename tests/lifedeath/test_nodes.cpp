// The reading-tree node pool: taking every node, building and freeing trees with the
// free count restored exactly, child ordering, result values and the tree report.
#include <string>
#include <vector>

#include "platform/log.h"
#include "ld_fixture.h"

namespace {

using namespace ld_test;
using NodePool = LifeDeathTest;

// The moves of node's children in list order.
std::vector<int> child_moves(uint16_t node)
{
    std::vector<int> moves;
    for (uint16_t c = ld_nodes[node].child; c != NONODE; c = ld_nodes[c].next)
        moves.push_back(ld_nodes[c].move);
    return moves;
}

// One node counts as in use for good: with all LD_USABLE_NODES taken the count reads
// LD_NODE_COUNT, and once they are all freed again it still reads 1.
TEST_F(NodePool, EveryUsableNodeOnceThenNone)
{
    ld_nodes_init();
    std::vector<bool> seen(LD_NODE_COUNT, false);
    std::vector<uint16_t> roots;
    for (int i = 0; i < LD_USABLE_NODES; i++) {
        uint16_t n = ld_new_root();
        // Both checks have to stop the test: NONODE must not be used as an index into seen, and a
        // node handed out twice would be freed twice at the end.
        ASSERT_LT(n, NONODE);
        ASSERT_FALSE(seen[n]);
        seen[n] = true;
        roots.push_back(n);
    }
    EXPECT_EQ(ld_new_root(), NONODE);
    EXPECT_EQ(ld_node_new(40, 50, LD_UNKNOWN), NONODE);
    EXPECT_EQ(ld_add_child(roots[0], 40, 50), NONODE);
    EXPECT_EQ(ld_nodes[roots[0]].child, NONODE);
    EXPECT_EQ(ld_nodes_in_use(), LD_NODE_COUNT);

    for (uint16_t r : roots)
        ld_free_nodes(r);
    EXPECT_EQ(free_nodes(), LD_USABLE_NODES);
    EXPECT_EQ(ld_nodes_in_use(), 1);
    EXPECT_EQ(ld_nodes_unaccounted(), 0);
}

TEST_F(NodePool, FreshNodesAndChildren)
{
    uint16_t root = ld_new_root();
    const ld_node& r = ld_nodes[root];
    EXPECT_EQ(r.next, NONODE);
    EXPECT_EQ(r.child, NONODE);
    EXPECT_EQ(r.move, NOSQUARE);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.chance, 0);
    EXPECT_EQ(r.weight, 0);
    EXPECT_EQ(r.evaluated, 0);
    EXPECT_EQ(r.visits, 0);
    EXPECT_EQ(r.ko_color, EMPTY);
    EXPECT_EQ(r.serial, -1);

    // The ko colour is set before the children are added, because a child takes its parent's
    // colour when it is made: a and b come out WHITE, while c, made further down without a parent,
    // stays EMPTY.
    ld_set_ko_color(root, WHITE);
    uint16_t a = ld_add_child(root, 30, 70);
    uint16_t b = ld_add_child(root, PASS, 20);
    EXPECT_EQ(child_moves(root), (std::vector<int>{30, PASS}));
    const ld_node& n = ld_nodes[a];
    EXPECT_EQ(ld_result_kind(a), LD_UNKNOWN);
    EXPECT_EQ(ld_result_conf(a), 70);
    EXPECT_EQ(n.chance, 70);
    EXPECT_EQ(n.weight, 70);
    EXPECT_EQ(n.evaluated, 0);
    EXPECT_EQ(n.serial, -1);
    EXPECT_EQ(n.ko_color, WHITE);
    EXPECT_EQ(ld_nodes[b].ko_color, WHITE);

    uint16_t c = ld_node_new(50, 40, LD_KO);
    EXPECT_EQ(ld_nodes[c].result, ld_result_word(LD_KO, 40));
    EXPECT_EQ(ld_nodes[c].ko_color, EMPTY);
    EXPECT_EQ(ld_nodes[c].next, NONODE);
    ld_set_serial(c, 7);
    ld_set_result(c, 55, LD_SUCCESS);
    EXPECT_EQ(ld_nodes[c].serial, 7);
    // The result word holds the kind in its low four bits and the confidence above them: 55 << 4
    // is 880, and 5 for LD_SUCCESS makes 885, or 0x375.
    EXPECT_EQ(ld_nodes[c].result, 5 | 55 << 4);
    EXPECT_EQ(ld_nodes[c].evaluated, 1);
}

// Root with children 10 (two children of its own) and 20, 30, 40.
uint16_t sample_tree()
{
    // Each child reads move, kind, confidence, evaluated flag, own children. Seven nodes hang
    // below the root, and 10, 11, 20 and 30 are the evaluated ones. The counts 8, 7 and 4 in the
    // tests that use this tree come from here and change with it.
    return tree(LD_SUCCESS, 80,
                {{10, LD_SUCCESS, 60, true, {{11, LD_FAILURE, 30, true, {}}, {12, LD_UNKNOWN, 20, false, {}}}},
                 {20, LD_LIKELY_FAILURE, 40, true, {}},
                 {30, LD_KO, 50, true, {{31, LD_UNKNOWN, 10, false, {}}}},
                 {40, LD_UNKNOWN, 5, false, {}}});
}

TEST_F(NodePool, FreeingTreesRestoresTheFreeCountExactly)
{
    int before = free_nodes();
    uint16_t root = sample_tree();
    ASSERT_EQ(ld_chain_size(ld_nodes[root].child), 7);
    EXPECT_EQ(ld_chain_evaluated(ld_nodes[root].child), 4);
    EXPECT_EQ(free_nodes(), before - 8);
    EXPECT_EQ(ld_chain_size(NONODE), 0);

    // From a first child the whole child list goes, not just one subtree.
    uint16_t first = ld_nodes[root].child;
    ld_free_nodes(first);
    // The root still links to a node that is back on the free list. The link must be cut before
    // ld_free_nodes(root) below, which would otherwise follow it into nodes that may by then
    // belong to other.
    ld_nodes[root].child = NONODE;
    EXPECT_EQ(free_nodes(), before - 1);
    // The node the call was made on is the one handed out next.
    EXPECT_EQ(ld_node_free, first);

    ld_free_nodes(NONODE);
    uint16_t other = sample_tree();
    ld_free_nodes(root);
    ld_free_nodes(other);
    EXPECT_EQ(free_nodes(), before);
    EXPECT_EQ(ld_node_free, other);
    EXPECT_EQ(ld_nodes_unaccounted(), 0);
}

TEST_F(NodePool, RemovingAndFreeingChildren)
{
    int before = free_nodes();
    uint16_t root = sample_tree();
    uint16_t c10 = ld_nodes[root].child;
    uint16_t c30 = ld_nodes[ld_nodes[c10].next].next;
    uint16_t grandchild = ld_nodes[c10].child;

    // Not a child of root: nothing happens.
    ld_remove_child(root, grandchild);
    EXPECT_EQ(ld_chain_size(ld_nodes[root].child), 7);

    // Two nodes go, 30 and 31, so before - 8 becomes before - 6. The sibling 40 has to survive,
    // unlike with ld_free_nodes on a linked child, which takes the siblings behind it along.
    ld_remove_child(root, c30);
    EXPECT_EQ(child_moves(root), (std::vector<int>{10, 20, 40}));
    EXPECT_EQ(free_nodes(), before - 6);
    EXPECT_EQ(ld_node_free, c30);

    // Removing the first child is the case where the root's own child link has to move on, here to
    // 20. Three nodes go, 10 with 11 and 12, leaving the root, 20 and 40.
    ld_remove_child(root, c10);
    EXPECT_EQ(child_moves(root), (std::vector<int>{20, 40}));
    EXPECT_EQ(free_nodes(), before - 3);

    ld_free_children(root);
    EXPECT_EQ(ld_nodes[root].child, NONODE);
    EXPECT_EQ(free_nodes(), before - 1);
    ld_free_nodes(root);
    EXPECT_EQ(free_nodes(), before);
}

struct insert_case {
    const char* name;
    std::vector<std::pair<int, int>> children; // word and subtree size of each child
    int word;
    int size;
    int position; // where the new node lands, 0 first
};

// Larger words go first, and as the confidence sits above the kind, 0x304 precedes 0x205 despite
// its lower kind. Among equal words above 3 the new node passes each subtree no larger than its
// own: size 1 goes behind size 0 and in front of size 3, hence position 2. An equal first child
// keeps its place even with a larger subtree.
const insert_case insert_cases[] = {
    {"no children", {}, 0x325, 0, 0},
    {"larger than the first", {{0x304, 0}, {0x205, 0}}, 0x405, 0, 0},
    {"between", {{0x505, 0}, {0x204, 0}}, 0x305, 0, 1},
    {"smallest goes last", {{0x505, 0}, {0x404, 0}}, 0x101, 0, 2},
    {"equal word: in front of a larger subtree", {{0x505, 0}, {0x305, 0}, {0x305, 3}}, 0x305, 1, 2},
    {"equal word: behind smaller subtrees", {{0x505, 0}, {0x305, 1}, {0x305, 1}}, 0x305, 1, 3},
    {"equal word: never before the first child", {{0x305, 5}, {0x305, 5}}, 0x305, 0, 1},
    {"equal word of 3 or less: subtrees ignored", {{0x505, 0}, {0x003, 4}}, 0x003, 0, 2},
};

TEST_F(NodePool, InsertChildSorted)
{
    for (const insert_case& c : insert_cases) {
        SCOPED_TRACE(c.name);
        uint16_t root = ld_new_root();
        int move = 1;
        for (auto [word, size] : c.children) {
            uint16_t child = ld_add_child(root, move++, 50);
            // The raw word is written straight into the node, since the rows fix the exact value
            // to compare; it replaces the one ld_add_child made from the 50.
            ld_nodes[child].result = static_cast<uint16_t>(word);
            for (int i = 0; i < size; i++)
                ld_add_child(child, 100, 10);
        }
        uint16_t node = ld_node_new(200, 50, LD_UNKNOWN);
        ld_nodes[node].result = static_cast<uint16_t>(c.word);
        for (int i = 0; i < c.size; i++)
            ld_add_child(node, 100, 10);
        ld_insert_child_sorted(root, node);
        std::vector<int> moves = child_moves(root);
        // This has to stop the test: if the insert lost a node, the index below could run past the
        // end of moves.
        ASSERT_EQ(moves.size(), c.children.size() + 1);
        EXPECT_EQ(moves[c.position], 200);
        ld_free_nodes(root);
    }
    EXPECT_EQ(ld_nodes_unaccounted(), 0);
}

TEST_F(NodePool, ResultTextsAndValues)
{
    struct value_case {
        int kind;
        int conf;
        int own;   // value for the node's own view
        int other; // value for the other view
    };
    // The 17 is handed in by the caller and comes back unchanged, in both views, for LD_UNKNOWN
    // and for kind 7. In every other row the two views are each other's negation. A failure sinks
    // as its confidence drops: 100 gives 0, 31 gives -35.
    const value_case cases[] = {
        {LD_FAILURE, 100, 0, 0},          {LD_FAILURE, 31, -35, 35},   {LD_LIKELY_FAILURE, 60, -20, 20},
        {LD_UNKNOWN, 90, 17, 17},         {LD_KO, 50, 0, 0},           {LD_KO, 99, 32, -32},
        {LD_LIKELY_SUCCESS, 100, 45, -45}, {LD_LIKELY_SUCCESS, 3, -48, 48}, {LD_SUCCESS, 0, -25, 25},
        {LD_SUCCESS, 100, 50, -50},       {7, 40, 17, -17},
    };
    uint16_t n = ld_new_root();
    for (const value_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " conf " << c.conf);
        ld_set_result(n, c.conf, c.kind);
        EXPECT_EQ(ld_result_value(n, 17, 1), c.own);
        EXPECT_EQ(ld_result_value(n, 17, 0), c.other);
    }

    int conf = -1;
    ld_set_result(n, 70, LD_LIKELY_SUCCESS);
    EXPECT_STREQ(ld_result_text_of(n, conf), "Likely Success");
    EXPECT_EQ(conf, 70);
    // The other view flips the kind and takes what the confidence lacks to 100, so 70 becomes 30.
    // LD_UNKNOWN below keeps its kind, but its 100 still turns into 0.
    EXPECT_STREQ(ld_result_text_other(n, conf), "Likely Failure");
    EXPECT_EQ(conf, 30);
    ld_set_result(n, 100, LD_UNKNOWN);
    EXPECT_STREQ(ld_result_text_other(n, conf), "Unknown");
    EXPECT_EQ(conf, 0);
    for (int kind = 0; kind < LD_KINDS; kind++)
        EXPECT_EQ(ld_flip[ld_flip[kind]], kind);
    EXPECT_EQ(ld_kind_by_category[8], LD_KO);
}

TEST_F(NodePool, BestChild)
{
    struct best_case {
        const char* name;
        std::vector<std::pair<int, int>> children; // kind and confidence
        int best;                                  // index of the best child, -1 none
        int pos;                                   // expected position; 99 left alone
    };
    // The position counts from 1 and marks where the winning kind first turned up, not the child
    // chosen: in the first row index 1 wins on confidence, yet the position stays 1. Failures do
    // not set it, so 99 remains there although a best child is returned.
    const best_case cases[] = {
        {"higher confidence of equal kind wins", {{LD_LIKELY_SUCCESS, 40}, {LD_LIKELY_SUCCESS, 70}}, 1, 1},
        {"kind before confidence", {{LD_KO, 90}, {LD_FAILURE, 95}, {LD_SUCCESS, 10}}, 2, 3},
        {"first of equals stays", {{LD_UNKNOWN, 10}, {LD_KO, 50}, {LD_KO, 50}}, 1, 2},
        {"only failures leave the position", {{LD_FAILURE, 10}, {LD_FAILURE, 80}}, 1, 99},
        {"no children", {}, -1, 99},
    };
    for (const best_case& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t root = ld_new_root();
        std::vector<uint16_t> kids;
        for (auto [kind, conf] : c.children) {
            kids.push_back(ld_add_child(root, 50, 50));
            ld_set_result(kids.back(), conf, kind);
        }
        int pos = 99;
        EXPECT_EQ(ld_best_child(root, pos), c.best < 0 ? NONODE : kids[c.best]);
        EXPECT_EQ(pos, c.pos);
        ld_free_nodes(root);
    }
}

TEST_F(NodePool, SortChildrenByConfidence)
{
    uint16_t root = tree(LD_UNKNOWN, 0,
                         {{1, LD_SUCCESS, 20, true, {}},
                          {2, LD_FAILURE, 70, true, {}},
                          {3, LD_KO, 20, true, {}},
                          {4, LD_UNKNOWN, 90, false, {}}});
    // Only the confidence decides, not the kind or the evaluated flag: 90, 70, 20, 20. The two at
    // 20 keep their earlier order, so 1 stays ahead of 3.
    ld_sort_children(root);
    EXPECT_EQ(child_moves(root), (std::vector<int>{4, 2, 1, 3}));
    EXPECT_EQ(ld_compare_confidence(ld_nodes[root].child, ld_nodes[ld_nodes[root].child].next), -20);
}

TEST_F(NodePool, SummaryLines)
{
    std::array<char, LD_SUMMARY_SIZE> buffer{};
    uint16_t root = sample_tree();
    // The 4 counts the evaluated nodes below the root. The ld_set_result calls that follow mark
    // the root itself evaluated, and the number stays the same.
    EXPECT_EQ(std::string(ld_summary_text(root, buffer)), "Success: 80% confidence.  Looked at 4 positions.\n");
    ld_set_result(root, 100, LD_LIKELY_FAILURE);
    EXPECT_EQ(std::string(ld_summary_text(root, buffer)),
              "Can't find a solution. Likely Failure: 100% confidence.  Looked at 4 positions.\n");
    ld_set_result(root, 50, LD_UNKNOWN);
    EXPECT_EQ(std::string(ld_summary_text(root, buffer)).rfind("Can't find a solution.", 0), 0u);
    ld_set_result(root, 50, LD_KO);
    EXPECT_EQ(std::string(ld_summary_text(root, buffer)), "Ko: 50% confidence.  Looked at 4 positions.\n");
}

TEST_F(NodePool, TreeReportInTheLog)
{
    uint16_t root = tree(LD_SUCCESS, 80,
                         {{20, LD_FAILURE, 30, true, {}},
                          {NOSQUARE, LD_SUCCESS, 99, true, {}},
                          {21, LD_SUCCESS, 90, true, {{22, LD_FAILURE, 40, true, {{23, LD_KO, 10, true, {}}}}}},
                          {24, LD_UNKNOWN, 95, false, {}}});
    send_comments = 1;
    testing::internal::CaptureStdout();
    // The report goes to the deepest node first: under 21 it prints 23, then 22 with one node
    // below it, then 21 with two. The NOSQUARE child and the unevaluated 24 get no lines of their
    // own, though the NOSQUARE one is among the 5 positions looked at.
    ld_print_root(root, BLACK);
    std::string log = testing::internal::GetCapturedStdout();
    send_comments = 0;
    EXPECT_EQ(log, "#Success: 80% confidence.  Looked at 5 positions.\n"
                   "#Final position, Ko\n"
                   "#10% confidence.\n"
                   "#Failure: 40% chance of success.\n"
                   "#1 moves in this tree.\n"
                   "#Success: 90% chance of success.\n"
                   "#2 moves in this tree.\n"
                   "#Correct answer\n"
                   "#Final position, Failure\n"
                   "#30% confidence.\n");
    // The children stay in the order the report sorted them.
    EXPECT_EQ(child_moves(root), (std::vector<int>{NOSQUARE, 24, 21, 20}));
}

} // namespace
