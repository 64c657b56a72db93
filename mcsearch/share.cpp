// Sharing between the search threads: each worker publishes the changes of its busy
// nodes as records on a list of its own, reads the other workers' lists at its own pace
// into its own tree, and recycles its records once every thread has read them.
//
// A list has one writer and is read without a lock. The writer fills a record
// completely, then links it in with a release store (the last record's next, or the
// head of an empty list); a reader reaches a record only through an acquire load of
// that link, so it sees every field the writer filled. Records are never changed again
// while on a list, except for read_mask, which readers change under share_lock.
//
// A reader marks a record as read (under share_lock, with a release fetch_or of the mask)
// only after it has merged it and loaded the link that led to it; the writer frees a
// record only after it has seen (acquire) every thread's bit on a later record. So no
// reader still looks at a record that goes back to the free list, and the next owner's
// writes come after every reader's last read (the free list passes through
// share_lock). Each reader reads in list order, so the records every thread has read
// form a prefix of the list; the newest of them stays as the head, because the
// readers' positions point at the last record they read.
#include <algorithm>
#include <cmath>

#include "mcsearch/mcsearch.h"

namespace {

// The bits of every thread in use.
int32_t all_threads_mask()
{
    return static_cast<int32_t>((1u << threads_used) - 1);
}

// Pops the head of the free list; the caller holds share_lock.
share_record* pop_free_locked()
{
    share_record* rec = share_free_list;
    if (rec == nullptr)
        return nullptr;
    // Relaxed: the free list's links are only used under share_lock.
    share_free_list = rec->next.load(std::memory_order_relaxed);
    --share_free_count;
    rec->in_use = 1;
    return rec;
}

// Adds one record to reader r's node.
void merge_record(int r, uct_node& node, const share_record& rec)
{
    const int n = std::clamp(rec.children, 0, UCT_MAX_CHILDREN);
    if (node.children < UCT_MAX_CHILDREN) {
        // The record's child with the most added visits, the first of equals.
        int16_t point = MC_PASS;
        int32_t most = 0;
        for (int i = 0; i < n; ++i) {
            if (rec.visits[i] > most) {
                most = rec.visits[i];
                point = rec.moves[i];
            }
        }
        if (node_expanded_slot(node, point) < 0) {
            const int i = node_untried_slot(node, point);
            if (i >= 0)
                node_expand_child(node, i, node.children);
        }
    }

    const uint32_t before = node.visits;
    for (int i = 0; i < n; ++i) {
        const int slot = node_expanded_slot(node, rec.moves[i]);
        if (slot < 0 || uct_proven(node.child[slot]))
            continue;
        uct_child& c = node.child[slot];
        if (rec.visits[i] == SHARE_PROVEN) {
            c.visits = PROVEN_VISITS;
            c.wins = static_cast<uint32_t>(rec.wins[i]);
            c.rate = static_cast<float>(static_cast<double>(c.wins) / PROVEN_VISITS);
            c.inv_sqrt = 0;
            continue;
        }
        // A delta below zero never comes from a writer's counts; it is not added.
        if (rec.visits[i] < 0 || rec.wins[i] < 0)
            continue;
        const auto dv = static_cast<uint32_t>(rec.visits[i]);
        const auto dw = static_cast<uint32_t>(rec.wins[i]);
        node.visits += dv;
        c.visits += dv;
        c.visits_published += dv;
        c.wins += dw;
        c.wins_published += dw;
        if (c.visits > 0) {
            c.rate = static_cast<float>(c.wins) / c.visits;
            c.inv_sqrt = std::sqrt(1.0f / c.visits);
        }
    }
    const uint32_t grown = node.visits - before;
    node.visits_received += grown;
    // The node's own published count grows with what came in, so that a node changed
    // only by merges is not published again.
    node.visits_published += grown;
    // A node that leaves the lightly visited range here is no longer collectable; the
    // tree counts that only for the visit that takes it from 2 to 3.
    if (before < UCT_GC_STEP_VISITS && node.visits >= UCT_GC_STEP_VISITS)
        --thread_stats.collectable_nodes[r];
    // Not for a node still without visits, whose logarithm has no value.
    if (node.visits > 0)
        node.explore_c = 0.45f * std::sqrt(std::log(static_cast<float>(node.visits)));
}

}  // namespace

void share_clear()
{
    for (int w = 0; w < UCT_MAX_THREADS; ++w) {
        // Relaxed: no worker runs while the lists are reset; starting the workers
        // publishes the reset to them.
        share_head[w].store(nullptr, std::memory_order_relaxed);
        share_tail[w] = nullptr;
        share_read_pos[w].fill(nullptr);
    }
    share_free_list = nullptr;
    for (int i = share_count - 1; i >= 0; --i) {
        share_record& rec = share_records[i];
        rec.in_use = 0;
        // Relaxed: as above, no worker runs.
        rec.read_mask.store(0, std::memory_order_relaxed);
        rec.next.store(share_free_list, std::memory_order_relaxed);
        share_free_list = &rec;
    }
    share_free_count = share_count;
    share_min_free = share_count;
    share_alloc_fails = 0;
    for (int t = 0; t < threads_used; ++t) {
        shares_sent[t] = 0;
        shares_recv[t] = 0;
        shares_dropped[t] = 0;
    }
}

share_record* share_alloc()
{
    share_lock.enter();
    share_record* rec = pop_free_locked();
    share_lock.leave();
    return rec;
}

void share_publish(int w, uct_node& node)
{
    if (node.visits == node.visits_published)
        return;
    share_lock.enter();
    share_record* rec = pop_free_locked();
    if (rec == nullptr)
        ++share_alloc_fails;
    share_lock.leave();
    if (rec == nullptr)
        return;

    node.visits_published = node.visits;
    rec->hash = node.hash;
    rec->color = node.color;
    rec->ko = node.ko;
    rec->ply = static_cast<int32_t>(node.ply);
    rec->children = node.children;
    rec->candidates = node.candidates;
    // Relaxed: both are published with the record by the release store that links it.
    rec->read_mask.store(static_cast<int32_t>(1u << w), std::memory_order_relaxed);
    rec->next.store(nullptr, std::memory_order_relaxed);
    for (int i = 0; i < node.candidates; ++i)
        rec->moves[i] = static_cast<int16_t>(node.cand_move[i]);
    for (int i = 0; i < node.children; ++i) {
        uct_child& c = node.child[i];
        if (uct_proven(c)) {
            rec->visits[i] = SHARE_PROVEN;
            rec->wins[i] = static_cast<int32_t>(c.wins);
        } else {
            rec->visits[i] = static_cast<int32_t>(c.visits - c.visits_published);
            rec->wins[i] = static_cast<int32_t>(c.wins - c.wins_published);
        }
        c.visits_published = c.visits;
        c.wins_published = c.wins;
    }

    // Release: a reader that loads this link (acquire) sees the whole record.
    if (share_tail[w] == nullptr)
        share_head[w].store(rec, std::memory_order_release);
    else
        share_tail[w]->next.store(rec, std::memory_order_release);
    share_tail[w] = rec;
    ++shares_sent[w];
}

void share_recycle(int w)
{
    // Relaxed: only this thread, the writer, changes its head and its records' links.
    share_record* head = share_head[w].load(std::memory_order_relaxed);
    if (head == nullptr)
        return;
    const int32_t all = all_threads_mask();
    // The newest record of the prefix every thread has read. Acquire: every reader
    // marked a record after its last look at it and at the records before it.
    share_record* keep = nullptr;
    int freed = 0;
    for (share_record* rec = head; rec != nullptr; rec = rec->next.load(std::memory_order_relaxed)) {
        if ((rec->read_mask.load(std::memory_order_acquire) & all) != all)
            break;
        if (keep != nullptr)
            ++freed;
        keep = rec;
    }
    if (keep == nullptr || keep == head)
        return;

    share_record* last = head;
    for (int i = 1; i < freed; ++i)
        last = last->next.load(std::memory_order_relaxed);
    share_lock.enter();
    for (share_record* rec = head; rec != keep; rec = rec->next.load(std::memory_order_relaxed))
        rec->in_use = 0;
    // Relaxed: the free list's links are only used under share_lock.
    last->next.store(share_free_list, std::memory_order_relaxed);
    share_free_list = head;
    share_free_count += freed;
    share_lock.leave();
    // Release, though no reader starts from the head any more: every reader has read
    // keep, so each starts from its own position.
    share_head[w].store(keep, std::memory_order_release);
}

void share_merge(int reader)
{
    const int32_t bit = static_cast<int32_t>(1u << reader);
    for (int w = 0; w < threads_used; ++w) {
        if (w == reader)
            continue;
        share_record* pos = share_read_pos[reader][w];
        // Acquire: the link was stored with release after its record was filled.
        share_record* rec = pos != nullptr ? pos->next.load(std::memory_order_acquire)
                                           : share_head[w].load(std::memory_order_acquire);
        while (rec != nullptr) {
            // Relaxed: only this thread sets its own bit.
            if ((rec->read_mask.load(std::memory_order_relaxed) & bit) == 0) {
                uct_node* node = node_find_key(reader, rec->hash, rec->color, rec->ko);
                if (node == nullptr) {
                    ++shares_dropped[reader];
                } else {
                    ++shares_recv[reader];
                    merge_record(reader, *node, *rec);
                }
                share_lock.enter();
                share_read_pos[reader][w] = rec;
                // Release: the writer frees the record only after seeing this bit
                // (acquire), so the merge's reads come before any reuse.
                rec->read_mask.fetch_or(bit, std::memory_order_release);
                share_lock.leave();
            }
            // Acquire: as for the first link.
            rec = rec->next.load(std::memory_order_acquire);
        }
    }
}

void share_step(int t)
{
    if (threads_used < 2)
        return;
    share_recycle(t);
    for (int i = 0; i < share_node_count[t]; ++i)
        share_publish(t, *share_nodes[t][i]);
    share_lock.enter();
    share_min_free = std::min(share_min_free, share_free_count);
    share_lock.leave();
    share_merge(t);
}
