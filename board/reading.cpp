// The reading path: make and undo of one move with captures, merges, the ko point, the
// reading hash and the keys of stored reader answers, and nothing else.
//
// Design: string ids are a stack. A new stone with no friendly neighbour takes the next
// id; a stone that joins two or more strings takes the next id too, for a new string
// built from copies of the joined strings' lists, whose own records stay untouched.
// Undo therefore only has to give the top id back and put the old strings' ids on
// their stones again. A stone that joins one string records in move_new_libs and
// move_new_nbrs what that string gained, which is all its undo needs. Captured strings
// keep their records (size, chain, colour) and come back from them.
#include <cassert>

#include "board/board.h"
#include "board/read_inputs.h"
#include "board/stone_links.h"

namespace {

// Neighbours found around the new stone, each at most once.
struct move_contacts {
    int nlibs = 0;
    int nfriends = 0;
    int nenemies = 0;
    std::array<int16_t, 4> libs;
    std::array<uint16_t, 4> friends;
    std::array<uint16_t, 4> enemies;
};

bool holds(const std::array<uint16_t, 4>& set, int n, uint16_t s)
{
    for (int i = 0; i < n; i++)
        if (set[i] == s)
            return true;
    return false;
}

void add_once(std::array<uint16_t, 4>& set, int& n, uint16_t s)
{
    if (!holds(set, n, s))
        set[n++] = s;
}

// Takes string s off the board; its own record stays for the undo.
[[gnu::noinline, gnu::flatten]] void capture_string(uint16_t s)
{
    int color = string_color[s];
    uint16_t last = EOL;
    for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c]) {
        list_remove_sorted_far(s, string_enemies[list_value[c]]);
        last = c;
    }
    list_free_walked(string_enemies[s], last);

    for (int st = string_first_stone[s]; st != -1; st = stone_next[st]) {
        int x = move_point[st];
        point_string[x] = NOSTRING;
        board_hash[color] ^= hash_randoms[2 * x + color];
        unlink_stone(x, s, color);
    }
}

// Puts a captured string back on its stones, in the form for a recording open or not.
// Its enemy list was given back with it, so it starts empty.
template <int NOTED>
[[gnu::noinline, gnu::flatten]] void restore_string(uint16_t s)
{
    int color = string_color[s];
    for (int st = string_first_stone[s]; st != -1; st = stone_next[st]) {
        int x = move_point[st];
        point_string[x] = s;
        board_hash[color] ^= hash_randoms[2 * x + color];
        link_stone<NOTED, true>(x, s);
    }
}

// In the sorted list head, string f gives way to string n > f: what removing f and then
// inserting n does, pool included. The cell given back for f is the one the insert takes,
// so when n is not in the list already, f's cell takes n's value and moves to n's place.
[[gnu::always_inline]] inline void replace_enemy(uint16_t f, uint16_t n, cell_list& head)
{
    uint16_t* link = list_place_sorted(f, head);
    uint16_t c = *link;
    if (list_value[c] != f) {
        list_insert_sorted(n, *link);
        return;
    }
    uint16_t* at = list_place_sorted(n, list_next[c]);
    if (list_value[*at] == n) {
        *link = list_next[c];
        list_give_cell(c);
        return;
    }
    list_value[c] = n;
    if (at == &list_next[c])
        return;
    *link = list_next[c];
    list_next[c] = *at;
    *at = c;
}

// Whether a recording is open, for the steps below (see ADJ_NOTED_ASK).
inline constexpr int NOTED_OFF = ADJ_NOTED_OFF;
inline constexpr int NOTED_ON = ADJ_NOTED_ON;
inline constexpr int NOTED_ASK = ADJ_NOTED_ASK;

// Puts string n on the stones of the chain that starts at move number st; returns the
// chain's last stone.
int claim_chain(int st, uint16_t n)
{
    for (;;) {
        point_string[move_point[st]] = n;
        int next = stone_next[st];
        if (next == -1)
            return st;
        st = next;
    }
}

// Builds the new string n out of the friendly strings, in the order found; the
// strings' own records are left as they were. With noted, the liberties of the strings
// joined are noted as inputs of the move.
template <int NOTED, bool noted>
uint16_t merge_strings(const move_contacts& mc, uint16_t n, int p, int m, int color)
{
    string_size[n] = 0;
    string_threat[n] = 0;
    string_capture_point[n] = NOSQUARE;
    string_save_point[n] = NOSQUARE;
    string_aliveness[n] = 1;
    for (int i = mc.nfriends - 1; i >= 0; i--) {
        uint16_t f = mc.friends[i];
        string_size[n] += string_size[f];
        list_push_front(f, move_merged[m]);
        for (uint16_t c = string_enemies[f]; c != EOL; c = list_next[c])
            replace_enemy(f, n, string_enemies[list_value[c]]);
        for (uint16_t c = string_libs[f]; c != EOL; c = list_next[c]) {
            if (noted)
                note_read_point(list_value[c]);
            adj_drop<NOTED>(f, 2 * list_value[c] + color);
        }
    }

    uint16_t f0 = mc.friends[0];
    string_color[n] = static_cast<uint8_t>(color);
    list_copy(string_libs[f0], string_libs[n]);
    string_libcount[n] = string_libcount[f0];
    list_copy(string_enemies[f0], string_enemies[n]);
    string_first_stone[n] = string_first_stone[f0];
    int last = claim_chain(string_first_stone[f0], n);
    for (int i = 1; i < mc.nfriends; i++) {
        uint16_t f = mc.friends[i];
        string_libcount[n] = static_cast<int16_t>(string_libcount[n] + list_merge(string_libs[f], string_libs[n]));
        list_merge(string_enemies[f], string_enemies[n]);
        stone_next[last] = string_first_stone[f];
        last = claim_chain(string_first_stone[f], n);
    }

    // The new stone's point p leaves the liberties as the move ends. Its list is empty
    // once the friends are out, and n is not put there only to be taken out again:
    // that changes neither the list, nor adj_order_hash, nor a recording (the list was
    // saved as the first friend left it, and n, a new id, is none of the strings
    // saved). The cell the push would have held is still taken here and given back
    // where the list would have given it, so that the pool hands out the same cells.
    // Every list n goes on is a friend's liberty list, noted as the friend left it.
    uint16_t held = EOL;
    for (uint16_t c = string_libs[n]; c != EOL; c = list_next[c]) {
        if (list_value[c] != p) {
            adj_link_front(n, 2 * list_value[c] + color);
        } else {
            held = list_take_cell();
            if (held != EOL)
                list_value[held] = n;
        }
    }
    return held;
}

// The new stone's string s takes the remembered enemies and liberties; with record set,
// what the string gains goes on the move's undo lists. An enemy new to s's list lacks
// s on its own; a new id s (record unset) is above every string there, and goes at
// the end.
template <int NOTED>
void join_contacts(const move_contacts& mc, uint16_t s, int m, int color, bool record)
{
    for (int i = 0; i < mc.nenemies; i++) {
        uint16_t e = mc.enemies[i];
        if (list_insert_sorted(e, string_enemies[s])) {
            if (record) {
                list_insert_absent(s, string_enemies[e]);
                list_push_front(e, move_new_nbrs[m]);
            } else {
                list_append(s, string_enemies[e]);
            }
        }
    }
    for (int i = 0; i < mc.nlibs; i++) {
        uint16_t q = static_cast<uint16_t>(mc.libs[i]);
        if (list_insert_sorted(q, string_libs[s])) {
            string_libcount[s]++;
            adj_push<NOTED>(s, 2 * q + color);
            if (record)
                list_push_front(q, move_new_libs[m]);
        }
    }
}

// The merge and the new string's contacts, in the form for a recording open or not
// and input noting on or not: a merge changes so many lists that testing either at
// each costs more than the call.
template <int NOTED, bool noted>
[[gnu::noinline, gnu::flatten]] uint16_t merge_contacts(const move_contacts& mc, uint16_t n, int p, int m, int color)
{
    uint16_t held = merge_strings<NOTED, noted>(mc, n, p, m, color);
    join_contacts<NOTED>(mc, n, m, color, false);
    return held;
}

// A string of one stone at p, move m.
template <int NOTED>
void new_string(const move_contacts& mc, uint16_t s, int p, int m, int color)
{
    assert(string_libs[s] == EOL && string_enemies[s] == EOL);
    point_string[p] = s;
    string_size[s] = 1;
    string_color[s] = static_cast<uint8_t>(color);
    string_aliveness[s] = 1;
    string_threat[s] = 0;
    string_capture_point[s] = NOSQUARE;
    string_save_point[s] = NOSQUARE;
    string_libcount[s] = 0;
    join_contacts<NOTED>(mc, s, m, color, false);
    stone_next[m] = -1;
    string_first_stone[s] = static_cast<int16_t>(m);

    if (mc.nlibs != 1)
        return;
    int16_t lib = mc.libs[0];
    cell_list cap = move_captured[m];
    bool ko = cap != EOL && list_next[cap] == EOL && string_size[list_value[cap]] == 1;
    string_threat[s] = ko ? 1 : 2;
    string_capture_point[s] = lib;
    string_save_point[s] = lib;
    if (ko)
        ko_point = lib;
}

// Adds the empty point p back to the strings around it, skipping the colour skip.
template <int NOTED>
void free_point(int p, int color, int skip)
{
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int q = p + nbr_offset[i];
        point_empty_nbrs[q]++;
        point_color_nbrs[2 * q + color]--;
        list_insert_absent(static_cast<uint16_t>(p), point_empty_list[q]);
        uint16_t u = point_string[q];
        if (u == NOSTRING || string_color[u] == skip)
            continue;
        if (list_insert_sorted(static_cast<uint16_t>(p), string_libs[u])) {
            string_libcount[u]++;
            adj_push<NOTED>(u, 2 * p + string_color[u]);
        }
    }
}

// Gives back string s's liberty and enemy lists, taking it out of the lists that name it.
template <int NOTED>
void unlink_string(uint16_t s, int color)
{
    uint16_t last = EOL;
    for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c]) {
        adj_drop<NOTED>(s, 2 * list_value[c] + color);
        last = c;
    }
    list_free_walked(string_libs[s], last);
    for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c]) {
        list_remove_sorted_far(s, string_enemies[list_value[c]]);
        last = c;
    }
    list_free_walked(string_enemies[s], last);
}

// Undo of a merge: the new string goes, the joined strings come back on their stones
// and on their enemies' lists, which the merge took them out of.
template <int NOTED>
[[gnu::noinline]] void split_strings(uint16_t n, int m, int color)
{
    unlink_string<NOTED>(n, color);
    string_count--;
    int st = stone_next[m];
    for (uint16_t c = move_merged[m]; c != EOL; c = list_next[c]) {
        uint16_t f = list_value[c];
        int last = st;
        for (int k = 0; k < string_size[f]; k++) {
            last = st;
            point_string[move_point[st]] = f;
            st = stone_next[st];
        }
        stone_next[last] = -1;
        for (uint16_t l = string_libs[f]; l != EOL; l = list_next[l])
            adj_push<NOTED>(f, 2 * list_value[l] + color);
        for (uint16_t e = string_enemies[f]; e != EOL; e = list_next[e])
            list_insert_absent_far(f, string_enemies[list_value[e]]);
    }
}

} // namespace

// read_path_hash after move m of colour at p.
uint64_t read_path_step(uint64_t h, int m, int p, int color)
{
    uint64_t v = static_cast<uint64_t>(m) << 24 | static_cast<uint64_t>(p) << 2 | static_cast<uint64_t>(color);
    uint64_t x = (h ^ (v * 0x9E3779B97F4A7C15ULL)) * 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93ULL;
    return x ^ (x >> 29);
}

void adj_push_front_noted(uint16_t s, int list)
{
    adj_note(list);
    adj_link_front(s, list);
}

void adj_remove_noted(uint16_t s, int list)
{
    adj_note(list);
    if (adj_unlink(s, list))
        adj_note_taken(list, s);
}

void adj_record_start()
{
    assert(adj_record_depth < ADJ_RECORDINGS);
    adj_recording& r = adj_recordings[static_cast<size_t>(adj_record_depth++)];
    if (++r.serial == 0) {
        r.at.fill(0);
        r.serial = 1;
    }
    r.count = 0;
    r.overflow = false;
    adj_record_on = true;
    adj_record_last = &r;
}

namespace {

// What recording in met, passed on to out, the recording around it: a list out had not
// met starts there with in's first order (the order out would have found), and a list
// out had met takes in's walks unless settled already, its settling, and the strings
// in took out, by value. A list in met with fewer than two strings has as many when in
// closes, and no order to speak of, out meets it afresh. A call of its own, so that
// closing the outermost recording saves no registers.
[[gnu::noinline]] void adj_record_merge(const adj_recording& in, adj_recording& out)
{
    for (int i = 0; i < in.count; i++) {
        int list = in.list[i];
        if (out.at[list] != out.serial) {
            out.at[list] = out.serial;
            int j = out.count++;
            out.entry[list] = static_cast<int16_t>(j);
            out.list[j] = static_cast<int16_t>(list);
            out.len[j] = in.len[i];
            out.values[j] = in.values[i];
            out.flags[j] = in.flags[i];
            out.taken[j] = in.taken[i];
            continue;
        }
        int j = out.entry[list];
        if (j < 0 || (out.flags[j] & ADJ_SETTLED))
            continue;
        out.flags[j] |= static_cast<uint8_t>(in.flags[i] & (ADJ_WALKED | ADJ_SETTLED));
        for (int k = 0; k < in.len[i]; k++)
            if (in.taken[i] & 1 << k)
                adj_note_taken(out, list, in.values[i][k]);
    }
    out.overflow |= in.overflow;
}

} // namespace

const adj_recording& adj_record_stop()
{
    assert(adj_record_depth > 0);
    adj_record_on = --adj_record_depth > 0;
    const adj_recording& r = adj_recordings[static_cast<size_t>(adj_record_depth)];
    if (adj_record_on) {
        adj_record_last = &adj_recordings[static_cast<size_t>(adj_record_depth - 1)];
        adj_record_merge(r, adj_record_top());
    }
    return r;
}

// Make and undo are flattened: the list steps, the merges and the recording's notes of
// this file are inlined into the two paths, which every reading step takes. Captures,
// their undo and the undo of a merge stay calls: inlined, they cost the common path
// more in spilled registers than the calls cost. Undo comes in two forms, for a
// recording open or not, so that neither tests it at every list it changes. Make comes
// in two forms, for input noting on or not, so that neither tests it at every point and
// string it meets; two forms more, for a recording open or not, cost more than the
// tests they spare.
namespace {

template <int NOTED, bool noted>
[[gnu::flatten]] int make_move(int m)
{
    assert(m >= 0 && m < MAX_MOVES);
    // With noted, the walks below note what note_move_inputs would: the point, each
    // neighbour and its string, the stones of a string captured (before they go) and,
    // in the merge, the liberties of the strings joined.
    int p = move_point[m];
    int color = move_color[m];
    // A stone may need a new id; refuse before anything changes when none is left.
    if (p != PASS && string_count >= NOSTRING) {
        if (noted)
            note_move_inputs(m);
        return 0;
    }

    node_counter++;
    move_saved_path[m] = read_path_hash;
    read_path_hash = read_path_step(read_path_hash, m, p, color);
    list_free(move_merged[m]);
    list_free(move_captured[m]);
    move_saved_ko[m] = ko_point;
    ko_point = NOSQUARE;
    if (p == PASS)
        return 1;
    assert(p >= 0 && p < num_points && point_string[p] == NOSTRING);

    board_hash[color] ^= hash_randoms[2 * p + color];
    move_contacts mc;
    int other = 1 - color;
    int start = point_nbr_start[p];
    if (noted)
        note_read_point(p);
    // An enemy string gives up p at the first of its stones met; at the others its
    // liberties are not looked at again. A point whose string was captured at an
    // earlier neighbour is empty here; its string was noted there.
    for (int i = start; i < nbr_end[start]; i++) {
        int q = p + nbr_offset[i];
        point_empty_nbrs[q]--;
        point_color_nbrs[2 * q + color]++;
        list_remove_sorted_far(static_cast<uint16_t>(p), point_empty_list[q]);
        uint16_t s = point_string[q];
        if (noted)
            note_read_point(q);
        if (s == NOSTRING) {
            mc.libs[mc.nlibs++] = static_cast<int16_t>(q);
            continue;
        }
        if (noted)
            note_read_string(s);
        if (string_color[s] == color) {
            add_once(mc.friends, mc.nfriends, s);
        } else if (!holds(mc.enemies, mc.nenemies, s) &&
                   list_remove_sorted(static_cast<uint16_t>(p), string_libs[s])) {
            adj_drop<NOTED>(s, 2 * p + other);
            if (--string_libcount[s] == 0) {
                mc.libs[mc.nlibs++] = static_cast<int16_t>(q);
                list_push_front(s, move_captured[m]);
                if (noted)
                    note_captured_inputs(s);
                capture_string(s);
            } else {
                mc.enemies[mc.nenemies++] = s;
            }
        }
    }

    uint16_t t;
    if (mc.nfriends == 0) {
        t = string_count++;
        new_string<NOTED>(mc, t, p, m, color);
    } else {
        uint16_t held = EOL; // see merge_strings
        if (mc.nfriends == 1) {
            t = mc.friends[0];
            join_contacts<NOTED>(mc, t, m, color, true);
        } else {
            t = string_count++;
            if (NOTED != NOTED_ASK)
                held = merge_contacts<NOTED, noted>(mc, t, p, m, color);
            else if (adj_record_on)
                held = merge_contacts<NOTED_ON, noted>(mc, t, p, m, color);
            else
                held = merge_contacts<NOTED_OFF, noted>(mc, t, p, m, color);
        }
        string_size[t]++;
        string_libcount[t]--;
        point_string[p] = t;
        stone_next[m] = string_first_stone[t];
        string_first_stone[t] = static_cast<int16_t>(m);
        list_remove_sorted(static_cast<uint16_t>(p), string_libs[t]);
        if (mc.nfriends == 1)
            adj_drop<NOTED>(t, 2 * p + color);
        else if (held != EOL)
            list_give_cell(held);
    }

    if (string_libcount[t] == 0 || string_count >= READ_STRING_LIMIT || m >= READ_MOVE_LIMIT)
        return 0;
    return 1;
}

template <int NOTED>
[[gnu::flatten]] void undo_move(int m)
{
    assert(m >= 0 && m < MAX_MOVES);
    int p = move_point[m];
    // A stone refused for want of an id changed nothing.
    if (p != PASS && point_string[p] == NOSTRING)
        return;
    ko_point = move_saved_ko[m];
    read_path_hash = move_saved_path[m];
    if (p == PASS)
        return;

    int color = move_color[m];
    uint16_t s = point_string[p];
    point_string[p] = NOSTRING;
    board_hash[color] ^= hash_randoms[2 * p + color];

    bool merged = move_merged[m] != EOL;
    if (merged)
        split_strings<NOTED>(s, m, color);

    for (uint16_t c = move_captured[m]; c != EOL; c = list_next[c])
        restore_string<NOTED>(list_value[c]);

    if (merged) {
        free_point<NOTED>(p, color, color);
        return;
    }

    if (--string_size[s] == 0) {
        string_count--;
        unlink_string<NOTED>(s, color);
    } else {
        string_first_stone[s] = stone_next[m];
        while (move_new_libs[m] != EOL) {
            uint16_t q = list_pop_front(move_new_libs[m]);
            if (list_remove_sorted(q, string_libs[s])) {
                string_libcount[s]--;
                adj_drop<NOTED>(s, 2 * q + color);
            }
        }
        while (move_new_nbrs[m] != EOL) {
            uint16_t e = list_pop_front(move_new_nbrs[m]);
            list_remove_sorted(e, string_enemies[s]);
            list_remove_sorted(s, string_enemies[e]);
        }
    }
    free_point<NOTED>(p, color, EMPTY);
}

} // namespace

int make_move_update(int m)
{
    if (input_moves_noted)
        return make_move<NOTED_ASK, true>(m);
    return make_move<NOTED_ASK, false>(m);
}

void undo_move_update(int m)
{
    if (adj_record_on)
        undo_move<NOTED_ON>(m);
    else
        undo_move<NOTED_OFF>(m);
}
