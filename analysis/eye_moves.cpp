// Eye-move reading: the owner's stone tried at each vital point of an army's eyes, the
// eyes around it valued again on spare records, and the gain kept as a life source.
//
// Design: one trial move on the reading path per point. Before the eyes are valued the
// strings the move decides are patched by hand (a string it puts in atari becomes lost,
// an enemy string it captures CAPTURED, an own string it saves safe), each patch noted
// in a small table and undone in reverse order after the move is taken back, so that a
// string patched twice ends with its first value. The spare records come from the front
// of eye_free and go back to its front; the reads they make register under the record
// they stand in for, and those registrations stay. Within the army pass's life
// evaluations a point read for a second army of its colour values the same spare
// records on the same trial position again: those valuations are kept where another
// reading of the point is still to come, and answered from the memo
// (analysis/spare_memo.h) where everything they read stands as it was.
#include <algorithm>
#include <array>
#ifdef VELM_SPARE_MEMO_VERIFY
#include <cstdio>
#include <vector>
#endif

#include "analysis/analysis.h"
#include "analysis/army_values.h"
#include "analysis/class_reads.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/eye_stone_memo.h"
#include "analysis/memo_slots.h"
#include "analysis/probe_memo.h"
#include "analysis/race_memo.h"
#include "analysis/spare_memo.h"
#include "board/hashes.h"
#include "board/work_counts.h"
#include "tactics/tactics.h"
#ifdef VELM_SPARE_MEMO_VERIFY
#include "board/verify_tally.h"
#endif

using conn_eval::captured;
using conn_eval::empty_at;
using conn_eval::for_nbrs;
using conn_eval::nbrs_of;
using conn_eval::on_board;
using conn_eval::string_at;
using conn_eval::trial_moves;

namespace {

// Strings one trial move may patch, and how many of them the atari step may take.
constexpr int EYE_MOVE_MARKS = 49;
constexpr int EYE_MOVE_ATARI_MARKS = 5;
// The liberty limit of the capture reads, and of the eye evaluations on spare records.
constexpr int EYE_MOVE_READ_LIBS = 2;
constexpr int EYE_MOVE_EVAL_LEVEL = 2;
// What a new eye beside the move, or a spare record, adds at best when playing first
// there gains nearly an eye more than its potential.
constexpr int EYE_MOVE_OPEN_BONUS = 4;
// The class an own string the move saves holds while the eyes are valued: unsettled, in
// a fight with an enemy string.
constexpr uint8_t EYE_MOVE_SAVED_CLASS = 13;

// The strings a trial move patched, with the class byte and threat each had before.
struct status_marks {
    struct entry {
        uint16_t s;
        uint8_t aliveness;
        uint8_t threat;
    };
    // Only the first count entries are ever read.
    std::array<entry, EYE_MOVE_MARKS> entries;
    int count = 0;

    // Notes s and gives it the class byte cls and the threat; false when the table is full.
    bool patch(int s, uint8_t cls, uint8_t threat)
    {
        if (count >= EYE_MOVE_MARKS)
            return false;
        entries[count++] = {static_cast<uint16_t>(s), string_aliveness[s], string_threat[s]};
        class_patches_open++;
        string_aliveness[s] = cls;
        string_threat[s] = threat;
        return true;
    }
    void restore()
    {
        while (count > 0) {
            const entry& m = entries[--count];
            string_aliveness[m.s] = m.aliveness;
            string_threat[m.s] = m.threat;
            class_patches_open--;
        }
    }
};

// The point tests of conn_eval, for a point known to be on the board (a neighbour of
// a board point, or a record's point checked first): without the board check.
bool vacant(int p)
{
    return point_string[p] == NOSTRING;
}
int stones_by(int p, int col)
{
    return point_color_nbrs[2 * p + col];
}

// A string that stands, is in atari, is not CAPTURED and has no threat yet.
bool fresh_atari(int s)
{
    return s != NOSTRING && string_libcount[s] == 1 && !captured(s) && string_threat[s] == 0;
}

// The string at the first point of record e; NOSTRING when that point is empty.
int first_point_string(int e)
{
    cell_list pts = eye_points[e];
    return pts == EOL ? NOSTRING : string_at(list_value[pts]);
}

bool is_vital_for(int e, int p)
{
    if (e == 0)
        return false;
    for (uint16_t k = eye_vital_points[e]; k != EOL; k = list_next[k])
        if ((list_value[k] & EYE_POINT_BITS) == p)
            return true;
    return false;
}

bool in_army_eyes(int e, int a)
{
    return list_contains_sorted(static_cast<uint16_t>(e), army_eyes[a]);
}

// The move at p made the enemy string X of a capture eye of c lost for good: the move
// fills X's capture point while X was already threatened, or a short read captures X
// with X's side moving first and owning the kos.
bool capture_settled(int X, int p)
{
    if (p == string_capture_point[X] && string_threat[X] >= 2)
        return true;
    if (string_libcount[X] >= 3)
        return false;
    int side = string_color[X];
    int16_t out = NOSQUARE;
    return tac_read(static_cast<uint16_t>(X), eye_save_depth_by_level[play_level], eye_save_nodes_by_level[play_level],
                    EYE_MOVE_READ_LIBS, tac_breadth_by_level[play_level], side, NOSTRING, out, side) == TAC_CAPTURED;
}

// Patches the strings the stone of c at p decides: the atari marks, the enemy strings
// of c's capture eyes it captures and the own strings of the opponent's capture eyes
// it saves.
void patch_decided_strings(int p, int c, status_marks& marks)
{
    int S = point_string[p];
    if (fresh_atari(S))
        marks.patch(S, string_aliveness[S], 2);
    for (uint16_t k = string_enemies[S]; k != EOL && marks.count < EYE_MOVE_ATARI_MARKS; k = list_next[k]) {
        int s = list_value[k];
        if (fresh_atari(s))
            marks.patch(s, string_aliveness[s], 2);
    }
    // The first walk also tells whether the point is vital for a capture eye of the
    // opponent at all; most are not, and the second walk then has nothing to do (the
    // reads of the first write no eye record).
    bool opponent_capture = false;
    for (uint16_t k = point_eye_vital[p]; k != EOL && marks.count < EYE_MOVE_MARKS; k = list_next[k]) {
        int e = list_value[k] & EYE_POINT_BITS;
        if (eye_type[e] != EYE_CAPTURE)
            continue;
        if (eye_color[e] != c) {
            opponent_capture |= eye_color[e] == 1 - c;
            continue;
        }
        int X = first_point_string(e);
        if (X != NOSTRING && string_color[X] == 1 - c && capture_settled(X, p))
            marks.patch(X, CAPTURED, 0);
    }
    if (!opponent_capture)
        return;
    for (uint16_t k = point_eye_vital[p]; k != EOL && marks.count < EYE_MOVE_MARKS; k = list_next[k]) {
        int e = list_value[k] & EYE_POINT_BITS;
        if (eye_color[e] != 1 - c || eye_type[e] != EYE_CAPTURE)
            continue;
        int Y = first_point_string(e);
        if (Y != NOSTRING && string_color[Y] == c && string_save_point[Y] == p)
            marks.patch(Y, EYE_MOVE_SAVED_CLASS, 0);
    }
}

// The larger two of a stream of values, both 0 to begin with.
struct top_two {
    int first = 0;
    int second = 0;
    void add(int v)
    {
        if (v > first) {
            second = first;
            first = v;
        } else if (v > second) {
            second = v;
        }
    }
};


// The record of eye id d (RESULT_EYE_BASE + e): how often its registrations were
// dropped.
uint32_t release_count(uint16_t d)
{
    return eye_stone_drops[static_cast<size_t>(d - RESULT_EYE_BASE)];
}

struct spare_key {
    uint64_t mix;
    uint64_t args;
};

spare_key spare_key_for(int q, int t, uint16_t d)
{
    uint64_t args = static_cast<uint64_t>(q) | static_cast<uint64_t>(t) << 10 | static_cast<uint64_t>(d) << 20 |
                    static_cast<uint64_t>(static_cast<uint8_t>(play_level)) << 36 |
                    static_cast<uint64_t>(static_cast<uint32_t>(move_count)) << 44;
    uint64_t x = hash_mix(board_state_key ^ read_path_hash * 0x9E3779B97F4A7C15ULL ^ args * 0xC2B2AE3D27D4EB4FULL,
                          spare_trial_patches);
    return {x, args};
}

int spare_pair(const spare_key& k)
{
    return static_cast<int>(k.mix & (SPARE_MEMO_SLOTS - 2));
}

// Every class test the kept work made, its entries from at on, comes out the same now.
// A byte that stands as it was gives every test the same outcome.
bool class_tests_hold(const spare_ring& ring, uint64_t at, int reads)
{
    for (int i = 0; i < reads; i++, at += 2) {
        int word = ring.get(at + 1);
        uint8_t was = static_cast<uint8_t>(word & 0xFF);
        uint8_t now = string_aliveness[static_cast<size_t>(ring.get(at))];
        if (now == was)
            continue;
        uint8_t tests = static_cast<uint8_t>(word >> 8);
        if (class_tests_of(now, tests) != class_tests_of(was, tests))
            return false;
    }
    return true;
}

// The slot holding a kept valuation of q on record t under d whose every input stands
// as it is now, or -1.
int spare_find(const spare_key& k, int t, uint16_t d)
{
    spare_ring ring;
    int pair = spare_pair(k);
    for (int i : {pair, pair + 1}) {
        const spare_entry& e = spare_memo[static_cast<size_t>(i)];
        if (!e.used || e.scope != spare_memo_serial || e.board != board_state_key || e.path != read_path_hash ||
            e.args != k.args || e.patches != spare_trial_patches || e.hash_before != board_hash ||
            e.drops != release_count(d) || !ring.holds(e.order_at))
            continue;
        if (!e.color_set && eye_color[t] != e.color_after)
            continue;
        if (class_tests_hold(ring, e.order_at, e.reads) &&
            orders_hold(ring, e.order_at + 2 * static_cast<uint64_t>(e.reads), e.checks))
            return i;
    }
    return -1;
}

// The slot of the pair a new answer goes to: an empty or void one, else the older.
int spare_victim(const spare_key& k)
{
    return pair_slot_to_fill(spare_memo, spare_pair(k),
                             [](const spare_entry& e) { return e.used && e.scope == spare_memo_serial; });
}

// Moves numbered from move_count on whose capture and merge lists a valuation's trial
// moves may leave holding cells after their undo (its reads give back their own): the
// evaluators stand two trial moves at most, this leaves room. The valuation gives them
// back, kept or made, so that an answer leaves the pool as the work did.
constexpr int SPARE_MOVE_SPAN = 8;

void free_spare_move_lists()
{
    free_move_lists_above(SPARE_MOVE_SPAN);
}

// A sorted list rebuilt from n values from at on, ascending.
void get_sorted_list(const spare_ring& ring, uint64_t at, int n, cell_list& head)
{
    for (int i = n - 1; i >= 0; i--)
        list_push_front(static_cast<uint16_t>(ring.get(at + static_cast<uint64_t>(i))), head);
}

int put_list(cell_list head)
{
    int n = 0;
    spare_ring::run out;
    for (uint16_t k = head; k != EOL; k = list_next[k], n++)
        out.put(list_value[k]);
    return n;
}

// What the kept valuation in e leaves, given on record t.
void give_spare(const spare_entry& e, int t)
{
    spare_ring ring;
    uint64_t at = e.order_at + 2 * static_cast<uint64_t>(e.reads) + static_cast<uint64_t>(e.checks);
    get_changed_orders(ring, at, e.changed);
    at += static_cast<uint64_t>(e.changed);
    eye_type[t] = e.type;
    eye_color[t] = e.color_after;
    eye_val[t] = e.val;
    eye_min[t] = e.min;
    eye_max[t] = e.max;
    eye_pot[t] = e.pot;
    eye_flag[t] = e.flag;
    get_sorted_list(ring, at, e.points, eye_points[t]);
    get_sorted_list(ring, at + static_cast<uint64_t>(e.points), e.vitals, eye_vital_points[t]);
    node_counter += e.steps;
    if (e.nodes_set)
        tac_nodes = e.nodes;
    board_hash = e.hash_after;
}

// Value not yet set by the work in tac_nodes: a read sets it afresh.
constexpr int32_t SPARE_NODES_UNTOUCHED = INT32_MIN;
// A colour no record holds, given the spare record while a valuation runs to tell
// whether the work set its colour (eval_eye sets it before reading it, or not at all).
constexpr int8_t SPARE_COLOR_UNSET = INT8_MIN;

// eval_eye of q on the spare record t under d, made afresh and kept. What is kept is
// written straight into the slot it goes to, every field of it.
void value_spare_afresh(int q, int t, uint16_t d, const spare_key& k, bool keep)
{
    std::array<uint32_t, 2> hash_before = board_hash;
    uint32_t drops = release_count(d);
    int32_t nodes_before = tac_nodes;
    int32_t counter_before = node_counter;
    int8_t color_before = eye_color[t];
    tac_nodes = SPARE_NODES_UNTOUCHED;
    eye_color[t] = SPARE_COLOR_UNSET;
    adj_record_start();
    class_read_start();
    eval_eye(q, t, d, 0, EYE_MOVE_EVAL_LEVEL);
    const class_read_recording& reads = class_read_stop();
    const adj_recording& rec = adj_record_stop();
    bool color_set = eye_color[t] != SPARE_COLOR_UNSET;
    if (!color_set)
        eye_color[t] = color_before;
    bool nodes_set = tac_nodes != SPARE_NODES_UNTOUCHED;
    if (!nodes_set)
        tac_nodes = nodes_before;
    free_spare_move_lists();
    if (!keep || rec.overflow || reads.overflow || list_pool_exhausted || drops != release_count(d))
        return;
    spare_ring ring;
    spare_entry& e = spare_memo[static_cast<size_t>(spare_victim(k))];
    e.hash_before = hash_before;
    e.drops = drops;
    e.color_set = color_set;
    e.nodes_set = nodes_set;
    e.board = board_state_key;
    e.path = read_path_hash;
    e.args = k.args;
    e.patches = spare_trial_patches;
    e.order_at = spare_written;
    e.reads = reads.count;
    {
        spare_ring::run out;
        for (int i = 0; i < reads.count; i++) {
            out.put(reads.strings[static_cast<size_t>(i)]);
            out.put(reads.bytes[static_cast<size_t>(i)] | reads.tests[static_cast<size_t>(i)] << 8);
        }
    }
    e.checks = put_read_orders(rec, ring);
    e.changed = put_changed_orders(rec, ring);
    e.points = put_list(eye_points[t]);
    e.vitals = put_list(eye_vital_points[t]);
    e.steps = node_counter - counter_before;
    e.nodes = nodes_set ? tac_nodes : 0;
    e.scope = spare_memo_serial;
    e.hash_after = board_hash;
    e.type = eye_type[t];
    e.color_after = eye_color[t];
    e.val = eye_val[t];
    e.min = eye_min[t];
    e.max = eye_max[t];
    e.pot = eye_pot[t];
    e.flag = eye_flag[t];
    e.used = true;
}

#ifdef VELM_SPARE_MEMO_VERIFY
// Built with VELM_SPARE_MEMO_VERIFY, every kept valuation found is checked against the
// same valuation made afresh: what the answer leaves is noted and taken back, the
// valuation runs (and is not kept), and the two are compared (counts on stderr at exit).
struct spare_verify_state {
    std::vector<std::vector<uint16_t>> orders;
    std::vector<std::vector<uint16_t>> deps;
    std::vector<uint16_t> points, vitals, free_records, result_points_d;
    std::array<int, 8> fields{};
    std::array<uint32_t, 2> hash{};
    uint64_t order_hash = 0;
    int32_t counter = 0;
    int32_t nodes = 0;
    int free_cells = 0;

    static std::vector<uint16_t> values(cell_list l)
    {
        std::vector<uint16_t> v;
        for (; l != EOL; l = list_next[l])
            v.push_back(list_value[l]);
        return v;
    }
    static spare_verify_state now(int t, uint16_t d)
    {
        spare_verify_state s;
        for (int l = 0; l < 2 * num_points; l++)
            s.orders.push_back(values(point_adj_strings[static_cast<size_t>(l)]));
        for (int q = 0; q < num_points; q++)
            s.deps.push_back(values(point_deps[static_cast<size_t>(q)]));
        s.points = values(eye_points[t]);
        s.vitals = values(eye_vital_points[t]);
        s.free_records = values(eye_free);
        s.result_points_d = values(result_points[d]);
        s.fields = {eye_type[t], eye_color[t], eye_val[t], eye_min[t], eye_max[t], eye_pot[t], eye_flag[t], 0};
        s.hash = board_hash;
        s.order_hash = adj_order_hash;
        s.counter = node_counter;
        s.nodes = tac_nodes;
        for (uint16_t c = list_free_head; c != EOL; c = list_next[c])
            s.free_cells++;
        return s;
    }
    // Puts back the orders, record t and the counts of this state, taken before an
    // answer was given.
    void restore(int t) const
    {
        for (int l = 0; l < 2 * num_points; l++) {
            size_t k = 0;
            for (uint16_t c = point_adj_strings[static_cast<size_t>(l)]; c != EOL; c = list_next[c])
                list_value[c] = orders[static_cast<size_t>(l)][k++];
        }
        adj_order_hash = order_hash;
        list_free(eye_points[t]);
        list_free(eye_vital_points[t]);
        eye_type[t] = static_cast<int8_t>(fields[0]);
        eye_color[t] = static_cast<int8_t>(fields[1]);
        eye_val[t] = static_cast<int8_t>(fields[2]);
        eye_min[t] = static_cast<int8_t>(fields[3]);
        eye_max[t] = static_cast<int8_t>(fields[4]);
        eye_pot[t] = static_cast<int8_t>(fields[5]);
        eye_flag[t] = static_cast<int8_t>(fields[6]);
        board_hash = hash;
        node_counter = counter;
        tac_nodes = nodes;
    }
    bool operator==(const spare_verify_state&) const = default;
};
verify_tally spare_verify{"SPARE VERIFY hits"};
#endif

// value_spare for a valuation the memo may answer or keep.
[[gnu::noinline]] void value_spare_memo(int q, int t, uint16_t d)
{
    if (!spare_memo_on || spare_memo_depth == 0 || spare_trial_depth != 1 || board_changing != 0 ||
        list_pool_exhausted || adj_record_on || class_read_on || dep_record_id != NOSTRING || t <= 0 ||
        t >= MAX_EYES || d < RESULT_EYE_BASE || d >= RESULT_EYE_BASE + MAX_EYES || eye_points[t] != EOL ||
        eye_vital_points[t] != EOL || eye_val[t] != 0 || eye_min[t] != 0 || eye_max[t] != 0) {
        eval_eye(q, t, d, 0, EYE_MOVE_EVAL_LEVEL);
        return;
    }
    spare_key k = spare_key_for(q, t, d);
    int hit = spare_trial_ask ? spare_find(k, t, d) : -1;
#ifdef VELM_SPARE_MEMO_VERIFY
    if (hit >= 0) {
        spare_verify_state before = spare_verify_state::now(t, d);
        give_spare(spare_memo[static_cast<size_t>(hit)], t);
        free_spare_move_lists();
        spare_verify_state expect = spare_verify_state::now(t, d);
        before.restore(t);
        value_spare_afresh(q, t, d, k, false);
        spare_verify_state got = spare_verify_state::now(t, d);
        spare_verify.checks++;
        if (!(got == expect) && spare_verify.bad++ < 10)
            fprintf(stderr,
                    "SPARE VERIFY mismatch at %d under %d: record %d points %d vitals %d orders %d deps %d counter "
                    "%d/%d nodes %d/%d hash %d cells %d/%d\n",
                    q, d, got.fields == expect.fields, got.points == expect.points, got.vitals == expect.vitals,
                    got.orders == expect.orders, got.deps == expect.deps, got.counter, expect.counter, got.nodes,
                    expect.nodes, got.hash == expect.hash, got.free_cells, expect.free_cells);
        return;
    }
#endif
    if (hit >= 0) {
        // Still a valuation asked, for the work counts; what it would have asked in
        // turn is not.
        work_count(WORK_EVAL_EYE, q, 0, EYE_MOVE_EVAL_LEVEL, d);
        give_spare(spare_memo[static_cast<size_t>(hit)], t);
        free_spare_move_lists();
        spare_memo_hits++;
        return;
    }
    if (spare_trial_keep)
        value_spare_afresh(q, t, d, k, true);
    else
        eval_eye(q, t, d, 0, EYE_MOVE_EVAL_LEVEL);
}

// eval_eye of q on the spare record t, under the result id d of the record the
// eye-move reading values again, answered from the memo when the same valuation was
// kept in this army pass on this trial position. Most valuations are neither asked
// for nor kept: those go straight to eval_eye.
void value_spare(int q, int t, uint16_t d)
{
    if (spare_trial_ask || spare_trial_keep)
        value_spare_memo(q, t, d);
    else
        eval_eye(q, t, d, 0, EYE_MOVE_EVAL_LEVEL);
}

// Moves the cells of the sorted list src into the sorted list dst, each to its place,
// and leaves src empty: a cell whose value dst holds already goes back to the pool, and
// the rest of src past dst's last value is joined on whole. Where a spare record's
// points go into the merged points just before the record is freed, this takes no
// cells and gives back none twice.
void absorb_sorted(cell_list& src, cell_list& dst)
{
    uint16_t s = src;
    src = EOL;
    uint16_t* link = &dst;
    while (s != EOL) {
        if (*link == EOL) {
            *link = s;
            return;
        }
        uint16_t next = list_next[s];
        uint16_t v = list_value[s];
        link = list_place_sorted(v, *link);
        if (list_value[*link] == v) {
            list_give_cell(s);
        } else {
            list_next[s] = *link;
            *link = s;
            link = &list_next[s];
        }
        s = next;
    }
}

// Takes a spare record; 0 when none is free.
int take_spare()
{
    return eye_free == EOL ? 0 : list_pop_front(eye_free);
}

// Whether the points pts share one with an eye of the army a that counts whole: not
// between armies, not a capture, worth an eye at least. The army's records stand still
// while a move is read, so this asks them as they were before it.
bool meets_whole_eye(cell_list pts, int a)
{
    for (uint16_t k = army_eyes[a]; k != EOL; k = list_next[k]) {
        int e = list_value[k];
        if (eye_type[e] != EYE_BETWEEN_ARMIES && eye_type[e] != EYE_CAPTURE && eye_val[e] >= EYE &&
            list_count_common(pts, eye_points[e]) != 0)
            return true;
    }
    return false;
}

// The new eyes at the empty neighbours of p, after c's stone there: each liberty of the
// army a next to p, well enclosed by c, that no record nor vital point already covers
// is valued on a spare record under depid.
void add_new_eyes(int p, int a, int c, cell_list& merged, uint16_t depid, int& sum, int& hi)
{
    for_nbrs(p, [&](int q) {
        if (!vacant(q) || stones_by(q, 1 - c) != 0 || list_contains_sorted(static_cast<uint16_t>(q), merged))
            return false;
        int old = point_eye[q];
        if (is_vital_for(old, q))
            return false;
        // With no enemy stone next to q, c's stone at p is its only colour.
        if (empty_point_shape(q) <= 4 || !list_contains_sorted(static_cast<uint16_t>(q), army_libs[a]))
            return false;
        int t = take_spare();
        if (t == 0)
            return true;
        value_spare(q, t, depid);
        if (!meets_whole_eye(eye_points[t], a)) {
            sum += eye_val[t];
            hi += eye_pot[t];
            if (eye_pot[t] + EYE <= eye_max[t])
                hi += EYE_MOVE_OPEN_BONUS;
        } else if (old != 0 && eye_val[old] < eye_val[t]) {
            sum += eye_val[t] - eye_val[old];
            hi += eye_pot[t] - eye_val[old];
        }
        absorb_sorted(eye_points[t], merged);
        free_eye_record(t);
        return false;
    });
}

// The records drop_overlap has met in its current call: those stamped with
// overlap_stamp.
std::array<uint32_t, MAX_EYES> overlap_met{};
uint32_t overlap_stamp = 0;

// The records at the merged points that the move at p did not value again (p is not
// vital for them) were counted before: each is taken off once. A record met again is
// passed over at once: its first meeting counted it or found p vital for it.
void drop_overlap(int p, cell_list merged, int& sum, int& hi)
{
    if (++overlap_stamp == 0) {
        overlap_met.fill(0);
        overlap_stamp = 1;
    }
    // Points in a row mostly share their record: one the last point had was met there.
    int last = 0;
    for (uint16_t k = merged; k != EOL; k = list_next[k]) {
        int r = point_eye[list_value[k]];
        if (r == last || r <= 0 || r >= MAX_EYES)
            continue;
        last = r;
        uint32_t& met = overlap_met[static_cast<size_t>(r)];
        if (met == overlap_stamp)
            continue;
        met = overlap_stamp;
        if (is_vital_for(r, p))
            continue;
        sum -= eye_val[r];
        hi -= eye_val[r];
    }
}

// revalue_eye_after_move, in line in the eye-move reading.
[[gnu::always_inline]] inline int revalue_after_move(int p, int e, int o, cell_list& merged, int& extra, int& pot)
{
    int c = 1 - o;
    int old = eye_val[e];
    extra = 0;
    pot = 0;
    int s = 0;
    top_two gain_val;
    top_two gain_pot;
    uint16_t depid = static_cast<uint16_t>(RESULT_EYE_BASE + e);
    // The points come in ascending order and merged only grows, so the search for each
    // one goes on from the link where the last one's ended: every cell before it holds
    // a smaller point.
    uint16_t* from = &merged;
    for (uint16_t k = eye_points[e]; k != EOL; k = list_next[k]) {
        int q = list_value[k];
        if (q == p || !on_board(q))
            continue;
        if (vacant(q) && stones_by(q, c) == 0)
            continue;
        from = list_place_sorted(static_cast<uint16_t>(q), *from);
        if (list_value[*from] == q)
            continue;
        int t = take_spare();
        if (t == 0)
            return s;
        value_spare(q, t, depid);
        if (eye_val[t] == EYE - 1)
            eye_val[t] = EYE;
        if (eye_min[t] == eye_val[t]) {
            gain_val.add(eye_max[t] - eye_val[t]);
            gain_pot.add(eye_max[t] - eye_pot[t]);
        }
        s += eye_val[t];
        pot += eye_pot[t];
        if (eye_pot[t] + EYE - 1 <= eye_max[t])
            extra += EYE_MOVE_OPEN_BONUS;
        absorb_sorted(eye_points[t], merged);
        free_eye_record(t);
    }
    pot += gain_pot.second - old;
    if (gain_val.second > 6)
        extra -= EYE_MOVE_OPEN_BONUS;
    return s + gain_val.second - old;
}

} // namespace

int revalue_eye_after_move(int p, int e, int o, cell_list& merged, int& extra, int& pot)
{
    return revalue_after_move(p, e, o, merged, extra, pot);
}

namespace {

// Stamps of n slots for one call at a time. A call opens a scope, which takes a new
// stamp (the slots are cleared when the stamp wraps); a scope opened while another one
// is open (none is known) gets no slots, and its caller keeps a list of its own.
template <size_t N>
struct call_stamps {
    std::array<uint32_t, N> at{};
    uint32_t stamp = 0;
    bool open = false;

    class scope {
    public:
        explicit scope(call_stamps& t) : t_(t), stamped_(!t.open)
        {
            if (!stamped_)
                return;
            t.open = true;
            if (++t.stamp == 0) {
                t.at.fill(0);
                t.stamp = 1;
            }
        }
        ~scope()
        {
            if (stamped_)
                t_.open = false;
        }
        scope(const scope&) = delete;
        scope& operator=(const scope&) = delete;
        bool stamped() const { return stamped_; }
        bool marked(size_t i) const { return t_.at[i] == t_.stamp; }
        void mark(size_t i) { t_.at[i] = t_.stamp; }

    private:
        call_stamps& t_;
        bool stamped_;
    };
};

// The records eyes_after_move has valued in its current call: stamped, or in a sorted
// list in a nested call.
call_stamps<MAX_EYES> valued_stamps;

class valued_records {
public:
    valued_records() = default;
    ~valued_records() { list_free(list_); }
    valued_records(const valued_records&) = delete;
    valued_records& operator=(const valued_records&) = delete;
    // Notes record e; false when it was noted already (or a list had no cell for it).
    bool add(int e)
    {
        if (!stamps_.stamped() || e < 0 || e >= MAX_EYES)
            return list_insert_sorted(static_cast<uint16_t>(e), list_) != 0;
        auto i = static_cast<size_t>(e);
        if (stamps_.marked(i))
            return false;
        stamps_.mark(i);
        return true;
    }

private:
    call_stamps<MAX_EYES>::scope stamps_{valued_stamps};
    cell_list list_ = EOL;
};

// The eyes the stone of c at p, standing with the strings it decides patched, makes
// for the army a: the sum the move surely adds (hi: at best), before the bounds. The
// spare records are all valued on that one position, so their edge probes are kept
// over all of them.
int eyes_after_move(int p, int a, int c, int& hi)
{
    eye_probe_hold probes;
    int sum = 0;
    int spoil = 0;
    int last = 0;
    valued_records done;
    cell_list merged = EOL;
    int extra = 0;
    int pot = 0;
    // The records p is vital for that are not the army's, in the order the vital list
    // holds them (a record once for each of its entries at p, four flag sets at most):
    // those of c are valued after the army's own. The valuations change neither the
    // list nor the army's records; each record's colour is read when its turn comes.
    std::array<uint16_t, 4 * MAX_EYES> others;
    int other_count = 0;
    for (uint16_t k = point_eye_vital[p]; k != EOL; k = list_next[k]) {
        uint16_t v = list_value[k];
        int e = v & EYE_POINT_BITS;
        if (!in_army_eyes(e, a)) {
            others[static_cast<size_t>(other_count++)] = static_cast<uint16_t>(e);
            continue;
        }
        if (eye_color[e] != c)
            continue;
        done.add(e);
        sum += revalue_after_move(p, e, 1 - c, merged, extra, pot);
        last = e;
        if (v & EYE_ATTACK)
            spoil = std::max(spoil, eye_max[e] - eye_val[e]);
        hi += extra + pot;
    }
    if (hi - sum < spoil)
        hi = sum + spoil;
    for (int i = 0; i < other_count; i++) {
        int e = others[static_cast<size_t>(i)];
        if (eye_color[e] != c)
            continue;
        done.add(e);
        int r = revalue_after_move(p, e, 1 - c, merged, extra, pot);
        last = e;
        if (r > 0)
            hi += r;
    }
    drop_overlap(p, merged, sum, hi);
    add_new_eyes(p, a, c, merged, static_cast<uint16_t>(RESULT_EYE_BASE + last), sum, hi);
    for_nbrs(p, [&](int q) {
        if (!vacant(q))
            return false;
        for (uint16_t k = point_eye_vital[q]; k != EOL; k = list_next[k]) {
            int e = list_value[k] & EYE_POINT_BITS;
            if (eye_color[e] != c || !done.add(e))
                continue;
            if (in_army_eyes(e, a)) {
                sum += revalue_after_move(q, e, 1 - c, merged, extra, pot);
                hi += pot;
            }
        }
        return false;
    });

    list_free(merged);
    return sum;
}

} // namespace

int read_eye_move(int p, int a, int c, int& hi)
{
    hi = 0;
    if (!empty_at(p) || !is_army(a) || move_count >= READ_MOVE_LIMIT)
        return 0;
    work_count(WORK_READ_EYE_MOVE, p, a, c);
    trial_moves moves;
    string_army[string_count] = NOARMY;
    if (!moves.play(p, c, NOSTRING)) {
        moves.take_back_all();
        return 0;
    }
    status_marks marks;
    patch_decided_strings(p, c, marks);

    uint64_t patches = 0;
    for (int i = 0; i < marks.count; i++) {
        int s = marks.entries[static_cast<size_t>(i)].s;
        patches = hash_mix(patches, static_cast<uint64_t>(s) << 8 | string_threat[s]);
    }
    uint64_t patches_before = spare_trial_patches;
    bool keep_before = spare_trial_keep;
    bool ask_before = spare_trial_ask;
    size_t at = static_cast<size_t>(2 * p + c);
    spare_trial_patches = patches;
    spare_trial_keep = spare_memo_depth > 0 && spare_readers[at] > 0;
    spare_trial_ask = spare_memo_depth > 0 && spare_kept_at[at] == spare_memo_serial;
    if (spare_trial_keep)
        spare_kept_at[at] = spare_memo_serial;
    spare_trial_depth++;
    int sum = eyes_after_move(p, a, c, hi);
    spare_trial_depth--;
    spare_trial_patches = patches_before;
    spare_trial_keep = keep_before;
    spare_trial_ask = ask_before;
    moves.take_back_all();
    marks.restore();
    sum = std::max(sum, 0);
    hi = std::max(hi, sum);
    return sum;
}

namespace {

// f(2 x p + colour) for each vital point p of the eyes of army a, as
// army_read_eye_moves meets them.
template <class F> void for_army_vital_points(int a, F f)
{
    int c = army_color(a);
    for (uint16_t k = army_eyes[a]; k != EOL; k = list_next[k])
        for (uint16_t j = eye_vital_points[list_value[k]]; j != EOL; j = list_next[j])
            f(2 * (list_value[j] & EYE_POINT_BITS) + c);
}

// The vital entries (point and flags) army_read_eye_moves has read in its current
// call. Only the first entry read at a point is kept: one with other flags is not read.
// Board points are kept in stamped slots; other points, and every point of a nested
// call, in a sorted list.
call_stamps<MAX_POINTS> read_stamps;
std::array<uint16_t, MAX_POINTS> read_entry{};

class read_entries {
public:
    read_entries() = default;
    ~read_entries() { list_free(list_); }
    read_entries(const read_entries&) = delete;
    read_entries& operator=(const read_entries&) = delete;
    // Whether an entry at v's point was read: same tells whether it was v itself.
    bool met(uint16_t v, bool& same) const
    {
        int p = v & EYE_POINT_BITS;
        if (in_table(p)) {
            bool read = stamps_.marked(static_cast<size_t>(p));
            same = read && read_entry[static_cast<size_t>(p)] == v;
            return read;
        }
        bool other = false;
        same = false;
        for (uint16_t i = list_; i != EOL && !same; i = list_next[i]) {
            uint16_t w = list_value[i];
            same = w == v;
            other |= !same && (w & EYE_POINT_BITS) == p;
        }
        return same || other;
    }
    // Notes v as read; its point has no entry read yet.
    void add(uint16_t v)
    {
        int p = v & EYE_POINT_BITS;
        if (in_table(p)) {
            stamps_.mark(static_cast<size_t>(p));
            read_entry[static_cast<size_t>(p)] = v;
        } else {
            list_insert_sorted(v, list_);
        }
    }

private:
    bool in_table(int p) const { return stamps_.stamped() && p < MAX_POINTS; }
    call_stamps<MAX_POINTS>::scope stamps_{read_stamps};
    cell_list list_ = EOL;
};

} // namespace

void spare_memo_expect(cell_list armies)
{
    spare_readers.fill(0);
    for (uint16_t k = armies; k != EOL; k = list_next[k]) {
        int a = list_value[k];
        if (!is_army(a) || army_strings[a] == EOL)
            continue;
        for_army_vital_points(a, [](int i) {
            uint8_t& n = spare_readers[static_cast<size_t>(i)];
            if (n < UINT8_MAX)
                n++;
        });
    }
}

void army_read_eye_moves(int a)
{
    if (!is_army(a) || army_strings[a] == EOL)
        return;
    if (spare_memo_depth > 0)
        for_army_vital_points(a, [](int i) {
            uint8_t& n = spare_readers[static_cast<size_t>(i)];
            if (n > 0 && n < UINT8_MAX)
                n--;
        });
    int c = army_color(a);
    int fs = army_first_string(a);
    int first = life_source_next;

    int only_lib = army_libcount[a] == 1 && army_libs[a] != EOL ? list_value[army_libs[a]] : NOSQUARE;
    read_entries read;
    for (uint16_t k = army_eyes[a]; k != EOL; k = list_next[k]) {
        int e = list_value[k];
        for (uint16_t j = eye_vital_points[e]; j != EOL; j = list_next[j]) {
            uint16_t v = list_value[j];
            uint16_t p = static_cast<uint16_t>(v & EYE_POINT_BITS);
            // v itself read already, or p read with other flags.
            bool same = false;
            bool other_flags = read.met(v, same) && !same;
            if (same)
                continue;
            if (other_flags) {
                // Listed by another eye with other flags: the point serves both sides.
                for (int id = first; id < life_source_next; id++) {
                    life_source& r = life_sources[id];
                    if (r.kind == SOURCE_EYE_POINT && (r.target & EYE_POINT_BITS) == p && r.target != v)
                        r.target = p;
                }
                continue;
            }
            int lo = 0;
            int hi = 0;
            bool readable = true;
            if (only_lib != NOSQUARE && p != only_lib) {
                // An army in atari reads only the capture of an enemy string in atari.
                readable = false;
                for (uint16_t i = string_enemies[fs]; i != EOL && !readable; i = list_next[i]) {
                    int s = list_value[i];
                    readable = string_libcount[s] == 1 && list_value[string_libs[s]] == p;
                }
            }
            if (readable)
                lo = read_eye_move(p, a, c, hi);
            read.add(v);
            army_add_life_source(a, SOURCE_EYE_POINT, v, lo, std::max(lo, hi));
        }
    }
}
