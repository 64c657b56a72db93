// The list pool and the list operations. Sorted scans need no end test: the sentinel
// cell EOL holds 0xFFFF, above every value, and links to itself.
#include "board/lists.h"

// Keeps many singly linked lists in two shared arrays, list_next and list_value, with unused cells
// chained from list_free_head. list_clear must run before the other operations, and running it
// again puts every cell back in the free chain, so list heads held from before become meaningless.
// Functions taking a head by reference may relink that list, and removed cells go back through
// list_give_cell. The merging functions rely on ascending order, while the searching and splicing
// ones accept any order.
void list_clear()
{
    for (int k = 0; k < LIST_CELLS - 1; k++)
        list_next[k] = static_cast<uint16_t>(k + 1);
    list_next[LIST_CELLS - 1] = EOL;
    list_next[EOL] = EOL;
    list_value[EOL] = LIST_SENTINEL_VALUE;
    list_free_head = 0;
    list_pool_exhausted = false;
}

void list_build_numbers(cell_list& head, uint16_t first, uint16_t last)
{
    // Counting down while pushing at the front leaves the numbers ascending: 3 to 5 is pushed as
    // 5, 4, 3. The int counter can drop below zero, so first = 0 still ends the loop.
    for (int v = last; v >= first; v--)
        list_push_front(static_cast<uint16_t>(v), head);
}

int list_add_intersection(cell_list a, cell_list b, cell_list& dst)
{
    int common = 0;
    while (a != EOL && b != EOL) {
        if (list_value[a] < list_value[b]) {
            a = list_next[a];
        } else if (list_value[b] < list_value[a]) {
            b = list_next[b];
        } else {
            // Matches pair off one to one, so {2, 2} against {2, 2} counts two. dst is not emptied
            // first.
            list_insert_sorted(list_value[a], dst);
            common++;
            a = list_next[a];
            b = list_next[b];
        }
    }
    return common;
}

int list_remove(uint16_t value, cell_list& head)
{
    // Walking the links rather than the cells lets the head be unlinked like any other cell. Only
    // the first match goes.
    for (uint16_t* link = &head; *link != EOL; link = &list_next[*link]) {
        uint16_t c = *link;
        if (list_value[c] == value) {
            *link = list_next[c];
            list_give_cell(c);
            return 1;
        }
    }
    return 0;
}

int list_remove_masked(uint16_t key, cell_list& head, uint16_t mask)
{
    // A flag, not a count: it stays 1 however many cells are removed.
    int removed = 0;
    uint16_t* link = &head;
    while (*link != EOL) {
        uint16_t c = *link;
        // The mask is applied to the cell alone, so a key with bits outside the mask matches
        // nothing. After a removal link stays put, which catches adjacent matches.
        if ((list_value[c] & mask) == key) {
            *link = list_next[c];
            list_give_cell(c);
            removed = 1;
        } else {
            link = &list_next[c];
        }
    }
    return removed;
}

int list_contains_masked(uint16_t key, cell_list head, uint16_t mask)
{
    for (uint16_t c = head; c != EOL; c = list_next[c])
        if ((list_value[c] & mask) == key)
            return 1;
    return 0;
}

cell_list list_remove_duplicates(cell_list head)
{
    // The first occurrence of each value survives, so {4, 7, 4} becomes {4, 7} and the head never
    // changes. No sorting is needed, at quadratic cost.
    for (uint16_t c = head; c != EOL; c = list_next[c]) {
        uint16_t v = list_value[c];
        uint16_t* link = &list_next[c];
        while (*link != EOL) {
            uint16_t d = *link;
            if (list_value[d] == v) {
                *link = list_next[d];
                list_give_cell(d);
            } else {
                link = &list_next[d];
            }
        }
    }
    return head;
}

int list_cells_in_use()
{
    // Walks the whole free chain, so the cost grows with the number of free cells.
    return LIST_CELLS - list_length(list_free_head);
}

int list_contains(uint16_t value, cell_list head)
{
    for (uint16_t c = head; c != EOL; c = list_next[c])
        if (list_value[c] == value)
            return 1;
    return 0;
}

int lists_intersect(cell_list a, cell_list b)
{
    for (uint16_t c = a; c != EOL; c = list_next[c])
        if (list_contains(list_value[c], b))
            return 1;
    return 0;
}

cell_list list_reverse(cell_list& head)
{
    cell_list reversed = EOL;
    uint16_t c = head;
    while (c != EOL) {
        // The successor is saved before the link is turned round; otherwise the rest of the list
        // would be lost.
        uint16_t next = list_next[c];
        list_next[c] = reversed;
        reversed = c;
        c = next;
    }
    head = reversed;
    return head;
}

void list_prepend_list(cell_list& a, cell_list& b)
{
    if (a == EOL)
        return;
    uint16_t last = a;
    while (list_next[last] != EOL)
        last = list_next[last];
    list_next[last] = b;
    b = a;
    // Emptying a leaves the joined cells with a single owner.
    a = EOL;
}

void list_append_list(cell_list& a, cell_list& b)
{
    if (a == EOL)
        return;
    uint16_t* link = &b;
    while (*link != EOL)
        link = &list_next[*link];
    *link = a;
    a = EOL;
}

void list_interleave(cell_list& a, cell_list& b, int n)
{
    if (a == EOL || b == EOL)
        return;
    // With n = 0, a = {1, 2} and b = {10, 11, 12} give 10, 1, 11, 2, 12; a larger n starts further
    // along. Once b runs out, the rest of a follows in order.
    uint16_t at = b;
    for (int i = 0; i < n && list_next[at] != EOL; i++)
        at = list_next[at];
    while (a != EOL) {
        uint16_t c = a;
        a = list_next[c];
        list_next[c] = list_next[at];
        list_next[at] = c;
        // Step past the cell just placed and one original cell of b, if any is left.
        at = c;
        if (list_next[at] != EOL)
            at = list_next[at];
    }
}

void list_copy_masked(cell_list src, cell_list& dst)
{
    list_copy(src, dst);
    // Keeps the low 14 bits, so 0x4005 becomes 5. Ascending order can be lost: {9, 0x4005} turns
    // into {9, 5}.
    for (uint16_t c = dst; c != EOL; c = list_next[c])
        list_value[c] &= 0x3FFF;
}

int list_count_common_masked(cell_list a, cell_list b)
{
    int common = 0;
    // Both lists must ascend by their masked values. The end tests are needed because the
    // sentinel, once masked, is only 0x3FFF.
    while (a != EOL && b != EOL) {
        uint16_t va = list_value[a] & 0x3FFF;
        uint16_t vb = list_value[b] & 0x3FFF;
        if (va < vb) {
            a = list_next[a];
        } else if (vb < va) {
            b = list_next[b];
        } else {
            common++;
            a = list_next[a];
            b = list_next[b];
        }
    }
    return common;
}
