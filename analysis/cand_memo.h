// The unsearched attacking and defending moves of a string (tac_attack_list and
// tac_defence_list) that the life sources' capture and saving moves ask for, and those
// capture and saving moves of a whole army (army_capture_moves and army_saving_moves
// into an empty list), asked for while the army pass runs (cand_memo_scope): the sources
// of armies that share a threatened neighbour, and the second look at an army, ask for
// the same lists again, and so does the pass of a later evaluation on the same
// position (a take-back to a position valued before). The lists are kept from one
// evaluation to the next, two states by string: the last one asked and the one before
// it, so that two positions valued in turn (a move, then its take-back) do not push out
// each other's; and eight by army, the ones asked longest ago making room, so that a
// reading's root keeps its armies' moves over the positions it values below.
//
// What a string's list reads: the board and its strings only (the tactical move
// generators read no figure of the evaluation), with point_adj_strings in the order it
// finds them, and the pruning tables of play_level. An army's moves read besides its
// list of strings, their tactical threats, capture and save points and the eye records
// at their anchors (the vital points): those are its figure words, kept with the answer
// and compared before it is given again. So an answer is only given on the same board,
// reading path, reading hash and level as the work it stores, with the lists whose
// order the work depended on in the orders it found them in (the race memo's traces, in
// its ring), and for an army with the same figure words. The other traces are those of
// the work's reads (node steps, reads, tac_nodes), which a stored answer puts back. A
// list longer than CAND_LIST_MAX, figures beyond ARMY_FIGURES_MAX words, or work done
// while the cell pool ran dry are not kept.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/race_memo.h"
#include "board/lists.h"
#include "tactics/tactics.h"

inline constexpr int CAND_LIST_MAX = 24;
// Which list of a string: the defending moves, or the attacking ones.
inline constexpr int CAND_DEFENCE = 0;
inline constexpr int CAND_ATTACK = 1;

struct cand_list_entry {
    kept_traces kept;
    int16_t count = 0;
    int16_t level = 0; // play_level of the work
    int16_t string = NOSTRING; // the string and its list (CAND_DEFENCE or CAND_ATTACK)
    int16_t which = 0;
    std::array<int16_t, CAND_LIST_MAX> values{};
};

// The states kept by string (by army), with when each was last asked or kept.
inline constexpr int CAND_WAYS = 2;
inline constinit uint32_t cand_ways_clock = 0;
template <class Entry, int WAYS = CAND_WAYS> struct cand_ways {
    static constexpr int COUNT = WAYS;
    std::array<Entry, WAYS> way{};
    std::array<uint32_t, WAYS> used{};
    // Way w was asked now.
    void touch(int w) { used[static_cast<size_t>(w)] = ++cand_ways_clock; }
    // The way a new answer goes into: the one asked or kept longest ago.
    Entry& next()
    {
        int w = 0;
        for (int i = 1; i < WAYS; i++)
            if (used[static_cast<size_t>(i)] < used[static_cast<size_t>(w)])
                w = i;
        touch(w);
        return way[static_cast<size_t>(w)];
    }
};

inline constinit std::array<std::array<cand_ways<cand_list_entry>, MAX_STRINGS>, 2> cand_memo{};
// The lists the eye evaluation asks for (kept_eye_candidates), on the positions of its
// trial moves as well: by string, list and position, spread over the slots by a hash.
// An evaluation asks for some hundreds.
inline constexpr int CAND_EYE_BITS = 10;
inline constinit std::array<cand_ways<cand_list_entry>, 1 << CAND_EYE_BITS> cand_eye_memo{};

// An army's capture (CAND_ATTACK) or saving (CAND_DEFENCE) moves with its figure words.
inline constexpr int ARMY_FIGURES_MAX = 48;
struct army_figures {
    std::array<int16_t, ARMY_FIGURES_MAX> words{};
    int count = 0;
    bool overflow = false;
    void put(int v)
    {
        if (count < ARMY_FIGURES_MAX)
            words[static_cast<size_t>(count++)] = static_cast<int16_t>(v);
        else
            overflow = true;
    }
    bool operator==(const army_figures& o) const
    {
        if (count != o.count || overflow || o.overflow)
            return false;
        for (int i = 0; i < count; i++)
            if (words[static_cast<size_t>(i)] != o.words[static_cast<size_t>(i)])
                return false;
        return true;
    }
};
struct army_moves_entry {
    cand_list_entry moves; // the answer, with its traces
    army_figures figures;
};
// An army's moves are asked on every position the reading values, and again when it
// comes back to one: more states are kept by army than by string.
inline constexpr int ARMY_MOVES_WAYS = 8;
using army_moves_ways = cand_ways<army_moves_entry, ARMY_MOVES_WAYS>;
inline constinit std::array<std::array<army_moves_ways, MAX_ARMIES>, 2> army_moves_memo{};
inline constinit int64_t army_moves_hits = 0;
inline constinit uint32_t cand_memo_serial = 1; // entries of other serials are void
inline constinit int cand_memo_depth = 0;       // scopes open
// Off: every list is made afresh. Lists answered from the memo since start-up.
inline constinit bool cand_memo_on = true;
inline constinit int64_t cand_memo_hits = 0;

// Forgets every kept list.
inline void cand_memo_drop()
{
    if (++cand_memo_serial == 0) {
        for (auto& side : cand_memo)
            side.fill(cand_ways<cand_list_entry>{});
        cand_eye_memo.fill(cand_ways<cand_list_entry>{});
        for (auto& side : army_moves_memo)
            side.fill(army_moves_ways{});
        cand_memo_serial = 1;
    }
}

// While one is alive, kept_candidates and kept_army_moves answer from the memo and keep
// what they make; the lists stay kept when the last one ends, each for its own state.
using cand_memo_scope = memo_span<cand_memo_depth>;

namespace cand_memo_detail {

inline cell_list make_list(int which, uint16_t s)
{
    return which == CAND_ATTACK ? tac_attack_list(s) : tac_defence_list(s);
}

// The kept values as a new list, first value first.
inline cell_list list_of(const cand_list_entry& e)
{
    cell_list out = EOL;
    uint16_t* link = &out;
    for (int i = 0; i < e.count; i++) {
        uint16_t c = list_take_cell();
        if (c == EOL)
            break;
        list_value[c] = static_cast<uint16_t>(e.values[static_cast<size_t>(i)]);
        list_next[c] = EOL;
        *link = c;
        link = &list_next[c];
    }
    return out;
}

} // namespace cand_memo_detail

// Keeps the values of l in r when they fit; false when they do not.
inline bool keep_values(cell_list l, cand_list_entry& r)
{
    int n = 0;
    for (uint16_t c = l; c != EOL; c = list_next[c]) {
        if (n == CAND_LIST_MAX)
            return false;
        r.values[static_cast<size_t>(n++)] = static_cast<int16_t>(list_value[c]);
    }
    r.count = static_cast<int16_t>(n);
    return true;
}

// Whether keep_values can keep l: it holds CAND_LIST_MAX values at most.
inline bool values_fit(cell_list l)
{
    int n = 0;
    for (uint16_t c = l; c != EOL; c = list_next[c])
        if (++n > CAND_LIST_MAX)
            return false;
    return true;
}

// Whether list l holds the kept values of e, in order.
inline bool same_values(cell_list l, const cand_list_entry& e)
{
    int i = 0;
    for (uint16_t c = l; c != EOL; c = list_next[c])
        if (i == e.count || list_value[c] != static_cast<uint16_t>(e.values[static_cast<size_t>(i++)]))
            return false;
    return i == e.count;
}

// A way of ways that holds an answer for this state (hold(entry) says), or -1. Two that
// hold were made by the same work on the same state, and give the same answer.
template <class Ways, class Holds> int cand_way_holding(const Ways& ways, Holds hold)
{
    for (int w = 0; w < Ways::COUNT; w++)
        if (hold(ways.way[static_cast<size_t>(w)]))
            return w;
    return -1;
}

// Whether kept lists are answered and kept now, for a list of string s.
inline bool cand_lists_on(uint16_t s)
{
    return cand_memo_depth > 0 && cand_memo_on && board_changing == 0 && s < MAX_STRINGS &&
           adj_record_depth + 1 <= ADJ_RECORDINGS;
}

// The list of s from the states kept in ways (its traces put back) when one is this
// state, otherwise made and kept there.
inline cell_list kept_list_in(cand_ways<cand_list_entry>& ways, int which, uint16_t s)
{
    int w = cand_way_holding(ways, [&](const cand_list_entry& e) {
        return e.string == s && e.which == which && e.level == play_level && traces_hold(e.kept, cand_memo_serial);
    });
    if (w >= 0) {
        ways.touch(w);
        const cand_list_entry& slot = ways.way[static_cast<size_t>(w)];
#ifdef VELM_CAND_MEMO_VERIFY
        race_verify_state before = race_verify_state::now();
        put_back_traces_and_reads(slot.kept);
        race_verify_state expect = race_verify_state::now();
        before.restore();
        cell_list fresh = cand_memo_detail::make_list(which, s);
        bool same = same_values(fresh, slot);
        race_verify().lists++;
        race_verify().check(same, expect, which == CAND_ATTACK ? "attack list" : "defence list");
        return fresh;
#else
        put_back_traces_and_reads(slot.kept);
        cand_memo_hits++;
        return cand_memo_detail::list_of(slot);
#endif
    }
    trace_watch watch(true);
    cell_list l = cand_memo_detail::make_list(which, s);
    // A list that is kept is written straight into the way it goes to.
    kept_traces kept;
    if (watch.finish(kept, cand_memo_serial) && values_fit(l)) {
        cand_list_entry& r = ways.next();
        r.kept = kept;
        r.level = static_cast<int16_t>(play_level);
        r.string = static_cast<int16_t>(s);
        r.which = static_cast<int16_t>(which);
        keep_values(l, r);
    }
    return l;
}

// tac_attack_list(s) (which CAND_ATTACK) or tac_defence_list(s) (CAND_DEFENCE): from
// the memo while a scope is open and it holds the list for this state (its traces put
// back), otherwise made, and kept while a scope is open.
inline cell_list kept_candidates(int which, uint16_t s)
{
    if (!cand_lists_on(s))
        return cand_memo_detail::make_list(which, s);
    return kept_list_in(cand_memo[static_cast<size_t>(which)][s], which, s);
}

// The slot of cand_eye_memo for list which of s on the position the readers see.
inline cand_ways<cand_list_entry>& cand_eye_slot(int which, uint16_t s)
{
    uint64_t h = (board_state_key ^ (read_path_hash * 0x9E3779B97F4A7C15ULL) ^
                  static_cast<uint64_t>(2 * s + which) * 0xC2B2AE3D27D4EB4FULL) *
                 0xD6E8FEB86659FD93ULL;
    return cand_eye_memo[h >> (64 - CAND_EYE_BITS)];
}

// kept_candidates for the eye evaluation, which asks on its trial positions too: kept
// apart, so that those do not push out the lists of the position valued.
inline cell_list kept_eye_candidates(int which, uint16_t s)
{
    if (!cand_lists_on(s))
        return cand_memo_detail::make_list(which, s);
    return kept_list_in(cand_eye_slot(which, s), which, s);
}

// An army's capture or saving moves into the empty list: afresh() makes them into list
// and figures(f) puts the army's figure words into f. From the memo while a scope is
// open, no class patch stands and it holds the moves for this state and these figures
// (their traces put back); otherwise made, and kept while a scope is open.
template <class Figures, class Afresh>
void kept_army_moves(int which, uint16_t army, cell_list& list, Figures figures, Afresh afresh)
{
    bool on = cand_memo_depth > 0 && cand_memo_on && board_changing == 0 && class_patches_open == 0 &&
              army < MAX_ARMIES && adj_record_depth + 2 <= ADJ_RECORDINGS;
    if (!on) {
        afresh(list);
        return;
    }
    army_figures now;
    figures(now);
    army_moves_ways& ways = army_moves_memo[static_cast<size_t>(which)][army];
    int w = cand_way_holding(ways, [&](const army_moves_entry& e) {
        return e.moves.kept.state.holds(cand_memo_serial) && e.figures == now &&
               traces_hold(e.moves.kept, cand_memo_serial);
    });
    if (w >= 0) {
        ways.touch(w);
        const army_moves_entry& slot = ways.way[static_cast<size_t>(w)];
#ifdef VELM_CAND_MEMO_VERIFY
        race_verify_state before = race_verify_state::now();
        put_back_traces_and_reads(slot.moves.kept);
        race_verify_state expect = race_verify_state::now();
        before.restore();
        afresh(list);
        race_verify().lists++;
        race_verify().check(same_values(list, slot.moves), expect,
                            which == CAND_ATTACK ? "army capture moves" : "army saving moves");
#else
        put_back_traces_and_reads(slot.moves.kept);
        army_moves_hits++;
        list = cand_memo_detail::list_of(slot.moves);
#endif
        return;
    }
    trace_watch watch(true);
    afresh(list);
    // Moves that are kept are written straight into the way they go to; an army's ways
    // keep the string and list fields of cand_list_entry as they were made.
    kept_traces kept;
    if (watch.finish(kept, cand_memo_serial) && !now.overflow && values_fit(list)) {
        army_moves_entry& r = ways.next();
        r.moves.kept = kept;
        keep_values(list, r.moves);
        r.figures = now;
    }
}
