// The exact orders the reading path and the registrations leave: a seeded random
// reading folds, after every step, every list in its exact order (the unsorted
// point_adj_strings and the moves' undo lists included), the order and reading hashes,
// the notes of the open recordings and the dependency lists into one hash, compared
// with the value this code gave when the hash was taken. The other reading tests
// compare sets; a change that keeps every set but moves a string within a list, or
// notes a list differently, shows only here. Folded with the cells too, every list's
// cell numbers and the front of the free chain, the hash also shows a change that
// keeps every order but hands out other cells.
#include <gtest/gtest.h>

#include <initializer_list>
#include <random>

#include "board/board.h"
#include "board/stone_links.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;

struct fold {
    uint64_t h = 0xCBF29CE484222325ULL;
    bool cells = false; // fold every cell's number with its value
    void add(uint64_t v) { h = (h ^ v) * 0x100000001B3ULL; }
    void add_list(cell_list head)
    {
        int n = 0;
        for (uint16_t c = head; c != EOL && n <= LIST_CELLS; c = list_next[c], n++) {
            add(list_value[c]);
            if (cells)
                add(c);
        }
        add(0x10000u + static_cast<unsigned>(n));
    }
};

// The cells the next takes from the pool would hand out, in order.
void fold_free_chain(fold& f)
{
    uint16_t c = list_free_head;
    for (int n = 0; n < 64 && c != EOL; n++, c = list_next[c])
        f.add(c);
    f.add(list_pool_exhausted);
}

void fold_board(fold& f)
{
    for (int p = 0; p < MAX_POINTS; p++) {
        f.add(point_string[p]);
        f.add(point_empty_nbrs[p]);
        f.add_list(point_empty_list[p]);
        f.add_list(point_deps[p]);
    }
    for (int i = 0; i < MAX_POINT_COLORS; i++) {
        f.add(point_color_nbrs[i]);
        f.add_list(point_adj_strings[i]);
    }
    f.add(string_count);
    for (int s = 0; s < string_count; s++) {
        f.add(string_color[s]);
        f.add(static_cast<uint16_t>(string_size[s]));
        f.add(static_cast<uint16_t>(string_libcount[s]));
        f.add(static_cast<uint16_t>(string_first_stone[s]));
        f.add(string_threat[s]);
        f.add(static_cast<uint16_t>(string_capture_point[s]));
        f.add(static_cast<uint16_t>(string_save_point[s]));
        f.add_list(string_libs[s]);
        f.add_list(string_enemies[s]);
    }
    for (int m = 0; m <= move_count && m < MAX_MOVES; m++) {
        f.add(static_cast<uint16_t>(stone_next[m]));
        f.add_list(move_captured[m]);
        f.add_list(move_merged[m]);
        f.add_list(move_new_libs[m]);
        f.add_list(move_new_nbrs[m]);
    }
    for (int id = 0; id < MAX_RESULTS; id++)
        f.add_list(result_points[id]);
    f.add(static_cast<uint16_t>(ko_point));
    f.add(board_hash[0]);
    f.add(board_hash[1]);
    f.add(read_path_hash);
    f.add(adj_order_hash);
    f.add(static_cast<uint32_t>(node_counter));
    if (f.cells)
        fold_free_chain(f);
}

void fold_recording(fold& f, const adj_recording& r)
{
    f.add(static_cast<uint32_t>(r.count));
    f.add(r.overflow);
    for (int i = 0; i < r.count; i++) {
        f.add(static_cast<uint16_t>(r.list[i]));
        f.add(static_cast<uint8_t>(r.len[i]));
        for (int k = 0; k < r.len[i]; k++)
            f.add(r.values[i][k]);
        f.add(r.flags[i]);
        f.add(r.taken[i]);
    }
}

// A random reading on a board of side size from a random position: moves made and
// taken back in a walk of depth up to 30, recordings opened and closed around parts of
// it with order-dependent walks in between, and registrations made, recorded and
// dropped. Returns the hash of every step, with the cells when cells is set.
uint64_t reading_orders(int size, unsigned seed, int base_moves, int steps, bool cells = false)
{
    std::mt19937 rng(seed);
    new_game(size, 325, 1, 1000);
    // A new game keeps the reading hash; the walk starts it afresh.
    read_path_hash = 0;
    auto random_empty = [&] { return ab::random_empty(rng); };
    int color = ab::random_reading_stones(rng, base_moves);
    int base = move_count;
    fold f;
    f.cells = cells;
    for (int step = 0; step < steps; step++) {
        unsigned r = rng() % 100;
        if (r < 45 && move_count - base < 30) {
            int p = rng() % 12 == 0 ? PASS : random_empty();
            f.add(static_cast<uint32_t>(ab::play(p, color)));
            color = 1 - color;
        } else if (r < 80 && move_count > base) {
            ab::undo();
            color = 1 - color;
        } else if (r < 85 && adj_record_depth < ADJ_RECORDINGS) {
            adj_record_start();
        } else if (r < 90 && adj_record_depth > 0) {
            fold_recording(f, adj_record_stop());
        } else if (r < 93) {
            for (int k = 0; k < 4; k++)
                f.add(adj_ordered(static_cast<int>(rng() % (2 * num_points)), 2 + static_cast<int>(rng() % 2)));
        } else if (r < 97) {
            uint16_t id = static_cast<uint16_t>(rng() % 3 == 0 ? RESULT_EYE_BASE + rng() % 20 : rng() % 40);
            if (rng() % 4 == 0)
                dep_record_start(id);
            for (int k = 0; k < 5; k++)
                add_dependency(random_empty(), id);
            add_point_dependency(static_cast<int>(rng() % num_points), id);
            if (dep_record_id != NOSTRING) {
                f.add(static_cast<uint32_t>(dep_record_count));
                for (int k = 0; k < dep_record_count; k++)
                    f.add(static_cast<uint16_t>(dep_record_points[k]));
                f.add(dep_record_foreign);
                dep_record_stop();
            }
        } else {
            drop_dependencies(static_cast<uint16_t>(rng() % 40));
        }
        fold_board(f);
    }
    while (adj_record_depth > 0)
        fold_recording(f, adj_record_stop());
    while (move_count > base)
        ab::undo();
    fold_board(f);
    return f.h;
}

struct reading_row {
    int size;
    unsigned seed;
    int base_moves;
    uint64_t hash;
};

// Each row's random reading of 1,500 steps gives its recorded hash; cells says whether
// the hash takes in the lists' cells and the free chain as well.
void expect_reading_hashes(std::initializer_list<reading_row> rows, bool cells)
{
    for (const reading_row& r : rows) {
        SCOPED_TRACE(testing::Message() << "size " << r.size << " seed " << r.seed);
        EXPECT_EQ(reading_orders(r.size, r.seed, r.base_moves, 1500, cells), r.hash);
    }
}

TEST(ExactOrders, RandomReadingKeepsEveryListOrder)
{
    expect_reading_hashes({{9, 11u, 40, 0x026a062e29ab3dceULL},
                           {19, 12u, 150, 0xe4e8c6849813f6d8ULL},
                           {19, 13u, 230, 0xa538e2193889f355ULL}},
                          false);
}

TEST(ExactOrders, RandomReadingHandsOutTheSameCells)
{
    expect_reading_hashes({{9, 21u, 40, 0x693eb30816e3bc53ULL},
                           {19, 22u, 150, 0x136eefbd57aa5cddULL},
                           {19, 23u, 230, 0x86f6c9398cc43275ULL}},
                          true);
}

} // namespace
