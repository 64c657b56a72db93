// Small pattern databases compiled from test text: every one ends with the connection
// fallback the compiler demands, and can be handed to the matchers in place of the
// built-in database.
#pragma once

#include <string>

#include "analysis/patterns.h"
#include "movegen/patterns/pattern_compiler.h"

namespace pattern_test {

inline constexpr const char* FALLBACK = R"(
pattern fallback
kind 10
class 1
diagram
  ? ? ? ? ? ? ?
  ? ? ? ? ? ? ?
  ? ? ? O ? ? ?
  ? ? ? q ? ? ?
  ? ? ? O ? ? ?
moves
  X q p1
  O q p1
)";

// Compiles text with the fallback after it; the compiler's error, empty when none.
inline std::string compile_text(const std::string& text, pattern_compiler::database& db)
{
    return pattern_compiler::compile({{"test.txt", text + FALLBACK}}, db);
}

// The compiled tables as the matchers read them.
inline pattern_database view(const pattern_compiler::database& db)
{
    return {db.records.data(),       db.moves.data(),
            db.chains.data(),        db.index.data(),
            db.start_general.data(), db.start_edge.data(),
            db.start_corner.data(),  static_cast<uint16_t>(db.record_count),
            static_cast<uint16_t>(db.move_count), static_cast<uint16_t>(db.chain_count)};
}

// A board-wide record of the given class for the reason tests: an O stone with an X
// stone to its right on the first row, and the empty points a, b, c below them (the
// second row when the stones stand on the first line). conds are extra "cond" lines;
// moves the move tree, indented under "moves". With wide set the window is 4 x 4.
inline std::string reason_record(int cls, const std::string& conds, const std::string& moves, bool wide = false)
{
    std::string text = "pattern test-class-" + std::to_string(cls) + "\nkind 1\nclass " + std::to_string(cls) +
                       "\ndiagram\n";
    text += wide ? "  O X . .\n  a b c .\n  . . . .\n  . . . .\n" : "  O X .\n  a b c\n";
    return text + conds + "moves\n" + moves;
}

// Two O stones with the point a between them and an X stone beyond the second, the
// points b below a and c below the X stone; armies 1 and 2 are the O stones.
inline std::string two_army_record(int cls, const std::string& moves)
{
    return "pattern test-two-armies\nkind 1\nclass " + std::to_string(cls) +
           "\ndiagram\n  O a O X\n  . b . c\ncond 0,0 army1\ncond 2,0 army2\nmoves\n" + moves;
}

}  // namespace pattern_test
