// Learning files: 1,000 synthetic 19x19 games learned whole into fresh tables, the
// lookup of the current position's continuations in tables of a million positions,
// and loading such a file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "board/board.h"
#include "engine/engine.h"
#include "movegen/learn.h"

namespace {

namespace fs = std::filesystem;

constexpr int GAMES = 1000;
// Target length of a game; the try limit in random_game can end one sooner.
constexpr int GAME_MOVES = 200;
constexpr int TABLE_POSITIONS = 1000000;
// Number of move_hashes entries the lookup benchmark fills and then cycles through, so move_count
// ranges over 0 to 2047 there.
constexpr int LOOKUP_BLOCKS = 2048;

// A game of seeded random points that place_stone accepts, colours alternating.
stored_game random_game(uint32_t seed)
{
    stored_game game{};
    std::snprintf(game.black_name.data(), game.black_name.size(), "Ada Stone");
    std::snprintf(game.white_name.data(), game.white_name.size(), "Bo Tenuki");
    std::snprintf(game.file_name.data(), game.file_name.size(), "bench%u.sgf", seed);
    game.size = 19;
    game.result = static_cast<int>(seed % 2);
    game.black_strength = 5;
    game.white_strength = 6;
    // The stones go on the engine's shared board, so each game has to start from a cleared one.
    new_game(19, 325, 1, 1000);
    std::mt19937 random(seed);
    int color = BLACK;
    for (int tries = 0; game.move_count < GAME_MOVES && tries < 100000; tries++) {
        int p = static_cast<int>(random() % 361);
        int result = place_stone(p, color, 0);
        // An illegal placement is undone before the next try. The colour changes only after a
        // recorded move, so a refused point leaves the same side to play.
        if (result == PLACE_ILLEGAL)
            take_back_move();
        if (result != PLACE_LEGAL)
            continue;
        game.points[game.move_count] = static_cast<int16_t>(p);
        game.colors[game.move_count] = static_cast<int8_t>(color);
        game.move_count++;
        color = 1 - color;
    }
    return game;
}

fs::path make_dir()
{
    // mkdtemp rewrites the X characters in place, so pattern holds the real directory name
    // afterwards. On failure the result is an empty path.
    std::string pattern = (fs::temp_directory_path() / "velm-bench-learn-XXXXXX").string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

// Fresh empty learning files in dir, loaded.
bool load_empty(const fs::path& dir)
{
    fs::remove(dir / "learn.dat");
    fs::remove(dir / "gamedb.dat");
    // Joining with an empty name leaves a trailing separator, so a file name can be appended
    // directly to the prefix.
    std::string prefix = (dir / "").string();
    return learn_create_missing_files(prefix.c_str()) == 0 && learn_load(prefix.c_str()) == 1;
}

void BM_learn_games(benchmark::State& state)
{
    std::vector<stored_game> games;
    // Seeds run from 1000 to 1999, and results follow their parity: seed 1000 stores 0, seed 1001
    // stores 1.
    for (int i = 0; i < GAMES; i++)
        games.push_back(random_game(1000 + static_cast<uint32_t>(i)));
    fs::path dir = make_dir();
    for (auto _ : state) {
        // The reset is untimed and repeated per iteration; otherwise the second pass would meet
        // games already learned.
        state.PauseTiming();
        if (!load_empty(dir)) {
            state.SkipWithError("cannot write the learning files");
            break;
        }
        state.ResumeTiming();
        for (const stored_game& game : games)
            learn_check_game(game, 1);
    }
    // Read before learn_free and the header reset. Each iteration starts from empty files, so
    // these are the totals of the last one only.
    state.counters["positions"] = learn_header[LEARN_WORD_POSITIONS];
    state.counters["moves"] = learn_header[LEARN_WORD_MOVES];
    state.SetItemsProcessed(state.iterations() * GAMES);
    learn_free();
    learn_header = {};
    fs::remove_all(dir);
}
BENCHMARK(BM_learn_games)->Unit(benchmark::kMillisecond)->Iterations(2);

// Tables of TABLE_POSITIONS whole-board positions of random keys, three moves each.
void fill_tables(std::vector<uint64_t>& keys)
{
    std::mt19937_64 random(7);
    // Index 0 ends a chain, so records and moves start at 1 and each table needs one extra slot.
    if (learn_alloc(TABLE_POSITIONS + 1, 3 * TABLE_POSITIONS + 1) != 0)
        return;
    learn_index.fill(0);
    keys.clear();
    int32_t moves = 1;
    for (int r = 1; r <= TABLE_POSITIONS; r++) {
        uint64_t key = random();
        keys.push_back(key);
        uint32_t& head = learn_index[key & LEARN_BUCKET_MASK];
        learn_position& record = learn_positions[r];
        // The upper key bits share a word with the index of the bucket's previous head, so record
        // numbers must fit within LEARN_LINK_MASK. The first record of a bucket links to 0.
        record.link_key = (key & ~LEARN_LINK_MASK) | head;
        head = static_cast<uint32_t>(r);
        record.results = {1, 1, 0};
        for (int m = 0; m < 3; m++) {
            auto point = static_cast<uint32_t>(random() % 361);
            // Each move is put in front of the record's list, which relies on first_move starting
            // at 0. Record 1 takes moves 1, 2 and 3 and ends with first_move 3, linked 3 to 2 to 1
            // to 0.
            learn_moves[moves] = {record.first_move, point << LEARN_POINT_SHIFT | (m & 1u) << LEARN_COLOR_SHIFT | 2u};
            record.first_move = static_cast<uint32_t>(moves++);
        }
    }
    // Both counts are one past the last used index: 1,000,001 positions and 3,000,001 moves.
    learn_header = {0, LEARN_INDEX_SIZE, 0, TABLE_POSITIONS + 1, moves};
    learn_loaded = 1;
}

void BM_learned_moves_here(benchmark::State& state)
{
    new_game(19, 325, 1, 1000);
    std::vector<uint64_t> keys;
    fill_tables(keys);
    if (!learn_loaded) {
        state.SkipWithError("no memory for the tables");
        return;
    }
    // Blocks whose whole-board key is a learned position, or (every fourth) a new one.
    std::mt19937 random(11);
    for (int b = 0; b < LOOKUP_BLOCKS; b++) {
        auto& block = move_hashes[b];
        block.fill(~uint64_t{0});
        uint64_t key = keys[random() % keys.size()];
        // The key's slot varies with b. For b = 3 it is slot 6, and the key is altered in its top
        // 16 bits only, so the low 48 still match a learned key.
        block[2 * (b % 8)] = b % 4 == 3 ? key ^ 0x5A5A000000000000 : key;
    }
    std::array<learned_move, LEARN_MAX_CONTINUATIONS> moves;
    std::array<int, LEARN_RESULTS> results;
    int strength = 0;
    int game = 0;
    int b = 0;
    int64_t found = 0;
    for (auto _ : state) {
        // No moves are played; changing move_count alone selects another prepared block.
        move_count = b;
        found += learned_moves_here(BLACK, moves, strength, results, game);
        benchmark::DoNotOptimize(moves);
        b = (b + 1) % LOOKUP_BLOCKS;
    }
    state.counters["found"] = static_cast<double>(found);
    state.SetItemsProcessed(state.iterations());
    // Back to the empty board that new_game left.
    move_count = 0;
    learn_free();
    learn_header = {};
}
BENCHMARK(BM_learned_moves_here);

void BM_learn_load(benchmark::State& state)
{
    fs::path dir = make_dir();
    std::vector<uint64_t> keys;
    if (!load_empty(dir)) {
        state.SkipWithError("cannot write the learning files");
        return;
    }
    fill_tables(keys);
    if (!learn_loaded || learn_save() != 1) {
        state.SkipWithError("cannot write the million-position file");
        return;
    }
    std::string prefix = (dir / "").string();
    for (auto _ : state) {
        // Each pass loads over the tables of the previous one without a learn_free, so replacing
        // them is part of the measured time.
        if (learn_load(prefix.c_str()) != 1) {
            state.SkipWithError("the file did not load");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(dir / "learn.dat"));
    learn_free();
    learn_header = {};
    fs::remove_all(dir);
}
BENCHMARK(BM_learn_load)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
