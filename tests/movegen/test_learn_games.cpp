// Learning games: synthetic games replayed, stored in gamedb.dat and learned into the
// tables, found again by the lookups and the reports, saved and reloaded; refused games,
// the whole-game switch, the counts' caps, the tables' growth, and stores and saves
// that fail.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/geometry.h"
#include "board/point_text.h"
#include "board/state.h"
#include "engine/engine.h"
#include "learn_games.h"
#include "movegen/learn.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using learn_games::make_game;
using learn_games::replay;

// Points are numbered with a row length of 19, so at(3, 3) is 3 * 19 + 3 = 60.
constexpr int at(int row, int column)
{
    return row * 19 + column;
}

// Ten moves in the upper left corner that the three 19x19 games share.
const std::vector<int> OPENING = {at(3, 3), at(2, 5), at(5, 2), at(4, 5), at(5, 4),
                                  at(6, 3), at(3, 6), at(2, 2), at(6, 6), at(7, 4)};

// Reads in binary, so the "\r\n" that one report writes is compared byte for byte. A file that
// does not exist reads as an empty string, which is what lets a test expect no log output after
// clear_logs.
std::string read_text(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using move_list = std::vector<std::pair<int, int>>;

// learned_moves_here for color, sorted.
move_list continuations(int color, int* game = nullptr, std::array<int, LEARN_RESULTS>* results = nullptr)
{
    // Left uninitialised: only the first n entries, those the lookup says it filled, are read
    // below.
    std::array<learned_move, LEARN_MAX_CONTINUATIONS> moves;
    int strength = 0;
    std::array<int, LEARN_RESULTS> counts;
    int number = 0;
    int n = learned_moves_here(color, moves, strength, counts, number);
    move_list out;
    for (int i = 0; i < n; i++)
        out.emplace_back(moves[i].point, moves[i].count);
    // The order the lookup returns moves in is not part of what is tested, so expected lists are
    // compared sorted by point.
    std::sort(out.begin(), out.end());
    if (game)
        *game = number;
    if (results)
        *results = counts;
    return out;
}

// The continuation of game after its first k moves, as found on the board.
move_list continuations_after(const stored_game& game, int k, int* number = nullptr,
                              std::array<int, LEARN_RESULTS>* results = nullptr)
{
    // Moves are numbered from 0, so with k moves on the board the colour to play is colors[k] and
    // the game's own continuation is points[k]. k must therefore be below the game's move count.
    // The board stays at this position afterwards, and some tests go on from there.
    replay(game, k);
    return continuations(game.colors[k], number, results);
}

// Gives each test its own temporary directory with newly created, empty tables. The tables, the
// header, the log path and the board are global, so everything changed here has to be put back in
// TearDown or it would leak into the next test.
class LearnGamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's, so it needs a writable string, and the
        // directory is known only after the call.
        std::string pattern = (fs::temp_directory_path() / "velm-learn-games-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Joining with an empty name adds the trailing separator, so the prefix can be put
        // straight in front of a file name.
        prefix_ = (dir_ / "").string();
        saved_log_path_ = log_path;
        saved_log_engine_ = log_engine;
        std::snprintf(log_path.data(), log_path.size(), "%s", (dir_ / "log.txt").c_str());
        log_engine = 1;
        // The two calls report success differently: creating the files gives 0, loading gives 1.
        // The files must exist before the load.
        ASSERT_EQ(learn_create_missing_files(prefix_.c_str()), 0);
        ASSERT_EQ(load(), 1);
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion may leave the write limit set, so it is lifted
        // here too; -1 means no limit.
        learn_write_limit = -1;
        learn_free();
        // The counts live in the header, apart from the tables just freed, so they are cleared
        // separately.
        learn_header = {};
        log_path = saved_log_path_;
        log_engine = saved_log_engine_;
        // Some tests leave a 9x9 position on the board; this puts a new 19x19 game in its place.
        new_game(19, 325, 1, 1000);
        // The error_code form keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Replaces what is in memory with what the files hold, so anything learned but not saved is
    // gone afterwards.
    int load()
    {
        return learn_load(prefix_.c_str());
    }
    std::string learnlog() const
    {
        return read_text(dir_ / "learnlog.txt");
    }
    std::string log() const
    {
        return read_text(dir_ / "log.txt");
    }
    // Called just before the step under test, so that a comparison with the whole log sees only
    // the lines of that step.
    void clear_logs()
    {
        std::error_code ignored;
        fs::remove(dir_ / "learnlog.txt", ignored);
        fs::remove(dir_ / "log.txt", ignored);
    }
    // Counts the games learned in memory, which can differ from the number of records in
    // gamedb.dat.
    int games() const
    {
        return learn_header[LEARN_WORD_GAMES];
    }

    fs::path dir_;
    std::string prefix_;
    std::array<char, LOG_PATH_SIZE> saved_log_path_{};
    int32_t saved_log_engine_ = 0;
};

// Three games that share an opening in the upper left corner, learned whole: the lookups
// find each continuation with its count on the board and on a mirrored board, the
// corner report names and marks them, a mirrored copy is refused as stored, and the
// tables saved and loaded again give the same answers.
TEST_F(LearnGamesTest, ThreeGamesAreFoundAgainBeforeAndAfterSaving)
{
    // The second argument is the seed for the moves after the opening: different seeds make the
    // games go separate ways from move 10 on.
    const stored_game played[] = {make_game(19, 11, 200, OPENING, "first.sgf"),
                                  make_game(19, 12, 180, OPENING, "second.sgf"),
                                  make_game(19, 13, 220, OPENING, "third.sgf")};
    // The lookup after ten moves expects three different continuations with a count of 1 each. If
    // two games happened to agree on move 10 they would share one entry with a count of 2.
    ASSERT_NE(played[0].points[10], played[1].points[10]);
    ASSERT_NE(played[0].points[10], played[2].points[10]);
    ASSERT_NE(played[1].points[10], played[2].points[10]);
    // The order matters: games are numbered from 0 as they are stored, and the checks below expect
    // first.sgf as 0 and third.sgf as 2.
    for (const stored_game& game : played)
        learn_check_game(game, 1);
    EXPECT_EQ(games(), 3);
    std::string lines = learnlog();
    EXPECT_NE(lines.find("Added 199 positions from 199 moves in first.sgf."), std::string::npos) << lines;
    EXPECT_NE(lines.find("Total games 3, positions "), std::string::npos) << lines;
    EXPECT_EQ(log(), "") << "the summary goes to learnlog.txt only";

    // Run once on the tables as learned and once after a save and a load, so that both must give
    // the same answers.
    auto expect_answers = [&](const char* when) {
        SCOPED_TRACE(when);
        int number = -1;
        std::array<int, LEARN_RESULTS> results{};
        // Inside the opening all three played the same move.
        EXPECT_EQ(continuations_after(played[0], 6, &number, &results), (move_list{{OPENING[6], 3}}));
        // With several games in the same position, the number given is that of the first one
        // stored.
        EXPECT_EQ(number, 0);
        // The sum is checked because each game counts under exactly one result, whichever result
        // it was given.
        EXPECT_EQ(results[0] + results[1] + results[2], 3);
        // Where they part, each move once.
        move_list parted = {{played[0].points[10], 1}, {played[1].points[10], 1}, {played[2].points[10], 1}};
        std::sort(parted.begin(), parted.end());
        EXPECT_EQ(continuations_after(played[1], 10), parted);
        // Later, one game's own line; not the other colour's move.
        EXPECT_EQ(continuations_after(played[2], 150, &number), (move_list{{played[2].points[150], 1}}));
        EXPECT_EQ(number, 2);
        // The board still stands at move 150 of the third game, so only the colour asked for has
        // changed.
        EXPECT_TRUE(continuations(1 - played[2].colors[150]).empty());
        // The record of a learned position, found by its eight whole-board hashes.
        replay(played[0], 30);
        std::array<uint64_t, 8> hashes;
        // The hashes of the eight symmetries are the even entries 0, 2, up to 14 of the current
        // move's row.
        for (int i = 0; i < 8; i++)
            hashes[i] = move_hashes[move_count][2 * i];
        int record = 0;
        int canonical = -1;
        int symmetries = 0;
        learn_find_position(hashes, record, canonical, symmetries);
        EXPECT_NE(record, 0);
        // By move 30 the position has no symmetry of its own, so just one of the eight hashes is
        // the smallest. That one is the canonical view under which the position is stored.
        EXPECT_EQ(symmetries, 1);
        EXPECT_EQ(hashes[canonical], *std::min_element(hashes.begin(), hashes.end()));
        // Eight equal hashes that belong to no learned position: the lookup gives record 0,
        // meaning not found, and all eight tie for the smallest, hence 8 symmetries.
        hashes.fill(~uint64_t{0} - 1);
        learn_find_position(hashes, record, canonical, symmetries);
        EXPECT_EQ(record, 0);
        EXPECT_EQ(symmetries, 8);
        // The mirrored board finds the mirrored move.
        stored_game mirror = learn_games::transformed(played[1], 4, "mirror.sgf");
        // The position was learned in the orientation of second.sgf, so the stored move has to be
        // turned back to the board in hand before it is returned.
        EXPECT_EQ(continuations_after(mirror, 120), (move_list{{mirror.points[120], 1}}));

        // The reports after six moves of the opening: the corner seen in all three games,
        // the half boards in the two that found the first one's line; the seventh move
        // marked, last by the half boards.
        replay(played[0], 6);
        clear_logs();
        std::array<char, MAX_POINTS> marks;
        // A filler that the reports do not use as a mark: finding none left shows that the whole
        // array was overwritten, not just the points with a continuation.
        marks.fill('x');
        learn_region_reports(played[0].colors[6], marks);
        EXPECT_EQ(marks[OPENING[6]], 'h');
        EXPECT_EQ(std::count(marks.begin(), marks.end(), 'x'), 0);
        EXPECT_GT(std::count(marks.begin(), marks.end(), engine_text(25, 54)[11]), 0);
        std::string report = log();
        EXPECT_NE(report.find("#This upper left corner position seen 3 times.  Tenuki 0 times"), std::string::npos)
            << report;
        EXPECT_NE(report.find("#This upper half board position seen 2 times."), std::string::npos) << report;
        char text[POINT_TEXT_SIZE];
        std::string move_line = std::string(point_text(OPENING[6], text)) + ": 3 of 3.  Urgency 100%";
        EXPECT_NE(report.find(move_line), std::string::npos) << report;
    };
    expect_answers("learned");

    // A mirrored copy is the same game.
    clear_logs();
    // The transformation here differs from the one used for the lookups. The refusal must leave
    // the game count alone and write its one line in place of a summary.
    learn_check_game(learn_games::transformed(played[0], 6, "copy.sgf"), 1);
    EXPECT_EQ(learnlog(), "Ignoring duplicate game copy.sgf\n");
    EXPECT_EQ(games(), 3);

    learn_stats before;
    learn_stats_collect(before);
    // The load after the save is what makes the second round of checks read the files, not the
    // tables still in memory.
    ASSERT_EQ(learn_save(), 1);
    ASSERT_EQ(load(), 1);
    learn_stats after;
    learn_stats_collect(after);
    EXPECT_EQ(after.games, 3);
    EXPECT_EQ(after.positions, before.positions);
    EXPECT_EQ(after.moves, before.moves);
    EXPECT_EQ(after.signatures_used, before.signatures_used);
    EXPECT_EQ(after.categories, before.categories);
    EXPECT_GT(after.categories[LEARN_CORNER], 0);
    EXPECT_GT(after.categories[LEARN_HALF_BOARD], 0);
    expect_answers("saved and loaded again");

    stored_game game;
    // Only third.sgf reaches this position, so the game read back from the database can be
    // compared with it move by move. A return of 0 means the game was found.
    replay(played[2], 150);
    ASSERT_EQ(current_position_game(game), 0);
    EXPECT_STREQ(game.file_name.data(), "third.sgf");
    EXPECT_EQ(game.move_count, played[2].move_count);
    EXPECT_TRUE(std::equal(game.points.begin(), game.points.begin() + game.move_count, played[2].points.begin()));

    clear_logs();
    learn_log_stats();
    EXPECT_NE(log().find("#Games 3.  Duplicates used "), std::string::npos) << log();
    EXPECT_NE(log().find(" of 262144.  Memory used "), std::string::npos) << log();
}

// The report of a position seen in one game shows that game.
TEST_F(LearnGamesTest, ReportOfAPositionSeenOnceShowsItsGame)
{
    stored_game game = make_game(19, 21, 60, OPENING, "once.sgf");
    // Set before learning, because the report prints the stored copy of the game, not this object.
    game.result = GAME_BLACK_WON;
    // Codes above 10 are professional grades, so 13 prints as 3 Dan Pro.
    game.white_strength = 13;
    learn_check_game(game, 1);
    replay(game, 40);
    clear_logs();
    std::array<char, MAX_POINTS> marks{};
    learn_position_report(game.colors[40], LEARN_KIND_FULL_BOARD, marks, '*', LEARN_FULL_BOARD);
    char text[POINT_TEXT_SIZE];
    // The whole log is compared, so an extra or missing line fails too. The last line gives the
    // move played next, found in 1 of 1 games.
    EXPECT_EQ(log(), std::string("#full board:\r\nBlack: Ada Stone, 5 Dan Amateur\n"
                                 "#White: Bo Tenuki, 3 Dan Pro\n"
                                 "#Event: Harbour Open: 7/14/2023\n"
                                 "#File: once.sgf\n"
                                 "#Black wins\n#") +
                         point_text(game.points[40], text) + ": 1 of 1.  Urgency 100%\n");
    EXPECT_EQ(marks[game.points[40]], '*');
}

// Off 19x19 only whole-board positions are learned, and with whole 0 a game that leaves
// the known lines stops at the first new position past its fifth move.
TEST_F(LearnGamesTest, SmallBoardsAndTheStopOfAPartGame)
{
    stored_game known = make_game(9, 31, 40, {}, "known.sgf");
    learn_check_game(known, 1);
    learn_stats stats;
    learn_stats_collect(stats);
    // The position count includes record 0, which is never used for a position, so the whole-board
    // count is one less. The corner and half-board counts must both be 0.
    EXPECT_EQ(stats.categories, (std::array<int32_t, 3>{stats.positions - 1, 0, 0}));
    EXPECT_GT(stats.positions, 30);

    struct row {
        int parting; // the first move that differs from the known game
        const char* summary;
    };
    // Parting at move 8, the positions after 0 to 8 moves are known and the one after 9 is new, so
    // learning stops there: 10 positions, 1 new pattern, and new moves 8 and 9. Parting at move 2,
    // the positions after 3 and 4 moves are new but too early to stop at, so it ends after 5: 6
    // positions, 3 new patterns, and new moves 2 to 5.
    const row rows[] = {
        {8, "Added 10 positions from 9 moves in part.sgf.  1 new patterns, 2 new moves."},
        {2, "Added 6 positions from 5 moves in part.sgf.  3 new patterns, 4 new moves."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.parting);
        std::vector<int> opening(known.points.begin(), known.points.begin() + r.parting);
        // Any point other than the known move will do: point 0, or point 1 when the known game
        // plays at 0 here.
        int other = known.points[r.parting] == at(0, 0) ? 1 : 0;
        ASSERT_NE(known.points[r.parting], other);
        opening.push_back(other);
        stored_game part = make_game(9, 40 + static_cast<uint32_t>(r.parting), 40, opening, "part.sgf");
        // The figures in the rows hold only if the games part at exactly this move, so the test
        // stops if make_game did not keep the opening as given.
        ASSERT_EQ(part.points[r.parting], other);
        clear_logs();
        learn_check_game(part, 0);
        // Only the start of the log is compared, as more text follows the summary.
        EXPECT_EQ(learnlog().substr(0, std::string(r.summary).size()), r.summary) << learnlog();
    }
}

TEST_F(LearnGamesTest, RefusedGamesAreNotStored)
{
    struct row {
        const char* name;
        int black;
        int white;
        const char* line;
    };
    // Each row has one strength out of range and one within it, so a single bad side is enough to
    // refuse the game.
    const row rows[] = {
        {"a strength 0", 5, 0, "Bad strength 5 0 in game refused.sgf\n"},
        {"a strength past 19", 20, 3, "Bad strength 20 3 in game refused.sgf\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        stored_game game = make_game(19, 51, 30, {}, "refused.sgf");
        game.black_strength = r.black;
        game.white_strength = r.white;
        clear_logs();
        learn_check_game(game, 1);
        EXPECT_EQ(learnlog(), r.line);
        // Unlike the summary of a learned game, a refusal goes to the main log as well, there with
        // a leading '#'.
        EXPECT_EQ(log(), std::string("#") + r.line);
        EXPECT_EQ(games(), 0);
        // Empty tables have a position count of 1, because record 0 is reserved to mean none.
        EXPECT_EQ(learn_header[LEARN_WORD_POSITIONS], 1);
    }

    // Moves that cannot be replayed: the game is not learned.
    stored_game game = make_game(9, 52, 20, {}, "bad\x01moves.sgf");
    stored_game empty = game;
    empty.points[4] = NOSQUARE;
    clear_logs();
    learn_check_game(empty, 1);
    EXPECT_EQ(learnlog(), "Empty move 4 in game bad?moves.sgf\n");
    stored_game occupied = game;
    occupied.points[7] = occupied.points[2];
    clear_logs();
    learn_check_game(occupied, 1);
    EXPECT_EQ(learnlog(), "illegal move 7 in game bad?moves.sgf\n");
    // Moves 0 to 6 were played before the refusal, so the replay stops at the bad move and leaves
    // the board there.
    EXPECT_EQ(move_count, 7);
    stored_game off_board = game;
    // With rows of 19, 200 is row 10, column 10: a valid point on the large board but outside 9x9.
    off_board.points[3] = 200;
    clear_logs();
    learn_check_game(off_board, 1);
    EXPECT_EQ(learnlog(), "illegal move 3 in game bad?moves.sgf\n");
    EXPECT_EQ(games(), 0);

    // An unknown result is learned, and said.
    game.result = GAME_UNKNOWN_RESULT;
    clear_logs();
    learn_check_game(game, 1);
    // The first line takes 30 characters with its newline; the 31st is the A of the "Added"
    // summary, which shows that learning went on.
    EXPECT_EQ(learnlog().substr(0, 31), "Unknown result: bad?moves.sgf\nA");
    EXPECT_EQ(games(), 1);
}

TEST_F(LearnGamesTest, CountsStopAtTheirCaps)
{
    stored_game game = make_game(9, 61, 12, {}, "caps.sgf");
    learn_check_game(game, 1);
    int t = 0;
    // The board still holds the hashes of the game just learned; entry 5 belongs to the position
    // after five moves.
    uint64_t key = learn_region_key(move_hashes[5], LEARN_KIND_FULL_BOARD, t);
    // Walks the hash chain by hand. The low bits of the key choose the bucket; each link_key holds
    // the key's upper bits together with the number of the next record, and 0 ends the chain.
    uint32_t r = learn_index[key & LEARN_BUCKET_MASK];
    while (r != 0 && learn_positions[r].link_key >> LEARN_LINK_BITS != key >> LEARN_LINK_BITS)
        r = static_cast<uint32_t>(learn_positions[r].link_key & LEARN_LINK_MASK);
    ASSERT_NE(r, 0u);
    learn_position& record = learn_positions[r];
    // One result starts a single step below its cap and the other already at it, so both reaching
    // the cap and staying there are tested.
    record.results = {LEARN_RESULT_CAP - 1, LEARN_RESULT_CAP, 0};
    uint32_t& move = learn_moves[record.first_move].data;
    // Replaces only the count, with one less than its largest value, and keeps the other bits of
    // the word.
    move = (move & ~LEARN_COUNT_MASK) | (LEARN_COUNT_MASK - 1);
    // Six additions in all: the first fills the move's count and the other five must leave it
    // alone. One step too many would overflow the count's bits and make it read as 0.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(learn_add_position(0, 5, GAME_BLACK_WON, 5, 6, LEARN_KIND_FULL_BOARD, LEARN_FULL_BOARD), 1);
        EXPECT_EQ(learn_add_position(0, 5, GAME_WHITE_WON, 5, 6, LEARN_KIND_FULL_BOARD, LEARN_FULL_BOARD), 1);
    }
    EXPECT_EQ(record.results, (std::array<uint16_t, 3>{LEARN_RESULT_CAP, LEARN_RESULT_CAP, 0}));
    EXPECT_EQ(move & LEARN_COUNT_MASK, LEARN_COUNT_MASK);
}

TEST_F(LearnGamesTest, GameRecordsPackAndUnpack)
{
    stored_game game = make_game(19, 71, 50, {}, "pack.sgf");
    // Fills the name to its last byte with no terminator, so packing has to cut it to
    // GAME_NAME_BYTES - 1 characters and end it itself.
    game.black_name.fill('b');
    game.points[3] = PASS;
    game.colors[3] = WHITE;
    game_record record;
    pack_game_record(game, record);
    EXPECT_EQ(record.black_name[GAME_NAME_BYTES - 1], '\0');
    stored_game back;
    unpack_game(back, record);
    EXPECT_EQ(std::string(back.black_name.data()), std::string(GAME_NAME_BYTES - 1, 'b'));
    EXPECT_STREQ(back.file_name.data(), "pack.sgf");
    EXPECT_EQ(back.move_count, 50);
    EXPECT_TRUE(std::equal(back.points.begin(), back.points.begin() + 50, game.points.begin()));
    EXPECT_TRUE(std::equal(back.colors.begin(), back.colors.begin() + 50, game.colors.begin()));
    // A move count outside the record's range is clamped: -5 is stored as 0, and nothing above
    // GAME_RECORD_MOVES is kept.
    for (int count : {400, -5}) {
        game.move_count = count;
        pack_game_record(game, record);
        EXPECT_EQ(record.move_count, std::clamp(count, 0, GAME_RECORD_MOVES));
    }

    struct strength_row {
        int code;
        const char* text;
    };
    // Covers both sides of each boundary: 10 is still amateur and 11 is 1 Dan Pro, 0 and below are
    // kyu with the sign dropped, and -100 stands for unknown.
    const strength_row strengths[] = {{13, "3 Dan Pro"},  {11, "1 Dan Pro"}, {10, "10 Dan Amateur"},
                                      {1, "1 Dan Amateur"}, {0, "0 Kyu"},   {-5, "5 Kyu"},
                                      {-100, "Unknown strength"}};
    for (const strength_row& s : strengths) {
        std::array<char, STRENGTH_TEXT_SIZE> text;
        EXPECT_STREQ(strength_text(s.code, text), s.text) << s.code;
    }
}

// Games past the room left grow the tables (the sanitizer build checks that
// nothing is written past them).
TEST_F(LearnGamesTest, TablesGrowForALongGame)
{
    // Newly loaded empty tables have room for record 0 and the spare records, which is the size
    // the games below must exceed.
    ASSERT_EQ(learn_capacity_positions, 1 + LEARN_SPARE_RECORDS);
    for (uint32_t seed = 81; seed < 84; seed++)
        learn_check_game(make_game(19, seed, 330, {}, "long.sgf"), 1);
    stored_game game = make_game(19, 84, 330, {}, "longer.sgf");
    learn_check_game(game, 1);
    EXPECT_EQ(games(), 4);
    // Counts above the starting capacity prove that both tables really grew; the next two checks
    // keep them within the new capacity.
    EXPECT_GT(learn_header[LEARN_WORD_POSITIONS], 1 + LEARN_SPARE_RECORDS);
    EXPECT_GT(learn_header[LEARN_WORD_MOVES], 1 + LEARN_SPARE_RECORDS);
    EXPECT_LE(learn_header[LEARN_WORD_POSITIONS], learn_capacity_positions);
    EXPECT_LE(learn_header[LEARN_WORD_MOVES], learn_capacity_moves);
    // Finding a late position of the last game shows that the chains and move lists still work in
    // the enlarged tables, and below that they survive a save and a load.
    EXPECT_EQ(continuations_after(game, 300), (move_list{{game.points[300], 1}}));
    ASSERT_EQ(learn_save(), 1);
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(continuations_after(game, 300), (move_list{{game.points[300], 1}}));
}

// A game that cannot be stored is not learned, and a later try stores it.
TEST_F(LearnGamesTest, GameThatCannotBeStoredIsNotLearned)
{
    const std::string empty_db = read_text(dir_ / "gamedb.dat");
    // A copy taken before the failures, so that a signature left behind by a failed store would
    // show up.
    const auto signatures = gamedb_index;
    stored_game game = make_game(19, 91, 40, {}, "unstored.sgf");

    // No file to write to.
    fs::rename(dir_ / "gamedb.dat", dir_ / "kept.dat");
    // A directory under the file's name makes opening it for writing fail, whatever rights the
    // user running the test has.
    fs::create_directory(dir_ / "gamedb.dat");
    learn_check_game(game, 1);
    EXPECT_EQ(learnlog(), "Can't write gamedb.dat, unstored.sgf not learned\n");
    EXPECT_EQ(log(), "#Can't write gamedb.dat, unstored.sgf not learned\n");
    fs::remove(dir_ / "gamedb.dat");
    fs::rename(dir_ / "kept.dat", dir_ / "gamedb.dat");

    // A write failing halfway through the record.
    learn_write_limit = 100;
    learn_check_game(game, 1);
    learn_write_limit = -1;
    // The bytes written before the limit was reached must be gone again, leaving the file as it
    // was.
    EXPECT_EQ(read_text(dir_ / "gamedb.dat"), empty_db);
    EXPECT_EQ(games(), 0);
    EXPECT_EQ(learn_header[LEARN_WORD_POSITIONS], 1);
    EXPECT_EQ(learn_header[LEARN_WORD_MOVES], 1);
    EXPECT_TRUE(gamedb_index == signatures);

    clear_logs();
    // The same game once more: had a failed try kept its signature, it would now be refused as a
    // duplicate.
    learn_check_game(game, 1);
    EXPECT_EQ(games(), 1);
    EXPECT_EQ(fs::file_size(dir_ / "gamedb.dat"), empty_db.size() + GAME_RECORD_BYTES);
    EXPECT_NE(learnlog().find("Added 39 positions"), std::string::npos) << learnlog();
}

// A run that never saves leaves its records past the count: they load, are ignored, and
// the next game stored takes the first one's place.
TEST_F(LearnGamesTest, RecordsPastTheCountAreIgnored)
{
    learn_check_game(make_game(9, 101, 20, {}, "unsaved.sgf"), 1);
    // learn.dat was not saved after the first game, so the count loaded is 0 although gamedb.dat
    // already holds one record.
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(games(), 0);
    stored_game saved = make_game(9, 102, 20, {}, "saved.sgf");
    learn_check_game(saved, 1);
    EXPECT_EQ(games(), 1);
    // Two games were stored but there is room for only one record, so the second was written over
    // the first.
    EXPECT_EQ(fs::file_size(dir_ / "gamedb.dat"), static_cast<uintmax_t>(GAMEDB_INDEX_BYTES + GAME_RECORD_BYTES));
    game_record record;
    ASSERT_EQ(gamedb_read_game(0, record, std::fopen(gamedb_path.data(), "rb")), 0);
    EXPECT_STREQ(record.file_name.data(), "saved.sgf");
    EXPECT_EQ(gamedb_read_game(1, record, std::fopen(gamedb_path.data(), "rb")), 1);
    // The record still held saved.sgf from the read before, so an empty name shows that a failed
    // read clears it.
    EXPECT_EQ(record.file_name[0], '\0');
}

// A save failing anywhere leaves both files as they were and no temporary file.
TEST_F(LearnGamesTest, FailedSaveLeavesBothFiles)
{
    learn_check_game(make_game(19, 111, 60, {}, "before.sgf"), 1);
    ASSERT_EQ(learn_save(), 1);
    // Learned but not saved, so a save that went through would change learn.dat; otherwise the
    // comparisons below could not tell a failed save from a finished one.
    learn_check_game(make_game(19, 112, 60, {}, "after.sgf"), 1);
    const std::string learned = read_text(dir_ / "learn.dat");
    const std::string stored = read_text(dir_ / "gamedb.dat");
    // The size learn.dat will have: its fixed part, 32 bytes for each position and 8 for each
    // move, with record 0 counted in both.
    const int64_t learn_bytes = LEARN_RECORDS_OFFSET + 32 * int64_t{learn_header[LEARN_WORD_POSITIONS]} +
                                8 * int64_t{learn_header[LEARN_WORD_MOVES]};
    struct row {
        const char* name;
        int64_t limit;
        const char* line;
    };
    // The limit counts bytes across the whole save, learn.dat first. One byte short of learn_bytes
    // still fails in learn.dat, while anything from learn_bytes up lets it finish and fails in
    // gamedb.dat.
    const row rows[] = {
        {"learn.dat's header", 10, "#Can't write learn.dat\n"},
        {"learn.dat's records", LEARN_RECORDS_OFFSET + 1000, "#Can't write learn.dat\n"},
        {"learn.dat's last byte", learn_bytes - 1, "#Can't write learn.dat\n"},
        {"gamedb.dat's table", learn_bytes + 5000, "#Can't write gamedb.dat\n"},
        {"gamedb.dat's records", learn_bytes + GAMEDB_INDEX_BYTES + 700, "#Can't write gamedb.dat\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        clear_logs();
        learn_write_limit = r.limit;
        EXPECT_EQ(learn_save(), 0);
        learn_write_limit = -1;
        EXPECT_EQ(log(), r.line);
        // Also holds for the rows that fail in gamedb.dat, when learn.dat's new contents were
        // already written: neither file is replaced until both are complete. EXPECT_TRUE keeps a
        // failure from printing the binary contents.
        EXPECT_TRUE(read_text(dir_ / "learn.dat") == learned);
        EXPECT_TRUE(read_text(dir_ / "gamedb.dat") == stored);
        EXPECT_FALSE(fs::exists(dir_ / "learn.dat.tmp"));
        EXPECT_FALSE(fs::exists(dir_ / "gamedb.dat.tmp"));
    }
    // The failed saves must not have harmed the tables in memory: with the limit lifted, both
    // games are saved and load again.
    ASSERT_EQ(learn_save(), 1);
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(games(), 2);
}

} // namespace
