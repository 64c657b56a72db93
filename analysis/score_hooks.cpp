// Stand-in for the final score until the position analysis scores a board: it counts
// no territory, no stone and no prisoner, so the score is komi alone.
#include "analysis/analysis.h"
#include "board/board.h"

int score_game(int, int, int, score_map& status, score_map& dead)
{
    for (int p = 0; p < num_points; p++) {
        status[p] = point_string[p] == NOSTRING ? SCORE_NEUTRAL : SCORE_STONE;
        dead[p] = 0;
    }
    return komi_fiftieths / 50;
}
