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

}  // namespace pattern_test
