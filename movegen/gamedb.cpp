// The game database "gamedb.dat": its signature table, the masking of its records, and
// reading a game back.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cerrno>

#include "board/geometry.h"
#include "board/state.h"
#include "movegen/learn.h"

namespace {

// The masking keys are part of the file format: a file's records read back only with
// the same table. Word k of a record is masked with key k % GAME_MASK_KEYS.
inline constexpr int GAME_MASK_KEYS = 361;

constexpr std::array<uint32_t, GAME_MASK_KEYS> make_mask_keys()
{
    std::array<uint32_t, GAME_MASK_KEYS> keys{};
    uint64_t state = 0x6A09E667F3BCC909;
    for (uint32_t& key : keys) {
        state += 0x9E3779B97F4A7C15;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
        key = static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
    return keys;
}

inline constexpr std::array<uint32_t, GAME_MASK_KEYS> game_mask_keys = make_mask_keys();

using record_words = std::array<uint32_t, GAME_RECORD_WORDS>;
static_assert(sizeof(record_words) == sizeof(game_record));

void copy_name(std::array<char, GAME_NAME_BYTES>& to, const std::array<char, GAME_NAME_BYTES>& from)
{
    to = from;
    to.back() = '\0';
}

} // namespace

void game_record_mask(game_record& record)
{
    auto words = std::bit_cast<record_words>(record);
    for (int k = 0; k < GAME_RECORD_WORDS; k++)
        words[k] ^= game_mask_keys[k % GAME_MASK_KEYS];
    record = std::bit_cast<game_record>(words);
}

int game_record_move(const game_record& record, int i)
{
    assert(i >= 0 && i < GAME_RECORD_MOVES);
    return static_cast<int>(record.moves[i / 3] >> (10 * (i % 3)) & 0x3FF);
}

void unpack_game_record(const game_record& record, stored_game& game)
{
    game = {};
    copy_name(game.black_name, record.black_name);
    copy_name(game.white_name, record.white_name);
    copy_name(game.file_name, record.file_name);
    copy_name(game.event, record.event);
    game.size = record.size;
    game.result = record.result;
    game.black_strength = record.black_strength;
    game.white_strength = record.white_strength;
    game.year = record.year;
    game.month = record.month;
    game.day = record.day;
    game.move_count = std::clamp<int>(record.move_count, 0, GAME_RECORD_MOVES);
    for (int i = 0; i < game.move_count; i++) {
        int move = game_record_move(record, i);
        int point = move & GAME_MOVE_POINT;
        game.points[i] = static_cast<int16_t>(point > PASS ? NOSQUARE : point);
        game.colors[i] = static_cast<int8_t>(move & GAME_MOVE_WHITE ? WHITE : BLACK);
    }
}

int gamedb_read_game(int n, game_record& record, std::FILE* file)
{
    if (!file)
        return 1;
    bool read = n >= 0 && fseeko(file, GAMEDB_INDEX_BYTES + int64_t{n} * GAME_RECORD_BYTES, SEEK_SET) == 0 &&
                std::fread(&record, sizeof record, 1, file) == 1;
    std::fclose(file);
    if (!read)
        return 1;
    game_record_mask(record);
    return 0;
}

int current_position_game(stored_game& game)
{
    std::array<learned_move, LEARN_MAX_CONTINUATIONS> moves;
    int strength = 0;
    std::array<int, LEARN_RESULTS> results;
    int number = -1;
    learned_moves_here(BLACK, moves, strength, results, number);
    if (number < 0)
        return 1;
    game_record record;
    if (gamedb_read_game(number, record, std::fopen(gamedb_path.data(), "rb")) != 0)
        return 1;
    unpack_game_record(record, game);
    return 0;
}

int gamedb_read_index(const char* path, int64_t& records)
{
    records = 0;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return LEARN_FILE_CANT_OPEN;
    int64_t size = learn_file_size(file);
    bool whole = size >= GAMEDB_INDEX_BYTES &&
                 std::fread(gamedb_index.data(), sizeof(uint32_t), gamedb_index.size(), file) == gamedb_index.size();
    std::fclose(file);
    if (!whole)
        return LEARN_FILE_SHORT;
    records = (size - GAMEDB_INDEX_BYTES) / GAME_RECORD_BYTES;
    return LEARN_FILE_OK;
}

int gamedb_write_index(const char* path)
{
    std::FILE* file = std::fopen(path, "r+b");
    if (!file)
        return LEARN_FILE_CANT_OPEN;
    bool written = std::fwrite(gamedb_index.data(), sizeof(uint32_t), gamedb_index.size(), file) == gamedb_index.size();
    return std::fclose(file) == 0 && written ? LEARN_FILE_OK : LEARN_FILE_FAILED;
}

int gamedb_create_empty(const char* path)
{
    std::FILE* file = std::fopen(path, "wbx");
    if (!file)
        return errno == EEXIST ? LEARN_FILE_EXISTS : LEARN_FILE_CANT_OPEN;
    std::array<uint32_t, 4096> empty;
    empty.fill(GAMEDB_EMPTY);
    static_assert(GAMEDB_INDEX_SIZE % empty.size() == 0);
    bool written = true;
    for (int i = 0; i < GAMEDB_INDEX_SIZE && written; i += static_cast<int>(empty.size()))
        written = std::fwrite(empty.data(), sizeof(uint32_t), empty.size(), file) == empty.size();
    if (std::fclose(file) != 0 || !written) {
        std::remove(path);
        return LEARN_FILE_FAILED;
    }
    return LEARN_FILE_OK;
}
