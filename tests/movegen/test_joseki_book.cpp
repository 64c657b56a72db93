// Joseki book assembler and tree format: the bytes of a small book, the tree readers on
// them, the source errors with their line, the checks of a byte tree, the built-in tree.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/rules.h"
#include "engine/engine.h"
#include "movegen/joseki.h"
#include "movegen/joseki/assembler.h"

namespace {

// Every kind of node: a typed node with siblings, a plain one, a leaf with and without
// a sibling, a coordinate outside the table, a tenuki unit, a label and a jump.
constexpr const char* SMALL_BOOK = "4-4:5 6-3 3-6 .\n"
                                   "4-4 6-3 12-3 .\n"
                                   "4-4 tenuki 11-4:7 .   # the corner's player again\n"
                                   "3-3 4-4 @s 4-3 .\n"
                                   "5-3 3-4 => @s\n";

const std::vector<uint8_t> SMALL_TREE = {
    0x3e,             // 0  root
    0xd7, 0x85,       // 1  4-4, type 5, sibling
    0x8f,             // 3  6-3, sibling
    0xcb, 0x90,       // 4  3-6, end, sibling
    0x7f, 0xc3,       // 6  12-3, end
    0x3e,             // 8  tenuki
    0xff, 0xb4, 0x17, // 9  11-4, type 7, end
    0x81,             // 12 3-3, sibling
    0x17,             // 13 4-4
    0x62,             // 14 4-3, end
    0x03,             // 15 5-3
    0xc0, 0x20, 0x00, 0x00, 0x0e, // 16 3-4, jump to 14
};

joseki_book assemble_ok(const char* source)
{
    joseki_book book;
    std::string errors;
    EXPECT_EQ(joseki_assemble(source, "book", book, errors), 0) << errors;
    return book;
}

class JosekiBook : public ::testing::Test {
protected:
    void TearDown() override { joseki_init(); }

    void use(const std::vector<uint8_t>& tree)
    {
        joseki_tree = tree.data();
        joseki_coords = JOSEKI_COORD_TABLE.data();
        joseki_length = static_cast<int32_t>(tree.size());
    }
};

TEST_F(JosekiBook, SmallBookAssemblesToItsBytes)
{
    joseki_book book = assemble_ok(SMALL_BOOK);
    EXPECT_EQ(book.bytes, SMALL_TREE);
    EXPECT_EQ(book.stats.nodes, 12);
    EXPECT_EQ(book.stats.tenuki, 1);
    EXPECT_EQ(book.stats.coord_bytes, 2);
    EXPECT_EQ(book.stats.attr_bytes, 4);
    EXPECT_EQ(book.stats.jumps, 1);
    EXPECT_EQ(book.stats.longest, 3);
    EXPECT_EQ(book.node_line[16], 5);
}

TEST_F(JosekiBook, ReadersWalkTheSmallTree)
{
    use(SMALL_TREE);
    EXPECT_EQ(joseki_first_child(0), 1);
    EXPECT_EQ(joseki_next_sibling(1), 12);
    EXPECT_EQ(joseki_next_sibling(12), 15);
    EXPECT_EQ(joseki_next_sibling(15), 0);
    EXPECT_EQ(joseki_first_child(1), 3);
    EXPECT_EQ(joseki_next_sibling(3), 8);
    EXPECT_EQ(joseki_next_sibling(8), 0);
    EXPECT_EQ(joseki_first_child(8), 9);
    EXPECT_EQ(joseki_first_child(3), 4);
    EXPECT_EQ(joseki_next_sibling(4), 6);
    EXPECT_EQ(joseki_next_sibling(6), 0);
    EXPECT_EQ(joseki_first_child(4), 0);
    EXPECT_EQ(joseki_first_child(6), 0);
    EXPECT_EQ(joseki_first_child(9), 0);
    EXPECT_EQ(joseki_first_child(16), 14);

    int x, y;
    joseki_node_coord(6, x, y);
    EXPECT_EQ(x * 100 + y, 1203);
    joseki_node_coord(9, x, y);
    EXPECT_EQ(x * 100 + y, 1104);
    joseki_node_coord(8, x, y);
    EXPECT_EQ(x * 100 + y, 0);
    joseki_node_coord(13, x, y);
    EXPECT_EQ(x * 100 + y, 404);

    EXPECT_EQ(joseki_node_attr(1), 0x85);
    EXPECT_EQ(joseki_node_attr(3), 0);
    EXPECT_EQ(joseki_has_sibling(8), 0);
    EXPECT_EQ(joseki_has_sibling(4), 1);

    // Stepping node by node ends lines at the leaves and the jump only.
    std::vector<int32_t> starts;
    std::vector<int> ends;
    for (int32_t o = 1; o < static_cast<int32_t>(SMALL_TREE.size());) {
        starts.push_back(o);
        ends.push_back(joseki_step(o));
    }
    EXPECT_EQ(starts, (std::vector<int32_t>{1, 3, 4, 6, 8, 9, 12, 13, 14, 15, 16}));
    EXPECT_EQ(ends, (std::vector<int>{0, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1}));
}

TEST_F(JosekiBook, SourceErrorsNameTheLine)
{
    struct error_case {
        const char* name;
        const char* source;
        const char* message;
    };
    const error_case cases[] = {
        {"unclosed line", "4-4 6-3 .\n4-4 3-3 4-3\n", "book:2: line not closed"},
        {"distance past 15", "4-4 16-2 .\n", "book:1: 16-2 is outside the corner"},
        {"sum past 18", "4-4 .\n# comment\n4-4 10-9:3 .\n", "book:3: 10-9 is outside the corner"},
        {"zero distance", "0-3 .\n", "book:1: 0-3 is outside the corner"},
        {"jump to an unknown label", "4-4 6-3 .\n4-3 3-5 => @nowhere\n", "book:2: jump to @nowhere, which no line"},
        {"jump to a line end", "4-4 6-3 @leaf .\n4-3 3-5 => @leaf\n", "book:2: jump to @leaf, which ends its line"},
        {"jump and continuation", "4-4 6-3 => @a\n4-4 6-3 3-6 @a 9-3 .\n", "book:1: 6-3 jumps to @a but line 2"},
        {"circle of jumps", "4-4 @a => @b\n3-3 @b => @a\n", "runs in a circle of jumps"},
        {"jump without label", "4-4 6-3 =>\n", "book:1: => needs a label"},
        {"conflicting types", "4-4:5 .\n4-4:11 3-3 .\n", "book:2: 4-4 has type 5 on line 1"},
        {"bad type", "4-4:16 .\n", "book:1: bad node type"},
        {"unknown word", "4-4 pass .\n", "book:1: 'pass' is neither a move"},
        {"text after the end", "4-4 . 3-3\n", "book:1: '3-3' after the end of the line"},
        {"tenuki at the end", "4-4 tenuki .\n", "book:1: tenuki at the end of a line"},
        {"two tenuki", "4-4 tenuki tenuki 3-3 .\n", "book:1: two tenuki in a row"},
        {"tenuki first", "tenuki 4-4 .\n", "book:1: a line cannot begin with tenuki"},
        {"unknown start", "@a 4-4 .\n", "book:1: the line starts at @a"},
        {"label twice", "4-4 @a .\n3-3 @a .\n", "book:2: label @a is already defined on line 1"},
        {"line without move", "4-4 @a .\n@a .\n", "book:2: the line has no move"},
        {"mirror while open", "4-3 .\n3-4 .\n", "book:2: 3-4 cannot be reached"},
        {"mirror after a tenuki", "4-4 tenuki 6-3 .\n4-4 tenuki 3-6 .\n", "book:2: 3-6 cannot be reached"},
        {"mirror after diagonal moves", "4-4 3-3 4-3 .\n4-4 3-3 3-4 .\n", "book:2: 3-4 cannot be reached"},
        {"symmetric again", "4-4 6-3 3-6~ 5-3 .\n4-4 6-3 3-6 3-5 .\n", "book:2: 3-5 cannot be reached"},
        {"no lines", "# nothing here\n\n", "the book has no lines"},
    };
    for (const error_case& ec : cases) {
        SCOPED_TRACE(ec.name);
        joseki_book book;
        std::string errors;
        EXPECT_NE(joseki_assemble(ec.source, "book", book, errors), 0);
        EXPECT_NE(errors.find(ec.message), std::string::npos) << errors;
    }
}

// The lines are played out on a board: in the ko, White's 2-2 takes Black's 3-2, which
// Black may take back only after a move in between.
constexpr const char* KO_LINE = "2-1 3-1 1-2 4-2 3-2 3-3 2-3 2-2";

TEST_F(JosekiBook, ReplayRefusesIllegalMoves)
{
    struct replay_case {
        const char* name;
        std::string source;
        const char* message; // null: accepted
    };
    const replay_case cases[] = {
        {"occupied point", "4-4 6-3 3-6 .\n4-4 6-3 6-3 .\n", "book:2: 6-3 is played on an occupied point"},
        {"occupied through a tenuki", "4-4 tenuki 4-4 .\n", "book:1: 4-4 is played on an occupied point"},
        {"suicide", "2-1 3-3 1-2 1-1 .\n", "book:1: 1-1 is a suicide"},
        {"ko retaken at once", std::string(KO_LINE) + " 3-2 .\n", "book:1: 3-2 retakes the ko at once"},
        {"capture, then a play on the captured point", std::string(KO_LINE) + " 5-5 3-2 .\n", nullptr},
        {"ko retaken after a tenuki", std::string(KO_LINE) + " tenuki 5-5 3-2 .\n", nullptr},
        {"a capturing move is no suicide", std::string(KO_LINE) + " .\n", nullptr},
        {"occupied through a jump", "4-4 6-3 @a 3-3 .\n3-3 4-4 => @a\n",
         "book:1: 3-3 is played on an occupied point (reached through the jump on line 2)"},
        // 1-1 fills the eye of the stones on 2-1 and 1-2: Black's on the first line,
        // White's on the second, whose player moves again through the swapped jump.
        {"a swapped jump gives the move back", "2-1 3-3 1-2 4-4 @s 1-1 .\n5-5 2-1 3-3 1-2 => @s swap\n",
         nullptr},
        {"a plain jump alternates", "2-1 3-3 1-2 4-4 @s 1-1 .\n5-5 2-1 3-3 1-2 => @s\n",
         "book:1: 1-1 is a suicide (reached through the jump on line 2)"},
    };
    for (const replay_case& rc : cases) {
        SCOPED_TRACE(rc.name);
        joseki_book book;
        std::string errors;
        int result = joseki_assemble(rc.source, "book", book, errors);
        if (rc.message == nullptr) {
            EXPECT_EQ(result, 0) << errors;
        } else {
            EXPECT_NE(result, 0);
            EXPECT_NE(errors.find(rc.message), std::string::npos) << errors;
        }
    }
}

TEST_F(JosekiBook, MirrorsAreFineOnceTheOrientationIsFixed)
{
    assemble_ok("4-3 3-5 5-4 .\n4-3 3-5 4-5 .\n4-4 6-3 3-6 5-3 .\n4-4 6-3 3-6 3-5 .\n");
}

TEST_F(JosekiBook, EveryBrokenLineIsReported)
{
    joseki_book book;
    std::string errors;
    EXPECT_EQ(joseki_assemble("4-4 3-3\n4-4 .\n4-4 20-1 .\n", "book", book, errors), 2);
    EXPECT_NE(errors.find("book:1:"), std::string::npos);
    EXPECT_NE(errors.find("book:3:"), std::string::npos);
}

TEST_F(JosekiBook, VerifierRejectsBrokenBytes)
{
    joseki_book book = assemble_ok(SMALL_BOOK);
    struct byte_case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<uint8_t> mid_node_jump = SMALL_TREE;
    mid_node_jump[20] = 10;
    std::vector<uint8_t> outside_jump = SMALL_TREE;
    outside_jump[19] = 1;
    std::vector<uint8_t> cut_jump(SMALL_TREE.begin(), SMALL_TREE.end() - 2);
    std::vector<uint8_t> unclosed(SMALL_TREE.begin(), SMALL_TREE.begin() + 15);
    std::vector<uint8_t> trailing = SMALL_TREE;
    trailing.push_back(0x40);
    std::vector<uint8_t> zero_x = SMALL_TREE;
    zero_x[7] = 0x03;
    std::vector<uint8_t> no_root(SMALL_TREE.begin() + 1, SMALL_TREE.end());
    const byte_case cases[] = {
        {"jump into a node", mid_node_jump, "book:5: jump to offset 10, which is not a node"},
        {"jump past the end", outside_jump, "book:5: jump to offset 270, which is not a node"},
        {"jump cut short", cut_jump, "book:5: the node runs past the end"},
        {"unclosed", unclosed, "book:4: line not closed"},
        {"bytes after the tree", trailing, "bytes after the end of the tree"},
        {"coordinate off the corner", zero_x, "book:2: coordinate 0-3 is outside the corner"},
        {"no root", no_root, "must begin with the root"},
    };
    for (const byte_case& bc : cases) {
        SCOPED_TRACE(bc.name);
        std::string errors;
        EXPECT_EQ(joseki_verify(bc.bytes, book.node_line, "book", errors), 1);
        EXPECT_NE(errors.find(bc.message), std::string::npos) << errors;
    }
}

TEST_F(JosekiBook, BuiltInTreeIsSound)
{
    joseki_init();
    std::vector<uint8_t> bytes(joseki_tree, joseki_tree + joseki_length);
    std::string errors;
    EXPECT_EQ(joseki_verify(bytes, {}, "built-in", errors), 0) << errors;
    EXPECT_EQ(joseki_length, joseki_data_length);
}

// The built-in tree is the book source assembled, and stepping through its bytes meets
// as many nodes and tenuki bytes as the assembler counted.
TEST_F(JosekiBook, BuiltInTreeIsTheAssembledBook)
{
    std::filesystem::path source =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "movegen" / "joseki" / "book.txt";
    std::ifstream in(source, std::ios::binary);
    ASSERT_TRUE(in) << source;
    std::ostringstream text;
    text << in.rdbuf();
    joseki_book book = assemble_ok(text.str().c_str());

    joseki_init();
    std::vector<uint8_t> bytes(joseki_tree, joseki_tree + joseki_length);
    EXPECT_EQ(bytes, book.bytes);

    int nodes = 1;
    int tenuki = 0;
    for (int32_t o = 1; o < joseki_length; nodes++) {
        tenuki += joseki_tree[o] == JOSEKI_TENUKI;
        joseki_step(o);
    }
    EXPECT_EQ(nodes, book.stats.nodes);
    EXPECT_EQ(tenuki, book.stats.tenuki);
}

// One move of a book line: the node it reaches and its corner distances, whether the
// other side played elsewhere before it, and whether it ends in a swapped jump (its
// player moves again).
struct line_step {
    int32_t node;
    int x;
    int y;
    bool after_tenuki;
    bool swapped_jump;
};

// Every line of the tree in use from the root to a node without child, jumps followed.
void book_lines(int32_t node, std::vector<line_step>& path, std::vector<std::vector<line_step>>& lines)
{
    ASSERT_LT(path.size(), 100U) << "a line runs in a circle";
    int32_t child = joseki_first_child(node);
    if (child == 0 && node != 0) {
        lines.push_back(path);
        return;
    }
    for (; child != 0; child = joseki_next_sibling(child)) {
        bool tenuki = joseki_tree[child] == JOSEKI_TENUKI;
        int32_t g = tenuki ? joseki_first_child(child) : child;
        line_step step{g, 0, 0, tenuki, false};
        joseki_node_coord(g, step.x, step.y);
        int attr = joseki_node_attr(g);
        step.swapped_jump = (attr & JOSEKI_ATTR_JUMP) && (attr & JOSEKI_ATTR_SWAP);
        path.push_back(step);
        book_lines(g, path, lines);
        path.pop_back();
    }
}

// Every built-in line, played in the top left corner in both orientations on the game
// path: each move is legal and keeps the corner on the book at the line's node to the
// end. Moves elsewhere go to the far corner, never next to each other.
TEST_F(JosekiBook, EveryBuiltInLinePlaysToItsEnd)
{
    joseki_init();
    std::vector<line_step> path;
    std::vector<std::vector<line_step>> lines;
    book_lines(0, path, lines);
    ASSERT_FALSE(lines.empty());
    for (const std::vector<line_step>& line : lines) {
        for (bool swapped : {false, true}) {
            new_game(19, 325, 1, 1000);
            joseki_init();
            int colour = BLACK;
            int away = 0;
            auto elsewhere = [&] {
                int p = (18 - 2 * (away / 4)) * 19 + 18 - 2 * (away % 4);
                away++;
                ASSERT_LT(away, 16);
                ASSERT_EQ(try_move_simple(p, colour, RULES_JAPANESE), TRY_MOVE_PLAYED);
                colour = 1 - colour;
            };
            std::string moves;
            for (const line_step& step : line) {
                if (step.after_tenuki) {
                    moves += "tenuki ";
                    elsewhere();
                }
                moves += std::to_string(step.x) + "-" + std::to_string(step.y) + " ";
                int p = swapped ? (step.x - 1) * 19 + step.y - 1 : (step.y - 1) * 19 + step.x - 1;
                ASSERT_EQ(try_move_simple(p, colour, RULES_JAPANESE), TRY_MOVE_PLAYED) << moves << swapped;
                ASSERT_EQ(joseki_offbook[0], JOSEKI_IN_BOOK) << moves << swapped;
                ASSERT_EQ(joseki_pos[0], step.node) << moves << swapped;
                colour = 1 - colour;
                if (step.swapped_jump) {
                    moves += "(swap) ";
                    elsewhere();
                }
            }
        }
    }
}

} // namespace
