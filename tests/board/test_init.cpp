// Engine start-up with and without the learning files, and new games after a played
// game.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "board/board.h"
#include "analysis/analysis.h"
#include "engine/engine.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"
#include "platform/log.h"
#include "mcsearch/mcsearch.h"
#include "movegen/joseki.h"
#include "movegen/learn.h"
#include "analysis/patterns.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;

// Start-up points the matcher at the built-in patterns and moves the level; the other
// board tests run without patterns at level 0, so both are put back afterwards.
class InitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test name in the path keeps the tests of this fixture out of each other's
        // directories.
        dir = std::filesystem::temp_directory_path() /
              ("velm-init-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an earlier run would let the test without learning files find some, so the
        // directory is emptied first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        prefix = dir.string() + "/";
    }

    void TearDown() override
    {
        learn_free();
        pattern_records = nullptr;
        pattern_moves = nullptr;
        pattern_chains = nullptr;
        pattern_index = nullptr;
        pattern_start_general = nullptr;
        pattern_start_edge = nullptr;
        pattern_start_corner = nullptr;
        pattern_count = 0;
        pattern_move_count = 0;
        pattern_chain_count = 0;
        play_level = 0;
        // The tables have to be rebuilt after play_level is set back, or they would still be those
        // of the level that start-up chose.
        build_level_tables();
        std::filesystem::remove_all(dir);
    }

    // init_engine with the engine log on standard output; returns its result and
    // leaves the log in log_text.
    int start(int memory)
    {
        // The flag is raised only around the call and put back afterwards, so other tests keep
        // their own setting.
        uint8_t saved = send_comments;
        send_comments = 1;
        testing::internal::CaptureStdout();
        int r = init_engine(prefix.c_str(), memory, 1000);
        log_text = testing::internal::GetCapturedStdout();
        send_comments = saved;
        return r;
    }

    std::filesystem::path dir;
    std::string prefix;
    std::string log_text;
};

// The state both start-ups must reach, whether or not learning files were found. Komi is kept in
// fiftieths of a point: 325 is 6.5 points, and komi_points drops the fraction to give 6.
void expect_first_game()
{
    EXPECT_EQ(board_size, 19);
    EXPECT_EQ(move_count, 0);
    EXPECT_EQ(komi_fiftieths, 325);
    EXPECT_EQ(komi_points, 6);
    EXPECT_EQ(play_level, 2);
    EXPECT_EQ(changed_count, 0);
    EXPECT_EQ(search_size, 19);
    EXPECT_NE(pattern_count, 0);
    EXPECT_NE(joseki_tree, nullptr);
    EXPECT_EQ(board_check(), BOARD_CHECK_OK);
}

TEST_F(InitTest, WithoutLearningFilesStartUpFinishesAndReportsIt)
{
    EXPECT_EQ(start(1000), INIT_NO_LEARNING);
    EXPECT_NE(log_text.find("Can't open gamedb.dat file"), std::string::npos);
    EXPECT_EQ(learn_loaded, 0);
    expect_first_game();
    // 1000 MB less the learning tables' fixed 406,544 words (3 MB) and 3 MB kept back.
    EXPECT_EQ(memory_mb, 994);
    // A second start in the same process has to work as well. Here 2042 is 2048 less the same 3
    // and 3 MB, so the request for 100000 is cut down.
    EXPECT_EQ(start(100000), INIT_NO_LEARNING);
    EXPECT_EQ(memory_mb, 2042);
}

TEST_F(InitTest, WithLearningFiles)
{
    // The files must exist before start-up, since their presence is what turns the result into
    // INIT_OK.
    ASSERT_EQ(learn_create_missing_files(prefix.c_str()), 0);
    EXPECT_EQ(start(1000), INIT_OK);
    EXPECT_EQ(learn_loaded, 1);
    expect_first_game();
    int64_t p = learn_header[LEARN_WORD_POSITIONS];
    int64_t m = learn_header[LEARN_WORD_MOVES];
    // Words are 8 bytes and the division rounds down. With p and m both zero, 3252352 / 1048576
    // gives 3, and 1000 - 3 - 3 is the 994 of the test above.
    EXPECT_EQ(memory_mb, 1000 - 8 * (m + 4 * p + 406544) / 1048576 - 3);
}

TEST(NewGameAfterPlay, SecondGameResetsTheGamePath)
{
    joseki_init();
    new_game(13, 325, 1, 1000);
    ab::snapshot fresh;
    auto first_block = move_hashes[0];
    // Covers the first and the last point of the board, 0 and 168. All five numbers are even, so p
    // & 1 gives the same color each time.
    for (int p : {0, 14, 28, 100, 168})
        ASSERT_EQ(try_move(p, p & 1, 0, nullptr, 0), TRY_MOVE_PLAYED);
    ASSERT_EQ(try_move(PASS, BLACK, 0, nullptr, 0), TRY_MOVE_PLAYED);
    // Both values must have moved away from zero, or the checks after the second new_game would
    // prove nothing.
    ASSERT_NE(search_move_count, 0);
    ASSERT_NE(pass_score, 0);

    // The opposite komi shows truncation toward zero, -6.5 to -6, and the snapshots must still
    // match despite it.
    new_game(13, -325, 1, 1000);
    EXPECT_EQ(komi_points, -6);
    EXPECT_EQ(ab::snapshot().diff(fresh), "");
    EXPECT_EQ(search_move_count, 0);
    EXPECT_EQ(search_size, 13);
    EXPECT_EQ(changed_count, 0);
    EXPECT_EQ(army_rebuild_points, EOL);
    EXPECT_EQ(move_hashes[0], first_block);
    // A minimum above its maximum is an empty rectangle: nothing is marked as changed.
    EXPECT_GT(dirty_xmin, dirty_xmax);
    EXPECT_GT(dirty_ymin, dirty_ymax);
}

} // namespace
