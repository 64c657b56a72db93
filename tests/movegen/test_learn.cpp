// Learning files: loading "gamedb.dat" and "learn.dat" (the empty files, a small file of
// a few positions, missing files, and damaged files refused with what is wrong), the continuations of the
// current position under its symmetries, writing the tables back, and game records.
//
// The position hashes are mostly set by hand in block move_count, which is all the
// lookups read of the board; one test learns a position that the game path played.
#include "movegen/learn.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/geometry.h"
#include "board/state.h"
#include "platform/log.h"
#include "engine/engine.h"

namespace {

namespace fs = std::filesystem;

// The current position's whole-board key and a second position in another bucket.
constexpr uint64_t KEY = 0x5EED0000ABC12345;
// Equal to KEY in the upper 32 bits, so the two differ only in low bits, from which the bucket is
// taken.
constexpr uint64_t OTHER_KEY = 0x5EED0000ABC00001;
constexpr uint32_t bucket(uint64_t key)
{
    return static_cast<uint32_t>(key & LEARN_BUCKET_MASK);
}
// The fixture gives each key its own index slot. If both fell into one bucket, storing 4 for
// OTHER_KEY would overwrite the 2 stored for KEY and record 1 could no longer be reached.
static_assert(bucket(KEY) != bucket(OTHER_KEY));
constexpr int TEST_MOVE = 3; // move_count while the tests look up

// A file that is missing and a file that is empty both read as an empty string, so a test that
// cares about the difference has to check the file itself.
std::string read_bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Truncation matters: a shorter image written over a longer one must not keep the old tail, since
// the load compares the file's size with its counts.
void write_bytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Copies the objects' memory as it lies, so the file layout is the struct layout: 32 bytes for a
// position and 8 for a move, as the file sizes in the tests assume.
template <typename T>
void append(std::string& bytes, const T* data, size_t count)
{
    bytes.append(reinterpret_cast<const char*>(data), count * sizeof(T));
}

// Builds a position record whose remaining fields are zero. The low bits of the key are not
// stored: their place holds the number of the next record in the bucket's chain, with 0 ending the
// chain.
learn_position position(uint64_t key, uint32_t next, uint32_t first_move, int category)
{
    learn_position record{};
    // The link is joined without a mask, so next must fit in LEARN_LINK_MASK; a larger value would
    // run into the stored key bits.
    record.link_key = (key & ~LEARN_LINK_MASK) | next;
    record.first_move = first_move;
    record.category = static_cast<uint8_t>(category);
    return record;
}

// Packs count, color and point into one word beside the link to the next move. The count must stay
// below the color's bit, or it would change the color; the point is not checked, which lets a test
// store one that is off the board.
learn_move move(uint32_t next, int point, int color, uint32_t count)
{
    return {next, count | static_cast<uint32_t>(color) << LEARN_COLOR_SHIFT |
                      static_cast<uint32_t>(point) << LEARN_POINT_SHIFT};
}

// A learn.dat as the tests write it; the header's counts are set by the builders and
// left alone by bytes(), so that the damage rows can lie in them.
struct learn_image {
    // Five words, 20 bytes. The last three are the counts of games, positions and moves, zero
    // until a builder sets them.
    std::array<int32_t, LEARN_HEADER_WORDS> header{0x12345678, LEARN_INDEX_SIZE, 0, 0, 0};
    // One entry for each bucket, giving the first position of its chain; 0 means an empty bucket.
    std::vector<uint32_t> index = std::vector<uint32_t>(LEARN_INDEX_SIZE);
    // Record 0 is a placeholder, because link 0 means the end of a chain. The first record pushed
    // is therefore number 1, and the same holds for the moves.
    std::vector<learn_position> positions{learn_position{}};
    std::vector<learn_move> moves{learn_move{}};

    // Call it after the last push_back and before any deliberate damage to the header. The counts
    // include record 0, so a table without real records counts 1.
    void count_records()
    {
        header[LEARN_WORD_POSITIONS] = static_cast<int32_t>(positions.size());
        header[LEARN_WORD_MOVES] = static_cast<int32_t>(moves.size());
    }
    // The order is header, index, positions, moves. For the fixture that makes 20 + 1048576 + 5 x
    // 32 + 8 x 8 = 1048820 bytes.
    std::string bytes() const
    {
        std::string out;
        append(out, header.data(), header.size());
        append(out, index.data(), index.size());
        append(out, positions.data(), positions.size());
        append(out, moves.data(), moves.size());
        return out;
    }
};

// Points on 19x19 as (row, column).
constexpr int at(int row, int column)
{
    return row * 19 + column;
}

// The current position (record 1, reached third in its bucket's chain after a record of
// other key bits and a corner record of the same key) and one position elsewhere.
learn_image fixture_image()
{
    // The chain of KEY's bucket runs 2, 3, 1, so a lookup has to pass two records that must not
    // match before it finds record 1. Its moves are the chain 1, 2, 3, 4, while moves 5 to 7
    // belong to the other records and show up in a result if the wrong record is taken.
    learn_image image;
    // Matches the two records of fixture_gamedb; a count of 3 would be refused at load.
    image.header[LEARN_WORD_GAMES] = 2;
    learn_position current = position(KEY, 0, 1, LEARN_FULL_BOARD);
    current.strength = 5;
    current.results = {3, 1, 0};
    // Game number 1 sits above LEARN_GAME_SHIFT. The bits below it are not zero, so the game comes
    // out as 1 only if they are shifted away.
    current.game = 1u << LEARN_GAME_SHIFT | 7u << 3 | 2u;
    image.positions.push_back(current);                                          // 1
    // Differs from KEY in bit 40 alone, which is above the link, so the stored key bits must be
    // compared to reject it.
    image.positions.push_back(position(KEY ^ uint64_t{1} << 40, 3, 5, LEARN_FULL_BOARD)); // 2
    // Has the same key bits as record 1, so the category alone tells them apart.
    image.positions.push_back(position(KEY, 1, 6, LEARN_CORNER));                 // 3
    image.positions.push_back(position(OTHER_KEY, 0, 7, LEARN_FULL_BOARD));       // 4
    image.index[bucket(KEY)] = 2;
    image.index[bucket(OTHER_KEY)] = 4;
    image.moves.push_back(move(2, at(3, 15), BLACK, 5)); // 1
    image.moves.push_back(move(3, at(2, 16), WHITE, 2)); // 2
    // 19x19 has the points 0 to 360, so 400 must be dropped from the continuations while the walk
    // goes on to move 4 behind it.
    image.moves.push_back(move(4, 400, BLACK, 9));       // 3: not a board point
    image.moves.push_back(move(0, at(3, 3), BLACK, 7));  // 4: on the exchange's axis
    image.moves.push_back(move(0, 100, BLACK, 1));       // 5: record 2's
    image.moves.push_back(move(0, 101, BLACK, 1));       // 6: record 3's
    image.moves.push_back(move(0, 102, BLACK, 1));       // 7: record 4's
    image.count_records();
    return image;
}

// The record starts zeroed, so the bytes after each name's NUL and the unused moves are known and
// whole records can be compared with memcmp. A name longer than its field would be cut by
// snprintf, not overflow.
game_record sample_game(const char* black, int moves)
{
    game_record record{};
    std::snprintf(record.black_name.data(), record.black_name.size(), "%s", black);
    std::snprintf(record.white_name.data(), record.white_name.size(), "White Player");
    std::snprintf(record.file_name.data(), record.file_name.size(), "game.sgf");
    std::snprintf(record.event.data(), record.event.size(), "Autumn Cup");
    record.result = GAME_WHITE_WON;
    record.size = 19;
    record.black_strength = 5;
    record.white_strength = 13;
    record.year = 2024;
    record.month = 3;
    record.day = 9;
    record.move_count = static_cast<int16_t>(moves);
    // Moves 0..3: a black stone, a white stone, a black pass, a stored point past PASS.
    record.moves[0] = uint32_t{72} | uint32_t{288 | GAME_MOVE_WHITE} << 10 | uint32_t{PASS} << 20;
    // Each word holds three moves of 10 bits, at shifts 0, 10 and 20, so move 3 opens the second
    // word. For example, move 1 is 288 with the white bit, shifted by 10 in word 0.
    record.moves[1] = 0x1FF | GAME_MOVE_WHITE;
    return record;
}

// A gamedb.dat: the signature table, then the records masked.
std::string gamedb_bytes(std::vector<game_record> records)
{
    // Entry 17 is given a value of its own, so that a test can follow a single entry through load
    // and save.
    std::vector<uint32_t> index(GAMEDB_INDEX_SIZE, GAMEDB_EMPTY);
    index[17] = 0x1234;
    std::string out;
    append(out, index.data(), index.size());
    // The records are taken by value because masking changes them in place; the caller's records
    // stay readable.
    for (game_record& record : records) {
        game_record_mask(record);
        append(out, &record, 1);
    }
    return out;
}

std::string fixture_gamedb()
{
    // The second game claims 400 moves, more than a record holds, to show that the count is
    // limited to GAME_RECORD_MOVES when the game is unpacked.
    return gamedb_bytes({sample_game("Black Player", 4), sample_game("Second Game", 400)});
}

using move_list = std::vector<std::pair<int, int>>;

// Runs the lookup for the current position and keeps point and count, in the order the lookup
// gives them. Strength, results and game are thrown away; tests that need them call
// learned_moves_here themselves.
move_list continuations(int color)
{
    std::array<learned_move, LEARN_MAX_CONTINUATIONS> moves;
    int strength = 0;
    std::array<int, LEARN_RESULTS> results;
    int game = 0;
    // The arrays start uninitialised, so only the first count entries may be read.
    int count = learned_moves_here(color, moves, strength, results, game);
    move_list out;
    for (int i = 0; i < count; i++)
        out.emplace_back(moves[i].point, moves[i].count);
    return out;
}

// Record 1's moves seen through transforms 0 and 2 (the exchange of row and column);
// at(3, 3) maps to itself and is given once.
const move_list FIXTURE_BLACK = {{at(3, 15), 5}, {at(15, 3), 5}, {at(3, 3), 7}};
// The white move at (2, 16) is off the diagonal, so the exchange gives a second point, (16, 2),
// with the same count.
const move_list FIXTURE_WHITE = {{at(2, 16), 2}, {at(16, 2), 2}};

// Gives each test an empty folder of its own and a current position made of hashes alone. The
// learning tables, board size, hashes and log settings are globals, so what a test changes in them
// has to be put back in TearDown or set again in SetUp.
class LearnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in the string's own buffer, so the pattern must be
        // writable, and afterwards it holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "velm-learn-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Joining an empty name adds the trailing separator. It is needed because the learning
        // code puts file names directly behind the prefix.
        prefix_ = (dir_ / "").string();
        set_board_size(19);
        move_count = TEST_MOVE;
        // KEY under both transform 0 and transform 2 makes the position look symmetric under the
        // exchange of row and column, so each stored move off the diagonal is found twice.
        set_current_hashes({0, 2});
        saved_log_path_ = log_path;
        saved_log_engine_ = log_engine;
    }
    void TearDown() override
    {
        learn_free();
        // expect_learning_off compares the header with zeros, so the counts of one test must not
        // remain for the next.
        learn_header = {};
        move_hashes[TEST_MOVE] = {};
        move_count = 0;
        log_path = saved_log_path_;
        log_engine = saved_log_engine_;
        // The overload with an error code does not throw, so a folder that can't be removed does
        // not fail the test.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Block move_count: KEY in the given even hashes, larger values in the others of
    // the whole board, and smaller ones in hashes the whole-board key must not use.
    static void set_current_hashes(std::initializer_list<int> at_key)
    {
        // The whole-board key is the smallest of the even hashes 0 to 14. With the largest value
        // as filler, KEY wins in whichever of them it is put; the ones elsewhere would win instead
        // if a lookup also read the odd hashes or those from 16 on.
        auto& block = move_hashes[TEST_MOVE];
        block.fill(~uint64_t{0});
        for (int t = 0; t < MOVE_HASH_WORDS; t++)
            if (t % 2 == 1 || t >= 16)
                block[t] = 1;
        // Must come last, since the two steps above write over the whole block. The transforms
        // passed in have to be even and below 16.
        for (int t : at_key)
            block[t] = KEY;
    }

    // Always writes the two-game gamedb.dat next to the image, because learn.dat is not even
    // opened without it. An image may count at most two games.
    void write_fixture(const learn_image& image = fixture_image())
    {
        write_bytes(dir_ / "learn.dat", image.bytes());
        write_bytes(dir_ / "gamedb.dat", fixture_gamedb());
    }
    // Gives 1 when both files were accepted and 0 when learning stays off.
    int load()
    {
        return learn_load(prefix_.c_str());
    }
    // Sends the engine log to a file of the test folder.
    void capture_log()
    {
        std::snprintf(log_path.data(), log_path.size(), "%s", (dir_ / "log.txt").c_str());
        log_engine = 1;
    }
    std::string log_text() const
    {
        return read_bytes(dir_ / "log.txt");
    }
    // After a refused load nothing may be left half set: the flag is off, the header is zero, and
    // a lookup finds nothing even though the current hashes still hold KEY.
    void expect_learning_off()
    {
        EXPECT_EQ(learn_loaded, 0);
        EXPECT_EQ(learn_header, (std::array<int32_t, LEARN_HEADER_WORDS>{}));
        EXPECT_TRUE(continuations(BLACK).empty());
    }

    fs::path dir_;
    std::string prefix_;
    std::array<char, LOG_PATH_SIZE> saved_log_path_{};
    int32_t saved_log_engine_ = 0;
};

TEST_F(LearnTest, EmptyFilesFromTheToolLoad)
{
    ASSERT_EQ(learn_create_missing_files(prefix_.c_str()), 0);
    EXPECT_EQ(fs::file_size(dir_ / "gamedb.dat"), 1048576u);
    // Header 20 and index 1048576, then one position of 32 bytes and one move of 8: the
    // placeholder records 0.
    EXPECT_EQ(fs::file_size(dir_ / "learn.dat"), 1048596u + 32 + 8);
    // The table is global, so it is overwritten first; the check for GAMEDB_EMPTY below then can't
    // pass on what an earlier load left there.
    gamedb_index.fill(0);
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(learn_loaded, 1);
    EXPECT_EQ(learn_header[LEARN_WORD_INDEX_SIZE], LEARN_INDEX_SIZE);
    EXPECT_EQ(learn_header[LEARN_WORD_GAMES], 0);
    EXPECT_EQ(learn_header[LEARN_WORD_POSITIONS], 1);
    EXPECT_EQ(learn_header[LEARN_WORD_MOVES], 1);
    // The tables get spare room behind the loaded records, so the capacity is larger than the
    // count in the header.
    EXPECT_EQ(learn_capacity_positions, 1 + LEARN_SPARE_RECORDS);
    EXPECT_EQ(learn_capacity_moves, 1 + LEARN_SPARE_RECORDS);
    EXPECT_TRUE(std::all_of(gamedb_index.begin(), gamedb_index.end(), [](uint32_t e) { return e == GAMEDB_EMPTY; }));
    EXPECT_STREQ(learn_path.data(), (prefix_ + "learn.dat").c_str());
    EXPECT_STREQ(gamedb_path.data(), (prefix_ + "gamedb.dat").c_str());
    EXPECT_STREQ(learnlog_path.data(), (prefix_ + "learnlog.txt").c_str());
    EXPECT_TRUE(continuations(BLACK).empty());
}

// The tool handles each file by itself: an existing learn.dat keeps its bytes while the missing
// gamedb.dat is still created. A folder that does not exist gives 1.
TEST_F(LearnTest, ToolKeepsFilesThatExist)
{
    std::string learned = fixture_image().bytes();
    write_bytes(dir_ / "learn.dat", learned);
    ASSERT_EQ(learn_create_missing_files(prefix_.c_str()), 0);
    EXPECT_EQ(read_bytes(dir_ / "learn.dat"), learned);
    EXPECT_EQ(fs::file_size(dir_ / "gamedb.dat"), 1048576u);
    EXPECT_EQ(learn_create_missing_files((prefix_ + "no-such-folder/").c_str()), 1);
}

TEST_F(LearnTest, FindsTheContinuationsOfTheCurrentPosition)
{
    write_fixture();
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(continuations(BLACK), FIXTURE_BLACK);
    EXPECT_EQ(continuations(WHITE), FIXTURE_WHITE);
    std::array<learned_move, LEARN_MAX_CONTINUATIONS> moves;
    int strength = 0;
    std::array<int, LEARN_RESULTS> results;
    int game = 0;
    // Called directly for the values that continuations() drops. They come from record 1: strength
    // 5, results 3, 1, 0 and game 1.
    learned_moves_here(BLACK, moves, strength, results, game);
    EXPECT_EQ(strength, 5);
    EXPECT_EQ(results, (std::array<int, LEARN_RESULTS>{3, 1, 0}));
    EXPECT_EQ(game, 1);
    // (15, 3) is stored nowhere; it is known only as the mirror image of (3, 15). Point 100 is
    // stored, but for record 2, which has other key bits.
    EXPECT_EQ(is_learned_move(at(15, 3), BLACK), 1);
    EXPECT_EQ(is_learned_move(at(15, 3), WHITE), 0);
    EXPECT_EQ(is_learned_move(100, BLACK), 0);

    // A position that is not learned, and learning turned off.
    move_hashes[TEST_MOVE][0] = move_hashes[TEST_MOVE][2] = KEY + 1;
    // Both hashes had to change, because KEY is smaller than KEY + 1 and would still be the
    // minimum if it stayed in one of them. The outputs still hold 5 and 1 from the call above, so
    // they must be reset even when nothing is found.
    EXPECT_EQ(learned_moves_here(BLACK, moves, strength, results, game), 0);
    EXPECT_EQ(strength, LEARN_NO_STRENGTH);
    EXPECT_EQ(game, -1);
    // With KEY back in place the position would be found again, so the next empty result can come
    // only from learn_free.
    set_current_hashes({0, 2});
    learn_free();
    EXPECT_EQ(learn_loaded, 0);
    EXPECT_EQ(learned_moves_here(BLACK, moves, strength, results, game), 0);
    EXPECT_EQ(strength, LEARN_NO_STRENGTH);
}

TEST_F(LearnTest, MapsStoredPointsBackUnderEachTransform)
{
    // One move is stored and KEY stands at one transform, so exactly one continuation is expected.
    // Transform 14 on 9x9, for example, takes (2, 5) to (8 - 5, 8 - 2) = (3, 6), which is point
    // 33.
    struct row {
        int size;
        int transform;
        int expected; // the board point of canonical (row 2, column 5)
    };
    const row rows[] = {
        {19, 0, at(2, 5)},   {19, 2, at(5, 2)},   {19, 4, at(2, 13)}, {19, 6, at(5, 16)},
        {19, 8, at(16, 5)},  {19, 10, at(13, 2)}, {19, 12, at(16, 13)}, {19, 14, at(13, 16)},
        {9, 14, 3 * 9 + 6},  {9, 4, 2 * 9 + 3},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.size << "x" << r.size << " transform " << r.transform);
        learn_image image;
        image.header[LEARN_WORD_GAMES] = 2;
        image.positions.push_back(position(KEY, 0, 1, LEARN_FULL_BOARD));
        image.index[bucket(KEY)] = 1;
        // Points are stored as row x size + column of the board in play: (2, 5) is 43 on 19x19 but
        // 23 on 9x9.
        image.moves.push_back(move(0, 2 * r.size + 5, BLACK, 4));
        image.count_records();
        write_fixture(image);
        set_board_size(r.size);
        set_current_hashes({r.transform});
        ASSERT_EQ(load(), 1);
        EXPECT_EQ(continuations(BLACK), (move_list{{r.expected, 4}}));
    }
}

// A position the game path played, learned in the frame of its canonical transform,
// gives its continuation back on the board.
TEST_F(LearnTest, FindsAPositionThatWasPlayed)
{
    // Here the hashes come from the real game path, which ties the stored frame to the one that
    // place_stone produces. The stone at (3, 16) lies on no symmetry axis, so a single transform
    // matches and one continuation is expected.
    new_game(19, 325, 1, 1000);
    ASSERT_EQ(place_stone(at(3, 16), BLACK, 1), 1);
    const auto& block = move_hashes[move_count];
    int canonical = 0;
    // Finds the canonical transform in the same way as the lookup: the smallest even hash. The
    // strict comparison keeps the lower transform on a tie.
    for (int t = 2; t < 16; t += 2)
        if (block[t] < block[canonical])
            canonical = t;
    int color = WHITE;
    // A learned point is stored as seen in the canonical frame; the lookup has to undo the same
    // transform to come back to (2, 14).
    int stored = symmetry_point(at(2, 14), canonical, 19, color);
    // The game count stays 0 although gamedb.dat holds two games. The load refuses a count above
    // the stored games, not one below it.
    learn_image image;
    image.positions.push_back(position(block[canonical], 0, 1, LEARN_FULL_BOARD));
    image.index[bucket(block[canonical])] = 1;
    image.moves.push_back(move(0, stored, WHITE, 3));
    image.count_records();
    write_fixture(image);
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(continuations(WHITE), (move_list{{at(2, 14), 3}}));
    EXPECT_TRUE(continuations(BLACK).empty());
    // The board is global, so the played stone is cleared away by starting another game.
    new_game(19, 325, 1, 1000);
}

// Sixty moves under eight transforms offer up to 480 continuations, far more than the result array
// holds, so the lookup has to stop at the array's end.
TEST_F(LearnTest, StopsAtTheMostContinuations)
{
    learn_image image;
    image.header[LEARN_WORD_GAMES] = 2;
    image.positions.push_back(position(KEY, 0, 1, LEARN_FULL_BOARD));
    image.index[bucket(KEY)] = 1;
    // Move i becomes record i + 1 and links to record i + 2; the last one, i = 59, would name
    // record 61, which does not exist, and gets 0 instead. The points run from 0 to 354, all on
    // the board.
    for (int i = 0; i < 60; i++)
        image.moves.push_back(move(i + 2 < 61 ? static_cast<uint32_t>(i + 2) : 0, i * 6, BLACK, 1));
    image.count_records();
    write_fixture(image);
    set_current_hashes({0, 2, 4, 6, 8, 10, 12, 14});
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(continuations(BLACK).size(), static_cast<size_t>(LEARN_MAX_CONTINUATIONS));
}

TEST_F(LearnTest, MissingFilesLeaveLearningOffWithTheirMessage)
{
    capture_log();
    // Without gamedb.dat, learn.dat is not opened: only the first message.
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(log_text(), "#Can't open gamedb.dat file\n");
    expect_learning_off();

    // The first message is removed so that the second comparison sees nothing but what the second
    // load wrote.
    std::filesystem::remove(dir_ / "log.txt");
    write_bytes(dir_ / "gamedb.dat", fixture_gamedb());
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(log_text(), "#Can't open learn.dat file\n");
    expect_learning_off();
}

// A file cut short, grown, or holding a count, index entry or link out of range is
// refused with what is wrong, on the log and standard error: learning off, never a read
// past the tables, the file left as it was.
TEST_F(LearnTest, DamagedFilesAreRefusedWithWhatIsWrong)
{
    using image_damage = std::function<void(learn_image&)>;
    using byte_damage = std::function<void(std::string& learned, std::string& games)>;
    // Damage comes in two stages: in_image changes fields before the image is turned into bytes,
    // in_bytes changes the finished files. An empty function means that stage is skipped.
    struct row {
        const char* name;
        image_damage in_image;
        byte_damage in_bytes;
        std::string message; // how the refusal starts
    };
    auto header = [](int word, int32_t value) { return [=](learn_image& i) { i.header[word] = value; }; };
    // Replaces the link bits and keeps the key bits, so the record differs from the fixture in its
    // chain alone.
    auto next = [](int record, uint32_t value) {
        return [=](learn_image& i) { i.positions[record].link_key = (i.positions[record].link_key & ~LEARN_LINK_MASK) | value; };
    };
    auto cut = [](size_t size) { return [=](std::string& l, std::string&) { l.resize(size); }; };
    auto cut_games = [](size_t size) { return [=](std::string&, std::string& g) { g.resize(size); }; };
    auto grow = [](size_t bytes) { return [=](std::string& l, std::string&) { l.append(bytes, '\0'); }; };
    const size_t whole = fixture_image().bytes().size(); // 5 positions, 8 moves
    // The first number is the file's real size, the second the size its header counts call for.
    // Without a second argument that is the undamaged size; counting 6 positions instead of 5
    // calls for 32 bytes more.
    auto size_is = [&](size_t size, size_t expected = 0) {
        return "Can't read learn.dat: " + std::to_string(size) + " bytes, not " +
               std::to_string(expected ? expected : whole);
    };
    const size_t records = static_cast<size_t>(LEARN_RECORDS_OFFSET);
    const size_t table = static_cast<size_t>(GAMEDB_INDEX_BYTES);
    const std::string learn_dat = "Can't read learn.dat: ";
    // Most limits are tried just past the edge and again at the top of the type, where adding or
    // multiplying a count could overflow. The last row keeps one whole game of 636 bytes and 100
    // bytes of the next; the partial record does not count, so 1 game is stored.
    const row rows[] = {
        {"empty learn.dat", {}, cut(0), learn_dat + "header cut short"},
        {"header less a byte", {}, cut(19), learn_dat + "header cut short"},
        {"header only", {}, cut(20), size_is(20) + " for 5 positions and 8 moves"},
        {"index cut", {}, cut(records - 1), size_is(records - 1)},
        {"last move cut", {}, cut(whole - 1), size_is(whole - 1)},
        {"a byte more", {}, grow(1), size_is(whole + 1)},
        {"a move record more", {}, grow(8), size_is(whole + 8)},
        {"positions counted past the file", header(LEARN_WORD_POSITIONS, 6), {}, size_is(whole, whole + 32)},
        {"positions counted short", header(LEARN_WORD_POSITIONS, 3), {}, size_is(whole, whole - 64)},
        {"moves counted past the file", header(LEARN_WORD_MOVES, 9), {}, size_is(whole, whole + 8)},
        {"index size one more", header(LEARN_WORD_INDEX_SIZE, LEARN_INDEX_SIZE + 1), {},
         learn_dat + "index size 262145, not 262144"},
        {"index size 0", header(LEARN_WORD_INDEX_SIZE, 0), {}, learn_dat + "index size 0, not 262144"},
        {"no position records", header(LEARN_WORD_POSITIONS, 0), {}, learn_dat + "position count 0 out of range"},
        {"negative positions", header(LEARN_WORD_POSITIONS, -1), {}, learn_dat + "position count -1 out of range"},
        {"positions past the links", header(LEARN_WORD_POSITIONS, LEARN_MAX_POSITIONS + 1), {},
         learn_dat + "position count 16777217 out of range"},
        {"positions at the top", header(LEARN_WORD_POSITIONS, INT32_MAX), {},
         learn_dat + "position count 2147483647 out of range"},
        {"no move records", header(LEARN_WORD_MOVES, 0), {}, learn_dat + "move count 0 out of range"},
        {"negative moves", header(LEARN_WORD_MOVES, -8), {}, learn_dat + "move count -8 out of range"},
        {"moves at the top", header(LEARN_WORD_MOVES, INT32_MAX), {}, learn_dat + "move count 2147483647 out of range"},
        {"negative games", header(LEARN_WORD_GAMES, -1), {}, learn_dat + "game count -1 out of range"},
        {"more games than gamedb.dat holds", header(LEARN_WORD_GAMES, 3), {},
         "Can't read gamedb.dat: 2 games stored, learn.dat counts 3"},
        {"index entry one past", [](learn_image& i) { i.index[bucket(KEY)] = 5; }, {},
         learn_dat + "index entry " + std::to_string(bucket(KEY)) + " names position 5 of 5"},
        {"index entry at the top", [](learn_image& i) { i.index[12345] = 0xFFFFFFFF; }, {},
         learn_dat + "index entry 12345 names position 4294967295 of 5"},
        {"bucket link one past", next(2, 5), {}, learn_dat + "position 2 links past the records"},
        {"bucket link at the top", next(4, 0xFFFFFF), {}, learn_dat + "position 4 links past the records"},
        {"first move one past", [](learn_image& i) { i.positions[3].first_move = 8; }, {},
         learn_dat + "position 3 links past the records"},
        {"first move at the top", [](learn_image& i) { i.positions[1].first_move = 0xFFFFFFFF; }, {},
         learn_dat + "position 1 links past the records"},
        {"move link one past", [](learn_image& i) { i.moves[4].next = 8; }, {}, learn_dat + "move 4 links past the records"},
        {"move link at the top", [](learn_image& i) { i.moves[7].next = 0xFFFFFFFF; }, {},
         learn_dat + "move 7 links past the records"},
        {"empty gamedb.dat", {}, cut_games(0), "Can't read gamedb.dat: shorter than its signature table"},
        {"signature table cut", {}, cut_games(table - 4), "Can't read gamedb.dat: shorter than its signature table"},
        {"fewer games than counted", {}, cut_games(table + 636 + 100),
         "Can't read gamedb.dat: 1 games stored, learn.dat counts 2"},
    };
    capture_log();
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh fixture for each row, so that damage does not add up. bytes() does not recount,
        // so a header changed by in_image reaches the file as it is.
        learn_image image = fixture_image();
        if (r.in_image)
            r.in_image(image);
        std::string learned = image.bytes();
        std::string games = fixture_gamedb();
        if (r.in_bytes)
            r.in_bytes(learned, games);
        write_bytes(dir_ / "learn.dat", learned);
        write_bytes(dir_ / "gamedb.dat", games);
        // Each row needs a log of its own, because the whole text is compared below.
        fs::remove(dir_ / "log.txt");
        testing::internal::CaptureStderr();
        EXPECT_EQ(load(), 0);
        std::string errors = testing::internal::GetCapturedStderr();
        expect_learning_off();
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. The next check requires the single newline to be the last character, which makes
        // the refusal one line.
        EXPECT_EQ(errors.rfind(r.message, 0), 0u) << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
        EXPECT_EQ(log_text(), "#" + errors);
        // Compared inside EXPECT_TRUE, so a failure does not print two strings of a megabyte each.
        EXPECT_TRUE(read_bytes(dir_ / "learn.dat") == learned);
        EXPECT_TRUE(read_bytes(dir_ / "gamedb.dat") == games);
    }
}

// A chain that comes back into itself is cut there, and the lookups end; chains that
// merge, and the bytes of record 0, which is never a position or a move, load as they are.
TEST_F(LearnTest, LoopingChainsAreCut)
{
    struct row {
        const char* name;
        std::function<void(learn_image&)> damage;
        move_list black;
    };
    auto next = [](int record, uint32_t value) {
        return [=](learn_image& i) { i.positions[record].link_key = (i.positions[record].link_key & ~LEARN_LINK_MASK) | value; };
    };
    // A cut loses only what lay behind the loop. Move 1 linked to itself leaves (3, 15) and its
    // mirror but drops (3, 3), while move 4 linked back to 1 loses nothing, as the whole chain was
    // already passed. Shared chains are not loops and stay whole.
    const row rows[] = {
        {"bucket chain to itself", next(1, 1), FIXTURE_BLACK},
        {"bucket chain back to its head", next(1, 2), FIXTURE_BLACK},
        {"two buckets sharing a chain", [](learn_image& i) { i.index[bucket(OTHER_KEY)] = 3; }, FIXTURE_BLACK},
        {"move chain back to its head", [](learn_image& i) { i.moves[4].next = 1; }, FIXTURE_BLACK},
        {"move to itself", [](learn_image& i) { i.moves[1].next = 1; }, {{at(3, 15), 5}, {at(15, 3), 5}}},
        {"two positions sharing moves", [](learn_image& i) { i.positions[4].first_move = 4; }, FIXTURE_BLACK},
        {"record 0 linked past the tables", [](learn_image& i) { i.positions[0] = position(KEY, 0xFFFFFF, 99, 0); },
         FIXTURE_BLACK},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        learn_image image = fixture_image();
        r.damage(image);
        write_fixture(image);
        // Unlike a link out of range, a loop does not refuse the file: the load must still give 1.
        ASSERT_EQ(load(), 1);
        EXPECT_EQ(continuations(BLACK), r.black);
    }
}

// Random bytes of the header, the fixture's index entries and its records damaged: each
// load fails or gives tables whose lookups end with board points.
TEST_F(LearnTest, RandomDamageNeverBreaksTheLoad)
{
    const learn_image image = fixture_image();
    write_fixture(image);
    const std::string original = image.bytes();
    const auto records = static_cast<size_t>(LEARN_RECORDS_OFFSET);
    // Half-open byte ranges. The index is almost all zeros, so just the two entries in use are
    // aimed at; damage spread over the whole megabyte would seldom touch a header or a record.
    const size_t regions[][2] = {
        {0, LEARN_HEADER_BYTES},
        {LEARN_HEADER_BYTES + 4 * bucket(KEY), LEARN_HEADER_BYTES + 4 * bucket(KEY) + 4},
        {LEARN_HEADER_BYTES + 4 * bucket(OTHER_KEY), LEARN_HEADER_BYTES + 4 * bucket(OTHER_KEY) + 4},
        {records, original.size()},
    };
    // The fixed seed gives the same damage on each run, so a failing trial can be repeated.
    std::mt19937 random(20240309);
    // Opened for reading and writing without truncation, so single bytes can be changed in place
    // for all the trials instead of writing the megabyte again.
    std::fstream file(dir_ / "learn.dat", std::ios::in | std::ios::out | std::ios::binary);
    int loaded = 0;
    for (int trial = 0; trial < 300; trial++) {
        std::vector<size_t> damaged;
        for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; flips--) {
            const auto& region = regions[random() % std::size(regions)];
            size_t offset = region[0] + random() % (region[1] - region[0]);
            // The XOR value is 1 to 255, never 0, so the byte always changes. It starts from the
            // original byte, so hitting one offset twice can't undo the damage.
            char byte = static_cast<char>(original[offset] ^ static_cast<char>(1 + random() % 255));
            file.seekp(static_cast<std::streamoff>(offset));
            file.put(byte);
            damaged.push_back(offset);
        }
        // The load opens the file for itself, so bytes still in this stream's buffer would be
        // missed.
        file.flush();
        testing::internal::CaptureStderr();
        int result = load();
        std::string refusal = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(result == 0 || result == 1);
        // Ties the two outcomes together: a refusal must come with its message, and a load that
        // succeeds must not print one.
        EXPECT_EQ(result == 0, refusal.starts_with("Can't read ")) << refusal;
        loaded += result;
        for (int color : {BLACK, WHITE}) {
            move_list moves = continuations(color);
            ASSERT_LE(moves.size(), static_cast<size_t>(LEARN_MAX_CONTINUATIONS));
            for (const auto& m : moves)
                ASSERT_TRUE(m.first >= 0 && m.first < num_points) << m.first;
        }
        // Puts the original bytes back, so each trial starts from the undamaged file and carries
        // at most four changed bytes.
        for (size_t offset : damaged) {
            file.seekp(static_cast<std::streamoff>(offset));
            file.put(original[offset]);
        }
        file.flush();
    }
    // Damage within the records' unlinked bytes still loads.
    EXPECT_GT(loaded, 0);
}

TEST_F(LearnTest, SaveWritesTheTablesBack)
{
    // Nothing has been loaded yet, so there is nothing to save and the result is 0.
    EXPECT_EQ(learn_save(), 0);
    const std::string learned = fixture_image().bytes();
    const std::string games = fixture_gamedb();
    write_fixture();
    ASSERT_EQ(load(), 1);
    // Changed in memory only, so the new value can reach the file through the save alone.
    gamedb_index[17] = 0x4321;
    ASSERT_EQ(learn_save(), 1);
    EXPECT_EQ(read_bytes(dir_ / "learn.dat"), learned);
    std::string saved_games = read_bytes(dir_ / "gamedb.dat");
    ASSERT_EQ(saved_games.size(), games.size());
    uint32_t entry = 0;
    // Entry 17 of the 4-byte entries begins at byte 68.
    std::memcpy(&entry, saved_games.data() + 4 * 17, 4);
    EXPECT_EQ(entry, 0x4321u);
    // The save replaces the signature table at the front; the masked game records behind it must
    // stay byte for byte.
    EXPECT_EQ(saved_games.substr(GAMEDB_INDEX_BYTES), games.substr(GAMEDB_INDEX_BYTES));

    capture_log();
    fs::remove(dir_ / "gamedb.dat");
    EXPECT_EQ(learn_save(), 0);
    EXPECT_EQ(log_text(), "#Can't open gamedb.dat\n");
    fs::remove(dir_ / "log.txt");
    // A folder under the temporary name keeps the save from opening its file there. gamedb.dat is
    // still missing as well, yet learn.dat alone is reported, so learn.dat is written first and
    // its failure ends the save with the old file intact.
    fs::create_directory(dir_ / "learn.dat.tmp");
    EXPECT_EQ(learn_save(), 0);
    EXPECT_EQ(log_text(), "#Can't open learn.dat\n");
    EXPECT_TRUE(read_bytes(dir_ / "learn.dat") == learned);
}

TEST_F(LearnTest, GameRecordsReadBackUnmasked)
{
    game_record record = sample_game("Black Player", 4);
    // Masking is its own inverse: one pass changes the bytes, a second restores them. That is why
    // the same function serves for writing and for reading.
    game_record masked = record;
    game_record_mask(masked);
    EXPECT_NE(std::memcmp(&masked, &record, sizeof record), 0);
    EXPECT_NE(masked.black_name, record.black_name);
    game_record_mask(masked);
    EXPECT_EQ(std::memcmp(&masked, &record, sizeof record), 0);
    // A raw move still carries its white bit, as moves 1 and 3 show; unpack_game_record below
    // splits it into point and color.
    EXPECT_EQ(game_record_move(record, 0), 72);
    EXPECT_EQ(game_record_move(record, 1), 288 | GAME_MOVE_WHITE);
    EXPECT_EQ(game_record_move(record, 2), PASS);
    EXPECT_EQ(game_record_move(record, 3), 0x1FF | GAME_MOVE_WHITE);

    write_fixture();
    ASSERT_EQ(load(), 1);
    stored_game game;
    // Follows the current position to record 1, whose game number is 1, and reads that game from
    // gamedb.dat. Numbers start at 0, so it is the second one, and 0 is the result for success.
    ASSERT_EQ(current_position_game(game), 0);
    EXPECT_STREQ(game.black_name.data(), "Second Game");
    EXPECT_EQ(game.move_count, GAME_RECORD_MOVES);
    ASSERT_EQ(gamedb_read_game(0, record, std::fopen(gamedb_path.data(), "rb")), 0);
    unpack_game_record(record, game);
    EXPECT_STREQ(game.black_name.data(), "Black Player");
    EXPECT_STREQ(game.white_name.data(), "White Player");
    EXPECT_STREQ(game.file_name.data(), "game.sgf");
    EXPECT_STREQ(game.event.data(), "Autumn Cup");
    EXPECT_EQ(game.result, GAME_WHITE_WON);
    EXPECT_EQ(game.size, 19);
    EXPECT_EQ(game.black_strength, 5);
    EXPECT_EQ(game.white_strength, 13);
    EXPECT_EQ(game.year, 2024);
    EXPECT_EQ(game.month, 3);
    EXPECT_EQ(game.day, 9);
    ASSERT_EQ(game.move_count, 4);
    // The stored value past PASS names no point and comes out as NOSQUARE, but it keeps its place
    // in the list and its color.
    EXPECT_EQ(std::vector<int>(game.points.begin(), game.points.begin() + 4), (std::vector<int>{72, 288, PASS, NOSQUARE}));
    EXPECT_EQ(std::vector<int>(game.colors.begin(), game.colors.begin() + 4), (std::vector<int>{BLACK, WHITE, BLACK, WHITE}));

    // A name filling its field is cut to end in NUL.
    record.black_name.fill('x');
    unpack_game_record(record, game);
    EXPECT_EQ(std::string(game.black_name.data()), std::string(GAME_NAME_BYTES - 1, 'x'));

    // Two games are stored, so 2 is the first number past the end. A negative number and the
    // largest one must fail in the same way, without reading elsewhere in the file.
    for (int n : {2, -1, INT32_MAX})
        EXPECT_EQ(gamedb_read_game(n, record, std::fopen(gamedb_path.data(), "rb")), 1) << n;
    EXPECT_EQ(gamedb_read_game(0, record, nullptr), 1);

    // A position naming a game past the file's end.
    learn_image image = fixture_image();
    // The load does not check game numbers, so this file is accepted and the error shows up only
    // when the game is asked for.
    image.positions[1].game = 9u << LEARN_GAME_SHIFT;
    write_fixture(image);
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(current_position_game(game), 1);
}

} // namespace
