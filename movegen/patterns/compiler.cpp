// The build-time pattern compiler: pattern_compiler OUTPUT.cpp SOURCE.txt... reads the
// pattern sources, checks them and writes the built-in database as C++ source. Any error
// is printed with the file, line and pattern name, and the exit status fails the build.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "movegen/patterns/pattern_compiler.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: pattern_compiler OUTPUT.cpp SOURCE.txt...\n";
        return 2;
    }
    std::vector<pattern_compiler::source_file> sources;
    for (int i = 2; i < argc; i++) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << argv[i] << ": cannot open\n";
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        sources.push_back({argv[i], text.str()});
    }
    pattern_compiler::database db;
    std::string error = pattern_compiler::compile(sources, db);
    if (!error.empty()) {
        std::cerr << error << "\n";
        return 1;
    }
    std::string temp = std::string(argv[1]) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << pattern_compiler::emit_cpp(db);
        if (!out) {
            std::cerr << temp << ": cannot write\n";
            return 1;
        }
    }
    if (std::rename(temp.c_str(), argv[1]) != 0) {
        std::cerr << argv[1] << ": cannot replace\n";
        return 1;
    }
    std::cout << "pattern database: " << db.record_count << " records, " << db.move_count
              << " move entries, " << db.chain_count << " chain entries\n";
    return 0;
}
