// The list pool: every set the knowledge engine keeps is a singly linked list of
// 16-bit values whose cells come from one process-wide pool of 64,999 cells.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

// Usable cells 0..64,998; index 64,999 is the sentinel that ends every list.
inline constexpr int LIST_CELLS = 64999;
inline constexpr uint16_t EOL = 64999;
// The sentinel's value: larger than every stored value, so ascending scans stop on it.
inline constexpr uint16_t LIST_SENTINEL_VALUE = 0xFFFF;
// What popping an empty list yields; above every record number and point.
inline constexpr uint16_t POP_EMPTY = 0xF000;
// Arrays hold the usable cells, the sentinel, and room up to 65,000 entries.
inline constexpr int LIST_ARRAY_SIZE = 65000;
static_assert(EOL == LIST_CELLS && EOL < LIST_ARRAY_SIZE);

// A list is named by the index of its first cell, EOL when empty.
using cell_list = uint16_t;

// Cell index domain. A cell's value and its link sit side by side, so a walk along a
// list touches one word per cell; list_value[c] and list_next[c] name the two halves.
// The value is the upper half of the word, so that comparing a cell's word with a
// value shifted up compares the values (list_cell_word).
struct list_cell {
    uint16_t next;  // next cell of the same list
    uint16_t value; // value held by the cell
};
static_assert(std::endian::native == std::endian::little && sizeof(list_cell) == 4);
inline constinit std::array<list_cell, LIST_ARRAY_SIZE> list_cells{};
struct list_value_field {
    uint16_t& operator[](size_t c) const { return list_cells[c].value; }
};
struct list_next_field {
    uint16_t& operator[](size_t c) const { return list_cells[c].next; }
};
inline constexpr list_value_field list_value{};
inline constexpr list_next_field list_next{};
// Cell c as one word: its value times 65,536 plus its link. For any value v,
// list_cell_word(c) >= list_word_key(v) exactly when list_value[c] >= v, which a walk
// tests with one compare from memory.
inline uint32_t list_cell_word(size_t c)
{
    return std::bit_cast<uint32_t>(list_cells[c]);
}
inline uint32_t list_word_key(uint16_t value)
{
    return static_cast<uint32_t>(value) << 16;
}
inline constinit uint16_t list_free_head = EOL;                         // first cell of the free chain
// Raised when a cell was wanted from an empty free chain; nothing was taken then.
// The resource check before a game move refuses the move while it is set.
inline constinit bool list_pool_exhausted = false;

// Rebuilds the pool: every cell on the free chain in index order, the sentinel in place,
// the exhaustion flag cleared. Every head held elsewhere must be reset to EOL with it.
void list_clear();

// Builds an unsorted free-number list reading first..last ascending, by pushing each
// number at the front from last down to first.
void list_build_numbers(cell_list& head, uint16_t first, uint16_t last);

// Takes the first cell of the free chain; EOL (and the exhaustion flag) when none is left.
inline uint16_t list_take_cell()
{
    uint16_t c = list_free_head;
    if (c == EOL) [[unlikely]] {
        list_pool_exhausted = true;
        return EOL;
    }
    list_free_head = list_next[c];
    return c;
}

// Gives one cell back to the front of the free chain.
inline void list_give_cell(uint16_t c)
{
    list_next[c] = list_free_head;
    list_free_head = c;
}

// Sorted lists (ascending, no repeats).

// The link to the first cell of the sorted list whose value is not below value (the
// sentinel at the end). The walk steps two cells per turn.
inline uint16_t* list_place_sorted(uint16_t value, cell_list& head)
{
    uint16_t c = head;
    if (list_value[c] >= value)
        return &head;
    for (;;) {
        uint16_t n = list_next[c];
        if (list_value[n] >= value)
            return &list_next[c];
        c = list_next[n];
        if (list_value[c] >= value)
            return &list_next[n];
    }
}

// list_place_sorted for lists that are often long: a step costs one instruction less,
// the walk's start one more.
inline uint16_t* list_place_sorted_far(uint16_t value, cell_list& head)
{
    uint32_t key = list_word_key(value);
    uint16_t c = head;
    if (list_cell_word(c) >= key)
        return &head;
    for (;;) {
        uint16_t n = list_next[c];
        if (list_cell_word(n) >= key)
            return &list_next[c];
        c = list_next[n];
        if (list_cell_word(c) >= key)
            return &list_next[n];
    }
}

// Inserts value at link, the place a sorted walk found for it: 1 when added, 0 when
// already present (or no cell was left).
inline int list_insert_at(uint16_t value, uint16_t* link)
{
    if (list_value[*link] == value)
        return 0;
    uint16_t c = list_take_cell();
    if (c == EOL) [[unlikely]]
        return 0;
    list_value[c] = value;
    list_next[c] = *link;
    *link = c;
    return 1;
}

// 1 when value was added at its place, 0 when it was already present (or no cell was left).
inline int list_insert_sorted(uint16_t value, cell_list& head)
{
    return list_insert_at(value, list_place_sorted(value, head));
}
inline int list_insert_sorted_far(uint16_t value, cell_list& head)
{
    return list_insert_at(value, list_place_sorted_far(value, head));
}

// Adds value, which the list lacks, at link, its place (unless no cell is left).
inline void list_insert_absent_at(uint16_t value, uint16_t* link)
{
    assert(list_value[*link] != value);
    uint16_t c = list_take_cell();
    if (c == EOL) [[unlikely]]
        return;
    list_value[c] = value;
    list_next[c] = *link;
    *link = c;
}

// Adds value, which the list lacks, at its place (unless no cell is left).
inline void list_insert_absent(uint16_t value, cell_list& head)
{
    list_insert_absent_at(value, list_place_sorted(value, head));
}

// list_insert_absent by the walk of list_place_sorted_far.
inline void list_insert_absent_far(uint16_t value, cell_list& head)
{
    list_insert_absent_at(value, list_place_sorted_far(value, head));
}

// Removes value from link, the place a sorted walk found for it: 1 when removed, 0
// when absent.
inline int list_remove_at(uint16_t value, uint16_t* link)
{
    uint16_t c = *link;
    if (list_value[c] != value)
        return 0;
    *link = list_next[c];
    list_give_cell(c);
    return 1;
}

// 1 when value was removed, 0 when it was absent.
inline int list_remove_sorted(uint16_t value, cell_list& head)
{
    return list_remove_at(value, list_place_sorted(value, head));
}
inline int list_remove_sorted_far(uint16_t value, cell_list& head)
{
    return list_remove_at(value, list_place_sorted_far(value, head));
}

inline int list_contains_sorted(uint16_t value, cell_list head)
{
    uint16_t c = head;
    while (list_value[c] < value)
        c = list_next[c];
    return list_value[c] == value;
}

inline int list_length(cell_list head);
inline void list_copy(cell_list src, cell_list& dst);
// dst becomes the union of dst and src; returns the number of values added.
inline int list_merge(cell_list src, cell_list& dst)
{
    if (src == EOL)
        return 0;
    if (dst == EOL) {
        list_copy(src, dst);
        return list_length(dst);
    }
    int added = 0;
    uint16_t* link = &dst;
    for (uint16_t s = src; s != EOL; s = list_next[s]) {
        uint16_t v = list_value[s];
        link = list_place_sorted(v, *link);
        if (list_value[*link] == v)
            continue;
        uint16_t c = list_take_cell();
        if (c == EOL)
            break;
        list_value[c] = v;
        list_next[c] = *link;
        *link = c;
        link = &list_next[c];
        added++;
    }
    return added;
}

// Inserts every value common to a and b into dst; returns how many values a and b share.
int list_add_intersection(cell_list a, cell_list b, cell_list& dst);
// Number of values in both a and b. The sentinel's value is above every stored one,
// so the scan ends when either list does.
inline int list_count_common(cell_list a, cell_list b)
{
    int common = 0;
    uint16_t va = list_value[a];
    uint16_t vb = list_value[b];
    while (va != LIST_SENTINEL_VALUE && vb != LIST_SENTINEL_VALUE) {
        if (va < vb) {
            a = list_next[a];
            va = list_value[a];
        } else if (vb < va) {
            b = list_next[b];
            vb = list_value[b];
        } else {
            common++;
            a = list_next[a];
            b = list_next[b];
            va = list_value[a];
            vb = list_value[b];
        }
    }
    return common;
}
inline int list_length(cell_list head);
// Number of values of b that a lacks.
inline int list_count_missing(cell_list a, cell_list b)
{
    return list_length(b) - list_count_common(a, b);
}

// Any list.

// dst becomes a new list of src's values in src's order; dst's former cells are not freed.
// An empty src leaves dst untouched.
inline void list_copy(cell_list src, cell_list& dst)
{
    if (src == EOL)
        return;
    cell_list head = EOL;
    uint16_t* link = &head;
    for (uint16_t s = src; s != EOL; s = list_next[s]) {
        uint16_t c = list_take_cell();
        if (c == EOL)
            break;
        list_value[c] = list_value[s];
        *link = c;
        link = &list_next[c];
    }
    *link = EOL;
    dst = head;
}


// Unsorted lists.

inline int list_push_front(uint16_t value, cell_list& head)
{
    uint16_t c = list_take_cell();
    if (c == EOL) [[unlikely]]
        return 0;
    list_value[c] = value;
    list_next[c] = head;
    head = c;
    return 1;
}

// Adds value as the new last cell; 0 when no cell is left.
inline int list_append(uint16_t value, cell_list& head)
{
    uint16_t* link = &head;
    while (*link != EOL)
        link = &list_next[*link];
    uint16_t c = list_take_cell();
    if (c == EOL) [[unlikely]]
        return 0;
    list_value[c] = value;
    list_next[c] = EOL;
    *link = c;
    return 1;
}

// Adds value as the new last cell after tail, the list's last cell (EOL when head is
// empty), with no walk: the new cell, or EOL when no cell is left.
inline uint16_t list_append_after(uint16_t value, cell_list& head, uint16_t tail)
{
    uint16_t c = list_take_cell();
    if (c == EOL) [[unlikely]]
        return EOL;
    list_value[c] = value;
    list_next[c] = EOL;
    (tail == EOL ? head : list_next[tail]) = c;
    return c;
}

// The first value, unlinked and given back; POP_EMPTY for an empty list.
inline uint16_t list_pop_front(cell_list& head)
{
    uint16_t c = head;
    if (c == EOL)
        return POP_EMPTY;
    head = list_next[c];
    list_give_cell(c);
    return list_value[c];
}

// Removes the first cell holding value; 1 if one was removed.
int list_remove(uint16_t value, cell_list& head);
// Removes every cell whose value & mask equals key; 1 if any was removed.
int list_remove_masked(uint16_t key, cell_list& head, uint16_t mask);
// 1 when some cell's value & mask equals key.
int list_contains_masked(uint16_t key, cell_list head, uint16_t mask);
// Keeps the first occurrence of every value, gives later repeats back; returns head.
cell_list list_remove_duplicates(cell_list head);
// Gives back the list head whose last cell is last, as list_free does, for a caller
// that has walked the list already.
inline void list_free_walked(cell_list& head, uint16_t last)
{
    if (head == EOL)
        return;
    list_next[last] = list_free_head;
    list_free_head = head;
    head = EOL;
}
// Gives every cell back and empties the list.
inline void list_free(cell_list& head)
{
    if (head == EOL)
        return;
    uint16_t last = head;
    while (list_next[last] != EOL)
        last = list_next[last];
    list_next[last] = list_free_head;
    list_free_head = head;
    head = EOL;
}

// Library operations outside the engine's move logic.

// Cells not on the free chain.
int list_cells_in_use();
inline int list_length(cell_list head)
{
    int n = 0;
    for (uint16_t c = head; c != EOL; c = list_next[c])
        n++;
    return n;
}
// 1 when an unsorted list holds value.
int list_contains(uint16_t value, cell_list head);
// 1 when two unsorted lists share a value.
int lists_intersect(cell_list a, cell_list b);
// Reverses the list in place; returns the new head.
cell_list list_reverse(cell_list& head);
// Moves all of a in front of b; a becomes empty.
void list_prepend_list(cell_list& a, cell_list& b);
// Moves all of a behind b; a becomes empty.
void list_append_list(cell_list& a, cell_list& b);
// Moves a's cells into the non-empty b: the first after the cell n steps from b's head
// (or after b's last cell when b is shorter), then one after each following cell of b,
// the rest at b's end; a becomes empty.
void list_interleave(cell_list& a, cell_list& b, int n);
// list_copy storing every value & 0x3FFF; src must not be empty.
void list_copy_masked(cell_list src, cell_list& dst);
// list_count_common comparing values & 0x3FFF.
int list_count_common_masked(cell_list a, cell_list b);

