// Move reasons and the reason table: every generator states its opinions of
// a point as reasons (code, value, target) through add_move_reason; the sum per point
// and layer is move_value, and at the root every reason is also kept as a record on the
// point's list, to be validated again after the lookahead plays the point. Then the
// reasons made from readings and races.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"
#include "movegen/joseki.h"

// ---- The reason table ---------------------------------------------------------------

// One row of reason_table.
struct reason_kind {
    int32_t base;   // added to every reason of the code, in move_value and in point_reason_value
    int32_t extra;  // added only in move_value
    uint16_t limit; // aliveness limit of reason_is_valid; 25 none (and no colour test)
    uint16_t flags; // REASON_* below
};

inline constexpr uint16_t REASON_ATTACK = 0x1;           // the target is checked as a group under attack
inline constexpr uint16_t REASON_DEFEND = 0x2;           // the target is checked as a group defended; the limit is the target's
inline constexpr uint16_t REASON_PATTERN = 0x4;          // only the best total of a point counts; the target is a match number
inline constexpr uint16_t REASON_ARMY = 0x8;             // the target becomes its army's anchor point; save-class merge
inline constexpr uint16_t REASON_SAVE_CLASS = 0x10;      // save-class merge
inline constexpr uint16_t REASON_RUN_TEST = 0x20;        // the mover's running value against the target's snapshot
inline constexpr uint16_t REASON_KILL_CLASS = 0x40;      // kill-class merge
inline constexpr uint16_t REASON_KILL_CLASS2 = 0x80;     // as REASON_KILL_CLASS
inline constexpr uint16_t REASON_NOT_WITH_PATTERN = 0x200; // left out where the point holds a pattern reason
inline constexpr uint16_t REASON_NEGATIVE = 0x400;       // read by the move explanation only
inline constexpr uint16_t REASON_BY_MAX = 0x800;         // only the largest of a point counts
inline constexpr uint16_t REASON_SAVE_MERGE = REASON_ARMY | REASON_SAVE_CLASS;
inline constexpr uint16_t REASON_KILL_MERGE = REASON_KILL_CLASS | REASON_KILL_CLASS2;
// The limit that means none (and waives the colour test).
inline constexpr uint16_t REASON_NO_LIMIT = 25;

// Codes 0..215.
inline constexpr int REASON_CODES = 216;
extern const std::array<reason_kind, REASON_CODES> reason_table;

// Codes the reason records give themselves.
inline constexpr int REASON_NO_LONGER_VALID = 15; // a tried point none of whose reasons held
inline constexpr int REASON_EDGE_FOLLOWUP = 33;
inline constexpr int REASON_GROUP_FOLLOWUP = 80;
inline constexpr int REASON_CAPTURE_FOLLOWUP = 90;
inline constexpr int REASON_ATTACK_FOLLOWUP = 95;
inline constexpr int REASON_KILL_FAILED = 214;
inline constexpr int REASON_SAVE_FAILED = 215;

// ---- Records, totals and layers -----------------------------------------------------

// One stored reason.
struct move_reason {
    int16_t value;        // the value argument (low 16 bits)
    int16_t target;       // the target; a REASON_ARMY target on a stone: its army's anchor point; a pattern kind: the match number
    uint16_t pattern;     // pattern kinds: the match's pattern number; else 0
    uint16_t match_point; // pattern kinds only: the match's anchor point
    uint16_t orientation; // pattern kinds only
    uint16_t color_flag;  // pattern kinds only
    uint16_t move_index;  // pattern kinds only
    int16_t total;        // what the reason added to move_value (0 for a pattern reason beaten at its point)
    uint8_t code;         // 0..215
    uint8_t used;         // 1 once found valid after the point was played, or for a follow-up reason
};

inline constexpr int REASON_RECORDS = 20000;
inline constexpr int REASON_LAYERS = 30;
// At most this many valid reasons of a point enter point_reason_value.
inline constexpr int REASON_ENTRIES_MAX = 99;
// point_reason_value of a point none of whose reasons holds.
inline constexpr int32_t REASON_NONE_HOLDS = -5000;
// lookahead_score of a root candidate not searched.
inline constexpr int32_t LOOKAHEAD_NOT_SEARCHED = 0x7FFF;

// Record index domain: records 0..reason_count - 1 are in use, in the order they were
// added; all of them come from the root (layer 0).
inline constinit std::array<move_reason, REASON_RECORDS> reason_records{};
inline constinit uint16_t reason_count = 0;
// Point index domain: the record numbers of each point, newest first. Emptied by a new
// game (the pool is rebuilt) and by every layer-0 set-up (the cells given back).
inline constinit std::array<cell_list, MAX_POINTS> point_reasons = [] {
    std::array<cell_list, MAX_POINTS> a{};
    a.fill(EOL);
    return a;
}();
// Per layer (0 the root, d the lookahead's ply d) and point: the sum of the totals.
inline constinit std::array<std::array<int32_t, MAX_POINTS>, REASON_LAYERS> move_value{};
// The layer add_move_reason writes; records are kept only at layer 0.
inline constinit int32_t reason_layer = 0;
// Point index domain.
inline constinit std::array<int32_t, MAX_POINTS> best_pattern_value{}; // best pattern total at the point in the layer
inline constinit std::array<int32_t, MAX_POINTS> group_reason_max{};   // stones: largest value of a REASON_ARMY reason at their army
inline constinit std::array<uint8_t, MAX_POINTS> point_reason_holds{}; // a reason of non-negative base held when the point was tried
// The layer-0 snapshot of the string on each point (empty: 0, 0, 0, NOARMY, 0).
inline constinit std::array<uint8_t, MAX_POINTS> reason_snap_aliveness{}; // whole aliveness byte
inline constinit std::array<int8_t, MAX_POINTS> reason_snap_life{};       // string_mean_life
inline constinit std::array<uint8_t, MAX_POINTS> reason_snap_threat{};    // string_threat
inline constinit std::array<uint16_t, MAX_POINTS> reason_snap_army = [] {
    std::array<uint16_t, MAX_POINTS> a{};
    a.fill(NOARMY);
    return a;
}();
inline constinit std::array<int16_t, MAX_POINTS> reason_snap_run{}; // army_run_value of its army
// The score of each root candidate in the last counted iteration of the move choice:
// LOOKAHEAD_NOT_SEARCHED, -32767 excluded or without value.
inline constinit std::array<int32_t, MAX_POINTS> lookahead_score = [] {
    std::array<int32_t, MAX_POINTS> a{};
    a.fill(LOOKAHEAD_NOT_SEARCHED);
    return a;
}();
// Per corner: a regular, or a soft, joseki continuation was proposed in
// this generation while the corner was in the book.
inline constinit std::array<int32_t, NUM_CORNERS> joseki_pending{};
inline constinit std::array<int32_t, NUM_CORNERS> joseki_pending_soft{};
// The follow-up weight of an attacked army by aliveness class.
inline constexpr std::array<int32_t, CAPTURED + 1> followup_weight_by_class = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 40, 50, 50, 50, 50, 0, 90, 95};

// ---- Operations -----------------------------------------------------------------------

// Sets up layer (0 the root) before a generation run with the score the generators were
// given: the string save and kill values refreshed (refresh_army_values), the joseki
// marks cleared, the layer's move_value and best_pattern_value zeroed; at layer 0 also
// every record and list cell given back, group_reason_max and point_reason_holds
// cleared, lookahead_score reset and the snapshot taken. A layer outside
// 0..REASON_LAYERS - 1 only becomes reason_layer: nothing is written in it.
void init_move_reasons(int layer, int score);
// Adds one reason of code at point, worth value plus bonus (bonus enters the total, not
// the record's value), aimed at target: a point (NOSQUARE none), a group's anchor point,
// or a pattern_match number for the pattern kinds. Ignored wholly for a point off the
// board (negative, NOSQUARE, PASS), the ko point, a code outside 0..215 or a
// reason_layer outside 0..REASON_LAYERS - 1. At layer 0 a record is stored while fewer
// than REASON_RECORDS are in use and the pool gives a cell; else only move_value grows.
void add_move_reason(int16_t point, int32_t code, int32_t value, int32_t target, int32_t bonus);
// 1 when a record of code is on the point's list.
int point_has_reason(int point, int code);
// 1 when a reason of code and target given to the move of colour at point still holds
// now that the move stands.
int reason_is_valid(int code, int point, int colour, int target);
// The static value of the move of colour just played at point from its reasons that
// still hold; REASON_NONE_HOLDS (with a code-15 reason added) when none holds and none
// did when the point was tried.
int32_t point_reason_value(int point, int colour);
// After the lookahead played move m: the follow-up reasons 33, 214 and 215, the used
// marks and point_reason_holds, then group_followup_reasons.
void adjust_point_reasons(int m);
// Follow-up reasons 80, 90 and 95 at p for the groups the move there changed.
void group_followup_reasons(int p);

// The anchor point of string s (the point of its first stone) and of army a (that of
// its first string); NOSQUARE when there is none.
int string_anchor(int s);
int army_anchor(int a);

// New game, after the list pool was rebuilt: every record and list dropped.
void reasons_new_game();

// ---- Reading and race results as move reasons (movegen/ld_reasons.cpp) -------------

// The reason codes these give.
inline constexpr int REASON_KILL_UNREAD = 41;
inline constexpr int REASON_KILL_HOPELESS = 132;
inline constexpr int REASON_KILL_UNKNOWN = 193;
inline constexpr int REASON_FIGHT = 195;
inline constexpr int REASON_SAVE = 198;
inline constexpr int REASON_SAVE_KO = 199;
inline constexpr int REASON_SAVE_WRONG = 200;
inline constexpr int REASON_KILL = 201;
inline constexpr int REASON_KILL_KO = 202;
inline constexpr int REASON_KILL_WRONG = 203;
inline constexpr int REASON_KILL_NBRS = 206;
inline constexpr int REASON_KILL_KO_NBRS = 207;
inline constexpr int REASON_SAVE_NBRS = 208;
inline constexpr int REASON_SAVE_KO_NBRS = 209;
inline constexpr int REASON_SAVE_UNSURE = 210;
// The most a race reason is given for one call of fight_reasons.
inline constexpr int FIGHT_VALUE_MAX = 5120;

// Reasons from the valid save reading of s's army in the cache; 0 when there is none,
// else as save_result_reasons.
int save_reasons_for_army(int s);
// Reasons for the first moves of the save tree under root, made for key string k's army:
// 1 when a first move is a Success, Likely Success or Ko, else 0. Reads string_save_value
// and string_kill_value of k; changes nothing but through add_move_reason.
int save_result_reasons(int k, uint16_t root);
// The same for a kill tree; 1 when a first move is a Success, Likely Success or Ko.
int kill_result_reasons(int k, uint16_t root);
// Race reasons for army a against each of its weak neighbours, worth up to value
// (capped at FIGHT_VALUE_MAX): the capture point of a threatened target, and the race
// moves against a safe one. A point goes into done once and gets one reason. The
// evaluation must be current.
void fight_reasons(int a, cell_list& done, int value);
// The reasons of fight_reasons for one target string t of a.
void fight_target_reasons(int a, int t, cell_list& done, int value);
// What the race of a against army b is worth before a moves: semeai_value with the first
// score the last fight_moves (of b's side against a) emitted taken from a, or with none
// when it emitted nothing.
int fight_race_base(int a, int b);
// The race reasons of a against army b from moves, the list the last fight_moves built
// (its emitted points and scores in semeai_emit_point and semeai_emit_score), each entry
// valued by the score emitted for its point against base; an entry whose point was not
// emitted gets none. anchor is the target of the reasons and size the target's size.
void fight_move_reasons(int a, int b, cell_list moves, int base, cell_list& done, int value, int anchor, int size);
