// The built-in reply and connection shapes on small boards: for a set of links and
// reply families, the record expected at a position matches there with its move, and a
// near miss (the link already cut, a stone one point off) does not give it.
//
// Records are found by name: the pattern sources are compiled again here, and the
// result must be the built-in database byte for byte.
#include "analysis/patterns.h"
#include "movegen/patterns/pattern_compiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "board/levels.h"
#include "engine/engine.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "support/ascii_board.h"

namespace {

// ---- The compiled sources and their names --------------------------------------------

std::string read_text(const std::filesystem::path& path)
{
    // The whole file is copied through the stream buffer, line breaks included, because the
    // compiler wants each source as one text. A path that cannot be opened raises nothing here:
    // the copy moves no characters and the function returns an empty string. A missing source
    // therefore has to show up later, in the result of the compile or in the comparison with the
    // built-in database.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives the compiled database with its record names, which are what turns record numbers into
// readable names and back. The work is done once, on the first call, and later calls return a
// reference to the same object, which lives until the program ends. A compile failure is thus
// reported in the one test that happens to ask first; tests after it get whatever the failed
// compile left in the object.
const pattern_compiler::database& sources()
{
    static const pattern_compiler::database db = [] {
        // Three parent_path steps climb from this source file to tests/movegen, then to tests,
        // then to the root of the tree, from which movegen/patterns is reached. Moving this file
        // to another depth changes the number of steps needed. If the compiler was given a
        // relative path, __FILE__ is relative too, and the test then has to run from the directory
        // the build used.
        std::filesystem::path dir =
            std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "movegen" / "patterns";
        std::vector<pattern_compiler::source_file> files;
        // The list comes from the compiler's own SOURCE_FILES, so a source added there is picked
        // up here with no change to the test. Each text stays paired with its file name.
        for (const char* name : pattern_compiler::SOURCE_FILES)
            files.push_back({name, read_text(dir / name)});
        pattern_compiler::database out;
        // An empty string from compile means success, and a non-empty one is printed as the
        // difference when the expectation fails. EXPECT is needed instead of ASSERT because this
        // lambda returns a value, and ASSERT can only leave a function that returns void.
        EXPECT_EQ(pattern_compiler::compile(files, out), "");
        return out;
    }();
    return db;
}

// Turns a name into a record number, which is its position in the list of names. An unknown name
// fails the test and yields -1, and that failure matters most for near misses: without it a
// misspelt name would find no hits and the row would pass for the wrong reason. If a name occurred
// twice, the first position would be returned.
int record(const std::string& name)
{
    const std::vector<std::string>& names = sources().names;
    auto it = std::find(names.begin(), names.end(), name);
    EXPECT_NE(it, names.end()) << name;
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// The inverse of record, for numbers handed back by the engine. A number outside the list is legal
// input and becomes a text such as "record -1". That text differs from the names used in the
// tables, so it fails a row that expects a match, satisfies a near miss, and still prints
// something readable.
std::string name_of(int r)
{
    const std::vector<std::string>& names = sources().names;
    return r >= 0 && r < static_cast<int>(names.size()) ? names[r] : "record " + std::to_string(r);
}

// A new game of the diagram's size with its stones played as game moves in row order,
// the matches rescanned and the evaluation brought up to date, so that the conditions
// read the position as it stands.
void setup(const char* diagram)
{
    // The number of rows sets the board size, and the loops below read that many columns from each
    // row, so a diagram has to be square. Columns x and rows y count from 0 at the top left, which
    // makes the point number y * size + x. On a 9 by 9 board the centre, column 4 and row 4, is
    // point 40.
    std::vector<std::string> rows = ascii_board::rows(diagram);
    int size = static_cast<int>(rows.size());
    new_game(size, 0, 1, 1000);
    // The stones go down one by one under the rules of the game, so the diagram has to stay legal
    // at each step in row order: a group that runs out of liberties on the way would be captured
    // and the position would not come out as drawn. Characters other than 'X' and 'O' are passed
    // over, which leaves '*' and '.' empty. An 'L' would be left empty too, so the reply tests
    // replace it first.
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            if (rows[y][x] == 'X' || rows[y][x] == 'O') {
                // X is Black and O is White in each diagram, and the colour is given with the
                // move, so several stones of one colour may follow each other. A refused move ends
                // setup at once, but an ASSERT leaves only the function it stands in: the calling
                // test carries on with the unfinished position, and its own failures then follow
                // from this one.
                ASSERT_EQ(try_move(y * size + x, rows[y][x] == 'X' ? BLACK : WHITE, 0, nullptr, 0), TRY_MOVE_PLAYED)
                    << x << "," << y;
            }
    // The two corners, 0 and num_points - 1, are the first and the last point, so the box takes in
    // the whole board and not just the neighbourhood of the last stone. It comes after the final
    // stone and before the evaluation, which is then made with the matches of the finished
    // position.
    scan_patterns_in_box(0, num_points - 1, NOSQUARE, 1);
    run_eval_passes(1);
}

// The point marked '*' in the diagram.
int star(const char* diagram)
{
    int p = ascii_board::marked(diagram, '*');
    // A diagram without its '*' fails here, yet NOSQUARE is still returned because this function
    // has a value to give back and cannot use ASSERT. Only the diagram text is read, not the
    // board, so star may be called before or after setup.
    EXPECT_NE(p, NOSQUARE);
    return p;
}

// The engine keeps its board, patterns and level in globals, so tests in one program share them.
// This fixture brings them to a known start before each test and puts the level back afterwards,
// so the results do not hang on which tests ran earlier. New tests that call setup belong on it.
class PatternContent : public ::testing::Test {
protected:
    void SetUp() override
    {
        joseki_init();
        pattern_init();
        // The level has to be read before set_level(5) overwrites it, or TearDown would restore 5
        // instead of the level in force before the test. The fixed level keeps the expected
        // records independent of whatever level other tests chose.
        saved_level = play_level;
        set_level(5);
    }
    void TearDown() override
    {
        // The old level goes back first and pattern_init is run after it, so what follows this
        // test starts from initialised patterns at the restored level and not from the state left
        // at level 5.
        set_level(saved_level);
        pattern_init();
    }
    int saved_level = 0;
};

// This test carries the others. They ask the engine for record numbers out of the built-in
// database but look up the names in the freshly compiled one, which works only if both number
// their records alike. When it fails, after an edit to a source that was not followed by
// regenerating the built-in tables for instance, settle it first: names in the failures of the
// other tests may then belong to different records.
TEST_F(PatternContent, SourcesCompileToTheBuiltInDatabase)
{
    const pattern_compiler::database& db = sources();
    const pattern_database& built = pattern_builtin_database;
    // The counts have to stop the test when they differ, hence ASSERT. The memcmp calls below take
    // their lengths from the compiled side, so with a longer compiled table they would read past
    // the end of the built-in one, and with a shorter one they would leave its tail unchecked.
    ASSERT_EQ(db.record_count, built.record_count);
    ASSERT_EQ(db.move_count, built.move_count);
    EXPECT_EQ(std::memcmp(db.records.data(), built.records, db.records.size()), 0);
    EXPECT_EQ(std::memcmp(db.moves.data(), built.moves, db.moves.size()), 0);
    EXPECT_EQ(std::memcmp(db.index.data(), built.index, db.index.size()), 0);
    // Kind 10 ends with the fallback shape.
    EXPECT_EQ(name_of(db.kind_end[10] - 1), "fallback-one-shared-liberty");
}

// ---- Connection shapes ------------------------------------------------------------------
//
// White's two strings share the liberty marked '*'; Black is the cutter (X). A row
// names the record that must decide the link there, or, for a near miss, a record that
// must not.

struct connection_case {
    // Free text for the reader of a failure. SCOPED_TRACE attaches it to failures raised while the
    // row is being handled, including those inside setup and star, which is how one loop can serve
    // the whole table and still say which position went wrong.
    const char* name;
    const char* board;
    const char* record;
    // True asks that this very record wins at the point. False asks only that it does not: another
    // record may decide the link there, or none may match at all.
    bool fits;
};

// The diagrams come largely in pairs that differ by little, so that a failure points at one
// condition of a record. In the first pair the lower White stone at column 4, row 5 has three
// liberties, the shared '*' among them, because Black stands at its right. The second diagram
// moves that Black stone one row down, the White stone then has four liberties, and the record for
// a jump pressed from both sides must no longer win.
const connection_case connection_cases[] = {
    // One-point jump in the open, pressed by Black's stones.
    {"jump pressed from both sides", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X O . . . .
        . . . . * . . . .
        . . . . O X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "jump-pressed-from-both-sides", true},
    {"jump pressed from both sides, one stone a point off", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X O . . . .
        . . . . * . . . .
        . . . . O . . . .
        . . . . . X . . .
        . . . . . . . . .
        . . . . . . . . .)", "jump-pressed-from-both-sides", false},
    {"jump pressed from one side: the wedge leans on the stone and gets out", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X O . . . .
        . . . . * . . . .
        . . . . O . . . .
        . . . . . X . . .
        . . . . . . . . .
        . . . . . . . . .)", "wedge-escapes", true},
    {"jump pressed, but the wedge's way out is O's", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X O . . . .
        . . . . * O . . .
        . . . . O O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "wedge-escapes", false},
    // One end of the jump pinched and left two liberties.
    {"jump with one end pinched", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . O . . . .
        . . . . * . . . .
        . . . X O X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "jump-end-pinched", true},
    {"jump with one end blocked from the side and below", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . O . . . .
        . . . . * . . . .
        . . . X O . . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .)", "jump-end-blocked", true},
    {"jump with one end pressed, three liberties left", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . O . . . .
        . . . . * . . . .
        . . . X O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "jump-end-blocked", false},
    // Hanging connection (tiger's mouth) whose open point Black surrounds: a ko.
    {"hanging connection facing a ko", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . O X . . .
        . . . O * . X . .
        . . . . O X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "hanging-connection-ko", true},
    {"hanging connection with room behind its open point", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . O X . . .
        . . . O * . . . .
        . . . . O X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "hanging-connection-ko", false},
    // First-line gap: the inner point surrounded is a ko; with room it is solid.
    {"first-line gap facing a ko", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        O X . . . . . . .
        * . X . . . . . .
        O X . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "first-line-gap-ko", true},
    {"first-line gap with room inside", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        O X . . . . . . .
        * . . . . . . . .
        O X . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "first-line-gap", true},
    // Bamboo joint along the first two lines, its second-line gap taken.
    {"first-line bamboo joint wedged", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        O O . . . . . . .
        * X . . . . . . .
        O O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "first-line-bamboo-wedged", true},
    {"first-line bamboo joint wedged, the wedge backed up", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        O O . . . . . . .
        * X X . . . . . .
        O O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "first-line-bamboo-wedged", false},
    // Second-line hanging connection over the edge facing a ko.
    {"second-line mouth facing a ko", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        X O . . . . . . .
        . * O . . . . . .
        X O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "second-line-mouth-ko", true},
    {"second-line mouth, one side of its open point free", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        X O . . . . . . .
        . * O . . . . . .
        . O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "second-line-mouth-ko", false},
    {"second-line mouth, its open point free", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . O . . . . . . .
        . * O . . . . . .
        . O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "second-line-mouth-from-above", true},
    // A second-line bamboo joint wedged from the first line: the wedge is in atari.
    {"second-line bamboo joint wedged from below", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        O O . . . . . . .
        X * . . . . . . .
        O O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "second-line-peep-from-below-in-atari", true},
    {"second-line peep from below with two liberties", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        O O . . . . . . .
        X * . . . . . . .
        . O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "second-line-peep-from-below-in-atari", false},
    // Second-line jump with Black under both ends.
    {"second-line jump undercut", R"(
        . . . . . . . . .
        . . . . . . . . .
        X . . . . . . . .
        X O . . . . . . .
        . * . . . . . . .
        X O . . . . . . .
        X . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "second-line-jump-undercut", true},
    {"second-line jump undercut from one end only", R"(
        . . . . . . . . .
        . . . . . . . . .
        X . . . . . . . .
        X O . . . . . . .
        . * . . . . . . .
        . O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "second-line-jump-undercut", false},
    // Second-line bamboo joint wedged from the third line: the cut dies on the edge.
    {"second-line bamboo joint wedged from above", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . O O . . . . . .
        . * X . . . . . .
        . O O . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "second-line-bamboo-wedged-from-above", true},
    {"second-line bamboo joint wedged from above, the wedge backed up", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . O O . . . . . .
        . * X X . . . . .
        . O O . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "second-line-bamboo-wedged-from-above", false},
    // Jump from the first line to the third, its open side surrounded: a ko.
    {"jump from the first line facing a ko", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . O . . . . . . .
        O * O . . . . . .
        X . X . . . . . .
        . X . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "jump-from-first-line-ko", true},
    {"jump from the first line, its open side free", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . O . . . . . . .
        O * O . . . . . .
        . . X . . . . . .
        . X . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "jump-from-first-line-ko", false},
    // Bamboo joint standing across the second line, its lower gap taken.
    {"bamboo joint across the second line wedged", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        O * O . . . . . .
        O X O . . . . . .
        O . O . . . . . .
        . O . . . . . . .
        . . . . . . . . .)", "bamboo-across-second-line-wedged", true},
    {"bamboo joint across the second line, its lower gap still open", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        O * O . . . . . .
        O . O . . . . . .
        O . O . . . . . .
        . O . . . . . . .
        . . . . . . . . .)", "bamboo-across-second-line-wedged", false},
};

// The ko rows can be checked by hand. In the hanging connection Black plays '*' at column 4, row 4
// and White captures by playing column 5, row 4. That White stone has Black above, below and to
// the right, so its single liberty is the point just emptied, and Black may take back: a ko. With
// the Black stone at column 6 removed, White's capturing stone has a second liberty and the ko
// record must not be chosen.
TEST_F(PatternContent, ConnectionShapesDecideTheirLinks)
{
    for (const connection_case& c : connection_cases) {
        SCOPED_TRACE(c.name);
        setup(c.board);
        // The call needs a variable for the orientation, but the test does not look at it
        // afterwards. A row therefore says which record decides the link and leaves open in which
        // rotation or reflection it was found.
        int orientation = -1;
        int r = best_pattern_match_at(PATTERN_KIND_CONNECTION, star(c.board), 1, NOSTRING, orientation, 0);
        // A fitting row wants the record to be the chosen one, not merely one of several that
        // match. The two first-line gaps show the difference: with Black on column 2, row 4 the
        // answer must be first-line-gap-ko, and with that point empty it must be the plain
        // first-line-gap. A new record that outranks an old one in its diagram will therefore fail
        // here even if the old one still matches.
        if (c.fits)
            EXPECT_EQ(name_of(r), c.record);
        else
            EXPECT_NE(name_of(r), c.record);
        // The query must leave a board that still passes its own consistency check. It is tested
        // inside the loop because the next row begins a new game, which would hide damage done by
        // this one.
        EXPECT_EQ(board_check(), BOARD_CHECK_OK);
    }
}

// ---- Reply shapes ---------------------------------------------------------------------
//
// White has just played the stone at 'L'; Black (X) replies. A row names the record, the
// side asked (Black's replies, or White's follow-ups to its own stone) and the point
// marked '*' where the record must put that side's move; a near miss must not give it.

struct reply_case {
    const char* name;
    const char* board;
    const char* record;
    // Handed to match_patterns_at as the side whose moves are wanted; the stone at 'L' is White's
    // in both cases. The same position can stand in the table twice with different sides and
    // opposite expectations, as the rows for atari-no-escape-sideways do.
    int side;
    // False means that this record does not put a move at '*'. The point may still be proposed by
    // another record, so a near miss is no statement that the move is bad or absent from the
    // replies.
    bool fits;
};

// How many of the last match_patterns_at's collected entries are point p from record r.
int collected(int r, int p)
{
    // Reads the global hit arrays, which the next call of match_patterns_at fills anew. It has to
    // be called after the query it is meant to examine and before another one is made. The arrays
    // are apart from the list that call returns, so freeing the list does not disturb the count.
    int n = 0;
    for (int i = 0; i < pattern_hit_count; i++)
        n += pattern_hits[i] == p && pattern_hit_keys[i] < r * 8 && pattern_hit_keys[i] > r * 8 - 16;
    // Both bounds are exclusive, so for record 5 the keys accepted are 25 to 39. The comparison
    // yields 0 or 1 and is added to the count directly. One record may contribute the same point
    // more than once, which is why the callers test for more than zero and not for exactly one.
    return n;
}

// Liberties separate most neighbours in this table. In the bent three, White's foot at column 5,
// row 4 has '*' at column 6 as the group's last liberty; without the Black stone below the foot,
// column 5, row 5 becomes a second one and the capture record must stay silent. In
// atari-no-escape-sideways, Black extending to '*' at column 3, row 4 would have one liberty, at
// column 3, row 3, so the move is White's to make and is not offered to Black.
const reply_case reply_cases[] = {
    // Capture: the stone just played joined a string left in atari.
    {"two stones in atari, liberty beyond the far one", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . X . . . .
        . . . X L X . . .
        . . . X O X . . .
        . . . . * . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "capture-string-in-atari-at-end", BLACK, true},
    {"two stones in atari, liberty beside the far one", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . X . . . .
        . . . X L X . . .
        . . . X O * . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "capture-string-in-atari-beside", BLACK, true},
    {"bent three in atari at the end of its foot", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . X . . . .
        . . . X L X . . .
        . . . X O O * . .
        . . . . X X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "capture-bent-three-at-end", BLACK, true},
    {"bent three with two liberties", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . X . . . .
        . . . X L X . . .
        . . . X O O * . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "capture-bent-three-at-end", BLACK, false},
    // Escape from atari.
    {"escape by capturing the neighbour in atari", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . L X . . .
        . . . O X O * . .
        . . . . . X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "atari-escape-by-capture", BLACK, true},
    {"the neighbour has two liberties", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . L X . . .
        . . . O X O * . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "atari-escape-by-capture", BLACK, false},
    {"connect out sideways", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . L . . . .
        . . X * X O . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "atari-connect-out-sideways", BLACK, true},
    {"extend sideways", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . L . . . .
        . . . * X O . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "atari-extend-sideways", BLACK, true},
    {"White captures where Black cannot escape sideways", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . L . . . .
        . . O * X O . . .
        . . . O O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "atari-no-escape-sideways", WHITE, true},
    {"Black is not told to run where it cannot escape", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . L . . . .
        . . O * X O . . .
        . . . O O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "atari-no-escape-sideways", BLACK, false},
    {"two stones connect out of atari", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . L . . . .
        . . . O X O . . .
        . . . O X O . . .
        . . . . * . . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .)", "atari-connect-out-two", BLACK, true},
    {"two stones with no way out", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . L . . . .
        . . . O X O . . .
        . . . O X O . . .
        . . . O * O . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .)", "atari-no-escape-two", WHITE, true},
    {"double atari from two sides", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . O . . .
        . . . . L X * . .
        . . . O X O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "double-atari-bent", BLACK, true},
    {"one of the two stones has a second liberty", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . L X * . .
        . . . O X O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "double-atari-bent", BLACK, false},
    {"first-line stone climbs", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        L . . . . . . . .
        X * . . . . . . .
        O . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "atari-on-first-line-climb", BLACK, true},
    {"second-line stone climbs", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . L . . . . . . .
        O X * . . . . . .
        . O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "atari-on-second-line-climb", BLACK, true},
    {"second-line stone with a second liberty", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . L . . . . . . .
        . X * . . . . . .
        . O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "atari-on-second-line-climb", BLACK, false},
    // A wedge into a two-point jump along the first line; the stone below stands
    // (the one below it breaks the ladder down the edge).
    {"wedge into a first-line two-point jump", R"(
        . . . . . . . . .
        X . . . . . . . .
        * . . . . . . . .
        L . . . . . . . .
        X . . . . . . . .
        . . . . . . . . .
        . X . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "two-point-jump-first-line-wedge", BLACK, true},
    {"the same wedge with an extra liberty", R"(
        . . . . . . . . .
        X . . . . . . . .
        * . . . . . . . .
        L . . . . . . . .
        . X . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "two-point-jump-first-line-wedge", BLACK, false},
    // A slide under a third-line stone.
    {"slide under a third-line stone", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . X . . . . . .
        . L * . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "slide-under-third-line", BLACK, true},
    {"second-line stone left two liberties", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . L . . . . . . .
        O X * . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "two-liberties-on-second-line", BLACK, true},
    // Blocking a push into a hanging connection from the edge.
    {"push up into a second-line hanging connection", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . X . . . . . . .
        L * X . . . . . .
        . X . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "hanging-connection-push-from-edge", BLACK, true},
    {"the same push one line up", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . X . . . . . .
        . L * X . . . . .
        . . X . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "hanging-connection-push-from-edge", BLACK, false},
    // Hane responses on the third line.
    {"hane along the third line", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . X O . . . . .
        . . L * . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "hane-on-third-line", BLACK, true},
};

// Each row goes through three steps: find 'L' and put a White stone in its place, set the position
// up, then ask for the moves around that stone for the side in the row. The answer is checked
// twice for a fitting row, against the raw hits and against the returned list, since a hit that
// was collected might still be missing from the list.
TEST_F(PatternContent, ReplyShapesAnswerTheStoneJustPlayed)
{
    for (const reply_case& c : reply_cases) {
        SCOPED_TRACE(c.name);
        std::string board = c.board;
        // The point is taken from the original diagram, where the mark still exists. Once 'L' has
        // become 'O' it could not be told from White's other stones. A diagram without the mark
        // ends the test here, before board.find below could return a position outside the string.
        int last = ascii_board::marked(c.board, 'L');
        ASSERT_NE(last, NOSQUARE);
        // find gives a position in the text, spaces and line breaks included, and not a point
        // number, so it can be used for this replacement but not in place of last. The stone is
        // then played by setup in row order with the rest and is usually not the final move of the
        // game; the query is told separately which stone counts as the last one.
        board[board.find('L')] = 'O';
        setup(board.c_str());
        // Black's replies bind X to Black; White's follow-ups to its own stone bind X to
        // the opponent of White, so both ask with X black.
        cell_list points = match_patterns_at(PATTERN_KIND_REPLY, last, 1, c.side);
        // The cells are copied out first because list_free gives them up, and after that the chain
        // can no longer be followed. The caller owns the returned list, so each query needs its
        // own list_free or its cells would stay taken from row to row.
        std::vector<int> listed;
        for (uint16_t cell = points; cell != EOL; cell = list_next[cell])
            listed.push_back(list_value[cell]);
        list_free(points);
        int r = record(c.record);
        int p = star(c.board);
        if (c.fits) {
            // A hit from the right record at the right point is needed, not just the point itself:
            // '*' might be listed thanks to some other record. The second check makes sure the
            // point also reached the list that callers of match_patterns_at work with.
            EXPECT_GT(collected(r, p), 0);
            EXPECT_NE(std::find(listed.begin(), listed.end(), p), listed.end());
        } else {
            // Only the record's own hits are counted. The list is not consulted, since another
            // shape may rightly propose the same point.
            EXPECT_EQ(collected(r, p), 0);
        }
    }
}

// ---- Board-wide shapes ---------------------------------------------------------------
//
// Black moves; the row names the record whose reason must stand at the point marked
// '*', with its code (X's or O's reason of the record's family).

struct board_case {
    const char* name;
    const char* board;
    const char* record;
    // The number that has to stand in the code field of the reason. It is kept beside the record
    // name because one record can give different codes depending on whose stones play which part,
    // as the rows with 181 and 182 for the same record in the next table show.
    int code;
};

// Reading two rows point by point: in diagonal-cut White's stones stand at columns 3 and 4 of rows
// 3 and 4, and of the two points that could join them Black already has one, so '*' is the last
// and Black there separates them. In ponnuki the White stone at column 4, row 3 is held on three
// sides and '*' is its only liberty; taking it leaves four Black stones around an empty point.
const board_case board_cases[] = {
    {"kind 1: the cut of a diagonal pair", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . O * . . . .
        . . . X O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "diagonal-cut", 178},
    {"kind 1: the wedge into a jump peeped from both sides", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . X . . . .
        . . . O * O . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "jump-peeped-twice", 178},
    {"kind 4: the hane on the first line under a second-line stone", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . X O . . . . . .
        * O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "second-line-hane", 185},
    {"kind 7: the empty triangle is bad shape", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X X . . . .
        . . . * . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "empty-triangle", 177},
    {"kind 7: taking the stone makes a ponnuki", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . X . . . .
        . . . X O * . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "ponnuki", 177},
};

// These shapes are not tied to a last move. The position is set up, all of Black's pattern reasons
// are gathered in one go, and the test then looks in the list of reasons at '*'. Other reasons at
// that point and reasons elsewhere on the board are ignored, so a row stays valid when further
// records begin to match in its diagram.
TEST_F(PatternContent, BoardWideShapesGiveTheirReasons)
{
    for (const board_case& c : board_cases) {
        SCOPED_TRACE(c.name);
        setup(c.board);
        // The order of these steps matters: the full evaluation completes what setup began with
        // its shorter pass, the reasons are initialised next, and pattern_reasons fills them last.
        // Initialising after pattern_reasons would put the result at risk, and leaving it out
        // could let reasons from the previous row answer for this one.
        run_eval_passes(DIRTY_FULL);
        init_move_reasons(0, 0);
        pattern_reasons(BLACK, 0);
        int p = star(c.board);
        bool found = false;
        // Two lookups lead to a reason. point_reasons holds the first cell of the point's chain,
        // and the value in each cell is an index into reason_records, not a reason itself. A point
        // without reasons starts with EOL, so the loop does not run and found stays false.
        for (uint16_t cell = point_reasons[p]; cell != EOL; cell = list_next[cell]) {
            const move_reason& r = reason_records[list_value[cell]];
            // Code and record have to agree in the same reason. Testing them apart would accept a
            // point where one reason has the code and a different one comes from the record. The
            // results are joined with or, so the place of the reason in the chain does not matter.
            found |= r.code == c.code && name_of(r.pattern) == c.record;
        }
        EXPECT_TRUE(found);
    }
}

// ---- Link and attack shapes ------------------------------------------------------------
//
// Black moves; as above, the row names the record whose reason must stand at '*' with
// its code: 178 Black's cut and 179 or 204 Black's connection (kind 1), 181 Black's
// attack on a White group and 182 Black's defence of its own (kind 2).

const board_case link_and_attack_cases[] = {
    {"kind 1: a second-line jump peeped from both sides", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . O . . . . . . .
        X * X . . . . . .
        . O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "second-line-jump-peeped-twice", 178},
    {"kind 1: taking the cutting stone in atari joins Black", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . X . . . .
        . . . X O * . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "cutting-stone-in-atari", 204},
    {"kind 1: the cut of a diagonal pair backed by a stone", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . O * X . . .
        . . . X O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "diagonal-cut-backed", 178},
    {"kind 2: the net on a stone held from two sides", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . * . . .
        . . . X O . . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "net-two-liberties", 181},
    {"kind 2: the cap between two stones", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . X . . . . . . . . .
        . . . . . . * . . . . . .
        . . . . . . . . . . . . .
        . . . . X . O . X . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . X . . . . . . X . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)", "cap-between-two", 181},
    {"kind 2: the block on a third-line stone between two stones", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . X . . . . . .
        . . O * . . . . .
        . . X . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "third-line-stone-sandwiched", 181},
    {"kind 2: the hane at the head of two stones crawling on the second line", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . O X . . . . . .
        . O X . . . . . .
        . * . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "second-line-hane-at-head-of-two", 181},
    {"kind 2: Black extends at the head of its own two stones", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . X O . . . . . .
        . X O . . . . . .
        . * . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "second-line-hane-at-head-of-two", 182},
    {"kind 2: Black pushes through the gap above its stone", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . O * O . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "push-between-two", 182},
    {"kind 2: Black's crosscut stone short of liberties extends", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . * . . . .
        . . . . X O . . .
        . . . . O X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "crosscut-stone-extends", 182},
};

// Two rows here use second-line-hane-at-head-of-two with the colours exchanged: Black to move gets
// 181 when the two crawling stones are White's and 182 when they are its own, so a record serves
// both sides and the code tells which. In net-two-liberties the White stone at column 4, row 4 has
// liberties above and to the right, and '*' at column 5, row 3 is the point next to both, so Black
// faces White whichever way it runs.
TEST_F(PatternContent, LinkAndAttackShapesGiveTheirReasons)
{
    for (const board_case& c : link_and_attack_cases) {
        SCOPED_TRACE(c.name);
        setup(c.board);
        run_eval_passes(DIRTY_FULL);
        init_move_reasons(0, 0);
        pattern_reasons(BLACK, 0);
        int p = star(c.board);
        bool found = false;
        // Walks the reasons at '*' just as the board-wide test does. Only Black's reasons were
        // gathered, so a code for connecting or defending speaks of Black's stones and a code for
        // cutting or attacking of White's.
        for (uint16_t cell = point_reasons[p]; cell != EOL; cell = list_next[cell]) {
            const move_reason& r = reason_records[list_value[cell]];
            found |= r.code == c.code && name_of(r.pattern) == c.record;
        }
        EXPECT_TRUE(found);
    }
}

// ---- Group, edge, tesuji and shape records; more reply shapes ---------------------
//
// Black moves; a row names the record whose reason must stand at the point marked '*'
// with its code: 183 taking from White's group (X), 184 strengthening Black's own (O),
// 168 a tesuji, 185 a territory move, 177 a shape move, 178 a cut, 182 a defence. A near
// miss names a record that must not give the code there.

struct fit_case {
    const char* name;
    const char* board;
    const char* record;
    int code;
    // The expected answer of pattern_reason_given for the row. False rules out this record with
    // this code at '*' and nothing else: the same record may give another code there, and other
    // records may give the same one.
    bool fits;
};

// Whether the record gives the code at the point among Black's pattern reasons.
bool pattern_reason_given(const char* board, const std::string& record, int code, int p)
{
    // Each call starts from a new game, so calls do not depend on each other, but whatever
    // position was on the board before is lost. A caller that needs its own position afterwards
    // has to set it up again.
    setup(board);
    run_eval_passes(DIRTY_FULL);
    init_move_reasons(0, 0);
    pattern_reasons(BLACK, 0);
    for (uint16_t cell = point_reasons[p]; cell != EOL; cell = list_next[cell]) {
        const move_reason& r = reason_records[list_value[cell]];
        // One reason with both the code and the record settles the question, so the walk can stop.
        // Nothing has to be released on the way out, because the cells belong to the engine's
        // reason lists and not to this function.
        if (r.code == code && name_of(r.pattern) == record)
            return true;
    }
    return false;
}

// In the bent three White's corner space is columns 0 and 1 of row 0 and column 1 of row 1, and
// '*' is the middle point: Black there leaves two separate single points. The near miss opens
// column 1 of rows 2 and 3, so the space runs out of the corner and the shape no longer counts.
// Several other pairs keep the stones near '*' and change only how strong they are, as with the
// wedge backed first by a living group and then by a lone stone.
const fit_case more_board_cases[] = {
    {"the vital point of White's pyramid four in the corner", R"(
        . * . O X . . . .
        O . O X . . . . .
        O O O X . . . . .
        X X X X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "pyramid-four-vital-corner-1", 183, true},
    {"the vital point of White's bent three in the corner", R"(
        . * O X . . . . .
        O . O X . . . . .
        O O O X . . . . .
        X X X X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "bent-three-vital-corner-1", 183, true},
    {"a bent three leaking out of the corner is no eye space", R"(
        . * O X . . . . .
        O . O X . . . . .
        O . O X . . . . .
        X . X X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "bent-three-vital-corner-1", 183, false},
    {"the vital point of Black's own pyramid four in the corner", R"(
        . * . X O . . . .
        X . X O . . . . .
        X X X O . . . . .
        O O O O . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "pyramid-four-vital-corner-1", 184, true},
    {"a two-stone wall pressed from both sides extends three", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . * . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . O . . . . . . .
        . . X X O . . . . . . . .
        . . O O . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)", "two-stone-wall-extends-three", 184, true},
    {"Black takes the extension point of White's pressed wall", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . * . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . X . . . . . . .
        . . O O X . . . . . . . .
        . . X X . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)", "two-stone-wall-extends-three", 183, true},
    // Tesuji that lean on a strong stone.
    {"the wedge into White's jump backed by Black's living group", R"(
        . . . . . . X . X
        . . . . . . X X X
        . . . . . . X . X
        . . . . O . X X X
        . . . . * . X . X
        . . . . O . X X X
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "wedge-backed-from-afar", 168, true},
    {"a lone backing stone is not strong enough", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . O . . . .
        . . . . * . X . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "wedge-backed-from-afar", 168, false},
    {"the cut through White's knight's move beside Black's living group", R"(
        X . X . . . . . .
        X X X . . . . . .
        X . X . . . . . .
        X X X . O . . . .
        X . X X . * . . .
        X X X . . O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "knight-cut-by-strength", 168, true},
    {"a wedge between dead stones is no tesuji", R"(
        . . . . . . X . X
        . . . X . . X X X
        . . . . . . X . X
        . . X . O . X X X
        . . . . * . X . X
        . . X . O . X X X
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "wedge-backed-from-afar", 168, false},
    {"a wedge into a living wall is no tesuji", R"(
        O . O . O . X . X
        O O O O O . X X X
        . . . . O . X . X
        . . . . O . X X X
        . . . . * . X . X
        . . . . O . X X X
        . . . . O . . . .
        O O O O O . . . .
        O . O . O . . . .)", "wedge-backed-from-afar", 168, false},
    // Territory and shape.
    {"Black's block above White's first-line stone under the jump", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . X . X . . . .
        . . . * . . . . .
        . . . O . . . . .)", "first-line-stone-under-jump", 185, true},
    {"the undercut of White's fourth-line stone beside Black's own third-line stone", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . O . . .
        . . . . . * . X .
        . . . . . . . . .
        . . . . . . . . .)", "under-fourth-line-stone", 185, true},
    {"a White stone two points along leaves no room to undercut", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . O . . .
        . . . . . * . O .
        . . . . . . . . .
        . . . . . . . . .)", "under-fourth-line-stone", 185, false},
    {"with the gap closed the block is another shape", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . X X X . . . .
        . . . * . . . . .
        . . . O . . . . .)", "first-line-stone-under-jump", 185, false},
    {"the block under Black's third-line stone beside White's descent", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . * X . . . . . .
        . O O . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "second-line-block-beside-descent", 185, true},
    {"the second-line hane under White backed by Black's own second-line stone", R"(
        . . . . . . . . .
        . . . . . . . . .
        . X . . . . . . .
        . . X . . . . . .
        . * O . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "third-line-hane-under", 185, true},
    {"the knight's-move slide under White's fourth-line stone", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . X . . . . . .
        . . . . . . . . .
        . * . O . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "third-line-knight-slide-under", 185, true},
    {"the first-line block in front of White's slide", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . X . . . . . . .
        . X . . . . . . .
        * . . . . . . . .
        O . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "first-line-slide-block", 185, true},
    {"filling Black's own eye is bad shape", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X . . . . .
        . . X * X . . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "own-eye-fill", 177, true},
    {"the hane at the head of three", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . O O O * . . .
        . . X X X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "head-of-three", 177, true},
    {"the wedge into a jump peeped by a stone that can still live", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . X . . . .
        . . . O * O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "jump-peeped", 178, true},
    {"no wedge from a dead peeping stone", R"(
        . . . . . . . . .
        . . O . . . O . .
        . . . . X . . . .
        . . . O * O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "jump-peeped", 178, false},
    {"the wedge into a fourth-line jump from a living third-line stone", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . O . . . . .
        . . X * . . . . .
        . . . O . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "fourth-line-jump-peeped-from-below", 178, true},
    {"no wedge into a fourth-line jump from a dead third-line stone", R"(
        . . . . . . . . .
        . . . . . . . . .
        . O . . . . . . .
        . . . O . . . . .
        . . X * . . . . .
        . . . O . . . . .
        . O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "fourth-line-jump-peeped-from-below", 178, false},
    {"White still connects in front of the dead stone", R"(
        . . . . . . . . .
        . . . . . . . . .
        . X . . . . . . .
        . . . X . . . . .
        . . O * . . . . .
        . . . X . . . . .
        . X . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "fourth-line-jump-peeped-from-below-from-dead-stone", 179, true},
    {"no cut beside a dead stone pushed into a second-line knight's move", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . O . . . . . . .
        . X * O . . . . .
        . . O . . . . . .
        . O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "second-third-knight-pushed-low", 178, false},
    {"Black's settled third-line stone still extends two points along the side", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . X . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . * . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . O . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)", "third-line-extension-from-settled-stone", 184, true},
    {"Black takes the base of White's stone that may still make eyes", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . O X . . . . . . . . . .
        . . X . . . . . . . . . .
        . * . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)", "second-line-stone-under-wall", 183, true},
    {"a dead stone's base is no longer worth a move", R"(
        . . . . . . . . . . . . .
        . . X . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . X . . . . . . . . .
        . . . . . . . . . . . . .
        . O X . . . . . . . . . .
        . . X . . . . . . . . . .
        . * . X . . . . . . . . .
        . . . . . . . . . . . . .
        . X . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)", "second-line-stone-under-wall", 183, false},
    {"a weak sandwiched stone stands out", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . O . .
        . . . O X O . . .
        . . . . * . . . .
        . . . O . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "sandwiched-stone-extends-out", 182, true},
    {"a dead sandwiched stone is not helped out", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . O . . . . .
        . . . . . . O . .
        . . . O X O . . .
        . . . . * . O . .
        . . . O . . . . .
        . . . . O O . . .
        . . . . . . . . .)", "sandwiched-stone-extends-out", 182, false},
    {"the push into an open knight's move is no cut", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . X . . .
        . X . . . . . . .
        . . O . . . . . .
        . . . * O . X . .
        . . . . . . . . .
        . . . X . . . . .
        . . . . . . . . .)", "knight-open", 178, false},
    {"the push into a knight's move from the outside is no cut", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . X . . .
        . X . X . . . . .
        . . O * . . . . .
        . . . . O . X . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "knight-peeped-above", 178, false},
};

// Records whose answer hangs on life and death, or on the strength of neighbouring stones, are
// tested here from both sides. For under-fourth-line-stone the stone at column 7, row 6 is the
// whole difference: Black's gives 185 at '*', White's in the same place must not. When a condition
// is loosened, a near miss is what fails; when it is tightened, a fitting row does.
TEST_F(PatternContent, MoreBoardWideShapesGiveTheirReasons)
{
    for (const fit_case& c : more_board_cases) {
        SCOPED_TRACE(c.name);
        // One comparison covers both kinds of row, since the helper returns a plain yes or no.
        // star reads the diagram alone, so it makes no difference that it is evaluated before the
        // helper has set up the board.
        EXPECT_EQ(pattern_reason_given(c.board, c.record, c.code, star(c.board)), c.fits);
    }
}

// White has just played at 'L'; as in the reply table above.
const reply_case more_reply_cases[] = {
    {"a first-line stone in atari along the edge", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        X . . . . . . . .
        L X . . . . . . .
        * . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "capture-stone-on-first-line", BLACK, true},
    {"a first-line stone with a second liberty above it", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        X . . . . . . . .
        L . . . . . . . .
        * . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "capture-stone-on-first-line", BLACK, false},
    {"Black's blocked first-line hane connects", R"(
        . . . . . . . . .
        . . . . . . . . .
        . O . . . . . . .
        L . . . . . . . .
        X * . . . . . . .
        . X . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "first-line-hane-blocked-connect", BLACK, true},
    {"a double atari along the first line", R"(
        . . . . . . . . .
        * . . . . . . . .
        X O . . . . . . .
        L X . . . . . . .
        . O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "double-atari-on-first-line", BLACK, true},
    {"the net on a cut stone", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . * . . .
        . . . X L . . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "net-the-cut-stone", BLACK, true},
    {"the cut stone with three liberties is not netted", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . * . . .
        . . . . L . . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "net-the-cut-stone", BLACK, false},
    {"a clamped stone extends", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . L . . . .
        . . . * X . . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "clamped-stone-extends", BLACK, true},
    {"the block against a monkey jump", R"(
        . . . . . . . . .
        . X . . . . . . .
        . . . . . . . . .
        L * . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", "monkey-jump-block", BLACK, true},
};

// The rows turn on liberties again. White's stone at 'L' in net-the-cut-stone has Black to the
// left and below, so two liberties remain and '*' at column 5, row 3 nets it; without the left
// stone it has three and the record must not answer. In capture-stone-on-first-line the stone at
// column 0, row 4 has '*' as its last liberty until the Black stone at column 1 is taken away.
TEST_F(PatternContent, MoreReplyShapesAnswerTheStoneJustPlayed)
{
    for (const reply_case& c : more_reply_cases) {
        SCOPED_TRACE(c.name);
        std::string board = c.board;
        int last = ascii_board::marked(c.board, 'L');
        ASSERT_NE(last, NOSQUARE);
        // The mark has to become a White stone before setup, which would otherwise leave the point
        // empty and make the query ask about a stone that is not on the board. The diagram in the
        // table is const, so the change is made in a copy and star can still read the original.
        board[board.find('L')] = 'O';
        setup(board.c_str());
        cell_list points = match_patterns_at(PATTERN_KIND_REPLY, last, 1, c.side);
        // The list can go at once because this test judges by the collected hits alone, which are
        // held in their own arrays. It still has to be freed, since the call hands its cells to
        // the caller.
        list_free(points);
        // Both sides are truth values, so a fitting row needs at least one hit from the record at
        // '*' and a near miss needs none. Unlike the first reply test, it does not ask whether the
        // point also appears in the returned list.
        EXPECT_EQ(collected(record(c.record), star(c.board)) > 0, c.fits);
    }
}

} // namespace
