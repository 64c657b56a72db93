// GTP commands that set up and play a game, score it and draw the board: "boardsize",
// "clear_board", "komi", "play", "undo", "final_score", "final_status_list" and
// "showboard".
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/analysis.h"
#include "board/board.h"
#include "gtp/commands.h"
#include "gtp/gtp.h"
#include "engine/engine.h"

namespace {

int fail(const char* text)
{
    gtp_set_response(text);
    return 0;
}

// At level 6 the search's pools are made with the first game rather than inside the
// first move's clock; a search that finds them missing tries again itself.
void prepare_search_memory()
{
    if (gtp_level == MAX_LEVEL && !uct_prepare_memory())
        log_message("No memory for the search\n");
}

} // namespace

// "boardsize n": n from 9 to 19 starts a new game of that size at once (clocks,
// handicap and level stay); fails with "unacceptable size". A record holding the
// finished game is kept for the next "clear_board".
int gtp_cmd_boardsize(int, char* args, int, int)
{
    int32_t size = gtp_number(args);
    if (size < GTP_MIN_SIZE || size > GTP_MAX_SIZE)
        return fail("unacceptable size");
    gtp_record_close();
    gtp_board_size = size;
    new_game(gtp_board_size, gtp_komi50, max_threads, max_playouts);
    prepare_search_memory();
    return 1;
}

// "clear_board": writes the record of the game just played, starts a new game, and
// resets the level, the handicap and both clocks. Empty answer.
int gtp_cmd_clear_board(int, char*, int rank, int)
{
    // One record per game: rank 0's.
    if (game_played && rank == 0)
        write_game_sgf();
    gtp_record_clear();
    new_game(gtp_board_size, gtp_komi50, max_threads, max_playouts);
    prepare_search_memory();
    gtp_cur_level = gtp_level;
    gtp_handicap = 0;
    clock_ms = {main_time_ms, main_time_ms};
    stones_left = {0, 0};
    return 1;
}

// "komi x": komi x * 50 fiftieths cut toward zero (0 for no number), saturated to
// MAX_KOMI50, for this game and later ones. Fails with "syntax error" for a komi that
// is not a finite number.
int gtp_cmd_komi(int, char* args, int, int)
{
    double komi = std::strtod(args, nullptr);
    if (!std::isfinite(komi))
        return fail("syntax error");
    double k = std::trunc(komi * 50);
    int32_t komi50 = k > MAX_KOMI50 ? MAX_KOMI50 : k < -MAX_KOMI50 ? -MAX_KOMI50 : static_cast<int32_t>(k);
    gtp_komi50 = komi50;
    set_komi(komi50);
    return 1;
}

// "play colour vertex": plays the move under gtp_rules. Fails with "syntax error" for
// a colour word not beginning with "W" or "B" or a missing vertex, and "illegal move"
// for a vertex off the board or a move the board refuses.
int gtp_cmd_play(int, char* args, int, int)
{
    game_played = 1;
    text_upper(args);
    char* blank = std::strchr(args, ' ');
    if (!blank || (args[0] != 'W' && args[0] != 'B'))
        return fail("syntax error");
    int color = args[0] == 'W' ? WHITE : BLACK;
    char* vertex = blank + 1;
    text_trim_left(vertex);
    int point = NOSQUARE;
    if (parse_vertex(vertex, point) != 0)
        return fail("illegal move");
    if (try_move(point, color, gtp_rules, nullptr, 0) != TRY_MOVE_PLAYED)
        return fail("illegal move");
    gtp_record_move(point, color);
    return 1;
}

// "undo": takes back the last entry of the move stack, whatever put it there. Fails
// with "cannot undo" on an empty stack.
int gtp_cmd_undo(int, char*, int, int)
{
    if (move_count == 0)
        return fail("cannot undo");
    int point = NOSQUARE;
    if (undo_search_move(gtp_rules, point) != 0)
        return fail("cannot undo");
    gtp_record_undo();
    return 1;
}

// "final_score": the result as "W+" or "B+" and the margin with one decimal, or "0"
// for a draw. The score counts komi in whole points; the margin puts komi's own
// fraction back, so every komi is reported exactly.
int gtp_cmd_final_score(int, char*, int, int)
{
    score_map status{};
    score_map dead{};
    int score = score_game(gtp_rules, gtp_handicap, -1, status, dead);
    int64_t margin50 = (static_cast<int64_t>(score) - komi_fiftieths / 50) * 50 + komi_fiftieths;
    if (margin50 == 0) {
        gtp_set_response("0");
        return 1;
    }
    char text[64];
    std::snprintf(text, sizeof text, margin50 > 0 ? "W+%1.1f" : "B+%1.1f",
                  static_cast<double>(margin50 > 0 ? margin50 : -margin50) / 50);
    gtp_set_response(text);
    return 1;
}

// "final_status_list status": writes the reply itself: with "dead" the dead stones,
// with "alive" the stones alive, one vertex per line (any other status lists nothing).
// Fails with "syntax error" without a status.
int gtp_cmd_final_status_list(int id, char* args, int, int)
{
    if (args[0] == '\0')
        return fail("syntax error");
    gtp_send_reply_start(id);
    text_upper(args);
    score_map status{};
    score_map dead{};
    (void)score_game(gtp_rules, gtp_handicap, -1, status, dead);
    bool list_dead = std::strcmp(args, "DEAD") == 0;
    bool list_alive = std::strcmp(args, "ALIVE") == 0;
    int listed = 0;
    for (int p = 0; p < gtp_board_size * gtp_board_size; p++) {
        bool stone = point_string[p] != NOSTRING;
        if ((list_dead && dead[p]) || (list_alive && stone && !dead[p])) {
            gtp_send((vertex_text(p) + "\n").c_str());
            listed++;
        }
    }
    gtp_send("\n");
    if (listed == 0)
        gtp_send("\n");
    gtp_set_response(GTP_NONE);
    return 1;
}

// "showboard": writes the reply itself, the board as its body: "=" and the id on a line
// of their own, a column header, one line per row from the top ("X" Black, "O" White,
// "." empty) between its row numbers, the header again, and the empty line that ends
// the reply.
int gtp_cmd_showboard(int id, char*, int, int)
{
    std::array<uint8_t, MAX_POINTS> colors{};
    copy_point_colors(colors);
    int size = gtp_board_size;
    std::string header = std::string("   A B C D E F G H J K L M N O P Q R S T\n").substr(0, size * 2 + 2) + "\n";
    std::string reply(1, '=');
    if (id != 0)
        reply += std::to_string(id);
    reply += '\n';
    reply += header;
    for (int y = 0; y < size; y++) {
        char number[16];
        std::snprintf(number, sizeof number, "%2d ", size - y);
        reply += number;
        for (int x = 0; x < size; x++) {
            int color = colors[y * size + x];
            reply += color == BLACK ? "X " : color == WHITE ? "O " : ". ";
        }
        reply += number;
        reply += "\n";
    }
    reply += header;
    reply += "\n";
    gtp_send(reply.c_str());
    gtp_set_response(GTP_NONE);
    return 1;
}
