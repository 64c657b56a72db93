// The playout board: set-up, stone placement with merges and captures, tree and game
// moves with the position hash, and building a board from a game.
//
// Every liberty of a string belongs to exactly one of its stones (lib_mask), and every
// empty point lists the strings that have it as a liberty (adj_strings), so placing a
// stone only looks at the point, its eight neighbours, the strings next to it and the
// stones of strings it absorbs or captures.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/hashes.h"
#include "mcsearch/mcsearch.h"
#include "mcsearch/playout_board.h"

namespace {

// Fills the hole with the last entry, so removal takes constant time but the list keeps no order.
// p must be in the list, since its stored index is used unchecked. When p is itself the last
// entry, the two writes change nothing.
void remove_empty(mc_board& b, int p)
{
    int i = b.empty_index[p];
    int last = b.empty_list[--b.empty_num];
    b.empty_list[i] = static_cast<int16_t>(last);
    b.empty_index[last] = static_cast<int16_t>(i);
}

void append_empty(mc_board& b, int p)
{
    // The index is taken before the count grows: with 40 empty points, p goes to position 40 and
    // empty_num becomes 41.
    b.empty_index[p] = b.empty_num;
    b.empty_list[b.empty_num++] = static_cast<int16_t>(p);
}

// Adds w (signed) to the codes of the eight neighbours of p.
void add_codes(mc_board& b, int p, const std::array<int32_t, 8>& w, int sign)
{
    // The neighbour up and to the left sees p at its bottom right, so weight 0 is the bottom-right
    // digit of a code. A black stone at p adds 2187 there and a white one 4374. Border points are
    // updated too, and a capture subtracts the same amounts.
    b.code3x3[p - 21] = static_cast<int16_t>(b.code3x3[p - 21] + sign * w[0]);
    b.code3x3[p - 20] = static_cast<int16_t>(b.code3x3[p - 20] + sign * w[1]);
    b.code3x3[p - 19] = static_cast<int16_t>(b.code3x3[p - 19] + sign * w[2]);
    b.code3x3[p + 1] = static_cast<int16_t>(b.code3x3[p + 1] + sign * w[3]);
    b.code3x3[p + 21] = static_cast<int16_t>(b.code3x3[p + 21] + sign * w[4]);
    b.code3x3[p + 20] = static_cast<int16_t>(b.code3x3[p + 20] + sign * w[5]);
    b.code3x3[p + 19] = static_cast<int16_t>(b.code3x3[p + 19] + sign * w[6]);
    b.code3x3[p - 1] = static_cast<int16_t>(b.code3x3[p - 1] + sign * w[7]);
}

// Removes string sid from the strings of colour c listed at the empty point q.
void remove_listed(mc_board& b, int q, int c, int sid)
{
    auto& s = b.adj_strings[q][c];
    int n = b.adj_count[q][c];
    for (int i = 0; i < n; ++i) {
        if (s[i] == sid) {
            // The last entry takes the freed slot, so the order of the listed strings can change.
            // When sid is not listed, nothing happens.
            s[i] = s[n - 1];
            b.adj_count[q][c] = static_cast<uint8_t>(n - 1);
            return;
        }
    }
}

// Lists string to in place of string from at q; false when from is not listed.
bool replace_listed(mc_board& b, int q, int c, int from, int to)
{
    auto& s = b.adj_strings[q][c];
    for (int i = 0, n = b.adj_count[q][c]; i < n; ++i) {
        if (s[i] == from) {
            s[i] = to;
            return true;
        }
    }
    return false;
}

// Moves every stone of string gone of colour c into string keep.
void absorb(mc_board& b, int keep, int gone, int c)
{
    // Walks the stones of gone while its chain still ends in 0; the chains are joined only after
    // the loop. keep's liberty count grows only by points it did not already have: with 3
    // liberties, absorbing a string with 2, one of them shared, gives 4.
    for (int s = gone; s != 0; s = b.next_stone[s]) {
        b.string_of[s] = keep;
        int mask = 0;
        int m = b.empty_mask[s];
        for (int k = 0; k < 4; ++k) {
            if (!(m & mc_dir_bits[k]))
                continue;
            int n = s + mc_dir_steps[k];
            // keep already counts this point, either from before or through an earlier stone of
            // gone, so this stone gets no liberty bit for it. In the second case gone is already
            // replaced and the removal finds nothing.
            if (mc_lists_string(b, n, c, keep)) {
                remove_listed(b, n, c, gone);
            } else if (replace_listed(b, n, c, gone, keep)) {
                b.libcount[keep]++;
                mask |= mc_dir_bits[k];
            }
        }
        b.lib_mask[s] = static_cast<uint8_t>(mask);
    }
    // A string's id is also its first stone, so gone can be linked directly behind keep's last
    // stone.
    b.next_stone[b.last_stone[keep]] = gone;
    b.last_stone[keep] = b.last_stone[gone];
    b.stone_count[keep] = static_cast<int16_t>(b.stone_count[keep] + b.stone_count[gone]);
}

// Takes string sid of colour o off the board; c is the capturing colour.
void remove_string(mc_board& b, int sid, int o)
{
    int c = 1 - o;
    b.stones[o] = static_cast<int16_t>(b.stones[o] - b.stone_count[sid]);
    int s = sid;
    while (s != 0) {
        int t = s;
        // The link is read before the point is reset and reused as an empty one.
        s = b.next_stone[t];
        b.string_of[t] = 0;
        b.color[t] = MC_EMPTY;
        append_empty(b, t);
        b.captured[b.captured_num++] = t;
        // The mask with on_board_mask keeps border points at zero. Stones of this string removed
        // earlier also get their bit here, so by the end the captured points name each other as
        // empty.
        for (int k = 0; k < 4; ++k)
            b.empty_mask[t + mc_dir_steps[k]] |= mc_back_bits[k] & b.on_board_mask[t + mc_dir_steps[k]];
        b.code3x3[t]--;
        add_codes(b, t, pattern_weight[o], -1);
        // Lists left from before the point was occupied are dropped, then rebuilt from the
        // capturing colour alone.
        b.adj_count[t][0] = 0;
        b.adj_count[t][1] = 0;
        // The point becomes a liberty of each distinct adjacent string of the
        // capturing colour, looked at up, down, left, right.
        static constexpr std::array<int, 4> order = {0, 3, 1, 2};
        for (int k : order) {
            int n = t + mc_dir_steps[k];
            if (b.color[n] != c)
                continue;
            int owner = b.string_of[n];
            // A string touching the point with several stones gains one liberty, owned by the
            // first stone found in this order.
            if (mc_lists_string(b, t, c, owner))
                continue;
            b.adj_strings[t][c][b.adj_count[t][c]++] = owner;
            b.libcount[owner]++;
            b.lib_mask[n] |= static_cast<uint8_t>(mc_back_bits[k]);
        }
    }
}

}  // namespace

void mc_init_edge_line(int size)
{
    // Corners and points off the board both read 0. On a 19x19 board the point x = 3, y = 3 gets 4
    // and the centre gets 10. The table is shared by all boards, so it must match the size in use.
    edge_line.fill(0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int line = std::min(std::min(x + 1, y + 1), std::min(size - x, size - y));
            bool corner = (x == 0 || x == size - 1) && (y == 0 || y == size - 1);
            edge_line[(y + 1) * MC_ROW + x + 1] = corner ? 0 : line;
        }
    }
}

void mc_init(mc_board& b, int handicap, int komi, int size, uint64_t seed)
{
    (void)handicap;
    // The seed must be in place before the loop below, which draws random numbers from it.
    b.seed = seed;
    b.winner = 2;
    b.hash[0] = 0;
    b.empty_num = 0;
    b.captured_num = 0;
    b.passcount = {0, 0};
    b.stones = {0, 0};
    b.terr = {0, 0, 0};
    b.ko = 0;
    b.mnum = 0;
    b.to_move = MC_BLACK;
    b.size = static_cast<int16_t>(size);
    b.komi = static_cast<int16_t>(komi);
    b.dir_offset.fill(0);
    b.dir_offset[MC_UP] = -MC_ROW;
    b.dir_offset[MC_LEFT] = -1;
    b.dir_offset[MC_RIGHT] = 1;
    b.dir_offset[MC_DOWN] = MC_ROW;
    // Integer division rounds down: 270 moves for size 19, 60 for size 9.
    b.amaf_limit = static_cast<int16_t>(size * size * 3 / 4);
    for (int q = 0; q < MC_CODES; ++q) {
        b.amaf_color[q] = 2;
        b.string_of[q] = 0;
        b.next_stone[q] = 0;
        b.code3x3[q] = 0;
        b.libcount[q] = 0;
        b.stone_count[q] = 0;
        b.last_stone[q] = 0;
        b.adj_count[q] = {0, 0};
        b.lib_mask[q] = 0;
        b.empty_mask[q] = 0;
        if (!mc_on_board(q, size)) {
            b.color[q] = MC_BORDER;
            b.on_board_mask[q] = 0;
            continue;
        }
        b.color[q] = MC_EMPTY;
        b.on_board_mask[q] = 0xFF;
        if (b.empty_num == 0) {
            b.empty_list[0] = static_cast<int16_t>(q);
            b.empty_index[q] = 0;
        } else {
            // Builds the empty list in shuffled order: the new point takes position r and the
            // point that stood there moves to the end. With [a, b] and r = 0, adding q gives [q,
            // b, a].
            int r = static_cast<int>(mc_random(b, static_cast<uint32_t>(b.empty_num)));
            int moved = b.empty_list[r];
            b.empty_list[b.empty_num] = static_cast<int16_t>(moved);
            b.empty_index[moved] = b.empty_num;
            b.empty_list[r] = static_cast<int16_t>(q);
            b.empty_index[q] = static_cast<int16_t>(r);
        }
        b.empty_num++;
    }
    // This needs a second pass, because the neighbours to the right and below have no colour yet
    // while the first one runs.
    for (int q = 0; q < MC_CODES; ++q) {
        if (b.color[q] != MC_EMPTY)
            continue;
        int m = 0;
        for (int k = 0; k < 4; ++k) {
            if (b.color[q + mc_dir_steps[k]] == MC_EMPTY)
                m |= mc_dir_bits[k];
        }
        b.empty_mask[q] = static_cast<uint8_t>(m);
    }
}

// Puts a stone on p, which must be empty; legality is not checked here. The order matters:
// neighbour masks first, then joining own strings, then captures, so that freed points are
// credited to the finished string. The hash and the move type are left to the caller.
void mc_place_stone(mc_board& b, int p, int c, int amaf)
{
    int o = 1 - c;
    b.color[p] = static_cast<uint8_t>(c);
    b.stones[c]++;
    b.captured_num = 0;
    remove_empty(b, p);
    b.moves[b.mnum] = p * 2 + c;
    // Keeps only the first colour to play the point, and only for moves before the limit.
    if (amaf && b.amaf_color[p] == 2 && b.mnum < b.amaf_limit)
        b.amaf_color[p] = static_cast<uint8_t>(c);

    // Marks the point itself as occupied, so a lone stone has a non-zero code, which the playout's
    // test of the four diagonals relies on. A capture takes the mark back.
    b.code3x3[p]++;
    add_codes(b, p, pattern_weight[c], 1);
    // p stops being an empty neighbour or a liberty of the stones around it. The merges below rely
    // on this: absorb follows these masks and so neither counts p again nor alters the list at p
    // being read. The liberty counts are lowered separately.
    for (int k = 0; k < 4; ++k) {
        int n = p + mc_dir_steps[k];
        b.empty_mask[n] &= static_cast<uint8_t>(~mc_back_bits[k]);
        b.lib_mask[n] &= static_cast<uint8_t>(~mc_back_bits[k]);
    }

    int m = b.empty_mask[p];
    int own = b.adj_count[p][c];
    // With no own string next to p, the stone starts one whose id is the point itself. Each empty
    // neighbour is a liberty, so a stone in the open starts with 4.
    if (own == 0) {
        b.string_of[p] = p;
        b.next_stone[p] = 0;
        b.last_stone[p] = static_cast<int16_t>(p);
        b.stone_count[p] = 1;
        b.libcount[p] = static_cast<int16_t>(popcount4[m]);
        b.lib_mask[p] = static_cast<uint8_t>(m);
        for (int i = 0, n = popcount4[m]; i < n; ++i) {
            int q = p + bit_steps[m][i];
            b.adj_strings[q][c][b.adj_count[q][c]++] = p;
        }
    } else {
        int s = b.adj_strings[p][c][0];
        b.string_of[p] = s;
        b.next_stone[p] = 0;
        b.next_stone[b.last_stone[s]] = p;
        b.last_stone[s] = static_cast<int16_t>(p);
        b.stone_count[s]++;
        // p was a liberty of s and is now filled.
        b.libcount[s]--;
        int mask = 0;
        for (int k = 0; k < 4; ++k) {
            if (!(m & mc_dir_bits[k]))
                continue;
            int q = p + mc_dir_steps[k];
            if (mc_lists_string(b, q, c, s))
                continue;
            b.adj_strings[q][c][b.adj_count[q][c]++] = s;
            b.libcount[s]++;
            mask |= mc_dir_bits[k];
        }
        b.lib_mask[p] = static_cast<uint8_t>(mask);
        for (int i = 1; i < own; ++i) {
            int t = b.adj_strings[p][c][i];
            // The larger string absorbs the smaller, so fewer stones are rewritten. t still counts
            // p as a liberty and must lose it first; s lost it when the stone joined. In the other
            // branch t's count is discarded, so it needs no correction.
            if (b.stone_count[t] > b.stone_count[s]) {
                b.libcount[t]--;
                absorb(b, t, s, c);
                s = t;
            } else {
                absorb(b, s, t, c);
            }
        }
    }

    // Each opposing string is listed once at p however many of its stones touch it, so it loses
    // exactly one liberty.
    for (int i = 0, n = b.adj_count[p][o]; i < n; ++i) {
        int t = b.adj_strings[p][o][i];
        if (--b.libcount[t] == 0)
            remove_string(b, t, o);
    }
    // The lists describe empty points only. Clearing them also drops the last mention of captured
    // strings, whose final liberty was p.
    b.adj_count[p] = {0, 0};

    // Read again because a merge may have changed the id. A lone stone that took one stone and has
    // one liberty can only have the captured point as that liberty, so that point becomes the ko
    // point.
    int sid = b.string_of[p];
    if (b.captured_num == 1 && b.stone_count[sid] == 1 && b.libcount[sid] == 1)
        b.ko = p + first_bit_step[b.empty_mask[p]];
    else
        b.ko = 0;
    b.mnum++;
    b.to_move = static_cast<uint8_t>(1 - c);
}

void mc_play(mc_board& b, int p, int c)
{
    if (p == MC_PASS) {
        b.moves[b.mnum] = b.to_move;
        b.move_type[b.mnum] = PO_UCT;
        b.mnum++;
        // A pass leaves the position unchanged, but its hash is still stored so that hash[k] stays
        // the position after k moves.
        b.hash[b.mnum] = b.hash[b.mnum - 1];
        b.passcount[b.to_move]++;
        b.to_move = static_cast<uint8_t>(1 - c);
        b.ko = 0;
        return;
    }
    int o = 1 - c;
    // The hash must be worked out before the stone is placed, while the strings about to be
    // captured can still be walked. A listed string with one liberty has p as that liberty, so its
    // stones are taken out of the hash.
    uint64_t h = b.hash[b.mnum] ^ zobrist_keys[p * 2 + c];
    for (int i = 0, n = b.adj_count[p][o]; i < n; ++i) {
        int t = b.adj_strings[p][o][i];
        if (b.libcount[t] != 1)
            continue;
        for (int s = t; s != 0; s = b.next_stone[s])
            h ^= zobrist_keys[s * 2 + o];
    }
    // Placement raises mnum, so the new position's hash goes one slot ahead while the move type
    // uses the current slot.
    b.hash[b.mnum + 1] = h;
    b.move_type[b.mnum] = PO_UCT;
    mc_place_stone(b, p, c, 0);
}

void mc_pass(mc_board& b)
{
    // Records the colour with point 0. Unlike a pass through mc_play, this touches neither the
    // hash nor passcount.
    b.moves[b.mnum] = b.to_move;
    b.move_type[b.mnum] = PO_PASS;
    b.mnum++;
    b.ko = 0;
    b.to_move = static_cast<uint8_t>(1 - b.to_move);
}

int mc_is_repetition(const mc_board& b)
{
    uint64_t h = b.hash[b.mnum];
    // Starts two positions back, so the equal hash stored by a single pass is not taken for a
    // repetition. The hash covers stones only, not the colour to move.
    for (int k = b.mnum - 2; k >= 0; --k) {
        if (b.hash[k] == h)
            return 1;
    }
    return 0;
}

mc_board* mc_new(uint64_t seed)
{
    // Only the seed is set; the rest is uninitialised until mc_init or mc_copy fills it. The
    // result is null when memory runs out.
    auto* b = static_cast<mc_board*>(std::malloc(sizeof(mc_board)));
    if (b != nullptr)
        b->seed = seed;
    return b;
}

void mc_copy(mc_board& dst, const mc_board& src)
{
    // The destination keeps its own seed, so copies of one position continue with different random
    // streams. That seed must therefore be set beforehand.
    uint64_t seed = dst.seed;
    std::memcpy(&dst, &src, sizeof(mc_board));
    dst.seed = seed;
}

void mc_free(mc_board* b)
{
    std::free(b);
}

int mc_build_board(mc_board& b, int handicap, int komi, int size, uint64_t seed,
                   std::span<const mc_game_move> game, int colour)
{
    // Runs before the length check, so a game that is too long leaves an empty, initialised board.
    mc_init(b, handicap, komi, size, seed);
    if (game.size() > static_cast<size_t>(MC_GAME_MOVES))
        return MC_BUILD_TOO_LONG;
    for (const mc_game_move& m : game) {
        // mc_play advances mnum and marks the move PO_UCT, so the slot is remembered and
        // relabelled afterwards.
        int at = b.mnum;
        mc_play(b, m.point, m.color);
        b.move_type[at] = PO_GAME;
    }
    b.amaf_color.fill(2);
    // The caller's colour overrides the one that follows from the last move.
    b.to_move = static_cast<uint8_t>(colour);
    // The limit is an absolute move number, so the game's moves are added: after 100 moves on
    // 19x19 it is 370.
    b.amaf_limit = static_cast<int16_t>(b.mnum + size * size * 3 / 4);
    return MC_BUILD_OK;
}
