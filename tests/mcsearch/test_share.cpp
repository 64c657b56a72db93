// Sharing between search threads: publication of a node's changes, merging into another
// thread's tree (deltas, proven children, expansion, nodes the reader lacks), the read
// marks and the recycling of fully read records, a dry free list, the reset with the
// search board, and whole multi-thread searches whose roots gather the other threads'
// visits (run under ThreadSanitizer to check the lists' ordering).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/levels.h"
#include "board/state.h"
#include "platform/log.h"
#include "mc_fixture.h"
#include "platform/platform.h"

namespace {

using mc_fixture::point;

using mc_fixture::MIDDLE_GAME;

// Runs a test in a folder of its own: workers and searches rewrite their trace files in
// the working directory, and tests run in parallel must not share them.
class work_folder {
public:
    work_folder()
    {
        home_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "share-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~work_folder()
    {
        std::filesystem::current_path(home_);
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    work_folder(const work_folder&) = delete;
    work_folder& operator=(const work_folder&) = delete;
    bool made() const { return !path_.empty(); }

private:
    std::filesystem::path home_;
    std::filesystem::path path_;
};

// Adds v simulations with w wins through child slot of thread t's node, as the tree's
// back-up would count them.
void add_visits(int t, uct_node& node, int slot, uint32_t v, uint32_t w)
{
    const uint32_t before = node.visits;
    uct_child& c = node.child[slot];
    c.visits += v;
    c.wins += w;
    c.rate = static_cast<float>(c.wins) / c.visits;
    c.inv_sqrt = std::sqrt(1.0f / c.visits);
    node.visits += v;
    if (before < UCT_GC_STEP_VISITS && node.visits >= UCT_GC_STEP_VISITS)
        thread_stats.collectable_nodes[t]--;
}

// Records on writer w's list, oldest first.
std::vector<share_record*> listed(int w)
{
    std::vector<share_record*> out;
    for (share_record* r = share_head[w].load(); r != nullptr; r = r->next.load())
        out.push_back(r);
    return out;
}

// Every record is either free or on one list, once, and the free count agrees.
void check_records()
{
    int free_count = 0;
    for (share_record* r = share_free_list; r != nullptr; r = r->next.load()) {
        EXPECT_EQ(r->in_use, 0);
        ++free_count;
    }
    EXPECT_EQ(free_count, share_free_count);
    int on_lists = 0;
    for (int w = 0; w < threads_used; ++w) {
        for (share_record* r : listed(w)) {
            EXPECT_EQ(r->in_use, 1);
            ++on_lists;
        }
        if (share_head[w].load() != nullptr) {
            EXPECT_EQ(share_tail[w], listed(w).back());
        }
    }
    EXPECT_EQ(free_count + on_lists, share_count);
}

// Pools for the given processors and threads, and the same position's node in the
// first two threads' tables with children 0 to 3 expanded (the reader's with fewer
// when asked).
class ShareTest : public ::testing::Test {
protected:
    void make_trees(int threads = 2, int reader_children = 4)
    {
        ASSERT_EQ(uct_init_threads(1000), 1);
        cpus = std::max(threads, 2);
        memory_mb = 20;
        uct_new_game(9, threads, 1000000);
        ASSERT_EQ(uct_alloc_memory(), 1);
        ASSERT_GT(share_count, 10);
        thread_stats = {};
        for (int t = 0; t < UCT_MAX_THREADS; ++t)
            thread_stats.free_nodes[t] = nodes_per_thread;
        board = mc_fixture::new_board(9);
        mc_fixture::setup(*board, MIDDLE_GAME, MC_BLACK, 7, 9);
        share_clear();
        for (int t = 0; t < 2; ++t) {
            node[t] = node_create(*board, t, RULES_CHINESE);
            ASSERT_NE(node[t], nullptr);
            ASSERT_GE(node[t]->candidates, 10);
            const int want = t == 0 ? 4 : reader_children;
            while (node[t]->children < want)
                node_expand_child(*node[t], node[t]->children, node[t]->children);
        }
    }
    void TearDown() override { uct_shutdown(); }

    mc_fixture::board_ptr board{nullptr, &mc_free};
    uct_node* node[2] = {nullptr, nullptr};
};

TEST_F(ShareTest, OneThreadSharesNothing)
{
    make_trees(1);
    threads_used = 1;
    add_visits(0, *node[0], 0, 30, 10);
    share_nodes[0][0] = node[0];
    share_node_count[0] = 1;
    share_step(0);
    share_merge(0);
    EXPECT_EQ(share_free_count, share_count);
    EXPECT_EQ(share_head[0].load(), nullptr);
    EXPECT_EQ(shares_sent[0], 0);
    EXPECT_EQ(shares_recv[0] + shares_dropped[0], 0);
    EXPECT_EQ(node[0]->visits_published, 0u);
    EXPECT_EQ(node[0]->child[0].visits_published, 0u);
}

TEST_F(ShareTest, RecordCarriesTheChangesSinceTheLastPublication)
{
    make_trees();
    // Nothing changed: nothing is published.
    share_publish(0, *node[0]);
    EXPECT_EQ(share_head[0].load(), nullptr);

    add_visits(0, *node[0], 0, 30, 10);
    add_visits(0, *node[0], 2, 5, 4);
    share_publish(0, *node[0]);
    ASSERT_EQ(listed(0).size(), 1u);
    const share_record& rec = *listed(0)[0];
    EXPECT_EQ(rec.hash, node[0]->hash);
    EXPECT_EQ(rec.color, MC_BLACK);
    EXPECT_EQ(rec.ko, 0);
    EXPECT_EQ(rec.ply, board->mnum);
    EXPECT_EQ(rec.children, 4);
    EXPECT_EQ(rec.candidates, node[0]->candidates);
    EXPECT_EQ(rec.read_mask.load(), 1);
    EXPECT_EQ(rec.in_use, 1);
    for (int i = 0; i < node[0]->candidates; ++i)
        EXPECT_EQ(rec.moves[i], node[0]->cand_move[i]);
    const int32_t visits[4] = {30, 0, 5, 0};
    const int32_t wins[4] = {10, 0, 4, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rec.visits[i], visits[i]) << i;
        EXPECT_EQ(rec.wins[i], wins[i]) << i;
    }
    EXPECT_EQ(node[0]->visits_published, 35u);
    EXPECT_EQ(node[0]->child[0].visits_published, 30u);
    EXPECT_EQ(node[0]->child[0].wins_published, 10u);
    EXPECT_EQ(shares_sent[0], 1);
    EXPECT_EQ(share_free_count, share_count - 1);

    // The next record holds only what came after.
    add_visits(0, *node[0], 0, 7, 3);
    share_publish(0, *node[0]);
    ASSERT_EQ(listed(0).size(), 2u);
    EXPECT_EQ(listed(0)[1]->visits[0], 7);
    EXPECT_EQ(listed(0)[1]->wins[0], 3);
    EXPECT_EQ(listed(0)[1]->visits[2], 0);
    check_records();
}

TEST_F(ShareTest, MergedVisitsReachTheReaderOnceAndAreNeverPublishedAgain)
{
    make_trees();
    // The reader's own visits go out first.
    add_visits(1, *node[1], 1, 10, 2);
    share_publish(1, *node[1]);
    add_visits(0, *node[0], 0, 30, 10);
    add_visits(0, *node[0], 1, 6, 6);
    share_publish(0, *node[0]);
    share_record* rec = listed(0)[0];

    share_merge(1);
    const uct_node& n = *node[1];
    EXPECT_EQ(n.visits, 46u);
    EXPECT_EQ(n.visits_received, 36u);
    EXPECT_EQ(n.child[0].visits, 30u);
    EXPECT_EQ(n.child[0].wins, 10u);
    EXPECT_FLOAT_EQ(n.child[0].rate, 10.0f / 30);
    EXPECT_FLOAT_EQ(n.child[0].inv_sqrt, std::sqrt(1.0f / 30));
    EXPECT_EQ(n.child[1].visits, 16u);
    EXPECT_EQ(n.child[1].wins, 8u);
    EXPECT_FLOAT_EQ(n.child[1].rate, 0.5f);
    EXPECT_FLOAT_EQ(n.explore_c, 0.45f * std::sqrt(std::log(46.0f)));
    EXPECT_EQ(shares_recv[1], 1);
    EXPECT_EQ(rec->read_mask.load(), 3);
    EXPECT_EQ(share_read_pos[1][0], rec);

    // Read once: a second merge adds nothing.
    share_merge(1);
    EXPECT_EQ(node[1]->visits, 46u);
    EXPECT_EQ(shares_recv[1], 1);

    // The reader's node changed only by the merge since: no record for it.
    share_publish(1, *node[1]);
    EXPECT_EQ(listed(1).size(), 1u);
    // With changes of its own it publishes those alone.
    add_visits(1, *node[1], 2, 4, 1);
    share_publish(1, *node[1]);
    ASSERT_EQ(listed(1).size(), 2u);
    const share_record& back = *listed(1)[1];
    EXPECT_EQ(back.visits[0], 0);
    EXPECT_EQ(back.visits[1], 0);
    EXPECT_EQ(back.visits[2], 4);
    // The writer gets the reader's own visits and nothing of its own back.
    share_merge(0);
    EXPECT_EQ(node[0]->visits, 50u);
    EXPECT_EQ(node[0]->child[0].visits, 30u);
    EXPECT_EQ(node[0]->child[1].visits, 16u);
    EXPECT_EQ(node[0]->child[2].visits, 4u);
    check_records();
}

TEST_F(ShareTest, RecordOfANodeTheReaderLacksIsOnlyMarked)
{
    make_trees();
    auto other = mc_fixture::new_board(9);
    mc_fixture::setup(*other, MIDDLE_GAME, MC_BLACK, 7, 9, {{point(4, 6), MC_BLACK}});
    uct_node* only0 = node_create(*other, 0, RULES_CHINESE);
    ASSERT_NE(only0, nullptr);
    add_visits(0, *only0, 0, 25, 5);
    share_publish(0, *only0);
    share_merge(1);
    EXPECT_EQ(shares_dropped[1], 1);
    EXPECT_EQ(shares_recv[1], 0);
    EXPECT_EQ(node_find(*other, 1), nullptr);
    EXPECT_EQ(listed(0)[0]->read_mask.load(), 3);
    EXPECT_EQ(share_read_pos[1][0], listed(0)[0]);
    EXPECT_EQ(node[1]->visits, 0u);
}

TEST_F(ShareTest, ProvenChildrenTravelAsProven)
{
    make_trees();
    add_visits(0, *node[0], 0, 40, 20);
    uct_set_proven(node[0]->child[1], 1.0);
    uct_set_proven(node[0]->child[2], 0.0);
    uct_set_proven(node[0]->child[3], 0.75);
    // The reader knows child 3 as a proven loss already: it stays so.
    uct_set_proven(node[1]->child[3], 0.0);
    share_publish(0, *node[0]);
    const share_record& rec = *listed(0)[0];
    EXPECT_EQ(rec.visits[1], SHARE_PROVEN);
    EXPECT_EQ(rec.wins[1], SHARE_PROVEN);
    EXPECT_EQ(rec.visits[2], SHARE_PROVEN);
    EXPECT_EQ(rec.wins[2], 0);

    share_merge(1);
    const uct_node& n = *node[1];
    ASSERT_TRUE(uct_proven(n.child[1]));
    EXPECT_FLOAT_EQ(n.child[1].rate, 1.0f);
    EXPECT_EQ(n.child[1].inv_sqrt, 0.0f);
    ASSERT_TRUE(uct_proven(n.child[2]));
    EXPECT_EQ(n.child[2].wins, 0u);
    EXPECT_FLOAT_EQ(n.child[3].rate, 0.0f);
    // Proven entries add no visits to the node.
    EXPECT_EQ(n.visits, 40u);
    EXPECT_EQ(n.visits_received, 40u);
}

TEST_F(ShareTest, TheBusiestChildTheReaderHasNotTriedIsExpanded)
{
    make_trees(2, 2);
    add_visits(0, *node[0], 0, 3, 1);
    add_visits(0, *node[0], 3, 12, 9);
    add_visits(0, *node[0], 2, 5, 2);
    const int busiest = node[0]->cand_move[3];
    share_publish(0, *node[0]);
    share_merge(1);
    const uct_node& n = *node[1];
    // Only the busiest one: children 0 and 3 match, child 2 is lost.
    ASSERT_EQ(n.children, 3);
    EXPECT_EQ(n.cand_move[2], busiest);
    EXPECT_EQ(n.child[2].visits, 12u);
    EXPECT_EQ(n.child[2].wins, 9u);
    EXPECT_EQ(n.child[0].visits, 3u);
    EXPECT_EQ(n.visits, 15u);
}

TEST_F(ShareTest, MergeKeepsTheCollectableCount)
{
    make_trees();
    EXPECT_EQ(thread_stats.collectable_nodes[1], 1);
    add_visits(1, *node[1], 0, 1, 0);
    add_visits(0, *node[0], 0, 30, 10);
    share_publish(0, *node[0]);
    share_merge(1);
    EXPECT_EQ(node[1]->visits, 31u);
    EXPECT_EQ(thread_stats.collectable_nodes[1], 0);
}

// The writer's own bit is set at publication, so with two threads a record is fully
// read as soon as the reader has read it; with three it waits for both readers.
TEST_F(ShareTest, RecyclingKeepsTheNewestFullyReadRecord)
{
    make_trees();
    for (int k = 0; k < 3; ++k) {
        add_visits(0, *node[0], 0, 10, 5);
        share_publish(0, *node[0]);
    }
    std::vector<share_record*> recs = listed(0);
    ASSERT_EQ(recs.size(), 3u);
    share_recycle(0);
    EXPECT_EQ(listed(0).size(), 3u);
    EXPECT_EQ(share_free_count, share_count - 3);

    share_merge(1);
    EXPECT_EQ(node[1]->visits, 30u);
    share_recycle(0);
    EXPECT_EQ(share_head[0].load(), recs[2]);
    EXPECT_EQ(share_free_count, share_count - 1);
    EXPECT_EQ(recs[0]->in_use, 0);
    EXPECT_EQ(recs[1]->in_use, 0);
    EXPECT_EQ(recs[2]->in_use, 1);
    check_records();

    // The kept head is not read again; the reader goes on after it.
    add_visits(0, *node[0], 0, 4, 1);
    share_publish(0, *node[0]);
    share_recycle(0);
    EXPECT_EQ(share_free_count, share_count - 2);
    share_merge(1);
    EXPECT_EQ(node[1]->visits, 34u);
    EXPECT_EQ(shares_recv[1], 4);
    share_recycle(0);
    EXPECT_EQ(listed(0).size(), 1u);
    EXPECT_EQ(share_free_count, share_count - 1);
    check_records();
}

TEST_F(ShareTest, ThreeThreadsWaitForBothReaders)
{
    make_trees(3);
    for (int k = 0; k < 2; ++k) {
        add_visits(0, *node[0], 0, 10, 5);
        share_publish(0, *node[0]);
    }
    share_merge(1);
    share_recycle(0);
    EXPECT_EQ(listed(0).size(), 2u);
    EXPECT_EQ(listed(0)[1]->read_mask.load(), 3);
    // Thread 2 has no node for it: marked all the same.
    share_merge(2);
    EXPECT_EQ(shares_dropped[2], 2);
    share_recycle(0);
    EXPECT_EQ(listed(0).size(), 1u);
    EXPECT_EQ(share_free_count, share_count - 1);
    check_records();
}

TEST_F(ShareTest, DryFreeListIsCountedAndTheChangesGoLater)
{
    make_trees();
    auto other = mc_fixture::new_board(9);
    mc_fixture::setup(*other, MIDDLE_GAME, MC_BLACK, 7, 9, {{point(4, 6), MC_BLACK}});
    uct_node* second = node_create(*other, 0, RULES_CHINESE);
    ASSERT_NE(second, nullptr);
    uct_node* second_reader = node_create(*other, 1, RULES_CHINESE);
    ASSERT_NE(second_reader, nullptr);
    share_count = 2;
    share_clear();

    add_visits(0, *node[0], 0, 10, 5);
    share_publish(0, *node[0]);
    add_visits(0, *node[0], 0, 10, 5);
    share_publish(0, *node[0]);
    add_visits(0, *second, 0, 20, 15);
    share_publish(0, *second);
    EXPECT_EQ(share_alloc_fails, 1);
    EXPECT_EQ(share_free_count, 0);
    EXPECT_EQ(shares_sent[0], 2);
    EXPECT_EQ(second->visits_published, 0u);
    EXPECT_EQ(second->child[0].visits_published, 0u);
    EXPECT_EQ(share_alloc(), nullptr);

    // Once read and recycled, one record is free again and carries all of it.
    share_merge(1);
    share_recycle(0);
    EXPECT_EQ(share_free_count, 1);
    add_visits(0, *second, 0, 3, 0);
    share_publish(0, *second);
    EXPECT_EQ(share_alloc_fails, 1);
    share_merge(1);
    EXPECT_EQ(second_reader->visits, 23u);
    EXPECT_EQ(second_reader->child[0].wins, 15u);
    check_records();

    // The step notes the lowest free count it saw.
    share_nodes[0][0] = node[0];
    share_node_count[0] = 1;
    share_min_free = share_count;
    share_step(0);
    EXPECT_EQ(share_min_free, share_free_count);
}

TEST_F(ShareTest, SearchBoardEmptiesTheLists)
{
    make_trees();
    add_visits(0, *node[0], 0, 10, 5);
    share_publish(0, *node[0]);
    share_merge(1);
    ASSERT_NE(share_read_pos[1][0], nullptr);
    share_count = 6;
    share_alloc_fails = 3;
    search_move_count = 0;
    mc_board* b = uct_new_board(0, MC_BLACK);
    ASSERT_NE(b, nullptr);
    mc_free(b);
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(share_head[w].load(), nullptr);
        EXPECT_EQ(share_read_pos[1 - w][w], nullptr);
        EXPECT_EQ(shares_sent[w] + shares_recv[w] + shares_dropped[w], 0);
    }
    EXPECT_EQ(share_free_count, 6);
    EXPECT_EQ(share_min_free, 6);
    EXPECT_EQ(share_alloc_fails, 0);
    // In array order.
    share_record* r = share_free_list;
    for (int i = 0; i < 6; ++i, r = r->next.load())
        EXPECT_EQ(r, &share_records[i]);
    EXPECT_EQ(r, nullptr);
}

// Whole workers on 2 and 4 threads from a fixed board: thread 0's root ends with the
// visits of the others as well, and no record is lost.
TEST_F(ShareTest, WorkersGatherTheOtherThreadsVisits)
{
    work_folder folder;
    ASSERT_TRUE(folder.made());
    for (int threads : {2, 4}) {
        SCOPED_TRACE(threads);
        ASSERT_EQ(uct_init_threads(500), 1);
        cpus = 4;
        memory_mb = 40;
        const int per_thread = 3000;
        uct_new_game(9, threads, per_thread * threads);
        ASSERT_EQ(uct_alloc_memory(), 1);
        auto search = mc_fixture::new_board(11);
        mc_fixture::setup(*search, MIDDLE_GAME, MC_BLACK, 7, 11);
        share_clear();
        uct_reset_search_stats();
        uct_clock = &tick_count;
        for (int t = 0; t < threads; ++t) {
            worker_params[t] = {RULES_CHINESE, 0, 1000000, t, search.get(), 0, 0, 0};
            worker_run[t].store(1);
        }
        for (int t = 0; t < threads; ++t)
            ASSERT_EQ(thread_start(uct_worker, &worker_params[t], true), 0);
        for (int t = 0; t < threads; ++t) {
            worker_done_event[t].wait();
            worker_run[t].store(0);
        }
        share_merge(0);

        const uct_node* root = node_find(*search, 0);
        ASSERT_NE(root, nullptr);
        int64_t total = 0;
        for (int t = 0; t < threads; ++t) {
            EXPECT_EQ(thread_playouts[t], per_thread);
            total += thread_playouts[t];
        }
        // Every simulation of thread 0 passed its root once; the rest came in.
        EXPECT_GT(root->visits, static_cast<uint32_t>(thread_playouts[0]));
        EXPECT_EQ(root->visits, static_cast<uint32_t>(thread_playouts[0]) + root->visits_received);
        EXPECT_LE(root->visits, total);
        uint32_t child_sum = 0;
        for (int i = 0; i < root->children; ++i)
            child_sum += uct_proven(root->child[i]) ? 0 : root->child[i].visits;
        EXPECT_LE(child_sum, root->visits);
        // Every thread sent its changes, unless the record pool ran dry: a thread that
        // starts late on a busy machine finds the records of the others, which only
        // their writers recycle once it has read them, still held after they finished.
        int32_t sent = 0;
        for (int t = 0; t < threads; ++t) {
            sent += shares_sent[t];
            if (share_alloc_fails == 0) {
                EXPECT_GT(shares_sent[t], 0) << "thread " << t;
            }
        }
        EXPECT_GT(sent, 0);
        EXPECT_GT(shares_recv[0], 0);
        EXPECT_LE(share_min_free, share_count);
        check_records();
        uct_shutdown();
    }
}

std::string read_file(const std::filesystem::path& name)
{
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A whole search on two threads logs the share counters it kept.
TEST(ShareSearch, ThreadLineCarriesTheCounters)
{
    work_folder folder;
    ASSERT_TRUE(folder.made());
    std::snprintf(log_path.data(), log_path.size(), "gtpvelm-log0.txt");
    log_engine = 1;
    ASSERT_EQ(uct_init_threads(1000), 1);
    cpus = 2;
    // Records enough for every share step of both threads: a thread that runs ahead
    // on a busy machine takes every record of a small budget and may end before it
    // frees them, which leaves the other thread nothing to publish.
    memory_mb = 100;
    play_level = 6;
    uct_clock = &tick_count;
    uct_new_game(9, 2, 8000);
    komi_fiftieths = 350;
    std::vector<std::string> r = mc_fixture::rows(MIDDLE_GAME);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            if (r[y][x] == 'X' || r[y][x] == 'O') {
                search_moves[search_move_count] = point(x, y);
                search_move_color[search_move_count++] = r[y][x] == 'X' ? MC_BLACK : MC_WHITE;
            }
        }
    }
    float rate = 0;
    uct_search(MC_BLACK, 0, RULES_CHINESE, 600000, 0, 1, 0, 1, &rate);
    uct_shutdown();
    const std::string log = read_file("gtpvelm-log0.txt");
    log_engine = 0;
    log_path.fill(0);

    std::smatch m;
    // Threads 2 and 3 are not in use: their counters are whatever an earlier search left.
    const std::regex line("Thread: (\\d+)\\+(\\d+)\\+\\d+\\+\\d+ \\(of 10000\\)shared, (\\d+)\\+(\\d+)\\+\\d+\\+\\d+ "
                          "send, (\\d+)\\+(\\d+)\\+\\d+\\+\\d+ recv, 0\\+0\\+0\\+0 alloced, (\\d+)\\+(\\d+)\\+\\d+\\+\\d+ "
                          "dropped, free states (\\d+) of (\\d+), min free states (\\d+), state alloc fails (\\d+)\n");
    ASSERT_TRUE(std::regex_search(log, m, line)) << log;
    const auto n = [&m](int i) { return std::stol(m[i].str()); };
    EXPECT_GT(n(1), 0);
    EXPECT_GT(n(3), 0);
    EXPECT_GT(n(4), 0);
    EXPECT_GT(n(5) + n(7), 0);
    EXPECT_GT(n(6) + n(8), 0);
    EXPECT_GT(n(10), 0);
    EXPECT_LE(n(9), n(10));
    EXPECT_LE(n(11), n(10));
    // The root gathered visits from the other thread.
    const std::regex playouts("\\d+ \\((\\d+) (\\d+) \\d+ \\d+\\) playouts");
    ASSERT_TRUE(std::regex_search(log, m, playouts));
    const long own = n(1);
    const std::regex root("node visits (\\d+), other visits (\\d+)");
    ASSERT_TRUE(std::regex_search(log, m, root));
    EXPECT_GT(n(1), own);
    EXPECT_EQ(n(1), own + n(2));
}

}  // namespace
