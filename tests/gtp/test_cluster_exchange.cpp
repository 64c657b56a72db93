// The level-6 search over a cluster on this machine: the ranks' trees take in each
// other's simulations, rank 0 gathers the roots and picks one move, and every rank
// ends cleanly; each run is bounded by a time limit, so a hang fails.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

constexpr int CLUSTER_TIMEOUT_MS = 120000;
constexpr int PLAYOUTS = 3000;
// The log lines of a failed MPI call.
const std::regex mpi_failure("MPI_[A-Za-z_]+ failed");

// The playouts of the search and the visits of its root, from a rank's statistics.
struct search_counts {
    bool found = false;
    long playouts = 0;
    long root_visits = 0;
};

search_counts read_counts(const std::string& log)
{
    search_counts c;
    std::smatch m;
    if (!std::regex_search(log, m, std::regex(R"(#(\d+) \(\d+ \d+ \d+ \d+\) playouts,[^]*?#node visits (\d+),)")))
        return c;
    c.found = true;
    c.playouts = std::stol(m[1]);
    c.root_visits = std::stol(m[2]);
    return c;
}

TEST(ClusterExchange, RanksShareTheirTreesAndAgreeOnOneMove)
{
    for (int ranks : {2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << ranks << " ranks");
        work_dir dir;
        child_process child(mpi_launch(ranks, {"-threads", "1", "-memory", "200", "-playouts", std::to_string(PLAYOUTS),
                                               "-logengine", "-loggtp"}),
                            dir.path(), "boardsize 9\nclear_board\ntime_settings 300 0 0\nplay b e5\ngenmove w\nquit\n",
                            mpi_child_env());
        program_run run = child.wait(CLUSTER_TIMEOUT_MS);
        ASSERT_FALSE(run.timed_out);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        std::smatch answer;
        ASSERT_TRUE(std::regex_match(run.output, answer, std::regex("=\n\n=\n\n=\n\n=\n\n= ([A-HJ][1-9])\n\n=\n\n")))
            << run.output;
        std::string vertex = answer[1];
        vertex[0] = static_cast<char>(vertex[0] - 'A' + 'a');

        for (int r = 0; r < ranks; ++r) {
            SCOPED_TRACE(testing::Message() << "rank " << r);
            const std::string log = read_bytes(dir.path() / ("gtpvelm-log" + std::to_string(r) + ".txt"));
            EXPECT_NE(log.find("#my_rank " + std::to_string(r) + ", nodes " + std::to_string(ranks) + ", group size "
                               + std::to_string(ranks) + ", uct_pair 0\n"),
                      std::string::npos)
                << log;
            const search_counts c = read_counts(log);
            ASSERT_TRUE(c.found) << log;
            EXPECT_EQ(c.playouts, PLAYOUTS);
            // The root holds the other ranks' simulations as well as its own.
            EXPECT_GT(c.root_visits, c.playouts + 1000) << log;
            EXPECT_FALSE(std::regex_search(log, mpi_failure)) << log;
            EXPECT_EQ(log.find("refused"), std::string::npos) << log;
            EXPECT_EQ(log.find("without the cluster"), std::string::npos) << log;
            std::smatch gather;
            const bool gathered = std::regex_search(
                log, gather,
                std::regex("#UCT gather from " + std::to_string(ranks)
                           + R"( nodes changes move from [a-hj][1-9] +to ([a-hj][1-9]) +with (\d+) visits\n)"));
            if (r == 0) {
                ASSERT_TRUE(gathered) << log;
                // Rank 0 answers the gathered move, and it stands on more visits than one
                // rank's whole search.
                EXPECT_EQ(std::string(gather[1]), vertex);
                EXPECT_GT(std::stol(gather[2]), PLAYOUTS);
            } else {
                EXPECT_FALSE(gathered) << log;
            }
        }
    }
}

// The second search reports the pair the first one set, and both searches exchange.
TEST(ClusterExchange, FourRanksSearchTwiceAndQuit)
{
    work_dir dir;
    child_process child(mpi_launch(4, {"-threads", "1", "-memory", "200", "-playouts", "2000", "-logengine"}),
                        dir.path(), "boardsize 9\nclear_board\ntime_settings 300 0 0\nplay b e5\ngenmove w\ngenmove b\nquit\n",
                        mpi_child_env());
    program_run run = child.wait(CLUSTER_TIMEOUT_MS);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(testing::Message() << "rank " << r);
        const std::string log = read_bytes(dir.path() / ("gtpvelm-log" + std::to_string(r) + ".txt"));
        EXPECT_NE(log.find("#my_rank " + std::to_string(r) + ", nodes 4, group size 4, uct_pair 2\n"),
                  std::string::npos)
            << log;
        const std::regex stats(R"(#(\d+) \(\d+ \d+ \d+ \d+\) playouts,[^]*?#node visits (\d+),)");
        int searches = 0;
        for (auto it = std::sregex_iterator(log.begin(), log.end(), stats); it != std::sregex_iterator(); ++it) {
            ++searches;
            EXPECT_GT(std::stol((*it)[2]), std::stol((*it)[1])) << log;
        }
        EXPECT_EQ(searches, 2) << log;
        EXPECT_FALSE(std::regex_search(log, mpi_failure)) << log;
    }
    const std::string log0 = read_bytes(dir.path() / "gtpvelm-log0.txt");
    const std::regex gather("#UCT gather from 4 nodes");
    EXPECT_EQ(std::distance(std::sregex_iterator(log0.begin(), log0.end(), gather), std::sregex_iterator()), 2);
}

// A rank that cannot have the search's memory (its address space is limited) passes;
// the ranks learn it before any worker starts, so each searches on its own, nobody
// waits for an exchange or a gather that never comes, and rank 0's move stands.
TEST(ClusterExchange, RankWithoutMemoryLetsTheOthersSearchAlone)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    work_dir dir;
    const std::string program = velm_program();
    const std::string args = "-threads 1 -memory 200 -playouts 2000 -logengine";
    const std::vector<std::string> argv = {"mpiexec", "--allow-run-as-root", "--oversubscribe", "-n", "1", program,
                                           "-threads", "1", "-memory", "200", "-playouts", "2000", "-logengine",
                                           ":", "-n", "1", "sh", "-c",
                                           "ulimit -v 90000; exec '" + program + "' " + args};
    child_process child(argv, dir.path(),
                        "boardsize 9\nclear_board\ntime_settings 300 0 0\nplay b e5\ngenmove w\nquit\n",
                        mpi_child_env());
    program_run run = child.wait(CLUSTER_TIMEOUT_MS);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    std::smatch answer;
    ASSERT_TRUE(std::regex_match(run.output, answer, std::regex("=\n\n=\n\n=\n\n=\n\n= ([A-HJ][1-9])\n\n=\n\n")))
        << run.output;
    std::string vertex = answer[1];
    vertex[0] = static_cast<char>(vertex[0] - 'A' + 'a');
    const std::string log0 = read_bytes(dir.path() / "gtpvelm-log0.txt");
    const std::string log1 = read_bytes(dir.path() / "gtpvelm-log1.txt");
    // How much of the limit MPI itself takes depends on the machine.
    if (log1.find("Start search move") != std::string::npos)
        GTEST_SKIP() << "the address-space limit left rank 1 its search";
    EXPECT_NE(log0.find("#MPI: another rank cannot search, this search runs without the cluster\n"),
              std::string::npos)
        << log0;
    EXPECT_NE(log0.find("#Start search move 2"), std::string::npos) << log0;
    EXPECT_EQ(log0.find("UCT gather"), std::string::npos) << log0;
    EXPECT_NE(log0.find("#Moves received via MPI: \n# " + vertex + " pass\n"), std::string::npos) << log0;
}

}  // namespace
