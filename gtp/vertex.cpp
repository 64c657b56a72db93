// GTP vertices: an engine point as the column letter and row number a controller
// reads, and back.
#include <cstring>

#include "gtp/gtp.h"

namespace {

// The column letters skip "I": column 8 is "J".
constexpr int COLUMN_I = 'I' - 'A';

} // namespace

std::string vertex_text(int point)
{
    int x = point % gtp_board_size;
    int y = point / gtp_board_size;
    std::string text(1, static_cast<char>('A' + x + (x >= COLUMN_I ? 1 : 0)));
    text += std::to_string(gtp_board_size - y);
    return text;
}

int parse_vertex(const char* text, int& point)
{
    if (std::strncmp(text, "PASS", 4) == 0) {
        point = PASS;
        return 0;
    }
    int letter = static_cast<unsigned char>(text[0]);
    int x = letter - 'A';
    if (letter > 'I')
        x--;
    // The row is read as far as it goes; its size is checked before any arithmetic.
    int32_t row = letter == '\0' ? 0 : gtp_number(text + 1);
    if (letter == 'I' || x < 0 || x >= gtp_board_size || row < 1 || row > gtp_board_size) {
        gtp_set_response("illegal move");
        return 1;
    }
    point = (gtp_board_size - row) * gtp_board_size + x;
    return 0;
}
