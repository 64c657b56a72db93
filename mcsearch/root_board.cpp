// The search's root board, built from the moves standing on the engine's board.
#include <array>

#include "board/state.h"
#include "mcsearch/mcsearch.h"
#include "platform/platform.h"

static_assert(MC_GAME_MOVES == MAX_GAME_MOVES, "a board replays the longest game the engine plays");
static_assert(MC_MAX_SIZE == MAX_BOARD_SIZE);

mc_board* uct_new_board(int handicap, int colour)
{
    uint64_t seed = system_file_time() + 0x2BDC545D6B4B87ULL + static_cast<uint64_t>(process_id())
                    + static_cast<uint64_t>(calendar_seconds());
    if (search_move_count > MC_GAME_MOVES)
        return nullptr;
    mc_board* b = mc_new(seed);
    if (b == nullptr)
        return nullptr;
    std::array<mc_game_move, MC_GAME_MOVES> game;
    for (int i = 0; i < search_move_count; ++i)
        game[i] = {search_moves[i], search_move_color[i]};
    std::span<const mc_game_move> moves(game.data(), static_cast<size_t>(search_move_count));
    if (mc_build_board(*b, handicap, mc_komi_points(komi_fiftieths), search_size, seed, moves, colour)
        != MC_BUILD_OK) {
        mc_free(b);
        return nullptr;
    }
    // The coming search starts with empty share lists and counters.
    share_clear();
    return b;
}
