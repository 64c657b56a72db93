// The liberty judges and the ko-point test on small fixtures.
#include <gtest/gtest.h>

#include "tac_fixture.h"

namespace {

namespace ab = ascii_board;

// One judged position: the call's limit, the answer it must return and the value it must leave in
// its output argument.
struct eff_case {
    const char* name;
    const char* diagram; // 's' marks a stone of the string (played as Black)
    // Upper bound handed to the judge, not a cap on the answer: three open liberties with limit 3
    // give 4.
    int limit;
    // An estimate rather than a plain liberty count: the string with two eye points has two
    // liberties, yet 10 is expected.
    int expected;
    // What the judge writes through its last argument; in these rows it equals the return value.
    int second;
};

// Row order matters: the registration test below picks rows 1 and 7 by index, so a row inserted
// before either of them would silently change what that test checks.
const eff_case eff_cases[] = {
    {"in atari", R"(
        . . . . . . . . .
        . . . O . . . . .
        . . O s O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     0, 1, 1},
    {"more liberties than the limit", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . s X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     5, 6, 6},
    {"two open liberties", R"(
        . . . . . . . . .
        . . . O . . . . .
        . . O s . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     4, 2, 2},
    {"two eye points of its own", R"(
        . s . X O . . . .
        X X X X O . . . .
        O O O O O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     4, 10, 10},
    {"two closed points shared with one friend", R"(
        . s X O . . . . .
        X . X O . . . . .
        X X O . . . . . .
        O O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     4, 10, 10},
    {"four liberties that gain nothing", R"(
        . . s . . X O . .
        X X X X X X O . .
        O O O O O O O . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     4, 5, 5},
    {"open extensions raise the estimate", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . s . . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     3, 4, 4},
    {"capturing a neighbour of three stones in atari", R"(
        . O s . . . . . .
        O O X . . . . . .
        X X . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     3, 5, 5},
    {"open extensions, counted to the end", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . s . . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     4, 4, 4},
};

// The diagram with the marked stone played as Black.
std::string with_stone(const char* diagram)
{
    // Works on a copy, so the caller's diagram keeps its 's' and the marked point can still be
    // looked up there.
    std::string out(diagram);
    for (char& ch : out)
        if (ch == 's')
            ch = 'X';
    return out;
}

// Runs each row with nobody to register for and checks the answer, the output value and that no
// list cells are left in use.
TEST(EffLiberties, Cases)
{
    for (const eff_case& c : eff_cases) {
        SCOPED_TRACE(c.name);
        // A failed setup ends the whole test, since the judge would otherwise run on a board that
        // is not the diagram.
        ASSERT_EQ(ab::setup(with_stone(c.diagram)), 0);
        // The mark is looked up in the original diagram, and the string id is taken only after
        // setup has placed the stones.
        uint16_t s = point_string[ab::marked(c.diagram, 's')];
        // No row expects -1, so a call that never writes its output fails the check below.
        int second = -1;
        // Counted after setup and before the call, so the comparison covers the judge's own use of
        // the cell pool.
        int cells = list_cells_in_use();
        EXPECT_EQ(eff_liberties(s, c.limit, NOSTRING, second), c.expected);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(list_cells_in_use(), cells);
    }
}

// Passes the string itself as the id to register under, first where the count passes the limit and
// then where neighbouring strings have to be looked at.
TEST(EffLiberties, NothingRegisteredForAStringBeyondTheLimit)
{
    ASSERT_EQ(ab::setup(with_stone(eff_cases[1].diagram)), 0);
    uint16_t s = point_string[ab::marked(eff_cases[1].diagram, 's')];
    int second = 0;
    // The black pair has three liberties on each stone, six in all, one over the limit of 5. The
    // answer is 6 and the list of s stays empty.
    EXPECT_EQ(eff_liberties(s, 5, s, second), 6);
    EXPECT_EQ(result_points[s], EOL);
    // The strings looked at are registered: the friend at a shared liberty, the
    // neighbour in atari.
    const eff_case& c = eff_cases[7];
    // The second setup replaces the board, so s has to be looked up again before it is used.
    ASSERT_EQ(ab::setup(with_stone(c.diagram)), 0);
    s = point_string[ab::marked(c.diagram, 's')];
    EXPECT_EQ(eff_liberties(s, c.limit, s, second), c.expected);
    // On this board of nine, point 1 belongs to the three white stones whose last liberty is the
    // corner, and point 18 to the black pair that shares liberty 20 with s.
    for (int p : {1, 2 * board_size}) {
        SCOPED_TRACE(p);
        // Registrations are found by point, not by string: from p to its string, to that string's
        // first stone, to the point where that stone was played. The list kept there must hold s.
        EXPECT_TRUE(list_contains_sorted(s, point_deps[move_point[string_first_stone[point_string[p]]]]));
    }
    // Takes back what the second call registered under s.
    drop_dependencies(s);
}

// A point to judge for one colour, together with the colour that owns kos.
struct bad_case {
    const char* name;
    const char* diagram; // 'p' the point
    int color;
    // Decides between two rows with the same diagram: filling beside the lone corner stone is
    // TAC_POINT_KO_FILL when White owns kos and TAC_POINT_POOR when Black does.
    int ko_owner;
    int expected;
};

// In the rows after the first, p has no empty neighbour, so the stones around it decide. Three
// single friends all in atari at p make it fine, while four friends with other liberties make it
// poor.
const bad_case bad_cases[] = {
    {"two empty neighbours", R"(
        . . . . . . . . .
        . . X . . . . . .
        . X p . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     BLACK, WHITE, TAC_POINT_FINE},
    {"filling own single stone's last liberty, the other colour owning kos", R"(
        X p X . . . . . .
        O X X . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     BLACK, WHITE, TAC_POINT_KO_FILL},
    {"same, own colour owning kos", R"(
        X p X . . . . . .
        O X X . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     BLACK, BLACK, TAC_POINT_POOR},
    {"friends in atari", R"(
        X p X O . . . . .
        O X O . . . . . .
        . O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     BLACK, WHITE, TAC_POINT_FINE},
    {"a closed point among own stones", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . X . . . . .
        . . X p X . . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     BLACK, WHITE, TAC_POINT_POOR},
};

TEST(BadLiberty, Cases)
{
    for (const bad_case& c : bad_cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup(c.diagram), 0);
        EXPECT_EQ(bad_liberty_test(ab::marked(c.diagram, 'p'), c.color, c.ko_owner), c.expected);
    }
}

// A point to test, with both the answer and the colour the test must report.
struct ko_case {
    const char* name;
    const char* diagram; // 'p' the point
    int expected;
    // Colour of the stones walling the point when the answer is 1, EMPTY when it is 0.
    int color;
};

// The first two rows are one position seen from each of its two empty points: the corner is walled
// by Black, its neighbour by White. The next two differ in one black stone, which puts a second
// white stone in atari and turns the answer from 1 to 0.
const ko_case ko_cases[] = {
    {"two single points walled by either colour", R"(
        p q O . . . . . .
        X O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     1, BLACK},
    {"the other of the two", R"(
        q p O . . . . . .
        X O . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     1, WHITE},
    {"walled, one single stone in atari", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X O X . . .
        . . X O p O . . .
        . . . X O X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     1, WHITE},
    {"walled, two single stones in atari", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X O X . . .
        . . X O p O X . .
        . . . X O X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     0, EMPTY},
    {"walled by both colours", R"(
        . . . . . . . . .
        . . . O . . . . .
        . . X p O . . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     0, EMPTY},
};

TEST(KoPoint, Cases)
{
    for (const ko_case& c : ko_cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup(c.diagram), 0);
        // Neither player's colour, so an output left unwritten cannot pass for Black or White.
        int color = -1;
        EXPECT_EQ(is_ko_point(ab::marked(c.diagram, 'p'), color), c.expected);
        EXPECT_EQ(color, c.color);
    }
}

// Asks about one point twice on an unchanged board, with only ko_point differing between the
// calls.
TEST(KoPoint, TheKoPointWhateverItsSurroundings)
{
    ASSERT_EQ(ab::setup(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    // Set by hand to point 41, just right of the black stone on 40. Its other three neighbours are
    // empty, so no wall could give the answer 1.
    ko_point = 4 * board_size + 5;
    int color = -1;
    EXPECT_EQ(is_ko_point(ko_point, color), 1);
    // Black is the colour of the only stone beside the point.
    EXPECT_EQ(color, BLACK);
    // With the ko point cleared the same point must fail, which shows that the first answer came
    // from ko_point alone.
    ko_point = NOSQUARE;
    EXPECT_EQ(is_ko_point(4 * board_size + 5, color), 0);
    // The variable still held BLACK from the first call, so this also checks that a refusal
    // overwrites it.
    EXPECT_EQ(color, EMPTY);
}

} // namespace
