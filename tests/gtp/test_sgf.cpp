// The game record "clear_board" writes: its exact bytes, a game that survives
// "boardsize", refused moves, undo and handicap, a missing "games" folder, and two
// records started within one second.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

namespace fs = std::filesystem;

// The expected records are built on these two, compared byte for byte. The 19x19 one, with komi
// 6.5, is expected where a game starts with neither boardsize nor komi sent.
const std::string header9 = "(;GM[1]FF[4]VW[]AP[Veldmoor:11.0]SZ[9]HA[0]ST[1]KM[7.0]\n";
const std::string header19 = "(;GM[1]FF[4]VW[]AP[Veldmoor:11.0]SZ[19]HA[0]ST[1]KM[6.5]\n";

// The records in dir/games, by name, each checked to be named as the program names them.
std::vector<std::string> records(const fs::path& dir)
{
    std::vector<fs::path> names;
    // The iterator throws when the folder is missing, so a test must create "games" before calling
    // records(). A misnamed file fails the test but is still read.
    for (const auto& entry : fs::directory_iterator(dir / "games")) {
        EXPECT_TRUE(std::regex_match(entry.path().filename().string(),
                                     std::regex(R"(gtpgame\d+(-\d+)?\.sgf)")))
            << entry.path();
        names.push_back(entry.path());
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> contents;
    for (const fs::path& name : names)
        contents.push_back(read_bytes(name));
    return contents;
}

program_run run_in(const fs::path& dir, const std::string& input, std::vector<std::string> args = {})
{
    std::vector<std::string> argv = {velm_program(), "-l2"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, dir, input);
}

struct record_case {
    const char* name;
    const char* input;   // the game, then "clear_board"
    std::string record;  // the file it leaves
};

TEST(GameRecord, WrittenAtClearBoard)
{
    // Points are column then row, lettered from the top left: c3 on 9x9 is column c and row 9 - 3
    // = 6, so "cg"; q16 on 19x19 is "pd", as vertices skip the letter I. A pass is "tt". In the
    // handicap case the undo takes back only White's pass after the second stone, so q4 follows
    // "pd" directly.
    const record_case cases[] = {
        {"short 9x9 game with a pass",
         "boardsize 9\nkomi 7\nclear_board\nplay b e5\nplay w c3\nplay b pass\nclear_board\n",
         header9 + "PB[Veldmoor 11 on CGOS]\n;B[ee]\n;W[cg]\n;B[tt]\n)\n"},
        {"game kept across boardsize, with its own size and komi",
         "play b d4\nplay w pass\nboardsize 9\nkomi 0.5\nplay b a1\nclear_board\n",
         header19 + "PB[Veldmoor 11 on CGOS]\n;B[dp]\n;W[tt]\n)\n"},
        {"refused and undone moves leave no trace",
         "play b d4\nplay b d4\nplay w x\nplay w q16\nundo\nplay w pass\nclear_board\n",
         header19 + "PB[Veldmoor 11 on CGOS]\n;B[dp]\n;W[tt]\n)\n"},
        {"handicap stones and their passes, undo of one pass",
         "fixed_handicap 2\nundo\nplay w q4\nclear_board\n",
         header19 + "PB[Veldmoor 11 on CGOS]\n;B[dp]\n;W[tt]\n;B[pd]\n;W[pp]\n)\n"},
        {"a game started with boardsize alone",
         "boardsize 9\nkomi 7\nplay b e5\nclear_board\n",
         header9 + "PB[Veldmoor 11 on CGOS]\n;B[ee]\n)\n"},
    };
    for (const record_case& c : cases) {
        SCOPED_TRACE(c.name);
        work_dir dir;
        fs::create_directory(dir.path() / "games");
        program_run run = run_in(dir.path(), std::string(c.input) + "quit\n");
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        // Comparing with a one-element list also fails on a second, unwanted file.
        EXPECT_EQ(records(dir.path()), std::vector<std::string>{c.record});
    }
}

TEST(GameRecord, NoRecordBeforeAnyPlay)
{
    work_dir dir;
    fs::create_directory(dir.path() / "games");
    // The genmove comes with no play before it, and the second clear_board must still write
    // nothing.
    program_run run = run_in(dir.path(), "clear_board\ngenmove b\nclear_board\nquit\n");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(records(dir.path()).empty());
}

// Without the folder the record is lost, logged, and the game goes on.
TEST(GameRecord, MissingFolderIsLoggedAndPlayGoesOn)
{
    work_dir dir;
    program_run run = run_in(dir.path(), "play b d4\nclear_board\nplay b d4\nquit\n", {"-c"});
    EXPECT_EQ(run.exit_code, 0);
    // The first reply belongs to the play, and the log lines must come before the reply to
    // clear_board. The second d4 is accepted only if the board was cleared although the record
    // failed.
    EXPECT_TRUE(std::regex_search(run.output, std::regex(R"(\n=\n\n#Can't open file:\n#games/gtpgame\d+\.sgf\n=\n\n=\n\n=\n\n$)")))
        << run.output;
    EXPECT_FALSE(fs::exists(dir.path() / "games"));
}

// Two records in the same second get two files.
TEST(GameRecord, TwoRecordsInOneSecondBothKept)
{
    work_dir dir;
    fs::create_directory(dir.path() / "games");
    // With three games, two still share a second when the run crosses one second boundary.
    program_run run = run_in(dir.path(), "play b a1\nclear_board\nplay b b1\nclear_board\nplay b c1\nclear_board\nquit\n");
    EXPECT_EQ(run.exit_code, 0);
    std::vector<std::string> got = records(dir.path());
    std::vector<std::string> expected;
    for (const char* node : {";B[as]\n", ";B[bs]\n", ";B[cs]\n"})
        expected.push_back(header19 + "PB[Veldmoor 11 on CGOS]\n" + node + ")\n");
    // Name order is not play order: '-' sorts before '.', so a name with a "-1" suffix precedes
    // the same name without it. Sorting the contents matches the order of expected.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
}

} // namespace
