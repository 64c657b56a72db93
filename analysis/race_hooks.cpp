// Stand-in for the capturing-race count of the life-and-death reader until it is
// built: a neutral count (10 liberties at least, 16 at most, no second) that moves no
// life value.
#include "analysis/analysis.h"

int semeai_count(int, int, std::array<int32_t, SEMEAI_COUNTS>& counts)
{
    counts = {10, 16, 0, 0, 0, 0, 0};
    return 0;
}
