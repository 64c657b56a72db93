// Position analysis: the incremental evaluation passes and the position score.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/levels.h"
#include "board/state.h"

// ---- Aliveness classes ---------------------------------------------------------------

// The class of a string's army sits in the low bits of string_aliveness (ALIVENESS_MASK);
// REEVAL_BIT above them marks the string for another look. Readers compare the whole
// byte, so a marked string never equals a class; per-class tables are indexed by the
// masked class.
inline constexpr int ALIVENESS_CLASSES = 26;
inline constexpr uint8_t ALIVE_NEW = 0;        // a string the game path just made
inline constexpr uint8_t ALIVE_UNCONDITIONAL = 1;
inline constexpr uint8_t ALIVE_MAX = 7;        // classes 1..7 are alive
inline constexpr uint8_t UNSETTLED_MAX = 15;   // 8..15 unsettled, 16..18 weak
inline constexpr uint8_t DEAD_MIN = 19;        // 19..22 dead
inline constexpr uint8_t ALIVE_UNDECIDED = 23; // placeholder until the army pass decides
static_assert(CAPTURED == 25 && CAPTURED < ALIVENESS_CLASSES && ALIVENESS_CLASSES <= ALIVENESS_MASK + 1);
// A captured string released by the tactics pass, waiting for its new status.
inline constexpr uint8_t CAPTURED_RELEASED = CAPTURED | REEVAL_BIT;

// The class in a whole aliveness byte, for indexing the per-class tables.
inline int aliveness_class(uint8_t byte)
{
    return byte & ALIVENESS_MASK;
}

// is_fight_class, read by the whole aliveness byte: lifedeath/lifedeath.h.
// The base life value an army of each class is set with, -50 dead to 50 alive.
inline constexpr std::array<int32_t, ALIVENESS_CLASSES> life_base_by_class = {
    0, 50, 50, 50, 50, 50, 50, 50, 20, 50, 18, 15, 0, 0, 0, -15, 0, -40, -40, -48, -50, -50, -50, 0, -50, -50};
// What each class means, as the engine's displays show it.
extern const std::array<const char*, ALIVENESS_CLASSES> aliveness_text;

// ---- Life values ----------------------------------------------------------------------

// Life values by eyes in eighths (0..20), and by running value (0..20) for armies below
// one eye, with one eye and with two.
inline constexpr int LIFE_EYES_MAX = 20;
inline constexpr int LIFE_RUN_MAX = 20;
// A running value above LIFE_RUN_MAX reads this entry of the running tables.
inline constexpr int LIFE_RUN_BEYOND = 16;
inline constexpr int EYE = 8; // eighths in one eye
inline constexpr std::array<int32_t, LIFE_EYES_MAX + 1> life_by_eyes = {
    0, 0, 0, 0, 0, 0, 0, 0, -25, -25, -20, -20, 20, 25, 30, 40, 50, 50, 55, 55, 75};
inline constexpr std::array<int32_t, LIFE_RUN_MAX + 1> life_by_run_no_eye = {
    -50, -49, -45, -35, -30, -20, -10, -5, 0, 0, 5, 15, 25, 30, 35, 40, 45, 45, 48, 49, 50};
inline constexpr std::array<int32_t, LIFE_RUN_MAX + 1> life_by_run_one_eye = {
    -25, -20, -15, -5, 10, 15, 25, 35, 40, 45, 50, 55, 60, 64, 68, 70, 72, 75, 75, 75, 75};
inline constexpr std::array<int32_t, LIFE_RUN_MAX + 1> life_by_run_two_eyes = {
    0, 0, 0, 0, 10, 20, 25, 30, 35, 37, 39, 41, 42, 43, 44, 45, 50, 50, 50, 50, 50};
// By running category (the index of an army's run list).
inline constexpr std::array<int32_t, ARMY_RUN_LISTS> run_list_weight = {9, 8, 7, 5, 4, 3, 2, 4, 1, 1, 5, 2, 3, 1};
inline constexpr std::array<int32_t, ARMY_RUN_LISTS> run_list_deduct = {4, 3, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
inline constexpr std::array<int32_t, ARMY_RUN_LISTS> run_value_by_category = {12, 11, 9, 7, 5, 4, 4, 2, 2, 2, 2, 2, 1, 0};

// Eighths of an eye by a count 0..EYE_VALUE_COUNT_MAX; read through eye_value_by_count.
inline constexpr int EYE_VALUE_COUNT_MAX = 40;
inline constexpr std::array<int16_t, EYE_VALUE_COUNT_MAX + 1> eye_value_by_min = {
    0, 2, 2, 4, 8, 8, 12, 16, 16, 16, 20, 20, 20, 20, 20, 20, 24, 24, 24,
    26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26};
// eye_value_by_min at count kept within 0..EYE_VALUE_COUNT_MAX.
int eye_value_by_count(int count);

// String index domain: the life values of each string's army, written together by
// army_set_alive; a new game sets them to 0.
inline constinit std::array<std::array<int32_t, 2>, MAX_STRINGS> string_life_values{}; // own side first, opponent first
inline constinit std::array<int32_t, MAX_STRINGS> string_base_life{};   // base value the army was last set with
inline constinit std::array<int32_t, MAX_STRINGS> string_second_life{}; // second value it was last set with
inline constinit std::array<int32_t, MAX_STRINGS> string_save_value{};  // what saving its army is worth, per assess_position
inline constinit std::array<int32_t, MAX_STRINGS> string_kill_value{};  // what killing it is worth

// Army index domain: the figures the army and army-life passes leave per army, valid
// after the last evaluation; army_clear_values sets them to 0 (the points to NOSQUARE).
// Eye counts are in eighths.
inline constinit std::array<int16_t, MAX_ARMIES> army_run_value{};        // running value over its running points
inline constinit std::array<int16_t, MAX_ARMIES> army_link_run{};         // running value gained through weak links
inline constinit std::array<int16_t, MAX_ARMIES> army_eye_total{};        // eyes as the army pass leaves them
inline constinit std::array<int16_t, MAX_ARMIES> army_eye_sum{};          // eyes summed over its eye records
inline constinit std::array<int16_t, MAX_ARMIES> army_best_make{};        // eyes the owner's best eye-making move gives
inline constinit std::array<int16_t, MAX_ARMIES> army_make_after_break{}; // eyes the owner still makes after a break
inline constinit std::array<int16_t, MAX_ARMIES> army_capture_eyes{};     // eyes from capturing neighbours for sure
inline constinit std::array<int16_t, MAX_ARMIES> army_capture_eyes_max{}; // eyes from capturing neighbours at best
inline constinit std::array<int16_t, MAX_ARMIES> army_link_eyes{};        // eyes gained through links
inline constinit std::array<int16_t, MAX_ARMIES> army_spare_sources{};    // eyes of the life sources beyond the best two
inline constinit std::array<int16_t, MAX_ARMIES> army_ko_eyes{};          // eyes when the owner wins a ko
inline constinit std::array<int16_t, MAX_ARMIES> army_weak_nbr_eyes{};    // eyes from weak enemy neighbours
inline constinit std::array<int16_t, MAX_ARMIES> army_eye_pot{};          // eye potential
inline constinit std::array<int32_t, MAX_ARMIES> army_score{};            // the army's share of the army term
inline constinit std::array<int16_t, MAX_ARMIES> army_min_eyes{};         // eyes kept whatever the opponent does
inline constinit std::array<int16_t, MAX_ARMIES> army_weak_nbr_count{};   // weak enemy neighbour armies
inline constinit std::array<int16_t, MAX_ARMIES> army_extra_eyes{};       // extra eyes the life evaluation found
inline constinit std::array<int16_t, MAX_ARMIES> army_second_make{};      // eyes of the owner's second-best make move
inline constinit std::array<int16_t, MAX_ARMIES> army_best_make_max{};    // best make move at best
inline constinit std::array<int16_t, MAX_ARMIES> army_link_eye_pot{};     // eye potential gained through links
inline constinit std::array<int16_t, MAX_ARMIES> army_spare_ways{};       // independent ways left to make eyes
// Candidate points of the life evaluation; NOSQUARE none.
inline constinit std::array<int16_t, MAX_ARMIES> army_best_make_point{};
inline constinit std::array<int16_t, MAX_ARMIES> army_second_make_point{};
inline constinit std::array<int16_t, MAX_ARMIES> army_best_break_point{};
inline constinit std::array<int16_t, MAX_ARMIES> army_second_break_point{};
inline constinit std::array<int16_t, MAX_ARMIES> army_make_after_break_point{};
// Statistics: reading nodes the army pass spent on the life evaluation.
inline constinit int32_t army_pass_nodes = 0;

// Eyes the army's owner can count on moving first.
int owner_first_eyes(int army);
// Life value of e eighths of an eye and a running value r, -50..50.
int life_from(int e, int r);
// The army's two life values for class cls, base value base and second value second
// (own side first, then opponent first; first >= second). Changes nothing.
void army_life_values(int army, int cls, int base, int second, std::array<int32_t, 2>& pair);
// Writes class cls (the whole byte, clearing REEVAL_BIT) and the life values into every
// string of the army and keeps life_total. NOARMY does nothing.
void army_set_alive(int army, int cls, int base, int second);

// ---- Life sources ---------------------------------------------------------------------

// One way an army can gain eyes or room: the target by kind, what it gains for sure
// (lo) and at best (hi, 0 for a source that offers no move).
struct life_source {
    uint16_t target;
    uint8_t lo;
    uint8_t hi;
    uint8_t kind;
    uint8_t pad;
};
static_assert(sizeof(life_source) == 6);

inline constexpr uint8_t SOURCE_RUN_POINT = 0;          // a point to run out through
inline constexpr uint8_t SOURCE_EYE_POINT = 1;          // a vital point, with the flags below
inline constexpr uint8_t SOURCE_LOST_NEIGHBOUR = 2;     // an enemy army lost even moving first
inline constexpr uint8_t SOURCE_WEAK_NEIGHBOUR = 3;     // another threatened enemy army
inline constexpr uint8_t SOURCE_LINK = 4;               // a connection id to a friendly army
inline constexpr uint8_t SOURCE_RUN_SPACE = 5;          // open space to run into
inline constexpr uint8_t SOURCE_CAPTURED_NEIGHBOUR = 6; // a captured enemy army next to threatened ones
inline constexpr uint8_t SOURCE_NONE = 7;               // an unused record
// Flags of a SOURCE_EYE_POINT target above its point bits.
inline constexpr uint16_t EYE_POINT_BITS = 0x3FFF;
inline constexpr uint16_t EYE_ATTACK = 0x4000; // the owner has no move to make there
inline constexpr uint16_t EYE_DEFEND = 0x8000; // the attacker has none

// Records 1..LIFE_SOURCE_LIMIT - 1 are handed out; record 0 is never used.
inline constexpr int MAX_LIFE_SOURCES = 2000;
inline constexpr int LIFE_SOURCE_LIMIT = 1999;
inline constinit std::array<life_source, MAX_LIFE_SOURCES> life_sources{};
inline constinit uint16_t life_source_next = 1; // the army pass sets 1 before it builds anything
// Makes a record for army (amounts kept within 0..255) at the front of its
// army_life_sources; returns its id, or 0 with nothing made once LIFE_SOURCE_LIMIT
// records exist or for NOARMY.
int add_life_source(int army, int kind, int target, int lo, int hi);

// ---- Evaluation driver and position score -------------------------------------------

// Runs of the evaluation passes since the knowledge move began; the move generator
// zeroes it and measures budgets in it.
inline constinit int32_t eval_run_count = 0;
// Statistics: runs, and reading nodes spent by pass 2, passes 3-4, pass 7, pass 8 and
// passes 1-8 together. Only written here.
inline constinit std::array<int32_t, 2> eval_run_counts{};
inline constinit std::array<int32_t, 5> eval_node_counts{};
// 1 once the passes ran; the move generator clears it.
inline constinit int32_t eval_fresh = 0;
// Strings whose armies the rebuild pass must rebuild; emptied at the start of each run.
inline constinit cell_list army_change_list = EOL;

// The largest weakness of an army whose life depends on who moves first, by the last score.
inline constinit int32_t max_weakness = 0;
// The value margin readers take as a significant difference, in fiftieths.
inline constexpr int32_t PHASE_MARGIN_START = 350;
inline constinit int32_t phase_margin = PHASE_MARGIN_START;
// Assessments of the last assess_position (movegen/assess.cpp).
inline constexpr int32_t PHASE_OPENING = 0;
inline constexpr int32_t PHASE_MIDDLE = 1;
inline constexpr int32_t PHASE_END = 2;
inline constinit int32_t game_phase = PHASE_OPENING;
inline constinit int32_t winning_state = 2;   // 0 far behind .. 4 far ahead, for the colour assessed
inline constinit int32_t aggressiveness = 5;  // 0..10
// Per colour, the running value from which an army counts as able to run.
inline constexpr int RUN_THRESHOLD_HANDICAPS = 10;
inline constexpr std::array<int32_t, RUN_THRESHOLD_HANDICAPS> run_threshold_black = {16, 16, 16, 17, 18, 19, 19, 19, 19, 19};
inline constexpr std::array<int32_t, RUN_THRESHOLD_HANDICAPS> run_threshold_white = {16, 15, 14, 13, 12, 11, 11, 11, 11, 11};
inline constinit std::array<int32_t, 2> run_threshold = {16, 16};

// Point owners, influence and territory: territory in fiftieths, White positive, and
// its sum; every writer keeps territory_total the sum of point_territory.
inline constinit int32_t territory_total = 0;                    // territory term of the score, White positive
inline constinit std::array<int16_t, MAX_POINTS> point_territory{}; // per point, -50..50, White positive

// Set by a test to record the evaluation passes in the order they run, and the army
// merges and splits they ask for; null in play.
struct game_call_trace;
inline constinit game_call_trace* eval_trace = nullptr;
// Records one call with up to two arguments (-1 for none) when eval_trace is set.
void eval_trace_call(const char* name, int a = -1, int b = -1);

// Brings the analysis up to date by the ten evaluation passes; returns at once when
// nothing changed and force is 0. Runs in full mode (every record re-examined) when
// changed_count reached MAX_MOVES or force is 2, else incrementally; then changed_count
// is 0 and eval_fresh 1.
void run_eval_passes(int force);
// The score of the position for color in fiftieths, after bringing the analysis up to date.
int evaluate_position(int color, int handicap, int rules_kind);
// phase_margin for the current move number, board size and level.
void set_phase_margin();
// The fifth pass: splits every army named by army_change_list and army_rebuild_points
// (both given back).
void pass_rebuild_armies();

// ---- Tactics pass ---------------------------------------------------------------------

// By play_level: liberty limit (strings with more are not read), node budget of the
// attacker-first reads (doubled for the defender-first read) and breadth.
inline constexpr std::array<uint8_t, NUM_LEVELS> tactic_libs_by_level = {1, 1, 2, 3, 3, 3, 3};
inline constexpr std::array<int32_t, NUM_LEVELS> tactic_nodes_by_level = {3, 5, 20, 70, 100, 150, 100};
inline constexpr std::array<uint8_t, NUM_LEVELS> tactic_breadth_by_level = {1, 1, 1, 2, 2, 3, 3};
// Depth limit of every read of the pass.
inline constexpr int TACTIC_DEPTH = 80;

// The second pass: CAPTURED strings, then string_threat and string_capture_point of
// every other string. Mode 0 looks at the strings with REEVAL_BIT, any other at all.
void pass_tactics(int mode);
// The first step of pass_tactics: strings lost even moving first become CAPTURED and
// join the safe enemy armies around them; CAPTURED strings that escape are released.
void mark_captured_strings(int mode);
// 1 when one move takes s above liblimit liberties, with that move in
// string_save_point[s]; registers the points looked at under s.
int string_easy_escape(int s, int liblimit);

// ---- String status changes ------------------------------------------------------------

// Sets s's class and life value and queues what depended on the old status.
void set_string_aliveness(int s, int cls, int value);
// After string_threat[s] was set to 0: clears its points and queues what depended on it;
// a safe string takes the CAPTURED enemies around it into its army.
void clear_tactic_status(int s);
// For s whose byte is CAPTURED_RELEASED: detaches it from the army it counted for and
// queues what depended on it.
void release_captured_string(int s);

// ---- Passes of the later analysis ------------------------------------------------------

void update_connections(int mode);
void update_edges();
void update_eyes(int mode = 0);

// ---- The army pass ----------------------------------------------------------------------

// The eighth pass: clears and rebuilds the life data of every army with a live string,
// settles the armies with plenty of eyes, hands the rest to army_life_by_eyes and works
// through the undecided ones (running, seki, fight, second look, final status, link
// classes).
void pass_armies();
// Frees the army's run lists, liberties, neighbours, vital points, eyes and life
// sources and resets its per-army life figures. NOARMY and MIXED_ARMIES do nothing.
void clear_army_data(int army);
// A real army number: neither NOARMY nor MIXED_ARMIES.
inline bool is_army(int a)
{
    return a >= 0 && a < NOARMY;
}
// The first string of army a, its colour, and whether it is threatened or CAPTURED;
// NOSTRING, EMPTY and false for an army number out of range or without strings.
inline int army_first_string_checked(int a)
{
    return a >= 0 && a < MAX_ARMIES ? army_first_string(a) : NOSTRING;
}
inline int army_color(int a)
{
    int s = army_first_string_checked(a);
    return s == NOSTRING ? EMPTY : string_color[s];
}
inline bool army_threatened(int a)
{
    int s = army_first_string_checked(a);
    return s != NOSTRING && string_threat[s] != 0;
}
// The whole aliveness byte of the army's first string; none without one.
inline int army_aliveness(int a, int none)
{
    int s = army_first_string_checked(a);
    return s == NOSTRING ? none : string_aliveness[s];
}
inline bool army_captured(int a)
{
    int s = army_first_string_checked(a);
    return s != NOSTRING && string_aliveness[s] == CAPTURED;
}
// The army on the far side of connection cn from army a (the army of its first string
// when a holds neither); NOARMY when both strings are in one army.
inline int conn_other_army(int cn, int a)
{
    int o1 = string_army[conn_string1[cn]];
    int o2 = string_army[conn_string2[cn]];
    if (o1 == o2)
        return NOARMY;
    return o1 == a ? o2 : o1;
}
// army_libs = the union of its strings' liberties, army_libcount its length.
void army_union_libs(int army);
// Builds army_nbrs of the army (sorted, no repeats): the armies of enemy strings next to
// its strings, of enemy stones next to its contested liberties and of enemy stones next
// to the empty neighbours of its other liberties. Readers call it when the list is EOL.
void army_find_nbrs(int army);
// army_nbrs of the army, built first when it is EOL; EOL for NOARMY and MIXED_ARMIES.
cell_list army_nbrs_of(int army);
// Sets army_weak_nbr_count: the weak neighbour armies, or failing those the contested
// liberties next to weak enemy strings.
void army_count_weak_nbrs(int army);
// 1 when the army lives in seki with a neighbour it cannot be captured by.
int army_seki_test(int army);
// 1 when no neighbour army of n but a, of class 5..24, wins or leads its race with n.
int no_other_race_won(int n, int a);
// 1 when no neighbour army of n but a, of class 3..24, classifies its race with n above limit.
int no_stronger_race(int n, int a, int limit);
// For an army of class 19..24: the best class and base it takes from friendly armies
// it is linked to or that share a captured neighbour with it; 1 when it found one.
int army_link_class(int army, int& cls, int& base);

// ---- Army eyes and weak-neighbour sources ----------------------------------------------

// Adds to army_eyes the records of the CAPTURED and threatened enemy strings around
// the army, and the own-colour records at the liberties of friendly armies those
// captured strings touch.
void army_captured_nbr_eyes(int army);
// Adds the eye records at and beside the army's liberties (a captured-stone region
// reached through one shared liberty only counts for the larger army), adds their
// eye_pot to pot and returns the eye total, 0..40; a vital point shared by spoilable
// eyes becomes one SOURCE_EYE_POINT record.
int army_collect_eyes(int army, int& pot);
// Adds one SOURCE_CAPTURED_NEIGHBOUR, SOURCE_LOST_NEIGHBOUR or SOURCE_WEAK_NEIGHBOUR
// record per weak enemy neighbour army.
void army_weak_nbr_sources(int army);
// Eighths of the eyes of the friendly armies that capturing the enemy army n would
// join to army.
int capture_shared_eyes(int army, int n);
// The largest sum of edge counts army_weak_nbr_sources reads eye_value_by_min with.
inline constexpr int WEAK_NBR_SOURCE_MAX = 64;
inline constexpr int ARMY_EYES_MAX = 40;

// ---- Running room (analysis/running_room.cpp) -------------------------------------------

// What a run-list point shared with another point of its list adds, by category; the
// full weight is run_list_weight.
inline constexpr std::array<int32_t, ARMY_RUN_LISTS> run_shared_weight = {5, 4, 4, 3, 2, 2, 1, 3, 1, 1, 3, 1, 1, 1};
// The running category of liberty l of the army: 0 (wide open, friendly influence) to
// 13 (room that counts for little), -1 for no running room.
int lib_room_value(int army, int l);
// The category (0..8 or 13) the scoring influence gives the run from liberty l through
// its empty neighbour n for colour col, the army's own radiation taken off; -1 when an
// enemy stone beyond n stands next to enclosed space.
int run_category_by_influence(int army, int l, int n, int col);
// 1 when the space at b, the point beyond n seen from l, already touches the army: a
// stone of col next to b, or a liberty of the army next to b or up to two points
// further on, the chain ending at the first line.
int run_space_touches_army(int army, int col, int l, int n, int b);
// v times factor, cut toward zero in double: the scaling of the army's own radiation.
int run_own_scaled(int v, double factor);
// Fills the army's run lists by the categories of its liberties (enclosed liberties of
// shape classes 6..8 left out) and adds their running value to army_run_value.
void army_build_run_lists(int army);

// ---- Links as life sources (analysis/army_links.cpp) ------------------------------------

// Eighths of an eye of armies a and b together (each shared record once), with 8 for
// every two spoilable records of b that a does not hold; 0 when either is no army.
int joint_eyes(int a, int b);
// Eighths of an eye of the three armies together, with 8 for two and 8 more for four
// spoilable records among them, and 4 when b and c have more than 15 liberties.
int joint_eyes3(int a, int b, int c);
// Eyes of third armies reached from the single-stone army b through a shared liberty
// next to the empty point x.
int single_stone_link_eyes(int a, int b, int x);
// The best gain for b through a weak (strength 2) link of b to a third army, or through
// a strength 4 link keyed to a string of b, leaving out links that share a point with c
// (the connection a-b); col is a's colour.
int second_link_eyes_weak(int a, int b, int col, int c);
int second_link_eyes_keyed(int a, int b, int col, int c);
// SOURCE_LINK records (lo 0) for a through third armies linked to t (string of b), c
// being the strength 3 connection from s (string of a) to t.
void third_army_link_sources(int a, int s, int t, int c);
// One SOURCE_LINK record per connection of a string of the army to a string of a
// friendly army (a connection met from two strings gives two), amounts at most 40.
void army_link_sources(int army);
// Adds lo (cut to 17) and hi to the army's SOURCE_LINK record of connection c, making it
// when there is none; the sums are kept within 0..255.
void add_link_source(int a, int lo, int hi, int c);
// The running value of b that a does not already share, at least 0.
int army_unshared_run(int a, int b);
// SOURCE_LINK amounts for the army's links of strength 2..5 by the linked armies'
// running room and eyes; 1 when it added any.
int army_link_run_sources(int army);
// Raises (or cuts) the army's weak-neighbour sources by the running room and strength of
// the other armies around each weak enemy army; 1 when it raised one or cut its sure
// amount (a best-case amount cut alone gives 0).
int army_upgrade_weak_nbr_sources(int army);

// ---- Edge running and run space (analysis/edge_running.cpp) -----------------------------

// SOURCE_RUN_POINT records where the army can run on along a side.
void army_edge_run_points(int army);
// The army's liberties (on lines 1..4) nearest the two ends of each side band, where
// army_edge_run_points starts: largest and smallest y in the left and right bands
// (x < 4, x > size - 5), largest and smallest x in the top and bottom bands (y < 4,
// y > size - 5), the smallest bottom one at x >= 2; NOSQUARE where a band has none.
inline constexpr int EDGE_LEFT_PLUS = 0;
inline constexpr int EDGE_LEFT_MINUS = 1;
inline constexpr int EDGE_RIGHT_PLUS = 2;
inline constexpr int EDGE_RIGHT_MINUS = 3;
inline constexpr int EDGE_TOP_PLUS = 4;
inline constexpr int EDGE_TOP_MINUS = 5;
inline constexpr int EDGE_BOTTOM_PLUS = 6;
inline constexpr int EDGE_BOTTOM_MINUS = 7;
inline constexpr int EDGE_EXTREMES = 8;
std::array<int, EDGE_EXTREMES> army_edge_extremes(int army);
// The run point from liberty p of the army: along is the step along the side, across
// the step inward; slot_along and slot_back the line-of-sight slots of +along and -along.
void edge_run_point(int p, int along, int across, int army, int slot_along, int slot_back);
// 1..5: steps to the nearest stone of the other colour of c seen in slot from q and the
// points from q by step up to the first line; 5 for none.
int edge_enemy_distance(int q, int slot, int step, int c);
// SOURCE_RUN_SPACE records for the army's liberties in edge territory the other colour
// can still enter. Reads the army's run points: runs after army_edge_run_points.
void army_run_space_sources(int army);

// ---- Liberty candidate lists (analysis/liberty_lists.cpp) -------------------------------

// New ascending list of the points that stop the army running at its liberty l.
cell_list liberty_shape_points(int army, int l);
// New list of the open points beyond liberty l (in run list category) the army can run
// into, from the most friendly to the most hostile.
cell_list open_space_points(int army, int l, int category);

// ---- Eye-move reading (analysis/eye_moves.cpp) ------------------------------------------

// One SOURCE_EYE_POINT record per vital point of the army's eyes (each point read once;
// a point listed with different flags ends without flags), valued by playing the
// owner's stone there. An army with one liberty reads only that liberty and the capture
// of an enemy string in atari next to its first string; the other points get 0/0.
void army_read_eye_moves(int army);
// Eyes in eighths the owner's stone at p surely adds to the army (at least 0); hi what
// it adds at best (at least the result). A new eye counts in full only where it shares
// no point with one of the army's whole eyes. An occupied point or a refused move gives 0 and hi 0. Leaves the board, every class
// and threat, move_count and board_hash as it found them; the spare records go back to
// eye_free, and the registrations their reads made under existing eye ids stay.
int read_eye_move(int p, int army, int color, int& hi);
// With the stone at p on the board: the change of value of eye record eye, its points
// re-valued on spare records (their points added to merged, the reads registered under
// eye); opponent is the other colour. extra and pot receive what the record may add at
// best. With no spare record left it returns the values summed so far.
int revalue_eye_after_move(int p, int eye, int opponent, cell_list& merged, int& extra, int& pot);

// ---- Life evaluation (analysis/life_eval.cpp) -------------------------------------------

// What army_life_eval finds, in eighths of an eye; the points NOSQUARE for none.
struct life_eval_result {
    int best_make = 0;                    // the owner's best make move, at most 96
    int make_after_break = 0;             // best make move that survives the best break
    int second_make = 0;
    int link_eyes = 0;                    // strength-4 links keyed to the army
    int best_make_point = NOSQUARE;
    int second_make_point = NOSQUARE;
    int best_break_point = NOSQUARE;      // the attacker's best break move
    int second_break_point = NOSQUARE;
    int make_after_break_point = NOSQUARE;
    int spare_sources = 0;                // sources neither make point uses nor the break spoils
    int weak_nbr_eyes = 0;
    int ko_eyes = 0;
    int link_eye_pot = 0;
    int spare_ways = 0;                   // spare sources worth more than 7 each
    int best_make_max = 0;                // largest best-case value of a make move
};
// Values the army's life sources as moves; returns result.best_make.
int army_life_eval(int army, life_eval_result& result);
// Writes the results into the army's fields (not army_extra_eyes nor army_min_eyes).
void army_store_life_eval(int army, const life_eval_result& result);
// The life evaluation: 1 when it settled the army (class 1, 2 or 3), 0 when undecided.
int army_life_by_eyes(int army);
// Statistics: tactical nodes the eye-move reading spent.
inline constinit int32_t eye_read_nodes = 0;

// ---- Ko points, fights and final status (analysis/final_status.cpp) ---------------------

// Base life values of the final status by the running index, link run / 2 + running
// value, kept within 0..RUN_BASE_INDEX_MAX: armies that must run to live, armies in a
// running fight, and armies with eyes enough to run freely.
inline constexpr int RUN_BASE_INDEX_MAX = 15;
inline constexpr std::array<int32_t, RUN_BASE_INDEX_MAX + 1> weak_base_by_run = {
    -15, -15, -15, -10, 0, 0, 0, 5, 5, 10, 20, 30, 35, 40, 42, 45};
inline constexpr std::array<int32_t, RUN_BASE_INDEX_MAX + 1> fight_base_by_run = {
    -10, -10, -5, 0, 5, 10, 15, 25, 30, 35, 40, 45, 45, 45, 45, 45};
inline constexpr std::array<int32_t, RUN_BASE_INDEX_MAX + 1> runner_base_by_run = {
    -10, -10, 0, 10, 15, 20, 25, 30, 35, 37, 39, 41, 42, 43, 44, 45};

// Eyes in eighths that capturing army a gives army b (NOARMY: any); *best, when given,
// b's best-case total (the result plus the spread).
int capture_eye_value(int a, int b, int* best = nullptr);
// The army against its weak neighbours: 0 or the fight class 9, 13 or 17. value and
// second receive the fight's life values (-50 when it found nothing; 13 and 17 within
// -45..45); capture_eyes and capture_eyes_max the eyes from races the army wins
// outright, with the opponent or the army moving first.
int army_fight_status(int army, int& value, int& second, int& capture_eyes, int& capture_eyes_max);
// Runs the life evaluation again and stores its results (not army_extra_eyes nor
// army_min_eyes); when they show a second way to two eyes the army gets class 3 and
// leaves undecided.
void army_second_look(int army, cell_list& undecided);
// Gives an undecided army of class 6 and above its final class (6 to 22) and life
// values, and sets army_capture_eyes and army_capture_eyes_max; lower classes are left.
// A class-12 army's second fight look takes the first one's answer when that made no
// reading move and left the readers' traces as it found them; off, it looks again.
inline constinit bool army_fight_reuse_on = true;
inline constinit int64_t army_fight_reuses = 0; // second looks taken from the first since start-up
void army_final_status(int army);
// 1 when a neighbour army's first string has class 5.
int has_class5_nbr(int army);

// ---- Capturing races ------------------------------------------------------------------

// Capturing races (analysis/semeai.cpp), judged from the evaluation's figures alone.
// Classes of one army's race against another, seen from the first.
inline constexpr int RACE_WON = 0;     // it wins whatever happens
inline constexpr int RACE_AHEAD = 1;
inline constexpr int RACE_EVEN = 2;    // no side is clearly ahead
inline constexpr int RACE_BEHIND = 3;
inline constexpr int RACE_LOST = 4;    // it loses whatever happens
inline constexpr int RACE_SHARED = 5;  // it wins with the shared liberties counted for it
inline constexpr int RACE_NONE = 6;    // both can live or run: no race
inline constexpr int RACE_TEMPO = 7;   // one move decides it
// The liberties army a can count on against army b: libs_min when the opponent has
// every choice, libs_max when a gets every extra source, libs_second when the opponent
// picks first among the extra sources, libs_first when a picks first. b (NOARMY for
// none) is only left out of the neighbours whose capture leaves a big eye. The seven
// out-values are written in the order libs_min, libs_max, libs_second, libs_first and
// then the three copies (of libs_min, libs_second and libs_max), so a caller counting
// two armies can hand the second count the first count's first three variables for its
// copies. Returns the liberties a's stones enclose next to its small strings. Leaves
// the board and the list pool as they were; builds army_nbrs where it is EOL.
int semeai_count(int a, int b, int& libs_min, int& libs_max, int& libs_second, int& min_copy, int& second_copy,
                 int& libs_first, int& max_copy);
// What semeai_count(a, NOARMY) leaves besides its counts, for a caller that does not
// read them: the link reads with their traces, and the army_nbrs lists it builds.
void semeai_count_traces(int a);
// The class RACE_WON..RACE_TEMPO of a's race against b; RACE_NONE when either is NOARMY.
int semeai_classify(int a, int b);
// What the race of a against b is worth, 0..F with F = (9 - b's running value) x 100 / 9:
// 0 when b can run (running value 9 or more), has two eyes, or either is NOARMY.
// taken_from_b and taken_from_a are eighths of a liberty that a candidate move takes
// off b's and a's most; with both 0 the mean of both move orders.
int semeai_value(int a, int b, int taken_from_b, int taken_from_a);

// ---- Edge analysis -----------------------------------------------------------------

// The mark edge_point_eval adds to its value, never stored in edge_flags.
inline constexpr int EDGE_MARK = 0x20;
// How the empty point q, reached from the side by depth (1..4) steps of in, stands:
// bits 0 and 1 its weakness, 4 and 8 the other colour's reach along the side (slots
// slot_plus and slot_minus of line_sight_stone for +along and -along), EDGE_MARK.
int edge_point_eval(int q, int in, int along, int slot_plus, int slot_minus, int depth);
// 0, 4 or 8: from how many sides along the edge the other colour of color can push in
// at the points from q outward by out.
int edge_hane_test(int q, int out, int along, int color, int slot_plus, int slot_minus);
// Weakness bits of edge_flags: open inward (1), touching the other colour (2), both
// (3: the point can be invaded); reach along the side from one direction (4) or from
// both (8, also the corner scan's). Only the bits in EDGE_FLAG_MASK are stored.
inline constexpr int EDGE_OPEN = 1;
inline constexpr int EDGE_TOUCHED = 2;
inline constexpr int EDGE_INVADABLE = 3;
inline constexpr int EDGE_REACH_ONE = 4;
inline constexpr int EDGE_REACH_BOTH = 8;
inline constexpr int EDGE_FLAG_MASK = 0x1f;
// edge_count of a point covered by a run of open points or by the corner scan.
inline constexpr uint8_t EDGE_COVERED = 9;
// The dirty box as the edge pass leaves it: empty, minimum above maximum for any size.
inline constexpr int16_t EDGE_BOX_EMPTY_MIN = MAX_BOARD_SIZE - 1;
inline constexpr int16_t EDGE_BOX_EMPTY_MAX = 0;

// The sixth evaluation pass (update_edges, declared with the later passes): clears and
// rescans the band within four lines of the sides inside the dirty box widened by three
// lines and clamped to the board, and queues eye work where the flags changed. An empty
// box, or one that touches no side, costs only the box test.

// Scans one side: inward walks of up to four points from each side point first, first
// + along, .. last, each stopping at the first stone; open points pending on a walk are
// covered (EDGE_COVERED) by the next point the walk evaluates, which also counts them.
// slot_plus and slot_minus are the line-of-sight slots of +along and -along.
void edge_line_scan(int first, int last, int in, int along, int slot_plus, int slot_minus);
// Fills the four points nearest corner c0 from the 3-3 point c0 + 2 dx + 2 dy (dx +1 or
// -1, dy +board_size or -board_size) when the scans left them untouched.
void edge_corner_scan(int c0, int dx, int dy);
// 1 when the other colour of color can come in beside the empty point q (from q +
// along, with in the step away from the side).
int edge_invasion_test(int q, int in, int along, int color);
// 1 when the stone at s, seen from the empty point p along the line at distance k (empty
// points between), can push in toward p; out is the step toward the side, along the
// step from p toward s. NOSQUARE, or an empty s, gives 0.
int edge_reach_test(int s, int out, int along, int p, int k);
// Queues eye work for p on eye_dirty_points (at the front, repeats allowed): p and the
// eye records at its empty neighbours when its flags differ from edge_flags_before;
// p's own captured-stones record when it has flags; and p, the records next to it and
// the captured strings there when it is secure edge territory. Needs
// edge_flags_before current (update_edges takes it).
void edge_point_changed(int p);

// ---- Eye records and the eye pass ----------------------------------------------------

// Eye types: the shape that valued a record. 0 a free record; EYE_NEW while eval_eye
// runs, or when it found no eye.
inline constexpr uint8_t EYE_FREE = 0;
inline constexpr uint8_t EYE_SINGLE_POINT = 1;   // one empty point without empty neighbours
inline constexpr uint8_t EYE_TWO_POINT = 2;      // two empty points, each the other's only empty neighbour
inline constexpr uint8_t EYE_BETWEEN_ARMIES = 3; // a captured enemy string with its liberties
inline constexpr uint8_t EYE_CAPTURE = 4;        // made by capturing a threatened enemy string
inline constexpr uint8_t EYE_DEAD_END = 5;       // a dead end beside a junction that opens further
inline constexpr uint8_t EYE_LINE = 6;           // a line of empty points from a dead end
inline constexpr uint8_t EYE_CORRIDOR_RING = 7;  // a corridor whose two ends meet at one point
inline constexpr uint8_t EYE_CORRIDOR = 8;       // a corridor of empty points
inline constexpr uint8_t EYE_CORNER = 9;         // the 2x2 at a corner point
inline constexpr uint8_t EYE_BEND = 10;          // a bend on the second line or at a corner
inline constexpr uint8_t EYE_SPACE = 11;         // a region valued by its size
inline constexpr uint8_t EYE_NEW = 12;
// The army value of a shape whose own strings belong to different armies: neither an
// army number nor NOARMY, so it matches no army. Per-army scratch arrays that may be
// indexed by it have MIXED_ARMIES + 1 entries.
inline constexpr uint16_t MIXED_ARMIES = 500;
inline constexpr int ARMY_SCRATCH_SIZE = MIXED_ARMIES + 1;
static_assert(MIXED_ARMIES >= MAX_ARMIES && NOARMY < MIXED_ARMIES);

// Eye record index domain (1..MAX_EYES - 1; record 0 is never written): values in
// eighths of an eye (EYE = one eye), eye_min <= eye_val <= eye_max, eye_pot >= eye_val
// (corner records keep 0). eye_points (board/state.h) holds the record's points, and
// eye_color above its owner.
inline constinit std::array<uint8_t, MAX_EYES> eye_type{};           // EYE_FREE .. EYE_NEW
inline constinit std::array<int8_t, MAX_EYES> eye_min{};             // eyes if the opponent plays first
inline constinit std::array<int8_t, MAX_EYES> eye_val{};             // eyes with normal play
inline constinit std::array<int8_t, MAX_EYES> eye_max{};             // eyes if the owner plays first
inline constinit std::array<int8_t, MAX_EYES> eye_pot{};             // eye potential
inline constinit std::array<int8_t, MAX_EYES> eye_flag{};            // small code some evaluators set; 0 none
inline constinit std::array<cell_list, MAX_EYES> eye_vital_points{}; // sorted: point | EYE_ATTACK / EYE_DEFEND
// Point index domain: one entry per record for which p is vital, the record id with
// that entry's flag bits; unordered, newest first.
inline constinit std::array<cell_list, MAX_POINTS> point_eye_vital{};
// Record ids and points in a vital-point entry sit below the flag bits.
static_assert(MAX_EYES <= EYE_POINT_BITS && MAX_POINTS <= EYE_POINT_BITS);

// By play_level: the liberty limit of the tactical reads inside the eye evaluators.
inline constexpr std::array<uint8_t, NUM_LEVELS> eye_read_libs_by_level = {1, 1, 2, 2, 3, 3, 2};
// By play_level: depth, node budget and liberty limit of the reads of an opponent
// stone placed in an eye.
inline constexpr std::array<uint8_t, NUM_LEVELS> eye_capture_depth_by_level = {1, 1, 3, 3, 4, 5, 4};
inline constexpr std::array<int32_t, NUM_LEVELS> eye_capture_nodes_by_level = {3, 5, 10, 15, 25, 30, 20};
inline constexpr std::array<uint8_t, NUM_LEVELS> eye_capture_libs_by_level = {1, 1, 1, 2, 2, 2, 2};

// The seventh evaluation pass: throws away the records around the points queued on
// eye_dirty_points and changed_points, starts new records at the candidates in
// re-examine order, links them into the board and remakes the corner records; then
// eye_dirty_points is EOL. With no free id it stops, keeping the queue for the next run.
// In mode DIRTY_FULL every record is thrown away first, the free ids are put back in
// ascending order and every point is re-examined in ascending order, so that a full
// evaluation depends on the position alone, not on the ids and records of the last run.
void update_eyes(int mode);
// Turns eye_dirty_points into the re-examine list: the points of the affected records
// (highest id first, each record's points descending), then the candidates ascending.
void mark_changed_eye_points();
// 1 when p can start an eye record; s is point_string[p].
int eye_candidate(int p, int s);
// Links the valued record e: takes its points from older records (deleting one left
// without points), then rebuilds its vital points (empty points only, one entry per
// point) and links and registers them.
void eye_link_record(int e);
// Returns record e, to which no point links, to eye_free; record 0 is left alone.
void free_eye_record(int e);
// Unlinks record e from point_eye and point_eye_vital and returns it.
void delete_eye_record(int e);
// Makes the 2x2 corner records (type EYE_CORNER) where they fit; stops without a free id.
void make_corner_eyes();
// The shape score of p from its neighbours: 99 for a stone or a point next to no stone,
// 1 next to both colours, else 2 per stone, 4 at a corner or 2 on the first line, and
// 1 per empty neighbour next to that colour only.
int empty_point_shape(int p);

// ---- Eye evaluation dispatch and eye-space regions --------------------------------------

// Values record e from the point p that starts it: sets its owner and type and hands
// it to the evaluator for its shape; d is the dependency id, m the mode and L the
// liberty limit passed on. A shape without an eye leaves type EYE_NEW and no points.
void eval_eye(int p, int e, uint16_t d, int m, int L);
// eval_eye of a p that eye_candidate(p, point_string[p]) has just passed, nothing
// having changed since: the test is not asked again.
void eval_eye_candidate(int p, int e, uint16_t d, int m, int L);
// Values the region around p (empty, or a stone of a CAPTURED enemy string) for the
// owner c and army a (NOARMY any, MIXED_ARMIES none), or hands a captured string
// bordered by several armies over to eval_between_armies_eye.
void eval_dead_stone_eye(int e, int p, int a, int c, uint16_t d, int m, int L);
// Adds to eye_points[e] the eye space of c reachable from p for army a.
void collect_eye_region(int e, int p, int c, int a);
// 1 when p can belong to the eye space of c for army a (NOARMY: any army).
int eye_space_point(int p, int c, int a);
// The probe from the empty point p toward the edge: a code built from edge_point_eval,
// 0 for an occupied point; kind and color (0 and EMPTY beforehand) receive the probe's
// kind and the colour it found.
int edge_eye_probe(int p, int& kind, int& color);
// 1 when exactly one orthogonal neighbour of p holds a string with one liberty.
int one_atari_neighbour(int p);

// ---- Eye-point classes and small eye predicates ----------------------------------------

// Candidate vital points one classification keeps; later ones are dropped.
inline constexpr int EYE_POINT_CANDIDATES = 18;
// Class 0..11 of the point p of an eye of c: 0 and 1 no eye, 11 an eye even with the
// opponent first. With mode non-zero, writes the points that spoil or save the eye
// into eye_vital_points[e]; registers what it looked at under id; reads with liberty
// limit lim and takes every move back.
int classify_eye_point(int p, int c, int e, int mode, uint16_t id, int lim);
// Whether an opponent stone (of 1 - c) on p fails: 1 captured, illegal or p occupied;
// 0 it survives; 2 a ko.
int opponent_stone_fails(int p, int c, uint16_t id, int lim);
// 1 when the owner's strings around the CAPTURED string s inside the eye (region
// points region) hold together; adds the points that keep them together to e.
int captured_eye_connected(int s, int e, cell_list region);
// 1 when a CAPTURED string of color has the empty point p as a liberty.
int captured_neighbour_of_color(int p, int color);
// 1 when a string of c with o as liberty is in atari and is one stone or o has an
// empty neighbour.
int own_in_atari_at(int o, int c);
// A lost string: CAPTURED, or threatened, of a class other than 1, with its capture
// point holding a stone of its opponent.
bool string_is_lost(int s);

// ---- Eye shape evaluators (analysis/eye_single.cpp, eye_two_point.cpp, eye_capture.cpp,
// eye_space.cpp) -------------------------------------------------------------------------

// Each values record e of owner c as its type and fills its points; d, m and L as for
// eval_eye.
void eval_single_point_eye(int p, int c, int e, uint16_t d, int m, int L);
void eval_two_point_eye(int p, int q, int c, int e, uint16_t d, int m, int L);
void eval_between_armies_eye(int p, int s, int c, int e, uint16_t d, int L);
void eval_capture_eye(int p, int s, int c, int e, uint16_t d, int L);
void eval_dead_end_eye(int D, int J, int S, int c, int e, uint16_t d, int m, int L);
// Values the region in eye_points[e] by its size; the caller sets type EYE_SPACE.
void eval_eye_space(int e, int c, uint16_t d, int m, int L);

// ---- Line, corridor and bend eyes: eval_line_eye, eval_corridor_eye, eval_bend_eye -----

// Eighths of an eye of a line by its adjusted length 0..6: at best, with normal play, for
// sure.
inline constexpr int LINE_LENGTHS = 7;
inline constexpr std::array<int8_t, LINE_LENGTHS> line_eye_max = {0, 8, 8, 12, 16, 16, 16};
inline constexpr std::array<int8_t, LINE_LENGTHS> line_eye_val = {0, 8, 8, 8, 16, 16, 16};
inline constexpr std::array<int8_t, LINE_LENGTHS> line_eye_min = {0, 0, 8, 8, 16, 16, 16};
// Eighths of an eye of a corridor by its adjusted length 0..8 (longer ones are capped).
inline constexpr int CORRIDOR_LENGTHS = 9;
inline constexpr std::array<int8_t, CORRIDOR_LENGTHS> corridor_eye_by_length = {0, 0, 0, 0, 0, 8, 8, 8, 16};

// The army of the own (colour c) strings next to p: the first one other than NOARMY,
// MIXED_ARMIES once a second army is met, NOARMY when none has one.
int eye_strings_army(int p, int c);
// Type EYE_LINE: the line of empty points from the dead end S0 through J (P the point
// the record started at), walked while each point has at most two empty neighbours and
// no enemy stone next to it. A line that opens into eye space of one army is handed to
// eval_dead_stone_eye from P. Tries moves on the reading path and takes them back.
void eval_line_eye(int S0, int J, int P, int c, int e, uint16_t d, int m, int L);
// Types EYE_CORRIDOR and EYE_CORRIDOR_RING: the corridor through p (two empty
// neighbours, an own stone next to it). A corridor that ends in a dead end goes to
// eval_line_eye, one that opens into eye space of one army to eval_dead_stone_eye, a
// short bend to eval_bend_eye.
void eval_corridor_eye(int p, int c, int e, uint16_t d, int m, int L);
// Type EYE_BEND: the bend point B on the second line or at a corner with its arms A1
// and A2; hands over to eval_dead_stone_eye when an arm is eye space.
void eval_bend_eye(int e, int B, int A1, int A2, int c, uint16_t d, int m, int L);

// ---- Eye space by size, two-point and dead-end eyes (eval_eye_space, eval_two_point_eye,
// eval_dead_end_eye: analysis/eye_space.cpp, analysis/eye_two_point.cpp) ------------------

// Eighths of an eye by the size index of a region's core (0..EYE_SIZE_INDEX_MAX): if the
// opponent plays first, with normal play, if the owner plays first.
inline constexpr int EYE_SIZE_INDEX_MAX = 14;
inline constexpr std::array<int8_t, EYE_SIZE_INDEX_MAX + 1> eye_min_by_size = {0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 16, 16, 20};
inline constexpr std::array<int8_t, EYE_SIZE_INDEX_MAX + 1> eye_val_by_size = {0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 16, 16, 20, 20, 24};
inline constexpr std::array<int8_t, EYE_SIZE_INDEX_MAX + 1> eye_max_by_size = {4, 4, 8, 8, 8, 8, 8, 16, 16, 16, 20, 20, 24, 24, 24};
// The same by the class of classify_eye_point, for an eye of one point.
inline constexpr int EYE_POINT_CLASSES = 12;
inline constexpr std::array<int8_t, EYE_POINT_CLASSES> eye_max_by_class = {0, 0, 4, 8, 4, 8, 3, 3, 8, 8, 8, 8};
inline constexpr std::array<int8_t, EYE_POINT_CLASSES> eye_val_by_class = {0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 8, 8};
inline constexpr std::array<int8_t, EYE_POINT_CLASSES> eye_min_by_class = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8};
// A two-point eye by the classes of its points: the entry pair_col_by_class[class of p]
// + pair_row_by_class[class of q] of the three value tables; a pair_eye_val of
// PAIR_READ means the opponent's stone inside is read.
inline constexpr std::array<int8_t, EYE_POINT_CLASSES> pair_col_by_class = {0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 2, 3};
inline constexpr std::array<int8_t, EYE_POINT_CLASSES> pair_row_by_class = {0, 0, 0, 4, 0, 0, 0, 0, 4, 4, 8, 12};
inline constexpr int8_t PAIR_READ = 4;
inline constexpr std::array<int8_t, 16> pair_eye_max = {0, 0, 8, 8, 0, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
inline constexpr std::array<int8_t, 16> pair_eye_val = {0, 0, 0, 0, 0, 0, 8, 4, 0, 8, 8, 8, 0, 4, 8, 8};
inline constexpr std::array<int8_t, 16> pair_eye_min = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 0, 0, 8, 8};
// The most a dead end is worth by its class once the owner has filled its junction.
inline constexpr std::array<int8_t, EYE_POINT_CLASSES> dead_end_max_by_class = {0, 0, 2, 4, 2, 6, 6, 6, 8, 8, 8, 8};
// Regions of this many points or more are valued by size alone, without pruning.
inline constexpr int EYE_SPACE_UNPRUNED = 18;

// Point index domain: the memo of eye_breach_point inside one eval_eye_space. Each call
// takes a new stamp from eye_breach_calls; a point whose stamp is the call's own reuses
// its value. The counter only rises (the stamps are cleared when it wraps), so a call
// made while another is under way cannot hand its values to the first.
inline constinit uint32_t eye_breach_calls = 0;
inline constinit std::array<uint32_t, MAX_POINTS> eye_breach_stamp{}; // call that set the value; 0 none
inline constinit std::array<uint8_t, MAX_POINTS> eye_breach_value{};  // eye_breach_point's answer then

// 1 when the enemy x can break into an eye of 1 - x at the empty point q, whose probe
// code is r and shape score s; reads register under d with liberty limit L.
int eye_breach_point(int q, int x, int r, int s, uint16_t d, int L);
// The size index of the points of list: 2 per corner point, 1 per first-line point and
// 1 per distinct neighbour outside it, at most EYE_SIZE_INDEX_MAX.
int eye_region_perimeter(cell_list list);

// ---- Single-point, captured-stone and capture eyes (eval_single_point_eye,
// eval_between_armies_eye, eval_capture_eye and their helpers) ------------------------

// More one-point values by eye-point class (classify_eye_point, classes 0..11), in eighths.
inline constexpr std::array<int8_t, EYE_POINT_CLASSES> eye_pot_by_class = {0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8};
inline constexpr std::array<int8_t, EYE_POINT_CLASSES> eye_flag_by_class = {0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0};
// What one captured stone, and one point of a filled dead end, is worth by its class.
inline constexpr std::array<int8_t, EYE_POINT_CLASSES> captured_stone_value_by_class = {1, 1, 1, 4, 1, 4, 1, 1, 4, 4, 8, 8};
inline constexpr std::array<int8_t, EYE_POINT_CLASSES> eye_fill_value_by_class = {0, 0, 0, 0, 0, 0, 6, 6, 6, 6, 8, 8};
// By play_level: depth and node budget of the reads that test an own string's save.
inline constexpr std::array<uint8_t, NUM_LEVELS> eye_save_depth_by_level = {1, 1, 2, 3, 2, 3, 2};
inline constexpr std::array<int32_t, NUM_LEVELS> eye_save_nodes_by_level = {2, 2, 3, 3, 5, 10, 5};

// The points at which the opponent captures string s, each tested by a read: its
// capture point first when that is a board point, then the others ascending (PASS may
// be among them). A new list the caller frees; the board is left as found.
cell_list capture_short_liberty_reasons(int s);
// Values record e as the eye space left by capturing the dead enemy string s of three
// to six stones (the nakade question): e's points hold s's stones, libs s's liberties
// (the caller's list). d is the dependency id, L the liberty limit of the reads.
void eval_captured_stones_eye(int s, int e, cell_list libs, uint16_t d, int L);
// The shape counts of the union U of the sorted lists a and b for owner c: returns the
// points of U with one neighbour in U (ends); empty_ends those of them that are empty,
// threes and fours the points with three or four, last the highest of the latter
// (NOSQUARE none). With flag set, marked counts the ends that hold a stone or touch
// more than one own string and whose class for record e is below 10 (an empty one
// becomes a vital point of e); with flag clear nothing is classified.
int nakade_counts(int e, int c, cell_list a, cell_list b, int& fours, int& threes, int& marked, int& empty_ends,
                  int& last, uint16_t d, int flag, int L);
// 1 when capturing army a would leave its captor at most one eye: a small region, a
// one-eye shape, or one not closed off from other friendly stones.
int army_nakade_shape(int a);
// Values record e for the captured one-stone enemy string s at p (owner c).
void eval_one_stone_eye(int p, int s, int c, int e, uint16_t d, int L);
// Values record e from the empty point j next to several of its dead-end points: a is
// the number of j's other empty neighbours, b its neighbours holding enemy strings
// other than single stones in atari, r the last of the other empty neighbours.
void eval_dead_ends_junction(int e, int j, int c, int a, int b, uint16_t d, int r, int L);

// ---- Final score and dead stones --------------------------------------------------------

// Per point of the board, what score_game found.
using score_map = std::array<int32_t, MAX_POINTS>;
// Status of a point: the territory of an empty point, or a stone.
inline constexpr int32_t SCORE_BLACK = 0;
inline constexpr int32_t SCORE_WHITE = 1;
inline constexpr int32_t SCORE_NEUTRAL = 2;
inline constexpr int32_t SCORE_STONE = 3;
// What a reading at scoring time found of a string's army: nothing, or that it lives or
// dies whatever the side to move.
inline constexpr uint8_t SCORE_READ_NONE = 0;
inline constexpr uint8_t SCORE_READ_ALIVE = 1;
inline constexpr uint8_t SCORE_READ_DEAD = 2;
// String index domain: the verdicts of the readings of the last score_game, which
// empties them before it calls hooks.score_settle; valid until the next move.
inline constinit std::array<uint8_t, MAX_STRINGS> score_read{};
// The final score in whole points, White positive, with komi added as komi_fiftieths
// / 50 cut toward zero; fills status and dead (1 for a stone judged dead) for every
// point of the board. The third argument is not read (callers pass -1). With
// hooks.score_settle set, the armies the classes leave in doubt are read first; the
// influence the count reads follows the score's own view of every string, and the
// evaluation's influence and territory are rebuilt as they were before it returns.
int score_game(int rules_kind, int handicap, int unused, score_map& status, score_map& dead);
// Whether string s counts as dead for the score: the reading's verdict on its army when
// there is one; else its army is of class 16 or above, unless it is CAPTURED, or
// threatened with at most two stones, and every neighbour army (there is at least one)
// is itself dead for the score by its verdict or its class.
bool string_is_dead(int s);
// Whom point p counts for: SCORE_BLACK, SCORE_WHITE or SCORE_NEUTRAL (a stone counts
// for the other colour when dead, for its own under the area rules kinds).
int score_point_owner(int rules_kind, int p);
// 1 when a diagonal neighbour of p holds a stone of color whose string's class is
// below 16.
int touches_live_string(int p, int color);

// Shape map, distance map and territory.

// The shape map's classes (point_shape, point_owner: board/state.h): 0 a stone, 1 an
// empty point next to stones of both colours, 2..8 an empty point enclosed by stones
// of its owner's colour (2 per wall or board edge, 1 per empty neighbour enclosed by
// the same colour), SHAPE_OPEN an empty point next to no stone. SHAPE_MARK only while
// a class is recomputed.
inline constexpr int8_t SHAPE_MARK = 10;
// Recomputes the class of the empty point p, which holds SHAPE_MARK and an owner, from
// its neighbours other than skip (the stone about to leave, or NOSQUARE), and counts p
// for each neighbour enclosed by its owner's colour.
void shape_update_point(int p, int skip);

// Eye record index domain (1..MAX_EYES - 1): the colour that owns the eye.
inline constinit std::array<int8_t, MAX_EYES> eye_color{};

// Distance map: per empty point and colour, the steps over empty points to the nearest
// stone of that colour that is not CAPTURED, as far as the opponent's stones let the
// wave through; DIST_NONE beyond DIST_STEPS steps and on stones.
inline constexpr uint8_t DIST_NONE = 40;
inline constexpr int DIST_STEPS = 10;
// One frontier head per point slot, and five spare.
inline constexpr int DIST_FRONTIER_HEADS = 368;
static_assert(DIST_FRONTIER_HEADS >= MAX_POINTS && DIST_NONE > DIST_STEPS);
inline constinit std::array<uint8_t, MAX_POINT_COLORS> dist_to_color{}; // at 2p + colour
inline constinit std::array<uint16_t, MAX_POINT_COLORS> dist_source{};  // at 2p + colour: the stone whose wave set it last; NOSQUARE none
// Per stone point: the empty points its wave reached in its last step; held from one
// run to the next, given back at the start of the next run.
inline constinit std::array<cell_list, DIST_FRONTIER_HEADS> dist_frontier{};
// The third evaluation pass: recomputes the whole distance map, and queues on
// eye_dirty_points each point that may have become or stopped being an eye point.
void update_distance_map();

// ---- Point owners, influence and territory ---------------------------------------

// Point index domain, at 2p + colour: the influence spread by the strings of each
// colour. influence is rebuilt by update_influence (scaled by the edge class of each
// point), scoring_influence by update_scoring_influence; both 0 on stones.
inline constinit std::array<int16_t, MAX_POINT_COLORS> influence{};
inline constinit std::array<int16_t, MAX_POINT_COLORS> scoring_influence{};

// Eighths of an owner's life that an enclosed point is worth, by its shape class 0..8.
inline constexpr std::array<int32_t, 9> shape_territory_eighths = {1, 1, 2, 4, 8, 8, 8, 8, 8};

// The ninth evaluation pass: every contested or well enclosed empty point (shape class
// 1, or 4 and above) goes to the weakest string next to it, a threatened string first,
// then the one of highest class.
void update_point_owners();
// The tenth pass: rebuilds influence from every string not lost to a strong enemy,
// turns it into point_territory and keeps territory_total. forced is a sorted list of
// string ids whose status is taken reversed (class 15 or below as class 23 with life
// -50, any other as class 7 with life 50); callers pass EOL.
void update_influence(cell_list forced);
// Adds to field (influence or scoring_influence) the influence of the stone at x, taken
// as of class cls (0..25), for color, with table's weights times factor cut toward zero:
// lines along x's neighbours and wedges through its diagonals.
void radiate_from_stone(std::array<int16_t, MAX_POINT_COLORS>& field, int x, int cls, int color,
                        const influence_table& table, double factor);
// Scales influence by each point's edge class, clears the territory of the points that
// are not SHAPE_OPEN and gives the open ones their territory from the influence and the
// distance map; keeps territory_total.
void influence_to_territory();
// The territory of the point p that is not SHAPE_OPEN, -50..50, from its owner's life
// (forced as in update_influence); 0 for a stone or a point without owner, whose
// edge_count and edge_flags it clears.
int point_territory_value(int p, cell_list forced);
// update_influence as the final score sees the strings: forced as there, and every other
// string of class 16 or above, which the score counts dead, spreads with life -50.
void update_influence_for_score(cell_list forced);
// Rebuilds scoring_influence from every active string of a settled class byte (below
// 32), a threatened string at a half or a quarter; forced strings count as class 25
// (class below 16) or 1. No spread for the opponent. Callers pass EOL.
void update_scoring_influence(cell_list forced);

// ---- Connection records, link maintenance, army merge and split ------------------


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
// conn_add_link_d is declared with the game path's calls (the end of this header).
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

// ---- Connection evaluation ------------------------------------------------------------

// Reading limits of the connection evaluators by play_level: depth, node budget,
// liberty limit (strings with more escape without reading) and breadth of every read.
// The cutting-stone read and link_point_safe use tactic_libs_by_level as their limit,
// every read tac_breadth_by_level (tactics/tactics.h) as its breadth.
inline constexpr std::array<uint8_t, NUM_LEVELS> link_read_depth_by_level = {1, 2, 5, 6, 8, 11, 11};
inline constexpr std::array<uint8_t, NUM_LEVELS> link_read_nodes_by_level = {2, 5, 10, 20, 30, 50, 50};
inline constexpr std::array<uint8_t, NUM_LEVELS> link_read_libs_by_level = {1, 1, 2, 2, 3, 3, 3};

// The point dx columns and dy rows from p; NOSQUARE when that leaves the board. These
// checked steps are inline: the link and eye rules take them at every look around.
inline int point_step(int p, int dx, int dy)
{
    // The sizes are never negative: each bound check is one unsigned compare, the
    // point's a 16-bit one against num_points in memory (points fit int16_t).
    if (static_cast<uint16_t>(p) >= static_cast<uint16_t>(num_points))
        return NOSQUARE;
    int x = point_x[p] + dx;
    int y = point_y[p] + dy;
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(board_size) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(board_size))
        return NOSQUARE;
    return y * board_size + x;
}
// The point one step of off from p: off 0 (p itself), +-1 along the row or
// +-board_size along the column; NOSQUARE when that leaves the board (never the wrap
// into the next row), when p is not on it, or for any other off. offset_steps takes k
// such steps.
inline int offset_step(int p, int off)
{
    if (off == 0)
        return p >= 0 && p < num_points ? p : NOSQUARE;
    if (off == 1 || off == -1)
        return point_step(p, off, 0);
    if (off == board_size || off == -board_size)
        return point_step(p, 0, off > 0 ? 1 : -1);
    return NOSQUARE;
}
inline int offset_steps(int p, int off, int k)
{
    for (int i = 0; i < k && p != NOSQUARE; i++)
        p = offset_step(p, off);
    return p;
}
// The point beyond a seen from b (2a - b on the board's rows and columns); NOSQUARE
// off the board or when either point is not on it.
inline int point_beyond(int a, int b)
{
    if (static_cast<uint16_t>(a) >= static_cast<uint16_t>(num_points) ||
        static_cast<uint16_t>(b) >= static_cast<uint16_t>(num_points))
        return NOSQUARE;
    return point_step(a, point_x[a] - point_x[b], point_y[a] - point_y[b]);
}

// Cut tests: the cutter (the other colour of col) and col play the given points on
// the reading path; the moves and reads register under depid (2000 + the record for
// the connection evaluation, NOSTRING for nothing). Each answers 1 when the cut stands
// and leaves the board, move_count, ko_point and board_hash as it found them.
int cut_test_three_moves(int x, int y, int z, uint16_t depid, int col);
int cut_test_two_strings(int x, int y, int z, uint16_t depid, int col);
int cut_test_exchange(int s, int p, int q, uint16_t depid, int col);
int cut_test_prevented(int a, int x, int y, int z, uint16_t depid, int col);

// Evaluators of one record c of colour col, handed its second string s2 (X) first and
// its first string s1 (Y); each returns the strength and registers what it looked at
// under depid (2000 + c). type, where given, receives the shape code.
int eval_one_shared_lib(int s2, int s1, int col, int c, uint16_t depid, int& type);
int eval_two_diagonal_libs(int c, int p1, int p2, int col);
// points, when given, receives a new list: the strong diagonal points, else the weak ones.
int eval_link_d(int s2, int s1, int col, int c, uint16_t depid, cell_list* points);
int eval_many_link_b(int s2, int s1, int col, int c, uint16_t depid);
// 1 when string x has another one-liberty record, not straight, to a string next to
// the enemy string k, whose liberty the cutter can use.
int conn_other_weak_link(int c, int x, int k, int col);

// Link points: 1 when the other colour cannot play p and live, 2 only through a ko,
// 0 when it can; depid NOSTRING registers nothing.
int link_point_safe(int p, int col, uint16_t depid);
// The one kind-B point of record conn: the strength, with the points that make or
// break the link in p1 and p2. Registers nothing.
int eval_link_b_one(int conn, int16_t& p1, int16_t& p2, uint16_t depid);
// Kind-A point a of record conn: the strength, the key point in p1 and a second point
// or NOSQUARE in p2.
int eval_link_a_one(int conn, int a, int16_t& p1, int16_t& p2, uint16_t depid);
// A point from which the shared liberty p of s1 and s2 can be attacked; NOSQUARE none.
int find_cut_point(int s1, int s2, int p);

// Line links of two or more points (X = conn_string2, Y = conn_string1).
int eval_two_link_a(int X, int Y, int col, int c, int a1, int a2, uint16_t depid, int& type, int flag);
int eval_many_link_a(int c, int col, int X, int Y, uint16_t depid);
int eval_two_space_jump(int X, int Y, int a1, int a2, int c, uint16_t depid);
int eval_jump_under_attack(int p, int q, uint16_t depid, int col);
int eval_two_link_b(int X, int Y, int col, int c, uint16_t depid, int& type);
int eval_jump_midpoint(int X, int Y, int col, int c, int b1, int b2, int16_t& key, uint16_t depid);
int eval_far_knight_b(int X, int Y, int col, int c, int b1, int b2, int step, uint16_t depid);
int eval_far_knight_c(int X, int Y, int col, int c, int c1, int c2, int step, uint16_t depid);
int eval_link_c(int X, int Y, int col, int c, uint16_t depid, int& type);

// ---- New game and the game path's calls ----------------------------------------------

// Position analysis: the records of the evaluation passes that a new game resets
// beyond those the board core declares.

// Distance map: every distance 40, every source NOSQUARE, every frontier EOL.
void dist_clear();
// Eye records: amounts and types 0, vital-point lists EOL (points and point_eye are the
// board core's).
void eye_clear_records();
// Per-army values of the army and life passes 0, their point fields NOSQUARE, and life
// source record 0 with amounts 0 and kind 7.
void army_clear_values();
// Point owners, influence and territory: per-point values and territory_total 0.
void influence_clear();
// Edge analysis: edge_owner 2 and the dirty box empty.
void edge_clear();
// Connection records: strings and key NOSTRING, type and strength 0, watch and link
// point lists EOL, the line-of-sight table empty (counts and indexes are the board
// core's).
void conn_clear_records();

// Position analysis: the incremental maintenance the game path and the take-back call
// at fixed moments of a move.

// Shape map: after a stone was put on p; before the stone on p is taken off.
void shape_stone_added(int p);
void shape_stone_removed(int p);
// Connection links. conn_stone_added: a stone now stands on p. conn_string_links: the
// stone on p belongs to s; adds the links its liberties and diagonals give s.
// conn_point_filled: p, empty until now, holds a stone. conn_rebuild: a was absorbed by
// b. conn_remove_link_d: d leaves every diagonal link of s. conn_stone_removed: the
// stone on p is about to leave (colour EMPTY on a take-back, else the captured
// string's). conn_restore_after_removal: p was just emptied; s is the string the stone
// belonged to, NOSTRING on a take-back. conn_drop_stale_links: the stone on p no
// longer belongs to s. conn_add_link_d: a diagonal link between u and s through d.
// conn_rescan_point: the stone on p went back from s to t.
void conn_stone_added(int p);
void conn_string_links(int p, int s);
void conn_point_filled(int p);
void conn_rebuild(int a, int b);
void conn_remove_link_d(int s, int d);
void conn_stone_removed(int p, int color);
void conn_restore_after_removal(int p, int s);
void conn_drop_stale_links(int p, int s);
void conn_add_link_d(int u, int s, int d);
void conn_rescan_point(int t, int s, int p);
// String status marks: queues every result registered on s's stones and liberties.
void mark_string_results(int s);
