// The learning files: the learned-positions tables of "learn.dat" and the game database
// "gamedb.dat", loaded once at start-up, looked up by the position hashes, and the
// empty files a fresh install starts from.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "board/geometry.h"
#include "board/state.h"

// ---- learn.dat -------------------------------------------------------------------------
//
// Little-endian: five header words, the bucket index, P position records, M move
// records. Record 0 of each table is never used, so 0 ends every chain.

inline constexpr int LEARN_HEADER_WORDS = 5;
inline constexpr int LEARN_HEADER_BYTES = 4 * LEARN_HEADER_WORDS;
inline constexpr int LEARN_WORD_INDEX_SIZE = 1; // must be LEARN_INDEX_SIZE
inline constexpr int LEARN_WORD_GAMES = 2;      // games stored in gamedb.dat
inline constexpr int LEARN_WORD_POSITIONS = 3;  // P, record 0 included
inline constexpr int LEARN_WORD_MOVES = 4;      // M, record 0 included
// Buckets: a key's low 18 bits.
inline constexpr int LEARN_INDEX_SIZE = 0x40000;
inline constexpr uint64_t LEARN_BUCKET_MASK = LEARN_INDEX_SIZE - 1;
inline constexpr int64_t LEARN_INDEX_BYTES = 4 * LEARN_INDEX_SIZE;
inline constexpr int64_t LEARN_RECORDS_OFFSET = LEARN_HEADER_BYTES + LEARN_INDEX_BYTES;
// Records allocated beyond the file's, room for games learned during the run.
inline constexpr int LEARN_SPARE_RECORDS = 2000;
// A position links to the next of its bucket in 24 bits.
inline constexpr int LEARN_LINK_BITS = 24;
inline constexpr uint64_t LEARN_LINK_MASK = (uint64_t{1} << LEARN_LINK_BITS) - 1;
inline constexpr int LEARN_MAX_POSITIONS = 1 << LEARN_LINK_BITS;
// Keeps the tables' memory estimate, 8 x (M + 4 P + 406544) bytes, within 31 bits.
inline constexpr int LEARN_MAX_MOVES = 1 << 26;
static_assert(8 * (int64_t{LEARN_MAX_MOVES} + 4 * int64_t{LEARN_MAX_POSITIONS} + 406544) <= INT32_MAX);

// Position categories.
inline constexpr int LEARN_FULL_BOARD = 0;
inline constexpr int LEARN_CORNER = 1;
inline constexpr int LEARN_HALF_BOARD = 2;

// Result counts of a position.
inline constexpr int LEARN_BLACK_WON = 0;
inline constexpr int LEARN_WHITE_WON = 1;
inline constexpr int LEARN_OTHER_RESULT = 2;
inline constexpr int LEARN_RESULTS = 3;

struct learn_position {
    uint64_t link_key;                          // bits 0-23 next record of the bucket (0 end); 24-63 those bits of the key
    uint32_t first_move;                        // first move record; 0 none
    uint32_t game;                              // bits 0-2 canonical transform & 7; 3-11 move number; 12-31 strongest game
    std::array<uint16_t, 2> tenuki;             // per colour (canonical): moves played outside the region
    std::array<uint16_t, LEARN_RESULTS> results; // games by result
    int8_t strength;                            // strongest player who made the last move before the position
    uint8_t spare_a;
    uint8_t category;                           // LEARN_FULL_BOARD, LEARN_CORNER or LEARN_HALF_BOARD
    std::array<uint8_t, 3> spare_b;
};
static_assert(sizeof(learn_position) == 32);

struct learn_move {
    uint32_t next; // next move record of the same position; 0 end
    uint32_t data; // bits 0-21 times played; bit 22 colour (canonical); 23-31 point in the canonical frame
};
static_assert(sizeof(learn_move) == 8);

inline constexpr uint32_t LEARN_COUNT_MASK = 0x3FFFFF;
inline constexpr int LEARN_COLOR_SHIFT = 22;
inline constexpr int LEARN_POINT_SHIFT = 23;
inline constexpr int LEARN_GAME_SHIFT = 12;

inline constexpr int LEARN_PATH_SIZE = 256;

inline constinit std::array<int32_t, LEARN_HEADER_WORDS> learn_header{}; // all 0 unless loaded
inline constinit std::array<uint32_t, LEARN_INDEX_SIZE> learn_index{};   // per bucket: its first position record; 0 empty
inline constinit std::unique_ptr<learn_position[]> learn_positions;     // records 0..P-1 of the file, then room
inline constinit std::unique_ptr<learn_move[]> learn_moves;             // records 0..M-1 of the file, then room
inline constinit int32_t learn_capacity_positions = 0;
inline constinit int32_t learn_capacity_moves = 0;
inline constinit int32_t learn_loaded = 0; // 1 when both files were read; 0 and every lookup finds nothing
inline constinit std::array<char, LEARN_PATH_SIZE> learn_path{};
inline constinit std::array<char, LEARN_PATH_SIZE> gamedb_path{};
inline constinit std::array<char, LEARN_PATH_SIZE> learnlog_path{};

// Reads dir + "gamedb.dat" (its signature table) and then dir + "learn.dat" into the
// learning tables. Returns 1 and sets learn_loaded; 0 after logging "Can't open
// gamedb.dat file" or "Can't open learn.dat file", or after "Can't read learn.dat: " or
// "Can't read gamedb.dat: " and what is wrong, on the log and standard error, when
// learn.dat's size is not exactly what its counts give, a count, index entry or link
// is out of range, gamedb.dat is shorter than its table and the games counted, or
// memory runs out. Records of gamedb.dat past the count are ignored. A chain that
// loops back into itself is cut there. On 0 learn_header is all 0.
[[nodiscard]] int learn_load(const char* dir);
// Replaces the record tables by zeroed ones of the given capacities. Returns 0, or 1
// when memory runs out (both tables then freed).
[[nodiscard]] int learn_alloc(int positions, int moves);
// Frees the record tables and turns learning off.
void learn_free();
// Writes the tables back without touching either file until both are written: the
// tables into learn.dat + ".tmp", the signature table and the game count's records of
// gamedb.dat into gamedb.dat + ".tmp", each flushed to disk, then renames gamedb.dat's
// and then learn.dat's over the files. Returns 1; 0 when learning is off, or after
// logging "Can't open learn.dat" or "Can't open gamedb.dat" (a file that cannot be
// opened) or "Can't write learn.dat" or "Can't write gamedb.dat" (a failed write, copy,
// flush or rename), the temporary files then removed.
[[nodiscard]] int learn_save();

// Every write to the learning files goes through learn_write: fwrite of bytes, false
// when it wrote less. learn_write_limit, when not negative, is how many bytes the
// writes may still make; the write that would pass it writes up to it and fails (tests
// make a write fail midway so).
inline constinit int64_t learn_write_limit = -1;
[[nodiscard]] bool learn_write(std::FILE* file, const void* data, size_t bytes);

// ---- Region kinds ----------------------------------------------------------------------
//
// A position is learned per region kind: the whole board, and on 19x19 the four half
// boards and the four corners. Its key for a kind is the smallest of the kind's words
// of its hash block, and its canonical transform the transform (word & 15) of the first
// word that gives the key. The whole board uses the transforms without colour swap.
inline constexpr int LEARN_REGION_KINDS = 9;
inline constexpr int LEARN_KIND_FULL_BOARD = 0;
inline constexpr int LEARN_FIRST_HALF_BOARD = 1; // kinds 1..4
inline constexpr int LEARN_FIRST_CORNER = 5;     // kinds 5..8
inline constexpr int LEARN_REGION_BOARD_SIZE = 19; // kinds past the whole board: 19x19 only
inline constexpr int LEARN_MAX_REGION_TRANSFORMS = 8;
inline constexpr std::array<int, LEARN_REGION_KINDS> region_transform_counts = {8, 4, 4, 4, 4, 4, 4, 4, 4};
inline constexpr std::array<std::array<int, LEARN_MAX_REGION_TRANSFORMS>, LEARN_REGION_KINDS> region_transforms = {{
    {0, 2, 4, 6, 8, 10, 12, 14},
    {16, 17, 20, 21},
    {18, 19, 26, 27},
    {22, 23, 30, 31},
    {24, 25, 28, 29},
    {32, 33, 34, 35},
    {36, 37, 38, 39},
    {40, 41, 42, 43},
    {44, 45, 46, 47},
}};
inline constexpr std::array<const char*, LEARN_REGION_KINDS> region_names = {
    "full board",        "upper half board",   "left half board",   "right half board", "lower half board",
    "upper left corner", "upper right corner", "lower left corner", "lower right corner"};
inline constexpr std::array<int, LEARN_REGION_KINDS> region_categories = {
    LEARN_FULL_BOARD, LEARN_HALF_BOARD, LEARN_HALF_BOARD, LEARN_HALF_BOARD, LEARN_HALF_BOARD,
    LEARN_CORNER,     LEARN_CORNER,     LEARN_CORNER,     LEARN_CORNER};

// The key of the position of block for kind; transform receives its canonical transform.
uint64_t learn_region_key(const std::array<uint64_t, MOVE_HASH_WORDS>& block, int kind, int& transform);

// The record of the position whose whole-board hashes under the eight transforms
// without colour swap are hashes, keyed by the smallest of them: record receives its
// number (0 none), canonical the index (0..7) of the first hash giving the key, and
// symmetries how many of the eight give it. All three are 0 when learning is off;
// record alone is 0 when the position is not learned.
void learn_find_position(const std::array<uint64_t, 8>& hashes, int& record, int& canonical, int& symmetries);

// Continuations of the current position (block move_count of move_hashes), whole board.
inline constexpr int LEARN_MAX_CONTINUATIONS = 361;
inline constexpr int LEARN_NO_STRENGTH = -30;

struct learned_move {
    int16_t point;
    int32_t count; // times played
};

// Fills moves with the points colour played from the current position, mapped back
// from each symmetry that gives the position's key, a point repeated in a row given
// once; at most LEARN_MAX_CONTINUATIONS. strength, results and game come from the
// position's record: LEARN_NO_STRENGTH, 0s and -1 when there is none. Returns the
// number of moves.
int learned_moves_here(int color, std::array<learned_move, LEARN_MAX_CONTINUATIONS>& moves, int& strength,
                       std::array<int, LEARN_RESULTS>& results, int& game);
// 1 when point is among learned_moves_here's moves for colour, else 0.
int is_learned_move(int point, int color);

// The size in bytes of an open file, its position moved to the start; -1 when unknown.
int64_t learn_file_size(std::FILE* file);

// Writes an empty dir + "gamedb.dat" and an empty dir + "learn.dat", each only when the
// file does not exist yet. Returns 0, or 1 when a file could not be written.
[[nodiscard]] int learn_create_missing_files(const char* dir);

// ---- gamedb.dat ------------------------------------------------------------------------
//
// Little-endian: the signature table, then game records of GAME_RECORD_BYTES, each
// stored masked.

inline constexpr int GAMEDB_INDEX_SIZE = 262144;
inline constexpr int64_t GAMEDB_INDEX_BYTES = 4 * GAMEDB_INDEX_SIZE;
inline constexpr uint32_t GAMEDB_EMPTY = 0x7FFFFFFF;
inline constexpr int GAME_RECORD_BYTES = 636;
inline constexpr int GAME_RECORD_WORDS = GAME_RECORD_BYTES / 4;
inline constexpr int GAME_NAME_BYTES = 36;
inline constexpr int GAME_RECORD_MOVES = 360; // three 10-bit moves per word
inline constexpr uint16_t GAME_MOVE_WHITE = 0x200;
inline constexpr uint16_t GAME_MOVE_POINT = 0x1FF;

// Game results.
inline constexpr int GAME_BLACK_WON = 0;
inline constexpr int GAME_WHITE_WON = 1;
inline constexpr int GAME_OTHER_RESULT = 2;
inline constexpr int GAME_UNKNOWN_RESULT = 3;

// One game as the file holds it, unmasked.
struct game_record {
    std::array<char, GAME_NAME_BYTES> black_name; // zero-terminated
    std::array<char, GAME_NAME_BYTES> white_name;
    std::array<char, GAME_NAME_BYTES> file_name;  // the game's source file
    std::array<char, GAME_NAME_BYTES> event;
    uint8_t result;
    uint8_t size;
    int8_t black_strength;
    int8_t white_strength;
    uint16_t year;
    uint8_t month;
    uint8_t day;
    int16_t move_count; // may exceed the moves stored
    uint16_t spare;
    std::array<uint32_t, GAME_RECORD_MOVES / 3> moves; // move i in bits 10 (i % 3).. of word i / 3
};
static_assert(sizeof(game_record) == GAME_RECORD_BYTES && GAME_RECORD_BYTES % 4 == 0);

// One game unpacked.
struct stored_game {
    std::array<char, GAME_NAME_BYTES> black_name;
    std::array<char, GAME_NAME_BYTES> white_name;
    std::array<char, GAME_NAME_BYTES> file_name;
    std::array<char, GAME_NAME_BYTES> event;
    int size;
    int first_move; // first move to learn
    int result;
    int black_strength;
    int white_strength;
    int year;
    int month;
    int day;
    int move_count; // moves held below, 0..GAME_RECORD_MOVES
    std::array<int16_t, GAME_RECORD_MOVES> points; // 0..PASS; a stored value past PASS reads as NOSQUARE
    std::array<int8_t, GAME_RECORD_MOVES> colors;
};

// Per entry: a game signature; GAMEDB_EMPTY free.
inline constinit std::array<uint32_t, GAMEDB_INDEX_SIZE> gamedb_index{};

// Masks an unmasked record, or unmasks a masked one.
void game_record_mask(game_record& record);
// The 10-bit move i (0..GAME_RECORD_MOVES - 1): point plus GAME_MOVE_WHITE for White.
int game_record_move(const game_record& record, int i);
// The record's fields and moves; names are cut to end in NUL.
void unpack_game_record(const game_record& record, stored_game& game);
// The record of game, moves past GAME_RECORD_MOVES left out, each name cut to end in
// NUL in its last byte; the first move to learn is not stored.
void pack_game_record(const stored_game& game, game_record& record);
// unpack_game_record with the arguments the other way round.
void unpack_game(stored_game& game, const game_record& record);
// Reads game n from the open gamedb.dat, unmasked, and closes the file. Returns 0, or 1
// with record all 0 when file is null, n is not below the game count (word 2 of
// learn_header), or record n is not in the file whole.
[[nodiscard]] int gamedb_read_game(int n, game_record& record, std::FILE* file);
// Reads from gamedb_path the game that learned_moves_here names for the current
// position. Returns 0, or 1 when there is none or it cannot be read.
[[nodiscard]] int current_position_game(stored_game& game);

// Results of the file routines below.
inline constexpr int LEARN_FILE_OK = 0;
inline constexpr int LEARN_FILE_CANT_OPEN = 1;
inline constexpr int LEARN_FILE_SHORT = 2;   // read: shorter than its layout needs
inline constexpr int LEARN_FILE_FAILED = 3;  // write failed
inline constexpr int LEARN_FILE_EXISTS = 4;  // create: already there, left as it is

// Opens path, reads the signature table into gamedb_index and counts the whole records
// after it. Returns LEARN_FILE_OK, LEARN_FILE_CANT_OPEN or LEARN_FILE_SHORT (shorter
// than the table).
[[nodiscard]] int gamedb_read_index(const char* path, int64_t& records);
// Creates path holding an empty signature table and no records. Returns LEARN_FILE_OK,
// LEARN_FILE_EXISTS, LEARN_FILE_CANT_OPEN or LEARN_FILE_FAILED.
[[nodiscard]] int gamedb_create_empty(const char* path);

// ---- Strength codes ---------------------------------------------------------------------
//
// Above 10 a professional dan grade (code - 10), 1 to 10 an amateur dan grade, 0 and
// below a kyu grade (-code); STRENGTH_UNKNOWN not known.
inline constexpr int STRENGTH_UNKNOWN = -100;
inline constexpr int STRENGTH_AMATEUR_DAN_MAX = 10;
inline constexpr int STRENGTH_MAX = 19; // a game with a code above it, or 0, is not learned
inline constexpr int STRENGTH_TEXT_SIZE = 32;
// "%d Dan Pro", "%d Dan Amateur", "%d Kyu" or "Unknown strength" into buffer; returns it.
const char* strength_text(int code, std::array<char, STRENGTH_TEXT_SIZE>& buffer);

// ---- Learning games ---------------------------------------------------------------------
//
// A game is learned once it has been replayed on the board (learn_check_game in the
// engine starts the new game and replays it): its signature goes into gamedb_index, its
// record into gamedb.dat, and its positions before each move into the tables, the whole
// board first and on 19x19 the half boards and corners, until it leaves known lines.
// Nothing of it is learned when it cannot be stored.

// Game numbers fit the 20 bits of a position's game field.
inline constexpr int LEARN_MAX_GAMES = 1 << 20;
// Result counts of a position stop growing here.
inline constexpr int LEARN_RESULT_CAP = 65500;
// Slot pairs of gamedb_index a game's signature is looked up in and written to.
inline constexpr int GAMEDB_SLOT_PAIRS = 13;

// Appends text to learnlog_path (opened "a" for the line; when it cannot be opened the
// line is lost there) and, when engine_log is 1, logs it with log_message.
void learn_log_line(const char* text, int engine_log);
// Copies a record string for a log line: at most GAME_NAME_BYTES - 1 characters up to
// its NUL, each outside printable ASCII given as '?'.
void learn_printable(const std::array<char, GAME_NAME_BYTES>& from, std::array<char, GAME_NAME_BYTES>& to);

// The game on the move stack (the board's size; its first (size x size) / 2 moves) is
// stored already: answers 1 when its signature is in one of its GAMEDB_SLOT_PAIRS slot
// pairs, or when none of them has an empty entry; else writes the signature into the
// first empty entry of each pair that has one and answers 0.
[[nodiscard]] int gamedb_is_duplicate(const stored_game& game);
// Takes the signature of the game on the move stack back out of its slot pairs (after
// gamedb_is_duplicate answered 0 and the game could not be stored).
void gamedb_forget_game(const stored_game& game);
// Writes game, packed and masked, as the record numbered by the game count into
// gamedb_path (records past the count are left over from a run that never saved) and
// adds 1 to the count. Returns 0, or 1 when the file cannot be opened, is shorter than
// the records counted, or a write or its close fails; the file is then cut back to the
// records counted.
[[nodiscard]] int gamedb_append_game(const stored_game& game);

// Learns the game just replayed on the board; whole 0 stops at the first position past
// its fifth learned move that is new on the whole board and in no corner it went on
// playing in. Logs the game's refusal ("Bad strength %d %d in game %s", "Ignoring
// duplicate game %s", or that it could not be stored or numbered) and its summary to
// learnlog.txt. Nothing unless learning is on.
void learn_add_game(const stored_game& game, int whole);
// Learns the position before move m of game number game for every region kind the board
// has: the whole board, then the half boards when that was known, then the corners.
// corner receives the last corner kind whose position was known (0 none). Returns 1
// when the whole-board position was known or previous_corner was known again, else 0.
int learn_add_all_regions(int game, int m, int result, int strength, int next_strength, int previous_corner,
                          int& corner);
// Learns the position before move m for one region kind into its record of category,
// made when new; strength is that of the player of move m - 1, next_strength of move m.
// Returns 1 when the move is in the region and the position was known, or is new and
// not of the whole board; else 0. Turns learning off when the tables cannot grow.
int learn_add_position(int game, int m, int result, int strength, int next_strength, int kind, int category);

// ---- Statistics and reports --------------------------------------------------------------

struct learn_stats {
    int32_t index_size;      // LEARN_INDEX_SIZE
    int32_t signatures_used; // entries of gamedb_index in use
    int32_t games;
    int32_t positions;       // P, record 0 included
    int32_t multiple_games;  // positions seen in more than one game
    int32_t moves;           // M, record 0 included
    std::array<int32_t, 3> categories; // positions per category
    int64_t memory_bytes;    // 8 x (M + 406544 + 4 P)
};
void learn_stats_collect(learn_stats& stats);
// Logs the statistics in three lines.
void learn_log_stats();

// Logs what the records of category know about the current position's region kind for
// color: the game when seen once, the counts when more often, then color's moves, each
// played more than a tenth as often as the most played one also marked with mark in
// marks (MAX_POINTS entries).
void learn_position_report(int color, int kind, std::array<char, MAX_POINTS>& marks, char mark, int category);
// Clears marks and, once moves have been played, reports the four corners and the four
// half boards.
void learn_region_reports(int color, std::array<char, MAX_POINTS>& marks);

// Writes text to file and closes it. Returns 0, or 1 when file is null or the write or
// close fails.
[[nodiscard]] int write_and_close(const char* text, std::FILE* file);
