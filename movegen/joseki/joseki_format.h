// Byte format of the joseki tree, shared by the book assembler and the corner walkers.
#pragma once

#include <array>
#include <cstdint>

// A node is a node byte (kind in bits 6-7, coordinate code in bits 0-5), then a
// coordinate byte when the code is JOSEKI_CODE_BYTE, then an attribute byte for kind
// JOSEKI_KIND_ATTR, then a 3-byte big-endian offset of its first child when the
// attribute has JOSEKI_ATTR_JUMP. Offset 0 is the root, a tenuki byte standing for no
// move; its first child follows at offset 1.
inline constexpr uint8_t JOSEKI_KIND_MASK = 0xC0;
inline constexpr uint8_t JOSEKI_KIND_PLAIN = 0x00;   // first child follows, no sibling
inline constexpr uint8_t JOSEKI_KIND_END = 0x40;     // no child, no sibling
inline constexpr uint8_t JOSEKI_KIND_SIBLING = 0x80; // first child follows; the sibling after the subtree
inline constexpr uint8_t JOSEKI_KIND_ATTR = 0xC0;    // the attribute byte decides
inline constexpr uint8_t JOSEKI_CODE_MASK = 0x3F;
inline constexpr uint8_t JOSEKI_CODE_TENUKI = 62;    // a move elsewhere, no point
inline constexpr uint8_t JOSEKI_CODE_BYTE = 63;      // the coordinate byte follows
// The whole byte of a tenuki: it has exactly one child, directly after it, which
// carries the sibling mark of the pair.
inline constexpr uint8_t JOSEKI_TENUKI = JOSEKI_KIND_PLAIN | JOSEKI_CODE_TENUKI;

// Attribute byte.
inline constexpr uint8_t JOSEKI_ATTR_SIBLING = 0x80;  // a next sibling follows the subtree
inline constexpr uint8_t JOSEKI_ATTR_UNDECIDED = 0x40; // reaching the node leaves the orientation open again
inline constexpr uint8_t JOSEKI_ATTR_JUMP = 0x20;     // the jump gives the first child; no child follows
inline constexpr uint8_t JOSEKI_ATTR_END = 0x10;      // without a jump: no child
inline constexpr uint8_t JOSEKI_ATTR_SWAP = 0x10;     // with a jump: the subtree was written for the other colour
inline constexpr uint8_t JOSEKI_ATTR_TYPE = 0x0F;     // node type 0..15
inline constexpr int JOSEKI_NODE_TYPES = 16;

// A coordinate pair is 16 x + y: x the distance from the corner's vertical edge, y from
// its horizontal edge, 1-based. A corner's walker looks at points with both distances
// up to JOSEKI_MAX_DIST and their sum up to JOSEKI_MAX_DIST_SUM.
inline constexpr int JOSEKI_MAX_DIST = 15;
inline constexpr int JOSEKI_MAX_DIST_SUM = 18;
// Jumps are 24-bit offsets.
inline constexpr int32_t JOSEKI_MAX_LENGTH = 1 << 24;

constexpr uint8_t joseki_pair(int x, int y)
{
    return static_cast<uint8_t>(16 * x + y);
}

// The pairs of coordinate codes 0..61, the common corner points.
inline constexpr int JOSEKI_COORD_CODES = 62;
inline constexpr std::array<uint8_t, JOSEKI_COORD_CODES> JOSEKI_COORD_TABLE = {
    joseki_pair(3, 4),  joseki_pair(3, 3),  joseki_pair(3, 2),  joseki_pair(5, 3),
    joseki_pair(4, 2),  joseki_pair(2, 3),  joseki_pair(5, 2),  joseki_pair(2, 4),
    joseki_pair(4, 6),  joseki_pair(5, 4),  joseki_pair(6, 4),  joseki_pair(3, 6),
    joseki_pair(2, 5),  joseki_pair(4, 5),  joseki_pair(2, 6),  joseki_pair(6, 3),
    joseki_pair(7, 3),  joseki_pair(2, 2),  joseki_pair(3, 7),  joseki_pair(5, 6),
    joseki_pair(3, 5),  joseki_pair(4, 7),  joseki_pair(5, 5),  joseki_pair(4, 4),
    joseki_pair(6, 5),  joseki_pair(7, 4),  joseki_pair(6, 2),  joseki_pair(3, 8),
    joseki_pair(6, 6),  joseki_pair(5, 7),  joseki_pair(2, 7),  joseki_pair(7, 5),
    joseki_pair(8, 3),  joseki_pair(4, 8),  joseki_pair(4, 3),  joseki_pair(8, 4),
    joseki_pair(6, 7),  joseki_pair(3, 9),  joseki_pair(7, 2),  joseki_pair(5, 8),
    joseki_pair(7, 6),  joseki_pair(9, 3),  joseki_pair(3, 10), joseki_pair(4, 9),
    joseki_pair(2, 8),  joseki_pair(8, 5),  joseki_pair(10, 3), joseki_pair(9, 4),
    joseki_pair(4, 10), joseki_pair(6, 8),  joseki_pair(8, 2),  joseki_pair(5, 9),
    joseki_pair(7, 7),  joseki_pair(2, 1),  joseki_pair(2, 9),  joseki_pair(8, 6),
    joseki_pair(1, 4),  joseki_pair(4, 1),  joseki_pair(1, 2),  joseki_pair(10, 4),
    joseki_pair(3, 11), joseki_pair(1, 5)};
