// Handicap placement: the standard points of each board size, a Black stone followed by
// a White pass for each, and the three handicap commands ("fixed_handicap",
// "place_free_handicap", "set_free_handicap").
#include <cstring>
#include <string>

#include "board/board.h"
#include "gtp/commands.h"
#include "gtp/gtp.h"

namespace {

int fail(const char* text)
{
    gtp_set_response(text);
    return 0;
}

// Places the standard points for n stones in order, stopping at the first refusal.
// Returns 0, or 1 after a refusal.
int place_standard_points(int n, const std::array<int, GTP_MAX_HANDICAP>& points)
{
    for (int i = 0; i < n; i++)
        if (!place_handicap_stone(points[i] % gtp_board_size, points[i] / gtp_board_size))
            return 1;
    return 0;
}

} // namespace

int gtp_handicap_points(int n, std::array<int, GTP_MAX_HANDICAP>& points)
{
    int size = gtp_board_size;
    int low = size >= 13 ? 3 : 2;   // the fourth line from 13x13 up, else the third
    int high = size - low - 1;      // the same line from the far side
    int mid = (size - 1) / 2;       // the middle line
    int count = 0;
    auto take = [&](int x, int y) { points[count++] = y * size + x; };
    take(low, high);
    take(high, low);
    if (n > 2)
        take(low, low);
    if (n > 3)
        take(high, high);
    if (n == 5 || n == 7 || n == 9)
        take(mid, mid);
    if (n > 5) {
        take(low, mid);
        take(high, mid);
    }
    if (n > 7) {
        take(mid, low);
        take(mid, high);
    }
    return count;
}

int place_handicap_stone(int x, int y)
{
    int p = y * gtp_board_size + x;
    if (try_move(p, BLACK, gtp_rules, nullptr, 0) != TRY_MOVE_PLAYED)
        return 0;
    gtp_record_move(p, BLACK);
    // The pass keeps Black and White alternating on the move list. try_move's pattern
    // update before a move does nothing for a pass.
    if (try_move(PASS, WHITE, gtp_rules, nullptr, 0) != TRY_MOVE_PLAYED)
        return 0;
    gtp_record_move(PASS, WHITE);
    return 1;
}

// "fixed_handicap n": Black stones on the standard points for n, each followed by a
// White pass. Fails with "syntax error" without a number, "invalid number of stones"
// for n outside 2..9 or above 4 on a board of even size or of size 7, and "handicap
// placement error" when a stone is refused (the stones before it stay).
int gtp_cmd_fixed_handicap(int, char* args, int, int)
{
    if (args[0] == '\0')
        return fail("syntax error");
    int32_t n = gtp_number(args);
    int size = gtp_board_size;
    if (n < GTP_MIN_HANDICAP || n > GTP_MAX_HANDICAP || size < MIN_BOARD_SIZE ||
        (n > 4 && (size % 2 == 0 || size == 7)))
        return fail("invalid number of stones");
    gtp_handicap = n;
    std::array<int, GTP_MAX_HANDICAP> points{};
    gtp_handicap_points(n, points);
    if (place_standard_points(n, points) != 0)
        return fail("handicap placement error");
    return 1;
}

// "place_free_handicap n": as "fixed_handicap" on any board size, answering the points
// placed as vertices separated by blanks. Fails with "syntax error", "invalid number
// of stones" for n outside 2..9, and "handicap placement error".
int gtp_cmd_place_free_handicap(int, char* args, int, int)
{
    if (args[0] == '\0')
        return fail("syntax error");
    int32_t n = gtp_number(args);
    if (n < GTP_MIN_HANDICAP || n > GTP_MAX_HANDICAP)
        return fail("invalid number of stones");
    gtp_handicap = n;
    std::array<int, GTP_MAX_HANDICAP> points{};
    gtp_handicap_points(n, points);
    if (place_standard_points(n, points) != 0)
        return fail("handicap placement error");
    std::string answer;
    for (int i = 0; i < n; i++) {
        if (i > 0)
            answer += ' ';
        answer += vertex_text(points[i]);
    }
    gtp_set_response(answer.c_str());
    return 1;
}

// "set_free_handicap vertex ...": a Black stone on each vertex in turn, with no passes
// between them; gtp_handicap counts the stones. Fails with "illegal move" for a vertex
// off the board, a pass, or a stone the board refuses (the stones before it stay).
int gtp_cmd_set_free_handicap(int, char* args, int, int)
{
    text_upper(args);
    gtp_handicap = 0;
    char* text = args;
    while (text[0] != '\0') {
        int point = NOSQUARE;
        if (parse_vertex(text, point) != 0 || point == PASS ||
            try_move(point, BLACK, gtp_rules, nullptr, 0) != TRY_MOVE_PLAYED)
            return fail("illegal move");
        gtp_record_move(point, BLACK);
        gtp_handicap++;
        char* blank = std::strchr(text, ' ');
        if (!blank)
            break;
        text = blank + 1;
    }
    return 1;
}
