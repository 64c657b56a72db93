// The constant random words behind the board's hashes.
#pragma once

#include <array>
#include <cstdint>

// One word per point (0..360) and colour at 2p + colour, XORed into board_hash by the
// reading path.
inline constexpr int HASH_RANDOM_COUNT = 722;
extern const std::array<uint32_t, HASH_RANDOM_COUNT> hash_randoms;

// 64-bit keys at 2 x point + colour, shared by the position hashes of the game and the
// playout boards; 2000 keys cover the engine's points and the search's 20-column points.
inline constexpr int ZOBRIST_KEY_COUNT = 2000;
extern const std::array<uint64_t, ZOBRIST_KEY_COUNT> zobrist_keys;
