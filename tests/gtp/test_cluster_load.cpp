// The cluster under load: a send buffer that fills (or holds nothing at all) never
// leaves the ranks waiting in different collective calls, so every generated move is
// answered; and ranks that wait for the next command sleep instead of spinning.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

constexpr int LOAD_TIMEOUT_MS = 150000;
const std::regex mpi_failure("MPI_[A-Za-z_]+ failed");

// Four moves in a row on 9x9, each a long search of several threads that share often.
// The clock stays below the one at which a quick move is answered after a pause.
const std::string four_moves = "boardsize 9\nclear_board\ntime_settings 200 0 0\n"
                               "genmove b\ngenmove w\ngenmove b\ngenmove w\nquit\n";
const std::regex four_answers("=\n\n=\n\n=\n\n(= ([A-HJ][1-9]|pass)\n\n){4}=\n\n");

TEST(ClusterLoad, FullSendSlotsSkipSendsAndEveryMoveIsAnswered)
{
    // 0: no send ever has room; 1: most sends find the only slot busy; 8: the default.
    for (const char* slots : {"0", "1", "8"}) {
        SCOPED_TRACE(testing::Message() << slots << " send slots");
        work_dir dir;
        std::vector<std::string> env = mpi_child_env();
        env.push_back(std::string("VELM_MPI_SEND_SLOTS=") + slots);
        child_process child(mpi_launch(2, {"-threads", "3", "-exchange", "20", "-memory", "200", "-playouts",
                                           "12000", "-logengine"}),
                            dir.path(), four_moves, env);
        program_run run = child.wait(LOAD_TIMEOUT_MS);
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_TRUE(std::regex_match(run.output, four_answers)) << run.output;
        for (int r = 0; r < 2; ++r) {
            const std::string log = read_bytes(dir.path() / ("gtpvelm-log" + std::to_string(r) + ".txt"));
            EXPECT_FALSE(std::regex_search(log, mpi_failure)) << log;
            if (std::string(slots) == "0") {
                EXPECT_NE(log.find("sends skipped with every send slot busy"), std::string::npos) << log;
                EXPECT_NE(log.find("#MPI: 0 send (0 msg)"), std::string::npos) << log;
            }
        }
    }
}

// The launcher's ranks idle while the controller thinks: their processor time over a
// few seconds, from the kernel's accounting of each rank, stays far below a core.
TEST(ClusterLoad, IdleRanksSleep)
{
    work_dir dir;
    std::string launch;
    for (const std::string& a : mpi_launch(2, {"-threads", "2", "-memory", "200"}))
        launch += "'" + a + "' ";
    // Ticks of user and system time of every rank, the launcher's children.
    const std::string script = "mkfifo in.fifo\n" + launch + "< in.fifo > gtp.out &\n" +
                               "launcher=$!\n"
                               "exec 3> in.fifo\n"
                               "printf 'boardsize 9\\nclear_board\\nplay b e5\\n' >&3\n"
                               "while [ $(grep -c '^=' gtp.out) -lt 3 ]; do sleep 0.1; done\n"
                               "sleep 1\n"
                               "ticks() { t=0; for p in $(pgrep -P $launcher); do\n"
                               "  set -- $(cut -d')' -f2 /proc/$p/stat); t=$((t + ${12} + ${13})); done; echo $t; }\n"
                               "a=$(ticks); sleep 4; b=$(ticks)\n"
                               "echo \"ranks $(pgrep -P $launcher | wc -l) ticks $((b - a)) of $(getconf CLK_TCK)\"\n"
                               "printf 'quit\\n' >&3\n"
                               "exec 3>&-\n"
                               "wait $launcher\n";
    child_process child({"sh", "-c", script}, dir.path(), "", mpi_child_env());
    program_run run = child.wait(60000);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, std::regex(R"(ranks (\d+) ticks (\d+) of (\d+))"))) << run.output;
    EXPECT_EQ(std::stoi(m[1]), 2);
    // 4 s of idling: a spinning rank alone would take about 4 s of processor time.
    const double seconds = std::stod(m[2]) / std::stod(m[3]);
    EXPECT_LT(seconds, 0.4) << run.output;
    EXPECT_EQ(read_bytes(dir.path() / "gtp.out"), "=\n\n=\n\n=\n\n=\n\n");
}

}  // namespace
