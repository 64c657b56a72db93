// The life evaluation of an army the army pass could not settle by its eyes alone:
// quick tests on its eye records, then its life sources built and valued as moves, and
// the class that follows (1, 2, 3, or undecided).
//
// Design: army_life_eval takes the first LIFE_EVAL_SOURCES sources of the army, newest
// first, and builds each one's make and break points once, kept by point: each point
// of the make (break) union holds the mask of the sources that make (break) there. It then
// values candidate moves in four sweeps: every make point (the owner's best and second
// move), every break point (the attacker's best and second, preferring one that spoils
// a source the best make move uses), every make point again with the best break played
// (what the owner still makes), and the sources nobody used (what is left over). While
// one candidate is valued, each other army it reaches (through a link or a lost
// neighbour) counts once, with its own low and high amounts; those sit in a per-army
// scratch stamped with the candidate's number, so nothing is cleared between
// candidates. Running counts and source amounts are sums that can pass the end of the
// 41-entry tables; every lookup keeps its index within 0..40.
#include <algorithm>
#include <bit>
#include <bitset>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

#include "analysis/analysis.h"
#include "analysis/army_values.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/life_moves.h"
#include "board/work_counts.h"
#include "tactics/tactics.h"

using conn_eval::on_board;

namespace {

// Sources beyond this many of an army's list are not looked at.
constexpr int LIFE_EVAL_SOURCES = 100;
// The most any value of the evaluation is reported as, in eighths.
constexpr int LIFE_EVAL_CAP = 96;
// Eyes from which the quick tests and the class rules count an army as living.
constexpr int TWO_EYES = 2 * EYE;

// Eighths of an eye that a running count (a sum of running amounts) is worth when a
// make or break move gains it, and the bonus for a running count left over.
constexpr int RUN_COUNT_MAX = 40;
constexpr std::array<int16_t, RUN_COUNT_MAX + 1> run_eye_value = {
    0, 2, 4, 8, 10, 12, 16, 17, 18, 19, 20, 20, 20, 20, 20, 20, 24, 24, 24,
    26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26};
constexpr std::array<int16_t, RUN_COUNT_MAX + 1> run_count_bonus = {
    0, 0, 0, 0, 0, 4, 4, 0, 0, 0, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
static_assert(RUN_COUNT_MAX == EYE_VALUE_COUNT_MAX);

int run_eye_value_at(int count)
{
    return run_eye_value[std::clamp(count, 0, RUN_COUNT_MAX)];
}
int run_count_bonus_at(int count)
{
    return run_count_bonus[std::clamp(count, 0, RUN_COUNT_MAX)];
}

int16_t to_field(int v)
{
    return static_cast<int16_t>(std::clamp<int>(v, std::numeric_limits<int16_t>::min(),
                                                std::numeric_limits<int16_t>::max()));
}

using point_set = conn_eval::point_bits;
using eye_set = std::bitset<MAX_EYES>;

using conn_eval::point_words;

// One source of the army, as the army's list holds it; its make and break points are
// kept by point (source_mask).
using eval_source = life_source;

// Sources by their numbers in the army's list, as two words, walked in ascending order.
struct source_mask {
    static_assert(LIFE_EVAL_SOURCES <= 128);
    std::array<uint64_t, 2> w;
    void clear() { w = {0, 0}; }
    void set(int i) { w[static_cast<size_t>(i >> 6)] |= uint64_t{1} << (i & 63); }
    void reset(int i) { w[static_cast<size_t>(i >> 6)] &= ~(uint64_t{1} << (i & 63)); }
    bool test(int i) const { return (w[static_cast<size_t>(i >> 6)] >> (i & 63)) & 1; }
    source_mask operator&(const source_mask& o) const { return {{w[0] & o.w[0], w[1] & o.w[1]}}; }
    source_mask without(const source_mask& o) const { return {{w[0] & ~o.w[0], w[1] & ~o.w[1]}}; }
    // f(i) for every source i in the mask, lowest first.
    template <class F> void each(F f) const
    {
        for (uint64_t x = w[0]; x != 0; x &= x - 1)
            f(std::countr_zero(x));
        for (uint64_t x = w[1]; x != 0; x &= x - 1)
            f(64 + std::countr_zero(x));
    }
    bool any() const { return (w[0] | w[1]) != 0; }
};
constexpr source_mask NO_SOURCES{{0, 0}};

// The other armies one candidate move reaches, each with a low and a high amount, and
// the sums of those amounts. reset() starts the next candidate. A candidate reaches a
// few armies, so they sit in a short list searched from the front: nothing the size
// of the army numbers is cleared per evaluation or per candidate.
class armies_seen {
public:
    void reset()
    {
        count_ = 0;
        low_sum_ = 0;
        high_sum_ = 0;
    }
    bool seen(int o) const { return find(o) != nullptr; }
    // Sees o with the amounts lo and hi when it is new; false when it was seen already.
    bool see(int o, int lo, int hi)
    {
        if (seen(o))
            return false;
        entries_[static_cast<size_t>(count_++)] = entry{o, lo, hi};
        low_sum_ += lo;
        high_sum_ += hi;
        return true;
    }
    // o's amounts become at least lo and hi.
    void raise(int o, int lo, int hi)
    {
        entry* e = find(o);
        if (e == nullptr) {
            see(o, lo, hi);
            return;
        }
        set(*e, std::max(e->low, lo), std::max(e->high, hi));
    }
    // lo more to o's low amount.
    void add_low(int o, int lo)
    {
        entry* e = find(o);
        if (e == nullptr) {
            see(o, lo, 0);
            return;
        }
        set(*e, e->low + lo, e->high);
    }
    int low_sum() const { return low_sum_; }
    int high_sum() const { return high_sum_; }

private:
    struct entry {
        int army;
        int low;
        int high;
    };
    const entry* find(int o) const
    {
        for (int i = 0; i < count_; i++)
            if (entries_[static_cast<size_t>(i)].army == o)
                return &entries_[static_cast<size_t>(i)];
        return nullptr;
    }
    entry* find(int o) { return const_cast<entry*>(std::as_const(*this).find(o)); }
    void set(entry& e, int lo, int hi)
    {
        low_sum_ += lo - e.low;
        high_sum_ += hi - e.high;
        e.low = lo;
        e.high = hi;
    }
    // Only the first count_ entries are ever read; each army is in the list once.
    std::array<entry, ARMY_SCRATCH_SIZE> entries_;
    int count_ = 0;
    int low_sum_ = 0;
    int high_sum_ = 0;
};

// What one candidate move gathers from the sources it serves.
struct tally {
    int low = 0;
    int high = 0;
    int running = 0;
    int drop = 0;
    bool eye_mark = false;
    source_mask used = NO_SOURCES;
};

// A candidate move and the order its sweep ranks it by: value, then drop, then the
// smaller point.
struct ranked {
    int value = 0;
    int drop = 0;
    int point = NOSQUARE;
    bool beats(const ranked& o) const
    {
        if (value != o.value)
            return value > o.value;
        if (drop != o.drop)
            return drop > o.drop;
        return point < o.point;
    }
};

// The wall colour is_ko_point gives the point; EMPTY for NOSQUARE or no ko point.
int ko_wall(int p)
{
    if (!on_board(p))
        return EMPTY;
    int color = EMPTY;
    return is_ko_point(p, color) ? color : EMPTY;
}

class life_evaluation {
public:
    explicit life_evaluation(int a) : army_(a), own_(army_color(a)), other_(1 - own_) {}

    int run(life_eval_result& r)
    {
        r = life_eval_result{};
        if (own_ == EMPTY)
            return 0;
        build_sources(r);
        value_make_moves(r);
        ko_tie(r);
        value_break_moves(r);
        capture_point_first(r);
        value_make_after_break(r);
        value_spare_sources(r);
        r.make_after_break = std::min(r.make_after_break, LIFE_EVAL_CAP);
        r.second_make = std::min(r.second_make, LIFE_EVAL_CAP);
        r.link_eyes = std::min(r.link_eyes, LIFE_EVAL_CAP);
        r.spare_sources = std::min(r.spare_sources, LIFE_EVAL_CAP);
        r.weak_nbr_eyes = std::min(r.weak_nbr_eyes, LIFE_EVAL_CAP);
        r.ko_eyes = std::min(r.ko_eyes, LIFE_EVAL_CAP);
        r.best_make = std::min(best_.value, LIFE_EVAL_CAP);
        return r.best_make;
    }

private:
    // The ko point, when it touches an enemy stone: no candidate for either side.
    bool enemy_ko(int p) const { return p == ko_point && conn_eval::nbrs_of(p, other_) > 0; }

    // Whether a link source's connection is one with both its strings.
    static bool link_open(const eval_source& s)
    {
        return s.target < MAX_CONNS && conn_string1[s.target] != NOSTRING && conn_string2[s.target] != NOSTRING;
    }
    // The army a link source reaches through such a connection c: the army of the
    // connection's string that is not one of this army's; NOARMY when there is none (as
    // for a connection without both strings).
    int link_army_open(int c) const
    {
        int o = conn_other_army(c, army_);
        return is_army(o) && o != army_ ? o : NOARMY;
    }

    // A lost neighbour n captured: its neighbour armies other than this one, not seen
    // yet, are seen with their eye totals (and potentials); returns the sum of those
    // eye totals.
    int see_lost_neighbour(int n)
    {
        if (!is_army(n))
            return 0;
        int sum = 0;
        for (uint16_t k = army_nbrs_inline(n); k != EOL; k = list_next[k]) {
            int m = list_value[k];
            if (m == army_ || !is_army(m) || seen_.seen(m))
                continue;
            seen_.see(m, army_eye_total[m], army_eye_pot[m]);
            sum += army_eye_total[m];
        }
        return sum;
    }

    // Source i's points in l (board points) put in by_point and the union; l is freed.
    // A point's mask is cleared the first time the union takes the point in.
    void set_from_list(cell_list& l, int i, point_words& all, std::array<source_mask, MAX_POINTS>& by_point)
    {
        uint16_t last = EOL;
        for (uint16_t k = l; k != EOL; last = k, k = list_next[k]) {
            int p = list_value[k];
            if (!on_board(p))
                continue;
            if (!all.test(p)) {
                all.set(p);
                by_point[static_cast<size_t>(p)].clear();
            }
            by_point[static_cast<size_t>(p)].set(i);
        }
        // The walk ended on the last cell: the list goes back from there.
        list_free_walked(l, last);
    }
    // The sources with a make point at p; p is a board point.
    source_mask make_at(int p) const
    {
        return make_union_.test(p) ? make_by_point_[static_cast<size_t>(p)] : NO_SOURCES;
    }

    // Step one: the sources, the links' eyes and the flagged eyes at the eye points.
    void build_sources(life_eval_result& r)
    {
        std::bitset<ARMY_SCRATCH_SIZE> armies_met;
        armies_met.set(army_);
        eye_set flagged_met;
        for (uint16_t k = army_life_sources[army_]; k != EOL && count_ < LIFE_EVAL_SOURCES; k = list_next[k]) {
            int id = list_value[k];
            if (id <= 0 || id >= MAX_LIFE_SOURCES)
                continue;
            const life_source& rec = life_sources[id];
            int i = count_++;
            const eval_source& s = *new (&sources_[i].s) eval_source(rec);
            // A link source's connection is tested once for both link_army and the
            // links' eyes.
            if (s.kind == SOURCE_LINK && !link_open(s)) {
                link_to_[i] = NOARMY;
            } else if (s.kind == SOURCE_LINK) {
                int c = s.target;
                int o = link_army_open(c);
                link_to_[i] = o;
                int key = conn_key[c];
                if (conn_strength[c] == 4 && key != NOSTRING && string_army[key] == army_ && is_army(o) &&
                    !linked_[o]) {
                    linked_.set(o);
                    r.link_eyes += s.lo;
                }
                auto meet = [&](int str) {
                    int b = string_army[str];
                    if (!is_army(b) || armies_met[b])
                        return;
                    armies_met.set(b);
                    // Both eye lists are sorted: one walk of the army's own goes along.
                    uint16_t own = army_eyes[army_];
                    for (uint16_t j = army_eyes[b]; j != EOL; j = list_next[j]) {
                        uint16_t e = list_value[j];
                        while (list_value[own] < e)
                            own = list_next[own];
                        if (list_value[own] != e)
                            r.link_eye_pot += eye_max[e] - eye_val[e];
                    }
                };
                meet(conn_string1[c]);
                meet(conn_string2[c]);
            }
            if (s.lo != 0)
                lo_sources_.set(i);
            if (s.hi == 0)
                continue;
            if (s.kind == SOURCE_EYE_POINT) {
                // The walk of the eyes the point is vital for finds the source's drop
                // too: the largest eye_val - eye_min of the own ones.
                int p = s.target & EYE_POINT_BITS;
                int drop = 0;
                if (on_board(p))
                    for (uint16_t j = point_eye_vital[p]; j != EOL; j = list_next[j]) {
                        int e = list_value[j] & EYE_POINT_BITS;
                        if (e >= MAX_EYES || eye_color[e] != own_)
                            continue;
                        drop = std::max(drop, eye_val[e] - eye_min[e]);
                        // Only the flagged eyes are marked: the others never count.
                        if (eye_flag[e] == 0 || flagged_met[e])
                            continue;
                        flagged_met.set(e);
                        r.ko_eyes += eye_max[e] - eye_val[e];
                    }
                drop_[i] = drop;
            }
            cell_list make = source_make_moves(static_cast<uint16_t>(army_), id);
            cell_list brk = source_break_moves(static_cast<uint16_t>(army_), id);
            set_from_list(make, i, make_union_, make_by_point_);
            set_from_list(brk, i, break_union_, break_by_point_);
        }
    }

    // A kind-1 source met by a candidate: the eye-point mark and the drop.
    void mark_eye_point(int i, tally& t) const
    {
        t.eye_mark = true;
        t.drop = std::max(t.drop, drop_[i]);
    }

    // Step two: every empty make point valued; the best and second make moves.
    void value_make_moves(life_eval_result& r)
    {
        ranked second;
        for (size_t k = 0; k < point_words::WORDS; k++) {
            for (uint64_t x = make_union_.w[k]; x != 0; x &= x - 1) {
                // The unions hold board points only: an occupied one is passed over.
                int m = point_words::at(k, x);
                if (point_string[m] != NOSTRING)
                    continue;
                seen_.reset();
                tally t;
                // Only sources with a high amount have make points. All of them count as
                // used but those of no kind of make move.
                const source_mask& here = make_by_point_[static_cast<size_t>(m)];
                t.used = here;
                here.each([&](int i) {
                    const eval_source& s = sources_[i].s;
                    switch (s.kind) {
                    case SOURCE_LINK: {
                        int o = link_to_[i];
                        if (o == NOARMY || linked_[o]) {
                            t.used.reset(i);
                            return;
                        }
                        seen_.raise(o, s.lo, s.hi);
                        break;
                    }
                    case SOURCE_LOST_NEIGHBOUR: {
                        int add = std::max(s.lo - see_lost_neighbour(s.target), 0);
                        t.low += add;
                        t.high += add;
                        break;
                    }
                    case SOURCE_RUN_SPACE:
                        if (t.eye_mark) {
                            if (s.lo != 0) {
                                t.low++;
                                t.high++;
                            }
                        } else {
                            t.running += s.hi;
                        }
                        break;
                    case SOURCE_RUN_POINT:
                        if (!t.eye_mark)
                            t.running += s.hi;
                        break;
                    case SOURCE_EYE_POINT:
                    case SOURCE_CAPTURED_NEIGHBOUR:
                        t.low += (s.lo + s.hi) / 2;
                        t.high += s.hi;
                        if (s.kind == SOURCE_EYE_POINT)
                            mark_eye_point(i, t);
                        break;
                    default:
                        t.used.reset(i);
                        return;
                    }
                });
                t.low += seen_.low_sum();
                t.high += seen_.high_sum();
                if (t.running != 0) {
                    t.low += 1 + run_eye_value_at(t.running);
                    t.high += 1 + run_eye_value_at(t.running);
                }
                r.best_make_max = std::max(r.best_make_max, t.high);
                if (enemy_ko(m)) {
                    r.ko_eyes += t.low;
                    continue;
                }
                ranked c{t.low, t.drop, m};
                if (c.beats(best_)) {
                    second = best_;
                    second_used_ = best_used_;
                    best_ = c;
                    best_used_ = t.used;
                } else if (c.beats(second)) {
                    second = c;
                    second_used_ = t.used;
                }
            }
        }
        r.best_make_point = best_.point;
        r.second_make = second.value;
        r.second_make_point = second.point;
        second_ = second;
    }

    // Step three: of two make moves of equal value, one at a ko point the owner's
    // stones wall, or the other at one the opponent's wall, the two change places.
    void ko_tie(life_eval_result& r)
    {
        if (best_.value != second_.value)
            return;
        if (ko_wall(best_.point) == own_ || ko_wall(second_.point) == other_) {
            std::swap(best_, second_);
            std::swap(best_used_, second_used_);
            r.best_make_point = best_.point;
            r.second_make_point = second_.point;
        }
    }

    // Step four: every break point valued; the best and second break moves.
    void value_break_moves(life_eval_result& r)
    {
        ranked best;
        ranked second;
        bool best_hits = false;
        for (size_t k = 0; k < point_words::WORDS; k++) {
            for (uint64_t x = break_union_.w[k]; x != 0; x &= x - 1) {
                int b = point_words::at(k, x);
                if (enemy_ko(b))
                    continue;
                seen_.reset();
                tally t;
                // The sources with a low amount met here count as used but those of no
                // kind of break move.
                source_mask here = break_by_point_[static_cast<size_t>(b)] & lo_sources_;
                t.used = here;
                here.each([&](int i) {
                    const eval_source& s = sources_[i].s;
                    switch (s.kind) {
                    case SOURCE_LINK: {
                        int o = link_to_[i];
                        if (o == NOARMY) {
                            t.used.reset(i);
                            return;
                        }
                        seen_.add_low(o, s.lo);
                        break;
                    }
                    case SOURCE_LOST_NEIGHBOUR:
                        t.low += std::max(s.lo - see_lost_neighbour(s.target), 0);
                        break;
                    case SOURCE_RUN_SPACE:
                        if (!t.eye_mark)
                            t.running += s.hi;
                        break;
                    case SOURCE_RUN_POINT:
                        t.running += s.hi;
                        break;
                    case SOURCE_EYE_POINT:
                    case SOURCE_CAPTURED_NEIGHBOUR:
                        t.low += s.hi;
                        if (s.kind == SOURCE_EYE_POINT)
                            mark_eye_point(i, t);
                        break;
                    default:
                        t.used.reset(i);
                        return;
                    }
                });
                t.low += seen_.low_sum();
                if (t.running != 0)
                    t.low += 1 + run_eye_value_at(t.running);
                bool hits = (t.used & best_used_).any();
                ranked c{t.low, t.drop, b};
                if ((hits && !best_hits) || (hits == best_hits && c.beats(best))) {
                    second = best;
                    best = c;
                    best_hits = hits;
                    break_used_ = t.used;
                } else if (c.beats(second)) {
                    second = c;
                }
            }
        }
        r.best_break_point = best.point;
        r.second_break_point = second.point;
        break_drop_ = best.drop;
    }

    // Step five: a lone string the attacker captures even with the defender owning the
    // kos is broken first at its capture point.
    void capture_point_first(life_eval_result& r) const
    {
        cell_list strings = army_strings[army_];
        if (strings == EOL || list_next[strings] != EOL)
            return;
        int s = list_value[strings];
        if (string_threat[s] == 2 && on_board(string_capture_point[s])) {
            r.second_break_point = r.best_break_point;
            r.best_break_point = string_capture_point[s];
        }
    }

    // Step six: the owner's best make move once the best break is played.
    void value_make_after_break(life_eval_result& r)
    {
        // The eyes the break point is vital for, and their vital points: made when an
        // eye-point source first asks, as most evaluations meet none here; the eye
        // records stand still while the make points are valued.
        eye_set broken;
        point_set broken_vitals;
        bool broken_made = false;
        auto make_broken = [&] {
            broken_made = true;
            int bp = r.best_break_point;
            if (!on_board(bp))
                return;
            for (uint16_t k = point_eye_vital[bp]; k != EOL; k = list_next[k]) {
                int e = list_value[k] & EYE_POINT_BITS;
                if (e >= MAX_EYES)
                    continue;
                broken.set(e);
                for (uint16_t j = eye_vital_points[e]; j != EOL; j = list_next[j])
                    if (on_board(list_value[j] & EYE_POINT_BITS))
                        broken_vitals.set(list_value[j] & EYE_POINT_BITS);
            }
        };
        auto spoiled = [&](int p) {
            if (!on_board(p))
                return false;
            if (!broken_made)
                make_broken();
            for (uint16_t k = point_eye_vital[p]; k != EOL; k = list_next[k]) {
                int e = list_value[k] & EYE_POINT_BITS;
                if (e >= MAX_EYES)
                    continue;
                if (broken[e])
                    return true;
                for (uint16_t j = eye_vital_points[e]; j != EOL; j = list_next[j]) {
                    int v = list_value[j] & EYE_POINT_BITS;
                    if (on_board(v) && broken_vitals[v])
                        return true;
                }
            }
            return false;
        };

        for (size_t k = 0; k < point_words::WORDS; k++) {
            for (uint64_t x = make_union_.w[k]; x != 0; x &= x - 1) {
                int m = point_words::at(k, x);
                if (point_string[m] != NOSTRING || m == best_.point || enemy_ko(m))
                    continue;
                seen_.reset();
                int sum = 0;
                int running = 0;
                bool eye_mark = false;
                (make_by_point_[static_cast<size_t>(m)] & lo_sources_).without(break_used_).each([&](int i) {
                    const eval_source& s = sources_[i].s;
                    switch (s.kind) {
                    case SOURCE_WEAK_NEIGHBOUR:
                        break;
                    case SOURCE_EYE_POINT:
                        eye_mark = true;
                        if (!spoiled(s.target & EYE_POINT_BITS))
                            sum += s.lo;
                        break;
                    case SOURCE_LINK: {
                        if (s.target >= MAX_CONNS)
                            break;
                        if (conn_strength[s.target] == 4) {
                            sum += s.lo;
                            break;
                        }
                        int o = link_to_[i];
                        if (o != NOARMY && !linked_[o])
                            seen_.raise(o, s.lo, 0);
                        break;
                    }
                    case SOURCE_RUN_SPACE:
                        if (!eye_mark)
                            running += s.lo;
                        break;
                    case SOURCE_RUN_POINT:
                        running += s.lo;
                        break;
                    case SOURCE_LOST_NEIGHBOUR:
                    case SOURCE_CAPTURED_NEIGHBOUR:
                        sum += s.lo;
                        break;
                    default:
                        break;
                    }
                });
                int value = sum + seen_.low_sum() - break_drop_;
                if (running != 0)
                    value += eye_value_by_count(running);
                if (value > r.make_after_break || (value == r.make_after_break && m > r.make_after_break_point)) {
                    r.make_after_break = value;
                    r.make_after_break_point = m;
                }
            }
        }
    }

    // Step seven: the sources that neither make move uses and the break leaves alone.
    void value_spare_sources(life_eval_result& r)
    {
        seen_.reset();
        int sum = 0;
        int running = 0;
        int r4 = best_.point;
        int r8 = r.make_after_break_point;
        source_mask at4 = on_board(r4) ? make_at(r4) : NO_SOURCES;
        source_mask at8 = on_board(r8) ? make_at(r8) : NO_SOURCES;
        // The sources with a low amount that the best break leaves alone.
        lo_sources_.without(break_used_).each([&](int i) {
            const eval_source& s = sources_[i].s;
            if (s.kind == SOURCE_WEAK_NEIGHBOUR) {
                r.weak_nbr_eyes += s.lo;
                return;
            }
            if (at4.test(i) || at8.test(i))
                return;
            switch (s.kind) {
            case SOURCE_LINK: {
                int o = link_to_[i];
                if (o != NOARMY)
                    seen_.raise(o, s.lo, 0);
                break;
            }
            case SOURCE_RUN_SPACE:
            case SOURCE_RUN_POINT:
                running += s.lo;
                if (eye_value_by_count(s.lo) > 7)
                    r.spare_ways++;
                break;
            case SOURCE_LOST_NEIGHBOUR:
            case SOURCE_CAPTURED_NEIGHBOUR:
                sum += s.lo;
                if (s.lo > 7)
                    r.spare_ways++;
                break;
            default:
                break;
            }
        });
        r.spare_sources = run_count_bonus_at(running) + eye_value_by_count(running) + sum + seen_.low_sum();
        if (r.make_after_break == 0)
            r.spare_sources = 0;
    }

    int army_;
    int own_;
    int other_;
    // Left unbuilt until build_sources takes a slot: only count_ of them are ever read,
    // and clearing all of them cost more than the rest of a small army's evaluation.
    union source_slot {
        source_slot() {}
        eval_source s;
    };
    std::array<source_slot, LIFE_EVAL_SOURCES> sources_;
    // By source, for the link sources only: the army the link reaches, asked once as the
    // source is built (the connections and armies stand still through the evaluation).
    std::array<int, LIFE_EVAL_SOURCES> link_to_;
    // By source, for the eye points with a high amount only: the largest eye_val -
    // eye_min of the own eyes the point is vital for.
    std::array<int, LIFE_EVAL_SOURCES> drop_;
    int count_ = 0;
    std::bitset<ARMY_SCRATCH_SIZE> linked_;
    point_words make_union_;
    point_words break_union_;
    armies_seen seen_;
    ranked best_;
    ranked second_;
    source_mask best_used_ = NO_SOURCES;
    source_mask second_used_ = NO_SOURCES;
    source_mask break_used_ = NO_SOURCES;
    source_mask lo_sources_ = NO_SOURCES; // the sources with a low amount
    // By point, the sources with a make (a break) point there; a point's mask is only
    // read while the point is in make_union_ (break_union_), and only then written.
    std::array<source_mask, MAX_POINTS> make_by_point_;
    std::array<source_mask, MAX_POINTS> break_by_point_;
    int break_drop_ = 0;
};

// The quick test of the army's eye records: enough eyes that can still grow, or room
// to make them, with the army unthreatened.
bool alive_by_eye_records(int a, int eyes)
{
    int n = 0;
    int sure = 0;
    for (uint16_t k = army_eyes[a]; k != EOL; k = list_next[k]) {
        int e = list_value[k];
        if (eye_max[e] >= eye_val[e] + EYE && eye_type[e] != EYE_CAPTURE)
            n++;
        sure += eye_min[e];
    }
    if (n < 2 && army_libcount[a] > 9) {
        int open = 0;
        for (uint16_t k = army_libs[a]; k != EOL; k = list_next[k]) {
            int p = list_value[k];
            if (point_empty_nbrs[p] > 2 && point_eye[p] == 0 && edge_count[p] == 0)
                open++;
        }
        n += open / 8;
    }
    if (army_threatened(a))
        return false;
    return (eyes >= TWO_EYES && army_libcount[a] >= 15 && n >= 1) || (eyes >= TWO_EYES && n >= 2) ||
           (sure >= EYE && n >= 4) || eyes + 4 * n >= 24;
}

// The class by the stored results of the life evaluation: 1, 2, 3 or ALIVE_UNDECIDED.
int class_by_life_eval(int a, int eyes, const life_eval_result& r)
{
    int extra = army_extra_eyes[a];
    if (extra + eyes + r.link_eyes < TWO_EYES || army_threatened(a))
        return ALIVE_UNDECIDED;
    if (army_min_eyes[a] >= TWO_EYES)
        return ALIVE_UNCONDITIONAL;
    int v = eyes + r.link_eyes;
    int r1 = r.make_after_break;
    if (v >= TWO_EYES)
        return extra > 12 && r1 > 7 ? ALIVE_UNCONDITIONAL : 2;
    int x = r1 != 0 ? r.spare_sources : 0;
    int y = v + r1;
    int ways = r.spare_ways;
    int best = r.best_make;
    if (ko_wall(r.make_after_break_point) == 1 - army_color(a))
        return ALIVE_UNDECIDED;
    if ((y > 7 && x > 27 && ways > 2) || (x > 15 && y > 15) || (x > 23 && y > 11 && ways > 1))
        return ALIVE_UNCONDITIONAL;
    if (y > 19 || (y > 15 && x > 7) || (v == 8 && r1 > 7) || (x > 19 && ways > 1 && y > 11 && v + best > 15) ||
        (y > 7 && ways > 1 && x > 23 && v + best > 11) || (r1 > 11 && r1 + x > 23 && ways > 1))
        return 3;
    return ALIVE_UNDECIDED;
}

} // namespace

int army_life_eval(int army, life_eval_result& result)
{
    if (!is_army(army) || army_strings[army] == EOL) {
        result = life_eval_result{};
        return 0;
    }
    work_count(WORK_LIFE_EVAL, army);
    // The sources' point sets and the per-army scratch, on the stack for one call.
    static_assert(sizeof(life_evaluation) < 64 * 1024);
    life_evaluation eval(army);
    return eval.run(result);
}

void army_store_life_eval(int a, const life_eval_result& r)
{
    if (!is_army(a))
        return;
    // The values army_life_eval caps at LIFE_EVAL_CAP are sums of non-negative
    // amounts, the points are board points or NOSQUARE and the ways number sources:
    // all fit a field as they are. The others are clamped to it.
    auto fits = [](int v) { return static_cast<int16_t>(v); };
    army_best_make[a] = fits(r.best_make);
    army_make_after_break[a] = fits(r.make_after_break);
    army_second_make[a] = fits(r.second_make);
    army_link_eyes[a] = fits(r.link_eyes);
    army_best_make_point[a] = fits(r.best_make_point);
    army_second_make_point[a] = fits(r.second_make_point);
    army_best_break_point[a] = fits(r.best_break_point);
    army_second_break_point[a] = fits(r.second_break_point);
    army_make_after_break_point[a] = fits(r.make_after_break_point);
    army_spare_sources[a] = fits(r.spare_sources);
    army_weak_nbr_eyes[a] = fits(r.weak_nbr_eyes);
    army_ko_eyes[a] = to_field(r.ko_eyes);
    army_link_eye_pot[a] = to_field(r.link_eye_pot);
    army_spare_ways[a] = fits(r.spare_ways);
    army_best_make_max[a] = to_field(r.best_make_max);
}

int army_life_by_eyes(int a)
{
    if (!is_army(a) || army_strings[a] == EOL)
        return 0;
    army_eye_total[a] = army_eye_sum[a];
    int eyes = army_eye_total[a];
    if (alive_by_eye_records(a, eyes)) {
        army_set_alive(a, ALIVE_UNCONDITIONAL, life_base_by_class[ALIVE_UNCONDITIONAL], -50);
        return 1;
    }

    army_weak_nbr_sources(a);
    army_link_sources(a);
    army_edge_run_points(a);
    army_run_space_sources(a);
    int nodes = node_counter;
    army_read_eye_moves(a);
    eye_read_nodes += node_counter - nodes;

    life_eval_result r;
    army_life_eval(a, r);
    army_store_life_eval(a, r);
    army_extra_eyes[a] = to_field(r.spare_sources + r.best_make_max + r.make_after_break);
    if (army_eye_sum[a] == army_min_eyes[a])
        army_min_eyes[a] = to_field(army_min_eyes[a] + r.spare_sources);
    else
        army_min_eyes[a] = to_field(army_min_eyes[a] + r.make_after_break);

    int cls = class_by_life_eval(a, eyes, r);
    if (cls == ALIVE_UNDECIDED) {
        army_set_alive(a, ALIVE_UNDECIDED, life_base_by_class[ALIVE_UNDECIDED], -50);
        return 0;
    }
    army_set_alive(a, cls, 50, -50);
    return 1;
}
