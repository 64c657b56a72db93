// The calls the lower layers make upward at fixed moments. The board core plays and
// takes back game moves, and at fixed steps of each the analysis, the pattern matcher,
// the joseki walkers and the search must hear of it; the final score asks the
// life-and-death reader to settle the armies in doubt; the layer above sets every member
// (engine/wiring.cpp) before the first game, and a member left null is skipped. This
// header is the one list of such calls.
#pragma once

struct engine_hooks {
    // try_move before the stone: the evaluation brought up to date (run_eval_passes(0));
    // set_level after the new tables: the full run (run_eval_passes(force)).
    void (*eval_update)(int force) = nullptr;

    // Pattern matches: before a stone (or pass) of color at p; after move m was played
    // (advancing 1) or taken back (advancing 0).
    void (*pattern_update)(int p, int color) = nullptr;
    void (*pattern_rescan)(int m, int advancing) = nullptr;
    // The pattern bit boards: a stone of color placed on p; p set back to color (EMPTY
    // when a stone leaves, the stone's colour when it comes back).
    void (*bit_boards_place_stone)(int p, int color) = nullptr;
    void (*bit_boards_set_point)(int p, int color) = nullptr;

    // Joseki corner walkers: after a played move; after a take-back.
    void (*joseki_after_move)(int p, int color) = nullptr;
    void (*joseki_restore)() = nullptr;

    // The search's copy of the game: a played move appended.
    void (*search_move_played)(int p, int color) = nullptr;

    // The analysis's incremental maintenance of the shape map, the connection links and
    // the string status marks (see analysis/analysis.h for what each step means).
    void (*shape_stone_added)(int p) = nullptr;
    void (*shape_stone_removed)(int p) = nullptr;
    void (*conn_stone_added)(int p) = nullptr;
    void (*conn_string_links)(int p, int s) = nullptr;
    void (*conn_point_filled)(int p) = nullptr;
    void (*conn_rebuild)(int a, int b) = nullptr;
    void (*conn_remove_link_d)(int s, int d) = nullptr;
    void (*conn_stone_removed)(int p, int color) = nullptr;
    void (*conn_restore_after_removal)(int p, int s) = nullptr;
    void (*conn_drop_stale_links)(int p, int s) = nullptr;
    void (*conn_add_link_d)(int u, int s, int d) = nullptr;
    void (*conn_rescan_point)(int t, int s, int p) = nullptr;
    void (*mark_string_results)(int s) = nullptr;

    // score_game with the evaluation current: reads the armies whose final status their
    // classes leave in doubt and writes the verdicts into score_read, leaving the board
    // and the evaluation as it found them.
    void (*score_settle)() = nullptr;
};

inline constinit engine_hooks hooks{};
