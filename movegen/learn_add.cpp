// Learning a game: its positions and moves added to the learned-positions tables, region
// by region, and the learning log.
//
// A position is kept in the frame of its canonical transform: its move is stored moved
// by that transform, its colour swapped when the transform swaps colours, so that every
// symmetric copy of the position counts into one record. A move outside the region of
// its kind (a half board's first eight rows, a corner's first eleven rows and columns in
// that frame; a pass is outside every region but the whole board's) counts as a tenuki.
// The tables grow before any record would pass their room, by a quarter of their size
// or what is needed; when they cannot, learning goes off and they stay as they were.
#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <new>

#include "board/geometry.h"
#include "board/state.h"
#include "movegen/learn.h"
#include "platform/log.h"

namespace {

inline constexpr int TRANSFORM_BITS = 15;
inline constexpr int SWAP_COLOR = 1;
inline constexpr int GAME_FIELD_TRANSFORM_MASK = 7;
inline constexpr int GAME_FIELD_MOVE_SHIFT = 3;
inline constexpr uint32_t GAME_FIELD_MOVE_MASK = 0x1FF;
inline constexpr uint32_t GAME_FIELD_GAME_MASK = LEARN_MAX_GAMES - 1;
inline constexpr uint16_t TENUKI_CAP = UINT16_MAX;
// A move inside a half board lies on its first rows, inside a corner on its first
// rows and columns (in the canonical frame).
inline constexpr int HALF_BOARD_ROWS = 8;
inline constexpr int CORNER_LINES = 11;
inline constexpr int GROWTH_DIVISOR = 4;
inline constexpr int LOG_LINE_SIZE = 400;

using log_line = std::array<char, LOG_LINE_SIZE>;

void format_line(log_line& line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void format_line(log_line& line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(line.data(), line.size(), format, args);
    va_end(args);
}

// p under transform t, the colour swapped with it; a pass stays a pass.
int transform_move(int p, int t, int& color)
{
    if (p == PASS) {
        if (t & SWAP_COLOR)
            color = 1 - color;
        return PASS;
    }
    return symmetry_point(p, t, board_size, color);
}

bool in_region(int canonical_point, int kind)
{
    if (kind == LEARN_KIND_FULL_BOARD)
        return true;
    if (canonical_point == PASS)
        return false;
    int row = canonical_point / board_size;
    int column = canonical_point % board_size;
    if (kind < LEARN_FIRST_CORNER)
        return row < HALF_BOARD_ROWS;
    return row < CORNER_LINES && column < CORNER_LINES;
}

uint32_t game_field(int game, int m, int t)
{
    return (static_cast<uint32_t>(game) & GAME_FIELD_GAME_MASK) << LEARN_GAME_SHIFT |
           (static_cast<uint32_t>(m) & GAME_FIELD_MOVE_MASK) << GAME_FIELD_MOVE_SHIFT |
           (static_cast<uint32_t>(t) & GAME_FIELD_TRANSFORM_MASK);
}

uint32_t move_data(int point, int color, uint32_t count)
{
    return static_cast<uint32_t>(point) << LEARN_POINT_SHIFT | static_cast<uint32_t>(color) << LEARN_COLOR_SHIFT |
           count;
}

// Gives table room for needed records, keeping its first used ones. False when it
// would pass limit records or memory runs out; the table is then as it was.
template <typename T>
bool grow(std::unique_ptr<T[]>& table, int32_t& capacity, int32_t used, int64_t needed, int32_t limit)
{
    if (needed <= capacity)
        return true;
    int64_t size = std::min<int64_t>(std::max<int64_t>(capacity + capacity / GROWTH_DIVISOR, needed), limit);
    if (size < needed)
        return false;
    std::unique_ptr<T[]> grown(new (std::nothrow) T[static_cast<size_t>(size)]());
    if (!grown)
        return false;
    std::copy(table.get(), table.get() + used, grown.get());
    table = std::move(grown);
    capacity = static_cast<int32_t>(size);
    return true;
}

// Room for one more position record and one more move record, or learning goes off.
bool make_room()
{
    int32_t positions = learn_header[LEARN_WORD_POSITIONS];
    int32_t moves = learn_header[LEARN_WORD_MOVES];
    if (grow(learn_positions, learn_capacity_positions, positions, int64_t{positions} + 1, LEARN_MAX_POSITIONS) &&
        grow(learn_moves, learn_capacity_moves, moves, int64_t{moves} + 1, LEARN_MAX_MOVES))
        return true;
    learn_loaded = 0;
    log_message("No room for more learned positions, learning off\n");
    return false;
}

// A new move record at the head of the chain from first.
void add_move(uint32_t& first, int point, int color)
{
    int32_t m = learn_header[LEARN_WORD_MOVES]++;
    learn_moves[m] = {first, move_data(point, color, 1)};
    first = static_cast<uint32_t>(m);
}

int strength_of(const stored_game& game, int color)
{
    return color == WHITE ? game.white_strength : game.black_strength;
}

} // namespace

void learn_log_line(const char* text, int engine_log)
{
    if (std::FILE* file = std::fopen(learnlog_path.data(), "a")) {
        std::fputs(text, file);
        std::fclose(file);
    }
    if (engine_log)
        log_message(text);
}

void learn_printable(const std::array<char, GAME_NAME_BYTES>& from, std::array<char, GAME_NAME_BYTES>& to)
{
    to = {};
    for (int i = 0; i < GAME_NAME_BYTES - 1 && from[i] != '\0'; i++)
        to[i] = from[i] >= ' ' && from[i] <= '~' ? from[i] : '?';
}

int learn_add_position(int game, int m, int result, int strength, int next_strength, int kind, int category)
{
    assert(m >= 0 && m < move_count);
    if (!learn_loaded || !make_room())
        return 0;
    const auto& block = move_hashes[m];
    int t = 0;
    uint64_t key = learn_region_key(block, kind, t);
    int color = move_color[m];
    int point = transform_move(move_point[m], t, color);
    bool tenuki = !in_region(point, kind);

    for (uint32_t r = learn_index[key & LEARN_BUCKET_MASK]; r != 0; r = learn_positions[r].link_key & LEARN_LINK_MASK) {
        learn_position& record = learn_positions[r];
        if (record.link_key >> LEARN_LINK_BITS != key >> LEARN_LINK_BITS || record.category != category)
            continue;
        if (record.strength < strength || (record.strength == strength && next_strength == STRENGTH_MAX)) {
            record.strength = static_cast<int8_t>(strength);
            record.game = game_field(game, m, t);
        }
        if (result >= 0 && result < LEARN_RESULTS && record.results[result] < LEARN_RESULT_CAP)
            record.results[result]++;
        if (tenuki) {
            if (record.tenuki[color] < TENUKI_CAP)
                record.tenuki[color]++;
            return 0;
        }
        // The move under every transform of the kind that gives the key: a symmetric
        // position stores it under any one of them.
        std::array<uint32_t, LEARN_MAX_REGION_TRANSFORMS> images{};
        int image_count = 0;
        for (int i = 0; i < region_transform_counts[kind]; i++) {
            int word = region_transforms[kind][i];
            if (block[word] != key)
                continue;
            int image_color = move_color[m];
            int image = transform_move(move_point[m], word & TRANSFORM_BITS, image_color);
            images[image_count++] = move_data(image, image_color, 0);
        }
        constexpr uint32_t MOVE_MASK = ~LEARN_COUNT_MASK;
        for (uint32_t mv = record.first_move; mv != 0; mv = learn_moves[mv].next) {
            uint32_t& data = learn_moves[mv].data;
            if (std::find(images.begin(), images.begin() + image_count, data & MOVE_MASK) ==
                images.begin() + image_count)
                continue;
            if ((data & LEARN_COUNT_MASK) < LEARN_COUNT_MASK)
                data++;
            return 1;
        }
        add_move(record.first_move, point, color);
        return 1;
    }

    int32_t r = learn_header[LEARN_WORD_POSITIONS]++;
    learn_position& record = learn_positions[r];
    uint32_t& head = learn_index[key & LEARN_BUCKET_MASK];
    record = {};
    record.link_key = (key & ~LEARN_LINK_MASK) | head;
    head = static_cast<uint32_t>(r);
    record.game = game_field(game, m, t);
    record.strength = static_cast<int8_t>(strength);
    record.category = static_cast<uint8_t>(category);
    record.results[result == GAME_BLACK_WON || result == GAME_WHITE_WON ? result : LEARN_OTHER_RESULT] = 1;
    if (tenuki) {
        record.tenuki[color] = 1;
        return 0;
    }
    add_move(record.first_move, point, color);
    return kind == LEARN_KIND_FULL_BOARD ? 0 : 1;
}

int learn_add_all_regions(int game, int m, int result, int strength, int next_strength, int previous_corner,
                          int& corner)
{
    corner = 0;
    int r = learn_add_position(game, m, result, strength, next_strength, LEARN_KIND_FULL_BOARD, LEARN_FULL_BOARD);
    if (board_size != LEARN_REGION_BOARD_SIZE)
        return r;
    if (r == 1)
        for (int kind = LEARN_FIRST_HALF_BOARD; kind < LEARN_FIRST_CORNER; kind++)
            learn_add_position(game, m, result, strength, next_strength, kind, region_categories[kind]);
    for (int kind = LEARN_FIRST_CORNER; kind < LEARN_REGION_KINDS; kind++)
        if (learn_add_position(game, m, result, strength, next_strength, kind, region_categories[kind]) == 1) {
            corner = kind;
            if (kind == previous_corner)
                r = 1;
        }
    return r;
}

void learn_add_game(const stored_game& game, int whole)
{
    if (!learn_loaded)
        return;
    std::array<char, GAME_NAME_BYTES> name;
    learn_printable(game.file_name, name);
    log_line line;
    int32_t positions_before = learn_header[LEARN_WORD_POSITIONS];
    int32_t moves_before = learn_header[LEARN_WORD_MOVES];
    if (game.black_strength > STRENGTH_MAX || game.black_strength == 0 || game.white_strength > STRENGTH_MAX ||
        game.white_strength == 0) {
        format_line(line, "Bad strength %d %d in game %s\n", game.black_strength, game.white_strength, name.data());
        learn_log_line(line.data(), 1);
        return;
    }
    if (learn_header[LEARN_WORD_GAMES] >= LEARN_MAX_GAMES) {
        format_line(line, "Game database full at %d games, %s not learned\n", LEARN_MAX_GAMES, name.data());
        learn_log_line(line.data(), 1);
        return;
    }
    if (gamedb_is_duplicate(game)) {
        format_line(line, "Ignoring duplicate game %s\n", name.data());
        learn_log_line(line.data(), 1);
        return;
    }
    if (game.result == GAME_UNKNOWN_RESULT) {
        format_line(line, "Unknown result: %s\n", name.data());
        learn_log_line(line.data(), 1);
    }
    if (gamedb_append_game(game) != 0) {
        gamedb_forget_game(game);
        format_line(line, "Can't write gamedb.dat, %s not learned\n", name.data());
        learn_log_line(line.data(), 1);
        return;
    }

    int number = learn_header[LEARN_WORD_GAMES] - 1;
    int first = std::max(game.first_move, 0);
    int steps = 0;
    int corner = 0;
    int i = first;
    for (; i <= move_count - 2 && learn_loaded; i++) {
        int previous_color = i == 0 ? WHITE : move_color[i - 1];
        int previous_corner = corner;
        int known = learn_add_all_regions(number, i, game.result, strength_of(game, previous_color),
                                          strength_of(game, move_color[i]), previous_corner, corner);
        steps++;
        if (known == 0 && i > first + 4 && whole == 0)
            break;
    }
    format_line(line,
                "Added %d positions from %d moves in %s.  %d new patterns, %d new moves.  Total games %d, positions "
                "%d, moves %d\n",
                steps, i, name.data(), learn_header[LEARN_WORD_POSITIONS] - positions_before,
                learn_header[LEARN_WORD_MOVES] - moves_before, learn_header[LEARN_WORD_GAMES],
                learn_header[LEARN_WORD_POSITIONS], learn_header[LEARN_WORD_MOVES]);
    learn_log_line(line.data(), 0);
}
