// Entry points that code low in the layers calls in the layers above it: each member is
// set at start-up and by every new game, and one left null is not called.
#pragma once

struct engine_hooks {
    // Reads the armies whose final status their classes leave in doubt and writes the
    // verdicts into score_read; called by score_game with the evaluation current, and
    // leaves the board and the evaluation as it found them.
    void (*score_settle)() = nullptr;
};

inline constinit engine_hooks hooks{};
