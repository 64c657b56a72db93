// Board state: the per-point, per-string, per-army and per-move arrays of the one
// board, its reading-path make and undo, the dependency marks and the new game.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "board/geometry.h"
#include "board/lists.h"
#include "board/rules.h"

// Colours; EMPTY is also the colour of NOSTRING.
inline constexpr int BLACK = 0;
inline constexpr int WHITE = 1;
inline constexpr int EMPTY = 2;
// Score sign per colour: White counts positive.
inline constexpr std::array<int, 2> color_sign = {-1, +1};

// String ids 0..1998; NOSTRING is no string and the string of an empty point.
inline constexpr int MAX_STRINGS = 2000;
inline constexpr uint16_t NOSTRING = 1999;
// Army numbers 0..498; NOARMY is none.
inline constexpr int MAX_ARMIES = 500;
inline constexpr uint16_t NOARMY = 499;
static_assert(NOSTRING == MAX_STRINGS - 1 && NOARMY == MAX_ARMIES - 1);
// Move numbers shared by game and reading moves; a game is refused further moves at
// MAX_GAME_MOVES, leaving the rest of the stack to readers.
inline constexpr int MAX_MOVES = 2100;
inline constexpr int MAX_GAME_MOVES = 2000;
static_assert(MAX_GAME_MOVES < MAX_MOVES);
// The reading path stops reading at these: a move numbered READ_MOVE_LIMIT or more, or
// READ_STRING_LIMIT string ids in use after the move.
inline constexpr int READ_MOVE_LIMIT = 1900;
inline constexpr int READ_STRING_LIMIT = 1998;
static_assert(READ_MOVE_LIMIT < MAX_MOVES && READ_STRING_LIMIT < NOSTRING);

// Point index domain: 2p + colour for the per-colour tables.
inline constexpr int MAX_POINT_COLORS = 2 * MAX_POINTS;

// The point, string and move arrays are the members of one record, board_core, each
// known by its own name below: code that uses several of them reaches them all from
// one address, where separate arrays would each hold a register for their own.
inline constinit uint16_t string_count = 0; // string ids in use, see the string index domain
inline constinit int32_t move_count = 0;    // moves on the stack: the next move number
inline constexpr int MOVE_HASH_WORDS = 64;
struct board_core_arrays {
    // Point index domain.
    std::array<uint16_t, MAX_POINTS> point_string{};             // string on p; NOSTRING when empty (NOSQUARE, PASS too)
    std::array<uint8_t, MAX_POINTS> point_empty_nbrs{};          // empty orthogonal neighbours
    std::array<uint8_t, MAX_POINT_COLORS> point_color_nbrs{};    // at 2p + colour: neighbours holding that colour
    std::array<cell_list, MAX_POINTS> point_empty_list{};        // sorted: the empty neighbours
    std::array<cell_list, MAX_POINT_COLORS> point_adj_strings{}; // at 2p + colour, unsorted: strings with the empty p as liberty; EOL on a stone

    // String index domain (the string table). Ids below string_count are in use; on the
    // reading path a string joined or captured keeps its record untouched for the undo.
    std::array<uint8_t, MAX_STRINGS> string_color{};             // BLACK or WHITE; EMPTY for NOSTRING and unused ids
    std::array<int16_t, MAX_STRINGS> string_size{};              // stones
    std::array<int16_t, MAX_STRINGS> string_libcount{};          // length of string_libs
    std::array<cell_list, MAX_STRINGS> string_libs{};            // sorted: the liberties
    std::array<cell_list, MAX_STRINGS> string_enemies{};         // sorted: adjacent strings of the other colour, both ways
    std::array<int16_t, MAX_STRINGS> string_first_stone{};       // move number of the chain's first stone; -1 none
    std::array<uint8_t, MAX_STRINGS> string_active{};            // game path: 1 on the board, 0 retired
    std::array<uint16_t, MAX_STRINGS> string_army{};             // game path: the army; NOARMY none
    std::array<uint8_t, MAX_STRINGS> string_aliveness{};         // aliveness class (low five bits) and REEVAL_BIT
    std::array<uint8_t, MAX_STRINGS> string_threat{};            // tactical status 0, 1 or 2
    std::array<int16_t, MAX_STRINGS> string_capture_point{};     // where it can be captured; NOSQUARE none
    std::array<int16_t, MAX_STRINGS> string_save_point{};        // where it can be saved; NOSQUARE none
    std::array<uint16_t, MAX_STRINGS> captured_by_army{};        // enemy army a CAPTURED string counts for; NOARMY none
    std::array<int8_t, MAX_STRINGS> string_mean_life{};          // mean of the string's two life values
    std::array<cell_list, MAX_STRINGS> string_conns{};           // sorted: connection records naming the string

    // Move index domain (the move stack). A stone keeps its move number while it stands,
    // so string chains run through the stack.
    std::array<int16_t, MAX_MOVES> move_point{};                 // point of move m; PASS for a pass
    std::array<int8_t, MAX_MOVES> move_color{};                  // colour of move m
    std::array<int16_t, MAX_MOVES> stone_next{};                 // next stone of the same string; -1 last
    std::array<int16_t, MAX_MOVES> move_saved_ko{};              // ko_point before move m
    std::array<cell_list, MAX_MOVES> move_captured{};            // strings move m captured; freed by the next move m
    std::array<cell_list, MAX_MOVES> move_merged{};              // strings move m joined, in the order found; freed likewise
    std::array<cell_list, MAX_MOVES> move_new_nbrs{};            // reading path: enemies the joined string gained
    std::array<cell_list, MAX_MOVES> move_new_libs{};            // reading path: liberties the joined string gained
    std::array<uint64_t, MAX_MOVES> move_saved_path{};           // reading path: read_path_hash before move m
};
inline constinit board_core_arrays board_core{};
inline constexpr auto& point_string = board_core.point_string;
inline constexpr auto& point_empty_nbrs = board_core.point_empty_nbrs;
inline constexpr auto& point_color_nbrs = board_core.point_color_nbrs;
inline constexpr auto& point_empty_list = board_core.point_empty_list;
inline constexpr auto& point_adj_strings = board_core.point_adj_strings;
inline constexpr auto& string_color = board_core.string_color;
inline constexpr auto& string_size = board_core.string_size;
inline constexpr auto& string_libcount = board_core.string_libcount;
inline constexpr auto& string_libs = board_core.string_libs;
inline constexpr auto& string_enemies = board_core.string_enemies;
inline constexpr auto& string_first_stone = board_core.string_first_stone;
inline constexpr auto& string_active = board_core.string_active;
inline constexpr auto& string_army = board_core.string_army;
inline constexpr auto& string_aliveness = board_core.string_aliveness;
inline constexpr auto& string_threat = board_core.string_threat;
inline constexpr auto& string_capture_point = board_core.string_capture_point;
inline constexpr auto& string_save_point = board_core.string_save_point;
inline constexpr auto& captured_by_army = board_core.captured_by_army;
inline constexpr auto& string_mean_life = board_core.string_mean_life;
inline constexpr auto& string_conns = board_core.string_conns;
inline constexpr auto& move_point = board_core.move_point;
inline constexpr auto& move_color = board_core.move_color;
inline constexpr auto& stone_next = board_core.stone_next;
inline constexpr auto& move_saved_ko = board_core.move_saved_ko;
inline constexpr auto& move_captured = board_core.move_captured;
inline constexpr auto& move_merged = board_core.move_merged;
inline constexpr auto& move_new_nbrs = board_core.move_new_nbrs;
inline constexpr auto& move_new_libs = board_core.move_new_libs;
inline constexpr auto& move_saved_path = board_core.move_saved_path;
// Block n holds the position hashes after n moves, so the stack's last entry needs
// block MAX_MOVES.
inline constinit std::array<std::array<uint64_t, MOVE_HASH_WORDS>, MAX_MOVES + 1> move_hashes{};

// Gives back the capture and merge lists of the moves numbered from move_count up to
// end (at most MAX_MOVES). Most of them are empty: four moves' lists of each kind are
// tested at once, and the lists are freed in turn from the first four that hold one.
inline void free_move_lists_to(int end)
{
    static_assert(sizeof(cell_list) == 2);
    constexpr uint64_t EMPTY4 = 0x0001000100010001ULL * EOL;
    int m = move_count;
    for (; m + 4 <= end; m += 4) {
        uint64_t captured;
        uint64_t merged;
        std::memcpy(&captured, &move_captured[static_cast<size_t>(m)], sizeof captured);
        std::memcpy(&merged, &move_merged[static_cast<size_t>(m)], sizeof merged);
        if (((captured ^ EMPTY4) | (merged ^ EMPTY4)) != 0)
            break;
    }
    for (; m < end; m++) {
        list_free(move_captured[static_cast<size_t>(m)]);
        list_free(move_merged[static_cast<size_t>(m)]);
    }
}

// The same for the n moves from move_count on, those below MAX_MOVES.
inline void free_move_lists_above(int n)
{
    free_move_lists_to(std::min(move_count + n, MAX_MOVES));
}

// What a reader may key a stored answer on. The reading path's undo restores every
// array it changed except the order of the unsorted point_adj_strings lists, so the
// state the readers see is fixed by board_state_key (the state after the last game
// move, take-back or new game), the reading moves on the stack since (read_path_hash)
// and those orders (adj_order_hash).
inline constinit uint64_t board_state_key = 0;  // see board_state_scan; a new game's empty board gets a new one
inline constinit uint32_t board_new_games = 0;  // new-game steps so far
inline constinit int32_t board_changing = 0;    // game moves and take-backs under way: no stored answer holds
inline constinit uint64_t read_path_hash = 0;   // of the reading moves on the stack, each with its move number
inline constinit uint64_t adj_order_hash = 0;   // XOR over point_adj_strings of a word per neighbouring pair of strings
// While adj_record_on, recordings are open, one inside another (a tactical read inside
// a race count, say); the one opened last sees the changes and walks, and passes what
// it met on to the one around it when it closes (adj_record_stop). In each, the first
// change of each point_adj_strings list of two or more strings saves the list's values
// before it (entry i: list list[i], len[i] values), so that a reader can find the orders
// it left changed. So does the first walk that depends on the list's order
// (adj_ordered), when the list was not changed before. A list holds at most one string
// per neighbour.
inline constexpr int ADJ_LIST_MAX = 4;
// Per entry: ADJ_WALKED, a walk's outcome depended on the order the list had then;
// ADJ_SETTLED, all its first strings but one at most were taken out. Strings put back
// go in front, so the list is the strings put back, in an order the moves alone fix,
// then those never taken out, in their first order: a settled list's order from then
// on depends on the moves only. taken: bit k, the first string k was taken out.
inline constexpr uint8_t ADJ_WALKED = 1;
inline constexpr uint8_t ADJ_SETTLED = 2;
struct adj_recording {
    uint32_t serial = 0;
    int32_t count = 0;
    bool overflow = false; // a walk dropped entries by the order they came in
    std::array<uint32_t, MAX_POINT_COLORS> at{};   // serial: the list is met
    std::array<int16_t, MAX_POINT_COLORS> entry{}; // its entry; -1 when met with fewer than two
    std::array<int16_t, MAX_POINT_COLORS> list{};
    std::array<int8_t, MAX_POINT_COLORS> len{};
    std::array<std::array<uint16_t, ADJ_LIST_MAX>, MAX_POINT_COLORS> values{};
    std::array<uint8_t, MAX_POINT_COLORS> flags{};
    std::array<uint8_t, MAX_POINT_COLORS> taken{};
};
// A tactical read inside a one-point link's reads inside an army's race part inside a
// race count (the link reads keep nothing where their read would find no room).
inline constexpr int ADJ_RECORDINGS = 4;
inline constinit bool adj_record_on = false;
inline constinit int adj_record_depth = 0;
inline constinit adj_recording* adj_record_last = nullptr; // while adj_record_on: the one opened last
inline constinit std::array<adj_recording, ADJ_RECORDINGS> adj_recordings{};

// Other board globals.
inline constinit int16_t ko_point = NOSQUARE;              // immediate recapture is illegal here; NOSQUARE none
inline constinit std::array<uint32_t, 2> board_hash{};     // per colour: XOR of hash_randoms over reading-path stones
inline constinit int32_t node_counter = 0;                 // reading-path moves made since the new game
inline constinit std::array<int32_t, 2> prisoners{};       // per colour: stones it captured on the game path
inline constinit int32_t pass_score = 0;                   // pass term of the score, in fiftieths
inline constinit int32_t life_total = 0;                   // strings' life term of the score
inline constinit int32_t komi_fiftieths = 0;               // komi in fiftieths of a point
inline constinit int32_t komi_points = 0;                  // komi in whole points, truncated toward zero
inline constinit int32_t engine_mode = 0;                  // mode switch; a new game sets 0 and play only reads it
// The Monte-Carlo search's copy of the moves standing on the board.
inline constinit std::array<int32_t, MAX_MOVES> search_moves{};      // search point, 0 for a pass
inline constinit std::array<int32_t, MAX_MOVES> search_move_color{}; // its colour
inline constinit int32_t search_move_count = 0;

// Army index domain (the army table), kept by the game path and the army passes.
inline constexpr int ARMY_RUN_LISTS = 14;

// Result ids name what depends on points: a string, 2000 + a connection record,
// 4000 + an eye record. NOSTRING names nothing.
inline constexpr int MAX_CONNS = 2000;
inline constexpr int MAX_EYES = 500;
inline constexpr uint16_t RESULT_CONN_BASE = 2000;
inline constexpr uint16_t RESULT_EYE_BASE = 4000;
inline constexpr int MAX_RESULTS = RESULT_EYE_BASE + MAX_EYES;
static_assert(MAX_STRINGS <= RESULT_CONN_BASE && RESULT_CONN_BASE + MAX_CONNS <= RESULT_EYE_BASE);
// Slots per point of dep_known, below.
inline constexpr int DEP_KNOWN_SLOTS = 64;

// The army, dependency, connection and eye arrays are the members of a second record,
// board_marks, each known by its own name below, for the reason board_core gives.
struct board_marks_arrays {
    // Army index domain.
    std::array<cell_list, MAX_ARMIES> army_strings{};          // sorted: the army's strings
    std::array<int16_t, MAX_ARMIES> army_size{};               // stones of its strings
    std::array<cell_list, MAX_ARMIES> army_captured_strings{}; // sorted: CAPTURED enemy strings counting for it
    std::array<cell_list, MAX_ARMIES> army_libs{};             // the army's liberties
    std::array<int16_t, MAX_ARMIES> army_libcount{};           // length of army_libs
    std::array<cell_list, MAX_ARMIES> army_nbrs{};             // neighbouring armies
    std::array<cell_list, MAX_ARMIES> army_eyes{};             // eye records of the army
    std::array<std::array<cell_list, ARMY_RUN_LISTS>, MAX_ARMIES> army_run_lists{}; // liberties by running category
    std::array<cell_list, MAX_ARMIES> army_vital_points{};     // vital points of its life
    std::array<cell_list, MAX_ARMIES> army_life_sources{};     // its life sources

    // Dependency marks.
    std::array<cell_list, MAX_POINTS> point_deps{};     // sorted: result ids registered at p
    // Result ids known to be in point_deps[p]: slot id % DEP_KNOWN_SLOTS of p holds id + 1,
    // 0 when it knows none. A registration only ever grows point_deps, so an entry stays
    // true until drop_dependencies takes its id out at p or a new game empties the lists;
    // both clear it. Readers register a few ids at the same points over and over, in turn,
    // and the slots spare them the walks along those sorted lists.
    std::array<std::array<uint16_t, DEP_KNOWN_SLOTS>, MAX_POINTS> dep_known{};
    // Cells where a walk along point_deps[p] for an eye record's id (dep_eye_from) or a
    // connection's id (dep_conn_from) may start, past the lower ids: a cell of the list
    // holding a value below RESULT_EYE_BASE, resp. RESULT_CONN_BASE, or EOL for none
    // known (walk from the head). A registration that adds such a value higher than the
    // known one's sets it; drop_dependencies clears it when it takes that cell out; who
    // takes cells out of point_deps otherwise calls forget_dependency_marks.
    std::array<uint16_t, MAX_POINTS> dep_eye_from{};
    std::array<uint16_t, MAX_POINTS> dep_conn_from{};
    std::array<cell_list, MAX_RESULTS> result_points{}; // newest first: points where the result is registered
    std::array<int16_t, MAX_POINTS> dep_record_points{}; // see dep_record_id
    std::array<uint32_t, MAX_POINTS> dep_record_at{};    // dep_record_serial: p is on the list
    std::array<int16_t, MAX_MOVES> changed_points{};     // game path: points changed since the last evaluation

    // Connection records, read by the dirty pass (record index domain).
    std::array<uint8_t, MAX_CONNS> conn_count_e{}; // shared liberties
    std::array<uint8_t, MAX_CONNS> conn_count_a{}; // line links, one point between
    std::array<uint8_t, MAX_CONNS> conn_count_b{}; // line links, two points between
    std::array<uint8_t, MAX_CONNS> conn_count_c{}; // line links, three points between
    std::array<uint8_t, MAX_CONNS> conn_count_d{}; // diagonal links
    std::array<uint8_t, MAX_CONNS> conn_type{};    // shape code the connection evaluation found
    // The rest of the record: its two strings of one colour (the first fixed when it is
    // created), the link points of each kind, and what the last evaluation judged.
    std::array<uint16_t, MAX_CONNS> conn_string1{};   // NOSTRING for a free record
    std::array<uint16_t, MAX_CONNS> conn_string2{};   // NOSTRING for a free record
    std::array<cell_list, MAX_CONNS> conn_points_e{}; // sorted: shared liberties
    std::array<cell_list, MAX_CONNS> conn_points_a{}; // sorted: line links, one point between
    std::array<cell_list, MAX_CONNS> conn_points_b{}; // sorted: line links, two points between
    std::array<cell_list, MAX_CONNS> conn_points_c{}; // sorted: line links, three points between
    std::array<cell_list, MAX_CONNS> conn_points_d{}; // sorted: diagonal links
    std::array<int8_t, MAX_CONNS> conn_strength{};    // 0..7; above 5 the strings are one army
    std::array<uint16_t, MAX_CONNS> conn_key{};       // the string the link can fail on; NOSTRING
    // Line of sight, per point (stones included) and direction slot: the nearest stone at
    // most four steps away with only empty points between, NOSQUARE for none, and the
    // number of empty points between (0..3; 0 for none).
    std::array<std::array<int16_t, NUM_DIR_SLOTS>, MAX_POINTS> line_sight_stone{};
    std::array<std::array<uint8_t, NUM_DIR_SLOTS>, MAX_POINTS> line_sight_dist{};
    // Per point: sorted records using p as a link point of each kind.
    std::array<cell_list, MAX_POINTS> point_conns_e{};
    std::array<cell_list, MAX_POINTS> point_conns_a{};
    std::array<cell_list, MAX_POINTS> point_conns_b{};
    std::array<cell_list, MAX_POINTS> point_conns_c{};
    std::array<cell_list, MAX_POINTS> point_conns_d{};

    // Eye records 1..499 (0 none), read by the dirty pass.
    std::array<uint16_t, MAX_POINTS> point_eye{}; // record covering p; 0 none
    std::array<cell_list, MAX_EYES> eye_points{}; // sorted: the record's points
};
inline constinit board_marks_arrays board_marks{};
inline constexpr auto& army_strings = board_marks.army_strings;
inline constexpr auto& army_size = board_marks.army_size;
inline constexpr auto& army_captured_strings = board_marks.army_captured_strings;
inline constexpr auto& army_libs = board_marks.army_libs;
inline constexpr auto& army_libcount = board_marks.army_libcount;
inline constexpr auto& army_nbrs = board_marks.army_nbrs;
inline constexpr auto& army_eyes = board_marks.army_eyes;
inline constexpr auto& army_run_lists = board_marks.army_run_lists;
inline constexpr auto& army_vital_points = board_marks.army_vital_points;
inline constexpr auto& army_life_sources = board_marks.army_life_sources;
inline constexpr auto& point_deps = board_marks.point_deps;
inline constexpr auto& dep_known = board_marks.dep_known;
inline constexpr auto& dep_eye_from = board_marks.dep_eye_from;
inline constexpr auto& dep_conn_from = board_marks.dep_conn_from;
inline constexpr auto& result_points = board_marks.result_points;
inline constexpr auto& dep_record_points = board_marks.dep_record_points;
inline constexpr auto& dep_record_at = board_marks.dep_record_at;
inline constexpr auto& changed_points = board_marks.changed_points;
inline constexpr auto& conn_count_e = board_marks.conn_count_e;
inline constexpr auto& conn_count_a = board_marks.conn_count_a;
inline constexpr auto& conn_count_b = board_marks.conn_count_b;
inline constexpr auto& conn_count_c = board_marks.conn_count_c;
inline constexpr auto& conn_count_d = board_marks.conn_count_d;
inline constexpr auto& conn_type = board_marks.conn_type;
inline constexpr auto& conn_string1 = board_marks.conn_string1;
inline constexpr auto& conn_string2 = board_marks.conn_string2;
inline constexpr auto& conn_points_e = board_marks.conn_points_e;
inline constexpr auto& conn_points_a = board_marks.conn_points_a;
inline constexpr auto& conn_points_b = board_marks.conn_points_b;
inline constexpr auto& conn_points_c = board_marks.conn_points_c;
inline constexpr auto& conn_points_d = board_marks.conn_points_d;
inline constexpr auto& conn_strength = board_marks.conn_strength;
inline constexpr auto& conn_key = board_marks.conn_key;
inline constexpr auto& line_sight_stone = board_marks.line_sight_stone;
inline constexpr auto& line_sight_dist = board_marks.line_sight_dist;
inline constexpr auto& point_conns_e = board_marks.point_conns_e;
inline constexpr auto& point_conns_a = board_marks.point_conns_a;
inline constexpr auto& point_conns_b = board_marks.point_conns_b;
inline constexpr auto& point_conns_c = board_marks.point_conns_c;
inline constexpr auto& point_conns_d = board_marks.point_conns_d;
inline constexpr auto& point_eye = board_marks.point_eye;
inline constexpr auto& eye_points = board_marks.eye_points;
// The first (lowest) string of army a; NOSTRING when it has none or a is no army number.
inline int army_first_string(int a)
{
    if (static_cast<unsigned>(a) >= MAX_ARMIES || army_strings[a] == EOL)
        return NOSTRING;
    return list_value[army_strings[a]];
}

// Free record numbers, each list ascending after a new game, taken and given back at
// the front.
inline constinit cell_list free_match_ids = EOL; // pattern matches 1..2999
inline constinit cell_list eye_free = EOL;       // eye records 1..499
inline constinit cell_list free_conns = EOL;     // connection records 0..1999
inline constinit cell_list free_armies = EOL;    // armies 0..498

// Set in string_aliveness: the string's status must be re-evaluated.
inline constexpr uint8_t REEVAL_BIT = 0x20;
// The aliveness class in the low bits of string_aliveness, and the class of a string
// that is tactically captured.
inline constexpr uint8_t ALIVENESS_MASK = 0x1F;
// Tables read by the whole aliveness byte (REEVAL_BIT included) have this many entries,
// 0 from the last class up.
inline constexpr int ALIVENESS_BYTES = 64;
static_assert((ALIVENESS_MASK | REEVAL_BIT) < ALIVENESS_BYTES);
inline constexpr int CAPTURED = 25;
// Above this many changed points the dirty pass marks the whole board.
inline constexpr int DIRTY_LOCAL_LIMIT = 20;
// Mode of pass_dirty that asks for the full recompute.
inline constexpr int DIRTY_FULL = 2;

// Dependency marks, beside their arrays in board_marks.
// A reader that stores its answer records what it registered, to register it again
// when the answer is reused: while dep_record_id is not NOSTRING, every point where a
// registration of that id is asked goes once on dep_record_points, in the order first
// asked; one of another id sets dep_record_foreign.
inline constinit uint16_t dep_record_id = NOSTRING;
inline constinit bool dep_record_foreign = false;
inline constinit int32_t dep_record_count = 0;
inline constinit uint32_t dep_record_serial = 0;
inline constinit cell_list dirty_list = EOL;                          // sorted: result ids queued for the next dirty pass
inline constinit int32_t changed_count = 0;                           // entries of changed_points; full mode at MAX_MOVES
inline constinit cell_list army_rebuild_points = EOL;                 // sorted: points whose strings' armies must be rebuilt

// Connection records and eye points for the passes after the dirty pass.
inline constinit cell_list conn_dirty_list = EOL;  // sorted: records to re-evaluate
inline constinit cell_list eye_dirty_points = EOL; // unsorted, repeats allowed: points for the eye pass

// The shape map and the edge analysis, one spare entry past the per-point slots.
inline constexpr int SHAPE_POINTS = MAX_POINTS + 1;
inline constexpr int8_t SHAPE_OPEN = 99; // an empty point with no neighbouring stone
inline constinit std::array<int8_t, SHAPE_POINTS> point_shape{};   // 0 stone, 1 contested, 2..8 enclosed, SHAPE_OPEN
inline constinit std::array<uint16_t, SHAPE_POINTS> point_owner{}; // the string the shape class refers to; NOSTRING none
inline constinit std::array<uint8_t, SHAPE_POINTS> edge_flags{};   // 0 secure edge territory; weakness bits
inline constinit std::array<uint8_t, SHAPE_POINTS> edge_count{};   // 0 untouched by the edge scans
inline constinit std::array<uint8_t, SHAPE_POINTS> edge_owner{};   // colour the point belongs to; EMPTY neutral
// Copies of edge_count and edge_flags the edge pass takes as it starts, to find the
// points whose flags it changed; valid during that pass only.
inline constinit std::array<uint8_t, MAX_POINTS> edge_count_before{};
inline constinit std::array<uint8_t, MAX_POINTS> edge_flags_before{};
// The box of board coordinates the edge analysis must look at again, widened by the
// game path around the points it changes near an edge and not clamped to the board;
// empty when the minimum is above the maximum.
inline constinit int16_t dirty_xmin = 0;
inline constinit int16_t dirty_xmax = 0;
inline constinit int16_t dirty_ymin = 0;
inline constinit int16_t dirty_ymax = 0;

// Reading path. The caller writes move_point and move_color at m = move_count and
// calls make_move_update(m), raising move_count while it reads; it takes the move
// back with undo_move_update(m), whatever make returned, strictly in reverse order.
// Returns 1 when the position may be read further; 0 for a suicide, when
// READ_STRING_LIMIT ids are in use after the move, or when m >= READ_MOVE_LIMIT (the
// stone stands), and 0 with nothing changed when no string id is left.
[[nodiscard]] int make_move_update(int m);
// read_path_hash after a move m of colour at p, from h before it.
uint64_t read_path_step(uint64_t h, int m, int p, int color);
// Restores everything make_move_update(m) changed except node_counter; move_captured[m]
// and move_merged[m] keep their cells until the next make with that number.
void undo_move_update(int m);

// Sets board_state_key from every string on the board (its id, colour and chain of
// points with their move numbers), string_count, move_count and ko_point, and
// adj_order_hash afresh from every point_adj_strings list. The game path calls it
// after each move and take-back, with no reading move on the stack.
void board_state_scan();
// A new board_state_key for a new game's board, adj_order_hash counted from there.
void board_state_fresh();

// Starts saving the point_adj_strings lists as they first change; stops.
// Opens a recording inside those open; adj_record_stop closes the last one opened and
// returns it, to be read before the next one opens.
void adj_record_start();
const adj_recording& adj_record_stop();

// Dependency marks. add_dependency registers result id at p and at the anchor point of
// every string next to p; NOSTRING is ignored.
void add_dependency(int p, uint16_t id);
// The registration of id (not NOSTRING) at p when p's slot does not know id; a failed
// insert leaves the slot as it was, the value may be missing for want of a cell.
void dep_insert_at(int p, uint16_t id, uint16_t& slot);
// Registers id (not NOSTRING) at p: recorded when a recording is open (record), as
// its own id (own) or a foreign one, and inserted unless p's slot knows id already.
// Inline, as readers register at every step; a caller registering at several points
// reads the recording's state once (dep_registrar), as registering changes none of it
// but the count.
inline void dep_register(int p, uint16_t id, bool record, bool own, uint32_t serial)
{
    if (record) {
        if (!own) {
            dep_record_foreign = true;
        } else if (dep_record_at[static_cast<size_t>(p)] != serial) {
            dep_record_at[static_cast<size_t>(p)] = serial;
            dep_record_points[static_cast<size_t>(dep_record_count++)] = static_cast<int16_t>(p);
        }
    }
    uint16_t& slot = dep_known[static_cast<size_t>(p)][id % DEP_KNOWN_SLOTS];
    if (slot != id + 1)
        dep_insert_at(p, id, slot);
}
inline void dep_register(int p, uint16_t id)
{
    dep_register(p, id, dep_record_id != NOSTRING, id == dep_record_id, dep_record_serial);
}
// Registers id (not NOSTRING) at several points, the recording's state read once.
struct dep_registrar {
    uint16_t id;
    bool record = dep_record_id != NOSTRING;
    bool own = id == dep_record_id;
    uint32_t serial = dep_record_serial;
    void at(int p) const { dep_register(p, id, record, own, serial); }
};
// Registers id at p alone (a string's anchor point, or a point recorded earlier).
inline void add_point_dependency(int p, uint16_t id)
{
    if (id != NOSTRING)
        dep_register(p, id);
}
// Starts recording the registrations of id (not NOSTRING) on dep_record_points; stops.
void dep_record_start(uint16_t id);
void dep_record_stop();
// add_dependency at the point of move m, unless m is a pass.
void add_move_dependency(int m, uint16_t id);
// Removes every registration of id.
void drop_dependencies(uint16_t id);
// Forgets what add_dependency remembers of the registrations it made and the start cells
// of the walks; whoever empties point_deps or takes cells out of it other than through
// drop_dependencies calls it.
void forget_dependency_marks();
// Marks the results registered at p.
void mark_string_changed(int p);
// Marks everything that depends on p and queues its registered results in dirty_list.
void mark_point_changed(int p);
// As mark_point_changed, then the results registered at p or at every stone of its string.
void mark_point_changed_near(int p);
// The first evaluation pass: drains dirty_list, then turns the changed points into
// REEVAL_BIT, conn_dirty_list and eye_dirty_points marks; DIRTY_FULL, or more than
// DIRTY_LOCAL_LIMIT changed points, marks the whole board. Leaves changed_count alone.
void pass_dirty(int mode);

// The game path. place_stone plays a stone or PASS of colour at move number
// move_count and keeps, beyond what the reading path keeps, stable string ids (strings
// are retired, never renumbered), armies at string level, life_total, prisoners,
// changed_points, the edge dirty box, army_rebuild_points, the position hashes and
// the pattern bit boards. It tests no ko. forbid_suicide 0 plays a suicide of more
// than one stone and takes its string off. Results:
inline constexpr int PLACE_OCCUPIED = -1; // nothing changed
inline constexpr int PLACE_ILLEGAL = 0;   // a suicide, or too few resources left; the
                                          // stone stands and must be taken back
inline constexpr int PLACE_LEGAL = 1;
// What place_stone leaves free for the readers after a move.
inline constexpr int PLACE_MOVE_LIMIT = 2000;   // the last move number allowed
inline constexpr int PLACE_STRING_LIMIT = 1980; // string ids in use at most
inline constexpr int PLACE_MIN_FREE_ARMIES = 8;
inline constexpr int PLACE_MIN_FREE_EYES = 8;
inline constexpr int PLACE_MIN_FREE_CONNS = 15;
[[nodiscard]] int place_stone(int p, int color, int forbid_suicide);
// Takes back the last move that place_stone played: strings, captured strings under
// their old ids, armies at string level, prisoners, life_total and the ko point; the
// points it touches go on changed_points. The hash blocks stay as they are.
void take_back_move();
// Takes back the last game move for the callers that also keep the pass score, the
// pattern matches, the corner state and the search's move list; point receives the
// move's point. Returns 0.
int undo_search_move(int rules, int& point);
// undo_search_move without the step on the search's move list.
int undo_search_move_plain(int rules, int& point);
// Gives back every list of army a and puts it at the front of free_armies.
void free_army(int a);

// Move legality. out_of_resources answers RESOURCE_OK when the engine may make another
// game move, else the first limit reached in the order below; callers test for
// non-zero.
inline constexpr int RESOURCE_OK = 0;
inline constexpr int RESOURCE_GAME_LENGTH = 1; // MAX_GAME_MOVES moves played
inline constexpr int RESOURCE_STRINGS = 2;     // string ids at RESOURCE_STRING_LIMIT
inline constexpr int RESOURCE_ARMIES = 3;      // too few free army numbers
inline constexpr int RESOURCE_EYES = 4;        // too few free eye numbers
inline constexpr int RESOURCE_CONNS = 5;       // too few free connection numbers
inline constexpr int RESOURCE_CELLS = 6;       // too few free list cells, or the pool ran dry
[[nodiscard]] int out_of_resources();
// What out_of_resources keeps in reserve: string ids, army, eye and connection
// numbers, and list cells.
inline constexpr int RESOURCE_STRING_LIMIT = 1980;
inline constexpr int RESOURCE_MIN_FREE_ARMIES = 20;
inline constexpr int RESOURCE_MIN_FREE_EYES = 20;
inline constexpr int RESOURCE_MIN_FREE_CONNS = 30;
inline constexpr int RESOURCE_MIN_FREE_CELLS = 10000;
// Results of try_move.
inline constexpr int TRY_MOVE_PLAYED = 0;
inline constexpr int TRY_MOVE_BAD_POINT = 4;    // off the board (not PASS) or occupied
inline constexpr int TRY_MOVE_ILLEGAL = 5;      // a suicide, or too few resources left after it
inline constexpr int TRY_MOVE_KO = 6;           // the ko point, with ko_ok 0
inline constexpr int TRY_MOVE_NO_RESOURCES = 7; // out_of_resources refused
inline constexpr int TRY_MOVE_REPEAT = 8;       // repeats an earlier position
// Plays a game move of colour at p (a point or PASS) under the rules kind: refuses what
// the engine cannot hold or the rules forbid, brings the evaluation up to date, plays
// the stone with the move generator's hooks around it and appends it to the search's
// move list. A refused move leaves the board as it was. atari, when not null, receives
// 1 when the stone leaves an adjacent enemy string with one liberty.
[[nodiscard]] int try_move(int p, int color, int rules, int* atari, int ko_ok);
// try_move without the resource, point, ko and repetition tests, the evaluation run,
// the atari flag and the search's move list: keeps the pass terms, the pattern hooks
// and the corner state. TRY_MOVE_PLAYED, or TRY_MOVE_ILLEGAL with the board as it was
// (an occupied point included).
[[nodiscard]] int try_move_simple(int p, int color, int rules);

// Position hashes. Transform t (0..15) of a board of side size maps (x, y): bit 8
// flips the rows, bit 4 the columns, then bit 2 exchanges row and column; bit 1 swaps
// the colour. Words 0..15 of a block hash the whole board under the 16 transforms;
// on 19x19 words 16..63 hash, per transform t = k & 15, the stones whose transformed
// point lies on rows 0..11 (k 16..31), on rows 0..11 and columns 0..11 (k 32..47),
// or on rows 0..6 and columns 0..11 (k 48..63); on other sizes they keep the seed.
int symmetry_point(int p, int t, int size, int& color);
// The point (and colour) that transform t maps onto p.
int symmetry_point_inverse(int p, int t, int size, int& color);
// XORs a stone of colour at p into the 64 words of block n.
void update_move_hashes(int p, int color, int size, int n);
// Block n: 64 copies of board_size x 123456789 in 32 bits, sign-extended.
void init_move_hashes(int n);
// Block move_count := block move_count - 1.
void move_hashes_copy_previous();
// Copies block n (0..MAX_MOVES) into out, and in into block n.
void move_hashes_save(int n, std::array<uint64_t, MOVE_HASH_WORDS>& out);
void move_hashes_restore(int n, const std::array<uint64_t, MOVE_HASH_WORDS>& in);

// The board core's steps of a new game (engine/new_game.cpp runs them in their
// order): armies, the move stack, points, connection counts and strings emptied.
void board_clear_armies();
void board_clear_move_stack();
void board_clear_points();
void board_clear_connections();
void board_clear_strings();
void set_komi(int komi);

// Results of board_check: the first kind of inconsistency found.
inline constexpr int BOARD_CHECK_OK = 0;
inline constexpr int BOARD_CHECK_STONES = 1;    // a stone's string id or colour
inline constexpr int BOARD_CHECK_CHAIN = 2;     // a stone chain or string size
inline constexpr int BOARD_CHECK_GROUP = 3;     // a string that is not one maximal group
inline constexpr int BOARD_CHECK_LIBS = 4;      // liberty list or count
inline constexpr int BOARD_CHECK_ENEMIES = 5;   // enemy lists
inline constexpr int BOARD_CHECK_NBRS = 6;      // neighbour counts or empty-neighbour lists
inline constexpr int BOARD_CHECK_ADJ = 7;       // strings listed at an empty point
inline constexpr int BOARD_CHECK_KO = 8;        // ko point not empty
// Recomputes strings, liberties, enemies, neighbour counts and lists from the stones
// and compares; BOARD_CHECK_OK when the board is consistent. Changes nothing.
[[nodiscard]] int board_check();
