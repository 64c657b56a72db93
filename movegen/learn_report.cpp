// What the learning tables know: their statistics, and reports on the current
// position's regions with the learned moves marked on a board map.
#include <algorithm>
#include <cstdarg>

#include "board/geometry.h"
#include "board/point_text.h"
#include "board/state.h"
#include "movegen/learn.h"
#include "platform/log.h"

namespace {

inline constexpr int TRANSFORM_BITS = 15;
inline constexpr int SWAP_COLOR = 1;
// The memory estimate counts the header and index as this many 8-byte words.
inline constexpr int64_t LEARN_FIXED_WORDS = 406544;
inline constexpr int REPORT_LINE_SIZE = 600;
// The corner reports' mark is this character of a catalogue sentence.
inline constexpr int CORNER_MARK_PAGE = 25;
inline constexpr int CORNER_MARK_STRING = 54;
inline constexpr int CORNER_MARK_INDEX = 11;
inline constexpr char HALF_BOARD_MARK = 'h';
// A move is shown when played more than this fraction of the most played one.
inline constexpr int SHOWN_FRACTION = 10;

using report_line = std::array<char, REPORT_LINE_SIZE>;

void report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void report(const char* format, ...)
{
    report_line line;
    va_list args;
    va_start(args, format);
    std::vsnprintf(line.data(), line.size(), format, args);
    va_end(args);
    log_message(line.data());
}

int result_sum(const learn_position& record)
{
    return record.results[0] + record.results[1] + record.results[2];
}

// The vertex text of p, "pass " for a pass.
const char* move_text(int p, std::array<char, POINT_TEXT_SIZE>& text)
{
    return p == PASS ? "pass " : point_text(p, text.data());
}

// The stored point p mapped back to the board under transform t; a pass, and anything
// that is not a point of the board, as it is.
int board_point(int p, int t)
{
    if (p >= num_points)
        return p;
    int color = BLACK;
    return symmetry_point_inverse(p, t, board_size, color);
}

// The game a record reached first, logged as its names, event, source and result.
void report_game(const learn_position& record, int kind)
{
    game_record packed;
    std::FILE* file = std::fopen(gamedb_path.data(), "rb");
    if (gamedb_read_game(static_cast<int>(record.game >> LEARN_GAME_SHIFT), packed, file) != 0)
        return;
    stored_game game;
    unpack_game(game, packed);
    std::array<char, GAME_NAME_BYTES> black, white, event, source;
    learn_printable(game.black_name, black);
    learn_printable(game.white_name, white);
    learn_printable(game.event, event);
    learn_printable(game.file_name, source);
    std::array<char, STRENGTH_TEXT_SIZE> strength;
    report("%s:\r\nBlack: %s, %s\r\n", region_names[kind], black.data(), strength_text(game.black_strength, strength));
    report("White: %s, %s\r\n", white.data(), strength_text(game.white_strength, strength));
    report("Event: %s: %d/%d/%d\r\n", event.data(), game.month, game.day, game.year);
    report("File: %s\r\n", source.data());
    report(record.results[LEARN_BLACK_WON] != 0 ? "Black wins\r\n" : "White wins\r\n");
}

} // namespace

void learn_stats_collect(learn_stats& stats)
{
    stats = {};
    stats.index_size = LEARN_INDEX_SIZE;
    stats.signatures_used =
        static_cast<int32_t>(std::count_if(gamedb_index.begin(), gamedb_index.end(), [](uint32_t e) { return e != GAMEDB_EMPTY; }));
    stats.games = learn_header[LEARN_WORD_GAMES];
    stats.positions = learn_header[LEARN_WORD_POSITIONS];
    stats.moves = learn_header[LEARN_WORD_MOVES];
    if (learn_positions)
        for (int32_t r = 1; r < stats.positions; r++) {
            const learn_position& record = learn_positions[r];
            if (result_sum(record) > 1)
                stats.multiple_games++;
            if (record.category < stats.categories.size())
                stats.categories[record.category]++;
        }
    stats.memory_bytes = (int64_t{stats.moves} + LEARN_FIXED_WORDS + 4 * int64_t{stats.positions}) * 8;
}

void learn_log_stats()
{
    learn_stats stats;
    learn_stats_collect(stats);
    report("Games %d.  Duplicates used %d of %d.  Memory used %lld bytes.\r\n", stats.games, stats.signatures_used,
           stats.index_size, static_cast<long long>(stats.memory_bytes));
    report("Patterns: %d multiple games, %d total.  Moves %d\r\n", stats.multiple_games, stats.positions, stats.moves);
    report("Fuseki %d, Joseki %d, half board %d\r\n", stats.categories[LEARN_FULL_BOARD], stats.categories[LEARN_CORNER],
           stats.categories[LEARN_HALF_BOARD]);
}

void learn_position_report(int color, int kind, std::array<char, MAX_POINTS>& marks, char mark, int category)
{
    if (!learn_loaded)
        return;
    const auto& block = move_hashes[move_count];
    int t = 0;
    uint64_t key = learn_region_key(block, kind, t);
    if (t & SWAP_COLOR)
        color = 1 - color;
    for (uint32_t r = learn_index[key & LEARN_BUCKET_MASK]; r != 0;
         r = static_cast<uint32_t>(learn_positions[r].link_key & LEARN_LINK_MASK)) {
        const learn_position& record = learn_positions[r];
        if (record.link_key >> LEARN_LINK_BITS != key >> LEARN_LINK_BITS || record.category != category)
            continue;
        int seen = result_sum(record);
        if (seen == 1) {
            report_game(record, kind);
        } else {
            double wins = seen > 0 ? 100.0 * record.results[color] / seen : 0.0;
            std::array<char, STRENGTH_TEXT_SIZE> strength;
            report("This %s position seen %d times.  Tenuki %d times, Player to move wins %3.0f%%. Strongest player "
                   "making last move is %s\r\n",
                   region_names[kind], seen, record.tenuki[color], wins, strength_text(record.strength, strength));
        }
        int64_t total = 0;
        int64_t most = 0;
        for (uint32_t m = record.first_move; m != 0; m = learn_moves[m].next) {
            uint32_t data = learn_moves[m].data;
            if (static_cast<int>(data >> LEARN_COLOR_SHIFT & 1) != color)
                continue;
            total += data & LEARN_COUNT_MASK;
            most = std::max<int64_t>(most, data & LEARN_COUNT_MASK);
        }
        for (uint32_t m = record.first_move; m != 0; m = learn_moves[m].next) {
            uint32_t data = learn_moves[m].data;
            int64_t count = data & LEARN_COUNT_MASK;
            if (static_cast<int>(data >> LEARN_COLOR_SHIFT & 1) != color || count <= most / SHOWN_FRACTION)
                continue;
            for (int i = 0; i < region_transform_counts[kind]; i++) {
                int word = region_transforms[kind][i];
                if (block[word] != key)
                    continue;
                int p = board_point(static_cast<int>(data >> LEARN_POINT_SHIFT), word & TRANSFORM_BITS);
                if (p >= 0 && p < MAX_POINTS)
                    marks[p] = mark;
                std::array<char, POINT_TEXT_SIZE> text;
                report("%s: %lld of %lld.  Urgency %lld%%\r\n", move_text(p, text), static_cast<long long>(count),
                       static_cast<long long>(total), static_cast<long long>(count * 100 / (total + record.tenuki[color])));
            }
        }
    }
}

void learn_region_reports(int color, std::array<char, MAX_POINTS>& marks)
{
    marks.fill(0);
    if (move_count == 0)
        return;
    char corner_mark = engine_text(CORNER_MARK_PAGE, CORNER_MARK_STRING)[CORNER_MARK_INDEX];
    for (int kind = LEARN_FIRST_CORNER; kind < LEARN_REGION_KINDS; kind++)
        learn_position_report(color, kind, marks, corner_mark, LEARN_CORNER);
    for (int kind = LEARN_FIRST_HALF_BOARD; kind < LEARN_FIRST_CORNER; kind++)
        learn_position_report(color, kind, marks, HALF_BOARD_MARK, LEARN_HALF_BOARD);
}
