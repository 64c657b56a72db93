// "genmove" and the clocks in-process, with a stand-in move chooser: the arguments it
// is given, the move played, answered and recorded, the refusal texts, resignation,
// the clock charge and the pause after a quick move, and what each time command sets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board.h"
#include "gtp/gtp.h"
#include "program_runner.h"
#include "engine/engine.h"

namespace {

// What the stand-in answers, and what it was asked.
struct chooser_call {
    int16_t result = GENERATE_MOVE;
    int16_t move = PASS;
    int calls = 0;
    int32_t color = -1;
    int32_t rules = -1;
    uint32_t time_ms = 0;
    int32_t stones = -1;
    int32_t level = -1;
    int32_t handicap = -1;
    int32_t resign_allowed = -1;
};
chooser_call chooser;

int16_t stand_in(int32_t, int32_t color, int32_t handicap, int32_t rules, int16_t* move, int16_t,
                 uint32_t time_ms, int32_t stones, int32_t level, int32_t, int32_t, const int16_t*,
                 int32_t, int32_t, int32_t resign_allowed)
{
    chooser.calls++;
    chooser.color = color;
    chooser.handicap = handicap;
    chooser.rules = rules;
    chooser.time_ms = time_ms;
    chooser.stones = stones;
    chooser.level = level;
    chooser.resign_allowed = resign_allowed;
    *move = chooser.move;
    return chooser.result;
}

class Genmove : public ::testing::Test {
protected:
    void SetUp() override
    {
        gtp_options_clear();
        mpi_enabled = 0;
        gtp_level = 2;
        log_engine = 1;
        std::snprintf(log_path.data(), log_path.size(), "%s", (dir_.path() / "log.txt").c_str());
        gtp_choose_move = stand_in;
        chooser = {};
        byoyomi_mode = 0;
        game_played = 0;
        main_time_ms = GTP_START_TIME_MS;
        ASSERT_EQ(run("boardsize 9"), "=");
        ASSERT_EQ(run("clear_board"), "=");
    }
    void TearDown() override
    {
        gtp_choose_move = generate_move;
        gtp_options_clear();
        log_engine = 0;
        log_path.fill('\0');
    }
    // Runs one command line, answering "=" or "?" with the answer text after a blank.
    static std::string run(const char* line)
    {
        char text[GTP_LINE_SIZE];
        std::snprintf(text, sizeof text, "%s", line);
        char* args = std::strchr(text, ' ');
        if (args)
            *args++ = '\0';
        else
            args = text + std::strlen(text);
        int ok = gtp_dispatch(0, text, args, 0, 1);
        std::string reply = ok ? "=" : "?";
        if (!gtp_response.empty())
            reply += " " + gtp_response;
        return reply;
    }
    std::string log_file() const { return read_bytes(dir_.path() / "log.txt"); }

    work_dir dir_;
};

TEST_F(Genmove, PlaysAnswersAndChargesTheClock)
{
    ASSERT_EQ(run("time_settings 200 0 0"), "=");
    pad_time_ms = 60000;
    chooser.move = 4 * 9 + 4;
    EXPECT_EQ(run("genmove w"), "= E5");
    EXPECT_EQ(chooser.color, WHITE);
    EXPECT_EQ(chooser.rules, RULES_JAPANESE);
    EXPECT_EQ(chooser.time_ms, 140000u);
    EXPECT_EQ(chooser.level, 2);
    EXPECT_EQ(chooser.resign_allowed, 1);
    EXPECT_EQ(engine_is_white, 1);
    EXPECT_EQ(string_color[point_string[40]], WHITE);
    // No pause with 300 s or less left: the move costs its time and 200 ms.
    int32_t used = 200000 - clock_ms[WHITE];
    EXPECT_GE(used, GENMOVE_EXTRA_MS);
    EXPECT_LT(used, GENMOVE_EXTRA_MS + 1000);
    EXPECT_EQ(clock_ms[BLACK], 200000);
    std::string expected_log = "#Time: main 200000, overtime 0, overtime stones 0\n"
                               "#Getting move, 200000 milliseconds left in game\n"
                               "#Time used " + std::to_string(used) + " milliseconds, " +
                               std::to_string(clock_ms[WHITE]) + " left\n";
    EXPECT_EQ(log_file(), expected_log);

    chooser.move = PASS;
    EXPECT_EQ(run("genmove b"), "= pass");
    EXPECT_EQ(move_count, 2);
    EXPECT_EQ(move_point[1], PASS);
}

// With more than 300 s left a quick move is answered 2 s later, and the clock pays.
TEST_F(Genmove, PauseAfterQuickMove)
{
    chooser.move = 0;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run("genmove b"), "= A9");
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(GENMOVE_PAUSE_MS));
    int32_t charged = GTP_START_TIME_MS - clock_ms[BLACK];
    EXPECT_GE(charged, GENMOVE_EXTRA_MS + GENMOVE_PAUSE_MS);
    EXPECT_LT(charged, GENMOVE_EXTRA_MS + GENMOVE_PAUSE_MS + 1000);
}

TEST_F(Genmove, TimeForTheMove)
{
    struct time_case {
        int32_t clock;
        int32_t pad;
        uint32_t expected;
    };
    const time_case cases[] = {
        {50000, 60000, 1}, {60000, 60000, 1}, {-5000, 0, 1}, {60001, 60000, 1}, {100000, 0, 100000},
        {INT32_MAX, INT32_MIN, 4294967295u},
    };
    chooser.result = GENERATE_NO_MOVE;
    for (const time_case& c : cases) {
        SCOPED_TRACE(c.clock);
        clock_ms[BLACK] = c.clock;
        pad_time_ms = c.pad;
        EXPECT_EQ(run("genmove b"), "? engine error");
        EXPECT_EQ(chooser.time_ms, c.expected);
    }
}

// A failed move choice plays nothing, charges nothing and keeps the level; the colour
// is noted all the same.
TEST_F(Genmove, EngineError)
{
    gtp_cur_level = 5;
    chooser.result = GENERATE_NO_MOVE;
    EXPECT_EQ(run("genmove w"), "? engine error");
    EXPECT_EQ(engine_is_white, 1);
    EXPECT_EQ(move_count, 0);
    EXPECT_EQ(clock_ms[WHITE], GTP_START_TIME_MS);
    EXPECT_EQ(chooser.level, 5);
    EXPECT_EQ(gtp_cur_level, 5);
    EXPECT_EQ(run("genmove"), "? syntax error");
    EXPECT_EQ(chooser.calls, 1);
}

TEST_F(Genmove, Resign)
{
    gtp_cur_level = 5;
    chooser.result = GENERATE_RESIGN;
    chooser.move = 40;
    EXPECT_EQ(run("genmove b"), "= resign");
    EXPECT_EQ(gtp_cur_level, 2);
    chooser.result = GENERATE_MOVE;
    chooser.move = NOSQUARE;
    EXPECT_EQ(run("genmove b"), "= resign");
    EXPECT_EQ(move_count, 0);
    EXPECT_EQ(clock_ms[BLACK], GTP_START_TIME_MS);
}

// Refused engine moves: each refusal code has its text; nothing is played or charged.
TEST_F(Genmove, RefusedMoves)
{
    // A ko with White to retake at D5 (point 39), White's own eye at A9 (point 0).
    for (const char* line : {"play w b9", "play w a8", "play b d6", "play w e6", "play b c5", "play w d5",
                             "play b d4", "play w e4", "play w f5", "play b e5"})
        ASSERT_EQ(run(line), "=") << line;
    struct refusal_case {
        int16_t move;
        int color;
        const char* reply;
    };
    const refusal_case cases[] = {
        {39, WHITE, "? velm illegal ko capture"},
        {0, BLACK, "? velm suicide"},
        {40, WHITE, "? illegal move by velm engine"},
        {81, WHITE, "? illegal move by velm engine"},
    };
    int moves = move_count;
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.reply);
        gtp_cur_level = 5;
        chooser.move = c.move;
        EXPECT_EQ(run(c.color == WHITE ? "genmove w" : "genmove b"), c.reply);
        EXPECT_EQ(move_count, moves);
        EXPECT_EQ(gtp_cur_level, 2);
        EXPECT_EQ(clock_ms[c.color], GTP_START_TIME_MS);
    }
}

// Under rules that forbid repeating a position the engine's move is refused as such.
TEST_F(Genmove, SuperkoRefusal)
{
    gtp_rules = RULES_CHINESE;
    for (const char* line : {"play b d6", "play w e6", "play b c5", "play w d5", "play b d4", "play w e4",
                             "play w f5", "play b e5", "play w pass", "play b pass"})
        ASSERT_EQ(run(line), "=") << line;
    chooser.move = 39;
    EXPECT_EQ(run("genmove w"), "? velm superko violation");
}

// "kgs-genmove_cleanup" plays its one move under the capture-all rules.
TEST_F(Genmove, CleanupUsesCaptureAllRules)
{
    chooser.result = GENERATE_NO_MOVE;
    EXPECT_EQ(run("kgs-genmove_cleanup w"), "? engine error");
    EXPECT_EQ(chooser.rules, RULES_CGOS);
    EXPECT_EQ(gtp_rules, RULES_JAPANESE);
    EXPECT_EQ(run("kgs-genmove_cleanup"), "? syntax error");
}

// Each time command in turn, and the clocks, main time and stones it leaves: a
// command with a number missing changes nothing, except "time_left" once its time is
// read.
TEST_F(Genmove, TimeCommandsSetTheClocks)
{
    struct clock_case {
        const char* line;
        const char* reply;
        int32_t black, white, main, black_stones;
    };
    const clock_case cases[] = {
        {"time_settings 600 30 5", "=", 600000, 600000, 600000, 0},
        {"time_settings 300 30", "? syntax error", 600000, 600000, 600000, 0},
        {"time_settings 300", "? syntax error", 600000, 600000, 600000, 0},
        {"time_left b 30 0", "=", 30000, 600000, 600000, 0},
        {"time_left B 20 3", "=", 20000, 600000, 600000, 3},
        {"time_left w 40", "? syntax error", 20000, 40000, 600000, 3},
        {"time_left x 50 1", "? syntax error", 20000, 40000, 600000, 3},
        {"time_left b", "? syntax error", 20000, 40000, 600000, 3},
        {"kgs-time_settings absolute 0", "=", 0, 0, 0, 3},
        {"kgs-time_settings canadian 0 300 25", "=", 300000, 300000, 0, 3},
        {"kgs-time_settings canadian 600 30", "? syntax error", 300000, 300000, 0, 3},
        {"kgs-time_settings none", "? syntax error", 300000, 300000, 0, 3},
        {"kgs-time_settings none 5", "=", 1800000, 1800000, 1800000, 3},
        {"kgs-time_settings other 100", "=", 100000, 100000, 100000, 3},
        {"time_settings 9999999999 0 0", "=", INT32_MAX, INT32_MAX, INT32_MAX, 3},
        {"time_left b -9999999999 0", "=", INT32_MIN, INT32_MAX, INT32_MAX, 0},
        {"kgs-time_settings byoyomi 600", "? syntax error", INT32_MIN, INT32_MAX, INT32_MAX, 0},
        {"kgs-time_settings byoyomi 600 30 5", "=", 600000, 600000, 600000, 0},
        {"time_left b 30 0", "=", 30000, 600000, 600000, 1},
        {"clear_board", "=", 600000, 600000, 600000, 0},
    };
    for (const clock_case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), c.reply);
        EXPECT_EQ(clock_ms[BLACK], c.black);
        EXPECT_EQ(clock_ms[WHITE], c.white);
        EXPECT_EQ(main_time_ms, c.main);
        EXPECT_EQ(stones_left[BLACK], c.black_stones);
    }
    EXPECT_EQ(overtime_ms, 30000);
    EXPECT_EQ(overtime_stones, 5);
}

// The stones left in the period reach the move chooser; in byo-yomi mode every
// "time_left" records one stone.
TEST_F(Genmove, StonesLeft)
{
    chooser.result = GENERATE_NO_MOVE;
    ASSERT_EQ(run("time_left b 30 7"), "=");
    EXPECT_EQ(run("genmove b"), "? engine error");
    EXPECT_EQ(chooser.stones, 7);
    ASSERT_EQ(run("kgs-time_settings byoyomi 600 30 5"), "=");
    ASSERT_EQ(run("time_left b 30 0"), "=");
    EXPECT_EQ(stones_left[BLACK], 1);
    EXPECT_EQ(clock_ms[BLACK], 30000);
    ASSERT_EQ(run("clear_board"), "=");
    EXPECT_EQ(stones_left[BLACK], 0);
    EXPECT_EQ(clock_ms[BLACK], 600000);
}

// The engine's move goes into the game record, which names the engine's side.
TEST_F(Genmove, RecordHoldsTheEngineMoveAndSide)
{
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::create_directory(dir_.path() / "games");
    std::filesystem::current_path(dir_.path());
    ASSERT_EQ(run("time_settings 200 0 0"), "=");
    ASSERT_EQ(run("komi 7"), "=");
    ASSERT_EQ(run("play b e5"), "=");
    chooser.move = 6 * 9 + 2;
    ASSERT_EQ(run("genmove w"), "= C3");
    ASSERT_EQ(run("play b pass"), "=");
    ASSERT_EQ(run("clear_board"), "=");
    std::filesystem::current_path(cwd);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "games"))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(read_bytes(files[0]), "(;GM[1]FF[4]VW[]AP[Veldmoor:11.0]SZ[9]HA[0]ST[1]KM[7.0]\n"
                                    "PW[Veldmoor 11 on CGOS]\n;B[ee]\n;W[cg]\n;B[tt]\n)\n");
}

// The handicap of the game reaches the move chooser; "clear_board" sets it back to 0.
TEST_F(Genmove, Handicap)
{
    chooser.result = GENERATE_NO_MOVE;
    ASSERT_EQ(run("fixed_handicap 3"), "=");
    EXPECT_EQ(run("genmove w"), "? engine error");
    EXPECT_EQ(chooser.handicap, 3);
    ASSERT_EQ(run("clear_board"), "=");
    EXPECT_EQ(run("genmove w"), "? engine error");
    EXPECT_EQ(chooser.handicap, 0);
}

} // namespace

namespace {

// A game at the engine's move limit takes no move: genmove passes without asking the
// move generator, and the pass is answered and recorded, not refused.
TEST_F(Genmove, PassesAtTheMoveLimit)
{
    ASSERT_EQ(run("time_settings 200 0 0"), "=");
    for (int m = 0; m < MAX_GAME_MOVES; ++m)
        ASSERT_EQ(try_move(PASS, m % 2, RULES_JAPANESE, nullptr, 0), TRY_MOVE_PLAYED) << m;
    ASSERT_EQ(out_of_resources(), 1);
    const int recorded = gtp_record_count;
    chooser.move = 4 * 9 + 4;
    EXPECT_EQ(run("genmove b"), "= pass");
    EXPECT_EQ(chooser.calls, 0);
    EXPECT_EQ(gtp_record_count, recorded + 1);
    EXPECT_NE(log_file().find("No room for another move, passing"), std::string::npos);
}

}  // namespace
