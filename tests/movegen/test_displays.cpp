// The displays: the markup cells and their merge, every flag bit of the board markup on
// one diagram with the stand-in marks, liberty counts of three digits, strings marked for
// re-evaluation, the game-database display on a synthetic learned position (its lines,
// letters, the fortieth and hundredth rules, no file, a record number past the games),
// the expected-line message and the reading query at a point.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "board/levels.h"
#include "lifedeath/lifedeath.h"
#include "movegen/displays.h"
#include "movegen/joseki.h"
#include "movegen/learn.h"
#include "movegen/lookahead.h"
#include "movegen/movegen.h"
#include "platform/log.h"
#include "support/ascii_board.h"

#include "generator_fixture.h"

namespace {

namespace ab = ascii_board;
namespace fs = std::filesystem;

using generator_fixture::logged;

// Words of a text, one row per non-empty line, joined by single blanks.
std::string normalized(const std::string& text)
{
    std::istringstream lines(text);
    std::string line, out;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word, row;
        while (words >> word)
            row += (row.empty() ? "" : " ") + word;
        if (!row.empty())
            out += row + "\n";
    }
    return out;
}

// The cells of the board as rows of their marks, '.' for an empty cell.
std::string picture(const markup_cells& cells)
{
    std::string out;
    for (int p = 0; p < num_points; p++) {
        out += cells[p][0] == '\0' ? std::string(".") : std::string(cells[p].data());
        out += point_x[p] == board_size - 1 ? "\n" : " ";
    }
    return out;
}

// The cells that map marks hold that one mark, and every other cell is empty.
void expect_cells_as(const point_map& map, const markup_cells& cells)
{
    for (int p = 0; p < num_points; p++) {
        SCOPED_TRACE(ab::vertex(p));
        EXPECT_EQ(std::string(cells[p].data()), map[p] == '\0' ? std::string() : std::string(1, map[p]));
    }
}

void mark(cell_list list, char m, point_map& map)
{
    for (uint16_t c = list; c != EOL; c = list_next[c])
        map[list_value[c]] = m;
    list_free(list);
}

// ---- The cells and their merge ----------------------------------------------------------

TEST(Markup, FourMarksKeepTheLastThreeNewestFirst)
{
    new_game(9, 325, 1, 1000);
    markup_cells cells{};
    point_map map{};
    const int p = 40;
    for (char m : {'a', 'b', 'c', 'd'}) {
        map[p] = m;
        markup_merge(map, cells);
        EXPECT_EQ(map[p], '\0');
    }
    EXPECT_STREQ(cells[p].data(), "dcb");
    EXPECT_EQ(cells[p][3], '\0');

    // A mark equal to the cell's newest stays in the map and changes nothing; a point
    // off the board is not merged.
    map[p] = 'd';
    map[NOSQUARE] = 'x';
    map[num_points] = 'y';
    markup_merge(map, cells);
    EXPECT_STREQ(cells[p].data(), "dcb");
    EXPECT_EQ(map[p], 'd');
    EXPECT_EQ(map[num_points], 'y');
    EXPECT_EQ(cells[num_points][0], '\0');
}

// ---- Status marks and liberty counts ------------------------------------------------------

constexpr const char* THREE_STRINGS = R"(
    . . . . . . . . .
    . X X . . . . . .
    . . . . . O . . .
    . . . . . O . . .
    . . . . . . . . .
    . . . . . . . . .
    . . X . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

class MarkupTest : public generator_fixture::generator_test {
protected:
    markup_cells cells{};

    // THREE_STRINGS with the classes 3, 12 marked for re-evaluation, and 17.
    void three_strings()
    {
        evaluated(THREE_STRINGS);
        string_aliveness[generator_fixture::string_on("B8")] = 3;
        string_aliveness[generator_fixture::string_on("F7")] = 12 | REEVAL_BIT;
        string_aliveness[generator_fixture::string_on("C3")] = 17;
    }
};

// The stand-in text "Go engine asked for page 25, string 73" gives e at 3, k at 12 and o
// at 17; a string marked for re-evaluation takes the mark of its class.
TEST_F(MarkupTest, StatusMarksAndLibertyCounts)
{
    three_strings();
    struct bits_case {
        uint32_t flags;
        const char* cells;
    };
    const bits_case cases[] = {
        {MARKUP_STATUS, R"(
            . . . . . . . . .
            . e e . . . . . .
            . . . . . k . . .
            . . . . . k . . .
            . . . . . . . . .
            . . . . . . . . .
            . . o . . . . . .
            . . . . . . . . .
            . . . . . . . . .)"},
        {MARKUP_STATUS | MARKUP_LIBERTIES, R"(
            . . . . . . . . .
            . e6 e6 . . . . . .
            . . . . . k6 . . .
            . . . . . k6 . . .
            . . . . . . . . .
            . . . . . . . . .
            . . o4 . . . . . .
            . . . . . . . . .
            . . . . . . . . .)"},
        {MARKUP_LIBERTIES, R"(
            . . . . . . . . .
            . 6 6 . . . . . .
            . . . . . 6 . . .
            . . . . . 6 . . .
            . . . . . . . . .
            . . . . . . . . .
            . . 4 . . . . . .
            . . . . . . . . .
            . . . . . . . . .)"},
    };
    for (const bits_case& c : cases) {
        SCOPED_TRACE(c.flags);
        cells[0] = {'z', 'z', 'z', '\0'};
        board_markup(c.flags, BLACK, cells);
        EXPECT_EQ(picture(cells), normalized(c.cells));
    }
    markup_cells one{};
    markup_string_status(generator_fixture::string_on("F6"), one);
    EXPECT_STREQ(one[ab::vertex_point("F7")].data(), "k");
    EXPECT_STREQ(one[ab::vertex_point("B8")].data(), "");
}

// A string of 100 liberties or more: its three digits fill a cell alone, and do not go
// behind a status mark.
TEST_F(MarkupTest, ThreeDigitLibertyCountsFitOnlyAnEmptyCell)
{
    new_game(19, 325, 1, 1000);
    for (int y = 0; y < 19; y++) {
        for (int x = 0; x < 19; x++) {
            if (y == 9 || x % 4 == 1) {
                ASSERT_EQ(place_stone(y * 19 + x, BLACK, 1), PLACE_LEGAL);
            }
        }
    }
    const int p = 9 * 19;
    const int s = point_string[p];
    ASSERT_GE(string_libcount[s], 100);
    const std::string digits = std::to_string(string_libcount[s]);

    board_markup(MARKUP_LIBERTIES, BLACK, cells);
    EXPECT_EQ(std::string(cells[p].data()), digits);
    board_markup(MARKUP_STATUS | MARKUP_LIBERTIES, BLACK, cells);
    markup_cells status{};
    markup_string_status(s, status);
    EXPECT_EQ(std::string(cells[p].data()), std::string(status[p].data()));
    EXPECT_EQ(strlen(cells[p].data()), 1u);
    for (const markup_cell& cell : cells)
        EXPECT_EQ(cell[3], '\0');
}

// ---- Every flag bit ---------------------------------------------------------------------

constexpr const char* FIGHT = generator_fixture::MIDDLE_GAME;

// The armies of the markup's weak set, as the markup describes them.
std::vector<int> weak_set()
{
    std::vector<int> armies;
    for (int s = 0; s < string_count; s++)
        if (string_active[s] && is_army(string_army[s]) && string_aliveness[s] <= 18 &&
            (string_aliveness[s] >= 8 || string_threat[s] != 0))
            armies.push_back(string_army[s]);
    std::sort(armies.begin(), armies.end());
    armies.erase(std::unique(armies.begin(), armies.end()), armies.end());
    return armies;
}

int first_run_list(int a)
{
    for (int c = 0; c < ARMY_RUN_LISTS; c++)
        if (army_run_lists[a][c] != EOL)
            return c;
    return ARMY_RUN_LISTS;
}

// Weak armies of both colours in open space, with running room on 19x19.
constexpr const char* OPEN_FIGHT = R"(
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . X . . . . . . . . . . . X . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . X . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . O . . . X . O . . . . . X . . .
    . . . . . . . . . . . . . . . O . . .
    . . . . . . . . . . X . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . X . . . . . . . . . . . O . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .)";

// Each flag bit alone marks what its source gives with the stand-in mark of its
// category ("Go engine asked for page 25, string 54": G, o, blank, e, n, g, i, n, e,
// blank), for either colour, the lists all given back.
TEST_F(MarkupTest, EachFlagBitMarksItsSource)
{
    evaluated(FIGHT);
    scan_patterns_in_box(0, num_points - 1, NOSQUARE, 1);
    for (const char* v : {"C2", "G3", "H7"})
        ASSERT_EQ(try_move(ab::vertex_point(v), move_count % 2, RULES_CHINESE, nullptr, 0), TRY_MOVE_PLAYED);
    run_eval_passes(0);
    std::map<uint32_t, int> marked;
    auto check = [&](int color) {
        SCOPED_TRACE(color);
        auto patterns = [color](int cls, std::vector<int> sides, char m) {
            return [=] {
                point_map map{};
                for (int side : sides)
                    mark(pattern_moves_of_kind(cls, color, side), m, map);
                return map;
            };
        };
        auto own = [color](int a) { return army_color(a) == color; };
        struct bit_case {
            uint32_t bit;
            std::function<point_map()> expected;
        };
        const bit_case cases[] = {
            {MARKUP_PATTERN_CLASS5, patterns(5, {0, 1}, 'G')},
            {MARKUP_PATTERN_CLASS0, patterns(0, {0, 1}, 'o')},
            {MARKUP_URGENT,
             [] {
                 point_map map{};
                 mark(urgent_replies(0.0f, 0), ' ', map);
                 return map;
             }},
            {MARKUP_PATTERN_CLASS4, patterns(4, {0}, 'e')},
            {MARKUP_PATTERN_CLASS4_OTHER, patterns(4, {1}, 'n')},
            {MARKUP_BLOCK_RUN,
             [&] {
                 point_map map = patterns(2, {0}, 'g')();
                 for (int a : weak_set()) {
                     const int c = first_run_list(a);
                     if (!own(a) && c < ARMY_RUN_LISTS)
                         for (uint16_t q : ab::list_values(army_run_lists[a][c]))
                             mark(liberty_shape_points(a, q), 'g', map);
                 }
                 return map;
             }},
            {MARKUP_OWN_ROOM,
             [&] {
                 point_map map = patterns(2, {1}, 'i')();
                 for (int a : weak_set()) {
                     const int c = first_run_list(a);
                     if (own(a) && c < 6)
                         for (uint16_t q : ab::list_values(army_run_lists[a][c]))
                             mark(open_space_points(a, q, c), 'i', map);
                 }
                 return map;
             }},
            {MARKUP_PATTERN_CLASS1, patterns(1, {0, 1}, 'n')},
            {MARKUP_KILL_POINTS,
             [&] {
                 point_map map{};
                 for (int a : weak_set())
                     if (!own(a))
                         mark(army_kill_points(a), 'e', map);
                 return map;
             }},
            {MARKUP_LIVE_POINTS,
             [&] {
                 point_map map{};
                 for (int a : weak_set())
                     if (own(a))
                         mark(army_live_points(a), ' ', map);
                 return map;
             }},
            {MARKUP_LEARNED,
             [color] {
                 point_map map{};
                 learn_region_reports(color, map);
                 return map;
             }},
        };
        for (const bit_case& c : cases) {
            SCOPED_TRACE(c.bit);
            const point_map expected = c.expected();
            marked[c.bit] += static_cast<int>(std::count_if(expected.begin(), expected.end(), [](char m) { return m != '\0'; }));
            const int cells_before = list_cells_in_use();
            const std::string board = ab::render();
            board_markup(c.bit, color, cells);
            expect_cells_as(expected, cells);
            EXPECT_EQ(list_cells_in_use(), cells_before);
            EXPECT_EQ(ab::render(), board);
        }
    };
    for (int color : {BLACK, WHITE})
        check(color);
    evaluated(OPEN_FIGHT);
    scan_patterns_in_box(0, num_points - 1, NOSQUARE, 1);
    ASSERT_EQ(try_move(ab::vertex_point("K11"), WHITE, RULES_CHINESE, nullptr, 0), TRY_MOVE_PLAYED);
    run_eval_passes(0);
    for (int color : {BLACK, WHITE})
        check(color);
    for (uint32_t bit : {MARKUP_PATTERN_CLASS5, MARKUP_PATTERN_CLASS0, MARKUP_URGENT, MARKUP_PATTERN_CLASS4,
                         MARKUP_PATTERN_CLASS4_OTHER, MARKUP_BLOCK_RUN, MARKUP_OWN_ROOM, MARKUP_PATTERN_CLASS1,
                         MARKUP_KILL_POINTS, MARKUP_LIVE_POINTS})
        EXPECT_GT(marked[bit], 0) << bit;
}

// Later bits go in front of earlier ones in the table's order; a point marked by one
// bit twice keeps one mark.
TEST_F(MarkupTest, BitsMergeInTheirOrder)
{
    evaluated(FIGHT);
    scan_patterns_in_box(0, num_points - 1, NOSQUARE, 1);
    ASSERT_EQ(try_move(ab::vertex_point("C2"), BLACK, RULES_CHINESE, nullptr, 0), TRY_MOVE_PLAYED);
    run_eval_passes(0);
    markup_cells urgent{}, kill{}, both{};
    board_markup(MARKUP_URGENT, WHITE, urgent);
    board_markup(MARKUP_KILL_POINTS, WHITE, kill);
    board_markup(MARKUP_URGENT | MARKUP_KILL_POINTS | MARKUP_STATUS, WHITE, both);
    int overlaps = 0;
    for (int p = 0; p < num_points; p++) {
        SCOPED_TRACE(ab::vertex(p));
        std::string expected = std::string(kill[p].data()) + urgent[p].data();
        overlaps += urgent[p][0] != '\0' && kill[p][0] != '\0';
        if (point_string[p] != NOSTRING) {
            markup_cells status{};
            markup_string_status(point_string[p], status);
            expected = status[p].data();
        }
        EXPECT_EQ(std::string(both[p].data()), expected);
    }
    EXPECT_GT(overlaps, 0);
}

// On 19x19 with a corner stone the joseki bit marks each corner's continuations.
TEST_F(MarkupTest, JosekiBitMarksEachCornersContinuations)
{
    pattern_init();
    joseki_init();
    new_game(19, 325, 1, 1000);
    set_level(5);
    ASSERT_EQ(try_move(3 * 19 + 15, BLACK, RULES_JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    point_map expected{};
    for (int c = 0; c < NUM_CORNERS; c++) {
        point_map corner{};
        joseki_continuation_map(c, WHITE, reinterpret_cast<uint8_t*>(corner.data()));
        for (int p = 0; p < num_points; p++)
            if (corner[p] != '\0')
                expected[p] = corner[p];
    }
    ASSERT_GT(std::count_if(expected.begin(), expected.end(), [](char m) { return m != '\0'; }), 0);
    board_markup(MARKUP_JOSEKI, WHITE, cells);
    expect_cells_as(expected, cells);
}

// ---- The game database ------------------------------------------------------------------

stored_game database_game()
{
    stored_game game{};
    std::snprintf(game.black_name.data(), game.black_name.size(), "Ada Stone");
    std::snprintf(game.white_name.data(), game.white_name.size(), "Bo Tenuki");
    std::snprintf(game.file_name.data(), game.file_name.size(), "harbour.sgf");
    std::snprintf(game.event.data(), game.event.size(), "Harbour Open");
    game.size = 9;
    game.black_strength = 5;
    game.white_strength = 13;
    game.year = 2023;
    game.month = 7;
    game.day = 14;
    return game;
}

class GameDatabase : public ::testing::Test {
protected:
    std::vector<int> points; // empty points of the board, in order

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "velm-displays-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        saved_path_ = gamedb_path;
        saved_header_ = learn_header;
        std::snprintf(gamedb_path.data(), gamedb_path.size(), "%s", (dir_ / "gamedb.dat").c_str());
        // One stone off every symmetry: each continuation has one place on the board.
        new_game(9, 325, 1, 1000);
        ASSERT_EQ(place_stone(11, BLACK, 1), PLACE_LEGAL);
        for (int p = 0; p < num_points; p++)
            if (point_string[p] == NOSTRING)
                points.push_back(p);
    }
    void TearDown() override
    {
        learn_index[bucket_] = 0;
        learn_free();
        learn_header = saved_header_;
        gamedb_path = saved_path_;
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // The current position learned with White's continuations (point, count), the
    // result counts and the game record number.
    void learn(const std::vector<std::pair<int, int>>& moves, std::array<uint16_t, 3> results, int record)
    {
        int t = 0;
        const uint64_t key = learn_region_key(move_hashes[move_count], LEARN_KIND_FULL_BOARD, t);
        const int n = static_cast<int>(moves.size());
        ASSERT_EQ(learn_alloc(2, n + 1), 0);
        learn_position& position = learn_positions[1];
        position.link_key = key & ~LEARN_LINK_MASK;
        position.first_move = n > 0 ? 1 : 0;
        position.game = static_cast<uint32_t>(record) << LEARN_GAME_SHIFT;
        position.results = results;
        position.category = LEARN_FULL_BOARD;
        for (int i = 0; i < n; i++) {
            int color = WHITE;
            const int stored = symmetry_point(moves[i].first, t, board_size, color);
            learn_moves[i + 1] = {static_cast<uint32_t>(i + 1 < n ? i + 2 : 0),
                                  static_cast<uint32_t>(moves[i].second) | uint32_t{WHITE} << LEARN_COLOR_SHIFT |
                                      static_cast<uint32_t>(stored) << LEARN_POINT_SHIFT};
        }
        bucket_ = static_cast<int>(key & LEARN_BUCKET_MASK);
        learn_index[bucket_] = 1;
        learn_loaded = 1;
        std::array<learned_move, LEARN_MAX_CONTINUATIONS> found;
        int strength = 0, game = 0;
        std::array<int, LEARN_RESULTS> counts;
        ASSERT_EQ(learned_moves_here(WHITE, found, strength, counts, game), n);
        for (int i = 0; i < n; i++)
            ASSERT_EQ(found[i].point, moves[i].first);
    }
    // gamedb.dat holding one game and counted with games games.
    void write_database(int games)
    {
        std::FILE* file = std::fopen(gamedb_path.data(), "wb");
        ASSERT_NE(file, nullptr);
        const std::vector<char> index(GAMEDB_INDEX_BYTES, '\x7f');
        ASSERT_EQ(std::fwrite(index.data(), 1, index.size(), file), index.size());
        game_record record;
        pack_game_record(database_game(), record);
        game_record_mask(record);
        ASSERT_EQ(std::fwrite(&record, sizeof record, 1, file), 1u);
        std::fclose(file);
        learn_header[LEARN_WORD_GAMES] = games;
    }
    std::string show(point_map& map)
    {
        return logged([&] { show_game_database(WHITE, map); });
    }

    fs::path dir_;
    int bucket_ = 0;
    std::array<char, LEARN_PATH_SIZE> saved_path_{};
    std::array<int32_t, LEARN_HEADER_WORDS> saved_header_{};
};

// Letters for the continuations from the most played down to a fortieth of it, an
// asterisk down to a hundredth, nothing below; the record's players, event and date.
TEST_F(GameDatabase, LinesLettersAndTheRareContinuations)
{
    write_database(1);
    const std::vector<std::pair<int, int>> moves = {
        {points[0], 10}, {points[1], 400}, {points[2], 9}, {points[3], 200}, {points[4], 1}};
    learn(moves, {300, 320, 0}, 0);
    point_map map;
    map.fill('x');
    EXPECT_EQ(show(map), "#White: Bo Tenuki 3 Dan Pro\n"
                         "#Black: Ada Stone 5 Dan Amateur\n"
                         "#Event: Harbour Open: 7/14/2023\n"
                         "#\n"
                         "#Seen 620 times.  White wins  52%.\n"
                         "#A: 64%\n"
                         "#B: 32%\n"
                         "#C: 1%\n");
    EXPECT_EQ(map[points[1]], 'A');
    EXPECT_EQ(map[points[3]], 'B');
    EXPECT_EQ(map[points[0]], 'C');
    EXPECT_EQ(map[points[2]], '*');
    EXPECT_EQ(std::count(map.begin(), map.end(), '\0'), MAX_POINTS - 4);

    // The markup's bit 13 merges the same marks into the cells.
    markup_cells cells{};
    board_markup(MARKUP_GAME_DB, WHITE, cells);
    expect_cells_as(map, cells);
}

TEST_F(GameDatabase, SeenOnceAndSeenNever)
{
    write_database(1);
    learn({{points[5], 1}}, {0, 1, 0}, 0);
    point_map map{};
    EXPECT_NE(show(map).find("#Seen once.  White wins 100%.\n#A: 100%\n"), std::string::npos);
    learn({{points[5], 5}}, {0, 0, 0}, 0);
    EXPECT_NE(show(map).find("#Seen 0 times.  White wins   0%.\n#A: 0%\n"), std::string::npos);
    // Nothing learned: the map is cleared and nothing logged.
    learn({}, {1, 0, 0}, 0);
    map.fill('x');
    EXPECT_EQ(show(map), "");
    EXPECT_EQ(std::count(map.begin(), map.end(), '\0'), MAX_POINTS);
}

// Without the file, or with a record number past the games counted, the record's fields
// are empty.
TEST_F(GameDatabase, AnUnreadRecordLeavesTheFieldsEmpty)
{
    const std::string empty_fields = "#White:\n#Black:\n#Event: : 0/0/0\n#\n#Seen 2 times.  White wins  50%.\n";
    learn({{points[0], 2}}, {1, 1, 0}, 0);
    point_map map{};
    EXPECT_EQ(show(map), empty_fields + "#A: 100%\n");
    write_database(1);
    learn({{points[0], 2}}, {1, 1, 0}, 1);
    EXPECT_EQ(show(map), empty_fields + "#A: 100%\n");
    learn({{points[0], 2}}, {1, 1, 0}, 0);
    EXPECT_NE(show(map).find("#White: Bo Tenuki 3 Dan Pro\n"), std::string::npos);
}

// After capital Z come the small letters and the characters up to '~'; the rest get
// asterisks and no line.
TEST_F(GameDatabase, LettersStopAtTilde)
{
    write_database(1);
    std::vector<std::pair<int, int>> moves;
    for (int i = 0; i < 60; i++)
        moves.emplace_back(points[i], 10);
    learn(moves, {300, 300, 0}, 0);
    point_map map{};
    const std::string log = show(map);
    std::string letters;
    for (int i = 0; i < 60; i++)
        letters += map[points[i]];
    EXPECT_EQ(letters, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz{|}~****");
    EXPECT_NE(log.find("#z: 1%\n#{: 1%\n#|: 1%\n#}: 1%\n#~: 1%\n"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5 + 56);
}

// ---- The expected line and the reading query ---------------------------------------------

TEST_F(MarkupTest, ExpectedSequenceMessage)
{
    new_game(9, 325, 1, 1000);
    point_noise[NOISE_LEVEL_SLOT] = 5;
    EXPECT_EQ(logged([] { show_expected_sequence(40); }), "");
    ASSERT_EQ(place_stone(40, BLACK, 1), PLACE_LEGAL);
    EXPECT_EQ(logged([] { show_expected_sequence(30); }), "#Best response is to play elsewhere.\n");
    (void)list_push_front(41, expected_sequence[40]);
    EXPECT_EQ(logged([] { show_expected_sequence(30); }), "#Expected move sequence numbered.\n");
    EXPECT_EQ(logged([] { show_expected_sequence(PASS); }), "#Expected move sequence numbered.\n");
    point_noise[NOISE_LEVEL_SLOT] = MAX_LEVEL;
    EXPECT_EQ(logged([] { show_expected_sequence(40); }), "");
    point_noise[NOISE_LEVEL_SLOT] = 0;
    list_free(expected_sequence[40]);
}

TEST_F(MarkupTest, ReadingQueryAtAPoint)
{
    evaluated(FIGHT);
    EXPECT_EQ(logged([] { ld_read_at_point(0, BLACK, 5, 50, 10); }), "#No stone at point selected\n");
    EXPECT_EQ(logged([] { ld_read_at_point(NOSQUARE, BLACK, 5, 50, 10); }), "#No stone at point selected\n");
    const std::string board = ab::render();
    const std::string log = logged([] { ld_read_at_point(ab::vertex_point("G7"), BLACK, 9, 50, 10); });
    EXPECT_NE(log.find("confidence"), std::string::npos) << log;
    EXPECT_EQ(play_level, MAX_LEVEL);
    EXPECT_EQ(ab::render(), board);
}

} // namespace
