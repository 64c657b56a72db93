// GTP front end: the program's settings, the command loop and its reply channel, the
// optional TCP connection, cluster start-up and the command dispatcher.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/levels.h"
#include "board/state.h"
#include "platform/log.h"
#include "mcsearch/cluster.h"
#include "mcsearch/mcsearch.h"
#include "movegen/movegen.h"
#include "engine/engine.h"

// Settings, set once by the command-line options (and cluster start-up for the rank
// and the node count) before the engine starts.

inline constinit uint8_t mpi_enabled = 1;      // cluster mode: "-mpi", and always at level 6
inline constinit int32_t mpi_share_nodes = 0;  // "-mpi nnn": nodes that share trees (0 or 1: all)
inline constinit int32_t mpi_rank = 0;         // this process's cluster rank
// mpi_nodes, the ranks in the cluster, is the search's (mcsearch/cluster.h).
// memory_mb ("-memory": the memory budget in MB, which start-up turns into the
// search's budget) is the search's (mcsearch/mcsearch.h).
inline constinit int32_t exchange_playouts = 1000; // "-exchange": playouts between cluster exchanges
inline constinit int32_t pad_time_ms = 0;      // "-pad_time": time left on the clock at the end
inline constinit int32_t log_gtp = 0;          // "-loggtp": GTP lines and replies go to the log file
inline constinit int32_t max_playouts = 1000000000; // "-playouts": playouts per move at most
inline constinit int32_t max_threads = 64;     // "-threads": search threads at most
inline constinit int32_t gtp_rules = RULES_JAPANESE; // rules kind: "-japanese", "-chinese", "-cgos"
inline constinit int32_t randomize = 0;        // "-r"
inline constinit int32_t listen_mode = 0;      // "-listen port": accept one connection
inline constinit int32_t talk_mode = 0;        // "-talk address port": connect out
inline constinit int32_t gtp_port = 0;         // port of "-listen" or "-talk"
inline constinit uint32_t talk_address = 0;    // IPv4 address of "-talk", network byte order
inline constinit int32_t gtp_level = MAX_LEVEL;     // "-lx": playing level 0..6
inline constinit int32_t gtp_cur_level = MAX_LEVEL; // level of the current game

// "-memory" without the option, and the least value it takes (smaller ones are raised).
inline constexpr int DEFAULT_MEMORY_MB = 1000;
inline constexpr int MIN_MEMORY_MB = 100;
// Cluster sizes that cluster start-up accepts.
inline constexpr int MIN_CLUSTER_NODES = 2;
inline constexpr int MAX_CLUSTER_NODES = 256;

// Board size and komi (in fiftieths) of new games.
inline constinit int32_t gtp_board_size = 19;
inline constinit int32_t gtp_komi50 = 325;
// "komi" saturates to this many fiftieths either way: far beyond any margin a board can
// hold, and small enough that score sums in fiftieths cannot overflow.
inline constexpr int32_t MAX_KOMI50 = 50 * 10000;

// Results of gtp_read_options.
inline constexpr int OPTIONS_RUN = 0;  // start the engine
inline constexpr int OPTIONS_HELP = 1; // the help was printed: exit with code 0

// Reads the options from argv[1] on into the settings. Arguments that do not begin
// with "-" are skipped, unknown options are reported on standard output, and an option
// whose value is missing at the end of the line is reported and has no effect.
[[nodiscard]] int gtp_read_options(int argc, char** argv);
// Puts every setting above back to its default.
void gtp_options_clear();
// A decimal number as the runtime library's text-to-integer conversion reads it
// (leading white space, optional sign, digits, 0 for none), saturated to int32.
int32_t gtp_number(const char* text);

// The command loop.

// One command line: at most 99 characters and the terminating zero; in cluster mode
// rank 0 broadcasts all of it.
inline constexpr int GTP_LINE_SIZE = 100;
inline constinit std::array<char, GTP_LINE_SIZE> gtp_line{};
// The current line split up: its id (0 for none), command word and arguments, the
// last two pointing into gtp_line.
inline constinit int32_t gtp_id = 0;
inline constinit char* gtp_command = nullptr;
inline constinit char* gtp_args = nullptr;

// Reads one line into buffer (GTP_LINE_SIZE bytes) from standard input or the socket;
// null at the end of input. Standard input hands a longer line over in pieces of 99
// characters; the socket keeps its first 99 characters and drops the rest.
char* gtp_read_line(char* buffer);
// Sends text verbatim to the controller (rank 0 only), and appends it to the log file
// with log_gtp on every rank. A failed send logs "send error" and ends the process
// with code 1.
void gtp_send(const char* text);
// Reads, cleans, runs and answers command lines until "quit" or the end of input, on
// every rank; rank 0 reads and replies, the others get each line by broadcast.
void gtp_command_loop();
// Ends the process with code after an error: in cluster mode rank 0 first tells the
// other ranks waiting for a line to end, then MPI is ended.
[[noreturn]] void gtp_exit(int code);

// Text routines, each editing a zero-terminated text in place.
void text_upper(char* text);
void text_remove_char(char* text, char c);
void text_trim_left(char* text);                 // leading blanks
void text_trim_right(char* text);                // trailing CR, LF and blanks
void text_tabs_to_spaces(char* text);

// The dispatcher.

// The answer of the current command; GTP_NONE means the command wrote its whole reply
// itself with gtp_send.
inline constinit std::string gtp_response;
inline constexpr const char* GTP_NONE = "none";
// Set by "quit", cleared at the start of every command.
inline constinit uint8_t gtp_quit = 0;

void gtp_set_response(const char* text);
void gtp_clear_response();
// Runs one command; args may be edited. Returns 1 for success ("=") and 0 for failure
// ("?") with the answer in gtp_response. rank and nodes are the cluster's.
int gtp_dispatch(int id, const char* command, char* args, int rank, int nodes);

// The command names in dispatch order, each with its line feed, as "known_command" and
// "list_commands" read them.
inline constexpr int GTP_COMMAND_COUNT = 22;
inline constexpr std::array<const char*, GTP_COMMAND_COUNT> gtp_commands = {
    "protocol_version\n", "name\n", "version\n", "known_command\n", "list_commands\n",
    "quit\n", "boardsize\n", "clear_board\n", "komi\n", "play\n", "genmove\n", "undo\n",
    "time_settings\n", "time_left\n", "final_score\n", "final_status_list\n",
    "fixed_handicap\n", "place_free_handicap\n", "set_free_handicap\n",
    "kgs-genmove_cleanup\n", "kgs-time_settings\n", "showboard\n"};

// Board sizes that "boardsize" accepts.
inline constexpr int GTP_MIN_SIZE = 9;
inline constexpr int GTP_MAX_SIZE = 19;

// The current game.
inline constinit int32_t gtp_handicap = 0; // handicap stones; 0 at "clear_board"
inline constinit int32_t game_played = 0;  // set by every "play", never cleared
// The kyu strength "version" shows, by gtp_level.
inline constexpr std::array<int, NUM_LEVELS> level_kyu = {18, 15, 12, 9, 6, 4, 2};

// Vertices on the gtp_board_size board: column letter "A" + x skipping "I", then the
// row number counted from the bottom.
std::string vertex_text(int point);
// The point of an upper-case vertex text at the front of text (PASS for any text that
// begins with "PASS"). Returns 0, or 1 with gtp_response "illegal move" when the
// column or the row is off the board or the column letter is "I".
[[nodiscard]] int parse_vertex(const char* text, int& point);

// The clocks. Index by colour; times in milliseconds.
inline constexpr int32_t GTP_START_TIME_MS = 1800000;
inline constinit std::array<int32_t, 2> clock_ms = {GTP_START_TIME_MS, GTP_START_TIME_MS}; // time left
inline constinit int32_t main_time_ms = GTP_START_TIME_MS; // both clocks at "clear_board"
inline constinit int32_t overtime_ms = 60000;              // byo-yomi period, logged only
inline constinit int32_t overtime_stones = 5;              // stones per period, logged only
inline constinit std::array<int32_t, 2> stones_left{};     // stones left in the period; 0 main time
inline constinit uint8_t byoyomi_mode = 0;                 // once set, "time_left" records 1 stone
inline constinit int32_t engine_is_white = 0;              // colour of the last generated move

// A generated move costs its thinking time and this much more for the way out.
inline constexpr int32_t GENMOVE_EXTRA_MS = 200;
// With more than GENMOVE_PAUSE_CLOCK_MS left, a move found in under GENMOVE_PAUSE_MS is
// answered after a pause of GENMOVE_PAUSE_MS, which the clock also pays.
inline constexpr int32_t GENMOVE_PAUSE_CLOCK_MS = 300000;
inline constexpr int32_t GENMOVE_PAUSE_MS = 2000;

// seconds * 1000, saturated to the int32 range.
int32_t gtp_seconds_to_ms(int32_t seconds);

// The move chooser "genmove" asks: generate_move itself; tests put a stand-in with the
// same arguments here.
using gtp_move_chooser = decltype(generate_move);
inline constinit gtp_move_chooser* gtp_choose_move = &generate_move;

// The game record: the moves that stood in the finished game, in order, appended for
// every move played on the board (handicap stones and their passes included) and popped
// by every "undo". "boardsize" closes a record that holds moves, freezing its size,
// komi and engine side, so that the next record written still holds that game; a
// closed record takes no further moves. "clear_board" writes it and starts a new one.
inline constinit std::array<int16_t, MAX_MOVES> gtp_record_points{}; // point, PASS for a pass
inline constinit std::array<int8_t, MAX_MOVES> gtp_record_colors{};  // its colour
inline constinit int32_t gtp_record_count = 0;
inline constinit uint8_t gtp_record_closed = 0;
inline constinit int32_t gtp_record_size = 19;       // when closed: the game's board size
inline constinit int32_t gtp_record_komi50 = 325;    // when closed: its komi in fiftieths
inline constinit int32_t gtp_record_engine_white = 0; // when closed: engine_is_white

// Appends a move that stood to an open record.
void gtp_record_move(int point, int color);
// Pops the last move of an open record.
void gtp_record_undo();
// Closes a record that holds moves (the board is about to be wiped).
void gtp_record_close();
// Empties the record and opens it for the next game.
void gtp_record_clear();
// Writes the record as "games/gtpgame%d.sgf" with the calendar time, in the folder
// "games" of the working directory, which is not created. A name in use gets a
// suffix ("gtpgame%d-2.sgf", ...), so no earlier record is overwritten. A file that
// cannot be created costs only the record: "Can't open file:" and the name are logged.
void write_game_sgf();

// Plays a Black handicap stone at column x, row y (from the top) and then a White pass,
// both as try_move plays them under gtp_rules. Returns 1 when both stood, 0 otherwise
// (a Black stone that stood stays).
[[nodiscard]] int place_handicap_stone(int x, int y);
// Handicap stone counts the handicap commands accept.
inline constexpr int GTP_MIN_HANDICAP = 2;
inline constexpr int GTP_MAX_HANDICAP = 9;
// The standard handicap points of the gtp_board_size board for n stones (2..9), as
// engine points in placing order; returns how many it wrote.
int gtp_handicap_points(int n, std::array<int, GTP_MAX_HANDICAP>& points);

// The TCP connection of "-listen" and "-talk" (rank 0 only).

inline constinit int gtp_socket = -1;

// Listens on port on every local address, accepts one connection into gtp_socket and
// logs the peer's address. Returns 0, or 1 after logging the failure.
[[nodiscard]] int gtp_listen(int port);
// Connects gtp_socket to address (network byte order) and port. Returns 0, or 1 after
// logging the failure.
[[nodiscard]] int gtp_talk(uint32_t address, int port);
// Receives one line into buffer (size bytes) as gtp_read_line describes; null when the
// receive fails or the peer has closed, after logging "recv error".
char* gtp_socket_read_line(char* buffer, int size);
// Sends length bytes whole; returns 0, or 1 when the connection has failed or closed.
[[nodiscard]] int gtp_socket_send(const char* text, size_t length);
void gtp_socket_close();

// The cluster.

// Starts MPI with support for calls from the search's worker thread, reads mpi_nodes
// and mpi_rank, and makes MPI errors come back as return codes. Returns 0, or 1 after
// reporting a cluster of fewer than 2 or more than 256 ranks (MPI already ended).
[[nodiscard]] int mpi_start(int* argc, char*** argv);
// Broadcasts size bytes of line from rank 0 to every rank. Returns 0, or 1 on an MPI
// error.
[[nodiscard]] int mpi_broadcast_line(char* line, int size);
// Gathers every rank's move on rank 0 into moves (one entry per rank, read on rank 0
// only). Returns 0, or 1 on an MPI error.
[[nodiscard]] int mpi_gather_move(int16_t move, int16_t* moves);
// Broadcasts rank 0's move to every rank. Returns 0, or 1 on an MPI error.
[[nodiscard]] int mpi_broadcast_move(int16_t& move);
void mpi_finish();

// Engine services that start-up and shut-down call.

// Starts the knowledge engine once: random seed, search threads, learning files from
// dir, the memory budget. Returns 0, or 2 when the learning files cannot be loaded.
[[nodiscard]] int init_engine(const char* dir, int memory, int exchange);
// Ends the search's threads and frees its pools.
void uct_shutdown();
// learn_free: movegen/learn.h.
