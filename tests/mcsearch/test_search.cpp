// Search driver: time targets, stop rules, and whole searches on one thread with a
// playout limit: a legal move, a winning capture, the pass of a finished game,
// resignation, a search without memory, a stop by time, and the two SGF traces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/levels.h"
#include "board/state.h"
#include "mc_fixture.h"
#include "movegen/movegen.h"
#include "platform/platform.h"
#include "engine/engine.h"

namespace {

using mc_fixture::point;

TEST(SearchTime, Targets)
{
    struct row {
        uint32_t time_ms;
        int stones;
        int size;
        int moves;
        uint32_t expected;
    };
    const row rows[] = {
        {3100 * 13, 0, 9, 40, 1950},           // 3100 - 500, then three quarters
        {8000, 2, 19, 100, 3000},              // 7000 / 2 = 3500, less 500
        {1200000, 0, 19, 100, 16642},          // 1200000 / (120 - 50), less 500
        {1200000, 0, 19, 4, 2166},             // 10169 x 6 / 18 = 3389 - 500, three quarters
        {600000, 0, 19, 400, 19500},           // at least 30 moves to go
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.expected);
        EXPECT_EQ(uct_time_target(r.time_ms, r.stones, r.size, r.moves), r.expected);
    }
}

TEST(SearchStop, Rules)
{
    auto root = std::make_unique<uct_node>();
    root->candidates = 3;
    root->children = 3;
    auto set = [&](uint32_t a, uint32_t b, uint32_t c) {
        root->child[0].visits = a;
        root->child[1].visits = b;
        root->child[2].visits = c;
        for (int i = 0; i < 3; ++i)
            root->child[i].rate = 0.5f;
    };
    struct row {
        const char* name;
        uct_stop_state st;
        std::array<uint32_t, 3> visits;
        int expected;
    };
    const row rows[] = {
        {"playout limit", {2000, 1000, 10, 1000, 2000, true, false}, {500, 500, 500}, 1},
        {"flag cleared", {1000, 500, 10, 1000, 9000, false, false}, {300, 300, 300}, 1},
        {"time up", {1000, 500, 1001, 1000, 9000, true, false}, {300, 300, 300}, 1},
        {"clear win", {5000, 4800, 300, 1000, 90000, true, false}, {2000, 2000, 1000}, 1},
        {"clear win too soon", {4000, 3900, 300, 1000, 90000, true, false}, {2000, 1000, 1000}, 0},
        {"before half time", {6000, 3000, 400, 1000, 90000, true, false}, {5990, 5, 5}, 0},
        {"pool dry", {6000, 3000, 600, 1000, 90000, true, true}, {2000, 2000, 2000}, 1},
        // The second can still gain (100000 - 60000) x 200000 / 60000 = 133333 visits,
        // a product beyond 32 bits before the division (which would make it 61750).
        {"lead holds", {200000, 100000, 60000, 100000, 1000000, true, false}, {200000, 0, 60000}, 1},
        {"lead may go", {200000, 100000, 60000, 100000, 1000000, true, false}, {190000, 0, 60000}, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        set(r.visits[0], r.visits[1], r.visits[2]);
        EXPECT_EQ(uct_should_stop(r.st, *root), r.expected) << r.name;
    }
    // A proven win stops from 10000 simulations on.
    set(10, 10, 10);
    uct_set_proven(root->child[1], 0.95);
    EXPECT_EQ(uct_should_stop({10000, 5000, 10, 100000, 900000, true, false}, *root), 1);
    EXPECT_EQ(uct_should_stop({9000, 4500, 10, 100000, 900000, true, false}, *root), 0);
}

uint32_t fake_now = 0;
uint32_t fake_clock()
{
    fake_now += 10000;
    return fake_now;
}

// Searches on one thread with a playout limit, on an engine game given as diagram.
class SearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every search rewrites its two trace files in the working directory; each test
        // works in a folder of its own, so tests run in parallel never share them.
        home = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "search-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        work = pattern;
        std::filesystem::current_path(work);
        ASSERT_EQ(uct_init_threads(1000), 1);
        cpus = 1;
        memory_mb = 20;
        play_level = 6;
        uct_clock = &tick_count;
    }
    void TearDown() override
    {
        uct_shutdown();
        uct_clock = &tick_count;
        std::filesystem::current_path(home);
        std::error_code ignored;
        std::filesystem::remove_all(work, ignored);
    }

    std::filesystem::path home;
    std::filesystem::path work;

    // The diagram's stones become the engine's search moves; colour moves next.
    void game(const char* diagram, int komi_whole, int playouts)
    {
        std::vector<std::string> r = mc_fixture::rows(diagram);
        size = static_cast<int>(r.size());
        uct_new_game(size, 1, playouts);
        komi_fiftieths = komi_whole * 50;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (r[y][x] == 'X' || r[y][x] == 'O') {
                    search_moves[search_move_count] = point(x, y);
                    search_move_color[search_move_count++] = r[y][x] == 'X' ? MC_BLACK : MC_WHITE;
                }
            }
        }
        stones = r;
    }
    bool empty_at(int engine_point) const
    {
        return engine_point == PASS || stones[engine_point / size][engine_point % size] == '.'
               || stones[engine_point / size][engine_point % size] == '*';
    }
    int engine(int x, int y) const { return y * size + x; }

    int size = 9;
    std::vector<std::string> stones;
};

using mc_fixture::MIDDLE_GAME;

TEST_F(SearchTest, ChoosesALegalMove)
{
    game(MIDDLE_GAME, 7, 2000);
    float rate = -1;
    int move = uct_search(MC_BLACK, 0, RULES_CHINESE, 600000, 0, 0, 0, 1, &rate);
    EXPECT_NE(move, PASS);
    EXPECT_TRUE(empty_at(move)) << move;
    EXPECT_GT(rate, 0.0f);
    EXPECT_LT(rate, 1.0f);
    EXPECT_EQ(uct_last_status, UCT_SEARCHED);
    EXPECT_EQ(search_playouts[search_move_count], 2000);
    EXPECT_TRUE(gc_running.load());
    uct_wait_gc();
}

TEST_F(SearchTest, CapturesAStringInAtariThatDecidesTheGame)
{
    // White's big string has one liberty at '*'; taking it wins the board.
    game("XXXXXXXXX\n"
         "XOOOOOOOX\n"
         "XOXXXXXOX\n"
         "XOX...XOX\n"
         "XOX...XOX\n"
         "XOXXXXXOX\n"
         "XOOOOOOOX\n"
         "XXXXOXXXX\n"
         "...X*X...\n",
         7, 3000);
    float rate = 0;
    int move = uct_search(MC_BLACK, 0, RULES_CHINESE, 600000, 0, 0, 0, 1, &rate);
    EXPECT_EQ(move, engine(4, 8));
    EXPECT_GT(rate, 0.5f);
}

TEST_F(SearchTest, PassesWhenTheGameIsOver)
{
    game(mc_fixture::FINISHED_GAME, 7, 2000);
    float rate = 0;
    EXPECT_EQ(uct_search(MC_BLACK, 0, RULES_CHINESE, 600000, 0, 0, 0, 1, &rate), PASS);
    int16_t move = 0;
    EXPECT_EQ(generate_move(0, MC_BLACK, 0, RULES_CHINESE, &move, NOSQUARE, 600000, 0, 6, 0, 0, nullptr, 0, 1, 1),
              GENERATE_MOVE);
    EXPECT_EQ(move, PASS);
}

TEST_F(SearchTest, ResignsWhenHopeless)
{
    // White's two living walls leave Black nothing.
    game("OOOOOOOOO\n"
         "O.OO.OO.O\n"
         "OOOOOOOOO\n"
         ".........\n"
         "....X....\n"
         ".........\n"
         "OOOOOOOOO\n"
         "O.OO.OO.O\n"
         "OOOOOOOOO\n",
         7, 2000);
    int16_t move = NOSQUARE;
    float rate = 1;
    uct_search(MC_BLACK, 0, RULES_CHINESE, 600000, 0, 0, 0, 1, &rate);
    EXPECT_LT(rate, 0.05f);
    EXPECT_EQ(generate_move(0, MC_BLACK, 0, RULES_CHINESE, &move, NOSQUARE, 600000, 0, 6, 0, 0, nullptr, 0, 1, 1),
              GENERATE_RESIGN);
    EXPECT_TRUE(empty_at(move));
    // Without leave to resign the search's move is played.
    EXPECT_EQ(generate_move(0, MC_BLACK, 0, RULES_CHINESE, &move, NOSQUARE, 600000, 0, 6, 0, 0, nullptr, 0, 1, 0),
              GENERATE_MOVE);
}

TEST_F(SearchTest, NoMemoryPassesWithoutResigning)
{
    game(MIDDLE_GAME, 100, 2000);
    memory_mb = 4;
    float rate = 0.7f;
    EXPECT_EQ(uct_search(MC_BLACK, 0, RULES_CHINESE, 600000, 0, 0, 0, 1, &rate), PASS);
    EXPECT_EQ(rate, 0.0f);
    EXPECT_EQ(uct_last_status, UCT_NO_MEMORY);
    int16_t move = 0;
    EXPECT_EQ(generate_move(0, MC_BLACK, 0, RULES_CHINESE, &move, NOSQUARE, 600000, 0, 6, 0, 0, nullptr, 0, 1, 1),
              GENERATE_MOVE);
    EXPECT_EQ(move, PASS);
}

TEST_F(SearchTest, StopsWhenTheTimeIsUp)
{
    game(MIDDLE_GAME, 7, 1000000);
    uct_clock = &fake_clock;
    float rate = 0;
    uct_search(MC_BLACK, 0, RULES_CHINESE, 60000, 0, 0, 0, 1, &rate);
    // Every reading of the clock is 10 s later: the first reading of the time ends the
    // search, long before the first stop test.
    EXPECT_EQ(search_playouts[search_move_count], UCT_TIME_CHECK_SIMS);
}

// Checks the SGF shape: one game tree, nodes of properties with bracketed values.
void expect_sgf(const std::string& text, const std::string& komi)
{
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text.substr(0, 7), "(;GM[1]");
    EXPECT_EQ(text.substr(text.size() - 2), ")\n");
    EXPECT_NE(text.find("KM[" + komi + "]"), std::string::npos);
    int depth = 0;
    bool in_value = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (in_value) {
            if (ch == '\\')
                ++i;
            else if (ch == ']')
                in_value = false;
        } else if (ch == '[') {
            in_value = true;
        } else if (ch == '(') {
            ++depth;
        } else if (ch == ')') {
            --depth;
        } else {
            EXPECT_TRUE(ch == ';' || ch == '\n' || std::isupper(static_cast<unsigned char>(ch))) << i;
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_FALSE(in_value);
}

std::string read_file(const char* name)
{
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The trace gives the game's komi as it stands, halves and negative values included.
TEST_F(SearchTest, TraceKomiIsTheGames)
{
    const struct {
        int fiftieths;
        const char* text;
    } cases[] = {{375, "7.5"}, {350, "7"}, {0, "0"}, {-275, "-5.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        game(MIDDLE_GAME, 0, 100);
        komi_fiftieths = c.fiftieths;
        mc_board* b = uct_new_board(0, MC_BLACK);
        ASSERT_NE(b, nullptr);
        uct_write_sgf(*b, 0, "last-position.sgf");
        mc_free(b);
        expect_sgf(read_file("last-position.sgf"), c.text);
    }
}

TEST_F(SearchTest, TracesAreSgf)
{
    game(MIDDLE_GAME, 6, 2000);
    float rate = 0;
    uct_search(MC_BLACK, 0, RULES_CHINESE, 600000, 0, 0, 0, 1, &rate);
    std::string position = read_file("last-position.sgf");
    expect_sgf(position, "6");
    // Only game moves, each with its type comment.
    size_t moves = 0;
    for (size_t at = position.find(";B["); at != std::string::npos; at = position.find(";B[", at + 1))
        ++moves;
    for (size_t at = position.find(";W["); at != std::string::npos; at = position.find(";W[", at + 1))
        ++moves;
    size_t games = 0;
    for (size_t at = position.find("C[Game]"); at != std::string::npos; at = position.find("C[Game]", at + 1))
        ++games;
    EXPECT_EQ(moves, 8u);
    EXPECT_EQ(games, 8u);
    EXPECT_NE(position.find(";B[cc]C[Game]"), std::string::npos);

    std::string playout = read_file("last_playout.sgf");
    expect_sgf(playout, "6");
    EXPECT_NE(playout.find("parent visits"), std::string::npos);
    EXPECT_NE(playout.find("C[PO "), std::string::npos);
}

}  // namespace
