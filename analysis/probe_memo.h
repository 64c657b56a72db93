// Edge probes kept within one eye evaluation: eval_eye opens an eye_probe_scope, and a
// probe asked again from the same empty point (with kind and colour reset) on the same
// position is answered from the memo.
//
// Inside one eye evaluation nothing a probe reads but the board changes (classes,
// threats, shape owners, line-of-sight and edge tables stand still while eye records
// are valued); the board is fixed by the reading moves on the stack and the orders of
// point_adj_strings, both in the key. A probe plays no move, reads nothing and
// registers nothing, so an answer from the memo leaves every state as a fresh probe
// would. Every scope that opens or ends voids what was kept, so a nested evaluation
// starts afresh and leaves nothing to its caller.
//
// An eye-move reading values many spare records one after another on the same trial
// position, with the classes and threats it patched standing still in between: it
// holds the memo (eye_probe_hold) over all of them, and the scopes opened inside a hold
// keep what was kept. The hold voids the memo when it opens and when it ends.
//
// Inside the open recordings of a spare valuation a probe's reads are noted there: the
// point_adj_strings lists it walks in order and the class tests it makes. A probe kept
// inside recordings answers there only while the same ones are open: it made its notes
// in them, and a recording only adds to its notes, so those notes stand and the same
// probe made again would add nothing.
#pragma once

#include <array>
#include <cstdint>

#include "board/geometry.h"

struct eye_probe_entry {
    uint32_t serial = 0; // eye_probe_serial when it was kept; an older one is void
    int32_t move_count = 0;
    uint64_t path = 0;   // read_path_hash
    uint64_t orders = 0; // adj_order_hash
    int32_t result = 0;
    int32_t kind = 0;
    int32_t color = 0;
};

// A probe kept inside recordings, with the recordings open when it was kept: the
// serial of the one opened last of the point_adj_strings recordings and their depth,
// and the serial of the class recording, 0 for one closed.
struct eye_probe_noted_entry {
    eye_probe_entry probe;
    uint32_t lists = 0;
    int32_t lists_depth = 0;
    uint32_t classes = 0;
};

inline constinit std::array<eye_probe_entry, MAX_POINTS> eye_probe_memo{};
// The probes kept inside recordings, apart, so that they leave the others standing.
inline constinit std::array<eye_probe_noted_entry, MAX_POINTS> eye_probe_noted_memo{};
inline constinit uint32_t eye_probe_serial = 1;
inline constinit int eye_probe_depth = 0; // scopes open
inline constinit int eye_probe_holds = 0; // holds open
// Off: every probe is made afresh. Probes answered from the memo since start-up.
inline constinit bool eye_probe_memo_on = true;
inline constinit int64_t eye_probe_hits = 0;

// The probe's walk from an empty point to the edge, against the inward step of slot
// (dir_slot_offset): how many points it passes to its end, a corner point or a
// first-line point whose inward neighbour is off the first line, 0 when it leaves the
// board first. Only the geometry decides it, so it is built once for each board size
// (eye_probe_walks_size).
inline constinit std::array<std::array<int8_t, MAX_POINTS>, NUM_DIR_SLOTS> eye_probe_walks{};
inline constinit int eye_probe_walks_size = 0;

// Voids every kept probe.
inline void eye_probe_drop()
{
    if (++eye_probe_serial == 0) {
        eye_probe_memo.fill(eye_probe_entry{});
        eye_probe_noted_memo.fill(eye_probe_noted_entry{});
        eye_probe_serial = 1;
    }
}

struct eye_probe_scope {
    eye_probe_scope()
    {
        eye_probe_depth++;
        if (eye_probe_holds == 0)
            eye_probe_drop();
    }
    ~eye_probe_scope()
    {
        eye_probe_depth--;
        if (eye_probe_holds == 0)
            eye_probe_drop();
    }
    eye_probe_scope(const eye_probe_scope&) = delete;
    eye_probe_scope& operator=(const eye_probe_scope&) = delete;
};

// Keeps the probes of the scopes opened inside it until it ends.
struct eye_probe_hold {
    eye_probe_hold()
    {
        eye_probe_holds++;
        eye_probe_drop();
    }
    ~eye_probe_hold()
    {
        eye_probe_holds--;
        eye_probe_drop();
    }
    eye_probe_hold(const eye_probe_hold&) = delete;
    eye_probe_hold& operator=(const eye_probe_hold&) = delete;
};
