// Small board queries shared by the connection evaluators. Every query takes NOSQUARE
// (a point beyond the edge) as a point that holds no string, is not empty and has no
// neighbours.
#pragma once

#include <array>
#include <bit>
#include <bitset>
#include <cstdint>

#include "analysis/analysis.h"
#include "analysis/class_reads.h"
#include "board/levels.h"
#include "tactics/tactics.h"

namespace conn_eval {

// A set of board points.
using point_bits = std::bitset<MAX_POINTS>;

// A set of points (NOSQUARE too) as words, walked in ascending order by the words' set
// bits: each(f) calls f(p) from a copy of each word, so a point added while it runs is
// not reached. A loop that needs to stop or go on
// early walks the words itself: for (k < WORDS) for (x = w[k]; x != 0; x &= x - 1),
// with the point at(k, x).
struct point_words {
    static constexpr size_t WORDS = (MAX_POINTS + 63) / 64;
    std::array<uint64_t, WORDS> w{};
    bool test(int p) const { return (w[static_cast<size_t>(p) >> 6] >> (p & 63)) & 1; }
    void set(int p) { w[static_cast<size_t>(p) >> 6] |= uint64_t{1} << (p & 63); }
    void reset(int p) { w[static_cast<size_t>(p) >> 6] &= ~(uint64_t{1} << (p & 63)); }
    // Sets p; 1 when it was not in the set, else 0.
    int add(int p)
    {
        uint64_t bit = uint64_t{1} << (p & 63);
        uint64_t& word = w[static_cast<size_t>(p) >> 6];
        int added = (word & bit) == 0;
        word |= bit;
        return added;
    }
    static int at(size_t k, uint64_t x) { return static_cast<int>(k * 64) + std::countr_zero(x); }
    template <class F>
    void each(F f) const
    {
        for (size_t k = 0; k < WORDS; k++)
            for (uint64_t x = w[k]; x != 0; x &= x - 1)
                f(at(k, x));
    }
};

inline bool on_board(int p)
{
    // Points fit int16_t and num_points is never negative: one unsigned 16-bit compare
    // against num_points in memory covers both bounds.
    static_assert(MAX_POINTS <= INT16_MAX);
    return static_cast<uint16_t>(p) < static_cast<uint16_t>(num_points);
}
inline bool empty_at(int p)
{
    return on_board(p) && point_string[p] == NOSTRING;
}
// The string at p; NOSTRING for an empty point or NOSQUARE.
inline int string_at(int p)
{
    return on_board(p) ? point_string[p] : NOSTRING;
}
inline bool holds(int p, int s)
{
    return s != NOSTRING && string_at(p) == s;
}
inline bool color_at(int p, int col)
{
    int s = string_at(p);
    return s != NOSTRING && string_color[s] == col;
}
inline int nbrs_of(int p, int col)
{
    return on_board(p) ? point_color_nbrs[2 * p + col] : 0;
}
inline int empty_nbrs(int p)
{
    return on_board(p) ? point_empty_nbrs[p] : 0;
}
inline int shape_at(int p)
{
    return on_board(p) ? point_shape[p] : 0;
}
inline int edge_of(int p)
{
    return on_board(p) ? point_edge[p] : EDGE_OFF_BOARD;
}
inline int libs_of(int s)
{
    return s == NOSTRING ? 0 : string_libcount[s];
}
inline bool threatened(int s)
{
    return s != NOSTRING && string_threat[s] != 0;
}
inline bool captured(int s)
{
    if (s == NOSTRING)
        return false;
    class_read(s, CLASS_TEST_CAPTURED);
    return string_aliveness[s] == CAPTURED;
}
// The owner of the empty point p is a CAPTURED string.
inline bool owner_captured(int p)
{
    return on_board(p) && captured(point_owner[p]);
}
inline int anchor_of(int s)
{
    return move_point[string_first_stone[s]];
}
inline bool is_liberty(int p, int s)
{
    return s != NOSTRING && on_board(p) && list_contains_sorted(static_cast<uint16_t>(p), string_libs[s]);
}
// A string of color with p as a liberty is in atari; false for NOSQUARE.
inline bool atari_string_at(int p, int color)
{
    if (!on_board(p))
        return false;
    for (uint16_t k = point_adj_strings[2 * p + color]; k != EOL; k = list_next[k])
        if (string_libcount[list_value[k]] == 1)
            return true;
    return false;
}
// The plain registration of depid at p alone, not recorded: what dep_insert_at does,
// skipped where p's slot knows depid already.
inline void register_point(int p, uint16_t depid)
{
    if (depid == NOSTRING || !on_board(p))
        return;
    uint16_t& slot = dep_known[static_cast<size_t>(p)][depid % DEP_KNOWN_SLOTS];
    if (slot != depid + 1)
        dep_insert_at(p, depid, slot);
}
inline void depend(int p, uint16_t depid)
{
    if (depid != NOSTRING && on_board(p))
        add_dependency(p, depid);
}
// f(n) for each neighbour of p in neighbour-run order; stops when f returns true.
template <class F>
inline void for_nbrs(int p, F f)
{
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++)
        if (f(p + nbr_offset[i]))
            return;
}

// board_hash as it was when the keeper was made, put back when it goes: the reads
// zero it, and the connection evaluation leaves it to the game position.
class hash_keeper {
public:
    hash_keeper() : saved_(board_hash) {}
    hash_keeper(const hash_keeper&) = delete;
    hash_keeper& operator=(const hash_keeper&) = delete;
    ~hash_keeper() { board_hash = saved_; }

private:
    std::array<uint32_t, 2> saved_;
};

// Trial moves on the reading path, every one taken back (in reverse order) when the
// stack goes out of scope, and board_hash restored after them.
class trial_moves {
public:
    trial_moves() : base_(move_count) {}
    trial_moves(const trial_moves&) = delete;
    trial_moves& operator=(const trial_moves&) = delete;
    ~trial_moves() { take_back_all(); }
    // Plays colour at p and registers p under depid; false for an occupied point, a
    // point off the board or a move the reading path refuses.
    bool play(int p, int color, uint16_t depid)
    {
        if (!empty_at(p))
            return false;
        int m = move_count;
        move_point[m] = static_cast<int16_t>(p);
        move_color[m] = static_cast<int8_t>(color);
        int r = make_move_update(m);
        move_count = m + 1;
        depend(p, depid);
        return r == 1;
    }
    void take_back_last()
    {
        if (move_count > base_) {
            move_count--;
            undo_move_update(move_count);
        }
    }
    void take_back_all()
    {
        while (move_count > base_)
            take_back_last();
    }

private:
    hash_keeper hash_;
    int base_;
};

// Whether the string at p escapes: side moves first, ko_owner may take kos. An empty
// point does not escape; a string above the level's liberty limit escapes unread.
// move receives the read's move, NOSQUARE when nothing was read. The read registers
// under depid (NOSTRING: nothing).
int link_escapes(int p, int side, int ko_owner, uint16_t depid, int16_t& move);
inline int link_escapes(int p, int side, int ko_owner, uint16_t depid)
{
    int16_t move = NOSQUARE;
    return link_escapes(p, side, ko_owner, depid, move);
}

// The shared liberty q lies straight between stones of a and b.
bool straight_between(int q, int a, int b);

} // namespace conn_eval
