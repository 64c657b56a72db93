// The lookahead's hash tables: best moves by position for move ordering, and leaf
// values by position and root candidate, both for one knowledge move.
#include "movegen/lookahead.h"

namespace {

int bucket_of(uint64_t key)
{
    return static_cast<int>(key & LOOKAHEAD_BUCKET_MASK);
}

uint32_t check_of(uint64_t key)
{
    return static_cast<uint32_t>(key >> 32);
}

} // namespace

void hash_tables_clear()
{
    for (auto& slot : best_move_table)
        for (best_move_entry& e : slot)
            e.bound = BOUND_EMPTY;
    for (auto& slot : eval_cache)
        for (eval_entry& e : slot)
            e.valid = 0;
}

int best_move_probe(uint64_t key, best_move_entry& found)
{
    const int b = bucket_of(key);
    const uint32_t check = check_of(key);
    for (int slot : {SLOT_B, SLOT_A}) {
        const best_move_entry& e = best_move_table[slot][b];
        if (e.bound != BOUND_EMPTY && e.check == check) {
            found = e;
            return 1;
        }
    }
    return 0;
}

void best_move_store(uint64_t key, int bound, float depth, int32_t value, int move)
{
    const int b = bucket_of(key);
    const best_move_entry entry = {check_of(key), value, depth, static_cast<int16_t>(move), static_cast<uint8_t>(bound)};
    best_move_entry& deep = best_move_table[SLOT_B][b];
    if (deep.depth == depth && deep.check == entry.check) {
        deep = entry;
    } else if (deep.bound == BOUND_EMPTY) {
        deep = entry;
    } else if (depth <= deep.depth) {
        best_move_table[SLOT_A][b] = entry;
    } else {
        if (deep.check != entry.check)
            best_move_table[SLOT_A][b] = deep;
        deep = entry;
    }
}

int eval_probe(uint64_t key, int point, int32_t& value)
{
    const int b = bucket_of(key);
    const uint32_t check = check_of(key);
    for (int slot : {SLOT_A, SLOT_B}) {
        const eval_entry& e = eval_cache[slot][b];
        if (e.valid != 0 && e.check == check && e.point == point) {
            value = e.value;
            return 1;
        }
    }
    return 0;
}

void eval_store(uint64_t key, int32_t value, int point)
{
    const int b = bucket_of(key);
    const eval_entry entry = {check_of(key), value, static_cast<int16_t>(point), 1};
    eval_entry& first = eval_cache[SLOT_A][b];
    // A slot A of the same check takes the value whatever its mark: after a clear it
    // would otherwise stay stale and the leaf be evaluated again all move.
    if (first.check == entry.check || first.valid == 0)
        first = entry;
    else
        eval_cache[SLOT_B][b] = entry;
}
