// The constant random words behind the board's hashes.
#pragma once

#include <array>
#include <cstdint>

// One word per point (0..360) and colour at 2p + colour, XORed into board_hash by the
// reading path.
inline constexpr int HASH_RANDOM_COUNT = 722;
extern const std::array<uint32_t, HASH_RANDOM_COUNT> hash_randoms;

// One step of a 64-bit key: word v mixed into key h, every bit of both reaching every
// bit of the result. The memos' keys and the board's state key are chains of it.
inline uint64_t hash_mix(uint64_t h, uint64_t v)
{
    uint64_t x = (h ^ v) * 0x9E3779B97F4A7C15ULL;
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93ULL;
    return x ^ (x >> 29);
}

// 64-bit keys at 2 x point + colour, shared by the position hashes of the game and the
// playout boards; 2000 keys cover the engine's points and the search's 20-column points.
inline constexpr int ZOBRIST_KEY_COUNT = 2000;
extern const std::array<uint64_t, ZOBRIST_KEY_COUNT> zobrist_keys;
