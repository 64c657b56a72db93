// Position analysis: the incremental evaluation passes and the position score.
#pragma once

#include <array>
#include <cstdint>

#include "board/state.h"

// Army index domain: the figures the army and army-life passes leave per army, valid
// after the last evaluation; a new game sets them to 0.
inline constinit std::array<int16_t, MAX_ARMIES> army_run_value{}; // running value over its running points
inline constinit std::array<int16_t, MAX_ARMIES> army_link_run{};  // running value gained through weak links
inline constinit std::array<int16_t, MAX_ARMIES> army_eye_total{}; // eighths of an eye, as the army pass leaves them
inline constinit std::array<int16_t, MAX_ARMIES> army_eye_gain1{}; // eighths the owner's first eye-making move gives
inline constinit std::array<int16_t, MAX_ARMIES> army_eye_gain3{}; // largest eye gain of one owner move, at most 96

// Brings the analysis up to date by the ten evaluation passes; returns at once when
// nothing changed and force is 0, else runs them in mode force (2 re-examines all).
void run_eval_passes(int force);
// Builds army_nbrs of the army: the armies of enemy strings next to its strings and of
// enemy stones next to its liberties. Readers call it when the list is EOL.
void army_find_nbrs(int army);

// Final score and dead stones.

// Per point of the board, what score_game found.
using score_map = std::array<int32_t, MAX_POINTS>;
// Status of a point: the territory of an empty point, or a stone.
inline constexpr int32_t SCORE_BLACK = 0;
inline constexpr int32_t SCORE_WHITE = 1;
inline constexpr int32_t SCORE_NEUTRAL = 2;
inline constexpr int32_t SCORE_STONE = 3;
// The final score in whole points, White positive, with komi added as komi_fiftieths
// / 50 cut toward zero; fills status and dead (1 for a stone judged dead) for every
// point of the board. The third argument is not read (callers pass -1).
int score_game(int rules_kind, int handicap, int unused, score_map& status, score_map& dead);

// ---- Connection records, link maintenance, army merge and split ------------------

#include <string>

// Link kinds: a shared liberty (E), an empty point next to one string and seen along
// a line by a stone of the other with one, two or three empty points between (A, B,
// C: the kind is the number of points between), and an empty point with two or more
// empty neighbours diagonal to a stone of each (D).
inline constexpr int LINK_E = 0;
inline constexpr int LINK_A = 1;
inline constexpr int LINK_B = 2;
inline constexpr int LINK_C = 3;
inline constexpr int LINK_D = 4;
inline constexpr int NUM_LINK_KINDS = 5;
// A record whose strings share an army starts at this strength.
inline constexpr int8_t CONN_ARMY_STRENGTH = 6;
// No record.
inline constexpr int NOCONN = MAX_CONNS;

// Each kind's counts, point lists and per-point record lists, indexed by kind.
inline constexpr std::array<std::array<uint8_t, MAX_CONNS>*, NUM_LINK_KINDS> conn_counts_of = {
    &conn_count_e, &conn_count_a, &conn_count_b, &conn_count_c, &conn_count_d};
inline constexpr std::array<std::array<cell_list, MAX_CONNS>*, NUM_LINK_KINDS> conn_points_of = {
    &conn_points_e, &conn_points_a, &conn_points_b, &conn_points_c, &conn_points_d};
inline constexpr std::array<std::array<cell_list, MAX_POINTS>*, NUM_LINK_KINDS> point_conns_of = {
    &point_conns_e, &point_conns_a, &point_conns_b, &point_conns_c, &point_conns_d};

// Set once a link was skipped because no record id was free; a new game clears it.
inline constinit bool conn_out_of_records_logged = false;

// The record of the pair s1, s2 (either order); NOCONN when there is none.
int conn_find(int s1, int s2);
// 1 when any of the record's five counts is non-zero.
bool conn_in_use(int c);
// Records q as a link point of the kind between s1 and s2 of one colour, creating
// the record (s1 first) when the pair has none, and queues the record on
// conn_dirty_list by the kind's rule. s1 equal to s2 does nothing. With no free id the
// link is skipped and the shortage logged once.
void conn_add_link(int kind, int s1, int s2, int q);
void conn_add_link_e(int s1, int s2, int q);
void conn_add_link_a(int s1, int s2, int q);
void conn_add_link_b(int s1, int s2, int q);
void conn_add_link_c(int s1, int s2, int q);
// conn_add_link_d is declared with the game path's calls (board/services.h).
// Gives the emptied record c back: out of its strings' lists, at the front of
// free_conns, its dependencies dropped; a record above strength 5 puts both strings'
// anchor points on army_rebuild_points.
void free_connection(int c);

// Results of conn_check: the first kind of inconsistency found.
inline constexpr int CONN_CHECK_OK = 0;
inline constexpr int CONN_CHECK_SIGHT = 1;   // a line-of-sight entry
inline constexpr int CONN_CHECK_RECORD = 2;  // a record's strings, counts or lists
inline constexpr int CONN_CHECK_INDEX = 3;   // string_conns or a per-point list
inline constexpr int CONN_CHECK_LINKS = 4;   // a link point missing or wrong
inline constexpr int CONN_CHECK_FREE = 5;    // free_conns against the records in use
// Recomputes the line-of-sight table and every link from the stones and compares with
// the records, which must name strings on the board only. (What a capture leaves in
// place, a captured string's line links and the lines through the vacated points that
// give links to the capturing colour only, cannot differ from the definitions: a string
// without liberties has no line links, and every line through its points ends on a
// stone of the capturing colour or at the edge.) Changes nothing; what names the first fault found.
[[nodiscard]] int conn_check(std::string* what = nullptr);

// Merges army a into army b: its strings and captured strings move over, b grows by
// its size and a is released. Nothing when a is b or either is NOARMY.
void merge_armies(int a, int b);
// Regroups the strings of army a into new armies by a flood over connections above
// strength 5 and over attached captured enemy strings, then releases a. When a seed
// finds no free number, the strings left over stay in a, which is then kept.
void split_army(int a);
