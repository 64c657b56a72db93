// GTP transcripts on standard input: the built program runs on a command file in a
// directory of its own, and its output and exit code must match byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

struct transcript_case {
    const char* name;               // NAME.in is the input, NAME.out the expected output
    std::vector<std::string> args;
    int exit_code;
    bool starts_mpi;                // the program starts MPI (as a cluster of one)
    const char* expected = nullptr; // the expected output's name when it is not NAME
};

const transcript_case transcript_cases[] = {
    {"ids_and_cleaning", {"-l2"}, 0, false},
    {"long_lines", {"-l2"}, 0, false},
    {"quit", {"-l2"}, 0, false},
    {"quit_with_id", {"-l2"}, 0, false},
    // Matched in order: "-chinesex" is "-c", "-l" without a digit is level 0, a value
    // missing at the end is reported, other words are skipped.
    {"options", {"-l2", "stray", "-bogus", "-", "-chinesex", "-r", "-cgos", "-l", "-threads"}, 0, false},
    {"help", {"-l2", "-h", "-bogus"}, 0, false},
    {"help", {"-help"}, 0, false},
    // Level 6 is the default and runs as a cluster, which a single process is not.
    {"cluster_alone", {}, 1, true},
    {"cluster_alone", {"-mpi", "4"}, 1, true},
    {"cluster_alone", {"-l2", "-l6"}, 1, true},
    // Below level 6 "-mpi" does not start the cluster.
    {"quit", {"-mpi", "-l5"}, 0, false},
    // The commands about the program, board sizes, komi and the scoring commands.
    {"commands", {"-l2"}, 0, false},
    // Vertices on 9x9 and 19x19, colours, occupied points, suicide, the board drawn.
    {"play", {"-l2"}, 0, false},
    // A ko capture, the refused retake, and the retake allowed once the ko has lapsed.
    {"ko", {"-l2"}, 0, false},
    // Retaking after two passes repeats a position: allowed under Japanese rules only.
    {"superko", {"-l2"}, 0, false},
    {"superko", {"-l2", "-chinese"}, 0, false, "superko_chinese"},
    // Undo of moves, passes and captures, down to the empty board and one step further.
    {"undo", {"-l2"}, 0, false},
    // The time commands, their syntax errors and their log lines.
    {"time", {"-l2", "-c"}, 0, false},
    // Handicap on 9x9, 10x10, 13x13 and 19x19: every count, the errors, undo.
    {"handicap", {"-l2"}, 0, false},
    // Finished games scored without a "genmove": dead stones, one-eyed and nakade
    // groups; under the area rules the live stones count and the prisoners do not.
    {"scoring", {"-l2"}, 0, false},
    {"scoring", {"-l2", "-japanese"}, 0, false},
    {"scoring", {"-l2", "-chinese"}, 0, false, "scoring_area"},
    {"scoring", {"-l2", "-cgos"}, 0, false, "scoring_area"},
};

TEST(Transcripts, OutputAndExitCodeMatch)
{
    ASSERT_FALSE(velm_program().empty()) << "VELM_PROGRAM is not set";
    for (const transcript_case& t : transcript_cases) {
        std::string trace = t.name;
        for (const std::string& a : t.args)
            trace += " " + a;
        SCOPED_TRACE(trace);
        work_dir dir;
        std::vector<std::string> argv = {velm_program()};
        argv.insert(argv.end(), t.args.begin(), t.args.end());
        std::string input = read_bytes(transcript_dir() / (std::string(t.name) + ".in"));
        std::string expected =
            read_bytes(transcript_dir() / (std::string(t.expected ? t.expected : t.name) + ".out"));
        ASSERT_FALSE(input.empty());
        program_run run = run_program(argv, dir.path(), input,
                                      t.starts_mpi ? mpi_child_env() : std::vector<std::string>{});
        EXPECT_FALSE(run.timed_out);
        EXPECT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.errors;
        EXPECT_EQ(run.exit_code, t.exit_code) << run.errors;
        EXPECT_EQ(run.output, expected);
    }
}

// The log file holds the engine's lines and the GTP traffic in order, verbatim; a
// file left by an earlier run is removed at start-up.
TEST(Transcripts, LogFileInterleavesEngineLinesAndTraffic)
{
    work_dir dir;
    write_bytes(dir.path() / "gtpvelm-log0.txt", "left over\n");
    program_run run = run_program({velm_program(), "-l2", "-loggtp", "-logengine"}, dir.path(),
                                  read_bytes(transcript_dir() / "log.in"));
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, read_bytes(transcript_dir() / "log.out"));
    EXPECT_EQ(read_bytes(dir.path() / "gtpvelm-log0.txt"), read_bytes(transcript_dir() / "log.log"));
}

// Damaged learning files stop start-up before any command is read: what is wrong on
// standard error, "Engine failed to init" on standard output, exit code 1, and the file
// left as it was.
TEST(Transcripts, DamagedLearningFilesStopStartUp)
{
    struct row {
        const char* name;
        const char* file;
        std::function<void(std::string&)> damage;
        const char* message;
    };
    const row rows[] = {
        {"learn.dat cut short", "learn.dat", [](std::string& b) { b.pop_back(); }, "Can't read learn.dat: "},
        {"learn.dat grown", "learn.dat", [](std::string& b) { b.append(8, '\0'); }, "Can't read learn.dat: "},
        {"index entry out of range", "learn.dat", [](std::string& b) { std::memset(b.data() + 20, 0xFF, 4); },
         "Can't read learn.dat: index entry 0 names position 4294967295 of 1\n"},
        {"gamedb.dat cut short", "gamedb.dat", [](std::string& b) { b.resize(1000); },
         "Can't read gamedb.dat: shorter than its signature table\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        work_dir dir;
        std::string bytes = read_bytes(dir.path() / r.file);
        ASSERT_FALSE(bytes.empty());
        r.damage(bytes);
        write_bytes(dir.path() / r.file, bytes);
        program_run run = run_program({velm_program(), "-l2"}, dir.path(),
                                      read_bytes(transcript_dir() / "damaged_learning.in"));
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.output, read_bytes(transcript_dir() / "damaged_learning.out"));
        EXPECT_EQ(run.errors.rfind(r.message, 0), 0u) << run.errors;
        EXPECT_TRUE(read_bytes(dir.path() / r.file) == bytes);
    }
}

TEST(Transcripts, OldLogFileIsRemovedWithoutLogging)
{
    work_dir dir;
    write_bytes(dir.path() / "gtpvelm-log0.txt", "left over\n");
    program_run run = run_program({velm_program(), "-l2"}, dir.path(), "quit\n");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "gtpvelm-log0.txt"));
}

} // namespace
