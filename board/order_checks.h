// What a piece of reading kept of the point_adj_strings orders, for an answer stored
// under a recording: the orders it depended on, checked before the answer is given
// again, and the orders it left, put back with the answer. Both go into a ring of
// entries (list, length, values); Ring gives put(int) and get(uint64_t), its write
// position being where put goes next (a word_ring), and a run of puts.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "board/stone_links.h"

// The words of kept answers (list orders, registered points), written in turn into the
// array WORDS, WRITTEN counting the words ever written; an answer whose words were
// written over since must be made afresh.
template <auto& WORDS, uint64_t& WRITTEN> struct word_ring {
    static constexpr uint64_t SIZE = std::tuple_size_v<std::remove_reference_t<decltype(WORDS)>>;
    static_assert((SIZE & (SIZE - 1)) == 0);
    static void put(int v) { WORDS[WRITTEN++ & (SIZE - 1)] = static_cast<int16_t>(v); }
    // A run of puts: the write position taken once as the run starts and stored back
    // once as it ends, writing the same words as the same puts one by one. No other put
    // into the ring may come while a run is open.
    class run {
      public:
        run() = default;
        run(const run&) = delete;
        run& operator=(const run&) = delete;
        ~run() { WRITTEN = at_; }
        void put(int v) { WORDS[at_++ & (SIZE - 1)] = static_cast<int16_t>(v); }
        // Puts v[0], ..., v[n - 1]: as a plain copy when they do not run past the
        // array's end.
        void put_all(const uint16_t* v, int n)
        {
            uint64_t i = at_ & (SIZE - 1);
            if (i + static_cast<uint64_t>(n) <= SIZE) {
                int16_t* w = &WORDS[i];
                for (int k = 0; k < n; k++)
                    w[k] = static_cast<int16_t>(v[k]);
                at_ += static_cast<uint64_t>(n);
            } else {
                for (int k = 0; k < n; k++)
                    put(v[k]);
            }
        }

      private:
        uint64_t at_ = WRITTEN;
    };
    static int get(uint64_t at) { return WORDS[at & (SIZE - 1)]; }
    // The n words from at on in one piece, or nullptr when they run past the array's end.
    static const int16_t* words(uint64_t at, int n)
    {
        uint64_t i = at & (SIZE - 1);
        return i + static_cast<uint64_t>(n) <= SIZE ? &WORDS[i] : nullptr;
    }
    // The words written from start on are still there.
    static bool holds(uint64_t start) { return WRITTEN - start <= SIZE; }
};

// The forget of a memo whose answers outlive its spans: nothing.
inline void memo_outlives_span() {}

// The span of work in which a memo keeps its answers, DEPTH counting the spans open:
// the outermost one forgets them (FORGET) as it opens and as it closes.
template <int& DEPTH, void (*FORGET)() = memo_outlives_span> struct memo_span {
    memo_span()
    {
        if (DEPTH++ == 0)
            FORGET();
    }
    ~memo_span()
    {
        if (--DEPTH == 0)
            FORGET();
    }
    memo_span(const memo_span&) = delete;
    memo_span& operator=(const memo_span&) = delete;
};

// Marks a check entry that gives only the order of some of the list's strings among
// themselves.
inline constexpr int ORDER_AMONG = 0x100;

// The lists whose order at the recording's start the work depended on, as entries put
// into ring; returns how many words. Those are the lists a walk took in order, and the
// lists the work took some of the first strings out of without settling them: the two
// or more strings it did not take out keep their order among themselves behind the ones
// it put back, and that order is all the entry gives (ORDER_AMONG). A list the work only
// added strings to and took them out again ends in the order it began with.
template <class Ring> int put_read_orders(const adj_recording& r, Ring&)
{
    typename Ring::run ring;
    int words = 0;
    for (int i = 0; i < r.count; i++) {
        uint8_t flags = r.flags[i];
        uint8_t taken = r.taken[i];
        if (!(flags & ADJ_WALKED) && ((flags & ADJ_SETTLED) || taken == 0))
            continue;
        int n = r.len[i];
        if (flags & ADJ_WALKED)
            taken = 0;
        int kept = n - adj_taken_count[taken];
        ring.put(r.list[i]);
        ring.put(kept | (taken != 0 ? ORDER_AMONG : 0));
        if (taken == 0)
            ring.put_all(r.values[i].data(), n);
        else
            for (int k = 0; k < n; k++)
                if (!(taken & 1 << k))
                    ring.put(r.values[i][k]);
        words += 2 + kept;
    }
    return words;
}

// The lists the work left in another order than it found them, and every list whose
// first order it does not check in full, a settled one or one checked ORDER_AMONG
// (whatever order such a list had before, the work leaves it in this one), as entries
// put into ring; returns how many words.
template <class Ring> int put_changed_orders(const adj_recording& r, Ring&)
{
    typename Ring::run ring;
    int words = 0;
    for (int i = 0; i < r.count; i++) {
        int list = r.list[i];
        int n = r.len[i];
        uint8_t flags = r.flags[i];
        bool same = (flags & ADJ_WALKED) || (!(flags & ADJ_SETTLED) && r.taken[i] == 0);
        int k = 0;
        for (uint16_t c = point_adj_strings[list]; c != EOL && same; c = list_next[c], k++)
            if (k >= n || list_value[c] != r.values[i][k])
                same = false;
        if (same)
            continue;
        // The work leaves the list with the strings it found there.
        ring.put(list);
        ring.put(n);
        for (uint16_t c = point_adj_strings[list]; c != EOL; c = list_next[c])
            ring.put(list_value[c]);
        words += 2 + n;
    }
    return words;
}

// The string ids of stored entries as they are now: the same ids, or (string_ids_shifted)
// the ids from first on moved by shift, for strings the same moves made on a position
// with other ids in use.
struct string_ids_same {
    int operator()(int s) const { return s; }
};
struct string_ids_shifted {
    int first;
    int shift;
    int operator()(int s) const { return s >= first ? s + shift : s; }
};
// Whether ids leave every id as it is, so that the walks below may take the plain ones.
inline bool ids_unmoved(string_ids_same) { return true; }
inline bool ids_unmoved(string_ids_shifted ids) { return ids.shift == 0; }

// 1 when every list of the check entries from at on holds the stored order (or, for an
// ORDER_AMONG entry, holds the stored strings in that order among others).
template <class Ring, class Ids = string_ids_same>
bool orders_hold(const Ring& ring, uint64_t at, int words, Ids ids = {})
{
    if constexpr (!std::is_same_v<Ids, string_ids_same>)
        if (ids_unmoved(ids))
            return orders_hold(ring, at, words);
    uint64_t end = at + static_cast<uint64_t>(words);
    while (at < end) {
        int list = ring.get(at);
        int n = ring.get(at + 1);
        at += 2;
        if (n & ORDER_AMONG) {
            n &= ~ORDER_AMONG;
            assert(n <= ADJ_LIST_MAX);
            std::array<int, ADJ_LIST_MAX> want;
            for (int j = 0; j < n; j++)
                want[static_cast<size_t>(j)] = ids(ring.get(at + static_cast<uint64_t>(j)));
            int k = 0;
            for (uint16_t c = point_adj_strings[list]; c != EOL; c = list_next[c]) {
                int v = list_value[c];
                bool stored = false;
                for (int j = 0; j < n; j++)
                    stored |= want[static_cast<size_t>(j)] == v;
                if (!stored)
                    continue;
                // A stored string met after all n came: more than the entry names.
                if (k == n || want[static_cast<size_t>(k)] != v)
                    return false;
                k++;
            }
            if (k != n)
                return false;
        } else {
            uint16_t c = point_adj_strings[list];
            if (const int16_t* w = Ring::words(at, n)) {
                for (int k = 0; k < n; k++, c = list_next[c])
                    if (c == EOL || list_value[c] != ids(w[k]))
                        return false;
            } else {
                for (int k = 0; k < n; k++, c = list_next[c])
                    if (c == EOL || list_value[c] != ids(ring.get(at + static_cast<uint64_t>(k))))
                        return false;
            }
        }
        at += static_cast<uint64_t>(n);
    }
    return true;
}

// Writes value(0), value(1), ... over point_adj_strings[list] in place, which holds
// the same strings in some order, and returns hash (adj_order_hash's) with each pair of
// neighbours' word swapped for the new pair's; a pair that keeps both its strings keeps
// its word. Returns the number of values written.
template <class Value> int put_list_values(int list, uint64_t& hash, Value value)
{
    uint16_t c = point_adj_strings[list];
    if (c == EOL)
        return 0;
    uint16_t was = list_value[c];
    uint16_t now = value();
    list_value[c] = now;
    int n = 1;
    for (c = list_next[c]; c != EOL; c = list_next[c], n++) {
        uint16_t was_next = list_value[c];
        uint16_t now_next = value();
        list_value[c] = now_next;
        if (was != now || was_next != now_next)
            hash ^= adj_pair_word(list, was, was_next) ^ adj_pair_word(list, now, now_next);
        was = was_next;
        now = now_next;
    }
    return n;
}

// Puts the stored orders from at on back, keeping adj_order_hash: each list holds the
// same strings as when it was stored.
template <class Ring, class Ids = string_ids_same>
void get_changed_orders(const Ring& ring, uint64_t at, int words, Ids ids = {})
{
    if constexpr (!std::is_same_v<Ids, string_ids_same>)
        if (ids_unmoved(ids)) {
            get_changed_orders(ring, at, words);
            return;
        }
    uint64_t end = at + static_cast<uint64_t>(words);
    uint64_t hash = adj_order_hash;
    while (at < end) {
        int list = ring.get(at);
        [[maybe_unused]] int n = ring.get(at + 1);
        at += 2;
        [[maybe_unused]] int put =
            put_list_values(list, hash, [&] { return static_cast<uint16_t>(ids(ring.get(at++))); });
        assert(put == n);
    }
    adj_order_hash = hash;
}

// A stored answer is given inside an open recording: the lists it checks count as
// walked there (in full, whatever the answer checks of them), and the lists it is about
// to put back in their stored orders as settled, as those orders hold whenever the
// checks do. Call before get_changed_orders.
template <class Ring> void adj_note_stored(const Ring& ring, uint64_t at, int checks, int changed)
{
    if (!adj_record_on)
        return;
    uint64_t end = at + static_cast<uint64_t>(checks);
    while (at < end) {
        int list = ring.get(at);
        int n = ring.get(at + 1) & ~ORDER_AMONG;
        adj_note_walk(list);
        at += 2 + static_cast<uint64_t>(n);
    }
    end = at + static_cast<uint64_t>(changed);
    while (at < end) {
        int list = ring.get(at);
        int n = ring.get(at + 1);
        adj_recording& r = adj_record_top();
        adj_note(r, list);
        int i = r.entry[list];
        if (i >= 0)
            r.flags[i] |= ADJ_SETTLED;
        at += 2 + static_cast<uint64_t>(n);
    }
}
