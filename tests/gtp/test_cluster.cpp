// The program under the MPI launcher: rank 0 reads and replies, every rank runs each
// line and keeps its own log file, and the end of input ends every rank.
#include <gtest/gtest.h>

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

TEST(Cluster, OneRankIsNoCluster)
{
    work_dir dir;
    program_run run = run_program(mpi_launch(1, {}), dir.path(), "quit\n", mpi_child_env());
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, read_bytes(transcript_dir() / "cluster_alone.out"));
}

} // namespace
