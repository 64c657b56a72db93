// Point texts of the replies and logs.
#include "board/point_text.h"

#include <cstring>

#include "board/geometry.h"

char* point_text(int p, char* out)
{
    if (p == NOSQUARE) {
        std::memcpy(out, "NO  ", POINT_TEXT_SIZE);
        return out;
    }
    if (p < 0 || p >= num_points) {
        std::memcpy(out, "BAD ", POINT_TEXT_SIZE);
        return out;
    }
    int x = p % board_size;
    int row = board_size - p / board_size;
    char* o = out;
    // Columns a to h, then j onwards: the letter i is never used.
    *o++ = static_cast<char>('a' + x + (x >= 8 ? 1 : 0));
    if (row >= 10) {
        *o++ = '1';
        row -= 10;
    }
    *o++ = static_cast<char>('0' + row);
    *o++ = ' ';
    *o = '\0';
    return out;
}
