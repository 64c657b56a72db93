// The learned-positions tables: loading "learn.dat", the continuations of the current
// position, writing the tables back, and the empty learning files.
//
// The files come from outside, so loading trusts nothing in them. The counts must fit
// the file's size and the widths of the links; every index entry and link must name a
// record that was read, or learning stays off. Then one walk over every chain, with a
// mark per record, cuts each link that leads back into its own chain, so that every
// chain ends (chains that merge into a shared tail are left as they are). The lookups
// then check only what is not a link: the stored point.
#include "movegen/learn.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <new>

#include "board/geometry.h"
#include "board/state.h"
#include "platform/log.h"

namespace {

// The transforms of symmetry_point, bit 1 swapping the colours.
inline constexpr int TRANSFORM_COUNT = 16;
// The whole-board key uses the transforms without colour swap: the even ones.
inline constexpr int FULL_BOARD_STEP = 2;

[[nodiscard]] int set_path(std::array<char, LEARN_PATH_SIZE>& path, const char* dir, const char* name)
{
    int length = std::snprintf(path.data(), path.size(), "%s%s", dir, name);
    return length < 0 || length >= LEARN_PATH_SIZE ? 1 : 0;
}

[[nodiscard]] int set_paths(const char* dir)
{
    return set_path(learnlog_path, dir, "learnlog.txt") | set_path(gamedb_path, dir, "gamedb.dat") |
           set_path(learn_path, dir, "learn.dat");
}

uint32_t position_next(const learn_position& record)
{
    return static_cast<uint32_t>(record.link_key & LEARN_LINK_MASK);
}

void position_set_next(learn_position& record, uint32_t next)
{
    record.link_key = (record.link_key & ~LEARN_LINK_MASK) | next;
}

// 1 when every index entry and link names a record below the counts.
bool links_in_range(uint32_t positions, uint32_t moves)
{
    for (uint32_t first : learn_index)
        if (first >= positions)
            return false;
    for (uint32_t r = 1; r < positions; r++)
        if (position_next(learn_positions[r]) >= positions || learn_positions[r].first_move >= moves)
            return false;
    for (uint32_t m = 1; m < moves; m++)
        if (learn_moves[m].next >= moves)
            return false;
    return true;
}

// Chain marks: not reached yet, reached by the walk under way, reached by an earlier one.
inline constexpr uint8_t MARK_NEW = 0;
inline constexpr uint8_t MARK_WALKING = 1;
inline constexpr uint8_t MARK_DONE = 2;

// Walks the chain from head: a link back into the walk under way is cut (cut(r) ends the
// chain at r), and a record of an earlier walk ends the walk, its tail being known to end.
template <typename Next, typename Cut>
void walk_chain(uint32_t head, uint8_t* marks, Next next, Cut cut)
{
    uint32_t previous = 0;
    for (uint32_t r = head; r != 0 && marks[r] != MARK_DONE; r = next(r)) {
        if (marks[r] == MARK_WALKING) {
            cut(previous);
            break;
        }
        marks[r] = MARK_WALKING;
        previous = r;
    }
    for (uint32_t r = head; r != 0 && marks[r] == MARK_WALKING; r = next(r))
        marks[r] = MARK_DONE;
}

// Cuts every loop out of the bucket chains and the move chains. Returns 0, or 1 when
// the marks find no memory.
[[nodiscard]] int cut_loops(uint32_t positions, uint32_t moves)
{
    std::unique_ptr<uint8_t[]> position_marks(new (std::nothrow) uint8_t[positions]());
    std::unique_ptr<uint8_t[]> move_marks(new (std::nothrow) uint8_t[moves]());
    if (!position_marks || !move_marks)
        return 1;
    auto next_position = [](uint32_t r) { return position_next(learn_positions[r]); };
    auto end_position = [](uint32_t r) { position_set_next(learn_positions[r], 0); };
    for (uint32_t first : learn_index)
        walk_chain(first, position_marks.get(), next_position, end_position);
    auto next_move = [](uint32_t m) { return learn_moves[m].next; };
    auto end_move = [](uint32_t m) { learn_moves[m].next = 0; };
    for (uint32_t r = 1; r < positions; r++)
        walk_chain(learn_positions[r].first_move, move_marks.get(), next_move, end_move);
    return 0;
}

// Reads the rest of learn.dat after its header. Returns 1 when the tables are loaded.
int read_tables(std::FILE* file, int64_t size)
{
    int32_t games = learn_header[LEARN_WORD_GAMES];
    int32_t positions = learn_header[LEARN_WORD_POSITIONS];
    int32_t moves = learn_header[LEARN_WORD_MOVES];
    if (learn_header[LEARN_WORD_INDEX_SIZE] != LEARN_INDEX_SIZE || positions < 1 ||
        positions > LEARN_MAX_POSITIONS || moves < 1 || moves > LEARN_MAX_MOVES || games < 0)
        return 0;
    int64_t needed = LEARN_RECORDS_OFFSET + int64_t{positions} * int64_t{sizeof(learn_position)} +
                     int64_t{moves} * int64_t{sizeof(learn_move)};
    if (size < needed)
        return 0;
    if (learn_alloc(positions + LEARN_SPARE_RECORDS, moves + LEARN_SPARE_RECORDS) != 0)
        return 0;
    auto p = static_cast<size_t>(positions);
    auto m = static_cast<size_t>(moves);
    if (std::fread(learn_index.data(), sizeof(uint32_t), learn_index.size(), file) != learn_index.size() ||
        std::fread(learn_positions.get(), sizeof(learn_position), p, file) != p ||
        std::fread(learn_moves.get(), sizeof(learn_move), m, file) != m)
        return 0;
    auto all_positions = static_cast<uint32_t>(positions);
    auto all_moves = static_cast<uint32_t>(moves);
    return links_in_range(all_positions, all_moves) && cut_loops(all_positions, all_moves) == 0;
}

// The hashes of the current position and its whole-board key.
const std::array<uint64_t, MOVE_HASH_WORDS>& current_hashes(uint64_t& key)
{
    const auto& hashes = move_hashes[move_count];
    key = hashes[0];
    for (int t = 0; t < TRANSFORM_COUNT; t += FULL_BOARD_STEP)
        key = std::min(key, hashes[t]);
    return hashes;
}

[[nodiscard]] bool write_zeros(std::FILE* file, int64_t bytes)
{
    static constexpr std::array<char, 4096> zeros{};
    while (bytes > 0) {
        auto chunk = static_cast<size_t>(std::min<int64_t>(bytes, zeros.size()));
        if (std::fwrite(zeros.data(), 1, chunk, file) != chunk)
            return false;
        bytes -= static_cast<int64_t>(chunk);
    }
    return true;
}

// Creates path holding no learned positions. Returns a LEARN_FILE_ code.
int learn_create_empty(const char* path)
{
    std::FILE* file = std::fopen(path, "wbx");
    if (!file)
        return errno == EEXIST ? LEARN_FILE_EXISTS : LEARN_FILE_CANT_OPEN;
    // Record 0 of each table only, which is never a position or a move.
    const std::array<int32_t, LEARN_HEADER_WORDS> header = {0, LEARN_INDEX_SIZE, 0, 1, 1};
    bool written = std::fwrite(header.data(), sizeof(int32_t), header.size(), file) == header.size() &&
                   write_zeros(file, LEARN_INDEX_BYTES + sizeof(learn_position) + sizeof(learn_move));
    if (std::fclose(file) != 0 || !written) {
        std::remove(path);
        return LEARN_FILE_FAILED;
    }
    return LEARN_FILE_OK;
}

} // namespace

int64_t learn_file_size(std::FILE* file)
{
    if (fseeko(file, 0, SEEK_END) != 0)
        return -1;
    int64_t size = ftello(file);
    if (fseeko(file, 0, SEEK_SET) != 0)
        return -1;
    return size;
}

int learn_load(const char* dir)
{
    learn_free();
    learn_header = {};
    if (set_paths(dir) != 0)
        return 0;
    int64_t games_stored = 0;
    int status = gamedb_read_index(gamedb_path.data(), games_stored);
    if (status == LEARN_FILE_CANT_OPEN)
        log_message("Can't open gamedb.dat file\n");
    if (status != LEARN_FILE_OK)
        return 0;
    std::FILE* file = std::fopen(learn_path.data(), "rb");
    if (!file) {
        log_message("Can't open learn.dat file\n");
        return 0;
    }
    int64_t size = learn_file_size(file);
    bool loaded = std::fread(learn_header.data(), sizeof(int32_t), learn_header.size(), file) == learn_header.size() &&
                  learn_header[LEARN_WORD_GAMES] <= games_stored && read_tables(file, size);
    std::fclose(file);
    if (!loaded) {
        learn_free();
        learn_header = {};
        return 0;
    }
    learn_loaded = 1;
    return 1;
}

int learn_alloc(int positions, int moves)
{
    learn_free();
    learn_positions.reset(new (std::nothrow) learn_position[static_cast<size_t>(positions)]());
    learn_moves.reset(new (std::nothrow) learn_move[static_cast<size_t>(moves)]());
    if (!learn_positions || !learn_moves) {
        learn_free();
        return 1;
    }
    learn_capacity_positions = positions;
    learn_capacity_moves = moves;
    return 0;
}

void learn_free()
{
    learn_loaded = 0;
    learn_positions.reset();
    learn_moves.reset();
    learn_capacity_positions = 0;
    learn_capacity_moves = 0;
}

int learn_save()
{
    if (!learn_loaded)
        return 0;
    auto positions = static_cast<size_t>(learn_header[LEARN_WORD_POSITIONS]);
    auto moves = static_cast<size_t>(learn_header[LEARN_WORD_MOVES]);
    assert(positions <= static_cast<size_t>(learn_capacity_positions) &&
           moves <= static_cast<size_t>(learn_capacity_moves));
    std::FILE* file = std::fopen(learn_path.data(), "wb");
    if (!file) {
        log_message("Can't open learn.dat");
        return 0;
    }
    bool written =
        std::fwrite(learn_header.data(), sizeof(int32_t), learn_header.size(), file) == learn_header.size() &&
        std::fwrite(learn_index.data(), sizeof(uint32_t), learn_index.size(), file) == learn_index.size() &&
        std::fwrite(learn_positions.get(), sizeof(learn_position), positions, file) == positions &&
        std::fwrite(learn_moves.get(), sizeof(learn_move), moves, file) == moves;
    if (std::fclose(file) != 0 || !written)
        return 0;
    int status = gamedb_write_index(gamedb_path.data());
    if (status == LEARN_FILE_CANT_OPEN)
        log_message("Can't open gamedb.dat");
    return status == LEARN_FILE_OK ? 1 : 0;
}

int learned_moves_here(int color, std::array<learned_move, LEARN_MAX_CONTINUATIONS>& moves, int& strength,
                       std::array<int, LEARN_RESULTS>& results, int& game)
{
    strength = LEARN_NO_STRENGTH;
    results = {};
    game = -1;
    if (!learn_loaded)
        return 0;
    uint64_t key = 0;
    const auto& hashes = current_hashes(key);
    int found = 0;
    int last = NOSQUARE;
    for (uint32_t r = learn_index[key & LEARN_BUCKET_MASK]; r != 0; r = position_next(learn_positions[r])) {
        const learn_position& record = learn_positions[r];
        if (record.link_key >> LEARN_LINK_BITS != key >> LEARN_LINK_BITS || record.category != LEARN_FULL_BOARD)
            continue;
        strength = record.strength;
        std::copy(record.results.begin(), record.results.end(), results.begin());
        game = static_cast<int>(record.game >> LEARN_GAME_SHIFT);
        for (uint32_t m = record.first_move; m != 0; m = learn_moves[m].next) {
            uint32_t data = learn_moves[m].data;
            auto stored = static_cast<int>(data >> LEARN_POINT_SHIFT);
            auto stored_color = static_cast<int>(data >> LEARN_COLOR_SHIFT & 1);
            if (stored >= num_points || stored_color != color)
                continue;
            for (int t = 0; t < TRANSFORM_COUNT; t += FULL_BOARD_STEP) {
                if (hashes[t] != key)
                    continue;
                int unused_color = color;
                int point = symmetry_point_inverse(stored, t, board_size, unused_color);
                if (point == last)
                    continue;
                if (found == LEARN_MAX_CONTINUATIONS)
                    return found;
                moves[found++] = {static_cast<int16_t>(point), static_cast<int32_t>(data & LEARN_COUNT_MASK)};
                last = point;
            }
        }
    }
    return found;
}

int is_learned_move(int point, int color)
{
    std::array<learned_move, LEARN_MAX_CONTINUATIONS> moves;
    int strength = 0;
    std::array<int, LEARN_RESULTS> results;
    int game = 0;
    int count = learned_moves_here(color, moves, strength, results, game);
    return std::any_of(moves.begin(), moves.begin() + count, [point](const learned_move& m) { return m.point == point; })
               ? 1
               : 0;
}

int learn_create_missing_files(const char* dir)
{
    std::array<char, LEARN_PATH_SIZE> path{};
    if (set_path(path, dir, "gamedb.dat") != 0)
        return 1;
    int status = gamedb_create_empty(path.data());
    if (status != LEARN_FILE_OK && status != LEARN_FILE_EXISTS)
        return 1;
    if (set_path(path, dir, "learn.dat") != 0)
        return 1;
    status = learn_create_empty(path.data());
    return status == LEARN_FILE_OK || status == LEARN_FILE_EXISTS ? 0 : 1;
}
