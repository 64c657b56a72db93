// The unsearched attacking and defending moves of a string (tac_attack_list and
// tac_defence_list) that the life sources' capture and saving moves ask for, kept by
// string while the army pass runs (cand_memo_scope): the sources of armies that share
// a threatened neighbour, and the second look at an army, ask for the same lists again.
//
// What a list reads: the board and its strings only (the tactical move generators read
// no figure of the evaluation), with point_adj_strings in the order it finds them. So an
// answer is only given on the same board, reading path and reading hash as the list it
// stores, with the lists whose order the generation depended on in the orders it found
// them in (the race memo's traces, in its ring). A list's other traces are the tac_nodes
// its root frame leaves, which a stored answer puts back. A list longer than
// CAND_LIST_MAX, or one made while the cell pool ran dry, is not kept.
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
    std::array<int16_t, CAND_LIST_MAX> values{};
};

inline constinit std::array<std::array<cand_list_entry, MAX_STRINGS>, 2> cand_memo{};
inline constinit uint32_t cand_memo_serial = 1; // entries of other serials are void
inline constinit int cand_memo_depth = 0;       // scopes open
// Off: every list is made afresh. Lists answered from the memo since start-up.
inline constinit bool cand_memo_on = true;
inline constinit int64_t cand_memo_hits = 0;

// Forgets every kept list (the scope stays open).
inline void cand_memo_drop()
{
    if (++cand_memo_serial == 0) {
        for (auto& side : cand_memo)
            side.fill(cand_list_entry{});
        cand_memo_serial = 1;
    }
}

// While one is alive, kept_candidates keeps its lists; the outermost one forgets them
// when it ends.
using cand_memo_scope = memo_span<cand_memo_depth, cand_memo_drop>;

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

// tac_attack_list(s) (which CAND_ATTACK) or tac_defence_list(s) (CAND_DEFENCE): from
// the memo while a scope is open and it holds the list for this state (its traces put
// back), otherwise made, and kept while a scope is open.
inline cell_list kept_candidates(int which, uint16_t s)
{
    bool on = cand_memo_depth > 0 && cand_memo_on && board_changing == 0 && s < MAX_STRINGS &&
              adj_record_depth + 1 <= ADJ_RECORDINGS;
    if (!on)
        return cand_memo_detail::make_list(which, s);
    cand_list_entry& slot = cand_memo[static_cast<size_t>(which)][s];
    if (traces_hold(slot.kept, cand_memo_serial)) {
#ifdef VELM_CAND_MEMO_VERIFY
        race_verify_state before = race_verify_state::now();
        put_back_traces(slot.kept);
        tac_read_calls += slot.kept.reads;
        race_verify_state expect = race_verify_state::now();
        before.restore();
        cell_list fresh = cand_memo_detail::make_list(which, s);
        bool same = list_length(fresh) == slot.count;
        int i = 0;
        for (uint16_t c = fresh; c != EOL && same; c = list_next[c])
            same = list_value[c] == static_cast<uint16_t>(slot.values[static_cast<size_t>(i++)]);
        race_verify().lists++;
        race_verify().check(same, expect, which == CAND_ATTACK ? "attack list" : "defence list");
        return fresh;
#else
        put_back_traces(slot.kept);
        tac_read_calls += slot.kept.reads;
        cand_memo_hits++;
        return cand_memo_detail::list_of(slot);
#endif
    }
    trace_watch watch(true);
    cell_list l = cand_memo_detail::make_list(which, s);
    cand_list_entry r;
    if (watch.finish(r.kept, cand_memo_serial)) {
        int n = 0;
        for (uint16_t c = l; c != EOL && n <= CAND_LIST_MAX; c = list_next[c]) {
            if (n < CAND_LIST_MAX)
                r.values[static_cast<size_t>(n)] = static_cast<int16_t>(list_value[c]);
            n++;
        }
        if (n <= CAND_LIST_MAX) {
            r.count = static_cast<int16_t>(n);
            slot = r;
        }
    }
    return l;
}
