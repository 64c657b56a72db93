// The playout's 3x3 pattern tables: seventeen shapes around an empty point, each
// stored under all eight symmetries and every filling of its wildcards.
//
// A shape is read clockwise from the top-left corner (top-left, top, top-right, right,
// bottom-right, bottom, bottom-left, left) as base-3 digits, most significant first,
// with 0 empty, 1 black, 2 white. The board's 3x3 codes read the same ring starting
// from the bottom-right, a half turn away, which the symmetries cover.
#include <array>

#include "mcsearch/mcsearch.h"

namespace {

struct pattern_record {
    std::array<const char*, 3> rows;  // top row first; the centre is the candidate point
    uint8_t value;
};

// "@" is the colour to move, "O" the other, "+" empty or off the board, "x" anything.
// A centre "+" holds for either colour to move; a centre "b" for "@" only.
constexpr std::array<pattern_record, 17> pattern_records = {{
    {{"@+@", "++O", "+++"}, 25},
    {{"+O+", "++@", "+++"}, 25},
    {{"O+@", "+++", "+++"}, 25},
    {{"O+@", "+++", "++O"}, 45},
    {{"+Ox", "@b@", "@++"}, 24},
    {{"xO@", "@++", "x+x"}, 49},
    {{"@O@", "+++", "xxx"}, 49},
    {{"@O+", "+++", "x+x"}, 25},
    {{"@Ox", "@++", "x+x"}, 49},
    {{"@OO", "+b+", "x+x"}, 25},
    {{"@Ox", "O+O", "x@x"}, 25},
    {{"@Ox", "O+@", "x@x"}, 25},
    {{"@Ox", "O++", "x@x"}, 49},
    {{"@Ox", "O++", "x+x"}, 48},
    {{"x@x", "O+O", "+++"}, 25},
    {{"x@x", "O+O", "@+x"}, 49},
    {{"x@x", "O+O", "x@x"}, 49},
}};

using grid = std::array<std::array<char, 3>, 3>;

grid rotate(const grid& g)
{
    grid r{};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x)
            r[y][x] = g[2 - x][y];
    }
    return r;
}

grid mirror(const grid& g)
{
    grid r{};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x)
            r[y][x] = g[y][2 - x];
    }
    return r;
}

int digit_of(char ch)
{
    switch (ch) {
    case '@':
        return 1;
    case 'O':
        return 2;
    default:
        return 0;
    }
}

// Stores one symmetry of a record under every filling of its wildcards.
void store(const grid& g, bool either_colour, uint8_t value)
{
    static constexpr std::array<std::array<int, 2>, 8> ring = {{
        {0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0},
    }};
    std::array<char, 8> cells;
    int wild = 0;
    for (int k = 0; k < 8; ++k) {
        cells[k] = g[ring[k][0]][ring[k][1]];
        wild += cells[k] == 'x';
    }
    int fillings = 1;
    for (int i = 0; i < wild; ++i)
        fillings *= 3;
    for (int f = 0; f < fillings; ++f) {
        int a = 0;
        int swapped = 0;
        int rest = f;
        for (int k = 0; k < 8; ++k) {
            int d;
            if (cells[k] == 'x') {
                d = rest % 3;
                rest /= 3;
            } else {
                d = digit_of(cells[k]);
            }
            a = a * 3 + d;
            swapped = swapped * 3 + (d == 0 ? 0 : 3 - d);
        }
        pattern3x3[0][a] = value;
        pattern3x3[1][swapped] = value;
        if (either_colour) {
            pattern3x3[1][a] = value;
            pattern3x3[0][swapped] = value;
        }
    }
}

}  // namespace

void po_init_patterns()
{
    pattern_weight[0] = {2187, 729, 243, 81, 27, 9, 3, 1};
    for (int k = 0; k < 8; ++k)
        pattern_weight[1][k] = 2 * pattern_weight[0][k];
    for (auto& table : pattern3x3)
        table.fill(0);
    for (const pattern_record& rec : pattern_records) {
        grid g{};
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x)
                g[y][x] = rec.rows[y][x];
        }
        bool either_colour = g[1][1] == '+';
        for (int turn = 0; turn < 4; ++turn) {
            store(g, either_colour, rec.value);
            store(mirror(g), either_colour, rec.value);
            g = rotate(g);
        }
    }
}
