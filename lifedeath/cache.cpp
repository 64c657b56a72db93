// The cache of readings: the key string of an army, the fingerprints that tell whether
// an army still looks as it did when it was read, lookup, store and replacement, and
// the queries built on them.
//
// An entry stays valid while three things hold: the army's key string is the one
// stored, the army's figures and those of its weak neighbours hash as they did, and no
// first move of the tree has been played on. A stale entry is left in place and is
// reused by the next store for the same key string and aim, or replaced as the oldest.
#include <cassert>

#include "analysis/analysis.h"
#include "lifedeath/lifedeath.h"

namespace {

// Frees the tree the entry owns before resetting it. The root must have no sibling, which the
// assert checks. A root of NONODE is what marks the slot as free for the next store.
void empty_entry(life_cache_entry& entry)
{
    if (entry.root != NONODE) {
        assert(ld_nodes[entry.root].next == NONODE);
        ld_free_nodes(entry.root);
    }
    entry.key = NOSTRING;
    entry.aim = NOSTRING;
    entry.age = 0;
    entry.root = NONODE;
}

// The valid entry for key string k, aim and colour, or nullptr.
const life_cache_entry* find_valid(uint16_t k, int aim, int color)
{
    for (const life_cache_entry& entry : life_cache) {
        if (entry.key != k || entry.aim != aim || entry.color != color)
            continue;
        if (entry.army_hash != army_hash(k) || entry.neighbour_hash != neighbour_armies_hash(k))
            continue;
        if (entry.root != NONODE)
            for (uint16_t c = ld_nodes[entry.root].child; c != NONODE; c = ld_nodes[c].next) {
                // Returns at once instead of trying further entries, because life_cache_store
                // keeps at most one entry per key string and aim.
                int move = ld_nodes[c].move;
                if (move != PASS && point_string[move] != NOSTRING)
                    return nullptr;
            }
        return &entry;
    }
    return nullptr;
}

// LD_UNKNOWN stands both for no valid entry and for an entry without a tree.
int root_kind(uint16_t k, int aim, int color)
{
    const life_cache_entry* entry = find_valid(k, aim, color);
    if (!entry || entry->root == NONODE)
        return LD_UNKNOWN;
    return ld_result_kind(entry->root);
}

// color is the army's own colour. Saving is read with that colour moving first, killing with the
// other one.
int cached_result(uint16_t s, int save, int color)
{
    uint16_t k = ld_key_of(s);
    return save ? root_kind(k, LD_SAVE, color) : root_kind(k, LD_KILL, 1 - color);
}

// The child of node that plays point, or NONODE.
uint16_t child_at(uint16_t node, int point)
{
    for (uint16_t c = ld_nodes[node].child; c != NONODE; c = ld_nodes[c].next)
        if (ld_nodes[c].move == point)
            return c;
    return NONODE;
}

} // namespace

// The key is derived from the army's whole string list, so a reading is found from whichever of
// its strings is asked about.
uint16_t ld_key_of(uint16_t s)
{
    return army_key_string(army_strings[string_army[s]]);
}

// Each figure is hashed under its own tag, since two equal words would cancel under XOR. The
// aliveness comes from s itself, the other figures from its army.
uint32_t army_hash(uint16_t s)
{
    uint16_t a = string_army[s];
    return ld_hash_word(LD_HASH_ALIVENESS, string_aliveness[s]) ^ ld_hash_word(LD_HASH_LIBCOUNT, army_libcount[a]) ^
           ld_hash_word(LD_HASH_SIZE, army_size[a]) ^ ld_hash_word(LD_HASH_RUN, army_run_value[a]) ^
           ld_hash_word(LD_HASH_EYE_TOTAL, army_eye_total[a]) ^ ld_hash_word(LD_HASH_LINK_RUN, army_link_run[a]) ^
           ld_hash_word(LD_HASH_LIBCOUNT_AGAIN, army_libcount[a]) ^ ld_hash_word(LD_HASH_BEST_MAKE, army_best_make[a]) ^
           ld_hash_word(LD_HASH_MAKE_AFTER_BREAK, army_make_after_break[a]);
}

uint32_t neighbour_armies_hash(uint16_t s)
{
    uint16_t a = string_army[s];
    if (a == NOARMY)
        return 0;
    // The neighbour list is built here on demand, so asking for the hash can fill army_nbrs.
    if (army_nbrs[a] == EOL)
        army_find_nbrs(a);
    uint32_t h = 0;
    for (uint16_t c = army_nbrs[a]; c != EOL; c = list_next[c]) {
        uint16_t n = list_value[c];
        // Neighbours with this many liberties or more stay out of the hash, so changes in them do
        // not make an entry stale.
        if (army_libcount[n] >= LD_SAFE_NBR_LIBS)
            continue;
        int aliveness = string_aliveness[army_first_string(n)];
        h ^= ld_hash_word(LD_HASH_NBR_SIZE, army_size[n]) ^ ld_hash_word(LD_HASH_NBR_ALIVENESS, aliveness) ^
             ld_hash_word(LD_HASH_NBR_LIBCOUNT, army_libcount[n]);
        if (aliveness > 3)
            h ^= ld_hash_word(LD_HASH_NBR_RUN, army_run_value[n]);
    }
    return h;
}

// On a miss root is left as it was, so callers set it to NONODE beforehand. On a hit the tree
// still belongs to the cache and must not be freed by the caller.
int life_cache_lookup(uint16_t s, int aim, int color, uint16_t& root)
{
    const life_cache_entry* entry = find_valid(ld_key_of(s), aim, color);
    if (!entry)
        return 0;
    root = entry->root;
    return 1;
}

// Takes ownership of the tree. The slot is chosen in this order: same key string and aim whatever
// the colour, then a free one, then the one with the lowest age.
void life_cache_store(uint16_t k, int aim, int color, uint16_t root)
{
    if (root == NONODE)
        return;
    life_cache_entry* slot = nullptr;
    for (life_cache_entry& entry : life_cache)
        if (entry.key == k && entry.aim == aim) {
            slot = &entry;
            break;
        }
    if (!slot)
        for (life_cache_entry& entry : life_cache)
            if (entry.root == NONODE) {
                slot = &entry;
                break;
            }
    if (!slot) {
        slot = &life_cache[0];
        for (life_cache_entry& entry : life_cache)
            if (entry.age < slot->age)
                slot = &entry;
    }
    // Storing the tree the slot already holds must not free it.
    if (slot->root != NONODE && slot->root != root)
        ld_free_nodes(slot->root);
    slot->key = static_cast<int16_t>(k);
    slot->aim = static_cast<int16_t>(aim);
    slot->color = static_cast<uint8_t>(color);
    slot->root = root;
    // The hashes are taken now, so store while the army and its neighbours still have the figures
    // the reading was made with.
    slot->army_hash = army_hash(k);
    slot->neighbour_hash = neighbour_armies_hash(k);
    slot->age = move_count;
    slot->replay_start = move_count;
}

int life_cache_result(uint16_t s, int save)
{
    return cached_result(s, save, string_color[s]);
}

// Reaches the same key string as life_cache_result but takes the colour from that string rather
// than from s.
int life_cache_key_result(uint16_t s, int save)
{
    return cached_result(s, save, string_color[ld_key_of(s)]);
}

cell_list ld_cached_winning_moves(uint16_t army, int color)
{
    uint16_t k = army_key_string(army_strings[army]);
    int aim = color == string_color[k] ? LD_SAVE : LD_KILL;
    const life_cache_entry* entry = find_valid(k, aim, color);
    if (!entry || entry->root == NONODE)
        return EOL;
    // Likely successes are considered only when the root has no certain one; the two kinds are not
    // mixed.
    for (int kind : {LD_SUCCESS, LD_LIKELY_SUCCESS}) {
        uint16_t best = NONODE;
        for (uint16_t c = ld_nodes[entry->root].child; c != NONODE; c = ld_nodes[c].next)
            if (ld_nodes[c].move < NOSQUARE && ld_result_kind(c) == kind &&
                (best == NONODE || ld_nodes[c].result > ld_nodes[best].result))
                best = c;
        if (best == NONODE)
            continue;
        cell_list moves = EOL;
        for (uint16_t c = ld_nodes[entry->root].child; c != NONODE; c = ld_nodes[c].next)
            if (c != best && ld_nodes[c].move < NOSQUARE && ld_result_kind(c) == kind)
                list_insert_sorted(ld_nodes[c].move, moves);
        // The best move goes in front of the sorted rest, so the list as a whole need not be in
        // ascending order.
        list_push_front(ld_nodes[best].move, moves);
        return moves;
    }
    return EOL;
}

int life_cache_follow(uint16_t s, int save)
{
    uint16_t army = string_army[ld_key_of(s)];
    if (army == NOARMY)
        return LD_UNKNOWN;
    // The hashes are not compared here, as the moves played since the store may have changed them.
    // The entry is matched by army and then by walking those moves down the tree.
    for (const life_cache_entry& entry : life_cache) {
        if (entry.key == static_cast<int16_t>(NOSTRING) || entry.root == NONODE || move_count <= entry.replay_start)
            continue;
        if (string_army[ld_string_now(static_cast<uint16_t>(entry.key))] != army)
            continue;
        uint16_t node = entry.root;
        // A move the tree does not contain ends the walk with NONODE, and the next entry is tried.
        for (int m = entry.replay_start; m < move_count && node != NONODE; m++)
            node = child_at(node, move_point[m]);
        if (node == NONODE)
            continue;
        // Stored at move 40, a save reading answers at 41 and a kill reading at 42. With
        // alternating moves both are positions where the army's opponent is to move.
        bool odd = (move_count - entry.replay_start) % 2 == 1;
        if (save ? entry.aim == LD_SAVE && odd : entry.aim == LD_KILL && !odd)
            return ld_result_kind(node);
    }
    return LD_UNKNOWN;
}

void life_cache_clear()
{
    for (life_cache_entry& entry : life_cache)
        empty_entry(entry);
}

// s is compared with the stored key directly, so it must be the key string itself. The loop runs
// on after a match, since saving and killing have separate entries.
void life_cache_forget(uint16_t s)
{
    for (life_cache_entry& entry : life_cache)
        if (entry.key == static_cast<int16_t>(s))
            empty_entry(entry);
}

// Returns 1 when a tree was freed and 0 when none is left, so a caller in need of nodes can repeat
// it until it gives 0.
int life_cache_release_oldest()
{
    life_cache_entry* oldest = nullptr;
    for (life_cache_entry& entry : life_cache)
        if (entry.root != NONODE && (!oldest || entry.age < oldest->age))
            oldest = &entry;
    if (!oldest)
        return 0;
    empty_entry(*oldest);
    return 1;
}

int ld_cached_nodes()
{
    int nodes = 0;
    for (const life_cache_entry& entry : life_cache)
        if (entry.root != NONODE)
            nodes += 1 + ld_chain_size(ld_nodes[entry.root].child);
    return nodes;
}
