// Search tree: pools from the budget, node allocation and both clean-ups, knowledge
// record counting, widening and expansion, selection of best and second children, and
// trees grown by seeded simulations (visit sums, widening schedule, proven results,
// a dry pool, two workers at once).
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "board/state.h"
#include "mc_fixture.h"
#include "platform/threads.h"

namespace {

using mc_fixture::point;

using mc_fixture::MIDDLE_GAME;

// Pools for the given processors and budget, freed again after each test.
class TreeTest : public ::testing::Test {
protected:
    void make_pools(int processors, int mb, int threads = 1)
    {
        ASSERT_EQ(uct_init_threads(1000), 1);
        cpus = processors;
        memory_mb = mb;
        uct_new_game(9, threads, 1000000);
        ASSERT_EQ(uct_alloc_memory(), 1);
        max_depth = 0;
        new_children = 0;
        expansions = 0;
        thread_stats = {};
        for (int t = 0; t < UCT_MAX_THREADS; ++t)
            thread_stats.free_nodes[t] = nodes_per_thread;
    }
    void TearDown() override { uct_shutdown(); }

    // n simulations by thread t from the search board, each on a fresh copy.
    static void simulate(const mc_board& search, int t, int n, int child_threshold, uint64_t seed)
    {
        mc_fixture::board_ptr work = mc_fixture::new_board(seed);
        for (int i = 0; i < n; ++i) {
            mc_copy(*work, search);
            uct_simulate(*work, 0, RULES_CHINESE, t, child_threshold);
        }
    }

    // The nodes in thread t's table; fails on a node listed twice or not in use.
    static std::vector<uct_node*> table_nodes(int t)
    {
        std::vector<uct_node*> out;
        std::set<uct_node*> seen;
        for (uct_node* head : node_table[t]) {
            for (uct_node* n = head; n != nullptr; n = n->next) {
                EXPECT_TRUE(seen.insert(n).second);
                EXPECT_EQ(n->in_use, 1);
                out.push_back(n);
            }
        }
        return out;
    }

    // Free list and table together hold every node of the pool once, and the counters
    // agree with them.
    static void check_pool(int t)
    {
        std::vector<uct_node*> used = table_nodes(t);
        int free_count = 0;
        for (uct_node* n = node_free[t]; n != nullptr; n = n->next) {
            EXPECT_EQ(n->in_use, 0);
            EXPECT_LT(n - node_pool[t], node_fresh[t]);
            ++free_count;
        }
        // The never-used part: its nodes are in neither the table nor the free list.
        ASSERT_GE(node_fresh[t], 0);
        ASSERT_LE(node_fresh[t], nodes_per_thread);
        for (uct_node* n : used)
            EXPECT_LT(n - node_pool[t], node_fresh[t]);
        free_count += nodes_per_thread - node_fresh[t];
        EXPECT_EQ(free_count, thread_stats.free_nodes[t]);
        EXPECT_EQ(free_count + static_cast<int>(used.size()), nodes_per_thread);
        int collectable = 0;
        for (uct_node* n : used)
            collectable += n->visits < UCT_GC_STEP_VISITS;
        EXPECT_EQ(collectable, thread_stats.collectable_nodes[t]);
    }
};

TEST_F(TreeTest, BudgetSizesInSixtyFourBits)
{
    const int64_t node = sizeof(uct_node);
    struct row {
        int32_t mb;
        int32_t processors;
    };
    for (row r : {row{100, 1}, row{1000, 4}, row{5000, 2}, row{8192, 16}}) {
        SCOPED_TRACE(r.mb);
        uct_memory_plan plan = uct_plan_memory(r.mb, r.processors);
        const int64_t budget = int64_t{r.mb} * 1048576 - UCT_MEMORY_RESERVE;
        const int64_t n = budget / (r.processors * node);
        EXPECT_EQ(plan.share_count, r.processors > 1 ? n / 10 : 0);
        EXPECT_EQ(plan.velm_count, r.processors > 1 ? n / 8 : 0);
        const int64_t rest = budget - plan.share_count * int64_t{sizeof(share_record)}
                             - plan.velm_count * int64_t{sizeof(velm_record)};
        EXPECT_EQ(plan.nodes_per_thread, rest / (r.processors * node));
        EXPECT_GT(plan.nodes_per_thread, 0);
    }
    // Below the fixed part nothing is made.
    EXPECT_EQ(uct_plan_memory(4, 1).nodes_per_thread, 0);
    memory_mb = 4;
    EXPECT_EQ(uct_alloc_memory(), 0);
    EXPECT_FALSE(mem_allocated);
}

TEST_F(TreeTest, NewGameSetsTheSearchUp)
{
    make_pools(2, 20, 8);
    search_move_count = 5;
    uct_new_game(13, 8, 1001);
    EXPECT_EQ(search_size, 13);
    EXPECT_EQ(search_move_count, 0);
    EXPECT_EQ(threads_used, 2);
    EXPECT_EQ(playouts_per_thread, 500);
    EXPECT_EQ(edge_line[point(0, 0)], 0);
    EXPECT_EQ(edge_line[point(6, 6)], 7);
    uct_new_game(0, 0, 10);
    EXPECT_EQ(search_size, 13);
    EXPECT_EQ(threads_used, 1);
    EXPECT_EQ(velm_free_count, velm_count);
    EXPECT_EQ(thread_stats.free_nodes[1], nodes_per_thread);
}

TEST_F(TreeTest, ExpansionFollowsRaveOrderAndReusesProvenLosses)
{
    auto node = std::make_unique<uct_node>();
    const int wins[5] = {40, 70, 55, 70, 20};
    node->candidates = 5;
    for (int i = 0; i < 5; ++i) {
        node->cand_move[i] = point(i, 0);
        node->rave_visits[i] = 100;
        node->rave_wins[i] = static_cast<uint16_t>(wins[i]);
    }
    // Best first, the first of equals first.
    std::vector<int> order;
    while (node_best_untried(*node) != UCT_MAX_CANDIDATES) {
        int slot = node_expand_child(*node, node_best_untried(*node), node->children);
        EXPECT_EQ(slot, node->children - 1);
        EXPECT_FLOAT_EQ(node->child[slot].rate, 1.1f);
        order.push_back(node->cand_move[slot]);
    }
    EXPECT_EQ(order, (std::vector<int>{point(1, 0), point(3, 0), point(2, 0), point(0, 0), point(4, 0)}));

    // A proven loss gives its slot to the next expansion and leaves the list.
    node->children = 2;
    node->child[1].visits = PROVEN_VISITS;
    node->child[1].wins = 0;
    int untried = node_best_untried(*node);
    EXPECT_EQ(node->cand_move[untried], point(2, 0));
    EXPECT_EQ(node_expand_child(*node, untried, node->children), 1);
    EXPECT_EQ(node->children, 2);
    EXPECT_EQ(node->candidates, 4);
    std::set<int> moves(node->cand_move.begin(), node->cand_move.begin() + 4);
    EXPECT_EQ(moves.count(point(3, 0)), 0u);
    EXPECT_EQ(node->cand_move[1], point(2, 0));

    // Thirty children and none proven lost: nothing changes.
    node->children = UCT_MAX_CHILDREN;
    node->candidates = UCT_MAX_CHILDREN + 1;
    for (int i = 0; i < UCT_MAX_CHILDREN; ++i)
        node->child[i].visits = 1;
    EXPECT_EQ(node_expand_child(*node, UCT_MAX_CHILDREN, node->children), 0);
    EXPECT_EQ(node->children, UCT_MAX_CHILDREN);
}

TEST_F(TreeTest, SelectionAndBestChildren)
{
    auto node = std::make_unique<uct_node>();
    node->children = 4;
    node->candidates = 4;
    node->visits = 100;
    node->explore_c = 0;
    const uint32_t visits[4] = {30, 50, 50, 10};
    for (int i = 0; i < 4; ++i) {
        node->cand_move[i] = point(i, 0);
        node->child[i].visits = visits[i];
        node->child[i].rate = 0.4f;
        node->child[i].rave_rate = 0.4f;
    }
    node->child[0].rate = 0.6f;
    EXPECT_EQ(node_select_child(*node, 1, 0), 0);
    // The later of equal visits is best; the second is the other one of them.
    EXPECT_EQ(node_best_child(*node), 2);
    EXPECT_EQ(node_second_child(*node, 50, 2), 0);
    EXPECT_EQ(node_second_child(*node, 50, 1), 2);
    EXPECT_EQ(node_second_child(*node, 5, 3), UCT_MAX_CHILDREN);

    // A proven win of 0.9 or more is best and selected; one below 0.9 is not best.
    uct_set_proven(node->child[3], 0.95);
    EXPECT_EQ(node_best_child(*node), 3);
    EXPECT_EQ(node_select_child(*node, 1, 0), 3);
    uct_set_proven(node->child[3], 0.8);
    EXPECT_EQ(node_best_child(*node), 2);

    // Proven losses are skipped; with all of them lost nothing qualifies.
    for (int i = 0; i < 4; ++i)
        uct_set_proven(node->child[i], 0.0);
    EXPECT_EQ(node_select_child(*node, 0, 0), UCT_MAX_CHILDREN);
}

TEST_F(TreeTest, OneWorkerGrowsATree)
{
    make_pools(1, 40);
    auto search = mc_fixture::new_board(7);
    mc_fixture::setup(*search, MIDDLE_GAME, MC_BLACK, 7, 7);
    const int sims = 200;
    simulate(*search, 0, sims, 2, 11);

    uct_node* root = node_find(*search, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->visits, static_cast<uint32_t>(sims));
    // Widening at 2, 5, 9, 15, 24, 38, 59, 90 and 137 visits.
    EXPECT_EQ(root->children, 10);
    EXPECT_EQ(root->threshold, 207u);
    EXPECT_EQ(expansions.load(), [&] {
        int e = 0;
        for (uct_node* n : table_nodes(0))
            e += n->children - 1;
        return e;
    }());
    for (uct_node* n : table_nodes(0)) {
        uint32_t sum = 0;
        bool proven = false;
        for (int i = 0; i < n->children; ++i) {
            if (uct_proven(n->child[i]))
                proven = true;
            else
                sum += n->child[i].visits;
        }
        if (proven)
            EXPECT_LE(sum, n->visits);
        else
            EXPECT_EQ(sum, n->visits);
    }
    EXPECT_GT(max_depth.load(), 1);
    check_pool(0);

    // The same seeds grow the same tree.
    uint32_t first_visits[UCT_MAX_CHILDREN];
    for (int i = 0; i < root->children; ++i)
        first_visits[i] = root->child[i].visits;
    uct_new_game(9, 1, 1000000);
    thread_stats = {};
    thread_stats.free_nodes[0] = nodes_per_thread;
    simulate(*search, 0, sims, 2, 11);
    root = node_find(*search, 0);
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < root->children; ++i)
        EXPECT_EQ(root->child[i].visits, first_visits[i]) << i;
}

// A root with one child leading to a node whose one child is proven: the result
// reaches the root's child with the complementary value.
TEST_F(TreeTest, ProvenResultsPropagate)
{
    struct row {
        double deep_value;
        double root_value;
    };
    for (row r : {row{0.95, 0.05}, row{0.3, 0.7}, row{0.0, 1.0}}) {
        SCOPED_TRACE(r.deep_value);
        make_pools(1, 20);
        auto search = mc_fixture::new_board(3);
        mc_fixture::setup(*search, MIDDLE_GAME, MC_BLACK, 7, 3);
        uct_node* root = node_create(*search, 0, RULES_CHINESE);
        ASSERT_NE(root, nullptr);
        root->children = 1;
        auto after = mc_fixture::new_board(3);
        mc_copy(*after, *search);
        mc_play(*after, root->cand_move[0], after->to_move);
        uct_node* deep = node_create(*after, 0, RULES_CHINESE);
        ASSERT_NE(deep, nullptr);
        deep->children = 1;
        deep->candidates = 1;
        deep->visits = 1;
        uct_set_proven(deep->child[0], r.deep_value);

        simulate(*search, 0, 1, 0, 5);
        ASSERT_TRUE(uct_proven(root->child[0]));
        EXPECT_NEAR(root->child[0].rate, r.root_value, 1e-6);
        EXPECT_EQ(root->visits, 1u);
        EXPECT_EQ(node_best_child(*root), 0);
        uct_shutdown();
    }
}

TEST_F(TreeTest, DryPoolIsCleanedWithoutLosingLiveNodes)
{
    make_pools(1, 5);
    ASSERT_LT(nodes_per_thread, 200);
    auto search = mc_fixture::new_board(5);
    mc_fixture::setup(*search, MIDDLE_GAME, MC_BLACK, 7, 5);
    simulate(*search, 0, 3000, 2, 17);
    EXPECT_GT(thread_stats.gc_runs[0], 0);
    uct_node* root = node_find(*search, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->visits, 3000u);
    check_pool(0);

    // A step frees what has fewer than 3 visits, but never a node the caller spares
    // (a simulation spares its path).
    uct_node* spare = nullptr;
    for (uct_node* n : table_nodes(0)) {
        if (n != root && n->visits >= UCT_GC_STEP_VISITS)
            spare = n;
    }
    ASSERT_NE(spare, nullptr);
    spare->visits = 1;
    ++thread_stats.collectable_nodes[0];
    for (int i = 0; i < UCT_BUCKETS / UCT_GC_STEP_BUCKETS + 1; ++i)
        node_gc_step(0, std::span<uct_node* const>(&spare, 1));
    for (uct_node* n : table_nodes(0))
        EXPECT_TRUE(n == spare || n->visits >= UCT_GC_STEP_VISITS);
    EXPECT_EQ(spare->in_use, 1);
    check_pool(0);

    // The full clean-up keeps nodes of 12 visits or more beyond the given ply.
    std::vector<uct_node*> before = table_nodes(0);
    share_nodes[0][0] = root;
    share_node_count[0] = 1;
    uct_gc_full(search->mnum);
    std::set<uct_node*> kept;
    for (uct_node* n : table_nodes(0))
        kept.insert(n);
    for (uct_node* n : before) {
        bool keep = n->visits >= UCT_GC_FULL_VISITS && n->ply > search->mnum;
        EXPECT_EQ(kept.count(n), keep ? 1u : 0u);
    }
    EXPECT_EQ(kept.count(root), 0u);
    EXPECT_EQ(share_node_count[0], 0);
    check_pool(0);
}

TEST_F(TreeTest, KnowledgeRecordsAreCountedOncePerNode)
{
    make_pools(2, 20);
    auto search = mc_fixture::new_board(3);
    mc_fixture::setup(*search, MIDDLE_GAME, MC_BLACK, 7, 3);
    uct_node* a = node_create(*search, 0, RULES_CHINESE);
    uct_node* b = node_create(*search, 1, RULES_CHINESE);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    velm_record* rec = velm_free;
    velm_free = rec->next;
    --velm_free_count;
    rec->hash = a->hash;
    rec->next = nullptr;
    velm_table[rec->hash & UCT_BUCKET_MASK] = rec;
    node_attach_velm(*a, rec);
    node_attach_velm(*a, rec);
    node_attach_velm(*b, rec);
    EXPECT_EQ(rec->refs, 2);

    // The scratch record is never counted nor freed.
    auto c_board = mc_fixture::new_board(3);
    mc_copy(*c_board, *search);
    mc_play(*c_board, 0, c_board->to_move);
    uct_node* c = node_create(*c_board, 0, RULES_CHINESE);
    node_attach_velm(*c, &velm_scratch);
    EXPECT_EQ(velm_scratch.refs, 0);

    threads_used = 2;
    const int free_before = velm_free_count;
    uct_gc_full(search->mnum + 5);
    EXPECT_EQ(velm_free_count, free_before + 1);
    EXPECT_EQ(velm_free, rec);
    EXPECT_EQ(velm_table[rec->hash & UCT_BUCKET_MASK], nullptr);
    EXPECT_EQ(velm_scratch.refs, 0);
    for (velm_record* r = velm_free; r != nullptr; r = r->next)
        EXPECT_NE(r, &velm_scratch);
}

struct worker_job {
    const mc_board* search;
    int thread;
    thread_event* done;
};

void worker_body(void* arg)
{
    auto* job = static_cast<worker_job*>(arg);
    mc_fixture::board_ptr work = mc_fixture::new_board(100 + job->thread);
    for (int i = 0; i < 300; ++i) {
        mc_copy(*work, *job->search);
        uct_simulate(*work, 0, RULES_CHINESE, job->thread, 2);
    }
    job->done->set();
}

// Two workers at once, each in its own tree; the shared counters are the only state
// they both write (run under ThreadSanitizer to check).
TEST_F(TreeTest, TwoWorkersGrowTheirOwnTrees)
{
    make_pools(2, 20, 2);
    auto search = mc_fixture::new_board(9);
    mc_fixture::setup(*search, MIDDLE_GAME, MC_BLACK, 7, 9);
    worker_job jobs[2] = {{search.get(), 0, &worker_done_event[0]}, {search.get(), 1, &worker_done_event[1]}};
    for (worker_job& job : jobs)
        ASSERT_EQ(thread_start(worker_body, &job, true), 0);
    for (worker_job& job : jobs)
        job.done->wait();
    for (int t = 0; t < 2; ++t) {
        uct_node* root = node_find(*search, t);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->visits, 300u);
        check_pool(t);
    }
}

}  // namespace
