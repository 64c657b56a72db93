// The tactical search driver: root set-up, the iterative depth-first search over the
// frame of move ranges, the node budget and the per-read result cache.
//
// Design: there is no recursion. Depth d's moves sit on the move stack from td_first[d]
// to td_last[d]; the move at td_first[d] is the one being tried, and depth d + 1 pushes
// its own moves from td_last[d]. Descending plays the move at td_first[d]; coming back
// takes it back and steps td_first[d] on. move_count is not touched: the frame, not the
// stack count, says which entries are live. A node's value is for its colour to move,
// so a child's value flips on the way up, and a node stops at its first winning move.
// Budgets are absolute node counts: when a move comes back, the next sibling's subtree
// gets four fifths of what the node has left, and every remaining move at the first
// two depths gets at least a fifth of the caller's budget.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#if defined(VELM_TAC_MEMO_VERIFY) || defined(VELM_TAC_KEEP_VERIFY)
#include <cstdio>
#include <vector>
#endif

#include "board/order_checks.h"
#include "board/stone_links.h"
#include "board/work_counts.h"
#include "tactics/tactics.h"
#include "tactics/noted_board.h"
#include "tactics/eff_liberties.h"

namespace {

// What every node of one read shares.
struct read_context {
    uint16_t g;
    int gpt;
    int defender;
    int maxdepth;
    int budget;
    int liblimit;
    int breadth;
    int ko_owner;
    uint16_t depid;
    int16_t& out;
    int32_t& top;    // the highest move number made so far
    int32_t& pushed; // the highest td_last so far
};

// The root's guesses at the deciding point, used when no depth-1 move gets searched.
void root_out_point(uint16_t g, int side, int ko_owner, int16_t& out, bool& snapback)
{
    int defender = string_color[g];
    out = NOSQUARE;
    snapback = false;
    if (string_libcount[g] == 1) {
        out = static_cast<int16_t>(list_value[string_libs[g]]);
        if (side != defender && string_size[g] == 1 && is_snapback_stone(g, ko_owner)) {
            snapback = true;
            return;
        }
        if (side == defender)
            for (uint16_t c = string_enemies[g]; c != EOL; c = list_next[c]) {
                uint16_t e = list_value[c];
                if (string_libcount[e] == 1 && string_size[e] >= 2)
                    out = static_cast<int16_t>(list_value[string_libs[e]]);
            }
    }
    for (uint16_t c = string_libs[g]; c != EOL; c = list_next[c])
        if (point_empty_nbrs[list_value[c]] == 3)
            out = static_cast<int16_t>(list_value[c]);
}

// Takes the node at depth d from the cache, settles it by the node test, or pushes its
// moves. Returns true when it has moves to try; else td_value[d] holds its value.
// slot receives the node's cache slot, which its store uses on the way back.
bool open_node(const read_context& rc, int d, int color, int& slot)
{
    slot = tac_cache_slot(board_hash[0], board_hash[1]);
    if (tc_result[slot] != TC_EMPTY && tc_hash[slot] == board_hash && tc_ko[slot] == ko_point &&
        tc_side[slot] == color) {
        td_value[d] = tc_result[slot];
        return false;
    }
    int e = 0;
    int e2 = 0;
    if (tac_node_eval(rc.gpt, rc.liblimit, color, rc.defender, d, rc.depid, e, e2, rc.maxdepth, td_value[d],
                      rc.ko_owner, td_budget[d]))
        return false;
    td_budget[d + 1] = td_budget[d];
    if (color == rc.defender)
        tac_gen_defence(d, rc.gpt, rc.g, color, rc.depid, rc.liblimit, rc.ko_owner, rc.breadth, e, e2);
    else
        tac_gen_attack(d, rc.gpt, rc.g, color, rc.depid, rc.liblimit, rc.ko_owner, rc.breadth);
    rc.pushed = std::max(rc.pushed, td_last[d]);
    // A forced move costs no node.
    if (td_last[d] - td_first[d] == 1)
        tac_nodes--;
    return true;
}

// Plays the next acceptable move left at depth d and descends; returns false when no
// move is left. A move is refused when the mover takes a ko its opponent owns, when it
// puts the target in atari, or when it leaves a string of five or more stones in atari.
bool try_moves(const read_context& rc, int& d, int& color)
{
    while (td_first[d] < td_last[d]) {
        int m = td_first[d];
        int p = move_point[m];
        // The move notes what its registration reads (input_moves_noted is on).
        if (p != PASS)
            tac_add_dependency<false>(p, rc.depid);
        int r = make_move_update(m);
        rc.top = std::max(rc.top, m);
        if (ko_point != NOSQUARE && 1 - color == rc.ko_owner)
            r = 0;
        if (r && p != PASS) {
            uint16_t s = point_string[p];
            if (string_libcount[s] == 1 && (s == point_string[rc.gpt] || string_size[s] > 4))
                r = 0;
        }
        if (!r) {
            undo_move_update(m);
            td_first[d]++;
            continue;
        }
        tac_nodes++;
        if (d == 1)
            rc.out = static_cast<int16_t>(p);
        d++;
        color = 1 - color;
        td_value[d] = TAC_LOSS;
        return true;
    }
    return false;
}

// Stores the value of the node at depth d under the current position, whose cache slot
// open_node gave.
void cache_store(int d, int color, int slot)
{
    tc_result[slot] = static_cast<int8_t>(td_value[d]);
    tc_hash[slot] = board_hash;
    tc_ko[slot] = ko_point;
    tc_side[slot] = color;
}

// Runs the search from the root node at depth 1; returns the root's value.
int search(const read_context& rc, int side)
{
    int d = 1;
    int color = side;
    // By depth, the cache slot of the node open there: the moves below it are taken back
    // before its store, which so finds the position it was opened on.
    std::array<int, TAC_FRAME_SIZE> slots;
    for (;;) {
        if (open_node(rc, d, color, slots[static_cast<size_t>(d)]) && try_moves(rc, d, color))
            continue;
        // Node d is done: climb until a node descends into another move.
        for (;;) {
            if (d == 1)
                return td_value[1];
            cache_store(d, color, slots[static_cast<size_t>(d)]);
            d--;
            color = 1 - color;
            undo_move_update(td_first[d]);
            td_first[d]++;
            td_value[d] = -td_value[d + 1];
            bool moves_left = td_first[d] < td_last[d];
            if (moves_left && d <= 2 && td_budget[d] - tac_nodes < rc.budget / 5)
                td_budget[d] = tac_nodes + rc.budget / 5;
            if (moves_left && td_budget[d] - tac_nodes >= 25)
                td_budget[d + 1] = tac_nodes + 4 * (td_budget[d] - tac_nodes) / 5;
            else
                td_budget[d + 1] = td_budget[d];
            if (td_value[d] == TAC_WIN || tac_nodes >= td_budget[d])
                continue;
            if (try_moves(rc, d, color))
                break;
        }
    }
}

// The memo's two words for a read with these arguments on the current state: the key,
// whose low bits pick the slot, and a second mix of the same inputs to check it by.
struct memo_words {
    uint64_t key;
    uint64_t args;
};

// A read's arguments but the liberty limit, packed in one word (the string in the low 12
// bits).
uint64_t read_args_word(uint16_t g, int maxdepth, int budget, int breadth, int side, uint16_t depid, int ko_owner)
{
    return static_cast<uint64_t>(g) | static_cast<uint64_t>(side & 3) << 12 |
           static_cast<uint64_t>(ko_owner & 3) << 14 | static_cast<uint64_t>(depid == NOSTRING) << 16 |
           static_cast<uint64_t>(maxdepth & 0x7F) << 17 | static_cast<uint64_t>(breadth & 0xFF) << 24 |
           static_cast<uint64_t>(static_cast<uint32_t>(budget)) << 32;
}

memo_words memo_words_for(uint16_t g, int maxdepth, int budget, int liblimit, int breadth, int side, uint16_t depid,
                          int ko_owner)
{
    uint64_t args = read_args_word(g, maxdepth, budget, breadth, side, depid, ko_owner);
    uint64_t state = static_cast<uint64_t>(static_cast<uint32_t>(move_count)) |
                     static_cast<uint64_t>(static_cast<uint32_t>(liblimit)) << 32;
    uint64_t level = static_cast<uint64_t>(static_cast<uint32_t>(play_level));
    // The words mix the position first: reads asked in turn on one position share that
    // part, which is worked out again only when the position changed.
    static bool prefix_made = false;
    static uint64_t prefix_state = 0;
    static uint64_t prefix_path = 0;
    static memo_words prefix{};
    if (!prefix_made || prefix_state != board_state_key || prefix_path != read_path_hash) {
        prefix = {0x243F6A8885A308D3ULL, 0x13198A2E03707344ULL};
        for (uint64_t v : {board_state_key, read_path_hash}) {
            prefix.key = hash_mix(prefix.key, v);
            prefix.args = hash_mix(prefix.args ^ 0xA4093822299F31D0ULL, v);
        }
        prefix_made = true;
        prefix_state = board_state_key;
        prefix_path = read_path_hash;
    }
    memo_words w = prefix;
    for (uint64_t v : {args, state, level}) {
        w.key = hash_mix(w.key, v);
        w.args = hash_mix(w.args ^ 0xA4093822299F31D0ULL, v);
    }
    if (w.key == 0)
        w.key = 1;
    return w;
}

// A key has two slots, side by side, so that a read asked again with other list orders
// can keep an answer beside the first one.
int memo_pair(const memo_words& w)
{
    return static_cast<int>(w.key & (TAC_MEMO_SLOTS - 2));
}

// The slot of the pair holding a stored answer to the read of w, with every order it
// depended on as it is now, or -1.
int memo_find(const memo_words& w)
{
    int pair = memo_pair(w);
    bool asked = false;
    for (int slot : {pair, pair + 1}) {
        const tac_memo_slot& e = tac_memo[slot];
        if (e.key == w.key && e.args == w.args && tac_memo_ring::holds(e.dep_start)) {
            if (orders_hold(tac_memo_ring{}, e.dep_start + 1 + static_cast<uint64_t>(e.dep_count), e.check_count))
                return slot;
            asked = true;
        }
    }
    if (asked)
        tac_memo_order_misses++;
    return -1;
}

// The slot of the pair a new answer goes to: an empty one, else the older.
int memo_victim(const memo_words& w)
{
    int pair = memo_pair(w);
    if (tac_memo[pair].key == 0)
        return pair;
    if (tac_memo[pair + 1].key == 0)
        return pair + 1;
    return tac_memo[pair].dep_start <= tac_memo[pair + 1].dep_start ? pair : pair + 1;
}

// The kept-read words: the memo's inputs less the position (board_state_key,
// read_path_hash, move_count), with the ko point, the reading moves made on the game
// position and the game.
memo_words keep_words_for(uint16_t g, int maxdepth, int budget, int liblimit, int breadth, int side,
                          uint16_t depid, int ko_owner)
{
    uint64_t args = read_args_word(g, maxdepth, budget, breadth, side, depid, ko_owner);
    uint64_t state = static_cast<uint64_t>(static_cast<uint16_t>(ko_point)) |
                     static_cast<uint64_t>(static_cast<uint32_t>(liblimit)) << 32;
    uint64_t level = static_cast<uint64_t>(static_cast<uint32_t>(play_level)) |
                     static_cast<uint64_t>(static_cast<uint32_t>(move_count - input_level)) << 32;
    uint64_t path = 0x3F84D5B5B5470917ULL;
    for (int m = input_level; m < move_count; m++)
        path = hash_mix(path, static_cast<uint64_t>(m - input_level) << 24 |
                                  static_cast<uint64_t>(static_cast<uint16_t>(move_point[m])) << 2 |
                                  static_cast<uint64_t>(move_color[m] & 3));
    // A string the reading moves made is named by its place among their ids.
    if (g >= input_scan_string_count)
        args = (args & ~uint64_t{0xFFF}) | static_cast<uint64_t>(g - input_scan_string_count) | uint64_t{1} << 11;
    // A kept read holds within its game: the state keys do not name the board size.
    uint64_t game = board_new_games;
    memo_words w{0x082EFA98EC4E6C89ULL, 0x452821E638D01377ULL};
    for (uint64_t v : {args, state, level, path, game}) {
        w.key = hash_mix(w.key, v);
        w.args = hash_mix(w.args ^ 0xBE5466CF34E90C6CULL, v);
    }
    if (w.key == 0)
        w.key = 1;
    return w;
}

// A key has TAC_KEEP_WAYS slots side by side.
int keep_set(const memo_words& w)
{
    return static_cast<int>(w.key & (TAC_KEEP_SLOTS - TAC_KEEP_WAYS));
}

// A read whose highest pushed move number is move_count + pushed meets no limit of
// the move stack (the node test's TAC_STACK_LIMIT, make_move_update's READ_MOVE_LIMIT,
// the stack's end) and, with at most one new string id a move, no limit of the string
// ids: on two positions where this holds, the limits play no part.
bool keep_limits_hold(int pushed)
{
    return move_count + pushed <= TAC_STACK_LIMIT && string_count + TAC_FRAME_SIZE < READ_STRING_LIMIT;
}

// The string ids of a kept read's entries as they are now.
string_ids_shifted keep_ids(const tac_keep_slot& e)
{
    return {e.base, input_scan_string_count - e.base};
}

// The slot of the set holding a kept read that answers the read of w now, or -1.
int keep_find(const memo_words& w)
{
    int set = keep_set(w);
    for (int slot = set; slot < set + TAC_KEEP_WAYS; slot++) {
        const tac_keep_slot& e = tac_keep[slot];
        if (e.key == w.key && e.args == w.args && tac_memo_ring::holds(e.dep_start) && keep_limits_hold(e.pushed) &&
            input_unchanged_since(e.level, e.position, e.inputs) &&
            orders_hold(tac_memo_ring{}, e.dep_start + 1 + static_cast<uint64_t>(e.dep_count), e.check_count,
                        keep_ids(e)))
            return slot;
    }
    return -1;
}

// The level a read kept on the present position, reading bits, is kept at: the lowest
// of the present line, at most KEEP_LEVELS_DOWN below input_level, from which no
// footprint lies on bits, so that it also answers on the positions the take-backs of
// the moves above it and other moves lead to. Going lower would let it answer more
// lines but lose it sooner, as a line keeps no more than INPUT_LEVELS levels.
constexpr int KEEP_LEVELS_DOWN = 8;
static_assert(KEEP_LEVELS_DOWN < INPUT_LEVELS);
int keep_level(const input_point_bits& bits)
{
    int level = input_level;
    int lowest = std::max(input_chain_start, input_level - KEEP_LEVELS_DOWN);
    while (level > lowest && input_missed_since(level - 1, bits))
        level--;
    return level;
}

// The slot of the set a new kept read goes to: an empty one, else one kept on a
// position off the present line, else the oldest.
int keep_victim(const memo_words& w)
{
    int set = keep_set(w);
    int oldest = set;
    for (int slot = set; slot < set + TAC_KEEP_WAYS; slot++) {
        if (tac_keep[slot].key == 0 || !input_on_line(tac_keep[slot].level, tac_keep[slot].position))
            return slot;
        if (tac_keep[slot].dep_start < tac_keep[oldest].dep_start)
            oldest = slot;
    }
    return oldest;
}

// Gives back the capture and merge lists that the span of move numbers from move_count
// on keeps after their undo, so that a stored answer leaves the pool as its read did.
void free_move_lists(int span)
{
    free_move_lists_to(move_count + span);
}

// Gives a stored answer's effects on the board: the move lists its span frees, its
// registrations under depid again, and the list orders it left.
template <class Ids = string_ids_same>
void give_stored(uint64_t start, int deps, int checks, int orders, uint16_t depid, Ids ids = {})
{
    free_move_lists(tac_memo_ring::get(start++));
    if (depid != NOSTRING) {
        const dep_registrar reg{depid};
        for (int i = 0; i < deps; i++)
            reg.at(tac_memo_ring::get(start + static_cast<uint64_t>(i)));
    }
    uint64_t at_checks = start + static_cast<uint64_t>(deps);
    adj_note_stored(tac_memo_ring{}, at_checks, checks, orders);
    get_changed_orders(tac_memo_ring{}, at_checks + static_cast<uint64_t>(checks), orders, ids);
}

#if defined(VELM_TAC_MEMO_VERIFY) || defined(VELM_TAC_KEEP_VERIFY)
// Built with VELM_TAC_MEMO_VERIFY, every stored answer found is checked against a fresh
// read of the same question: what the answer would leave is worked out on the lists and
// taken back, the read runs, and the two are compared (counts on stderr at exit). With
// VELM_TAC_KEEP_VERIFY the same is done for every answer a kept read would give, the
// registrations compared in their order too.
struct verify_case {
    int result, out, nodes, steps;
    std::vector<int> deps;
    std::vector<std::vector<uint16_t>> orders;
    uint64_t hash;
};
std::vector<std::vector<uint16_t>> all_orders()
{
    std::vector<std::vector<uint16_t>> v(static_cast<size_t>(2 * num_points));
    for (int l = 0; l < 2 * num_points; l++)
        for (uint16_t c = board_adj_strings(l); c != EOL; c = list_next[c])
            v[static_cast<size_t>(l)].push_back(list_value[c]);
    return v;
}
void put_orders(const std::vector<std::vector<uint16_t>>& v)
{
    for (int l = 0; l < 2 * num_points; l++) {
        size_t k = 0;
        for (uint16_t c = board_adj_strings(l); c != EOL; c = list_next[c])
            list_value[c] = v[static_cast<size_t>(l)][k++];
    }
}
template <class Ids = string_ids_same>
verify_case stored_case(int result, int out, int nodes, int steps, uint64_t dep_start, int deps, int checks,
                        int orders, Ids ids = {})
{
    verify_case v{};
    v.result = result;
    v.out = out;
    v.nodes = nodes;
    v.steps = steps;
    uint64_t start = dep_start + 1;
    for (int i = 0; i < deps; i++)
        v.deps.push_back(tac_memo_ring::get(start + static_cast<uint64_t>(i)));
    uint64_t at_checks = start + static_cast<uint64_t>(deps);
    auto before = all_orders();
    uint64_t hash_before = adj_order_hash;
    get_changed_orders(tac_memo_ring{}, at_checks + static_cast<uint64_t>(checks), orders, ids);
    v.orders = all_orders();
    v.hash = adj_order_hash;
    put_orders(before);
    adj_order_hash = hash_before;
    return v;
}
struct verify_report {
    const char* name;
    bool strict_deps;
    long hits = 0, bad = 0, bad_deps_only = 0;
    ~verify_report()
    {
        fprintf(stderr, "%s hits %ld bad %ld deps-order-only %ld\n", name, hits, bad, bad_deps_only);
    }
};
verify_report verify{"VERIFY", false};
verify_report keep_verify{"KEEP VERIFY", true};
#endif

// Before a search: the root's guesses at the deciding point into out, with the notes of
// what tac_read's set-up read of the board, the target and the enemies it registers
// under depid. The marks are cleared only once the memo and the kept reads have not
// answered, and then hold what a clear before the set-up would have left.
void note_root_inputs(uint16_t g, int side, int ko_owner, uint16_t depid, int16_t& out)
{
    bool snapback = false;
    root_out_point(g, side, ko_owner, out, snapback);
    assert(!snapback);
    note_read_string(g);
    if (depid != NOSTRING)
        for (uint16_t c = string_enemies[g]; c != EOL; c = list_next[c])
            note_read_string(list_value[c]);
}

// Attacker strings in atari next to s that the defender can take at no risk: their
// liberty is closed, they are its only attacker string, and no defender string next to
// them is in atari. Counts them into natari and maxsize.
void safe_captures(uint16_t s, int attacker, uint16_t depid, int& natari, int& maxsize)
{
    for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c]) {
        uint16_t e = list_value[c];
        if (string_libcount[e] != 1)
            continue;
        int lp = list_value[string_libs[e]];
        if (point_empty_nbrs[lp] > 1 || !tac_list_single(point_adj_strings[2 * lp + attacker]))
            continue;
        bool risky = false;
        for (uint16_t f = string_enemies[e]; f != EOL; f = list_next[f]) {
            tac_register_string(list_value[f], depid);
            if (string_libcount[list_value[f]] == 1)
                risky = true;
        }
        if (!risky) {
            natari++;
            maxsize = std::max(maxsize, static_cast<int>(string_size[e]));
        }
    }
}

} // namespace

// The node test. It settles what a few dozen nodes could not read out: a string that
// can extend beyond the liberty limit, or that has enough neighbours to capture, counts
// as escaped; a string in atari with the attacker to move counts as captured unless its
// capture is a snapback or a ko the defender owns. The read's limits (depth, node
// budget, move stack) settle a node for the defender. It lives here so that the search
// takes it in.
int tac_node_eval(int gpt, int liblimit, int side, int defender, int d, uint16_t depid, int& e_out, int& e2_out,
                  int maxdepth, int& value_out, int ko_owner, int budget_d)
{
    int attacker = 1 - defender;
    bool defender_moves = side == defender;
    int escaped = defender_moves ? TAC_WIN : TAC_LOSS;
    int captured = -escaped;

    int limit = liblimit;
    if (budget_d < 5)
        limit = 2;
    else if (budget_d < 20)
        limit = std::min(liblimit, 3);

    uint16_t s = point_string[gpt];
    if (s == NOSTRING) {
        value_out = TAC_LOSS;
        return 1;
    }
    int libs = string_libcount[s];

    if (libs == 1 && !defender_moves && !is_snapback_stone(s, ko_owner)) {
        int color = EMPTY;
        int lib = list_value[string_libs[s]];
        if (ko_owner != defender || lib == NOSQUARE || !is_ko_point(lib, color)) {
            value_out = captured;
            return 1;
        }
    }

    if (d > maxdepth || (tac_nodes >= budget_d && ko_owner == defender) || td_last[d - 1] > TAC_STACK_LIMIT) {
        value_out = escaped;
        return 1;
    }

    int cnt1 = 0;
    int cnt2 = 0;
    int natari = 0;
    int maxsize = 0;
    if (defender_moves) {
        for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c]) {
            int lib = list_value[c];
            if (point_empty_nbrs[lib] - 1 + libs > limit &&
                list_count_missing(string_libs[s], point_empty_list[lib]) - 1 + libs > limit) {
                tac_add_dependency(lib, depid);
                value_out = escaped;
                return 1;
            }
        }
        for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c]) {
            uint16_t e = list_value[c];
            if (string_libcount[e] <= libs)
                for (uint16_t l = string_libs[e]; l != EOL; l = list_next[l])
                    if (point_empty_nbrs[list_value[l]] >= 2) {
                        cnt1++;
                        if (string_libcount[e] <= 2)
                            cnt2++;
                        break;
                    }
            if (string_libcount[e] == 1) {
                natari++;
                maxsize = std::max(maxsize, static_cast<int>(string_size[e]));
            }
        }
    } else if (libs >= 2) {
        safe_captures(s, attacker, depid, natari, maxsize);
    }

    if (libs == 1 && natari == 0 && defender_moves) {
        int lib = list_value[string_libs[s]];
        tac_add_dependency(lib, depid);
        bool attacker_in_atari = false;
        for (uint16_t c = point_adj_strings[2 * lib + attacker]; c != EOL; c = list_next[c])
            if (string_libcount[list_value[c]] == 1)
                attacker_in_atari = true;
        if (point_empty_nbrs[lib] < 2 && !attacker_in_atari && point_color_nbrs[2 * lib + defender] == 1 &&
            point_edge[lib] != 0) {
            value_out = TAC_LOSS;
            return 1;
        }
    }

    if (libs > limit || cnt2 > 2 || cnt1 > 3 || natari > 2 || (maxsize > 3 && libs > 1) ||
        (libs - 1 + maxsize > limit && libs > 1)) {
        value_out = escaped;
        return 1;
    }

    int e2 = 0;
    int e = tac_eff_liberties(s, limit, depid, e2);
    e_out = e;
    e2_out = e2;
    int k = 0;
    if (e == limit) {
        // Liberties with three empty neighbours that are no liberties of s.
        tac_point_set lib_set;
        lib_set.add_list(string_libs[s]);
        for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c]) {
            int n = 0;
            for (uint16_t q = point_empty_list[list_value[c]]; q != EOL; q = list_next[q])
                n += lib_set.contains(list_value[q]) ? 0 : 1;
            if (n == 3)
                k++;
        }
    }
    if ((k > 1 && !defender_moves) || (k > 0 && defender_moves) || e > limit) {
        value_out = escaped;
        return 1;
    }
    return 0;
}

void tac_memo_clear()
{
    tac_memo.fill(tac_memo_slot{});
    tac_keep.fill(tac_keep_slot{});
    tac_keep_hits = 0;
    tac_memo_hits = 0;
    tac_memo_order_misses = 0;
}

void tac_gen_attack(int d, int gpt, uint16_t g, int side, uint16_t depid, int liblimit, int ko_owner,
                    int breadth)
{
    tmv_count = 0;
    uint16_t sg = point_string[gpt];
    td_first[d] = td_last[d - 1];
    if (string_libcount[sg] == 1 && string_size[sg] >= 2) {
        tac_cand_add(tmv_count, list_value[string_libs[sg]], 100);
    } else if (string_libcount[sg] == 2) {
        if (!tac_gen_attack_two(d, gpt, g, side, sg, depid, ko_owner))
            tac_gen_attack_general(d, gpt, g, side, sg, depid, liblimit, ko_owner);
    } else {
        tac_gen_attack_general(d, gpt, g, side, sg, depid, liblimit, ko_owner);
    }
    tac_prune_push(tmv_count, ko_owner, d, breadth, side, sg, liblimit);
}

// Flattened: the search loop, the node steps and the memo look-ups are taken in.
[[gnu::flatten]] int tac_read(uint16_t g, int maxdepth, int budget, int liblimit, int breadth, int side,
                              uint16_t depid, int16_t& out, int ko_owner)
{
    assert(g < string_count && string_color[g] != EMPTY);
    work_count(WORK_TAC_READ, g, side | ko_owner << 2 | (depid == NOSTRING) << 4, budget,
               maxdepth << 16 | liblimit << 8 | breadth);
    tac_read_calls++;
    int defender = string_color[g];
    tac_nodes = 0;
    // The root's snapback, as root_out_point finds it; the rest of its guesses is made
    // only for a search, as every answer gives its own out.
    if (string_libcount[g] == 1 && side != defender && string_size[g] == 1 && is_snapback_stone(g, ko_owner)) {
        out = static_cast<int16_t>(list_value[string_libs[g]]);
        return TAC_ESCAPES;
    }

    maxdepth = std::min(maxdepth, TAC_MAX_DEPTH);
    int gpt = move_point[string_first_stone[g]];
    if (depid != NOSTRING)
        for (uint16_t c = string_enemies[g]; c != EOL; c = list_next[c])
            if (string_libcount[list_value[c]] <= 4)
                tac_register_string(list_value[c], depid);

    board_hash = {0, 0};
#if defined(VELM_TAC_MEMO_VERIFY) || defined(VELM_TAC_KEEP_VERIFY)
    verify_report* verifying = nullptr;
    verify_case expect{};
#endif
    bool memo = tac_memo_on && board_changing == 0 && !list_pool_exhausted;
    // Kept only on a scanned game position, under reading moves made there: the
    // footprints of the line say what changed since.
    bool keep = memo && tac_keep_on && input_on_scanned_line();
    memo_words w{};
    memo_words kw{};
    int slot = 0;
    int keep_slot = 0;
    if (memo) {
        w = memo_words_for(g, maxdepth, budget, liblimit, breadth, side, depid, ko_owner);
        int hit = memo_find(w);
        slot = hit >= 0 ? hit : memo_victim(w);
#ifdef VELM_TAC_MEMO_VERIFY
        if (hit >= 0) {
            const tac_memo_slot& e = tac_memo[slot];
            expect = stored_case(e.result, e.out, e.nodes, e.steps, e.dep_start, e.dep_count, e.check_count,
                                 e.order_count);
            verifying = &verify;
            hit = -1;
        }
#endif
        if (hit >= 0) {
            const tac_memo_slot& e = tac_memo[slot];
            give_stored(e.dep_start, e.dep_count, e.check_count, e.order_count, depid);
            out = e.out;
            tac_nodes = e.nodes;
            node_counter += e.steps;
            tac_memo_hits++;
            return e.result;
        }
        if (keep) {
            kw = keep_words_for(g, maxdepth, budget, liblimit, breadth, side, depid, ko_owner);
            int kept = keep_find(kw);
            keep_slot = kept >= 0 ? kept : keep_victim(kw);
#if defined(VELM_TAC_MEMO_VERIFY) || defined(VELM_TAC_KEEP_VERIFY)
            if (verifying != nullptr)
                kept = -1;
#endif
#ifdef VELM_TAC_KEEP_VERIFY
            if (kept >= 0) {
                const tac_keep_slot& e = tac_keep[keep_slot];
                expect = stored_case(e.result, e.out, e.nodes, e.steps, e.dep_start, e.dep_count, e.check_count,
                                     e.order_count, keep_ids(e));
                verifying = &keep_verify;
                kept = -1;
            }
#endif
            if (kept >= 0) {
                const tac_keep_slot& e = tac_keep[keep_slot];
                give_stored(e.dep_start, e.dep_count, e.check_count, e.order_count, depid, keep_ids(e));
                out = e.out;
                tac_nodes = e.nodes;
                node_counter += e.steps;
                tac_keep_hits++;
                return e.result;
            }
        }
        adj_record_start();
        if (depid != NOSTRING)
            dep_record_start(depid);
    }
    input_clear();
    note_root_inputs(g, side, ko_owner, depid, out);
    int32_t counter_before = node_counter;
    uint16_t first_new = string_count;

    tc_result.fill(TC_EMPTY);
    td_first[0] = move_count - 1;
    td_last[0] = move_count;
    td_first[1] = move_count;
    td_budget[1] = budget;
    td_value[1] = TAC_LOSS;

    int32_t top = move_count - 1;
    int32_t pushed = move_count;
    read_context rc{g, gpt, defender, maxdepth, budget, liblimit, breadth, ko_owner, depid, out, top, pushed};
    input_moves_noted = true;
    int value = search(rc, side);
    input_moves_noted = false;
    bool captured = side == defender ? value == TAC_LOSS : value == TAC_WIN;
    int result = captured ? TAC_CAPTURED : TAC_ESCAPES;
    if (memo) {
        const adj_recording& rec = adj_record_stop();
        dep_record_stop();
        int span = top - move_count + 1;
        free_move_lists(span);
        // A full candidate list drops candidates by the order they came in, whatever walk
        // offered them: such a read is not kept.
        if (!list_pool_exhausted && !dep_record_foreign && !rec.overflow) {
            uint64_t start = tac_memo_written;
            int deps = depid != NOSTRING ? dep_record_count : 0;
            {
                tac_memo_ring::run words;
                words.put(span);
                for (int i = 0; i < deps; i++)
                    words.put(dep_record_points[i]);
            }
            tac_memo_ring ring;
            int checks = put_read_orders(rec, ring);
            int orders = put_changed_orders(rec, ring);
            int32_t steps = node_counter - counter_before;
            tac_memo[slot] = {w.key, w.args, start, tac_nodes, steps, checks, orders, out,
                              static_cast<int16_t>(deps), static_cast<int8_t>(result)};
            // Why the answer holds on a later position whose footprints miss the inputs:
            // the read's course, its registrations and the orders it leaves follow from
            // the values it reads, and every read of a board array in the reader's files
            // notes its point or string (tactics/noted_board.h), as do the moves it makes
            // (note_move_inputs) and the registrations it asks for. A footprint holds
            // every point whose string id a game move changed and every neighbour of
            // one, so a point outside the footprints kept its own data and its
            // neighbours' colours and ids, hence its neighbour counts and lists and the
            // strings of point_adj_strings; a string all of whose stones lie outside
            // them kept its stones, chain, liberties and enemies. Strings with ids from
            // first_new on are the read's own, built by its moves from what those noted;
            // they and the moves' numbers stand in the same order to every older one on
            // both positions, and keep_limits_hold keeps both far from the limits. The
            // ko point and the arguments are in the key, the list orders in the checks;
            // the cache and the frame start empty, and the read is not kept when the
            // pool ran dry, a registration went to another id or a walk overflowed.
            if (keep && keep_limits_hold(pushed - move_count)) {
                tac_keep_slot& e = tac_keep[keep_slot];
                e = {kw.key, kw.args, board_state_key, start, {}, input_level, tac_nodes, steps, checks, orders,
                     static_cast<int16_t>(pushed - move_count), input_scan_string_count, out,
                     static_cast<int16_t>(deps), static_cast<int8_t>(result)};
                note_path_inputs();
                input_point_set(e.inputs);
                input_string_stones(first_new, e.inputs);
                e.level = keep_level(e.inputs);
                e.position = input_level_key[static_cast<size_t>(e.level % INPUT_LEVELS)];
            }
        }
    }
#if defined(VELM_TAC_MEMO_VERIFY) || defined(VELM_TAC_KEEP_VERIFY)
    if (verifying != nullptr) {
        verifying->hits++;
        std::vector<int> got_deps;
        for (int i = 0; depid != NOSTRING && i < dep_record_count; i++)
            got_deps.push_back(dep_record_points[i]);
        bool same = result == expect.result && out == expect.out && tac_nodes == expect.nodes &&
                    node_counter - counter_before == expect.steps && all_orders() == expect.orders &&
                    adj_order_hash == expect.hash && !dep_record_foreign;
        bool deps_same = got_deps == expect.deps;
        auto sorted = [](std::vector<int> v) { std::sort(v.begin(), v.end()); return v; };
        if (!same || sorted(got_deps) != sorted(expect.deps) || (!deps_same && verifying->strict_deps)) {
            if (verifying->bad++ < 10)
                fprintf(stderr, "%s mismatch: result %d/%d out %d/%d nodes %d/%d steps %d/%d orders %d hash %d deps %d\n",
                        verifying->name, result, expect.result, out, expect.out, tac_nodes, expect.nodes,
                        node_counter - counter_before, expect.steps, all_orders() == expect.orders,
                        adj_order_hash == expect.hash, deps_same);
        } else if (!deps_same) {
            verifying->bad_deps_only++;
        }
    }
#endif
    return result;
}
