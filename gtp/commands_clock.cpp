// GTP commands for the engine's own moves and the clocks: "genmove",
// "kgs-genmove_cleanup", "time_settings", "kgs-time_settings" and "time_left".
//
// The clocks only feed the time budget of the move generator: a generated move is
// charged its thinking time plus GENMOVE_EXTRA_MS, and nothing forfeits on time.
#include <climits>
#include <cstring>
#include <string>

#include "board/board.h"
#include "gtp/commands.h"
#include "gtp/gtp.h"
#include "platform/platform.h"

namespace {

int fail(const char* text)
{
    gtp_set_response(text);
    return 0;
}

int32_t saturate(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

// The answer for a generated move the board refused, by try_move's code.
const char* refusal_text(int code)
{
    switch (code) {
    case TRY_MOVE_REPEAT:
        return "velm superko violation";
    case TRY_MOVE_KO:
        return "velm illegal ko capture";
    case TRY_MOVE_ILLEGAL:
        return "velm suicide";
    default:
        return "illegal move by velm engine";
    }
}

// What a rank's move generation came to, as one number that goes over the cluster: a
// point (a board point or PASS), NOSQUARE to resign, or MOVE_FAILED.
constexpr int16_t MOVE_FAILED = -1;

// Every rank's answer goes to rank 0, which logs them; then every rank goes on with
// rank 0's answer. Every rank makes both calls whatever its own answer was, so the
// ranks never wait in different collectives.
int16_t agree_on_move(int16_t move, int rank, int nodes)
{
    std::array<int16_t, MAX_CLUSTER_NODES> moves{};
    if (mpi_gather_move(move, moves.data()) != 0)
        log_message("MPI_Gather failed\n");
    else if (rank == 0) {
        std::string text = "Moves received via MPI: \n# ";
        for (int r = 0; r < nodes && r < MAX_CLUSTER_NODES; r++) {
            char vertex[8];
            text += moves[r] == PASS ? "pass " : moves[r] == MOVE_FAILED ? "error " : point_text(moves[r], vertex);
        }
        log_message(text.c_str());
    }
    if (mpi_broadcast_move(move) != 0)
        log_message("MPI_Bcast failed\n");
    return move;
}

// Asks the move generator for colour's move under rules, agrees on it across the
// cluster, plays it and answers it; then charges the clock. A game at the engine's
// move limit can take no further move: the engine passes without searching.
int generated_move(char* args, int rules, int rank, int nodes)
{
    if (args[0] == '\0')
        return fail("syntax error");
    uint32_t start = tick_count();
    text_upper(args);
    int color = args[0] == 'W' ? WHITE : BLACK;
    engine_is_white = color == WHITE;
    log_format("Getting move, %d milliseconds left in game\n", clock_ms[color]);

    int32_t clock = clock_ms[color];
    uint32_t time_ms = clock > pad_time_ms ? static_cast<uint32_t>(int64_t{clock} - pad_time_ms) : 1;
    const bool at_limit = out_of_resources() != 0;
    int16_t move = NOSQUARE;
    if (at_limit) {
        log_message("No room for another move, passing\n");
        move = PASS;
    } else {
        int16_t result = gtp_choose_move(randomize, color, gtp_handicap, rules, &move, NOSQUARE, time_ms,
                                         stones_left[color], gtp_cur_level, log_engine, 0, nullptr,
                                         mpi_enabled, mpi_share_nodes, 1);
        if (result == GENERATE_RESIGN)
            move = NOSQUARE;
        else if (result != GENERATE_MOVE)
            move = MOVE_FAILED;
    }
    if (mpi_enabled)
        move = agree_on_move(move, rank, nodes);
    if (move == MOVE_FAILED)
        return fail("engine error");
    gtp_cur_level = gtp_level;
    if (move == NOSQUARE) {
        gtp_set_response("resign");
        return 1;
    }
    // At the limit the pass is answered and recorded but the board takes no move.
    if (!(at_limit && move == PASS)) {
        int code = try_move(move, color, rules, nullptr, 0);
        if (code != TRY_MOVE_PLAYED)
            return fail(refusal_text(code));
    }
    gtp_record_move(move, color);
    gtp_set_response(move == PASS ? "pass" : vertex_text(move).c_str());

    int32_t used = saturate(int64_t{tick_diff(tick_count(), start)} + GENMOVE_EXTRA_MS);
    clock_ms[color] = saturate(int64_t{clock_ms[color]} - used);
    log_format("Time used %d milliseconds, %d left\n", used, clock_ms[color]);
    if (clock_ms[color] > GENMOVE_PAUSE_CLOCK_MS && used < GENMOVE_PAUSE_MS) {
        sleep_ms(GENMOVE_PAUSE_MS);
        clock_ms[color] -= GENMOVE_PAUSE_MS;
    }
    return 1;
}

void log_time_settings()
{
    log_format("Time: main %d, overtime %d, overtime stones %d\n", main_time_ms, overtime_ms,
               overtime_stones);
}

// The text after the first blank of text, or null when there is none.
char* after_blank(char* text)
{
    char* blank = std::strchr(text, ' ');
    return blank ? blank + 1 : nullptr;
}

} // namespace

int32_t gtp_seconds_to_ms(int32_t seconds)
{
    return saturate(int64_t{seconds} * 1000);
}

// "genmove colour": the engine's move for colour under gtp_rules, played and answered
// as a vertex, "pass" or "resign". Fails with "syntax error" without a colour, "engine
// error" when no move could be generated, and a refusal text when the board refuses
// the move.
int gtp_cmd_genmove(int, char* args, int rank, int nodes)
{
    return generated_move(args, gtp_rules, rank, nodes);
}

// "kgs-genmove_cleanup colour": as "genmove", with this one move under the rules that
// capture every dead stone before passing.
int gtp_cmd_genmove_cleanup(int, char* args, int rank, int nodes)
{
    return generated_move(args, RULES_CGOS, rank, nodes);
}

// "time_settings main byo-yomi stones" (seconds, seconds, stones): sets the time
// control and both clocks. Fails with "syntax error" when a number is missing.
int gtp_cmd_time_settings(int, char* args, int, int)
{
    int32_t main_time = gtp_number(args);
    char* second = after_blank(args);
    if (!second)
        return fail("syntax error");
    int32_t byoyomi = gtp_number(second);
    char* third = after_blank(second);
    if (!third)
        return fail("syntax error");
    main_time_ms = gtp_seconds_to_ms(main_time);
    overtime_ms = gtp_seconds_to_ms(byoyomi);
    overtime_stones = gtp_number(third);
    clock_ms = {main_time_ms, main_time_ms};
    log_time_settings();
    return 1;
}

// "kgs-time_settings kind main [overtime stones]": "none", "absolute", "byoyomi" (with
// the period time and the number of periods) or "canadian" (with the period time and
// its stones); any other kind is taken as absolute. Sets the time control and both
// clocks (the overtime when there is no main time). Fails with "syntax error" when a
// number is missing.
int gtp_cmd_kgs_time_settings(int, char* args, int, int)
{
    char* numbers = after_blank(args);
    if (!numbers)
        return fail("syntax error");
    std::string kind(args, numbers - 1);
    int32_t main_time = gtp_number(numbers);
    int32_t overtime = 0;
    int32_t stones = 0;
    bool periods = kind == "byoyomi";
    if (kind == "none") {
        main_time = 1800;
    } else if (periods || kind == "canadian") {
        char* second = after_blank(numbers);
        if (!second)
            return fail("syntax error");
        overtime = gtp_number(second);
        char* third = after_blank(second);
        if (!third)
            return fail("syntax error");
        stones = gtp_number(third);
    }
    if (periods)
        byoyomi_mode = 1;
    main_time_ms = gtp_seconds_to_ms(main_time);
    overtime_ms = gtp_seconds_to_ms(overtime);
    overtime_stones = stones;
    int32_t clock = main_time_ms != 0 ? main_time_ms : overtime_ms;
    clock_ms = {clock, clock};
    log_time_settings();
    return 1;
}

// "time_left colour seconds stones": sets colour's clock and its stones left in the
// period (1 in byo-yomi mode). Fails with "syntax error" for a colour word not
// beginning with "W" or "B" or a missing number (the clock is set by then when only
// the stones are missing).
int gtp_cmd_time_left(int, char* args, int, int)
{
    text_upper(args);
    char* seconds = after_blank(args);
    if (!seconds || (args[0] != 'W' && args[0] != 'B'))
        return fail("syntax error");
    int color = args[0] == 'W' ? WHITE : BLACK;
    clock_ms[color] = gtp_seconds_to_ms(gtp_number(seconds));
    char* stones = after_blank(seconds);
    if (!stones)
        return fail("syntax error");
    stones_left[color] = byoyomi_mode ? 1 : gtp_number(stones);
    return 1;
}
