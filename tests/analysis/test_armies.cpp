// Army merge and split over built positions: new numbers for an unchanged army, a
// captured string alone, strings joined through a captured enemy string or kept apart
// when threatened, captured strings nobody claims, and running out of numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "platform/log.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;
using values = std::vector<uint16_t>;

// Gives the list's values in list order, so the comparisons against these vectors check the order
// as well as the members.
values list_of(cell_list head)
{
    return ab::list_values(head);
}

// Recounts the army's stones from its string list, independently of the army_size that split_army
// keeps, so the two can be held against each other.
int stones_of(int a)
{
    int n = 0;
    for (uint16_t s : list_of(army_strings[a]))
        n += string_size[s];
    return n;
}

// The diagrams here are 7x7, so a point is y * 7 + x: point 24 is row 3, column 3, counting from
// 0.
class ArmyTest : public ::testing::Test {
protected:
    void SetUp() override { new_game(9, 325, 1, 1000); }

    // Sets the diagram up and puts the black strings on the given points into one army,
    // which it returns.
    int one_army(const char* diagram, std::vector<int> points)
    {
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns int.
        EXPECT_EQ(ab::setup_game(diagram), 0);
        // The army of the first point keeps its number and the rest merge into it, so points must
        // not be empty. For the first point itself the merge is of an army with itself, which
        // changes nothing.
        int a = string_army[point_string[points[0]]];
        for (int p : points)
            merge_armies(string_army[point_string[p]], a);
        return a;
    }
};

TEST_F(ArmyTest, MergeMovesStringsCapturedStringsAndSize)
{
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . .
        . X O . . . .
        . . . . . . .
        . . . X X . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"),
              0);
    int s1 = point_string[8];
    int s2 = point_string[24];
    int w = point_string[9];
    int a = string_army[s1];
    int b = string_army[s2];
    // A captured string is recorded in two places, the army's list and captured_by_army. Both are
    // set by hand here, and the merge has to move both.
    list_insert_sorted(static_cast<uint16_t>(w), army_captured_strings[a]);
    captured_by_army[w] = static_cast<uint16_t>(a);
    auto before = army_strings;
    // Merging an army with itself, or with NOARMY on either side, must leave the lists alone and
    // release no number.
    merge_armies(a, a);
    merge_armies(a, NOARMY);
    merge_armies(NOARMY, b);
    EXPECT_EQ(army_strings, before);
    EXPECT_EQ(list_value[free_armies], 3); // nothing released: 0..2 are in use

    // The first army goes into the second: b ends with 1 + 2 = 3 stones, and a is emptied and put
    // at the head of the free list.
    merge_armies(a, b);
    EXPECT_EQ(string_army[s1], b);
    EXPECT_EQ(captured_by_army[w], b);
    EXPECT_EQ(list_of(army_strings[b]), (values{static_cast<uint16_t>(s1), static_cast<uint16_t>(s2)}));
    EXPECT_EQ(list_of(army_captured_strings[b]), values{static_cast<uint16_t>(w)});
    EXPECT_EQ(army_size[b], 3);
    EXPECT_EQ(army_strings[a], EOL);
    EXPECT_EQ(list_value[free_armies], a);
}

TEST_F(ArmyTest, AnUnchangedArmyKeepsItsNumber)
{
    const char* diagram = R"(
        . . . . . . .
        . . . . . . .
        . . X . X X .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)";
    int a = one_army(diagram, {16, 18});
    int left = point_string[16];
    int right = point_string[18];
    // Strength 6 is enough to hold the two strings in one army, while 5, set further down, is not.
    // The value is written by hand so that the test does not depend on how the evaluation rates
    // the gap.
    conn_strength[conn_find(left, right)] = 6;
    // Read after the merge in one_army, which has itself released a number. The split must leave
    // this same number at the head of the free list.
    uint16_t next_free = list_value[free_armies];
    split_army(a);
    int b = string_army[left];
    EXPECT_EQ(b, a);
    EXPECT_EQ(string_army[right], b);
    EXPECT_EQ(list_of(army_strings[b]), (values{static_cast<uint16_t>(left), static_cast<uint16_t>(right)}));
    EXPECT_EQ(army_size[b], 3);
    EXPECT_EQ(list_value[free_armies], next_free);

    // Weakened, the connection leaves two armies.
    conn_strength[conn_find(left, right)] = 5;
    split_army(b);
    EXPECT_NE(string_army[left], string_army[right]);
    EXPECT_EQ(army_size[string_army[left]], 1);
    EXPECT_EQ(army_size[string_army[right]], 2);
    // The old number comes back only after both halves have taken new ones, so it is at the head
    // of the list.
    EXPECT_EQ(list_value[free_armies], b);
}

// Black strings around one white string, with White's class and Black's threats set
// per case; the split of the one black army.
struct split_case {
    const char* name;
    const char* diagram;
    int white_class;
    int seed_threat;  // string_threat of the lowest black string
    int other_threat; // of the others
    bool joined;      // the black strings come out as one army
    bool attached;    // the white string counts for it
};

const char* around_white = R"(
    . . . . . . .
    . . . . . . .
    . X O X . . .
    . . . . . . .
    . . . . . . .
    . . . . . . .
    . . . . . . .)";

// The split starts from the lowest string, the left one. In the third case its threat is 0, so it
// claims the white string, but the right string's threat of 2 keeps it out: attached without being
// joined. In the second case the left string is itself threatened and claims nothing.
const split_case split_cases[] = {
    {"two safe strings join through a captured string", around_white, CAPTURED, 0, 0, true, true},
    {"a threatened seed floods nothing", around_white, CAPTURED, 1, 1, false, false},
    {"a threatened neighbour is not taken in", around_white, CAPTURED, 0, 2, false, true},
    {"a white string that is not captured joins nothing", around_white, 4, 0, 0, false, false},
};

TEST_F(ArmyTest, StringsAroundACapturedStringSplitByTheirThreats)
{
    for (const split_case& sc : split_cases) {
        SCOPED_TRACE(sc.name);
        // Sets the board up afresh, so the class, threats and lists written by the previous case
        // do not carry over.
        int a = one_army(sc.diagram, {15, 17});
        int left = point_string[15];
        int right = point_string[17];
        int w = point_string[16];
        string_aliveness[w] = static_cast<uint8_t>(sc.white_class);
        string_threat[left] = static_cast<uint8_t>(sc.seed_threat);
        string_threat[right] = static_cast<uint8_t>(sc.other_threat);
        list_insert_sorted(static_cast<uint16_t>(w), army_captured_strings[a]);
        captured_by_army[w] = static_cast<uint16_t>(a);

        split_army(a);
        int b = string_army[left];
        EXPECT_EQ(string_army[right] == b, sc.joined);
        EXPECT_EQ(army_size[b], stones_of(b));
        EXPECT_EQ(army_size[string_army[right]], stones_of(string_army[right]));
        EXPECT_EQ(captured_by_army[w], sc.attached ? b : NOARMY);
        EXPECT_EQ(list_of(army_captured_strings[b]), sc.attached ? values{static_cast<uint16_t>(w)} : values());
        // An army that comes out whole keeps its number; a split one releases it.
        if (sc.joined) {
            EXPECT_EQ(b, a);
        } else {
            EXPECT_EQ(list_value[free_armies], a);
        }
    }
}

TEST_F(ArmyTest, ACapturedStringOnTheListIsAnArmyOfItsOwn)
{
    const char* diagram = R"(
        . . . . . . .
        . . . . . . .
        . O X . . . .
        . O X . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup_game(diagram), 0);
    int x = point_string[16];
    int o = point_string[15];
    // The black string is itself captured while it is still in its army's list. It must come out
    // as an army of both its stones and must not claim the white string beside it.
    string_aliveness[x] = CAPTURED;
    int a = string_army[x];
    split_army(a);
    int b = string_army[x];
    EXPECT_EQ(b, a);
    EXPECT_EQ(list_of(army_strings[b]), values{static_cast<uint16_t>(x)});
    EXPECT_EQ(army_size[b], 2);
    EXPECT_EQ(army_captured_strings[b], EOL);
    EXPECT_EQ(captured_by_army[o], NOARMY);
}

TEST_F(ArmyTest, TheFloodLeavesStringsOffTheBoardAlone)
{
    const char* diagram = R"(
        . . . . . . .
        . . . . . . .
        . . X . X . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup_game(diagram), 0);
    int left = point_string[16];
    int right = point_string[18];
    conn_strength[conn_find(left, right)] = 6;
    // right as a captured string whose record outlived it.
    int ar = string_army[right];
    // Takes the string out of its army by hand but leaves the connection at strength 6. Following
    // the connection alone would bring the dead string back, so the flood has to look beyond the
    // strength.
    list_remove_sorted(static_cast<uint16_t>(right), army_strings[ar]);
    string_army[right] = NOARMY;
    string_active[right] = 0;
    split_army(string_army[left]);
    EXPECT_EQ(string_army[right], NOARMY);
    EXPECT_EQ(list_of(army_strings[string_army[left]]), values{static_cast<uint16_t>(left)});
    EXPECT_EQ(army_size[string_army[left]], 1);
}

TEST_F(ArmyTest, WithNoFreeNumbersTheOldArmyKeepsItsStrings)
{
    const char* diagram = R"(
        . . . . . . .
        . . . . . . .
        . X . . . X .
        . . . . . . .
        . . . X . . .
        . . . . . . .
        . . . . . . .)";
    // The three strings are too far apart to be held together, so the split needs three numbers.
    int a = one_army(diagram, {15, 19, 31});
    // Copied before the split, which changes the list; the order of this copy tells which string
    // is the first seed.
    values strings = list_of(army_strings[a]);
    // One number left: the first seed takes it, the other two find none.
    while (list_next[free_armies] != EOL)
        list_pop_front(free_armies);
    // The message is looked for on stdout, so comments are switched on for the split. The flag is
    // a global that outlives the test, hence the saved value is put back.
    uint8_t saved_comments = send_comments;
    send_comments = 1;
    testing::internal::CaptureStdout();
    split_army(a);
    std::string out = testing::internal::GetCapturedStdout();
    send_comments = saved_comments;

    int count = 0;
    for (size_t at = out.find("Out of armies, can't continue"); at != std::string::npos;
         at = out.find("Out of armies, can't continue", at + 1))
        count++;
    // One message for each of the two seeds that found no number.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(free_armies, EOL);
    int b = string_army[strings[0]];
    EXPECT_NE(b, a);
    EXPECT_EQ(list_of(army_strings[b]), values{strings[0]});
    // The old army is not released while it still has strings: it keeps the two left over, its
    // size drops from 3 to 2, and the free list stays empty.
    EXPECT_EQ(list_of(army_strings[a]), (values{strings[1], strings[2]}));
    EXPECT_EQ(army_size[a], 2);
    EXPECT_EQ(string_army[strings[2]], a);
    // Splitting NOARMY does nothing, and in particular puts no number on the free list.
    split_army(NOARMY);
    EXPECT_EQ(free_armies, EOL);
}

} // namespace
