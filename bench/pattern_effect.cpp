// pattern_effect [positions]: what the board-wide pattern shapes are worth to the move
// choice. On each fixed position of pattern_effect_positions.txt the level-5 move choice
// runs twice, with the built-in pattern database and with one compiled from the reply
// and connection shapes alone (kinds 9 and 10, which the urgent replies and the
// connection evaluation read); a chosen move among the position's accepted moves counts.
// Prints "pattern effect: with N of M, without K of M", and a line per position on the
// standard error. The argument takes only the first positions, for a quick check.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/patterns.h"
#include "bench/effect_positions.h"
#include "board/board.h"
#include "board/rules.h"
#include "engine/engine.h"
#include "movegen/patterns/pattern_compiler.h"

namespace {

// One overtime stone with this much time keeps level 5: the move's time is 4/5 of it.
constexpr uint32_t MOVE_TIME_MS = 6250;
constexpr int32_t MOVE_STONES = 1;
constexpr int32_t MOVE_LEVEL = 5;
constexpr int ENGINE_MEMORY_MB = 1000;
constexpr int ENGINE_EXCHANGE = 1000;
constexpr int GAME_THREADS = 1;
constexpr int GAME_PLAYOUTS = 1000;

// The records of the sources whose kind is 9 or 10: each record's text runs from its
// "pattern" line to the next one.
std::string reply_and_connection_records(const std::string& text)
{
    std::string kept, record;
    bool keep = false;
    auto flush = [&] {
        if (keep)
            kept += record;
        record.clear();
        keep = false;
    };
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if (first == "pattern")
            flush();
        if (first == "kind")
            keep = second == "9" || second == "10";
        record += line + "\n";
    }
    flush();
    return kept;
}

// Compiles the kinds 9 and 10 of the pattern sources in dir into db; "" or the fault.
std::string compile_without_board_shapes(const std::filesystem::path& dir, pattern_compiler::database& db)
{
    std::vector<pattern_compiler::source_file> sources;
    for (const char* name : pattern_compiler::SOURCE_FILES) {
        std::ifstream in(dir / name, std::ios::binary);
        if (!in)
            return (dir / name).string() + ": cannot open";
        std::ostringstream text;
        text << in.rdbuf();
        sources.push_back({name, reply_and_connection_records(text.str())});
    }
    return pattern_compiler::compile(sources, db);
}

pattern_database view(const pattern_compiler::database& db)
{
    return {db.records.data(),       db.moves.data(),       db.chains.data(),
            db.index.data(),         db.start_general.data(), db.start_edge.data(),
            db.start_corner.data(),  static_cast<uint16_t>(db.record_count),
            static_cast<uint16_t>(db.move_count), static_cast<uint16_t>(db.chain_count)};
}

// The position on the board under the database in use. Returns the number of the
// refused move, or -1 when every move was played.
int set_up(const effect_position& pos)
{
    new_game(pos.size, pos.komi50, GAME_THREADS, GAME_PLAYOUTS);
    for (size_t i = 0; i < pos.moves.size(); i++) {
        int color = i % 2 == 0 ? BLACK : WHITE;
        if (try_move(pos.moves[i], color, RULES_CHINESE, nullptr, 0) != TRY_MOVE_PLAYED)
            return static_cast<int>(i);
    }
    return -1;
}

// The level-5 move for the side to move, NOSQUARE for a resignation.
int chosen_move(const effect_position& pos)
{
    int color = pos.moves.size() % 2 == 0 ? BLACK : WHITE;
    int16_t move = PASS;
    int16_t result = generate_move(0, color, 0, RULES_CHINESE, &move, NOSQUARE, MOVE_TIME_MS, MOVE_STONES,
                                   MOVE_LEVEL, 0, 0, nullptr, 0, 0, 1);
    return result == GENERATE_MOVE ? move : NOSQUARE;
}

std::string vertex(int p, int size)
{
    if (p == PASS)
        return "pass";
    if (p < 0 || p >= size * size)
        return "resign";
    char column = static_cast<char>('A' + p % size);
    if (column >= 'I')
        column++;
    return column + std::to_string(size - p / size);
}

bool is_accepted(const effect_position& pos, int move)
{
    for (int p : pos.accepted)
        if (p == move)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    long limit = -1;
    char* end = nullptr;
    if (argc == 2)
        limit = std::strtol(argv[1], &end, 10);
    if (argc > 2 || (argc == 2 && (*end != '\0' || limit < 1))) {
        std::fprintf(stderr, "usage: pattern_effect [number of positions, at least 1]\n");
        return 2;
    }
    std::ifstream file(PATTERN_EFFECT_POSITIONS);
    std::vector<effect_position> positions;
    std::string fault = file ? effect_read_positions(file, positions) : "cannot open";
    if (!fault.empty() || positions.empty()) {
        std::fprintf(stderr, "%s: %s\n", PATTERN_EFFECT_POSITIONS, fault.empty() ? "no positions" : fault.c_str());
        return 1;
    }
    if (limit > 0 && static_cast<size_t>(limit) < positions.size())
        positions.resize(static_cast<size_t>(limit));

    pattern_compiler::database shapes_apart;
    fault = compile_without_board_shapes(PATTERN_EFFECT_SOURCES, shapes_apart);
    if (!fault.empty()) {
        std::fprintf(stderr, "the reply and connection shapes alone do not compile: %s\n", fault.c_str());
        return 1;
    }
    // The build folder holds the learning files; empty ones add nothing to either run.
    (void)init_engine(PATTERN_EFFECT_BUILD_DIR, ENGINE_MEMORY_MB, ENGINE_EXCHANGE);

    const pattern_database databases[2] = {pattern_builtin_database, view(shapes_apart)};
    int hits[2] = {0, 0};
    for (const effect_position& pos : positions) {
        std::string moves[2];
        for (int d = 0; d < 2; d++) {
            pattern_use_database(databases[d]);
            int refused = set_up(pos);
            if (refused >= 0) {
                std::fprintf(stderr, "%s: line %d: move %d (%s) is refused\n", PATTERN_EFFECT_POSITIONS, pos.line,
                             refused + 1, vertex(pos.moves[static_cast<size_t>(refused)], pos.size).c_str());
                return 1;
            }
            int move = chosen_move(pos);
            bool good = is_accepted(pos, move);
            hits[d] += good ? 1 : 0;
            moves[d] = vertex(move, pos.size) + (good ? " (accepted)" : "");
        }
        std::fprintf(stderr, "line %d, %dx%d after %zu moves: with %s, without %s\n", pos.line, pos.size, pos.size,
                     pos.moves.size(), moves[0].c_str(), moves[1].c_str());
    }
    pattern_init();
    const int m = static_cast<int>(positions.size());
    std::printf("pattern effect: with %d of %d, without %d of %d\n", hits[0], m, hits[1], m);
    return 0;
}
