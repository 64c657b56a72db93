// The tree policy: one simulation walks from the root to a leaf by the upper-confidence
// rule blended with RAVE, widens nodes as their visits grow, makes one node per new
// position, plays the leaf out and backs the result up with RAVE updates.
//
// Proven results live in the child entries: PROVEN_VISITS visits and value x
// PROVEN_VISITS wins, the value in rate. A proven loss of value 0 also marks a pruned
// or repeated-position move; selection skips it and widening may reuse its slot.
// Results along the path are for the colour to move at the deepest node, flipped at
// each level on the way up.
#include <algorithm>
#include <cmath>

#include "mcsearch/mcsearch.h"

namespace {

// Runs single simulations on a tree of nodes that are looked up by board position. The descent
// records each node and the slot chosen there, playing the moves on the caller's board, until a
// proven entry, a repetition, a rarely visited child, a second pass or a leaf ends it. The back-up
// then walks that record from the deepest level to the root, updating visits, wins, cached
// exploration terms and RAVE counts. Tried children fill the front of a node's candidate list in
// the same order as its child entries, an order that widening must preserve.
struct path_level {
    uct_node* node;
    int slot;
};

// Visits before a node's RAVE statistics stop being updated.
constexpr uint32_t RAVE_UPDATE_VISITS = 1000;
// Visits a node needs before the knowledge engine is asked about it.
constexpr uint32_t VELM_VISITS = 49;
// A node joins its thread's share list beyond these visits (the first on 9x9).
constexpr uint32_t SHARE_VISITS_9X9 = 19;
// The comparison is strict, so a node qualifies once it has 50 visits.
constexpr uint32_t SHARE_VISITS = 49;
// Higher than any real win rate, which favours a new child until its first result replaces the
// value.
constexpr float NEW_CHILD_RATE = 1.1f;

float rave_of(const uct_node& node, int i)
{
    return node.rave_visits[i] == 0 ? 0.0f : static_cast<float>(node.rave_wins[i]) / node.rave_visits[i];
}

// Raises the shared maximum without a lock. A failed exchange reloads seen, so the loop ends by
// itself when another thread has already recorded a greater depth; the weak form may also fail for
// no reason, which the loop absorbs.
void count_max_depth(int depth)
{
    int32_t seen = max_depth.load(std::memory_order_relaxed);
    while (depth > seen && !max_depth.compare_exchange_weak(seen, depth, std::memory_order_relaxed)) {
    }
}

// Takes r as 0 or 1 for the colour of the deepest node on the path. Because r is flipped after
// each level, the root included, the returned value is seen from the side opposing the root's
// colour: a path of one level with r = 1 returns 0.
int back_up(mc_board& b, std::span<const path_level> path, int r, int t)
{
    b.winner = static_cast<int16_t>(r);
    count_max_depth(static_cast<int>(path.size()));
    // The order matters: deeper moves enter amaf_color before the nodes above them make their RAVE
    // update.
    for (int level = static_cast<int>(path.size()) - 1; level >= 0; --level) {
        uct_node& node = *path[level].node;
        const int slot = path[level].slot;
        uct_child& child = node.child[slot];
        if (child.visits == 0)
            new_children.fetch_add(1, std::memory_order_relaxed);
        node_join_share_list(node, b.size, t);
        if (uct_proven(child)) {
            // If the side to move here has a proven win, the move that led here is a proven loss
            // for the other side. A rate of 0.95 becomes 0.05 one level up. Level 0 has no parent
            // entry to mark.
            if (level > 0 && child.rate > 0.5f) {
                const path_level& up = path[level - 1];
                uct_set_proven(up.node->child[up.slot], 1.0 - child.rate);
            }
        } else {
            // Proven entries skip this, since counting another visit would destroy the values that
            // mark them as proven.
            child.visits++;
            child.wins += static_cast<uint32_t>(r);
            child.rate = static_cast<float>(child.wins) / child.visits;
            child.inv_sqrt = std::sqrt(1.0f / child.visits);
        }
        node.visits++;
        // Cached so that selection needs no logarithm per child. The visit count has just been
        // raised to at least 1, which keeps the logarithm from going negative. At 100 visits the
        // value is about 0.97.
        node.explore_c = 0.45f * std::sqrt(std::log(static_cast<float>(node.visits)));
        // Overwrites what a playout or a deeper level left for this point, so the earliest tree
        // move there decides its colour.
        b.amaf_color[node.cand_move[slot]] = node.color;
        if (node.visits < RAVE_UPDATE_VISITS)
            node_rave_update(b, node, r);
        r = 1 - r;
    }
    return r;
}

}  // namespace

// Starting from -1 lets a candidate without RAVE samples, rated 0, still be picked; ties go to the
// earlier one. UCT_MAX_CANDIDATES is returned when nothing is left to try, and is not a usable
// index.
int node_best_untried(const uct_node& node)
{
    int best = UCT_MAX_CANDIDATES;
    float best_rate = -1.0f;
    for (int i = node.children; i < node.candidates; ++i) {
        float rate = rave_of(node, i);
        if (rate > best_rate) {
            best_rate = rate;
            best = i;
        }
    }
    return best;
}

// Turns untried candidate i into a child and returns its slot. The index i must lie between
// children and candidates. A slot holding a proven loss of value 0 is reused first, so that dead
// moves don't use up the limited child entries. With no slot available it returns 0 and changes
// nothing.
int node_expand_child(uct_node& node, int i, int children)
{
    int slot = children;
    for (int j = 0; j < children; ++j) {
        if (uct_proven(node.child[j]) && node.child[j].wins == 0) {
            slot = j;
            break;
        }
    }
    if (slot >= UCT_MAX_CHILDREN)
        return 0;

    uct_child& c = node.child[slot];
    c.visits = 0;
    c.wins = 0;
    c.visits_published = 0;
    c.wins_published = 0;
    // Only a proven pass child made by the knowledge call carries the mark 0.
    c.pass_mark = 1;
    c.score = node.score;
    c.parent_visits = node.visits;
    c.sent_visits.fill(0);
    c.sent_wins.fill(0);
    c.rate = NEW_CHILD_RATE;
    c.inv_sqrt = 0;
    // Read before the candidate data moves, while index i still refers to the new child's move.
    c.rave_rate = rave_of(node, i);

    auto move_candidate = [&node](int to, int from) {
        node.cand_move[to] = node.cand_move[from];
        node.rave_visits[to] = node.rave_visits[from];
        node.rave_wins[to] = node.rave_wins[from];
        node.prior[to] = node.prior[from];
    };
    // The new move overwrites the dead one, and the last candidate fills the gap it leaves. With
    // 10 candidates, slot 1 reused and i = 6, entry 6 goes to 1, entry 9 goes to 6, and 9
    // candidates remain.
    if (slot < children) {
        // The proven-lost move in the slot leaves the list.
        move_candidate(slot, i);
        const int last = node.candidates - 1;
        if (last != i)
            move_candidate(i, last);
        node.candidates--;
    } else if (slot != i) {
        // All four arrays are swapped together, because they share the candidate index.
        std::swap(node.cand_move[slot], node.cand_move[i]);
        std::swap(node.rave_visits[slot], node.rave_visits[i]);
        std::swap(node.rave_wins[slot], node.rave_wins[i]);
        std::swap(node.prior[slot], node.prior[i]);
    }
    // A reused slot was already counted as a child.
    if (slot == children)
        node.children++;
    return slot;
}

int node_select_child(const uct_node& node, int depth, int t)
{
    // The weight of RAVE shrinks as visits grow: 1 at no visits, 0.5 at 500.
    const float beta = std::sqrt(500.0f / (3.0f * node.visits + 500.0f));
    int best = UCT_MAX_CHILDREN;
    float best_score = -1.0f;
    for (int i = 0; i < node.children; ++i) {
        const uct_child& c = node.child[i];
        float score;
        if (uct_proven(c)) {
            if (c.wins == 0)
                continue;
            // The extra 0.1 puts a proven win ahead of an unproven child with the same value.
            score = c.rate + (c.rate > 0.5f ? 0.1f : 0.0f);
        } else {
            float g = c.rate + c.inv_sqrt * node.explore_c;
            if (depth == 0) {
                const float bias = root_bias[t][node.cand_move[i]];
                g += bias;
                // The root bias counts double outside 0.3 to 0.7 and triple outside 0.1 to 0.9: at
                // a rate of 0.95 a bias of 0.02 adds 0.06.
                if (c.rate > 0.7f || c.rate < 0.3f)
                    g += bias;
                if (c.rate > 0.9f || c.rate < 0.1f)
                    g += bias;
            }
            score = beta * c.rave_rate + (1.0f - beta) * g;
        }
        if (score > best_score) {
            best_score = score;
            best = i;
        }
    }
    // Still UCT_MAX_CHILDREN if every child was skipped as a proven loss of value 0; the caller
    // must test for it.
    return best;
}

// A proven win of at least 0.9 beats any visit count. Otherwise the most visited unproven child is
// chosen, the later slot on a tie. Slot 0 is the fallback, even when the node has no children, so
// callers check for that first.
int node_best_child(const uct_node& node)
{
    int proven_best = -1;
    float proven_value = 0.0f;
    for (int i = 0; i < node.children; ++i) {
        if (uct_proven(node.child[i]) && node.child[i].rate > proven_value) {
            proven_value = node.child[i].rate;
            proven_best = i;
        }
    }
    if (proven_best >= 0 && proven_value >= 0.9f)
        return proven_best;
    int best = 0;
    uint32_t best_visits = uct_proven(node.child[0]) ? 0 : node.child[0].visits;
    for (int i = 1; i < node.children; ++i) {
        if (!uct_proven(node.child[i]) && node.child[i].visits >= best_visits) {
            best = i;
            best_visits = node.child[i].visits;
        }
    }
    return best;
}

// Finds the next child by visits after the given one; with visits 40, 25 and 30 and best slot 0 it
// returns slot 2. UCT_MAX_CHILDREN means there is none.
int node_second_child(const uct_node& node, uint32_t best_visits, int best_slot)
{
    int second = UCT_MAX_CHILDREN;
    uint32_t second_visits = 0;
    for (int i = 0; i < node.children; ++i) {
        const uint32_t v = node.child[i].visits;
        if (v > best_visits || (v == best_visits && i <= best_slot))
            continue;
        if (second == UCT_MAX_CHILDREN || v > second_visits) {
            second = i;
            second_visits = v;
        }
    }
    return second;
}

// Plays moves on b and leaves them there, so the caller needs a board at the root position for
// each call.
int uct_simulate(mc_board& b, int handicap, int rules, int t, int child_threshold)
{
    std::array<path_level, MC_TREE_MOVES> path;
    // The nodes on the path, which the clean-up of a dry pool must spare.
    std::array<uct_node*, MC_TREE_MOVES> on_path;
    int depth = 0;
    int r = 0;
    for (;;) {
        uct_node* node = node_find(b, t);
        if (node == nullptr)
            node = node_create(b, t, rules, std::span<uct_node* const>(on_path.data(), static_cast<size_t>(depth)));
        if (node == nullptr || node->children == 0) {
            r = po_playout(b, rules, handicap);
            break;
        }
        // The lock is only tried, so a busy knowledge engine doesn't stall the simulation. The
        // record stays null in that case, and a later visit tries again.
        if (node->visits > VELM_VISITS && node->velm_rec == nullptr && velm_lock.try_enter()) {
            node_call_velm(b, *node, handicap, rules, t);
            velm_lock.leave();
        }
        // The back-up of this simulation brings the node to UCT_GC_STEP_VISITS, so it leaves the
        // collectable count now.
        if (node->visits == UCT_GC_STEP_VISITS - 1)
            thread_stats.collectable_nodes[t]--;

        int slot;
        if (node->visits >= node->threshold && node->children < node->candidates
            && node->children < UCT_MAX_CHILDREN) {
            // The gap to the next widening grows by about half each time: a threshold of 10
            // becomes 17, then 27.
            node->threshold += node->threshold / 2 + 2;
            slot = node_expand_child(*node, node_best_untried(*node), node->children);
            expansions.fetch_add(1, std::memory_order_relaxed);
        } else {
            slot = node_select_child(*node, depth, t);
            if (slot == UCT_MAX_CHILDREN) {
                // Each child is a proven loss of value 0. Slot 0 stands in for a choice, and the
                // lowered threshold lets the next visit widen if untried candidates remain.
                slot = 0;
                node->threshold = node->visits;
            }
        }
        path[depth] = {node, slot};
        on_path[depth] = node;
        depth++;
        uct_child& child = node->child[slot];

        // A proven result ends the descent before the move is played, and no playout is needed.
        if (uct_proven(child)) {
            if (child.rate <= 0.5f) {
                r = 0;
                if (depth > 1) {
                    const path_level& up = path[depth - 2];
                    uct_set_proven(up.node->child[up.slot], std::max(1.0 - child.rate, 0.001));
                }
            } else {
                r = 1;
            }
            break;
        }

        const int move = node->cand_move[slot];
        mc_play(b, move, b.to_move);
        // Repetition is tested on a child's first visit. The zero value makes selection skip the
        // move and widening reuse its slot.
        if (child.visits == 0 && move != MC_PASS && mc_is_repetition(b)) {
            uct_set_proven(child, 0.0);
            child.wins_published = 0;
            child.rave_rate = 0;
            node->rave_wins[slot] = 0;
            r = 0;
            break;
        }
        // Below the threshold the child gets playouts without a node of its own, which saves pool
        // space. The depth test keeps the path arrays from overflowing.
        if (child.visits < static_cast<uint32_t>(child_threshold) || depth == MC_TREE_MOVES) {
            if (child.visits == 0) {
                // Clears the starting rate of 1.1, which is no real result.
                child.rate = 0;
                child.wins = 0;
                child.wins_published = 0;
            }
            r = po_playout(b, rules, handicap);
            break;
        }
        // Recorded moves below 2 are passes, so this detects a pass answering a pass.
        if (b.mnum >= 2 && b.moves[b.mnum - 2] < 2 && move == MC_PASS) {
            if (b.to_move == MC_WHITE)
                b.passcount[MC_WHITE]++;
            r = po_playout(b, rules, handicap);
            break;
        }
    }
    // The root had no usable node, so there is no path to update and the result is returned
    // without a flip.
    if (depth == 0) {
        b.winner = static_cast<int16_t>(r);
        return r;
    }
    return back_up(b, std::span<const path_level>(path.data(), static_cast<size_t>(depth)), r, t);
}

// The flag is set even when the list is full, so a node is considered once and can't be listed
// twice. On 9x9 a node qualifies from 20 visits, otherwise from 50.
void node_join_share_list(uct_node& node, int size, int t)
{
    if (node.in_share_list || !(node.visits > SHARE_VISITS || (size == 9 && node.visits > SHARE_VISITS_9X9)))
        return;
    node.in_share_list = 1;
    if (share_node_count[t] < UCT_SHARE_NODES - 1)
        share_nodes[t][share_node_count[t]++] = &node;
}
