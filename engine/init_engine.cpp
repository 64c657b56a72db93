// Engine start-up: random seed, the search's tables and threads, the constant joseki
// and pattern data, the learning files, the memory budget and the first game.
#include <algorithm>
#include <cstdint>

#include "engine/engine.h"

#include "analysis/patterns.h"
#include "mcsearch/mcsearch.h"
#include "movegen/movegen.h"
#include "platform/platform.h"

namespace {

// The search's budget is capped at this many MB, and gives up what the learning tables
// hold (8 bytes per move record, 32 per position record, and the index and header's
// 406,544 words of 8 bytes) with a further reserve.
constexpr int64_t MEMORY_CAP_MB = 2048;
constexpr int64_t LEARN_FIXED_WORDS = 406544;
constexpr int64_t MEMORY_RESERVE_MB = 3;
constexpr int64_t BYTES_PER_MB = 1048576;

// The first game and the level the engine starts at.
constexpr int FIRST_GAME_SIZE = 19;
constexpr int FIRST_GAME_KOMI = 325;
constexpr int FIRST_GAME_THREADS = 16;
constexpr int FIRST_GAME_PLAYOUTS = 100000000;
constexpr int START_LEVEL = 2;

} // namespace

int init_engine(const char* dir, int memory, int exchange)
{
    rt_srand(static_cast<uint32_t>(calendar_seconds()));
    po_init_patterns();
    uct_init_threads(exchange);
    joseki_init();

    int status = learn_load(dir) ? INIT_OK : INIT_NO_LEARNING;
    int64_t positions = learn_header[LEARN_WORD_POSITIONS];
    int64_t moves = learn_header[LEARN_WORD_MOVES];
    int64_t learn_mb = 8 * (moves + 4 * positions + LEARN_FIXED_WORDS) / BYTES_PER_MB;
    memory_mb = static_cast<int32_t>(std::min<int64_t>(memory, MEMORY_CAP_MB) - learn_mb - MEMORY_RESERVE_MB);

    new_game(FIRST_GAME_SIZE, FIRST_GAME_KOMI, FIRST_GAME_THREADS, FIRST_GAME_PLAYOUTS);
    // At level 2 with the whole empty board evaluated; set_level does exactly this for
    // any level other than the current one.
    set_level(START_LEVEL);

    // The matcher is pointed at its data only after the first game: that game's scan
    // ran with no patterns.
    pattern_init();
    return status;
}
