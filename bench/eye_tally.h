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

// The eye valuation's repeats, per evaluation, under the three keys.
struct eye_tally {
    static constexpr int KEYS = 3;  // local, near, families
    struct repeats {
        int64_t same_pass = 0;
        int64_t earlier = 0;
    };
    std::array<std::array<repeats, KEYS>, 2> kinds{};  // eval_eye, read_eye_move
    std::array<repeat_keys, KEYS> keys;

    // A noted call with its arguments; board_key is the whole board's key. The result id
    // of an eye evaluation names where it registers, not what it reads: it is left out.
    void note(int kind, int x, int y, int z, int w, uint64_t board_key)
    {
        using namespace eye_tally_detail;
        if (kind != WORK_EVAL_EYE && kind != WORK_READ_EYE_MOVE)
            return;
        std::array<repeats, KEYS>& k = kinds[kind == WORK_EVAL_EYE ? 0 : 1];
        uint64_t extra = kind == WORK_READ_EYE_MOVE ? army_key(y) : 0;
        mix call;
        call.add(static_cast<uint64_t>(kind));
        for (int v : {x, y, z, kind == WORK_EVAL_EYE ? 0 : w})
            call.add(static_cast<uint64_t>(static_cast<uint32_t>(v)));
        std::array<mix, KEYS> key;
        for (mix& m : key)
            m.add(call.h);
        key[0].add(board_key);
        key[0].add(near_key(x, false));
        key[1].add(near_key(x, true));
        key[2].add(board_key);
        key[2].add(families_key());
        for (int i = 0; i < KEYS; i++) {
            key[i].add(extra);
            keys[i].note(key[i].h, k[i].same_pass, k[i].earlier);
        }
    }

    void end_evaluation()
    {
        for (repeat_keys& r : keys)
            r.end_evaluation();
    }

    void report(benchmark::State& state, double evaluations) const
    {
        static constexpr const char* names[2] = {"eval_eye", "eye_move"};
        static constexpr const char* key_names[KEYS] = {"_local", "_near", "_families"};
        for (int i = 0; i < 2; i++)
            for (int j = 0; j < KEYS; j++) {
                const repeats& r = kinds[static_cast<size_t>(i)][static_cast<size_t>(j)];
                std::string base = std::string(names[i]) + key_names[j];
                state.counters[base + "_same_pass"] = static_cast<double>(r.same_pass) / evaluations;
                state.counters[base + "_earlier"] = static_cast<double>(r.earlier) / evaluations;
            }
    }
};
