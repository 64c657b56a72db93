// Learning a stored game: a new game of its size, its moves replayed and checked, then
// the move generator's learning of the replayed game.
#include <algorithm>
#include <cstdio>

#include "engine/engine.h"
#include "movegen/learn.h"

namespace {

// The replay's new game: threads and playouts handed to the search, which does not run.
constexpr int REPLAY_THREADS = 64;
constexpr int REPLAY_PLAYOUTS = 5000;
constexpr int LINE_SIZE = 200;

void refuse_move(const char* format, int i, const stored_game& game)
{
    std::array<char, GAME_NAME_BYTES> name;
    learn_printable(game.file_name, name);
    std::array<char, LINE_SIZE> line;
    std::snprintf(line.data(), line.size(), format, i, name.data());
    learn_log_line(line.data(), 1);
}

} // namespace

void learn_check_game(const stored_game& game, int whole)
{
    if (!learn_loaded)
        return;
    new_game(game.size, komi_fiftieths, REPLAY_THREADS, REPLAY_PLAYOUTS);
    int moves = std::clamp(game.move_count, 0, GAME_RECORD_MOVES);
    for (int i = 0; i < moves; i++) {
        int p = game.points[i];
        if (p == NOSQUARE) {
            refuse_move("Empty move %d in game %s\n", i, game);
            return;
        }
        int result = p == PASS || (p >= 0 && p < num_points)
                         ? place_stone(p, game.colors[i] == WHITE ? WHITE : BLACK, 0)
                         : PLACE_OCCUPIED;
        if (result != PLACE_LEGAL) {
            if (result == PLACE_ILLEGAL)
                take_back_move();
            refuse_move("illegal move %d in game %s\n", i, game);
            return;
        }
    }
    learn_add_game(game, whole);
}
