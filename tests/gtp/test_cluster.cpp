// The program under the MPI launcher: rank 0 reads and replies, every rank runs each
// line and keeps its own log file, and the end of input ends every rank.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "program_runner.h"

namespace {

TEST(Cluster, TwoRanksAnswerOnceAndQuit)
{
    work_dir dir;
    program_run run = run_program(mpi_launch(2, {"-loggtp", "-logengine"}), dir.path(),
                                  read_bytes(transcript_dir() / "cluster.in"), mpi_child_env());
    EXPECT_FALSE(run.timed_out);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, read_bytes(transcript_dir() / "cluster.out"));
    EXPECT_EQ(read_bytes(dir.path() / "gtpvelm-log0.txt"), read_bytes(transcript_dir() / "cluster_rank0.log"));
    EXPECT_EQ(read_bytes(dir.path() / "gtpvelm-log1.txt"), read_bytes(transcript_dir() / "cluster_rank1.log"));
}

TEST(Cluster, EndOfInputEndsEveryRank)
{
    work_dir dir;
    program_run run = run_program(mpi_launch(2, {}), dir.path(),
                                  read_bytes(transcript_dir() / "cluster_end_of_input.in"), mpi_child_env());
    EXPECT_FALSE(run.timed_out);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, read_bytes(transcript_dir() / "cluster_end_of_input.out"));
}

// Rank 0 failing to open its connection tells the other ranks to end, so that every
// rank finishes instead of waiting for a line.
TEST(Cluster, ConnectionFailureEndsEveryRank)
{
    work_dir dir;
    program_run run = run_program(mpi_launch(2, {"-c", "-listen", "0"}), dir.path(), "", mpi_child_env());
    EXPECT_FALSE(run.timed_out);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.output.find("#Port 0 is out of range 1-65535\n"), std::string::npos) << run.output;
}

// A generated move: rank 0 gathers every rank's move and logs them, every rank plays
// rank 0's move, and only rank 0 answers it.
TEST(Cluster, GeneratedMoveIsGatheredAndShared)
{
    work_dir dir;
    program_run run = run_program(mpi_launch(2, {"-threads", "1", "-playouts", "200", "-logengine", "-loggtp"}),
                                  dir.path(), "boardsize 9\ntime_settings 10 0 0\ngenmove b\nquit\n",
                                  mpi_child_env());
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    std::smatch answer;
    ASSERT_TRUE(std::regex_match(run.output, answer, std::regex("=\n\n=\n\n= ([A-HJ][1-9])\n\n=\n\n")))
        << run.output;
    std::string vertex = answer[1];
    std::string lower = vertex;
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    std::string log0 = read_bytes(dir.path() / "gtpvelm-log0.txt");
    std::string log1 = read_bytes(dir.path() / "gtpvelm-log1.txt");
    EXPECT_TRUE(std::regex_search(log0, std::regex("#Moves received via MPI: \n# " + lower + " [a-hj][1-9]\n")))
        << log0;
    EXPECT_EQ(log1.find("Moves received via MPI"), std::string::npos);
    EXPECT_NE(log1.find("not sending: = " + vertex + "\n"), std::string::npos) << log1;
}

TEST(Cluster, OneRankIsNoCluster)
{
    work_dir dir;
    program_run run = run_program(mpi_launch(1, {}), dir.path(), "quit\n", mpi_child_env());
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, read_bytes(transcript_dir() / "cluster_alone.out"));
}

} // namespace
