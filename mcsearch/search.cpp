// The search driver: memory, time target, the search board, one worker per thread in
// use with the stop rules, the move choice, traces and logs, and the clean-up thread
// that prunes the trees once the search is over.
#include <algorithm>
#include <cstdio>

#include "board/levels.h"
#include "board/state.h"
#include "platform/log.h"
#include "mcsearch/cluster.h"
#include "mcsearch/mcsearch.h"
#include "platform/platform.h"

uct_clock_fn uct_clock = &tick_count;

static_assert(UCT_SEARCH_MOVES == MAX_MOVES);

namespace {

// Simulations between two stop tests.
constexpr int STOP_CHECK_SIMS = 1000;
// Share of won simulations (percent) at or beyond which the result is clear.
constexpr int64_t CLEAR_WIN_PCT = 95;
constexpr int64_t CLEAR_LOSS_PCT = 5;
constexpr int64_t RATE_RULE_SIMS = 5000;
constexpr int64_t PROVEN_RULE_SIMS = 10000;
constexpr float PROVEN_WIN = 0.9f;
// Proven children below this value are never chosen.
constexpr float PROVEN_CHOICE_MIN = 0.1f;
constexpr uint64_t WORKER_SEED_STEP = 3141596;

// Simulations a child needs before the walk descends through it.
int child_threshold(const mc_board& search, int t)
{
    int c = search.size == 9 ? 4 : 2;
    if (thread_stats.failed_allocs[t] > 0)
        return c * 8;
    if (thread_stats.gc_runs[t] > 0)
        return c * 4;
    if (thread_stats.free_nodes[t] < nodes_per_thread / 4)
        return c * 2;
    return c;
}

// The root bias of thread t from the root's knowledge record; none on 9x9 or
// without a record.
void set_root_bias(int t, const uct_node& root, int size)
{
    root_bias[t].fill(0.0f);
    if (size == 9 || root.velm_rec == nullptr)
        return;
    for (int q = 0; q < MC_CODES; ++q) {
        const float p = root.velm_rec->prior[q];
        root_bias[t][q] = p >= 1 ? p * 0.02f / (p + 750.0f) : -0.01f;
    }
}

void worker_end(int t, int64_t sims, int64_t length, mc_board* priv)
{
    thread_playouts[t] += static_cast<int32_t>(sims);
    stats_lock.enter();
    search_playouts[search_move_count] += static_cast<int32_t>(sims);
    playout_moves_total += length;
    // One trace file per cluster: rank 0's.
    if (priv != nullptr && my_rank == 0)
        uct_write_sgf(*priv, worker_params[t].handicap, "last_playout.sgf", t);
    stats_lock.leave();
    mc_free(priv);
    worker_done_event[t].set();
}

}  // namespace

uint32_t uct_time_target(uint32_t time_ms, int stones, int size, int moves_played)
{
    uint64_t t;
    if (stones > 0) {
        t = uint64_t{time_ms} * 7 / 8 / static_cast<uint64_t>(stones);
    } else if (size == 9) {
        t = time_ms / 13;
    } else {
        const int d = std::max(size * size / 3 - moves_played / 2, 30);
        t = time_ms / static_cast<uint64_t>(d);
        if (moves_played < 16)
            t = static_cast<uint64_t>(moves_played + 2) * t / 18;
    }
    if (t > 3000)
        t -= 500;
    if (t < 3000)
        t = t * 3 / 4;
    return static_cast<uint32_t>(t);
}

int uct_should_stop(const uct_stop_state& st, const uct_node& root)
{
    const int64_t s = st.sims;
    const int64_t e = st.elapsed_ms;
    const int64_t target = st.target_ms;
    if (s >= st.playout_limit || !st.run_flag || root.candidates == 1)
        return 1;
    if (e > target)
        return 1;
    if (s >= RATE_RULE_SIMS && e > target / 4) {
        const int64_t pct = st.zero_results * 100 / s;
        if (pct >= CLEAR_WIN_PCT || pct <= CLEAR_LOSS_PCT)
            return 1;
    }
    const int b = node_best_child(root);
    if (s >= PROVEN_RULE_SIMS && uct_proven(root.child[b]) && root.child[b].rate >= PROVEN_WIN)
        return 1;
    if (s < RATE_RULE_SIMS || e <= target / 2)
        return 0;
    if (st.pool_dry)
        return 1;
    const uint32_t best_visits = root.child[b].visits;
    const int c = node_second_child(root, best_visits, b);
    if (c == UCT_MAX_CHILDREN)
        return 0;
    // The lead the best move can still lose in the time left, at the rate so far.
    const int64_t reachable = (target - e) * s / e + root.child[c].visits;
    return best_visits >= reachable ? 1 : 0;
}

void uct_reset_search_stats()
{
    max_depth = 0;
    new_children = 0;
    expansions = 0;
    velm_calls = 0;
    velm_copies = 0;
    mpi_clear_counters();
    search_playouts[search_move_count] = 0;
    playout_moves_total = 0;
    for (int t = 0; t < threads_used; ++t) {
        thread_playouts[t] = 0;
        thread_stats.node_allocs[t] = 0;
        thread_stats.gc_runs[t] = 0;
        thread_stats.collectable_nodes[t] = 0;
        thread_stats.failed_allocs[t] = 0;
    }
}

void uct_worker(void* param)
{
    const uct_worker_param& p = *static_cast<const uct_worker_param*>(param);
    const int t = p.thread;
    const uint32_t start = uct_clock();
    const mc_board& search = *p.board;

    uct_node* root = node_find(search, t);
    if (root == nullptr) {
        root = node_create(search, t, p.rules);
        if (root == nullptr) {
            worker_end(t, 0, 0, nullptr);
            return;
        }
        if (root->candidates == 1) {
            root->visits++;
            root->child[0].visits++;
            worker_end(t, 0, 0, nullptr);
            return;
        }
    }
    velm_lock.enter();
    const int known = node_call_velm(const_cast<mc_board&>(search), *root, p.handicap, p.rules, t);
    if (known != 0)
        set_root_bias(t, *root, search.size);
    velm_lock.leave();
    if (known == 0) {
        worker_end(t, 0, 0, nullptr);
        return;
    }

    mc_board* priv = mc_new(search.seed + static_cast<uint64_t>(t) * WORKER_SEED_STEP);
    if (priv == nullptr) {
        worker_end(t, 0, 0, nullptr);
        return;
    }
    const int batch = std::max(batch_size, 1);
    int64_t sims = 0;
    int64_t zeros = 0;
    int64_t length = 0;
    int since_check = 0;
    for (;;) {
        const int threshold = child_threshold(search, t);
        // The time is read every few simulations, not only at the stop tests: on a
        // large board or a busy machine STOP_CHECK_SIMS simulations can take far
        // longer than the margin a short clock leaves.
        int done = 0;
        bool late = false;
        while (done < batch) {
            mc_copy(*priv, search);
            if (uct_simulate(*priv, p.handicap, p.rules, t, threshold) == 0)
                ++zeros;
            length += priv->mnum - search.mnum;
            ++done;
            if (done % UCT_TIME_CHECK_SIMS == 0 && tick_diff(uct_clock(), start) > p.target_ms) {
                late = true;
                break;
            }
        }
        sims += done;
        since_check += done;
        if (threads_used > 1)
            share_step(t);
        if (late)
            break;
        if (since_check < STOP_CHECK_SIMS)
            continue;
        since_check -= STOP_CHECK_SIMS;
        if (t == 0 && p.cluster)
            mpi_send_shares(root, search.size);
        uct_stop_state st{sims,
                          zeros,
                          tick_diff(uct_clock(), start),
                          p.target_ms,
                          playouts_per_thread,
                          worker_run[t].load(std::memory_order_relaxed) != 0,
                          node_pool_dry(t)};
        if (uct_should_stop(st, *root))
            break;
    }
    worker_end(t, sims, length, priv);
}

void uct_gc_thread(void* param)
{
    uct_gc_full(static_cast<const uct_worker_param*>(param)->ply);
    gc_done_event.set();
}

int uct_choose_move(const mc_board& b, int, float* win_rate)
{
    const uct_node* root = node_find(b, 0);
    if (root == nullptr || root->children == 0) {
        *win_rate = 0.5f;
        return MC_PASS;
    }
    int best = 0;
    double best_wins = -1;
    for (int i = 0; i < root->children; ++i) {
        const uct_child& c = root->child[i];
        if (uct_proven(c) && c.rate < PROVEN_CHOICE_MIN)
            continue;
        if (c.wins > best_wins) {
            best_wins = c.wins;
            best = i;
        }
    }
    *win_rate = root->child[best].rate;
    return root->cand_move[best];
}

int uct_search(int colour, int handicap, int rules, uint32_t time_ms, int stones, int log_flag, int mpi_flag,
               int group_size, float* win_rate)
{
    // In cluster mode every rank reaches the agreement below, whatever failed before
    // it, so no rank is left waiting in a collective call that another one skips.
    const uint32_t start = uct_clock();
    const int count = search_move_count;
    uct_search_status status = UCT_SEARCHED;
    float fail_rate = 0.5f;
    bool cluster_failed = false;
    if (!uct_threads_ready.load(std::memory_order_acquire))
        status = UCT_NOT_READY;
    if (status == UCT_SEARCHED && !uct_prepare_memory()) {
        fail_rate = 0.0f;
        status = UCT_NO_MEMORY;
    }
    if (status == UCT_SEARCHED && mpi_flag && mpi_setup_search(group_size) != 0) {
        // The search is aborted and the win rate left as it was.
        cluster_failed = true;
        status = UCT_NOT_READY;
    }
    uint32_t target = 0;
    mc_board* board = nullptr;
    if (status == UCT_SEARCHED) {
        target = uct_time_target(time_ms, stones, search_size, count);
        search_target_ms[count] = static_cast<int32_t>(target);
        uct_wait_gc();
        set_level(6);
        board = uct_new_board(handicap, colour);
        if (board == nullptr)
            status = UCT_NO_BOARD;
    }
    // The exchange and the gather run only when every rank can search; otherwise each
    // rank that can searches on its own.
    int cluster = 0;
    int32_t spent = -1;
    if (mpi_flag) {
        cluster = mpi_agree_ready(status == UCT_SEARCHED);
        if (!cluster && status == UCT_SEARCHED)
            log_message("MPI: another rank cannot search, this search runs without the cluster");
        // The ranks leave the agreement together; rank 0, which read the command
        // first, has spent the most of the move's time.
        const int32_t mine = tick_diff(uct_clock(), start);
        spent = mpi_root_elapsed(mine);
        if (!cluster || spent < mine)
            spent = -1;
    }
    if (status != UCT_SEARCHED) {
        if (!cluster_failed)
            *win_rate = fail_rate;
        uct_last_status = status;
        return PASS;
    }
    uct_reset_search_stats();

    char line[400];
    std::snprintf(line, sizeof line,
                  "Start search move %d using %d threads, %u ms, with %d+%d free (%d+%d used) nodes, %d+%d velm used "
                  "nodes, %d po/thread share, %d po/MPI share\n",
                  move_count + 1, threads_used, target, thread_stats.free_nodes[0], thread_stats.free_nodes[1],
                  nodes_per_thread - thread_stats.free_nodes[0], nodes_per_thread - thread_stats.free_nodes[1],
                  share_node_count[0], share_node_count[1], batch_size, STOP_CHECK_SIMS);
    log_message(line);

    // The workers time themselves from their own start: what the set-up above took
    // (on rank 0, in a cluster) comes off their target, so the move's time is the
    // target from the search's start.
    if (spent < 0)
        spent = tick_diff(uct_clock(), start);
    const int32_t worker_target = std::max<int32_t>(static_cast<int32_t>(target) - spent, 0);
    int started = 0;
    for (int i = 0; i < threads_used; ++i) {
        worker_params[i] = {rules, handicap, worker_target, i, board, 0, cluster, log_flag};
        worker_run[i].store(1, std::memory_order_relaxed);
        if (thread_start(uct_worker, &worker_params[i], true) != 0) {
            worker_run[i].store(0, std::memory_order_relaxed);
            break;
        }
        ++started;
    }
    for (int i = 0; i < started; ++i) {
        worker_done_event[i].wait();
        worker_run[i].store(0, std::memory_order_relaxed);
    }

    if (cluster)
        mpi_finish_exchange(board->size);
    const uct_node* root = node_find(*board, 0);
    share_merge(0);
    int move = uct_choose_move(*board, mpi_flag, win_rate);
    if (cluster)
        move = mpi_gather_move(move, root);
    if (root != nullptr && root->children > 0) {
        const int b = node_best_child(*root);
        if (move != root->cand_move[b]) {
            std::snprintf(line, sizeof line, "2 threads found different move %d %d\n", move, root->cand_move[b]);
            log_message(line);
        }
    }
    search_used_ms[count] = tick_diff(uct_clock(), start);
    if (root != nullptr && root->visits > 1) {
        if (my_rank == 0)
            uct_write_sgf(*board, handicap, "last-position.sgf");
        uct_log_stats(*board, *root, time_ms, stones, handicap, rules, log_flag, colour);
    }
    mc_free(board);

    worker_params[0].rules = rules;
    worker_params[0].handicap = handicap;
    worker_params[0].ply = count;
    worker_params[0].board = nullptr;
    // The flag goes up only for a thread that started, so nobody waits for a clean-up
    // that never runs; an event set before the flag stays set for the waiter.
    if (thread_start(uct_gc_thread, &worker_params[0], false) == 0)
        gc_running.store(true, std::memory_order_release);

    uct_last_status = UCT_SEARCHED;
    return mc_engine_point(move, search_size);
}
