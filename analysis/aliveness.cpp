// Aliveness classes and life values: the class texts, the life value of an army from
// its eyes and running room, the class and values written into its strings, and the
// life-source records; also the new game's reset of every per-army figure.
#include <algorithm>

#include "analysis/analysis.h"
#include "analysis/army_values.h"
#include "analysis/race_memo.h"
#include "analysis/run_lists.h"

// Turns the figures the evaluation has gathered about an army (eyes, running room, threat, race
// counts) into two life values from -50 to 50, one with its own side moving first and one with the
// opponent first. army_set_alive writes the class into the army's strings, has life_values work
// out the pair from those figures and the tables read in life_of, then stores the pair and moves
// life_total by the change. army_life_values gives the same pair without storing it. The per-army
// figures must be current before either call; army_clear_values puts them back to their empty
// state.
const std::array<const char*, ALIVENESS_CLASSES> aliveness_text = {
    "New group",
    "Unconditionally alive - has two eyes, or enough territory to make two eyes, or several ways to make second eye",
    "Alive with barely 2 eyes in territory",
    "Exactly two ways to make two eyes",
    "Alive.  At least a seki",
    "Alive since can win fight against adjacent group",
    "Can live or run away",
    "Can run easily, no eyes",
    "Unsettled.  Can live in one move or maybe run away",
    "Unsettled, but likely will win fight against adjacent group",
    "Need to fill ko to live",
    "Running fight between this group and adjacent group",
    "Lives or dies in one move, surrounded",
    "Unsettled, in fight with enemy group, one will likely die",
    "Need to run away to live",
    "Need to take ko and connect to live",
    "Weak, almost surrounded",
    "Unsettled, likely will lose fight against adjacent group",
    "Surrounded, probably dead, but might get two eyes",
    "Surrounded, probably dead, but has some eye potential",
    "Dead, loses fight to adjacent group",
    "Dead, surrounded, slight eye potential",
    "Dead, surrounded, no eyes",
    "bad value",
    "Unused",
    "Tactically captured, even if move first",
};

namespace {

// Life values run from dead to alive.
constexpr int LIFE_MAX = 50;
constexpr int LIFE_MIN = -50;
// Race counts count for at most this many liberties.
constexpr int RACE_COUNT_CAP = 30;
// Eye counts from which spare sources and eye potential count.
constexpr int SPARE_EYES_MIN = 12;
// In eighths of an eye, so 12 is one and a half eyes and 16 is two.
constexpr int EYE_POT_ALIVE = 16;

int clamp_life(int v)
{
    return std::clamp(v, LIFE_MIN, LIFE_MAX);
}

} // namespace

int eye_value_by_count(int count)
{
    // A count outside the table reads its nearest end: 45 gives entry 40, which is 26 eighths, and
    // -3 gives 0.
    return eye_value_by_min[std::clamp(count, 0, EYE_VALUE_COUNT_MAX)];
}

namespace {

// life_from, inline for the several values of army_life_values.
[[gnu::always_inline]] inline int life_of(int e, int r)
{
    // Counts are sums of non-negative amounts; a negative one reads as none.
    e = std::max(e, 0);
    r = std::max(r, 0);
    // Room above 20 reads entry 16, not 20, so more room can score lower: without an eye, r = 20
    // gives 50 but r = 21 gives 45.
    if (r > LIFE_RUN_MAX)
        r = LIFE_RUN_BEYOND;
    // The two table values are added, then cut: e = 8 with r = 5 gives -25 + 15 = -10, while e =
    // 12 with r = 8 gives 20 + 40 = 60, cut to 50.
    int v = life_by_eyes[std::min(e, LIFE_EYES_MAX)];
    if (e < EYE)
        v += life_by_run_no_eye[r];
    else if (e < 2 * EYE)
        v += life_by_run_one_eye[r];
    else
        v += life_by_run_two_eyes[r];
    return clamp_life(v);
}

} // namespace

int life_from(int e, int r)
{
    return life_of(e, r);
}

namespace {

// army_life_values, inline for army_set_alive.
[[gnu::always_inline]] inline void life_values(int army, int cls, int base, int second, std::array<int32_t, 2>& pair)
{
    pair = {base, base};
    int fs = army_first_string(army);
    int threat = fs == NOSTRING ? 0 : string_threat[fs];

    int e1 = army_owner_first_eyes(army);
    int run = army_run_value[army];
    int link = army_link_run[army];
    // A link gain of 1 counts only when the army has no running value of its own: run 5 stays 5
    // with link 1 and becomes 7 with link 2.
    int r1 = (link > 1 || run == 0) ? run + link : run;
    int e2;
    int r2;
    if (threat == 0) {
        e2 = army_make_after_break[army] + army_capture_eyes[army] + army_eye_total[army] + army_link_eyes[army];
        if (e2 >= SPARE_EYES_MIN)
            e2 += army_spare_sources[army];
        r2 = link + run;
    } else {
        // A threatened army is credited only with the eyes in army_eye_total and no room; the
        // later correction of r2 is skipped for it too.
        e2 = army_eye_total[army];
        r2 = 0;
    }

    int sumw = 0;
    int maxd = link;
    int best = 0;
    int second_best = 0;
    // Most armies have no running lists.
    if (army_has_run_lists(army)) {
        for (int k = 0; k < ARMY_RUN_LISTS; k++) {
            cell_list l = army_run_lists[army][k];
            if (l == EOL)
                continue;
            sumw += run_list_weight[k];
            maxd = std::max(maxd, run_list_weight[k] - run_list_deduct[k]);
            int v = run_value_by_category[k];
            if (v > best) {
                // A category with two or more points still offers its value after one is taken, so
                // it supplies the second best as well; otherwise the former best moves down.
                second_best = list_next[l] != EOL ? v : best;
                best = v;
            } else if (v > second_best) {
                second_best = v;
            }
        }
    }
    if (threat == 0) {
        if (maxd > link) {
            // r2 ends as the total room less its largest single part, a link gain or one list.
            // With link 2, run 9 and points in lists 0 and 3, sumw is 14 and maxd 5, so r2 = 11 +
            // 5 - 5 = 11.
            if (sumw > run)
                r2 += sumw - run;
            r2 -= maxd;
        } else {
            r2 -= link;
        }
    }
    r1 += best;

    int v1 = life_of(e1, run);
    int vf = std::max(life_of(e2, r1), v1);
    // Once weak neighbours' eyes and e1 together reach 16 eighths, two eyes, the value is at least
    // 15.
    if (vf < 15 && army_weak_nbr_eyes[army] + e1 > 15)
        vf = 15;
    int eyes = army_eye_total[army];

    // The race count against no army matters only from a second value above -40.
    int count_gain = 0; // what the count adds to the second value
    if (second > -40) {
        race_counts r = semeai_counts(army, NOARMY);
        int c1 = std::min(r.min, RACE_COUNT_CAP);
        int c3 = std::min(r.second, RACE_COUNT_CAP);
        if (c3 > 5)
            vf += c3 - 5;
        count_gain = c1 - 10;
    } else {
        // The counts are not needed here, but this leaves the link-read traces and army_nbrs lists
        // that counting leaves, so they do not depend on second.
        semeai_count_traces(army);
    }
    bool eye_pot = army_eye_pot[army] >= EYE_POT_ALIVE;
    if (eye_pot)
        vf = std::max(vf, 45);
    vf = std::min(vf, LIFE_MAX);
    // second closes part of the gap to 50: nothing at -50, all of it at 50. A vf of 10 with second
    // 0 becomes 10 + 40 * 50 / 100 = 30.
    vf += (LIFE_MAX - vf) * (second + 50) / 100;
    vf = clamp_life(vf);
    // The second value, worked out only for the classes that read it.
    auto second_value = [&] {
        int v3 = life_of(e1, r2);
        int vs = life_of(e2, run + best);
        int v5 = std::max(life_of(eyes, r2 + second_best), v3);
        // The opponent gets the worse of two outcomes for the army: full eyes with its best run,
        // or reduced room with the eyes it has left.
        vs = std::min(vs, v5) + count_gain;
        if (eye_pot)
            vs = std::max(vs, -30);
        if (second > LIFE_MIN)
            vs += (LIFE_MAX - vs) * (second + 50) / 100;
        // Applied last, so neither eye potential nor second can lift a threatened army above -17,
        // or above -50 at threat 2.
        if (threat == 2)
            vs = LIFE_MIN;
        else if (threat == 1)
            vs = std::min(vs, -17);
        return clamp_life(vs);
    };

    switch (cls) {
    case 1:
    case 4:
    case 5:
        pair = {LIFE_MAX, LIFE_MAX};
        break;
    case 0:
    case 2:
    case 3:
    case 6:
    case 7:
        pair = {LIFE_MAX, second_value()};
        break;
    case 9:
        pair = {vf, std::max(second, second_value())};
        break;
    // An even fight spreads 40 to each side of second: with second -10 the own side gets at least
    // 30, and the opponent's floor is -50.
    case 13:
        pair = {std::min(std::max(second + 40, vf), LIFE_MAX), std::max({second - 40, second_value(), LIFE_MIN})};
        break;
    // A fight likely lost never rises above 0: second -30 offers -10, and second -20 offers 10,
    // cut to 0.
    case 17:
        pair = {std::min(std::max(2 * second + 50, vf), 0), LIFE_MIN};
        break;
    case 8:
    case 11:
    case 12:
    case 14:
    case 16:
        pair = {vf, second_value()};
        break;
    case 10:
        pair = {vf, std::max(second_value(), -17)};
        break;
    case 15:
        pair = {std::min(vf, 17), second_value()};
        break;
    default:
        pair = {vf, LIFE_MIN};
        break;
    }
    // The own side moving first must not be worse off than moving second, so a crossed pair
    // becomes its mean: {10, 20} gives {15, 15}.
    if (pair[0] < pair[1])
        pair[0] = pair[1] = (pair[0] + pair[1]) / 2;
}

} // namespace

int owner_first_eyes(int army)
{
    return army_owner_first_eyes(army);
}

void army_life_values(int army, int cls, int base, int second, std::array<int32_t, 2>& pair)
{
    life_values(army, cls, base, second, pair);
}

void army_set_alive(int army, int cls, int base, int second)
{
    if (army == NOARMY)
        return;
    // The classes go in before life_values runs, because the race counts it asks for depend on
    // them; the memos are dropped first so that no count made under the old captured state is
    // reused. The test takes the whole byte, so CAPTURED_RELEASED counts as not captured.
    for (uint16_t c = army_strings[army]; c != EOL; c = list_next[c]) {
        uint8_t& now = string_aliveness[list_value[c]];
        // Race counts and the link reads see a class only as CAPTURED or not.
        if ((now == CAPTURED) != (cls == CAPTURED)) {
            race_memo_drop();
            link_break_drop();
        }
        now = static_cast<uint8_t>(cls);
    }
    std::array<int32_t, 2> pair;
    life_values(army, cls, base, second, pair);
    int mean = (pair[0] + pair[1]) / 2;
    for (uint16_t c = army_strings[army]; c != EOL; c = list_next[c]) {
        uint16_t s = list_value[c];
        string_base_life[s] = base;
        string_life_values[s] = pair;
        string_second_life[s] = second;
        // Only the change from the stored mean is added, so string_mean_life must be updated after
        // this line and nowhere without life_total. A pair {50, -17} has mean 16; a three-stone
        // string coming from 0 moves the total by 48 times its colour's sign.
        life_total += color_sign[string_color[s]] * string_size[s] * (mean - string_mean_life[s]);
        string_mean_life[s] = static_cast<int8_t>(mean);
    }
}

int add_life_source(int army, int kind, int target, int lo, int hi)
{
    return army_add_life_source(army, kind, target, lo, hi);
}

void army_clear_values()
{
    army_run_value.fill(0);
    army_link_run.fill(0);
    army_eye_total.fill(0);
    army_eye_sum.fill(0);
    army_best_make.fill(0);
    army_make_after_break.fill(0);
    army_capture_eyes.fill(0);
    army_capture_eyes_max.fill(0);
    army_link_eyes.fill(0);
    army_spare_sources.fill(0);
    army_ko_eyes.fill(0);
    army_weak_nbr_eyes.fill(0);
    army_eye_pot.fill(0);
    army_score.fill(0);
    army_min_eyes.fill(0);
    army_weak_nbr_count.fill(0);
    army_extra_eyes.fill(0);
    army_second_make.fill(0);
    army_best_make_max.fill(0);
    army_link_eye_pot.fill(0);
    army_spare_ways.fill(0);
    // Point 0 is a real board point, so an empty point field needs NOSQUARE rather than 0.
    army_best_make_point.fill(NOSQUARE);
    army_second_make_point.fill(NOSQUARE);
    army_best_break_point.fill(NOSQUARE);
    army_second_break_point.fill(NOSQUARE);
    army_make_after_break_point.fill(NOSQUARE);
    army_pass_nodes = 0;
    life_sources.fill({0, 0, 0, SOURCE_NONE, 0});
    // Ids start at 1 because add_life_source returns 0 for no record.
    life_source_next = 1;
    // The strings' life data goes with their armies'.
    for (auto& pair : string_life_values)
        pair = {0, 0};
    string_base_life.fill(0);
    string_second_life.fill(0);
    string_save_value.fill(0);
    string_kill_value.fill(0);
    army_change_list = EOL;
    max_weakness = 0;
}
