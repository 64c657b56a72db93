// The explanations of a group: the sentences for its aliveness class, chosen by a table
// of facts about its army, and the small army queries offered beside them.
//
// Each class has a row of steps; a step logs its sentence when the facts it looks at
// (need) have the values it wants. The facts a row looks at are found once, before its
// steps, and only those: finding the weak neighbours or the neighbours' classes builds
// lists, and the life evaluation runs only where the row asks for it.
#include <algorithm>
#include <cstring>

#include "analysis/analysis.h"
#include "board/levels.h"
#include "board/point_text.h"
#include "lifedeath/lifedeath.h"
#include "movegen/displays.h"
#include "platform/log.h"

namespace {

constexpr int GROUP_TEXT_PAGE = 25;
constexpr int WHOLE_EYE_STRING = 52;
constexpr int EXPLAIN_LEVEL = 5;

// Facts about the army of the explained string.
enum group_fact : uint16_t {
    TWO_EYES = 1 << 0,        // two or more whole eyes
    ONE_EYE = 1 << 1,         // exactly one whole eye
    EYES_COUNTED_16 = 1 << 2, // the army pass counted two eyes or more
    MAKE_POINT = 1 << 3,      // the life evaluation found a point that makes an eye
    WEAK_NBRS = 1 << 4,       // weak neighbour armies worth fighting
    RUN_ABOVE_1 = 1 << 5,     // running value above 1
    RUN_3 = 1 << 6,           // running value 3 or more
    NBR_CLASS_4 = 1 << 7,     // a neighbour army whose key string has class 4
    NBR_CLASS_5 = 1 << 8,
    NBR_CLASS_20 = 1 << 9,
    NO_WEAK_COUNT = 1 << 10,  // the army-life pass counted no weak neighbour
    ROOM_2 = 1 << 11,         // the liberty room reaches 2
    FAR_RUN = 1 << 12,        // the best running list lies past category 8
};

struct group_step {
    uint16_t need;
    uint16_t want;
    int8_t text; // the sentence of page GROUP_TEXT_PAGE; -1 ends the row
};

constexpr int GROUP_STEPS = 6;
struct group_row {
    uint8_t life_evals; // runs of the life evaluation before the steps
    uint16_t eval_need; // and the facts under which they run
    uint16_t eval_want;
    std::array<group_step, GROUP_STEPS> steps;
};

constexpr group_step ALWAYS(int text)
{
    return {0, 0, static_cast<int8_t>(text)};
}
constexpr group_step WHEN(uint16_t facts, int text)
{
    return {facts, facts, static_cast<int8_t>(text)};
}
constexpr group_step UNLESS(uint16_t facts, int text)
{
    return {facts, 0, static_cast<int8_t>(text)};
}
constexpr group_step END = {0, 0, -1};

constexpr group_row row(std::array<group_step, GROUP_STEPS> steps, int life_evals = 0)
{
    return {static_cast<uint8_t>(life_evals), 0, 0, steps};
}

constexpr uint16_t EYE_FACTS = TWO_EYES | ONE_EYE;
constexpr uint16_t ONE_EYE_COUNTED = ONE_EYE | EYES_COUNTED_16;
constexpr uint16_t ONE_EYE_MAKE = ONE_EYE | EYES_COUNTED_16 | MAKE_POINT;

constexpr group_row SETTLED_ROW = row({ALWAYS(50), END, END, END, END, END});

// The sentences by aliveness class.
constexpr std::array<group_row, ALIVENESS_CLASSES> group_rows = {{
    SETTLED_ROW,
    // 1: the life evaluation runs only for one whole eye short of two counted eyes.
    {1, ONE_EYE_COUNTED, ONE_EYE,
     {ALWAYS(0), WHEN(TWO_EYES, 1), WHEN(ONE_EYE_COUNTED, 2), {ONE_EYE_MAKE, ONE_EYE, 4},
      {ONE_EYE_MAKE, ONE_EYE | MAKE_POINT, 3}, UNLESS(EYE_FACTS, 5)}},
    row({UNLESS(EYE_FACTS, 49), WHEN(ONE_EYE_COUNTED, 48), WHEN(TWO_EYES, 50), {ONE_EYE_COUNTED, ONE_EYE, 50}, END, END}),
    row({WHEN(ONE_EYE, 46), UNLESS(ONE_EYE, 47), END, END, END, END}, 2),
    row({WHEN(NBR_CLASS_4, 44), UNLESS(NBR_CLASS_4, 45), END, END, END, END}),
    row({WHEN(NBR_CLASS_20, 42), UNLESS(NBR_CLASS_20, 43), END, END, END, END}),
    row({ALWAYS(39), WHEN(ONE_EYE, 40), UNLESS(ONE_EYE, 41), END, END, END}, 1),
    row({ALWAYS(37), WHEN(ONE_EYE, 38), END, END, END, END}),
    row({ALWAYS(34), WHEN(ROOM_2, 35), UNLESS(ROOM_2, 36), END, END, END}, 1),
    row({WHEN(WEAK_NBRS, 30), WHEN(WEAK_NBRS, 31), WHEN(WEAK_NBRS | RUN_3, 32), UNLESS(WEAK_NBRS, 33), END, END}),
    row({ALWAYS(29), END, END, END, END, END}),
    row({WHEN(NO_WEAK_COUNT, 28), UNLESS(NO_WEAK_COUNT, 27), END, END, END, END}),
    row({ALWAYS(26), END, END, END, END, END}, 1),
    row({WHEN(WEAK_NBRS, 20), WHEN(WEAK_NBRS | RUN_ABOVE_1, 22), {WEAK_NBRS | RUN_ABOVE_1, WEAK_NBRS, 21},
         UNLESS(WEAK_NBRS, 23), {WEAK_NBRS | RUN_ABOVE_1, RUN_ABOVE_1, 25}, UNLESS(WEAK_NBRS | RUN_ABOVE_1, 24)}),
    row({ALWAYS(19), END, END, END, END, END}),
    row({ALWAYS(18), END, END, END, END, END}),
    row({WHEN(FAR_RUN, 17), UNLESS(FAR_RUN, 16), END, END, END, END}),
    row({WHEN(WEAK_NBRS, 13), WHEN(WEAK_NBRS, 14), UNLESS(WEAK_NBRS, 15), END, END, END}),
    row({ALWAYS(12), END, END, END, END, END}),
    row({ALWAYS(11), END, END, END, END, END}),
    row({WHEN(NBR_CLASS_5, 9), UNLESS(NBR_CLASS_5, 10), END, END, END, END}),
    row({ALWAYS(8), END, END, END, END, END}),
    row({ALWAYS(7), END, END, END, END, END}),
    SETTLED_ROW,
    SETTLED_ROW,
    row({ALWAYS(6), END, END, END, END, END}),
}};

// The facts a row looks at, its life-evaluation condition included.
uint16_t row_needs(const group_row& r)
{
    uint16_t need = r.eval_need;
    for (const group_step& step : r.steps)
        need |= step.need;
    return need;
}

// The army of string s; NOARMY for none.
int army_of(int s)
{
    return s >= 0 && s < string_count && is_army(string_army[s]) ? string_army[s] : NOARMY;
}

bool board_point(int p)
{
    return p >= 0 && p < num_points;
}

// The eye records of army a worth a whole eye.
int whole_eyes(int a)
{
    int n = 0;
    for (uint16_t c = army_eyes[a]; c != EOL; c = list_next[c])
        if (list_value[c] < MAX_EYES && eye_val[list_value[c]] >= EYE)
            n++;
    return n;
}

// 1 when a neighbour army of a has a key string of class cls.
bool nbr_of_class(int a, int cls)
{
    for (uint16_t c = army_nbrs_of(a); c != EOL; c = list_next[c]) {
        const int s = army_first_string_checked(list_value[c]);
        if (s != NOSTRING && aliveness_class(string_aliveness[s]) == cls)
            return true;
    }
    return false;
}

// The liberty room of army a: its liberties outside enclosed shapes with running room,
// those of full weight counted alone, the others by their weight (the shared weight for
// a liberty that opens wide), at least the best weight plus the lone ones.
int liberty_room(int a)
{
    int ones = 0;
    int sum = 0;
    int best = 0;
    for (uint16_t c = army_libs[a]; c != EOL; c = list_next[c]) {
        const int l = list_value[c];
        const int shape = point_shape[l];
        if (shape >= 6 && shape <= 8)
            continue;
        const int v = lib_room_value(a, l);
        if (v < 0 || v >= ARMY_RUN_LISTS)
            continue;
        const int weight = run_list_weight[v];
        if (weight == 1) {
            ones++;
        } else {
            const int empty = point_empty_nbrs[l];
            const bool opens = (empty == 3 && shape > 2) || (empty == 2 && shape > 4);
            sum += opens ? run_shared_weight[v] : weight;
        }
        best = std::max(best, weight);
    }
    ones = std::min(ones, 2);
    if (sum < 3)
        sum += ones;
    return std::max(sum, best + ones);
}

// The first non-empty running list of army a; ARMY_RUN_LISTS when all are empty.
int best_run_category(int a)
{
    for (int c = 0; c < ARMY_RUN_LISTS; c++)
        if (army_run_lists[a][c] != EOL)
            return c;
    return ARMY_RUN_LISTS;
}

// The facts of need about army a (NOARMY: none hold) but MAKE_POINT.
uint16_t army_facts(int a, uint16_t need)
{
    if (!is_army(a))
        return 0;
    uint16_t facts = 0;
    auto set = [&](uint16_t fact, bool holds) {
        if ((need & fact) && holds)
            facts |= fact;
    };
    if (need & EYE_FACTS) {
        const int eyes = whole_eyes(a);
        set(TWO_EYES, eyes >= 2);
        set(ONE_EYE, eyes == 1);
    }
    set(EYES_COUNTED_16, army_eye_sum[a] >= 2 * EYE);
    if (need & WEAK_NBRS)
        set(WEAK_NBRS, has_weak_neighbours(a) != 0);
    set(RUN_ABOVE_1, army_run_value[a] > 1);
    set(RUN_3, army_run_value[a] >= 3);
    if (need & NBR_CLASS_4)
        set(NBR_CLASS_4, nbr_of_class(a, 4));
    if (need & NBR_CLASS_5)
        set(NBR_CLASS_5, nbr_of_class(a, 5));
    if (need & NBR_CLASS_20)
        set(NBR_CLASS_20, nbr_of_class(a, 20));
    set(NO_WEAK_COUNT, army_weak_nbr_count[a] == 0);
    if (need & ROOM_2)
        set(ROOM_2, liberty_room(a) >= 2);
    set(FAR_RUN, best_run_category(a) > 8);
    return facts;
}

// The point's text without its closing blank.
std::array<char, POINT_TEXT_SIZE> vertex_text(int p)
{
    std::array<char, POINT_TEXT_SIZE> text{};
    point_text(p, text.data());
    char* end = text.data() + std::strlen(text.data());
    while (end > text.data() && end[-1] == ' ')
        *--end = '\0';
    return text;
}

} // namespace

void explain_group(int point, int s)
{
    (void)point;
    if (s < 0 || s >= string_count)
        return;
    run_eval_passes(0);
    const int a = army_of(s);
    const group_row& r = group_rows[aliveness_class(string_aliveness[s])];
    uint16_t facts = army_facts(a, row_needs(r));
    if (is_army(a) && (facts & r.eval_need) == r.eval_want) {
        life_eval_result result;
        for (int i = 0; i < r.life_evals; i++)
            army_life_eval(a, result);
        if (r.life_evals > 0 && board_point(result.best_make_point))
            facts |= MAKE_POINT;
    }
    for (const group_step& step : r.steps) {
        if (step.text < 0)
            break;
        if ((facts & step.need) == step.want)
            log_message(engine_text(GROUP_TEXT_PAGE, step.text));
    }
}

void explain_group_at(int point)
{
    const int s = board_point(point) ? point_string[point] : NOSTRING;
    if (s == NOSTRING) {
        log_message("Not a group!\n");
        return;
    }
    if (!string_active[s]) {
        log_message("Group not active!");
        return;
    }
    set_level(EXPLAIN_LEVEL);
    set_phase_margin();
    explain_group(point, s);
    if (!explain_details || string_threat[s] == 0)
        return;
    const int capture = string_capture_point[s];
    const int save = string_save_point[s];
    if (board_point(capture))
        log_format("Group can be captured by move at %s.", vertex_text(capture).data());
    if (board_point(save) && save != capture && save != ko_point)
        log_format("Group can be saved by move at %s.", vertex_text(save).data());
}

void log_score_line(int color, const char* text, int score)
{
    log_message(text);
    const int s = color == BLACK ? -score : score;
    if (s > 0)
        log_format("White wins by %d", (s + 25) / 50);
    else
        log_format("Black wins by %d", (25 - s) / 50);
}

int string_stone_count(int s)
{
    if (s < 0 || s >= string_count)
        return 0;
    int n = 0;
    for (int st = string_first_stone[s]; st >= 0 && st < MAX_MOVES; st = stone_next[st])
        n++;
    return n;
}

int army_has_eye_point(int s)
{
    const int a = army_of(s);
    if (!is_army(a))
        return 0;
    life_eval_result result;
    army_life_eval(a, result);
    return board_point(result.best_make_point) ? 1 : 0;
}

void army_life_probe(int s)
{
    const int a = army_of(s);
    if (!is_army(a))
        return;
    life_eval_result result;
    army_life_eval(a, result);
}

int count_whole_eyes(int s)
{
    const int a = army_of(s);
    if (!is_army(a))
        return 0;
    int n = 0;
    for (uint16_t c = army_eyes[a]; c != EOL; c = list_next[c]) {
        const int e = list_value[c];
        if (e >= MAX_EYES || eye_val[e] < EYE)
            continue;
        n++;
        for (uint16_t q = eye_points[e]; q != EOL; q = list_next[q])
            engine_text(GROUP_TEXT_PAGE, WHOLE_EYE_STRING);
    }
    return n;
}

void walk_army_stones(int a)
{
    if (!is_army(a))
        return;
    for (uint16_t c = army_strings[a]; c != EOL; c = list_next[c])
        (void)string_stone_count(list_value[c]);
}

int has_weak_neighbours(int a)
{
    if (!is_army(a))
        return 0;
    cell_list weak = weak_neighbour_armies(a);
    const int any = weak != EOL ? 1 : 0;
    list_free(weak);
    return any;
}
