// Move generator: move reasons and their generators, patterns, fuseki and joseki, urgent replies, the lookahead and the learning files.
#pragma once

#include "movegen/joseki.h"
#include "movegen/learn.h"
#include "movegen/patterns.h"
#include "movegen/point_text.h"
