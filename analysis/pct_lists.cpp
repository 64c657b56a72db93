// Percentage move lists: folding the repeated points of an ascending pct_move list into
// one entry each, and the list of tactical capture moves against an army.
//
// Design: a fold makes one record per entry that has a later entry (the folded value of
// its point) on a private chain taken from the pool, then applies the records from the
// last made to the first, each removing every entry of its point and inserting the
// record sorted. So the record of a point's first entry is applied last and decides.
#include "analysis/analysis.h"
#include "analysis/life_moves.h"
#include "tactics/tactics.h"

namespace {

// Removes every entry of point from the list.
void remove_point(int point, cell_list& head)
{
    uint16_t* link = &head;
    while (*link != EOL) {
        uint16_t c = *link;
        if (pct_point(list_value[c]) == point) {
            *link = list_next[c];
            list_give_cell(c);
        } else {
            link = &list_next[c];
        }
    }
}

// Applies the records (newest first), then gives them back.
void apply_records(cell_list& records, cell_list& head)
{
    for (uint16_t r = records; r != EOL; r = list_next[r]) {
        remove_point(pct_point(list_value[r]), head);
        list_insert_sorted(list_value[r], head);
    }
    list_free(records);
}

cell_list merge_fold(cell_list& head, bool keep_max)
{
    if (head == EOL || list_next[head] == EOL)
        return head;
    cell_list records = EOL;
    for (uint16_t c = head; c != EOL && list_next[c] != EOL; c = list_next[c]) {
        int point = pct_point(list_value[c]);
        int v = pct_v(list_value[c]);
        uint16_t* link = &list_next[c];
        while (*link != EOL) {
            uint16_t d = *link;
            if (pct_point(list_value[d]) == point) {
                int w = pct_v(list_value[d]);
                v = keep_max ? (w > v ? w : v) : (w < v ? w : v);
                *link = list_next[d];
                list_give_cell(d);
            } else {
                link = &list_next[d];
            }
        }
        list_push_front(pct_make(point, v), records);
    }
    apply_records(records, head);
    return head;
}

} // namespace

cell_list movelist_merge_max(cell_list& head)
{
    return merge_fold(head, true);
}

cell_list movelist_merge_min(cell_list& head)
{
    return merge_fold(head, false);
}

cell_list movelist_combine(cell_list& head)
{
    if (head == EOL)
        return EOL;
    cell_list records = EOL;
    for (uint16_t a = head; a != EOL && list_next[a] != EOL; a = list_next[a]) {
        int point = pct_point(list_value[a]);
        uint16_t b = list_next[a];
        while (b != EOL && pct_point(list_value[b]) != point)
            b = list_next[b];
        if (b == EOL || pct_v(list_value[b]) == PCT_V_NONE)
            continue;
        int v = (pct_v(list_value[a]) * pct_v(list_value[b]) + PCT_V_NONE - 1) / PCT_V_NONE;
        list_push_front(pct_make(point, v), records);
    }
    apply_records(records, head);
    return head;
}

cell_list tactical_move_list(uint16_t s)
{
    if (s >= MAX_STRINGS)
        return EOL;
    cell_list moves = EOL;
    army_capture_moves(string_army[s], moves, 2 * capture_tests_by_level[play_level]);
    list_remove_duplicates(moves);
    if (moves == EOL)
        return EOL;
    int base = string_threat[s] == 1 ? 33 : 0;
    cell_list out = EOL;
    int i = 0;
    for (uint16_t c = moves; c != EOL; c = list_next[c], i++) {
        int x = list_value[c];
        int wall = EMPTY;
        int v = 0;
        if (x >= 0 && x < num_points && is_ko_point(x, wall)) {
            v = x == ko_point ? 33 : 16;
        } else {
            // Past the 9th move with base 33 (the 26th with base 0) the count would
            // leave the chances: such a move is hopeless, not certain.
            v = base + 2 * i;
            if (v > PCT_V_NONE)
                v = PCT_V_NONE;
        }
        list_insert_sorted(pct_make(x, v), out);
    }
    list_free(moves);
    return out;
}
