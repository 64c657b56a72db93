// Joseki book assembler and tree format: the bytes of a small book, the tree readers on
// them, the source errors with their line, the checks of a byte tree, the built-in tree.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

} // namespace
