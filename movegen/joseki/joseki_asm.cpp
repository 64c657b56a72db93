// The book assembler's program: reads the book source and writes the tree as a C++
// source for the engine library; any error in the book fails the build.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "movegen/joseki/assembler.h"

namespace {

std::string tree_source(const joseki_book& book, const std::string& book_name)
{
    const joseki_book_stats& s = book.stats;
    std::ostringstream out;
    out << "// The joseki tree, assembled from " << book_name << " at build time.\n"
        << "// " << book.bytes.size() << " bytes: " << s.nodes << " nodes (root and " << s.tenuki
        << " tenuki included), " << s.coord_bytes << " coordinate bytes, " << s.attr_bytes
        << " attribute bytes, " << s.jumps << " jumps; the longest line " << s.longest << " moves.\n"
        << "#include \"movegen/joseki.h\"\n\n"
        << "const uint8_t joseki_data[] = {";
    for (size_t i = 0; i < book.bytes.size(); i++) {
        out << (i % 16 == 0 ? "\n    " : " ");
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02x,", book.bytes[i]);
        out << hex;
    }
    out << "\n};\n"
        << "const int32_t joseki_data_length = sizeof joseki_data;\n";
    return out.str();
}

} // namespace

// joseki_asm BOOK OUTPUT: exit status 0 with OUTPUT written, 1 with the errors on
// standard error and OUTPUT untouched.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: joseki_asm BOOK OUTPUT\n";
        return 1;
    }
    std::string book_path = argv[1];
    std::ifstream in(book_path, std::ios::binary);
    if (!in) {
        std::cerr << book_path << ": cannot read the book\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string book_name = book_path.substr(book_path.find_last_of('/') + 1);

    joseki_book book;
    std::string errors;
    if (joseki_assemble(text.str(), book_path, book, errors) != 0) {
        std::cerr << errors;
        return 1;
    }
    std::string output = argv[2];
    std::string temp = output + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << tree_source(book, book_name);
        if (!out.flush()) {
            std::cerr << temp << ": cannot write the tree\n";
            return 1;
        }
    }
    if (std::rename(temp.c_str(), output.c_str()) != 0) {
        std::cerr << output << ": cannot write the tree\n";
        return 1;
    }
    return 0;
}
