// Pattern database: the compiler's checks on malformed sources, the tables it builds
// (record bytes, preorder move trees and their sibling walks, the key chains), and the
// invariants of the built-in database.
#include "analysis/patterns.h"
#include "movegen/patterns/pattern_compiler.h"
#include "pattern_test_db.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using pattern_test::compile_text;
using pattern_test::FALLBACK;
using pattern_test::view;

struct restore_builtin {
    ~restore_builtin() { pattern_init(); }
};

// A record whose window point x,y is checked by the key rule: its required state as
// the key bit must be 1, 0, or either (-1).
int key_requirement(int r, int x, int y)
{
    int shift = 8 * y + 7 - x;
    bool not_o = (pattern_not_o(r) >> shift) & 1;
    bool not_x = (pattern_not_x(r) >> shift) & 1;
    bool not_empty = (pattern_not_empty(r) >> shift) & 1;
    if (not_empty)
        return 0;
    if (not_o && not_x)
        return 1;
    return -1;
}

bool consistent(int r, int key)
{
    const int kx[8] = {2, 1, 2, 1, 0, 2, 1, 0};
    const int ky[8] = {0, 0, 2, 2, 2, 1, 1, 1};
    for (int b = 0; b < 8; b++) {
        int need = key_requirement(r, kx[b], ky[b]);
        if (need >= 0 && need != ((key >> b) & 1))
            return false;
    }
    return true;
}

// Every chain holds exactly the records of kinds 1..8 and of its placement that are
// consistent with its key, in strictly decreasing order; kinds 9 and 10 are in none.
void expect_chains_sound()
{
    const uint8_t* tables[3] = {pattern_start_general, pattern_start_edge, pattern_start_corner};
    int last_board = pattern_kind_end(PATTERN_LAST_BOARD_KIND);
    for (int place = 0; place < 3; place++)
        for (int key = 0; key < PATTERN_KEYS; key++) {
            SCOPED_TRACE("placement " + std::to_string(place) + " key " + std::to_string(key));
            std::vector<int> listed;
            for (int e = pattern_chain_start(tables[place], key); e != PATTERN_CHAIN_END; e = pattern_chain_next(e)) {
                ASSERT_LT(e, pattern_chain_count);
                int r = pattern_chain_record(e);
                if (!listed.empty()) {
                    EXPECT_LT(r, listed.back());
                }
                listed.push_back(r);
                EXPECT_LT(r, last_board);
                EXPECT_EQ(pattern_placement(r), place);
                EXPECT_TRUE(consistent(r, key));
            }
            size_t expected = 0;
            for (int r = 0; r < last_board; r++)
                expected += pattern_placement(r) == place && consistent(r, key);
            EXPECT_EQ(listed.size(), expected);
        }
}

TEST(PatternCompiler, RejectsMalformedSources)
{
    struct bad_case {
        const char* name;
        const char* text;
        const char* message;
    };
    const bad_case cases[] = {
        {"unknown keyword", "pattern p1\nkind 7\nclass 0\nsize 3x3\n", "pattern p1: unknown keyword 'size'"},
        {"no kind", "pattern p1\nclass 0\ndiagram\n  . .\n", "pattern p1: no kind given"},
        {"kind out of range", "pattern p1\nkind 11\n", "pattern p1: kind must be a number 1..10"},
        {"class out of range", "pattern p1\nkind 1\nclass 64\n", "pattern p1: class must be a number 0..63"},
        {"ragged diagram", "pattern p1\nkind 7\nclass 0\ndiagram\n  . . .\n  . .\n", "pattern p1: diagram rows differ"},
        {"nine rows", "pattern p1\nkind 7\nclass 0\ndiagram\n  .\n  .\n  .\n  .\n  .\n  .\n  .\n  .\n  .\n",
         "pattern p1: diagram has more than 8 rows"},
        {"unknown condition", "pattern p1\nkind 7\nclass 0\ndiagram\n  X .\ncond 0,0 strong\n",
         "pattern p1: unknown condition 'strong'"},
        {"condition on a free point", "pattern p1\nkind 7\nclass 0\ndiagram\n  ? .\ncond 0,0 safe\n",
         "pattern p1: condition point 0,0 must be a constrained point on the board side"},
        {"condition off the diagram", "pattern p1\nkind 7\nclass 0\ndiagram\n  X .\ncond 4,0 safe\n",
         "pattern p1: condition point 4,0 lies outside the diagram"},
        {"nine conditions", "pattern p1\nkind 7\nclass 0\ndiagram\n  X .\ncond 0,0 safe safe safe safe safe safe safe safe safe\n",
         "pattern p1: more than 8 conditions"},
        {"move on a stone", "pattern p1\nkind 7\nclass 0\ndiagram\n  X .\nmoves\n  X 0,0 p3\n",
         "pattern p1: move at line 7: point 0,0 must be a point that may be empty"},
        {"move on a free point", "pattern p1\nkind 7\nclass 0\ndiagram\n  ? .\nmoves\n  X 0,0 p3\n",
         "pattern p1: move at line 7: point 0,0 must be a point that may be empty"},
        {"priority 16", "pattern p1\nkind 7\nclass 0\ndiagram\n  . .\nmoves\n  X 0,0 p16\n",
         "pattern p1: priority 'p16' must be p0..p15"},
        {"sides repeat", "pattern p1\nkind 7\nclass 0\ndiagram\n  . .\nmoves\n  X 0,0 p3\n    X 1,0 p3\n",
         "pattern p1: move at line 8: sides must alternate"},
        {"forbidden move continued", "pattern p1\nkind 7\nclass 0\ndiagram\n  . .\nmoves\n  X 0,0 p0\n    O 1,0 p3\n",
         "pattern p1: move at line 7: a forbidden move (p0) has no continuation"},
        {"point replayed", "pattern p1\nkind 7\nclass 0\ndiagram\n  . .\nmoves\n  X 0,0 p3\n    O 0,0 p3\n",
         "pattern p1: move at line 8: point already played on this line"},
        {"ragged indentation", "pattern p1\nkind 7\nclass 0\ndiagram\n  . .\nmoves\n    X 0,0 p3\n  X 1,0 p3\n",
         "pattern p1: move line indented to no earlier level"},
        {"unknown label", "pattern p1\nkind 7\nclass 0\ndiagram\n  a .\nmoves\n  X b p3\n",
         "pattern p1: label 'b' is not in the diagram"},
        {"label twice", "pattern p1\nkind 7\nclass 0\ndiagram\n  a a\n", "pattern p1: label 'a' used twice"},
        {"tab", "pattern p1\nkind 7\nclass 0\ndiagram\n\t. .\n", "pattern p1: tab character"},
        {"walls in a board-wide kind", "pattern p1\nkind 7\nclass 0\nplace edge\ndiagram\n  | .\n  | .\n",
         "pattern p1: off-board points '|' are drawn only in edge records of kinds 9 and 10"},
        {"broken wall", "pattern p1\nkind 9\nclass 0\nplace edge\ndiagram\n  | . . . .\n  | . . . .\n  . . . . .\n  | . . . .\n",
         "pattern p1: off-board points '|' must fill whole leading columns"},
        {"corner reply", "pattern p1\nkind 9\nclass 0\nplace corner\ndiagram\n  . . . .\n  . . . .\n  . . . .\n  . . . .\n",
         "pattern p1: the centre matchers never match corner records"},
        {"centre not reached", "pattern p1\nkind 9\nclass 0\ndiagram\n  . . .\n  . . .\n",
         "pattern p1: a diagram of kind 9 or 10 must reach its centre point 3,3"},
        {"reply without the stone just played", "pattern p1\nkind 9\nclass 0\ndiagram\n  . . . .\n  . . . .\n  . . . .\n  . . . .\n",
         "pattern p1: a reply shape holds the stone just played, an O stone, at 3,3"},
        {"connection class 9", "pattern p1\nkind 10\nclass 9\ndiagram\n  . . . .\n  . . . .\n  . . . .\n  . . . .\n",
         "pattern p1: a connection shape has class 1..8"},
        {"sequence without points", "pattern p1\nkind 10\nclass 8\ndiagram\n  . . . .\n  . . . .\n  . . . O\n  . . . q\nmoves\n  X q p3\n",
         "pattern p1: a connection shape of class 6..8 needs point1, point2 and a move tree"},
        {"name twice", "pattern p1\nkind 7\nclass 0\ndiagram\n  .\npattern p1\nkind 7\nclass 0\ndiagram\n  .\n",
         "pattern p1: name used twice"},
        {"text before a pattern", "kind 1\n", "test.txt:1: text outside a pattern"},
        {"class not the kind's", "pattern p1\nkind 2\nclass 1\ndiagram\n  X .\n",
         "pattern p1: a record of kind 2 has class 2"},
        {"shape move with a class", "pattern p1\nkind 7\nclass 4\ndiagram\n  X .\n",
         "pattern p1: a record of kind 7 has class 0"},
        // p2 is p1 turned a quarter, its colours exchanged and moved one column right.
        {"twin shapes", "pattern p1\nkind 7\nclass 0\ndiagram\n  X . O\n  ? . ?\ncond 0,0 safe\n"
                        "pattern p2\nkind 7\nclass 0\ndiagram\n  ? O ?\n  ? . .\n  ? X ?\ncond 1,0 safe\n",
         "pattern p2: the same shape and conditions as pattern p1"},
        {"twin edge shapes mirrored along the edge",
         "pattern p1\nkind 4\nclass 4\nplace edge\ndiagram\n  . X\n  . .\n  . O\n"
         "pattern p2\nkind 4\nclass 4\nplace edge\ndiagram\n  . X\n  . .\n  . O\n  ? ?\n",
         "pattern p2: the same shape and conditions as pattern p1"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.name);
        pattern_compiler::database db;
        std::string error = compile_text(c.text, db);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.rfind("test.txt:", 0), 0u) << error;
    }
}

TEST(PatternCompiler, ShapesAlikeOnlyInPartAreKept)
{
    // The twin of p1 with another condition on the same stone, the edge shape mirrored
    // across the edge (never tried that way), and the same shape in another kind.
    const char* text = R"(
pattern p1
kind 7
class 0
diagram
  X . O
  ? . ?
cond 0,0 safe
pattern p2
kind 7
class 0
diagram
  ? O ?
  ? . .
  ? X ?
cond 1,2 libs>2
pattern p3
kind 4
class 4
place edge
diagram
  . X
  . .
  . O
pattern p4
kind 4
class 4
place edge
diagram
  X .
  . .
  O .
pattern p5
kind 5
class 5
diagram
  X . O
  ? . ?
cond 0,0 safe
)";
    pattern_compiler::database db;
    EXPECT_EQ(compile_text(text, db), "");
}

TEST(PatternCompiler, ConnectionShapesMustEndWithTheFallback)
{
    pattern_compiler::database db;
    std::string none = pattern_compiler::compile({{"a.txt", "pattern p1\nkind 7\nclass 0\ndiagram\n  .\n"}}, db);
    EXPECT_NE(none.find("no connection shapes"), std::string::npos) << none;
    std::string last = pattern_compiler::compile(
        {{"a.txt", std::string(FALLBACK) + "pattern late\nkind 10\nclass 4\ndiagram\n  . . . .\n  . . . .\n"
                                           "  . . . .\n  . . . .\n"}},
        db);
    EXPECT_NE(last.find("pattern late: the last connection shape is the fallback and must have class 1"),
              std::string::npos)
        << last;
}

TEST(PatternCompiler, WritesRecordsByKindWithPreorderMoveTrees)
{
    // A kind-2 record before a kind-1 record; the kind-1 record must come first.
    const char* text = R"(
pattern later-kind
kind 2
class 2
diagram
  . X
pattern tree
kind 1
class 1
place edge
diagram
  a b c
  O X d
cond 0,1 army1 libs>2
cond 1,1 class<=15
moves
  X a p3
    O b p4
      X c p5
    O c p6
  X d p0
  O b p10
)";
    pattern_compiler::database db;
    ASSERT_EQ(compile_text(text, db), "");
    restore_builtin restore;
    pattern_use_database(view(db));
    ASSERT_EQ(pattern_count, 3);
    EXPECT_EQ(db.names[0], "tree");
    EXPECT_EQ(db.names[1], "later-kind");
    EXPECT_EQ(pattern_kind_first(1), 0);
    EXPECT_EQ(pattern_kind_end(1), 1);
    EXPECT_EQ(pattern_kind_first(2), 1);
    EXPECT_EQ(pattern_kind_first(10), 2);
    EXPECT_EQ(pattern_kind_end(10), 3);

    EXPECT_EQ(pattern_class(0), 1);
    EXPECT_EQ(pattern_placement(0), PLACE_EDGE);
    EXPECT_EQ(pattern_width(0), 3);
    EXPECT_EQ(pattern_height(0), 2);
    // Row 0 all empty; row 1: O at column 0, X at 1, empty at 2.
    EXPECT_EQ(pattern_not_o(0) & 0xFFFF, 0xE0u | 0x60u << 8);
    EXPECT_EQ(pattern_not_x(0) & 0xFFFF, 0xE0u | 0xA0u << 8);
    EXPECT_EQ(pattern_not_empty(0) & 0xFFFF, 0xC0u << 8);
    const uint8_t* points = pattern_condition_points(0);
    const uint8_t* codes = pattern_condition_codes(0);
    EXPECT_EQ(points[0], 0x01);
    EXPECT_EQ(codes[0], 0x03);
    EXPECT_EQ(points[1], 0x01);
    EXPECT_EQ(codes[1], 0x82);
    EXPECT_EQ(points[2], 0x11);
    EXPECT_EQ(codes[2], 0x5E);
    EXPECT_EQ(points[3], 0xFF);

    // Preorder: X a, O b, X c, O c, X d, O b.
    int e = pattern_first_move(0);
    const uint8_t expected_points[6] = {0x00, 0x10, 0x20, 0x20, 0x21, 0x10};
    const uint8_t expected_flags[6] = {0x40 | 3, 0xC0 | 4, 0x20 | 5, 0xA0 | 6, 0x60 | 0, 0xA0 | 10};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(pattern_move_point(e + i), expected_points[i]) << i;
        EXPECT_EQ(pattern_move_flags(e + i), expected_flags[i]) << i;
    }
    // Sibling walks: the roots are e, e+4, e+5; O b and O c are siblings under X a.
    EXPECT_EQ(pattern_move_next_sibling(e), e + 4);
    EXPECT_EQ(pattern_move_next_sibling(e + 4), e + 5); // bit 6 and bit 5: one entry on
    EXPECT_EQ(pattern_move_next_sibling(e + 5), -1);
    EXPECT_EQ(pattern_move_next_sibling(e + 1), e + 3);
    EXPECT_EQ(pattern_move_next_sibling(e + 2), -1);
    EXPECT_EQ(pattern_move_prev_sibling(e + 5), e + 4);
    EXPECT_EQ(pattern_move_prev_sibling(e + 4), e);
    EXPECT_EQ(pattern_move_prev_sibling(e + 3), e + 1);
    EXPECT_EQ(pattern_move_prev_sibling(e + 1), -1); // first child: the entry before is no leaf
    EXPECT_EQ(pattern_move_prev_sibling(e + 2), -1);
    // A record without moves.
    EXPECT_EQ(pattern_first_move(1), PATTERN_NO_MOVES);
    expect_chains_sound();
}

TEST(PatternCompiler, ChainsShareTailsAndFollowTheKeyRule)
{
    // Key points 1,1 and 0,1 empty in the first, occupied in the second; the third
    // constrains no key point and is in every chain of its placement.
    const char* text = R"(
pattern open
kind 1
class 1
diagram
  ? ? ?
  . . ?
pattern closed
kind 3
class 3
diagram
  ? ? ?
  X O ?
pattern free
kind 3
class 3
diagram
  X
pattern edge-free
kind 4
class 4
place edge
diagram
  X
pattern corner-empty
kind 4
class 4
place corner
diagram
  . . .
  . . .
  . . .
)";
    pattern_compiler::database db;
    ASSERT_EQ(compile_text(text, db), "");
    restore_builtin restore;
    pattern_use_database(view(db));
    expect_chains_sound();
    // Only key 255 reaches the all-empty corner record.
    EXPECT_EQ(pattern_chain_record(pattern_chain_start(pattern_start_corner, 255)), 4);
    EXPECT_EQ(pattern_chain_start(pattern_start_corner, 254), PATTERN_CHAIN_END);
    // Shared tails keep the chains far below one entry per key and record.
    EXPECT_LT(pattern_chain_count, 3 * PATTERN_KEYS);
}

TEST(PatternDatabase, BuiltInTablesKeepTheFormat)
{
    pattern_init();
    ASSERT_GT(pattern_count, 0);
    int previous_end = 0;
    for (int k = 1; k < PATTERN_KIND_SLOTS; k++) {
        EXPECT_EQ(pattern_kind_first(k), previous_end) << "kind " << k;
        EXPECT_LE(pattern_kind_first(k), pattern_kind_end(k));
        previous_end = pattern_kind_end(k);
    }
    EXPECT_EQ(previous_end, pattern_count);
    int fallback = pattern_kind_end(PATTERN_KIND_CONNECTION) - 1;
    EXPECT_EQ(pattern_class(fallback), 1);
    EXPECT_EQ(pattern_conn_strength(fallback), 2);
    EXPECT_EQ(pattern_conn_strength(-1), 2);
    for (int r = pattern_kind_first(PATTERN_KIND_CONNECTION); r < pattern_kind_end(PATTERN_KIND_CONNECTION); r++) {
        EXPECT_GE(pattern_class(r), 1);
        EXPECT_LE(pattern_class(r), 8);
        EXPECT_NE(pattern_placement(r), PLACE_CORNER);
    }
    expect_chains_sound();
    // Every move tree stays inside the move table and walks to its end.
    for (int r = 0; r < pattern_count; r++) {
        int e = pattern_first_move(r);
        if (e == PATTERN_NO_MOVES)
            continue;
        ASSERT_LT(e, pattern_move_count);
        for (; e >= 0; e = pattern_move_next_sibling(e)) {
            ASSERT_LT(e, pattern_move_count) << "record " << r;
            EXPECT_LE(pattern_move_priority(e), 15);
        }
    }
}

TEST(PatternDatabase, WindowKeysOfFullAndEmptyBlocks)
{
    EXPECT_EQ(pattern_window_key(~0ull), 255);
    EXPECT_EQ(pattern_window_key(0), 0);
    // Only the anchor empty: the key does not read it.
    EXPECT_EQ(pattern_window_key(0x80), 0);
    // Window point 2,0 alone is key bit 0, point 0,1 alone key bit 7.
    EXPECT_EQ(pattern_window_key(0x20), 1);
    EXPECT_EQ(pattern_window_key(0x80ull << 8), 128);
}

} // namespace
