// Position hashes of the game path: per move number, the whole board under the 16
// symmetry and colour transforms and, on 19x19, regions of the transformed board.
//
// Every block is the seed XORed with one key per stone, so a stone placed or removed
// is one XOR per word and a take-back recomputes nothing: the earlier blocks are
// still there.
#include <cassert>
#include <utility>

#include "board/board.h"
#include "board/read_inputs.h"
#include "board/stone_links.h"

namespace {

// Transform bits.
constexpr int FLIP_ROWS = 8;
constexpr int FLIP_COLUMNS = 4;
constexpr int EXCHANGE = 2;
constexpr int SWAP_COLOR = 1;
constexpr int TRANSFORMS = 16;

// The region words of a 19x19 block: rows 0..11, rows and columns 0..11, rows 0..6
// and columns 0..11 of the transformed board.
constexpr int REGION_BOARD_SIZE = 19;
constexpr int HALF_WORDS = 16;
constexpr int CORNER_WORDS = 32;
constexpr int SMALL_CORNER_WORDS = 48;
constexpr int REGION_LAST_LINE = 11;
constexpr int SMALL_CORNER_LAST_ROW = 6;
static_assert(SMALL_CORNER_WORDS + TRANSFORMS == MOVE_HASH_WORDS);

uint64_t hash_seed(int size)
{
    uint32_t product = static_cast<uint32_t>(size) * 123456789u;
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(product)));
}

} // namespace

int symmetry_point(int p, int t, int size, int& color)
{
    int x = p % size;
    int y = p / size;
    if (t & FLIP_ROWS)
        y = size - 1 - y;
    if (t & FLIP_COLUMNS)
        x = size - 1 - x;
    if (t & EXCHANGE)
        std::swap(x, y);
    if (t & SWAP_COLOR)
        color = 1 - color;
    return y * size + x;
}

int symmetry_point_inverse(int p, int t, int size, int& color)
{
    int x = p % size;
    int y = p / size;
    if (t & SWAP_COLOR)
        color = 1 - color;
    if (t & EXCHANGE)
        std::swap(x, y);
    if (t & FLIP_COLUMNS)
        x = size - 1 - x;
    if (t & FLIP_ROWS)
        y = size - 1 - y;
    return y * size + x;
}

void update_move_hashes(int p, int color, int size, int n)
{
    std::array<uint64_t, MOVE_HASH_WORDS>& h = move_hashes[n];
    int x0 = p % size;
    int y0 = p / size;
    bool regions = size == REGION_BOARD_SIZE;
    for (int t = 0; t < TRANSFORMS; t++) {
        int x = (t & FLIP_COLUMNS) ? size - 1 - x0 : x0;
        int y = (t & FLIP_ROWS) ? size - 1 - y0 : y0;
        if (t & EXCHANGE)
            std::swap(x, y);
        int c = (t & SWAP_COLOR) ? 1 - color : color;
        uint64_t key = zobrist_keys[2 * (y * size + x) + c];
        h[t] ^= key;
        if (!regions)
            continue;
        if (y <= REGION_LAST_LINE)
            h[HALF_WORDS + t] ^= key;
        if (x > REGION_LAST_LINE)
            continue;
        if (y <= REGION_LAST_LINE)
            h[CORNER_WORDS + t] ^= key;
        if (y <= SMALL_CORNER_LAST_ROW)
            h[SMALL_CORNER_WORDS + t] ^= key;
    }
}


// adj_order_hash takes the pairs of the lists of the empty points only: a stone's
// lists are empty.
void board_state_scan()
{
    uint64_t k = 0x452821E638D01377ULL;
    uint64_t a = 0;
    for (int p = 0; p < num_points; p++) {
        uint16_t s = point_string[p];
        k = hash_mix(k, s);
        if (s == NOSTRING) {
            a ^= adj_list_pairs(2 * p) ^ adj_list_pairs(2 * p + 1);
            continue;
        }
        assert(point_adj_strings[2 * p] == EOL && point_adj_strings[2 * p + 1] == EOL);
        if (move_point[string_first_stone[s]] != p)
            continue;
        k = hash_mix(k, string_color[s]);
        for (int st = string_first_stone[s]; st != -1; st = stone_next[st])
            k = hash_mix(k, static_cast<uint64_t>(move_point[st]) << 16 | static_cast<uint64_t>(st));
    }
    k = hash_mix(k, static_cast<uint64_t>(string_count) << 48 | static_cast<uint64_t>(move_count) << 16 |
                        static_cast<uint16_t>(ko_point));
    board_state_key = k;
    adj_order_hash = a;
    input_scan_position();
}

void board_state_fresh()
{
    board_state_key = hash_mix(0xBE5466CF34E90C6CULL, ++board_new_games);
    adj_order_hash = 0;
    input_fresh_line();
}

void init_move_hashes(int n)
{
    move_hashes[n].fill(hash_seed(board_size));
}

void move_hashes_copy_previous()
{
    move_hashes[move_count] = move_hashes[move_count - 1];
}

void move_hashes_save(int n, std::array<uint64_t, MOVE_HASH_WORDS>& out)
{
    out = move_hashes[n];
}

void move_hashes_restore(int n, const std::array<uint64_t, MOVE_HASH_WORDS>& in)
{
    move_hashes[n] = in;
}
