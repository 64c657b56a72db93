// Repeated work of the eye valuation, for the benchmarks' counters: an eye evaluation or
// an eye-move read keyed on its arguments and on what it reads near its point only, not
// on the whole analysis state. Two keys: "local" has the whole board (string ids, chain
// and list orders) and the analysis fields near the point; "near" has the board and
// the analysis fields near the point only. A key met again is a question asked again
// with the same nearby inputs, in the same evaluation or an earlier one. The area is a
// guess at what the valuation reads (an eye's region is rarely wider), so the figures
// bound how much a cache of those answers could reuse.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include <benchmark/benchmark.h>

#include "analysis/analysis.h"
#include "board/board.h"
#include "board/work_counts.h"
#include "bench/key_mix.h"

namespace eye_tally_detail {

// Steps (on the board, in x plus y) around the point whose fields the keys hold.
inline constexpr int EYE_TALLY_REACH = 5;

struct mix : key_mix {
    mix() : key_mix(0x452821E638D01377ULL) {}
};

// An eye record by what it holds, not by its number.
inline void add_record(mix& m, int e)
{
    if (e == 0) {
        m.add(0);
        return;
    }
    m.add(static_cast<uint64_t>(eye_type[e]) << 32 | static_cast<uint64_t>(static_cast<uint8_t>(eye_color[e])) << 24 |
          static_cast<uint64_t>(static_cast<uint8_t>(eye_min[e])) << 16 |
          static_cast<uint64_t>(static_cast<uint8_t>(eye_val[e])) << 8 | static_cast<uint8_t>(eye_max[e]));
    m.add(static_cast<uint64_t>(static_cast<uint8_t>(eye_pot[e])) << 8 | static_cast<uint8_t>(eye_flag[e]));
    m.add_list(eye_points[e]);
    m.add_list(eye_vital_points[e]);
}

inline void add_string(mix& m, uint16_t s)
{
    m.add(s);
    if (s == NOSTRING)
        return;
    m.add(string_aliveness[s]);
    m.add(string_threat[s]);
    m.add(static_cast<uint64_t>(string_capture_point[s]));
    m.add(static_cast<uint64_t>(string_save_point[s]));
    m.add(string_army[s]);
    m.add(static_cast<uint64_t>(string_libcount[s]));
}

// A point's eye record and vital entries, distance, owner, edge and shape fields.
inline void add_point_fields(mix& m, int q)
{
    add_record(m, point_eye[q]);
    for (uint16_t k = point_eye_vital[q]; k != EOL; k = list_next[k]) {
        m.add(list_value[k] & ~EYE_POINT_BITS);
        add_record(m, list_value[k] & EYE_POINT_BITS);
    }
    m.add(static_cast<uint64_t>(dist_to_color[2 * q]) << 8 | dist_to_color[2 * q + 1]);
    m.add(static_cast<uint64_t>(dist_source[2 * q]) << 16 | dist_source[2 * q + 1]);
    m.add(static_cast<uint64_t>(point_owner[q]) << 32 | static_cast<uint64_t>(edge_flags[q]) << 16 |
          static_cast<uint64_t>(edge_count[q]) << 8 | static_cast<uint8_t>(point_shape[q]));
}

// The analysis fields of the points near p and of the strings on them, with the board
// there too when with_board.
inline uint64_t near_key(int p, bool with_board)
{
    mix m;
    for (int q = 0; q < num_points; q++) {
        if (std::abs(point_x[p] - point_x[q]) + std::abs(point_y[p] - point_y[q]) > EYE_TALLY_REACH)
            continue;
        m.add(static_cast<uint64_t>(q));
        uint16_t s = point_string[q];
        if (with_board) {
            m.add(s == NOSTRING ? EMPTY : string_color[s]);
            m.add_list(point_adj_strings[2 * q]);
            m.add_list(point_adj_strings[2 * q + 1]);
        }
        add_string(m, s);
        add_point_fields(m, q);
        m.add_list(point_conns_e[q]);
    }
    m.add(static_cast<uint64_t>(ko_point));
    m.add(static_cast<uint64_t>(move_count));
    m.add(static_cast<uint64_t>(play_level));
    return m.h;
}

// The fields the eye valuation reads beyond the board, over the whole board: every
// string's classes and points, every eye record and vital point, the distance, shape
// and edge maps and the shared-liberty connections.
inline uint64_t families_key()
{
    mix m;
    for (int s = 0; s < string_count; s++)
        if (string_active[s])
            add_string(m, static_cast<uint16_t>(s));
    for (int q = 0; q < num_points; q++) {
        add_point_fields(m, q);
        for (uint16_t k = point_conns_e[q]; k != EOL; k = list_next[k]) {
            int c = list_value[k];
            m.add(static_cast<uint64_t>(conn_string1[c]) << 16 | conn_string2[c]);
        }
    }
    return m.h;
}

// The army's eyes and liberties, which an eye-move read also looks at.
inline uint64_t army_key(int a)
{
    mix m;
    if (a < 0 || a >= NOARMY)
        return m.h;
    for (uint16_t k = army_eyes[a]; k != EOL; k = list_next[k])
        add_record(m, list_value[k]);
    m.add_list(army_libs[a]);
    return m.h;
}

} // namespace eye_tally_detail

// The eye valuation's repeats, per evaluation, under the two nearby keys.
struct eye_tally {
    struct kind_counts {
        int64_t local_same_pass = 0;
        int64_t local_earlier = 0;
        int64_t near_same_pass = 0;
        int64_t near_earlier = 0;
        int64_t families_same_pass = 0;
        int64_t families_earlier = 0;
    };
    std::array<kind_counts, 2> kinds{};  // eval_eye, read_eye_move
    std::unordered_set<uint64_t> local_in_pass, local_before, near_in_pass, near_before, fam_in_pass, fam_before;

    static void count(uint64_t key, std::unordered_set<uint64_t>& in_pass, const std::unordered_set<uint64_t>& before,
                      int64_t& same, int64_t& earlier)
    {
        if (!in_pass.insert(key).second)
            same++;
        else if (before.count(key) != 0)
            earlier++;
    }

    // A noted call with its arguments; board_key is the whole board's key. The result id
    // of an eye evaluation names where it registers, not what it reads: it is left out.
    void note(int kind, int x, int y, int z, int w, uint64_t board_key)
    {
        using namespace eye_tally_detail;
        if (kind != WORK_EVAL_EYE && kind != WORK_READ_EYE_MOVE)
            return;
        kind_counts& k = kinds[kind == WORK_EVAL_EYE ? 0 : 1];
        uint64_t extra = kind == WORK_READ_EYE_MOVE ? army_key(y) : 0;
        mix call;
        call.add(static_cast<uint64_t>(kind));
        for (int v : {x, y, z, kind == WORK_EVAL_EYE ? 0 : w})
            call.add(static_cast<uint64_t>(static_cast<uint32_t>(v)));
        uint64_t args = call.h;
        mix local;
        local.add(args);
        local.add(board_key);
        local.add(near_key(x, false));
        local.add(extra);
        count(local.h, local_in_pass, local_before, k.local_same_pass, k.local_earlier);
        mix near;
        near.add(args);
        near.add(near_key(x, true));
        near.add(extra);
        count(near.h, near_in_pass, near_before, k.near_same_pass, k.near_earlier);
        mix fam;
        fam.add(args);
        fam.add(board_key);
        fam.add(families_key());
        fam.add(extra);
        count(fam.h, fam_in_pass, fam_before, k.families_same_pass, k.families_earlier);
    }

    void end_evaluation()
    {
        local_before.insert(local_in_pass.begin(), local_in_pass.end());
        local_in_pass.clear();
        near_before.insert(near_in_pass.begin(), near_in_pass.end());
        near_in_pass.clear();
        fam_before.insert(fam_in_pass.begin(), fam_in_pass.end());
        fam_in_pass.clear();
    }

    void report(benchmark::State& state, double evaluations) const
    {
        static constexpr const char* names[2] = {"eval_eye", "eye_move"};
        for (int i = 0; i < 2; i++) {
            const kind_counts& k = kinds[static_cast<size_t>(i)];
            std::string base = names[i];
            state.counters[base + "_local_same_pass"] = static_cast<double>(k.local_same_pass) / evaluations;
            state.counters[base + "_local_earlier"] = static_cast<double>(k.local_earlier) / evaluations;
            state.counters[base + "_near_same_pass"] = static_cast<double>(k.near_same_pass) / evaluations;
            state.counters[base + "_near_earlier"] = static_cast<double>(k.near_earlier) / evaluations;
            state.counters[base + "_families_same_pass"] = static_cast<double>(k.families_same_pass) / evaluations;
            state.counters[base + "_families_earlier"] = static_cast<double>(k.families_earlier) / evaluations;
        }
    }
};
