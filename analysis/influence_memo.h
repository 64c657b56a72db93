// The radiation memo of the influence passes: the field a pass radiated is kept with
// everything the radiation read, and a later pass that would read the same finds it.
// A pass the memo cannot answer brings the spread kept for passes of its kind up to
// date: only the stones whose radiation could differ walk again.
//
// What radiation reads: for every stone that spreads, its point, colour and weight row
// (the weights of its string's class and factor), in the order the stones radiate; the
// board size and the direction tables; and at every point whether it is empty, its
// neighbours of each colour, the colour of its owner when that owner is CAPTURED, the
// edge owner where the edge scans reached, the edge flag of touching the other colour,
// the shape class, and the two link tests (a solid link of the opponent between two of
// its stones, a first link of type 1 with some strength). These per-point reads make
// one word a point (its view). The field starts at zero, so these fix it. Everything
// else a pass does (the edge scaling, the territory) runs on the field as before.
//
// The spread keeps the field as the sum of each stone's radiation, with every
// radiation's row, the points its walk read and its adds, each with the step of the row
// it took. A stone walks again when its row changed or its walk read a point whose view
// changed; a new row whose weights fall below 1 at the same distances as the old one's
// leads the walk along the same path, so when its reads stand the adds take the new
// row's weights by their steps in place of a walk. A stone that stops spreading has its
// adds taken back. The sums stay far from the int16 limits (checked from the
// rows on every pass, else the pass radiates afresh), so the order of the adds cannot
// change them.
#pragma once

#include <cstdint>

inline constinit int64_t influence_memo_hits = 0;    // passes whose field came from the memo
inline constinit int64_t influence_memo_runs = 0;    // passes that radiated
inline constinit int64_t influence_spread_walks = 0; // stones those passes walked or gave new weights

// Forgets every kept field and spread; influence_clear calls it.
void influence_memo_clear();
