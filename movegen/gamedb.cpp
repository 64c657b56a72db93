// The game database "gamedb.dat": its signature table, the packing and masking of its
// records, storing a game and reading one back, and the strength texts.
//
// A game's signature is taken over the first half of its moves under the eight board
// symmetries, so a mirrored or rotated copy has the same one; it goes into one entry
// of each of GAMEDB_SLOT_PAIRS slot pairs picked by shifts of the game's key, so that a
// fuller table still finds room for it.
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "board/geometry.h"
#include "board/hashes.h"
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

// The signature's transforms: the rows flipped, the columns flipped, the two exchanged;
// the colour is never swapped.
inline constexpr int SIGNATURE_TRANSFORMS = 16;
inline constexpr int SIGNATURE_SHIFT = 31;
inline constexpr uint64_t GAMEDB_SLOT_MASK = GAMEDB_INDEX_SIZE - 1;

// The key of the game on the move stack: the largest of its hashes under the 16
// transforms, as signed numbers, and at least 0. A pass keys as itself under all.
int64_t game_key()
{
    int moves = std::min(move_count, board_size * board_size / 2);
    int64_t key = 0;
    for (int t = 0; t < SIGNATURE_TRANSFORMS; t++) {
        uint64_t hash = 0;
        for (int m = 0; m < moves; m++) {
            int color = move_color[m];
            int point = move_point[m] == PASS ? PASS : symmetry_point(move_point[m], t & ~1, board_size, color);
            hash ^= zobrist_keys[2 * point + color];
        }
        key = std::max(key, static_cast<int64_t>(hash));
    }
    return key;
}

uint32_t game_signature(int64_t key)
{
    return static_cast<uint32_t>(key >> SIGNATURE_SHIFT);
}

uint32_t slot(int64_t key, int s)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(key) >> s & GAMEDB_SLOT_MASK);
}

// The offset of record n in gamedb.dat.
int64_t record_offset(int n)
{
    return GAMEDB_INDEX_BYTES + int64_t{n} * GAME_RECORD_BYTES;
}

void pack_name(std::array<char, GAME_NAME_BYTES>& to, const std::array<char, GAME_NAME_BYTES>& from)
{
    to = {};
    for (int i = 0; i < GAME_NAME_BYTES - 1 && from[i] != '\0'; i++)
        to[i] = from[i];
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

void pack_game_record(const stored_game& game, game_record& record)
{
    record = {};
    pack_name(record.black_name, game.black_name);
    pack_name(record.white_name, game.white_name);
    pack_name(record.file_name, game.file_name);
    pack_name(record.event, game.event);
    record.result = static_cast<uint8_t>(game.result);
    record.size = static_cast<uint8_t>(game.size);
    record.black_strength = static_cast<int8_t>(game.black_strength);
    record.white_strength = static_cast<int8_t>(game.white_strength);
    record.year = static_cast<uint16_t>(game.year);
    record.month = static_cast<uint8_t>(game.month);
    record.day = static_cast<uint8_t>(game.day);
    int moves = std::clamp(game.move_count, 0, GAME_RECORD_MOVES);
    record.move_count = static_cast<int16_t>(moves);
    for (int i = 0; i < moves; i++) {
        uint32_t move = static_cast<uint32_t>(game.points[i]) & GAME_MOVE_POINT;
        if (game.colors[i] == WHITE)
            move |= GAME_MOVE_WHITE;
        record.moves[i / 3] |= move << (10 * (i % 3));
    }
}

void unpack_game(stored_game& game, const game_record& record)
{
    unpack_game_record(record, game);
}

int gamedb_read_game(int n, game_record& record, std::FILE* file)
{
    record = {};
    if (!file)
        return 1;
    bool read = n >= 0 && n < learn_header[LEARN_WORD_GAMES] && fseeko(file, record_offset(n), SEEK_SET) == 0 &&
                std::fread(&record, sizeof record, 1, file) == 1;
    std::fclose(file);
    if (!read) {
        record = {};
        return 1;
    }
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

int gamedb_is_duplicate(const stored_game&)
{
    int64_t key = game_key();
    uint32_t signature = game_signature(key);
    bool room = false;
    for (int s = 0; s < GAMEDB_SLOT_PAIRS; s++) {
        uint32_t a = slot(key, s);
        if (gamedb_index[a] == signature || gamedb_index[a ^ 1] == signature)
            return 1;
        room = room || gamedb_index[a] == GAMEDB_EMPTY || gamedb_index[a ^ 1] == GAMEDB_EMPTY;
    }
    if (!room)
        return 1;
    for (int s = 0; s < GAMEDB_SLOT_PAIRS; s++) {
        uint32_t a = slot(key, s);
        if (gamedb_index[a] == GAMEDB_EMPTY)
            gamedb_index[a] = signature;
        else if (gamedb_index[a ^ 1] == GAMEDB_EMPTY)
            gamedb_index[a ^ 1] = signature;
    }
    return 0;
}

void gamedb_forget_game(const stored_game&)
{
    int64_t key = game_key();
    uint32_t signature = game_signature(key);
    for (int s = 0; s < GAMEDB_SLOT_PAIRS; s++)
        for (uint32_t a : {slot(key, s), slot(key, s) ^ 1})
            if (gamedb_index[a] == signature)
                gamedb_index[a] = GAMEDB_EMPTY;
}

int gamedb_append_game(const stored_game& game)
{
    int n = learn_header[LEARN_WORD_GAMES];
    int64_t offset = record_offset(n);
    std::FILE* file = std::fopen(gamedb_path.data(), "r+b");
    if (!file)
        return 1;
    game_record record;
    pack_game_record(game, record);
    game_record_mask(record);
    int64_t size = learn_file_size(file);
    bool written = size >= offset && fseeko(file, offset, SEEK_SET) == 0 && learn_write(file, &record, sizeof record) &&
                   std::fflush(file) == 0;
    bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // Cut back to the records counted; a part left where the cut fails lies past the
        // count, which loading ignores.
        [[maybe_unused]] int cut = size >= offset ? truncate(gamedb_path.data(), offset) : 0;
        return 1;
    }
    learn_header[LEARN_WORD_GAMES] = n + 1;
    return 0;
}

const char* strength_text(int code, std::array<char, STRENGTH_TEXT_SIZE>& buffer)
{
    if (code == STRENGTH_UNKNOWN)
        std::snprintf(buffer.data(), buffer.size(), "Unknown strength");
    else if (code > STRENGTH_AMATEUR_DAN_MAX)
        std::snprintf(buffer.data(), buffer.size(), "%d Dan Pro", code - STRENGTH_AMATEUR_DAN_MAX);
    else if (code > 0)
        std::snprintf(buffer.data(), buffer.size(), "%d Dan Amateur", code);
    else
        std::snprintf(buffer.data(), buffer.size(), "%d Kyu", -code);
    return buffer.data();
}

int write_and_close(const char* text, std::FILE* file)
{
    if (!file)
        return 1;
    size_t length = std::strlen(text);
    bool written = learn_write(file, text, length);
    return std::fclose(file) == 0 && written ? 0 : 1;
}
