// Joseki book assembler: turns the book source (corner move lines, notation described
// at the top of book.txt) into the byte-coded joseki tree, and checks a byte tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Size figures of an assembled tree.
struct joseki_book_stats {
    int nodes = 0;       // root included, tenuki bytes included
    int coord_bytes = 0; // points outside the coordinate table
    int attr_bytes = 0;
    int jumps = 0;
    int tenuki = 0;
    int longest = 0;     // moves of the longest line, tenuki not counted, jumps not followed
};

struct joseki_book {
    std::vector<uint8_t> bytes;
    std::vector<int> node_line; // per byte offset: the source line of the node starting there, 0 else
    joseki_book_stats stats;
};

// Assembles source text. Every line is replayed on an empty 19x19 board, in the upper
// left corner with captures and the simple ko rule (a tenuki lifts the ko), through
// each jump in the colour it gives; a move on an occupied point, a suicide or an
// immediate ko recapture is an error of the line that made the move. Returns 0 with
// the tree in book, or the number of errors found, each appended to errors as one
// "name:line: message" line (name is the source's name).
[[nodiscard]] int joseki_assemble(std::string_view source, std::string_view name, joseki_book& book,
                                  std::string& errors);

// Checks a byte tree: the root, every node inside the data, tenuki bytes with a point
// after them, coordinates inside the corner, every line closed and nothing after the
// tree, every jump landing on a node. node_line (empty, or one entry per byte) names the
// source lines in the messages. Returns 0 when sound, else 1 with one message appended.
[[nodiscard]] int joseki_verify(const std::vector<uint8_t>& bytes, const std::vector<int>& node_line,
                                std::string_view name, std::string& errors);
