// The links between a stone and its neighbours, shared by the reading path, the game
// path and the take-back: emptying a point and filling it again.
#pragma once

#include <bit>

#include "board/lists.h"
#include "board/read_inputs.h"
#include "board/state.h"

// The adj_order_hash word of string u followed by string v in list (2p + colour). A
// list's strings are fixed by the board, so the pairs of neighbours alone fix its order:
// the hash holds one word per neighbouring pair, and a list of one string holds none.
inline uint64_t adj_pair_word(int list, uint16_t u, uint16_t v)
{
    uint64_t x = (static_cast<uint64_t>(list) << 32 | static_cast<uint64_t>(u) << 16 | v) * 0x9E3779B97F4A7C15ULL;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ULL;
    return x ^ (x >> 32);
}

// Saves point_adj_strings[list] in recording r unless r has met it already. A list of
// fewer than two strings is only marked: the board fixes its strings, so it ends the
// reading in the one order it can have.
inline void adj_note(adj_recording& r, int list)
{
    if (r.at[list] == r.serial)
        return;
    r.at[list] = r.serial;
    cell_list head = point_adj_strings[list];
    if (head == EOL || list_next[head] == EOL) {
        r.entry[list] = -1;
        return;
    }
    int i = r.count++;
    r.entry[list] = static_cast<int16_t>(i);
    r.list[i] = static_cast<int16_t>(list);
    r.flags[i] = 0;
    r.taken[i] = 0;
    int n = 0;
    for (uint16_t c = head; c != EOL; c = list_next[c])
        r.values[i][n++] = list_value[c];
    r.len[i] = static_cast<int8_t>(n);
}

// Marks a list of two or more strings as walked in order. Its order at the recording's
// start is the saved one when the recording changed the list before, else the present
// one; once the list is settled its order follows from the moves, so it is not marked.
inline void adj_note_walk(adj_recording& r, int list)
{
    adj_note(r, list);
    int i = r.entry[list];
    if (i >= 0 && !(r.flags[i] & ADJ_SETTLED))
        r.flags[i] |= ADJ_WALKED;
}

// The number of strings a taken mask names, counted once here: without a population
// count instruction std::popcount is a library call.
inline constexpr auto adj_taken_count = [] {
    std::array<uint8_t, 1 << ADJ_LIST_MAX> count{};
    for (unsigned mask = 0; mask < count.size(); mask++)
        count[mask] = static_cast<uint8_t>(std::popcount(mask));
    return count;
}();

// String s was taken out of a list the recording saved.
inline void adj_note_taken(adj_recording& r, int list, uint16_t s)
{
    int i = r.entry[list];
    if (i < 0 || (r.flags[i] & ADJ_SETTLED))
        return;
    int n = r.len[i];
    for (int k = 0; k < n; k++)
        if (r.values[i][k] == s) {
            r.taken[i] |= static_cast<uint8_t>(1 << k);
            if (n - adj_taken_count[r.taken[i]] <= 1)
                r.flags[i] |= ADJ_SETTLED;
            return;
        }
}

// The same in the recording opened last; each one passes what it met on to the one
// around it when it closes.
inline adj_recording& adj_record_top()
{
    return *adj_record_last;
}
inline void adj_note(int list)
{
    adj_note(adj_record_top(), list);
}
inline void adj_note_walk(int list)
{
    adj_note_walk(adj_record_top(), list);
}
inline void adj_note_taken(int list, uint16_t s)
{
    adj_note_taken(adj_record_top(), list, s);
}

// A walk dropped entries by the order they came in: no open recording may be kept.
inline void adj_note_overflow()
{
    for (int d = 0; d < adj_record_depth; d++)
        adj_recordings[static_cast<size_t>(d)].overflow = true;
}

// point_adj_strings[list], for a walk whose outcome can depend on the order of the
// strings (which one comes first or last, the order candidates are offered or points
// registered in). A recording notes the list when it holds two or more strings, or
// three for a walk that passes over one string it knows to be there.
inline cell_list adj_ordered(int list, int at_least = 2)
{
    note_read_point(list >> 1);
    cell_list head = point_adj_strings[list];
    if (adj_record_on && head != EOL) {
        cell_list c = list_next[head];
        if (c != EOL && (at_least <= 2 || list_next[c] != EOL))
            adj_note_walk(list);
    }
    return head;
}

// A walk of point_adj_strings[list] met strings whose order decided its outcome.
inline void adj_order_counts(int list)
{
    (void)adj_ordered(list);
}

// The adj_order_hash words of list's neighbouring pairs.
inline uint64_t adj_list_pairs(int list)
{
    uint64_t h = 0;
    cell_list c = point_adj_strings[list];
    if (c == EOL)
        return 0;
    for (cell_list n = list_next[c]; n != EOL; c = n, n = list_next[n])
        h ^= adj_pair_word(list, list_value[c], list_value[n]);
    return h;
}

// Puts string s at the front of point_adj_strings[list], keeping adj_order_hash; the
// caller notes the change in an open recording.
inline void adj_link_front(uint16_t s, int list)
{
    cell_list& head = point_adj_strings[list];
    cell_list a = head;
    if (list_push_front(s, head) && a != EOL)
        adj_order_hash ^= adj_pair_word(list, s, list_value[a]);
}

// Takes string s out of point_adj_strings[list], keeping adj_order_hash; false when the
// list does not hold s. The caller notes the change in an open recording.
inline bool adj_unlink(uint16_t s, int list)
{
    cell_list& head = point_adj_strings[list];
    uint16_t c = head;
    uint16_t before = EOL;
    while (c != EOL && list_value[c] != s) {
        before = c;
        c = list_next[c];
    }
    if (c == EOL)
        return false;
    uint16_t n = list_next[c];
    if (n != EOL)
        adj_order_hash ^= adj_pair_word(list, s, list_value[n]);
    if (before != EOL) {
        uint16_t b = list_value[before];
        adj_order_hash ^= adj_pair_word(list, b, s);
        if (n != EOL)
            adj_order_hash ^= adj_pair_word(list, b, list_value[n]);
        list_next[before] = n;
    } else {
        head = n;
    }
    list_give_cell(c);
    return true;
}

// adj_push_front and adj_remove while a recording is open: the change is noted too.
void adj_push_front_noted(uint16_t s, int list);
void adj_remove_noted(uint16_t s, int list);

// Puts string s at the front of point_adj_strings[list], keeping adj_order_hash.
inline void adj_push_front(uint16_t s, int list)
{
    if (adj_record_on) [[unlikely]]
        adj_push_front_noted(s, list);
    else
        adj_link_front(s, list);
}

// Takes string s out of point_adj_strings[list], keeping adj_order_hash.
inline void adj_remove(uint16_t s, int list)
{
    if (adj_record_on) [[unlikely]]
        adj_remove_noted(s, list);
    else
        adj_unlink(s, list);
}

// Whether a recording is open, for the steps that change point_adj_strings lists:
// ADJ_NOTED_OFF, ADJ_NOTED_ON, or ADJ_NOTED_ASK to test adj_record_on at every list
// changed.
inline constexpr int ADJ_NOTED_OFF = 0;
inline constexpr int ADJ_NOTED_ON = 1;
inline constexpr int ADJ_NOTED_ASK = 2;

// adj_push_front and adj_remove in the form NOTED names.
template <int NOTED> inline void adj_push(uint16_t s, int list)
{
    if constexpr (NOTED == ADJ_NOTED_ASK)
        adj_push_front(s, list);
    else if constexpr (NOTED == ADJ_NOTED_ON)
        adj_push_front_noted(s, list);
    else
        adj_link_front(s, list);
}

template <int NOTED> inline void adj_drop(uint16_t s, int list)
{
    if constexpr (NOTED == ADJ_NOTED_ASK)
        adj_remove(s, list);
    else if constexpr (NOTED == ADJ_NOTED_ON)
        adj_remove_noted(s, list);
    else
        adj_unlink(s, list);
}

// x was emptied: its neighbours count one more empty point and one stone of colour
// less, and x becomes a liberty of every string other than s next to it.
inline void unlink_stone(int x, int s, int color)
{
    int start = point_nbr_start[x];
    for (int i = start; i < nbr_end[start]; i++) {
        int y = x + nbr_offset[i];
        point_empty_nbrs[y]++;
        point_color_nbrs[2 * y + color]--;
        list_insert_absent(static_cast<uint16_t>(x), point_empty_list[y]);
        uint16_t u = point_string[y];
        if (u != NOSTRING && u != s && list_insert_sorted(static_cast<uint16_t>(x), string_libs[u])) {
            string_libcount[u]++;
            adj_push_front(u, 2 * x + string_color[u]);
        }
    }
}

// The stone at x joins string s again: its neighbours lose an empty point, x stops
// being a liberty of the strings next to it, which become enemies of s. NOTED tells
// whether a recording is open. With paired, s's enemies are those its stones put back
// so far, each with s on its own list: an enemy s holds already is passed over, and a
// new one lacks s.
template <int NOTED = ADJ_NOTED_ASK, bool paired = false> inline void link_stone(int x, int s)
{
    int color = string_color[s];
    int start = point_nbr_start[x];
    for (int i = start; i < nbr_end[start]; i++) {
        int y = x + nbr_offset[i];
        point_empty_nbrs[y]--;
        point_color_nbrs[2 * y + color]++;
        list_remove_sorted(static_cast<uint16_t>(x), point_empty_list[y]);
        uint16_t u = point_string[y];
        if (u == NOSTRING || u == s)
            continue;
        if (list_remove_sorted(static_cast<uint16_t>(x), string_libs[u])) {
            string_libcount[u]--;
            adj_drop<NOTED>(u, 2 * x + string_color[u]);
        }
        if (string_color[u] != color) {
            if (!paired) {
                list_insert_sorted(u, string_enemies[s]);
                list_insert_sorted(static_cast<uint16_t>(s), string_enemies[u]);
            } else if (list_insert_sorted(u, string_enemies[s])) {
                list_insert_absent(static_cast<uint16_t>(s), string_enemies[u]);
            }
        }
    }
}
