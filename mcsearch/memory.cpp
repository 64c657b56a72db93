// The search's memory: node pools per processor carved once from the budget, the node
// and knowledge tables, node allocation with its incremental clean-up, the full
// clean-up after a search, and the set-up entries for start-up, new game and end.
//
// Each thread owns a pool, a free list and a bucket table of nodes, so no lock is
// taken to find or make a node. A pool that runs dry during a search frees lightly
// visited nodes from the next stretch of buckets; after a search the clean-up thread
// frees everything seldom visited and everything at or before the searched position.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "board/state.h"
#include "mcsearch/mcsearch.h"

int32_t memory_mb = 1000;

thread_lock velm_lock;
thread_lock stats_lock;
thread_lock share_lock;
std::array<thread_event, UCT_MAX_THREADS> worker_done_event;
thread_event gc_done_event;

namespace {

void free_records()
{
    delete[] share_records;
    share_records = nullptr;
    share_count = 0;
    delete[] velm_records;
    velm_records = nullptr;
    velm_count = 0;
}

void free_pools()
{
    for (int p = UCT_MAX_THREADS - 1; p >= 0; --p) {
        delete[] node_pool[p];
        node_pool[p] = nullptr;
        node_free[p] = nullptr;
        node_fresh[p] = 0;
        thread_stats.free_nodes[p] = 0;
    }
}

bool spared(const uct_node* n, std::span<uct_node* const> spare)
{
    return std::find(spare.begin(), spare.end(), n) != spare.end();
}

// Drops one node's reference to its knowledge record; a record no node points at any
// more leaves its bucket for the free list. The scratch record is never counted.
void velm_release(uct_node& n)
{
    velm_record* rec = n.velm_rec;
    n.velm_rec = nullptr;
    if (rec == nullptr || rec == &velm_scratch)
        return;
    if (--rec->refs > 0)
        return;
    velm_record** link = &velm_table[rec->hash & UCT_BUCKET_MASK];
    while (*link != nullptr && *link != rec)
        link = &(*link)->next;
    if (*link == rec)
        *link = rec->next;
    rec->refs = 0;
    rec->next = velm_free;
    velm_free = rec;
    ++velm_free_count;
}

void push_free(int t, uct_node* n)
{
    n->in_use = 0;
    n->next = node_free[t];
    node_free[t] = n;
    ++thread_stats.free_nodes[t];
}

}  // namespace

int uct_init_threads(int batch)
{
    // The events and locks are objects of the program itself: made before start-up
    // runs, so nothing is left to fail here.
    cpus = std::clamp(processor_count(), 1, UCT_MAX_THREADS);
    for (thread_event& e : worker_done_event)
        e.reset();
    gc_done_event.reset();
    gc_running.store(false, std::memory_order_release);
    batch_size = batch;
    uct_threads_ready.store(true, std::memory_order_release);
    return 1;
}

void uct_wait_gc()
{
    if (gc_running.exchange(false, std::memory_order_acq_rel))
        gc_done_event.wait();
}

void uct_new_game(int size, int threads, int playouts)
{
    uct_wait_gc();
    threads_used = std::clamp(std::min(threads, cpus), 1, UCT_MAX_THREADS);
    playouts_per_thread = playouts / threads_used;
    search_move_count = 0;
    // The board core divides by the search's size, so it is never left out of range.
    if (size >= 1 && size <= MC_MAX_SIZE)
        search_size = size;
    mc_init_edge_line(search_size);
    if (mem_allocated)
        uct_reset_pools();
}

uct_memory_plan uct_plan_memory(int32_t mb, int32_t processors)
{
    uct_memory_plan plan{};
    const int64_t budget = static_cast<int64_t>(mb) * 1048576 - UCT_MEMORY_RESERVE;
    const int64_t pool_bytes = static_cast<int64_t>(processors) * static_cast<int64_t>(sizeof(uct_node));
    if (budget <= 0 || processors < 1)
        return plan;
    constexpr int64_t MAX_COUNT = std::numeric_limits<int32_t>::max();
    const int64_t n = budget / pool_bytes;
    if (processors > 1) {
        plan.share_count = static_cast<int32_t>(std::min(n / 10, MAX_COUNT));
        plan.velm_count = static_cast<int32_t>(std::min(n / 8, MAX_COUNT));
    }
    const int64_t rest = budget
                         - static_cast<int64_t>(plan.velm_count) * static_cast<int64_t>(sizeof(velm_record))
                         - static_cast<int64_t>(plan.share_count) * static_cast<int64_t>(sizeof(share_record));
    plan.nodes_per_thread = static_cast<int32_t>(std::clamp<int64_t>(rest / pool_bytes, 0, MAX_COUNT));
    return plan;
}

int uct_alloc_memory()
{
    if (mem_allocated)
        return 1;
    const uct_memory_plan plan = uct_plan_memory(memory_mb, cpus);
    if (plan.nodes_per_thread <= 0)
        return 0;
    share_count = plan.share_count;
    velm_count = plan.velm_count;
    if (cpus > 1) {
        share_records = new (std::nothrow) share_record[static_cast<size_t>(share_count)];
        velm_records = new (std::nothrow) velm_record[static_cast<size_t>(velm_count)];
        if (share_records == nullptr || velm_records == nullptr) {
            free_records();
            return 0;
        }
    }
    nodes_per_thread = plan.nodes_per_thread;
    for (int p = 0; p < cpus; ++p) {
        node_pool[p] = new (std::nothrow) uct_node[static_cast<size_t>(nodes_per_thread)];
        if (node_pool[p] == nullptr) {
            free_pools();
            free_records();
            nodes_per_thread = 0;
            return 0;
        }
    }
    mem_allocated = true;
    uct_reset_pools();
    return 1;
}

bool uct_prepare_memory()
{
    while (!uct_alloc_memory()) {
        if (memory_mb < UCT_MIN_MEMORY_MB)
            return false;
        memory_mb /= 2;
    }
    return true;
}

void uct_reset_pools()
{
    // No node is written here: the pools are hundreds of MB, and linking them into
    // free lists would touch every page before the first search could start.
    for (int p = 0; p < cpus; ++p) {
        node_free[p] = nullptr;
        node_fresh[p] = 0;
        thread_stats.free_nodes[p] = nodes_per_thread;
        thread_stats.collectable_nodes[p] = 0;
        share_node_count[p] = 0;
    }
    velm_free = nullptr;
    for (int i = velm_count - 1; i >= 0; --i) {
        velm_records[i].refs = 0;
        velm_records[i].next = velm_free;
        velm_free = &velm_records[i];
    }
    velm_free_count = velm_count;
    velm_table.fill(nullptr);
    // Every table, not only those of this game's threads: a later game with more
    // threads must not find chains into nodes that are free again.
    for (auto& table : node_table)
        table.fill(nullptr);
}

void uct_shutdown()
{
    uct_wait_gc();
    for (int t = 0; t < UCT_MAX_THREADS; ++t) {
        if (worker_run[t].exchange(0, std::memory_order_relaxed) != 0)
            worker_done_event[t].wait();
    }
    free_pools();
    free_records();
    nodes_per_thread = 0;
    velm_free = nullptr;
    velm_free_count = 0;
    velm_table.fill(nullptr);
    for (auto& table : node_table)
        table.fill(nullptr);
    mem_allocated = false;
}

uct_node* node_alloc(int t, std::span<uct_node* const> spare)
{
    ++thread_stats.node_allocs[t];
    uct_node* n = nullptr;
    if (node_free[t] == nullptr && node_fresh[t] < nodes_per_thread) {
        n = &node_pool[t][node_fresh[t]++];
    } else {
        if (node_free[t] == nullptr) {
            node_gc_step(t, spare);
            ++thread_stats.gc_runs[t];
            if (node_free[t] == nullptr) {
                ++thread_stats.failed_allocs[t];
                return nullptr;
            }
        }
        n = node_free[t];
        node_free[t] = n->next;
    }
    ++thread_stats.collectable_nodes[t];
    --thread_stats.free_nodes[t];
    n->in_use = 1;
    n->velm_rec = nullptr;
    n->in_share_list = 0;
    return n;
}

void node_gc_step(int t, std::span<uct_node* const> spare)
{
    int bucket = thread_stats.gc_cursor[t];
    for (int k = 0; k < UCT_GC_STEP_BUCKETS; ++k) {
        uct_node** link = &node_table[t][bucket];
        while (*link != nullptr) {
            uct_node* n = *link;
            if (n->visits < UCT_GC_STEP_VISITS && !spared(n, spare)) {
                *link = n->next;
                push_free(t, n);
                --thread_stats.collectable_nodes[t];
            } else {
                link = &n->next;
            }
        }
        bucket = (bucket + 1) & static_cast<int>(UCT_BUCKET_MASK);
    }
    thread_stats.gc_cursor[t] = bucket;
}

uct_node* node_find_key(int t, uint64_t hash, int color, int ko)
{
    for (uct_node* n = node_table[t][hash & UCT_BUCKET_MASK]; n != nullptr; n = n->next) {
        if (n->hash == hash && n->color == color && n->ko == ko)
            return n;
    }
    return nullptr;
}

uct_node* node_find(const mc_board& b, int t)
{
    return node_find_key(t, b.hash[b.mnum], b.to_move, b.ko);
}

int node_expanded_slot(const uct_node& node, int16_t point)
{
    for (int i = 0; i < node.children; ++i) {
        if (static_cast<int16_t>(node.cand_move[i]) == point)
            return i;
    }
    return -1;
}

int node_untried_slot(const uct_node& node, int16_t point)
{
    for (int i = node.children; i < node.candidates; ++i) {
        if (static_cast<int16_t>(node.cand_move[i]) == point)
            return i;
    }
    return -1;
}

uct_node* node_create(const mc_board& b, int t, int rules, std::span<uct_node* const> spare)
{
    uct_node* n = node_alloc(t, spare);
    if (n == nullptr)
        return nullptr;
    n->hash = b.hash[b.mnum];
    n->ply = b.mnum;
    n->color = b.to_move;
    n->ko = static_cast<int16_t>(b.ko);
    n->score = 0;
    n->candidates = 0;
    n->children = 0;
    n->threshold = 2;
    n->visits = 0;
    n->visits_published = 0;
    n->visits_received = 0;
    n->visits_mpi_sent = 0;
    n->explore_c = 0;
    node_init_candidates(b, *n, rules);
    uct_node*& head = node_table[t][n->hash & UCT_BUCKET_MASK];
    n->next = head;
    head = n;
    return n;
}

void node_attach_velm(uct_node& node, velm_record* rec)
{
    if (node.velm_rec == rec)
        return;
    if (rec != nullptr && rec != &velm_scratch)
        ++rec->refs;
    node.velm_rec = rec;
}

void uct_gc_full(int root_ply)
{
    for (int t = 0; t < threads_used; ++t) {
        for (uct_node*& head : node_table[t]) {
            uct_node** link = &head;
            while (*link != nullptr) {
                uct_node* n = *link;
                if (n->visits < UCT_GC_FULL_VISITS || static_cast<int64_t>(n->ply) <= root_ply) {
                    if (n->visits < UCT_GC_STEP_VISITS)
                        --thread_stats.collectable_nodes[t];
                    *link = n->next;
                    velm_release(*n);
                    push_free(t, n);
                } else {
                    link = &n->next;
                }
            }
        }
        int32_t& count = share_node_count[t];
        for (int i = 0; i < count;) {
            if (share_nodes[t][i]->in_use == 0)
                share_nodes[t][i] = share_nodes[t][--count];
            else
                ++i;
        }
    }
}
