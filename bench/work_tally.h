// Repeated work of the evaluation, for the benchmarks' counters: every call the engine
// notes through work_note is keyed on its arguments and on everything it can read (the
// board with its string ids, chain and list orders, and for the analysis readers the
// classes, eye records and army figures), so a key met again is the same question with
// the same inputs, asked again in the same evaluation or in an earlier one. Armies are
// counted once per evaluation, with a signature of the board around them, to tell the
// armies whose surroundings changed from the ones the army pass rebuilds all the same.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include <benchmark/benchmark.h>

#include "analysis/analysis.h"
#include "board/board.h"
#include "board/work_counts.h"
#include "bench/eye_tally.h"
#include "bench/key_mix.h"

namespace work_tally_detail {

struct mix : key_mix {
    mix() : key_mix(0x243F6A8885A308D3ULL) {}
};

// The strings of an unsorted per-point list, whatever their order.
inline void add_unordered(mix& m, cell_list l)
{
    uint64_t sum = 0;
    uint64_t x = 0;
    for (; l != EOL; l = list_next[l]) {
        sum += list_value[l];
        x ^= uint64_t{1} << (list_value[l] & 63);
    }
    m.add(sum);
    m.add(x);
}

// The board as the readers see it: string ids, colours, chain orders, the unsorted
// per-point string lists, ko point and the stack and id counts. Without ordered, the
// per-point string lists count by their strings only, not by their order.
inline uint64_t board_key(bool ordered = true)
{
    mix m;
    for (int p = 0; p < num_points; p++) {
        uint16_t s = point_string[p];
        m.add(s);
        if (s == NOSTRING && ordered) {
            m.add_list(point_adj_strings[2 * p]);
            m.add_list(point_adj_strings[2 * p + 1]);
        } else if (s == NOSTRING) {
            add_unordered(m, point_adj_strings[2 * p]);
            add_unordered(m, point_adj_strings[2 * p + 1]);
        } else if (move_point[string_first_stone[s]] == p) {
            m.add(string_color[s]);
            for (int st = string_first_stone[s]; st != -1; st = stone_next[st])
                m.add(static_cast<uint64_t>(move_point[st]) << 16 | static_cast<uint64_t>(st));
        }
    }
    m.add(static_cast<uint64_t>(ko_point));
    m.add(static_cast<uint64_t>(move_count));
    m.add(string_count);
    m.add(static_cast<uint64_t>(play_level));
    return m.h;
}

// What the analysis readers read beyond the board.
inline uint64_t analysis_key()
{
    mix m;
    for (int s = 0; s < string_count; s++) {
        if (point_string[move_point[string_first_stone[s]]] != s)
            continue;
        m.add(s);
        m.add(string_aliveness[s]);
        m.add(string_threat[s]);
        m.add(static_cast<uint64_t>(string_capture_point[s]));
        m.add(static_cast<uint64_t>(string_save_point[s]));
        m.add(string_army[s]);
        m.add(static_cast<uint64_t>(string_mean_life[s]));
    }
    for (int p = 0; p < num_points; p++)
        m.add(point_eye[p]);
    for (int e = 1; e < MAX_EYES; e++) {
        if (eye_type[e] == EYE_FREE)
            continue;
        m.add(static_cast<uint64_t>(e) << 32 | static_cast<uint64_t>(eye_type[e]) << 24 |
              static_cast<uint64_t>(static_cast<uint8_t>(eye_min[e])) << 16 |
              static_cast<uint64_t>(static_cast<uint8_t>(eye_val[e])) << 8 | static_cast<uint8_t>(eye_max[e]));
        m.add(static_cast<uint64_t>(static_cast<uint8_t>(eye_pot[e])));
        m.add_list(eye_vital_points[e]);
    }
    for (int a = 0; a < NOARMY; a++) {
        if (army_strings[a] == EOL)
            continue;
        m.add(a);
        m.add_list(army_strings[a]);
        m.add_list(army_eyes[a]);
        m.add_list(army_nbrs[a]);
        for (cell_list l = army_life_sources[a]; l != EOL; l = list_next[l]) {
            const life_source& r = life_sources[list_value[l]];
            m.add(static_cast<uint64_t>(r.target) << 24 | static_cast<uint64_t>(r.lo) << 16 |
                  static_cast<uint64_t>(r.hi) << 8 | r.kind);
        }
        for (const auto* f : {&army_eye_total, &army_eye_sum, &army_run_value, &army_link_run, &army_extra_eyes,
                              &army_libcount, &army_eye_pot, &army_min_eyes})
            m.add(static_cast<uint64_t>((*f)[a]));
    }
    return m.h;
}

// The army's stones and the colours of every point within three steps of them.
inline uint64_t army_signature(int a)
{
    mix m;
    std::vector<int> near(static_cast<size_t>(num_points), 0);
    for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k]) {
        int s = list_value[k];
        for (int st = string_first_stone[s]; st != -1; st = stone_next[st]) {
            int p = move_point[st];
            for (int q = 0; q < num_points; q++) {
                int d = std::abs(point_x[p] - point_x[q]) + std::abs(point_y[p] - point_y[q]);
                if (d <= 3)
                    near[static_cast<size_t>(q)] = 1;
            }
        }
    }
    for (int q = 0; q < num_points; q++) {
        if (!near[static_cast<size_t>(q)])
            continue;
        uint16_t s = point_string[q];
        m.add(static_cast<uint64_t>(q) << 8 | (s == NOSTRING ? EMPTY : string_color[s]));
    }
    return m.h;
}

} // namespace work_tally_detail

// One tally per benchmark run, between work_tally_start and work_tally_stop; each run
// of the evaluation passes ends an evaluation.
struct work_tally {
    struct kind_counts {
        int64_t calls = 0;
        int64_t repeats_in_pass = 0;  // key met earlier in the same evaluation
        int64_t repeats_earlier = 0;  // key met in an earlier evaluation only
        int64_t pairs = 0;            // distinct first two arguments per evaluation
        int64_t any_order_in_pass = 0; // key met earlier in the same evaluation, list orders aside
        int64_t any_order_earlier = 0;
    };
    std::array<kind_counts, WORK_KINDS> kinds{};
    repeat_keys questions;
    repeat_keys questions_any_order;
    std::unordered_set<uint64_t> pairs_in_pass;
    std::unordered_set<uint64_t> army_sigs_before;
    eye_tally eyes;
    int64_t evaluations = 0;
    int64_t armies = 0;          // armies with a live string, per evaluation: what the army pass rebuilds
    int64_t armies_changed = 0;  // of those, armies whose surroundings differ from the last evaluation

    void note(int kind, int x, int y, int z, int w)
    {
        using namespace work_tally_detail;
        if (kind == WORK_EVAL_END) {
            end_evaluation();
            return;
        }
        mix m;
        m.add(static_cast<uint64_t>(kind));
        m.add(static_cast<uint64_t>(static_cast<uint32_t>(x)));
        m.add(static_cast<uint64_t>(static_cast<uint32_t>(y)));
        m.add(static_cast<uint64_t>(static_cast<uint32_t>(z)));
        m.add(static_cast<uint64_t>(static_cast<uint32_t>(w)));
        uint64_t pair = m.h;
        uint64_t board = board_key();
        eyes.note(kind, x, y, z, w, board);
        // The life-source and link readers are also keyed with the list orders aside.
        bool any_order_too = kind >= WORK_CAPTURE_MOVES;
        mix any_order = m;
        m.add(board);
        if (any_order_too)
            any_order.add(board_key(false));
        // A read, the trial stone and the cut test depend on the board alone.
        if (kind != WORK_TAC_READ && kind != WORK_OPPONENT_STONE && kind != WORK_CUT_EXCHANGE) {
            uint64_t analysis = analysis_key();
            m.add(analysis);
            any_order.add(analysis);
        }
        kind_counts& k = kinds[static_cast<size_t>(kind)];
        k.calls++;
        if (pairs_in_pass.insert(pair).second)
            k.pairs++;
        questions.note(m.h, k.repeats_in_pass, k.repeats_earlier);
        if (any_order_too)
            questions_any_order.note(any_order.h, k.any_order_in_pass, k.any_order_earlier);
    }

    void end_evaluation()
    {
        evaluations++;
        eyes.end_evaluation();
        questions.end_evaluation();
        questions_any_order.end_evaluation();
        pairs_in_pass.clear();
        std::unordered_set<uint64_t> sigs;
        for (int a = 0; a < NOARMY; a++) {
            int s = army_first_string(a);
            if (s == NOSTRING || !string_active[s] || string_aliveness[s] == CAPTURED)
                continue;
            uint64_t sig = work_tally_detail::army_signature(a);
            armies++;
            if (army_sigs_before.count(sig) == 0)
                armies_changed++;
            sigs.insert(sig);
        }
        army_sigs_before = std::move(sigs);
    }

    // Per evaluation: calls, and how many of them repeat a question of the same
    // evaluation or of an earlier one; for the life-source and link readers also how
    // many would, were the per-point string lists' orders no input.
    void report(benchmark::State& state) const
    {
        static constexpr const char* names[WORK_KINDS] = {
            "tac_read",     "eval_eye",   "semeai",    "eye_move",  "life_eval",   "opponent_stone",
            "capture_moves", "saving_moves", "break_link", "link_safe", "cut_exchange"};
        double n = evaluations > 0 ? static_cast<double>(evaluations) : 1.0;
        for (int i = 0; i < WORK_KINDS; i++) {
            const kind_counts& k = kinds[static_cast<size_t>(i)];
            std::string base = names[i];
            state.counters[base] = static_cast<double>(k.calls) / n;
            state.counters[base + "_same_pass"] = static_cast<double>(k.repeats_in_pass) / n;
            state.counters[base + "_earlier"] = static_cast<double>(k.repeats_earlier) / n;
            if (i == WORK_SEMEAI_COUNT)
                state.counters["semeai_pairs"] = static_cast<double>(k.pairs) / n;
            if (i >= WORK_CAPTURE_MOVES) {
                state.counters[base + "_same_pass_any_order"] = static_cast<double>(k.any_order_in_pass) / n;
                state.counters[base + "_earlier_any_order"] = static_cast<double>(k.any_order_earlier) / n;
            }
        }
        eyes.report(state, n);
        state.counters["armies"] = static_cast<double>(armies) / n;
        state.counters["armies_changed"] = static_cast<double>(armies_changed) / n;
    }
};

// The tally the hook writes to while a counting benchmark runs.
inline constinit work_tally* active_work_tally = nullptr;

inline void work_tally_note(int kind, int x, int y, int z, int w)
{
    active_work_tally->note(kind, x, y, z, w);
}

inline void work_tally_start(work_tally& t)
{
    active_work_tally = &t;
    work_note = work_tally_note;
}

inline void work_tally_stop()
{
    work_note = nullptr;
    active_work_tally = nullptr;
}
