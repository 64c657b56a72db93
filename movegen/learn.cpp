// The learned-positions tables: loading "learn.dat", the continuations of the current
// position, writing the tables back, and the empty learning files.
//
// The files come from outside, so loading trusts nothing in them. The counts must fit
// the widths of the links and give the file's size exactly, gamedb.dat must hold the
// games counted, and every index entry and link must name a record that was read;
// otherwise the file is refused with a line saying what is wrong and learning stays off. Then one walk over every chain, with a
// mark per record, cuts each link that leads back into its own chain, so that every
// chain ends (chains that merge into a shared tail are left as they are). The lookups
// then check only what is not a link: the stored point.
#include "movegen/learn.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdarg>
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

// Why a file is refused, as the line that says so.
inline constexpr int REFUSAL_SIZE = 200;
using refusal = std::array<char, REFUSAL_SIZE>;

void refuse(refusal& why, const char* format, ...) __attribute__((format(printf, 2, 3)));
void refuse(refusal& why, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(why.data(), why.size(), format, args);
    va_end(args);
}

// Empty when every index entry and link names a record below the counts; else why.
void check_links(uint32_t positions, uint32_t moves, refusal& why)
{
    for (uint32_t b = 0; b < learn_index.size(); b++)
        if (learn_index[b] >= positions)
            return refuse(why, "Can't read learn.dat: index entry %u names position %u of %u", b, learn_index[b],
                          positions);
    for (uint32_t r = 1; r < positions; r++)
        if (position_next(learn_positions[r]) >= positions || learn_positions[r].first_move >= moves)
            return refuse(why, "Can't read learn.dat: position %u links past the records", r);
    for (uint32_t m = 1; m < moves; m++)
        if (learn_moves[m].next >= moves)
            return refuse(why, "Can't read learn.dat: move %u links past the records", m);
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

// Reads the rest of learn.dat after its header, of size bytes in all, gamedb.dat holding
// games_stored records. Empty why when the tables are loaded; else what is wrong.
void read_tables(std::FILE* file, int64_t size, int64_t games_stored, refusal& why)
{
    int32_t games = learn_header[LEARN_WORD_GAMES];
    int32_t positions = learn_header[LEARN_WORD_POSITIONS];
    int32_t moves = learn_header[LEARN_WORD_MOVES];
    if (learn_header[LEARN_WORD_INDEX_SIZE] != LEARN_INDEX_SIZE)
        return refuse(why, "Can't read learn.dat: index size %d, not %d", learn_header[LEARN_WORD_INDEX_SIZE],
                      LEARN_INDEX_SIZE);
    if (positions < 1 || positions > LEARN_MAX_POSITIONS)
        return refuse(why, "Can't read learn.dat: position count %d out of range", positions);
    if (moves < 1 || moves > LEARN_MAX_MOVES)
        return refuse(why, "Can't read learn.dat: move count %d out of range", moves);
    if (games < 0)
        return refuse(why, "Can't read learn.dat: game count %d out of range", games);
    int64_t expected = LEARN_RECORDS_OFFSET + int64_t{positions} * int64_t{sizeof(learn_position)} +
                       int64_t{moves} * int64_t{sizeof(learn_move)};
    if (size != expected)
        return refuse(why, "Can't read learn.dat: %lld bytes, not %lld for %d positions and %d moves",
                      static_cast<long long>(size), static_cast<long long>(expected), positions, moves);
    if (games > games_stored)
        return refuse(why, "Can't read gamedb.dat: %lld games stored, learn.dat counts %d",
                      static_cast<long long>(games_stored), games);
    if (learn_alloc(positions + LEARN_SPARE_RECORDS, moves + LEARN_SPARE_RECORDS) != 0)
        return refuse(why, "Can't read learn.dat: no memory for %d positions and %d moves", positions, moves);
    auto p = static_cast<size_t>(positions);
    auto m = static_cast<size_t>(moves);
    if (std::fread(learn_index.data(), sizeof(uint32_t), learn_index.size(), file) != learn_index.size() ||
        std::fread(learn_positions.get(), sizeof(learn_position), p, file) != p ||
        std::fread(learn_moves.get(), sizeof(learn_move), m, file) != m)
        return refuse(why, "Can't read learn.dat: read failed");
    auto all_positions = static_cast<uint32_t>(positions);
    auto all_moves = static_cast<uint32_t>(moves);
    check_links(all_positions, all_moves, why);
    if (why[0] == '\0' && cut_loops(all_positions, all_moves) != 0)
        refuse(why, "Can't read learn.dat: no memory to check its chains");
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

// Flushes file to the disk and closes it. Returns true when all of it is there.
[[nodiscard]] bool sync_and_close(std::FILE* file)
{
    bool synced = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    return std::fclose(file) == 0 && synced;
}

// learn.dat whole into file, which is closed. Returns true when written.
[[nodiscard]] bool write_learn_tables(std::FILE* file)
{
    auto positions = static_cast<size_t>(learn_header[LEARN_WORD_POSITIONS]);
    auto moves = static_cast<size_t>(learn_header[LEARN_WORD_MOVES]);
    assert(positions <= static_cast<size_t>(learn_capacity_positions) &&
           moves <= static_cast<size_t>(learn_capacity_moves));
    bool written = learn_write(file, learn_header.data(), sizeof learn_header) &&
                   learn_write(file, learn_index.data(), sizeof learn_index) &&
                   learn_write(file, learn_positions.get(), positions * sizeof(learn_position)) &&
                   learn_write(file, learn_moves.get(), moves * sizeof(learn_move));
    return sync_and_close(file) && written;
}

// gamedb.dat into file, which is closed: the signature table, then the records counted
// copied from games. Returns true when written.
[[nodiscard]] bool write_gamedb(std::FILE* file, std::FILE* games)
{
    bool written = learn_write(file, gamedb_index.data(), sizeof gamedb_index) &&
                   fseeko(games, GAMEDB_INDEX_BYTES, SEEK_SET) == 0;
    std::array<char, 64 * GAME_RECORD_BYTES> buffer;
    int64_t left = int64_t{learn_header[LEARN_WORD_GAMES]} * GAME_RECORD_BYTES;
    while (written && left > 0) {
        auto chunk = static_cast<size_t>(std::min<int64_t>(left, buffer.size()));
        written = std::fread(buffer.data(), 1, chunk, games) == chunk && learn_write(file, buffer.data(), chunk);
        left -= static_cast<int64_t>(chunk);
    }
    return sync_and_close(file) && written;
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
    refusal why{};
    int status = gamedb_read_index(gamedb_path.data(), games_stored);
    if (status == LEARN_FILE_CANT_OPEN) {
        log_message("Can't open gamedb.dat file\n");
        return 0;
    }
    if (status != LEARN_FILE_OK)
        refuse(why, "Can't read gamedb.dat: shorter than its signature table");
    std::FILE* file = why[0] == '\0' ? std::fopen(learn_path.data(), "rb") : nullptr;
    if (why[0] == '\0' && !file) {
        log_message("Can't open learn.dat file\n");
        return 0;
    }
    if (file) {
        int64_t size = learn_file_size(file);
        if (std::fread(learn_header.data(), sizeof(int32_t), learn_header.size(), file) != learn_header.size())
            refuse(why, "Can't read learn.dat: header cut short");
        else
            read_tables(file, size, games_stored, why);
        std::fclose(file);
    }
    if (why[0] != '\0') {
        log_message(why.data());
        std::fprintf(stderr, "%s\n", why.data());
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

bool learn_write(std::FILE* file, const void* data, size_t bytes)
{
    size_t allowed = bytes;
    if (learn_write_limit >= 0) {
        allowed = static_cast<size_t>(std::min<int64_t>(learn_write_limit, static_cast<int64_t>(bytes)));
        learn_write_limit -= static_cast<int64_t>(allowed);
    }
    return std::fwrite(data, 1, allowed, file) == bytes;
}

int learn_save()
{
    if (!learn_loaded)
        return 0;
    std::array<char, LEARN_PATH_SIZE + 4> learn_temp{};
    std::array<char, LEARN_PATH_SIZE + 4> gamedb_temp{};
    std::snprintf(learn_temp.data(), learn_temp.size(), "%s.tmp", learn_path.data());
    std::snprintf(gamedb_temp.data(), gamedb_temp.size(), "%s.tmp", gamedb_path.data());

    std::FILE* file = std::fopen(learn_temp.data(), "wb");
    if (!file) {
        log_message("Can't open learn.dat");
        return 0;
    }
    if (!write_learn_tables(file)) {
        std::remove(learn_temp.data());
        log_message("Can't write learn.dat");
        return 0;
    }
    std::FILE* games = std::fopen(gamedb_path.data(), "rb");
    file = games ? std::fopen(gamedb_temp.data(), "wb") : nullptr;
    if (!file) {
        if (games)
            std::fclose(games);
        std::remove(learn_temp.data());
        log_message("Can't open gamedb.dat");
        return 0;
    }
    bool written = write_gamedb(file, games);
    std::fclose(games);
    if (!written || std::rename(gamedb_temp.data(), gamedb_path.data()) != 0) {
        std::remove(gamedb_temp.data());
        std::remove(learn_temp.data());
        log_message("Can't write gamedb.dat");
        return 0;
    }
    if (std::rename(learn_temp.data(), learn_path.data()) != 0) {
        std::remove(learn_temp.data());
        log_message("Can't write learn.dat");
        return 0;
    }
    return 1;
}

uint64_t learn_region_key(const std::array<uint64_t, MOVE_HASH_WORDS>& block, int kind, int& transform)
{
    const auto& words = region_transforms[kind];
    int best = words[0];
    for (int i = 1; i < region_transform_counts[kind]; i++)
        if (block[words[i]] < block[best])
            best = words[i];
    transform = best & (TRANSFORM_COUNT - 1);
    return block[best];
}

void learn_find_position(const std::array<uint64_t, 8>& hashes, int& record, int& canonical, int& symmetries)
{
    record = 0;
    canonical = 0;
    symmetries = 0;
    if (!learn_loaded)
        return;
    for (int i = 1; i < static_cast<int>(hashes.size()); i++)
        if (hashes[i] < hashes[canonical])
            canonical = i;
    uint64_t key = hashes[canonical];
    symmetries = static_cast<int>(std::count(hashes.begin(), hashes.end(), key));
    for (uint32_t r = learn_index[key & LEARN_BUCKET_MASK]; r != 0; r = position_next(learn_positions[r]))
        if (learn_positions[r].link_key >> LEARN_LINK_BITS == key >> LEARN_LINK_BITS &&
            learn_positions[r].category == LEARN_FULL_BOARD) {
            record = static_cast<int>(r);
            return;
        }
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
