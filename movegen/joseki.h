// Joseki book and corner walkers: the constant byte-coded tree of corner openings, the
// four corners' walkers that follow the game through it, the corner state saved per
// move, and the readers of the tree's nodes.
#pragma once

#include <array>
#include <cstdint>

#include "board/state.h"
#include "movegen/joseki/joseki_format.h"

// Corners: 0 top left, 1 top right, 2 bottom left, 3 bottom right. A point's corner
// distances x, y are its column and row counted from 1 at the corner's vertical and
// horizontal edge.
inline constexpr int NUM_CORNERS = 4;
// The walkers run on boards of JOSEKI_MIN_BOARD and more; elsewhere joseki_offbook
// starts at JOSEKI_OFFBOOK_SMALL and only counts the moves in each zone.
inline constexpr int JOSEKI_MIN_BOARD = 17;
inline constexpr int JOSEKI_IN_BOOK = 1;      // joseki_offbook while the corner follows the book
inline constexpr int JOSEKI_WALK_LIMIT = 4;   // a corner's walker runs while joseki_offbook is below this
inline constexpr int JOSEKI_OFFBOOK_SMALL = 9;
inline constexpr uint8_t JOSEKI_NO_LIMIT = 19; // limit bytes with no off-book stone yet
// The margin of the zone whose moves count for a corner.
inline constexpr int CORNER_ZONE_MARGIN = 1;
// joseki_mirror values.
inline constexpr int JOSEKI_MIRROR_OPEN = 0;    // orientation undecided
inline constexpr int JOSEKI_MIRROR_SWAPPED = 1; // the tree's x is the row distance
inline constexpr int JOSEKI_MIRROR_DIRECT = 2;  // the tree's x is the column distance

// The built-in tree, assembled from movegen/joseki/book.txt at build time.
extern const uint8_t joseki_data[];
extern const int32_t joseki_data_length;

// The tree in use and its coordinate table; joseki_init points them at the built-in
// data, tests may point them at trees of their own.
inline constinit const uint8_t* joseki_tree = nullptr;
inline constinit const uint8_t* joseki_coords = nullptr;
inline constinit int32_t joseki_length = 0;

// Corner index domain; reset by joseki_new_game.
inline constinit std::array<int32_t, NUM_CORNERS> corner_state{};      // moves played in the corner's zone
inline constinit std::array<int32_t, NUM_CORNERS> corner_owner{};      // colour of the zone's first stone (or of a move met at the root); EMPTY none
inline constinit std::array<int32_t, NUM_CORNERS> joseki_pos{};        // tree offset of the corner's current node; 0 the root
inline constinit std::array<int32_t, NUM_CORNERS> joseki_mirror{};     // JOSEKI_MIRROR_*
inline constinit std::array<int32_t, NUM_CORNERS> joseki_offbook{};    // JOSEKI_IN_BOOK, one more per move off the book
inline constinit std::array<uint8_t, NUM_CORNERS> joseki_limit_col{};  // column distance of the nearest off-book stone along the horizontal side
inline constinit std::array<uint8_t, NUM_CORNERS> joseki_limit_row{};  // row distance of the nearest off-book stone along the vertical side

// The corner state standing before one move.
struct corner_saved {
    std::array<int32_t, NUM_CORNERS> state;
    std::array<int32_t, NUM_CORNERS> offbook;
    std::array<int32_t, NUM_CORNERS> pos;
    std::array<int32_t, NUM_CORNERS> mirror;
    std::array<int32_t, NUM_CORNERS> owner;
    std::array<int32_t, NUM_CORNERS> limit_col;
    std::array<int32_t, NUM_CORNERS> limit_row;
};
// Move index domain: entry m holds the state from before move m.
inline constinit std::array<corner_saved, MAX_MOVES> corner_history{};

// Points joseki_tree, joseki_coords and joseki_length at the built-in tree. Once at
// start-up.
void joseki_init();
// The four corners' state to its new-game values for board_size.
void joseki_new_game();
// After a move has been played on the game path and move_count counts it: saves the
// corner state under the move's number, then counts a stone in the zones and advances
// the corners' walkers. A pass (the White pass after a handicap stone too) only saves.
void joseki_after_move(int point, int colour);
// After a take-back, move_count being the number of the move taken back: the corner
// state := the state saved before that move.
void joseki_restore();
// Moves corner c's walker for a stone of colour at point: down the tree on a matching
// continuation, off the book on a miss inside the zone.
void joseki_advance_corner(int point, int colour, int c);
// The colour taken to have played corner c's current node (the stone on its point),
// EMPTY at the root.
int joseki_node_color(int c);

// The 1-based corner distances x, y of a board point for corner c.
void corner_distances(int point, int c, int& x, int& y);
// The board point at 0-based corner distances (column, row) of corner c.
int corner_board_point(int c, int dcol, int drow);
// The colour whose move would follow corner c's current node without a tenuki: the
// other colour than colour at the root and after an empty node point.
int joseki_previous_color(int c, int colour);

// 1 when point lies in corner c's zone: both distances at most
// max((board_size + 1) / 2, 6) + margin and their sum at most that plus 5.
int in_corner_zone(int point, int c, int margin);
// 1 when point lies in corner c's quarter of the board.
int in_corner_quarter(int point, int c);
// corner_state - 1 for every corner whose zone holds point.
void corner_zone_uncount(int point);

// Readers of the tree in use. Offsets are byte offsets, 0 the root.
// The first child of a node, 0 for none.
int32_t joseki_first_child(int32_t offset);
// The next sibling of a node (a tenuki byte stands with the node after it), 0 for none.
int32_t joseki_next_sibling(int32_t offset);
// The node's attribute byte, 0 without one.
int joseki_node_attr(int32_t offset);
// The node's corner distances; 0, 0 for a tenuki.
void joseki_node_coord(int32_t offset, int& x, int& y);
// Moves offset past one node; 1 when that node ends its line where it stands.
int joseki_step(int32_t& offset);
// 1 when the node (after one tenuki byte) carries the sibling mark.
int joseki_has_sibling(int32_t offset);
// The node type of corner c's current node.
int joseki_corner_type(int c);
// The first book continuation for colour in corner c that fits the board and is
// proposed at all (type neither 2 nor 9), as a board point; NOSQUARE when none.
int joseki_first_continuation(int c, int colour);
// The continuation after point in the same list, open orientations giving both
// readings; the first when point is the last or not in the list; NOSQUARE when empty.
int joseki_next_continuation(int point, int c, int colour);

// Calls visit(node) for each continuation of corner c's current node that a move of
// colour may follow, prev being joseki_previous_color: point children when prev
// differs from colour, the first child of each tenuki unit when it is the same. Stops
// when visit returns true.
template <typename Visit>
void joseki_for_continuations(int c, int prev, int colour, Visit visit)
{
    for (int32_t child = joseki_first_child(joseki_pos[c]); child != 0; child = joseki_next_sibling(child)) {
        bool tenuki = joseki_tree[child] == JOSEKI_TENUKI;
        if (tenuki != (prev == colour))
            continue;
        if (visit(tenuki ? joseki_first_child(child) : child))
            return;
    }
}
