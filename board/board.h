// Board core: the list pool, the board geometry, the board state and its two move
// paths, the dependency marks, start-up and the playing level.
#pragma once

#include "board/geometry.h"
#include "board/hashes.h"
#include "board/levels.h"
#include "board/lists.h"
#include "board/queries.h"
#include "board/state.h"
