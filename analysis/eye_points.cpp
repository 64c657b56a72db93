// Eye-point classes: whether one point of an eye space is a real eye point, a false
// eye or something that hangs on who moves first or on a ko, from its diagonals, the
// edge, the ko point, the tactical status of the diagonal strings and short reads of an
// opponent stone; and the small predicates the eye evaluators share.
//
// Design: a classification counts good and bad diagonals (the edge counts as both on
// the first line, as two good at a corner), notes the unsettled and special ones, and
// keeps at most EYE_POINT_CANDIDATES candidate vital points in a fixed array. Every
// move it reads is played on the reading path and taken back before it returns. The
// opponent stone's trial is kept in a memo (analysis/eye_stone_memo.h), or, where the
// board around the point decides its code, settled without the move from the board's
// answer, itself kept for the state.
#include <algorithm>
#include <cassert>
#if defined(VELM_STONE_MEMO_VERIFY) || defined(VELM_STONE_SETTLED_VERIFY) || defined(VELM_SETTLE_MEMO_VERIFY)
#include <cstdio>
#include <vector>
#endif

#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/eye_stone_memo.h"
#include "analysis/memo_slots.h"
#include "board/order_checks.h"
#ifdef VELM_SETTLE_MEMO_VERIFY
#include "board/verify_tally.h"
#endif
#include "board/work_counts.h"

using conn_eval::anchor_of;
using conn_eval::atari_string_at;
using conn_eval::captured;
using conn_eval::color_at;
using conn_eval::depend;
using conn_eval::empty_at;
using conn_eval::for_nbrs;
using conn_eval::nbrs_of;
using conn_eval::on_board;
using conn_eval::register_point;
using conn_eval::string_at;
using conn_eval::trial_moves;

namespace {

// A small set of entries in a fixed array; entries beyond its capacity are dropped.
// Only the first n entries are read, and the array is not cleared.
template <int N>
struct entry_set {
    std::array<uint16_t, N> v;
    int n = 0;
    void add(int x)
    {
        if (n < N)
            v[n++] = static_cast<uint16_t>(x);
    }
    // Adds x unless it is there already, keeping the set ascending.
    void add_sorted(int x)
    {
        uint16_t value = static_cast<uint16_t>(x);
        auto end = v.begin() + n;
        auto it = std::lower_bound(v.begin(), end, value);
        if ((it != end && *it == value) || n >= N)
            return;
        std::copy_backward(it, end, end + 1);
        *it = value;
        n++;
    }
    bool contains(int x) const { return eye_holds(v, n, x); }
};

void add_vital(int e, int entry)
{
    if (e > 0 && e < MAX_EYES)
        list_insert_sorted(static_cast<uint16_t>(entry), eye_vital_points[e]);
}

// An empty point is spacious when it has four empty neighbours, or three off the first
// two lines with a loose enclosure.
bool spacious(int w)
{
    if (!empty_at(w))
        return false;
    int e = point_empty_nbrs[w];
    return e == 4 || (e == 3 && point_edge[w] > 2 && empty_point_shape(w) < 5);
}

int spacious_nbrs(int p)
{
    int n = 0;
    for (uint16_t k = point_empty_list[p]; k != EOL; k = list_next[k])
        n += spacious(list_value[k]);
    return n;
}

// Whether two or more of p's empty neighbours are spacious (being empty, they are not
// tested for it): the walk ends once two are found.
bool two_spacious_nbrs(int p)
{
    int n = 0;
    for (uint16_t k = point_empty_list[p]; k != EOL; k = list_next[k]) {
        int w = list_value[k];
        int e = point_empty_nbrs[w];
        if ((e == 4 || (e == 3 && point_edge[w] > 2 && empty_point_shape(w) < 5)) && ++n == 2)
            return true;
    }
    return false;
}

bool enemy_in_atari_next_to(int s)
{
    for (uint16_t k = string_enemies[s]; k != EOL; k = list_next[k])
        if (string_libcount[list_value[k]] == 1)
            return true;
    return false;
}

int first_liberty(int s)
{
    return string_libs[s] == EOL ? NOSQUARE : list_value[string_libs[s]];
}

// The liberty of the two-liberty string s other than x.
int other_liberty(int s, int x)
{
    for (uint16_t k = string_libs[s]; k != EOL; k = list_next[k])
        if (list_value[k] != x)
            return list_value[k];
    return NOSQUARE;
}

// The opponent's stone at the empty p, played and read: 1 when it is lost, 2 when it
// hangs on a ko, 0 when it lives. read is set when the stone was read.
int stone_trial(int p, int c, uint16_t id, int lim, bool& read)
{
    int enemy = 1 - c;
    trial_moves moves;
    bool legal = moves.play(p, enemy, id);
    if (!legal)
        return 1;
    uint16_t s = point_string[p];
    int second = stone_next[string_first_stone[s]];
    if (second != -1)
        depend(move_point[second], id);
    int libs = string_libcount[s];
    if (libs == 1) {
        if (first_liberty(s) == ko_point)
            return 2;
        return is_snapback_stone(s, 1) ? 0 : 1;
    }
    if (libs > lim)
        return 0;
    if (lim < 3) {
        int open = 0;
        for (uint16_t k = string_libs[s]; k != EOL; k = list_next[k])
            open += point_empty_nbrs[list_value[k]] > 2;
        if (open >= 2)
            return 0;
    }
    int16_t move = NOSQUARE;
    read = true;
    int r = tac_read(s, eye_capture_depth_by_level[play_level], eye_capture_nodes_by_level[play_level], lim,
                     eye_capture_libs_by_level[play_level], c, id, move, enemy);
    return r == TAC_CAPTURED ? 1 : 0;
}

// Whether the stone c's opponent would play at p takes its code without a read, as
// stone_trial works it out after the move; t receives the code and the neighbours.
bool settle_stone(int p, int c, int lim, settled_stone& t)
{
    // A move the reading path refuses for its limits is played and taken back.
    if (string_count + 1 >= READ_STRING_LIMIT || move_count >= READ_MOVE_LIMIT || lim > 6)
        return false;
    int enemy = 1 - c;
    int start = point_nbr_start[p];
    int end = nbr_end[start];
    for (int i = start; i < end; i++) {
        int q = p + nbr_offset[i];
        uint16_t s = point_string[q];
        if (s == NOSTRING) {
            t.empty_points[static_cast<size_t>(t.empties++)] = static_cast<int16_t>(q);
        } else if (string_color[s] == enemy) {
            t.reg_strings[static_cast<size_t>(t.regs++)] = NOSTRING;
            if (!t.is_friend(s))
                t.friend_ids[static_cast<size_t>(t.friends++)] = s;
        } else {
            if (string_libcount[s] == 1)
                return false;
            t.reg_strings[static_cast<size_t>(t.regs++)] = s;
            if (!t.is_opp(s))
                t.opp_ids[static_cast<size_t>(t.opps++)] = s;
        }
    }
    // The string's liberties, counted as far as one beyond what the code tells apart.
    int cap = std::max(lim, 1);
    std::array<int16_t, 8> libs; // read only below n
    int n = 0;
    // The first string's liberties differ from one another, and so do p's empty
    // neighbours: only a later string's liberty, or a neighbour after a string's
    // liberties, is looked for among those counted.
    auto add = [&](int l, bool repeats) {
        if (l == p || (repeats && eye_holds(libs, n, l)))
            return;
        libs[static_cast<size_t>(n++)] = static_cast<int16_t>(l);
    };
    for (int i = 0; i < t.friends && n <= cap; i++)
        for (uint16_t k = string_libs[t.friend_ids[static_cast<size_t>(i)]]; k != EOL && n <= cap; k = list_next[k])
            add(list_value[k], i > 0);
    for (int i = 0; i < t.empties && n <= cap; i++)
        add(t.empty_points[static_cast<size_t>(i)], t.friends > 0);
    t.legal = n > 0;
    if (n == 0) {
        t.result = 1;
    } else if (n == 1) {
        // No capture leaves no ko; a snapback needs a lone stone.
        t.result = 1;
        if (t.friends == 0) {
            int lib = libs[0];
            bool snap = point_empty_nbrs[lib] == 1;
            for (uint16_t k = point_adj_strings[2 * lib + enemy]; k != EOL && snap; k = list_next[k])
                snap = string_libcount[list_value[k]] != 1;
            cell_list around = point_adj_strings[2 * lib + c];
            snap = snap && around != EOL;
            bool touches = false;
            for (uint16_t k = around; k != EOL && snap; k = list_next[k]) {
                uint16_t e = list_value[k];
                bool beside = t.is_opp(e);
                snap = string_libcount[e] - beside == 1;
                touches |= beside;
            }
            if (snap && touches)
                t.result = 0;
        }
    } else if (n > lim) {
        t.result = 0;
    } else if (lim < 3) {
        int open = 0;
        // A liberty keeps more than two empty neighbours after the move when it has four,
        // or three and p is not one of them.
        for (int i = 0; i < n; i++) {
            int l = libs[static_cast<size_t>(i)];
            int en = point_empty_nbrs[l];
            open += en == 4 || (en == 3 && !t.is_empty_nbr(l));
        }
        if (open < 2)
            return false;
        t.result = 0;
    } else {
        return false;
    }
    return true;
}

#ifdef VELM_SETTLE_MEMO_VERIFY
// Built with VELM_SETTLE_MEMO_VERIFY, every board answer taken from eye_settle_memo is
// worked out afresh too and the two are compared.
verify_tally settle_verify{"VERIFY settle memo hits"};

bool same_settled(const settled_stone& a, const settled_stone& b)
{
    auto same = [](const auto& x, const auto& y, int n) { return std::equal(x.begin(), x.begin() + n, y.begin()); };
    return a.result == b.result && a.legal == b.legal && a.friends == b.friends && a.opps == b.opps &&
           a.empties == b.empties && a.regs == b.regs && same(a.friend_ids, b.friend_ids, a.friends) &&
           same(a.opp_ids, b.opp_ids, a.opps) && same(a.empty_points, b.empty_points, a.empties) &&
           same(a.reg_strings, b.reg_strings, a.regs);
}
#endif

// settle_stone's answer, from eye_settle_memo where it was worked out on this state:
// the settled stone, or null when the board does not settle the trial.
const settled_stone* kept_settle(int p, int c, int lim)
{
    // Such a limit settles nothing (and would not fit in the key).
    if (static_cast<unsigned>(lim) > 6)
        return nullptr;
    static_assert(2 * MAX_POINTS <= 1 << 10);
    uint64_t args = static_cast<uint64_t>(2 * p + c) | static_cast<uint64_t>(static_cast<uint32_t>(lim)) << 10 |
                    static_cast<uint64_t>(static_cast<uint32_t>(move_count)) << 32;
    uint64_t mix = (board_state_key ^ read_path_hash * 0x9E3779B97F4A7C15ULL ^ args) * 0xC2B2AE3D27D4EB4FULL;
    eye_settle_entry& e = eye_settle_memo[static_cast<size_t>(mix >> (64 - EYE_SETTLE_BITS))];
    if (e.board == board_state_key && e.path == read_path_hash && e.args == args) {
        eye_settle_hits++;
#ifdef VELM_SETTLE_MEMO_VERIFY
        settled_stone fresh;
        bool settles = settle_stone(p, c, lim, fresh);
        settle_verify.checks++;
        if ((settles != e.settles || (settles && !same_settled(fresh, e.stone))) && settle_verify.bad++ < 10)
            fprintf(stderr, "VERIFY settle memo mismatch at %d colour %d: %d/%d\n", p, c, settles, e.settles);
#endif
        return e.settles ? &e.stone : nullptr;
    }
    e.board = board_state_key;
    e.path = read_path_hash;
    e.args = args;
    e.stone.friends = e.stone.opps = e.stone.empties = e.stone.regs = 0;
    e.settles = settle_stone(p, c, lim, e.stone);
    return e.settles ? &e.stone : nullptr;
}

// Writes the n strings of v over point_adj_strings[list], which holds the same strings,
// keeping adj_order_hash.
void put_list_order(int list, const uint16_t* v, [[maybe_unused]] int n)
{
    int k = 0;
    [[maybe_unused]] int put = put_list_values(list, adj_order_hash, [&] { return v[k++]; });
    assert(put == n);
}

// What a recording opened for list alone would pass on to r when it closes, when the
// strings takes[0..m) are taken out of it in turn; v[0..n) holds the list. A list of
// fewer than two strings would be only marked there and is not passed on; once the
// list settles there, the strings taken out after are not noted, and r takes the
// settling in place of the strings taken.
void note_list_takes(adj_recording& r, int list, const uint16_t* v, int n, const uint16_t* takes, int m)
{
    bool met = r.at[list] == r.serial;
    int j = met ? r.entry[list] : 0;
    if (met && (m == 0 || j < 0 || (r.flags[j] & ADJ_SETTLED)))
        return;
    uint8_t taken = 0;
    bool settled = false;
    for (int i = 0; i < m && !settled; i++)
        for (int k = 0; k < n; k++)
            if (v[k] == takes[i]) {
                taken |= static_cast<uint8_t>(1 << k);
                settled = n - adj_taken_count[taken] <= 1;
                break;
            }
    if (!met) {
        r.at[list] = r.serial;
        j = r.count++;
        r.entry[list] = static_cast<int16_t>(j);
        r.list[j] = static_cast<int16_t>(list);
        r.len[j] = static_cast<int8_t>(n);
        for (int k = 0; k < n; k++)
            r.values[j][k] = v[k];
        r.flags[j] = settled ? ADJ_SETTLED : 0;
        r.taken[j] = taken;
        return;
    }
    if (settled) {
        r.flags[j] |= ADJ_SETTLED;
        return;
    }
    for (int k = 0; k < n; k++)
        if (taken & 1 << k)
            adj_note_taken(r, list, v[k]);
}

// The strings of list in v, and their number when two or more, else 0.
int list_strings(int list, uint16_t* v)
{
    cell_list head = point_adj_strings[list];
    if (head == EOL || list_next[head] == EOL)
        return 0;
    int n = 0;
    for (uint16_t c = head; c != EOL; c = list_next[c])
        v[n++] = list_value[c];
    return n;
}

// What the settled trial's move and undo note in the open recording, in their order:
// the make's, as every list its undo changes the make changed first. Each list is
// noted once, with all the strings taken out of it, at the first step that meets it.
void note_settled_stone(int p, int c, const settled_stone& t)
{
    int enemy = 1 - c;
    adj_recording& r = adj_record_top();
    std::array<uint16_t, ADJ_LIST_MAX> v;
    if (t.opps > 0) {
        if (int n = list_strings(2 * p + c, v.data()))
            note_list_takes(r, 2 * p + c, v.data(), n, t.opp_ids.data(), t.opps);
    }
    if (t.friends >= 2)
        for (int i = t.friends - 1; i >= 0; i--) {
            uint16_t f = t.friend_ids[static_cast<size_t>(i)];
            for (uint16_t k = string_libs[f]; k != EOL; k = list_next[k]) {
                int list = 2 * list_value[k] + enemy;
                int n = list_strings(list, v.data());
                if (n == 0)
                    continue;
                // The list holds the strings beside its point: the joined ones there are
                // those with the point as a liberty, met in the order below. One met
                // before f was noted with it.
                bool met = false;
                for (int j = t.friends - 1; j > i && !met; j--)
                    met = eye_holds(v, n, t.friend_ids[static_cast<size_t>(j)]);
                if (met)
                    continue;
                std::array<uint16_t, 4> takes;
                int m = 0;
                for (int j = i; j >= 0; j--)
                    if (eye_holds(v, n, t.friend_ids[static_cast<size_t>(j)]))
                        takes[static_cast<size_t>(m++)] = t.friend_ids[static_cast<size_t>(j)];
                note_list_takes(r, list, v.data(), n, takes.data(), m);
            }
        }
    for (int i = 0; i < t.empties; i++) {
        int q = t.empty_points[static_cast<size_t>(i)];
        if (t.friends == 0 || !t.friends_liberty(q))
            if (int n = list_strings(2 * q + enemy, v.data()))
                note_list_takes(r, 2 * q + enemy, v.data(), n, nullptr, 0);
    }
    if (t.friends == 1)
        if (int n = list_strings(2 * p + enemy, v.data()))
            note_list_takes(r, 2 * p + enemy, v.data(), n, t.friend_ids.data(), 1);
}

// Puts the strings joined at the front of list, in reverse join order.
void put_joined_order(int list, const settled_stone& t)
{
    std::array<uint16_t, ADJ_LIST_MAX> now{};
    int n = 0;
    for (uint16_t c = point_adj_strings[list]; c != EOL && n < ADJ_LIST_MAX; c = list_next[c])
        now[static_cast<size_t>(n++)] = list_value[c];
    if (n < 2)
        return;
    std::array<uint16_t, ADJ_LIST_MAX> v{};
    int k = 0;
    for (int i = t.friends - 1; i >= 0; i--) {
        uint16_t f = t.friend_ids[static_cast<size_t>(i)];
        if (eye_holds(now, n, f))
            v[static_cast<size_t>(k++)] = f;
    }
    bool same = true;
    for (int i = 0; i < n; i++)
        if (!t.is_friend(now[static_cast<size_t>(i)]))
            v[static_cast<size_t>(k++)] = now[static_cast<size_t>(i)];
    for (int i = 0; i < n && same; i++)
        same = v[static_cast<size_t>(i)] == now[static_cast<size_t>(i)];
    if (!same)
        put_list_order(list, v.data(), n);
}

// What the settled trial under id leaves: the move's node step, its notes, the list
// orders its undo leaves and its registrations, each made through reg(point): the
// stone's point and the strings around it after the move (a string joined has the
// stone's point as its anchor), then, when the stone joined strings, the stone that
// was the first string's anchor.
template <class Reg> void settle_effects(int p, int c, uint16_t id, const settled_stone& t, Reg reg)
{
    int enemy = 1 - c;
    node_counter++;
    if (adj_record_on)
        note_settled_stone(p, c, t);
    if (t.opps >= 2) {
        // The list holds those strings alone: it is written only where it is not in
        // that order already.
        int i = t.opps - 1;
        for (uint16_t k = point_adj_strings[2 * p + c];
             k != EOL && i >= 0 && list_value[k] == t.opp_ids[static_cast<size_t>(i)]; k = list_next[k])
            i--;
        if (i >= 0) {
            std::array<uint16_t, 4> v{};
            for (int j = 0; j < t.opps; j++)
                v[static_cast<size_t>(j)] = t.opp_ids[static_cast<size_t>(t.opps - 1 - j)];
            put_list_order(2 * p + c, v.data(), t.opps);
        }
    }
    if (t.friends >= 2)
        for (int i = 0; i < t.friends; i++)
            for (uint16_t k = string_libs[t.friend_ids[static_cast<size_t>(i)]]; k != EOL; k = list_next[k])
                put_joined_order(2 * list_value[k] + enemy, t);
    if (id == NOSTRING)
        return;
    reg(p);
    for (int i = 0; i < t.regs; i++) {
        uint16_t s = t.reg_strings[static_cast<size_t>(i)];
        reg(s == NOSTRING ? p : anchor_of(s));
    }
    if (!t.legal || t.friends == 0)
        return;
    int a = anchor_of(t.friend_ids[0]);
    reg(a);
    int start = point_nbr_start[a];
    for (int i = start; i < nbr_end[start]; i++) {
        int q = a + nbr_offset[i];
        uint16_t s = point_string[q];
        if (q == p || (s != NOSTRING && t.is_friend(s)))
            reg(p);
        else if (s != NOSTRING)
            reg(anchor_of(s));
    }
}

// The memo's key words for a trial with these arguments on the current state: the
// slot's mix, and the arguments and state as they are kept. The result id itself is not
// in them, only whether there is one: a trial under an id registers points, and does
// nothing else another id or none would not.
struct stone_key {
    uint64_t mix;
    uint64_t args;
    uint64_t state;
};

stone_key stone_key_for(int p, int c, uint16_t id, int lim)
{
    uint64_t args = static_cast<uint64_t>(p) | static_cast<uint64_t>(c & 1) << 10 |
                    static_cast<uint64_t>(static_cast<uint32_t>(lim) & 0xFF) << 11 |
                    static_cast<uint64_t>(id == NOSTRING) << 19 |
                    static_cast<uint64_t>(static_cast<uint32_t>(play_level) & 0xFF) << 35;
    uint64_t state = static_cast<uint64_t>(static_cast<uint32_t>(move_count));
    uint64_t x = hash_mix(board_state_key ^ read_path_hash * 0x9E3779B97F4A7C15ULL ^ args * 0xC2B2AE3D27D4EB4FULL, state);
    return {x, args, state};
}

// How often eye record id's registrations were dropped.
uint32_t drops_of(uint16_t id)
{
    return eye_stone_drops[static_cast<size_t>(id - RESULT_EYE_BASE)];
}

// The first slot of the key's pair.
int stone_pair(const stone_key& k)
{
    return static_cast<int>(k.mix & (EYE_STONE_SLOTS - 2));
}

// Whether the registrations e's trial at p made under id stand: it was kept under id,
// whose registrations were not dropped since. The stone's own point is registered by
// every trial under id; without it they were dropped.
bool registrations_stand(const eye_stone_entry& e, int p, uint16_t id)
{
    if (e.id != id || e.drops != drops_of(id))
        return false;
    // A slot that knows id spares the walk along the sorted list.
    return dep_known[static_cast<size_t>(p)][id % DEP_KNOWN_SLOTS] == id + 1 ||
           list_contains_sorted(id, point_deps[static_cast<size_t>(p)]);
}

// Whether e answers the trial at p under id: with no id, or one whose registrations it
// can make again, or the id it was kept under when its registrations stand.
bool answers_id(const eye_stone_entry& e, int p, uint16_t id)
{
    return id == NOSTRING || e.regs >= 0 || registrations_stand(e, p, id);
}

// The slot holding a kept answer to the trial of k at p under id with every order it
// depended on as it is now, or -1.
int stone_find(const stone_key& k, int p, uint16_t id)
{
    eye_stone_ring ring;
    int pair = stone_pair(k);
    for (int i = pair; i < pair + 2; i++) {
        const eye_stone_entry& e = eye_stone_memo[static_cast<size_t>(i)];
        if (e.used && e.board == board_state_key && e.path == read_path_hash && e.args == k.args &&
            e.state == k.state && ring.holds(e.order_at) && answers_id(e, p, id) &&
            orders_hold(ring, e.order_at + static_cast<uint64_t>(std::max(e.regs, 0)), e.checks))
            return i;
    }
    return -1;
}

// The slot of the pair a new answer goes to: an empty one, else the older.
int stone_victim(const stone_key& k)
{
    return pair_slot_to_fill(eye_stone_memo, stone_pair(k), [](const eye_stone_entry& e) { return e.used; });
}

// Gives back the capture and merge lists that the trial stone's move number keeps after
// its undo, so that an answer from the memo leaves the pool as a trial does.
inline void free_stone_lists()
{
    size_t m = static_cast<size_t>(move_count);
    if (m < MAX_MOVES && (move_captured[m] != EOL || move_merged[m] != EOL))
        free_move_lists_above(1);
}

#if defined(VELM_STONE_MEMO_VERIFY) || defined(VELM_STONE_SETTLED_VERIFY)
// Built with VELM_STONE_MEMO_VERIFY, every kept answer found is checked against the
// same trial played afresh: what the answer would leave, registrations included, is
// worked out aside, the trial runs, and the two are compared (counts on stderr at exit).
// The fresh trial is not kept, so that the memo holds what it would without the checks.
struct stone_verify_state {
    std::vector<std::vector<uint16_t>> orders;
    std::vector<std::vector<uint16_t>> deps;
    std::vector<uint16_t> points;
    uint64_t hash = 0;
    int32_t counter = 0;
    int32_t nodes = 0;

    static std::vector<uint16_t> values(cell_list l)
    {
        std::vector<uint16_t> v;
        for (; l != EOL; l = list_next[l])
            v.push_back(list_value[l]);
        return v;
    }
    static stone_verify_state now(uint16_t id)
    {
        stone_verify_state s;
        for (int l = 0; l < 2 * num_points; l++)
            s.orders.push_back(values(point_adj_strings[static_cast<size_t>(l)]));
        for (int q = 0; q < num_points; q++)
            s.deps.push_back(values(point_deps[static_cast<size_t>(q)]));
        if (id != NOSTRING)
            s.points = values(result_points[id]);
        s.hash = adj_order_hash;
        s.counter = node_counter;
        s.nodes = tac_nodes;
        return s;
    }
    void restore_orders() const
    {
        for (int l = 0; l < 2 * num_points; l++) {
            size_t k = 0;
            for (uint16_t c = point_adj_strings[static_cast<size_t>(l)]; c != EOL; c = list_next[c])
                list_value[c] = orders[static_cast<size_t>(l)][k++];
        }
        adj_order_hash = hash;
    }
    // A registration of id at q, as one that finds the pool supplied makes it.
    void add_registration(int q, uint16_t id)
    {
        std::vector<uint16_t>& d = deps[static_cast<size_t>(q)];
        auto it = std::lower_bound(d.begin(), d.end(), id);
        if (it != d.end() && *it == id)
            return;
        d.insert(it, id);
        points.insert(points.begin(), static_cast<uint16_t>(q));
    }
    bool operator==(const stone_verify_state&) const = default;
};
#endif
#ifdef VELM_STONE_MEMO_VERIFY
struct stone_verify_report {
    long hits = 0, replayed = 0, bad = 0;
    void check(int p, int result, int expected, const stone_verify_state& got, const stone_verify_state& expect)
    {
        hits++;
        if ((result != expected || !(got == expect)) && bad++ < 10)
            fprintf(stderr,
                    "STONE VERIFY mismatch at %d: result %d/%d orders %d hash %d counter %d/%d nodes %d/%d deps %d "
                    "points %d\n",
                    p, result, expected, got.orders == expect.orders, got.hash == expect.hash, got.counter,
                    expect.counter, got.nodes, expect.nodes, got.deps == expect.deps, got.points == expect.points);
    }
    ~stone_verify_report()
    {
        fprintf(stderr, "STONE VERIFY hits %ld registrations made again %ld bad %ld\n", hits, replayed, bad);
    }
} stone_verify;
#endif

#ifdef VELM_STONE_SETTLED_VERIFY
// Built with VELM_STONE_SETTLED_VERIFY, every trial the board settles is also played:
// what settling it leaves is worked out first, taken back, and compared with what the
// trial leaves, the open recordings included (counts on stderr at exit).
std::vector<std::vector<int>> recordings_view()
{
    std::vector<std::vector<int>> v;
    for (int d = 0; d < adj_record_depth; d++) {
        const adj_recording& r = adj_recordings[static_cast<size_t>(d)];
        std::vector<int> w{r.count, r.overflow};
        for (int i = 0; i < r.count; i++) {
            w.push_back(r.list[static_cast<size_t>(i)]);
            w.push_back(r.flags[static_cast<size_t>(i)]);
            w.push_back(r.taken[static_cast<size_t>(i)]);
            for (int k = 0; k < r.len[static_cast<size_t>(i)]; k++)
                w.push_back(r.values[static_cast<size_t>(i)][static_cast<size_t>(k)]);
        }
        for (int l = 0; l < 2 * num_points; l++)
            if (r.at[static_cast<size_t>(l)] == r.serial) {
                w.push_back(l);
                w.push_back(r.entry[static_cast<size_t>(l)]);
            }
        v.push_back(w);
    }
    return v;
}
struct settled_verify_report {
    long trials = 0, noted = 0, bad = 0;
    void check(int p, int result, int expected, const stone_verify_state& got, const stone_verify_state& expect,
               const std::vector<std::vector<int>>& recs, const std::vector<std::vector<int>>& expect_recs)
    {
        trials++;
        noted += !recs.empty();
        if ((result != expected || !(got == expect) || recs != expect_recs) && bad++ < 10)
            fprintf(stderr,
                    "SETTLED VERIFY mismatch at %d: result %d/%d orders %d hash %d counter %d/%d nodes %d/%d deps %d "
                    "points %d recordings %d\n",
                    p, result, expected, got.orders == expect.orders, got.hash == expect.hash, got.counter,
                    expect.counter, got.nodes, expect.nodes, got.deps == expect.deps, got.points == expect.points,
                    recs == expect_recs);
    }
    ~settled_verify_report()
    {
        fprintf(stderr, "SETTLED VERIFY trials %ld in recordings %ld bad %ld\n", trials, noted, bad);
    }
} settled_verify;
#endif

// stone_trial, answered from the memo when the same trial was kept on this position.
// Trials asked inside more than one open recording or while registrations are
// recorded, which the evaluation passes do not ask, are played afresh; an answer given
// inside one recording (a spare valuation's) notes there the orders it checks and puts
// back, as the trial would have met them. A trial under an id records its
// registrations, to make them again when the answer is given under another id or after
// a drop; a read within that records its own loses them (and is answered under its own
// id alone), one answered from the tactical memo makes them where they are recorded.
// A trial the board settles (settle_stone) is not played, nor kept with what it leaves:
// that is dearer to store than to make again from the board's answer, which
// eye_settle_memo keeps. So the memo holds no such trial, and the board is asked first;
// an answer either way leaves what the trial leaves.
int kept_stone_trial(int p, int c, uint16_t id, int lim)
{
    bool eye_id = id >= RESULT_EYE_BASE && id < RESULT_EYE_BASE + MAX_EYES;
    bool read = false;
    if (!eye_stone_memo_on || board_changing != 0 || list_pool_exhausted || (id != NOSTRING && !eye_id) ||
        adj_record_depth > 1 || dep_record_id != NOSTRING)
        return stone_trial(p, c, id, lim, read);
    eye_stone_ring ring;
    const settled_stone* board_answer = eye_stone_settled_on ? kept_settle(p, c, lim) : nullptr;
    bool settled = board_answer != nullptr;
#ifndef VELM_STONE_SETTLED_VERIFY
    if (settled) {
        // Not asked while registrations are recorded.
        settle_effects(p, c, id, *board_answer, [id](int x) { dep_register(x, id, false, false, 0); });
        free_stone_lists();
        eye_stone_settled++;
        return board_answer->result;
    }
#endif
#ifdef VELM_STONE_SETTLED_VERIFY
    // The trial played below may work out other answers into the memo.
    settled_stone t = settled ? *board_answer : settled_stone{};
    stone_verify_state settled_expect{};
    std::vector<std::vector<int>> settled_recs;
    if (settled) {
        stone_verify_state before = stone_verify_state::now(id);
        auto recs_before = adj_recordings;
        std::vector<int> regs;
        settle_effects(p, c, id, t, [&regs](int x) { regs.push_back(x); });
        settled_expect = stone_verify_state::now(id);
        settled_expect.deps = before.deps;
        settled_expect.points = before.points;
        for (int x : regs)
            settled_expect.add_registration(x, id);
        settled_recs = recordings_view();
        before.restore_orders();
        node_counter = before.counter;
        adj_recordings = recs_before;
        eye_stone_settled++;
    }
#endif
    stone_key k = stone_key_for(p, c, id, lim);
    int hit = settled ? -1 : stone_find(k, p, id);
#ifdef VELM_STONE_MEMO_VERIFY
    stone_verify_state expect{};
    int expected = 0;
    bool verifying = hit >= 0;
    if (verifying) {
        const eye_stone_entry& e = eye_stone_memo[static_cast<size_t>(hit)];
        stone_verify_state before = stone_verify_state::now(id);
        uint64_t at = e.order_at + static_cast<uint64_t>(std::max(e.regs, 0));
        put_back_changed_orders(ring, at + static_cast<uint64_t>(e.checks), e.changed);
        expect = stone_verify_state::now(id);
        before.restore_orders();
        expect.deps = before.deps;
        expect.points = before.points;
        if (id != NOSTRING && e.regs >= 0) {
            for (int i = 0; i < e.regs; i++)
                expect.add_registration(ring.get(e.order_at + static_cast<uint64_t>(i)), id);
            stone_verify.replayed += !registrations_stand(e, p, id);
        }
        expect.counter += e.steps;
        if (e.read)
            expect.nodes = e.nodes;
        expected = e.result;
        hit = -1;
    }
#endif
    if (hit >= 0) {
        const eye_stone_entry& e = eye_stone_memo[static_cast<size_t>(hit)];
        uint64_t at = e.order_at;
        if (e.regs >= 0) {
            if (id != NOSTRING && !registrations_stand(e, p, id))
                for (int i = 0; i < e.regs; i++)
                    add_point_dependency(ring.get(at + static_cast<uint64_t>(i)), id);
            at += static_cast<uint64_t>(e.regs);
        }
        adj_note_stored(ring, at, e.checks, e.changed);
        put_back_changed_orders(ring, at + static_cast<uint64_t>(e.checks), e.changed);
        free_stone_lists();
        node_counter += e.steps;
        if (e.read)
            tac_nodes = e.nodes;
        eye_stone_hits++;
        return e.result;
    }
    int32_t counter_before = node_counter;
    adj_record_start();
    if (id != NOSTRING)
        dep_record_start(id);
    int r = stone_trial(p, c, id, lim, read);
    free_stone_lists();
    // A read that recorded its own registrations stopped the recording.
    bool regs_kept = id != NOSTRING && dep_record_id == id && !dep_record_foreign;
    if (id != NOSTRING)
        dep_record_stop();
    const adj_recording& rec = adj_record_stop();
    bool keep = !rec.overflow && !list_pool_exhausted;
#ifdef VELM_STONE_MEMO_VERIFY
    keep &= !verifying;
#endif
#ifdef VELM_STONE_SETTLED_VERIFY
    keep &= !settled;
#endif
    if (keep) {
        // Every field is written: the entry is filled in its slot.
        eye_stone_entry& e = eye_stone_memo[static_cast<size_t>(stone_victim(k))];
        e.board = board_state_key;
        e.path = read_path_hash;
        e.args = k.args;
        e.state = k.state;
        e.order_at = eye_stone_written;
        e.regs = -1;
        if (id == NOSTRING) {
            e.regs = 0;
        } else if (regs_kept) {
            e.regs = dep_record_count;
            eye_stone_ring::run out;
            for (int i = 0; i < dep_record_count; i++)
                out.put(dep_record_points[static_cast<size_t>(i)]);
        }
        e.checks = put_read_orders(rec, ring);
        e.changed = put_changed_orders(rec, ring);
        e.steps = node_counter - counter_before;
        e.nodes = read ? tac_nodes : 0;
        e.id = id;
        e.drops = eye_id ? drops_of(id) : 0;
        e.result = static_cast<int8_t>(r);
        e.read = read;
        e.used = true;
    }
#ifdef VELM_STONE_MEMO_VERIFY
    if (verifying)
        stone_verify.check(p, r, expected, stone_verify_state::now(id), expect);
#endif
#ifdef VELM_STONE_SETTLED_VERIFY
    if (settled)
        settled_verify.check(p, r, t.result, stone_verify_state::now(id), settled_expect, recordings_view(),
                             settled_recs);
#endif
    return r;
}

// string_is_lost for a string on the board, inline in the eye-point walk.
inline bool lost_on_board(int s)
{
    class_read(s, CLASS_TEST_CAPTURED);
    if (string_aliveness[s] == CAPTURED)
        return true;
    if (string_threat[s] == 0)
        return false;
    class_read(s, CLASS_TEST_UNCONDITIONAL);
    int cp = string_capture_point[s];
    return aliveness_class(string_aliveness[s]) != ALIVE_UNCONDITIONAL && color_at(cp, 1 - string_color[s]);
}

} // namespace

bool string_is_lost(int s)
{
    return s != NOSTRING && s < MAX_STRINGS && lost_on_board(s);
}

int captured_neighbour_of_color(int p, int color)
{
    if (!on_board(p))
        return 0;
    for (uint16_t k = point_adj_strings[2 * p + color]; k != EOL; k = list_next[k]) {
        class_read(list_value[k], CLASS_TEST_CAPTURED);
        if (string_aliveness[list_value[k]] == CAPTURED)
            return 1;
    }
    return 0;
}

int own_in_atari_at(int o, int c)
{
    if (!on_board(o))
        return 0;
    for (uint16_t k = point_adj_strings[2 * o + c]; k != EOL; k = list_next[k]) {
        int s = list_value[k];
        if (string_libcount[s] == 1 && (string_size[s] == 1 || point_empty_nbrs[o] > 0))
            return 1;
    }
    return 0;
}

int opponent_stone_fails(int p, int c, uint16_t id, int lim)
{
    if (!empty_at(p))
        return 1;
    int enemy = 1 - c;
    uint16_t owner = point_owner[p];
    if (owner != NOSTRING && string_color[owner] == enemy && captured(owner))
        return 1;
    int e = point_empty_nbrs[p];
    if (e == 4 || (e == 3 && spacious_nbrs(p) >= 2))
        return 0;
    if (p == ko_point)
        return 2;
    if (edge_count[p] > 0 && edge_flags[p] == 0) {
        int shape = empty_point_shape(p);
        if (shape >= 4 && shape <= 8)
            return 1;
    }

    work_count(WORK_OPPONENT_STONE, p, c, lim);
    return kept_stone_trial(p, c, id, lim);
}

int classify_eye_point(int p, int c, int e, int mode, uint16_t id, int lim)
{
    if (!on_board(p))
        return 0;
    int enemy = 1 - c;
    int good = 0;
    int bad = 0;
    if (point_edge[p] == 1) {
        good = 1;
        bad = 1;
    } else if (point_edge[p] == 0) {
        good = 2;
        bad = 1;
    }
    int unsettled = 0;
    int special = 0;
    int kind = 1;
    bool wide = false;
    entry_set<EYE_POINT_CANDIDATES> candidates;
    entry_set<4> check;
    auto write_vital = [&](int entry) {
        if (mode)
            add_vital(e, entry);
    };

    if (empty_at(p))
        // The order decides only the order in which the strings are registered.
        for (uint16_t k = point_adj_strings[2 * p + c]; k != EOL; k = list_next[k])
            register_point(anchor_of(list_value[k]), id);

    int start = point_nbr_start[p];
    for (int i = start; i < diag_end[start]; i++) {
        int d = p + diag_offset[i];
        uint16_t D = point_string[d];
        if (D != NOSTRING) {
            register_point(d, id);
            if (string_color[D] == c) {
                if (lost_on_board(D))
                    bad++;
                else
                    good++;
            } else if (lost_on_board(D)) {
                good++;
            } else if (string_threat[D] == 0 && (string_libcount[D] > 1 || is_snapback_stone(D, c))) {
                bad++;
            } else {
                int q0 = first_liberty(D);
                if (q0 == ko_point) {
                    special++;
                    kind = 1;
                    candidates.add(ko_point);
                } else if (string_size[D] == 1 && string_libcount[D] == 1 && point_empty_nbrs[q0] == 0 &&
                           nbrs_of(q0, c) == 0 && one_atari_neighbour(q0)) {
                    special++;
                    kind = 2;
                    candidates.add(q0);
                } else {
                    unsettled++;
                    bad++;
                    int cp = string_capture_point[D];
                    int sp = string_save_point[D];
                    if (string_threat[D] != 0 && empty_at(cp)) {
                        if (sp == cp || !empty_at(sp)) {
                            candidates.add(cp);
                        } else {
                            candidates.add(cp | EYE_DEFEND);
                            candidates.add(sp | EYE_ATTACK);
                        }
                    } else {
                        for (uint16_t k = string_libs[D]; k != EOL; k = list_next[k])
                            candidates.add(list_value[k]);
                    }
                }
            }
            continue;
        }

        int ed = point_empty_nbrs[d];
        if (d == ko_point) {
            special++;
            kind = 4;
            candidates.add(d);
        } else if (ed >= 3) {
            if (two_spacious_nbrs(d))
                candidates.add(d);
            else
                check.add(d);
        } else if (ed == 2 || nbrs_of(d, enemy) > 0 || nbrs_of(d, c) == 0) {
            register_point(d, id);
            check.add(d);
        } else {
            register_point(d, id);
            if (ed == 1) {
                int u = list_value[point_empty_list[d]];
                if (nbrs_of(u, enemy) > 0 || point_empty_nbrs[u] == 4) {
                    wide = true;
                    write_vital(u | EYE_ATTACK);
                }
            }
            bool found_open = false;
            bool ended = false;
            int ds = point_nbr_start[d];
            for (int j = ds; j < nbr_end[ds] && !ended; j++) {
                int n = d + nbr_offset[j];
                uint16_t ns = point_string[n];
                if (ns == NOSTRING) {
                    if (point_empty_nbrs[n] == 1 && nbrs_of(n, c) == 0 && !atari_string_at(n, enemy)) {
                        special++;
                        kind = 4;
                        candidates.add(d);
                        found_open = true;
                    }
                } else if (string_color[ns] == c && string_libcount[ns] == 1) {
                    ended = true;
                    if (string_size[ns] == 1 && ed == 0 && one_atari_neighbour(d)) {
                        kind = 3;
                        special++;
                        candidates.add(d);
                        for (uint16_t k = string_enemies[ns]; k != EOL; k = list_next[k])
                            if (string_libcount[list_value[k]] == 1)
                                candidates.add(first_liberty(list_value[k]));
                    } else {
                        check.add(d);
                    }
                } else if (string_color[ns] == c && string_size[ns] == 1 && string_libcount[ns] == 2) {
                    int o = other_liberty(ns, d);
                    if (on_board(o) && (nbrs_of(o, enemy) > 0 || point_empty_nbrs[o] >= 2 || own_in_atari_at(o, c))) {
                        candidates.add(d);
                        write_vital(o | EYE_ATTACK);
                    }
                }
            }
            if (!found_open && !ended)
                check.add(d);
        }
    }

    if (bad < unsettled + 2 && good < 3)
        for (int i = 0; i < check.n && good < 3; i++) {
            int z = check.v[i];
            if (opponent_stone_fails(z, c, id, lim) == 1)
                good++;
            else
                candidates.add(z);
        }
    if (unsettled > 1)
        bad--;

    auto ko_rule = [&] { return special == 0 || (special == 1 && (kind == 3 || kind == 4)) ? 10 : 9; };
    int cls;
    if (good >= 4) {
        cls = 11;
    } else if (good == 3) {
        cls = wide && bad > 0 ? 10 : 11;
    } else if (good == 2 && bad == 2) {
        cls = unsettled == 0 ? 0 : special == 1 ? kind + 5 : 3;
    } else if (good == 2 && bad == 1 && unsettled > 0) {
        cls = ko_rule();
    } else if (bad >= 2) {
        cls = 0;
    } else {
        cls = good - 3 * bad + 4;
        if (cls == 6)
            cls = ko_rule();
        else if (cls == 5 && special == 2)
            cls = 10;
        else if ((cls == 5 || cls == 3) && special == 1)
            cls = kind + 5;
    }

    if (mode && (cls >= 2 || unsettled > 0) && cls <= 10)
        for (int i = 0; i < candidates.n; i++) {
            int entry = candidates.v[i];
            add_vital(e, entry);
            int x = entry & EYE_POINT_BITS;
            if (!empty_at(x))
                continue;
            if (point_empty_nbrs[x] == 0 && nbrs_of(x, enemy) == 1) {
                int t = NOSTRING;
                for_nbrs(x, [&](int n) {
                    if (color_at(n, enemy))
                        t = point_string[n];
                    return t != NOSTRING;
                });
                if (t != NOSTRING && string_libcount[t] == 3)
                    for (uint16_t k = string_libs[t]; k != EOL; k = list_next[k])
                        add_vital(e, list_value[k]);
            } else if (point_empty_nbrs[x] == 2 && !(nbrs_of(x, BLACK) > 0 && nbrs_of(x, WHITE) > 0)) {
                for (uint16_t k = point_empty_list[x]; k != EOL; k = list_next[k]) {
                    int y = list_value[k];
                    if ((nbrs_of(y, BLACK) > 0 && nbrs_of(y, WHITE) > 0) || point_empty_nbrs[y] > 2)
                        add_vital(e, y);
                }
            }
        }

    if (good < 3 && cls > 5 && empty_at(p)) {
        // The other liberties of the own two-liberty strings at p whose enemies have
        // two or more liberties. The trials above took back every move they played, so
        // the strings and their liberties are as they were; the set is kept ascending,
        // which leaves the list's order out of it.
        entry_set<4> second_libs;
        for (uint16_t k = point_adj_strings[2 * p + c]; k != EOL; k = list_next[k]) {
            int t = list_value[k];
            if (string_libcount[t] == 2 && !enemy_in_atari_next_to(t))
                second_libs.add_sorted(other_liberty(t, p));
        }
        for (int i = 0; i < second_libs.n; i++) {
            int z = second_libs.v[i];
            if (!on_board(z) || list_contains_sorted(static_cast<uint16_t>(z), point_empty_list[p]))
                continue;
            trial_moves moves;
            if (!moves.play(z, enemy, id))
                continue;
            uint16_t s = point_string[z];
            for (int st = string_first_stone[s]; st != -1; st = stone_next[st])
                register_point(move_point[st], id);
            if (string_libcount[s] < 2)
                continue;
            bool atari = false;
            for (uint16_t k = string_enemies[s]; k != EOL && !atari; k = list_next[k]) {
                int x = list_value[k];
                atari = string_libcount[x] == 1 && first_liberty(x) == p;
            }
            if (!atari)
                continue;
            cls = 5;
            if (!mode)
                continue;
            add_vital(e, z | EYE_ATTACK);
            if (string_libcount[s] == 2)
                for (uint16_t k = string_libs[s]; k != EOL; k = list_next[k]) {
                    int l = list_value[k];
                    if (point_empty_nbrs[l] > 1 || nbrs_of(l, c) > 0)
                        add_vital(e, l | EYE_DEFEND);
                }
        }
    }
    return cls;
}

int captured_eye_connected(int s, int e, cell_list region)
{
    if (s == NOSTRING || s >= MAX_STRINGS)
        return 0;
    int owner = 1 - string_color[s];
    for (uint16_t k = string_libs[s]; k != EOL; k = list_next[k]) {
        int w = list_value[k];
        // The two strings are taken alike: their order decides nothing.
        cell_list around = point_adj_strings[2 * w + owner];
        if (list_length(around) != 2)
            continue;
        int x = list_value[around];
        int y = list_value[list_next[around]];
        for (uint16_t j = string_libs[x]; j != EOL; j = list_next[j]) {
            uint16_t l = list_value[j];
            if (list_contains_sorted(l, string_libs[y]) && !list_contains_sorted(l, region))
                add_vital(e, l);
        }
    }

    std::array<int, 2> loose{};
    int loose_count = 0;
    int owners = 0;
    for (uint16_t k = string_enemies[s]; k != EOL; k = list_next[k]) {
        int x = list_value[k];
        owners++;
        if (list_count_common(string_libs[x], region) != 2) {
            if (loose_count < 2)
                loose[loose_count] = x;
            loose_count++;
        }
    }
    if (loose_count == 2) {
        int x = loose[0];
        int y = loose[1];
        int shared = list_count_common(string_libs[x], string_libs[y]);
        if (shared >= 2) {
            loose_count = 0;
        } else if (shared == 1) {
            int w = NOSQUARE;
            for (uint16_t j = string_libs[x]; j != EOL && w == NOSQUARE; j = list_next[j])
                if (list_contains_sorted(list_value[j], string_libs[y]))
                    w = list_value[j];
            if (bad_liberty_test(w, owner, 1 - owner) == TAC_POINT_POOR)
                loose_count = 0;
            else
                add_vital(e, w);
        }
    }
    return owners == 0 || loose_count == 0;
}
