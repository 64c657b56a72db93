// The inputs a piece of reading noted, the moves' own inputs, and the line of game
// positions with the footprint of each move along it.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "board/read_inputs.h"
#ifdef VELM_INPUT_SINCE_VERIFY
#include "board/verify_tally.h"
#endif

namespace {

void note_point_and_nbrs(int p)
{
    note_read_point(p);
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int q = p + nbr_offset[i];
        note_read_point(q);
        if (point_string[q] != NOSTRING)
            note_read_string(point_string[q]);
    }
}

void set_bit(input_point_bits& bits, int p)
{
    bits[static_cast<unsigned>(p) >> 6] |= uint64_t{1} << (p & 63);
}

input_point_bits& level_footprint(int level)
{
    return input_level_footprint[static_cast<size_t>(level % INPUT_LEVELS)];
}

// The marks of the eight ids from i on, a byte each, the first in the lowest byte.
uint64_t mark_word(const input_mark* marks, int i)
{
    uint64_t w;
    std::memcpy(&w, marks + i, sizeof w);
    return w;
}

// A word of marks as eight bits, the mark of byte i in bit i: every byte is 0 or 1, so
// the product lays byte i's bit at bit 56 + i with nothing carried into those bits.
unsigned mark_bits(uint64_t w)
{
    static_assert(static_cast<int>(input_mark::read) == 1 && static_cast<int>(input_mark::none) == 0);
    return static_cast<unsigned>((w * 0x0102040810204080ULL) >> 56);
}

uint64_t& level_key(int level)
{
    return input_level_key[static_cast<size_t>(level % INPUT_LEVELS)];
}

#ifdef VELM_INPUT_SINCE_VERIFY
// Built with VELM_INPUT_SINCE_VERIFY, every footprint union input_since gives is checked
// against one made afresh from the level's footprints (counts on stderr at exit).
verify_tally since_verify{"INPUT SINCE VERIFY checks"};
#endif

} // namespace

void note_move_inputs(int m)
{
    int p = move_point[m];
    if (p == PASS)
        return;
    int color = move_color[m];
    note_read_point(p);
    int start = point_nbr_start[p];
    std::array<uint16_t, 4> friends;
    int nf = 0;
    bool joins_two = false;
    for (int i = start; i < nbr_end[start]; i++) {
        int q = p + nbr_offset[i];
        note_read_point(q);
        uint16_t s = point_string[q];
        if (s == NOSTRING)
            continue;
        note_read_string(s);
        if (string_color[s] == color) {
            if (nf != 0 && s != friends[0])
                joins_two = true;
            friends[static_cast<size_t>(nf++)] = s;
        } else if (string_libcount[s] == 1) {
            note_captured_inputs(s);
        }
    }
    if (!joins_two)
        return;
    for (int f = 0; f < nf; f++)
        for (uint16_t c = string_libs[friends[static_cast<size_t>(f)]]; c != EOL; c = list_next[c])
            note_read_point(list_value[c]);
}

void note_captured_inputs(uint16_t s)
{
    for (int st = string_first_stone[s]; st != -1; st = stone_next[st])
        note_point_and_nbrs(move_point[st]);
}

void input_clear()
{
    std::fill_n(input_point_marks.begin(), num_points, input_mark::none);
    std::fill_n(input_string_marks.begin(), string_count, input_mark::none);
}

void input_point_set(input_point_bits& bits)
{
    const input_mark* marks = input_point_marks.data();
    int p = 0;
    // A word of bits at a time, without a test of each word of marks.
    for (; p + 64 <= num_points; p += 64) {
        std::array<uint64_t, 8> w;
        uint64_t any = 0;
        for (int k = 0; k < 8; k++) {
            w[static_cast<size_t>(k)] = mark_word(marks, p + 8 * k);
            any |= w[static_cast<size_t>(k)];
        }
        // A reading notes one part of the board: most blocks of 64 points hold no mark.
        if (any == 0)
            continue;
        uint64_t b = 0;
        for (int k = 0; k < 8; k++)
            b |= uint64_t{mark_bits(w[static_cast<size_t>(k)])} << (8 * k);
        bits[static_cast<unsigned>(p) >> 6] |= b;
    }
    for (; p + 8 <= num_points; p += 8) {
        uint64_t w = mark_word(marks, p);
        if (w != 0)
            bits[static_cast<unsigned>(p) >> 6] |= uint64_t{mark_bits(w)} << (p & 63);
    }
    for (; p < num_points; p++)
        if (input_point_marks[static_cast<size_t>(p)] == input_mark::read)
            set_bit(bits, p);
}

void input_string_stones(uint16_t first_new, input_point_bits& bits)
{
    auto stones = [&bits](int s) {
        for (int st = string_first_stone[s]; st != -1; st = stone_next[st])
            set_bit(bits, move_point[st]);
    };
    int s = 0;
    for (; s + 8 <= first_new; s += 8) {
        uint64_t w = mark_word(input_string_marks.data(), s);
        for (unsigned b = w != 0 ? mark_bits(w) : 0; b != 0; b &= b - 1)
            stones(s + std::countr_zero(b));
    }
    for (; s < first_new; s++)
        if (input_string_marks[static_cast<size_t>(s)] == input_mark::read)
            stones(s);
}

void input_fresh_line()
{
    input_level = -1;
}

void input_scan_position()
{
    int level = move_count;
    input_point_bits foot{};
    for (int p = 0; p < num_points; p++) {
        if (point_string[p] == input_scan_strings[p])
            continue;
        set_bit(foot, p);
        int start = point_nbr_start[p];
        for (int i = start; i < nbr_end[start]; i++)
            set_bit(foot, p + nbr_offset[i]);
    }
    for (int p = 0; p < num_points; p++)
        input_scan_strings[p] = point_string[p];

    bool on_line = input_level >= 0 && level >= input_chain_start;
    if (on_line && level == input_level + 1) {
        level_key(level) = board_state_key;
        level_footprint(level) = foot;
    } else if (!(on_line && level <= input_level && input_level - level < INPUT_LEVELS &&
                 level_key(level) == board_state_key)) {
        input_chain_start = level;
        level_key(level) = board_state_key;
        level_footprint(level) = {};
    }
    input_level = level;
    input_level_since[static_cast<size_t>(level % INPUT_LEVELS)] = {};
    input_since_low = level;
    input_scan_path = read_path_hash;
    input_scan_string_count = string_count;
}

bool input_on_scanned_line()
{
    if (input_level < 0 || move_count < input_level || level_key(input_level) != board_state_key)
        return false;
    uint64_t h = input_scan_path;
    for (int m = input_level; m < move_count; m++)
        h = read_path_step(h, m, move_point[m], move_color[m]);
    return h == read_path_hash;
}

void note_path_inputs()
{
    for (int m = input_level; m < move_count; m++) {
        int p = move_point[m];
        if (p == PASS)
            continue;
        note_point_and_nbrs(p);
        for (uint16_t c = move_captured[m]; c != EOL; c = list_next[c]) {
            uint16_t s = list_value[c];
            for (int st = string_first_stone[s]; st != -1; st = stone_next[st])
                note_point_and_nbrs(move_point[st]);
        }
        for (uint16_t c = move_merged[m]; c != EOL; c = list_next[c]) {
            uint16_t f = list_value[c];
            note_read_string(f);
            for (uint16_t l = string_libs[f]; l != EOL; l = list_next[l])
                note_read_point(list_value[l]);
        }
    }
}

const input_point_bits& input_since_filled(int level)
{
    // Each level below the lowest worked out takes the footprint above it in, once a scan.
    for (; input_since_low > level; input_since_low--) {
        int l = input_since_low;
        const input_point_bits& above = input_level_since[static_cast<size_t>(l % INPUT_LEVELS)];
        const input_point_bits& foot = level_footprint(l);
        input_point_bits& since = input_level_since[static_cast<size_t>((l - 1) % INPUT_LEVELS)];
        for (int w = 0; w < INPUT_POINT_WORDS; w++)
            since[static_cast<size_t>(w)] = above[static_cast<size_t>(w)] | foot[static_cast<size_t>(w)];
    }
    const input_point_bits& since = input_level_since[static_cast<size_t>(level % INPUT_LEVELS)];
#ifdef VELM_INPUT_SINCE_VERIFY
    input_point_bits fresh{};
    for (int l = level + 1; l <= input_level; l++)
        for (int w = 0; w < INPUT_POINT_WORDS; w++)
            fresh[static_cast<size_t>(w)] |= level_footprint(l)[static_cast<size_t>(w)];
    since_verify.checks++;
    if (fresh != since && since_verify.bad++ < 10)
        fprintf(stderr, "INPUT SINCE VERIFY mismatch: level %d input_level %d\n", level, input_level);
#endif
    return since;
}
