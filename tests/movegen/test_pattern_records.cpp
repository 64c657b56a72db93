// Every built-in record, drawn on a board from its own diagram, is found by its matcher
// in all eight orientations and both bindings, and is no longer found with one of its
// constrained points changed. Board-wide shapes are looked for among the incremental
// matches at their anchor, reply shapes in the replies collected around the point 3,3,
// connection shapes as the best connection shape there (itself or a lower record).
#include "analysis/patterns.h"
#include "movegen/patterns/pattern_compiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "board/levels.h"
#include "engine/engine.h"
#include "movegen/movegen.h"

namespace {

constexpr int SIZE = 19;

// The record names, from the sources compiled again.
const std::vector<std::string>& record_names()
{
    static const std::vector<std::string> names = [] {
        std::filesystem::path dir =
            std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "movegen" / "patterns";
        std::vector<pattern_compiler::source_file> files;
        for (const char* name : pattern_compiler::SOURCE_FILES) {
            std::ifstream in(dir / name);
            std::stringstream text;
            text << in.rdbuf();
            files.push_back({name, text.str()});
        }
        pattern_compiler::database db;
        EXPECT_EQ(pattern_compiler::compile(files, db), "");
        return db.names;
    }();
    return names;
}

// What a window point of a record asks for, read from its masks.
enum class need { free, empty, x_stone, o_stone, x_or_empty, o_or_empty, stone };

need need_at(int r, int x, int y)
{
    uint8_t bit = static_cast<uint8_t>(0x80 >> x);
    bool no = pattern_record(r)[y] & bit, nx = pattern_record(r)[8 + y] & bit,
         ne = pattern_record(r)[16 + y] & bit;
    if (no && nx)
        return need::empty;
    if (no && ne)
        return need::x_stone;
    if (nx && ne)
        return need::o_stone;
    if (no)
        return need::x_or_empty;
    if (nx)
        return need::o_or_empty;
    return ne ? need::stone : need::free;
}

// The board point at oriented column c, row r of orientation o, NOSQUARE off the board.
int oriented_point(int o, int c, int r)
{
    if (c < 0 || r < 0 || c >= SIZE || r >= SIZE)
        return NOSQUARE;
    for (int p = 0; p < SIZE * SIZE; p++) {
        int pc = 0, pr = 0;
        pattern_oriented_coords(p, o, pc, pr);
        if (pc == c && pr == r)
            return p;
    }
    return NOSQUARE;
}

// Where one record is drawn: window point (x, y) lies at oriented (c0 + x, r0 + y).
struct placing {
    int r, o, x_color;
    int c0, r0;
    int point(int xy) const { return oriented_point(o, c0 + (xy >> 4), r0 + (xy & 15)); }
};

placing place(int r, int o, int x_color)
{
    placing pl{r, o, x_color, 6, 6};
    bool centre = r >= pattern_kind_first(PATTERN_KIND_REPLY);
    int placement = pattern_placement(r);
    if (centre && placement == PLACE_EDGE) {
        // The first line is window column width nibble - 1.
        pl.c0 = 1 - pattern_width(r);
    } else if (placement == PLACE_EDGE) {
        pl.c0 = 0;
    } else if (placement == PLACE_CORNER) {
        pl.c0 = pl.r0 = 0;
    }
    return pl;
}

// A new game with the record drawn: its stones played, what may be empty left empty,
// any-stone points given side X; changed (a window point, or -1) gets the opposite of
// what the record asks for. False when a stone could not be played (the changed one
// in its own colour), or when one of the record's own stones did not stand.
bool draw(const placing& pl, int changed)
{
    new_game(SIZE, 0, 1, 1000);
    int x_color = pl.x_color, o_color = (1 - pl.x_color);
    std::vector<std::pair<int, int>> stones; // point, colour
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            need n = need_at(pl.r, x, y);
            if (n == need::free)
                continue;
            int p = pl.point(x << 4 | y);
            if (p == NOSQUARE)
                return false;
            bool change = (x << 4 | y) == changed;
            int color = -1;
            switch (n) {
            case need::empty: color = change ? x_color : -1; break;
            case need::x_stone: color = change ? -1 : x_color; break;
            case need::o_stone: color = change ? -1 : o_color; break;
            case need::x_or_empty: color = change ? o_color : -1; break;
            case need::o_or_empty: color = change ? x_color : -1; break;
            case need::stone: color = change ? -1 : x_color; break;
            case need::free: break;
            }
            if (color >= 0)
                stones.push_back({p, color});
        }
    int changed_point = changed < 0 ? NOSQUARE : pl.point(changed);
    for (auto [p, color] : stones) {
        if (try_move(p, color, 0, nullptr, 0) == TRY_MOVE_PLAYED)
            continue;
        // A point that must be empty may take either colour; a changed stone must
        // keep the colour it was given.
        if (p == changed_point && need_at(pl.r, changed >> 4, changed & 15) != need::empty)
            return false;
        if (try_move(p, 1 - color, 0, nullptr, 0) != TRY_MOVE_PLAYED)
            return false;
    }
    for (auto [p, color] : stones)
        if ((changed < 0 || p == changed_point) && string_color[point_string[p]] == EMPTY)
            return false;
    run_eval_passes(1);
    return true;
}

// The constrained window points of a record, packed x << 4 | y.
std::vector<int> constrained_points(int r)
{
    std::vector<int> out;
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < 8; y++)
            if (need_at(r, x, y) != need::free)
                out.push_back(x << 4 | y);
    return out;
}

bool board_wide_found(const placing& pl)
{
    int anchor = pl.point(0);
    for (uint16_t cell = point_matches[anchor]; cell != EOL; cell = list_next[cell]) {
        const pattern_match& m = pattern_matches[list_value[cell]];
        if (m.pattern == pl.r && m.orientation == pl.o && m.color_flag == (pl.x_color == WHITE))
            return true;
    }
    return false;
}

// The first root move of a reply shape with a priority: its side and entry; -1 without.
int first_move_with_priority(int r)
{
    int e = pattern_first_move(r);
    if (e == PATTERN_NO_MOVES)
        return -1;
    for (; e >= 0; e = pattern_move_next_sibling(e))
        if (pattern_move_priority(e) > 0)
            return e;
    return -1;
}

bool reply_found(const placing& pl, int e)
{
    int side = pattern_move_side(e);
    int x_is_black = pl.x_color == BLACK;
    // The side collected is the colour asked for when X is black, else its opposite.
    int color = x_is_black ? side : 1 - side;
    cell_list points = match_patterns_at(PATTERN_KIND_REPLY, pl.point(0x33), x_is_black, color);
    list_free(points);
    int key = pl.r * 8 - pattern_move_priority(e);
    int q = pl.point(pattern_move_point(e));
    for (int i = 0; i < pattern_hit_count; i++)
        if (pattern_hits[i] == q && pattern_hit_keys[i] == key)
            return true;
    return false;
}

// The masks alone fit the window of the point 3,3 in the placing's orientation.
bool centre_masks_fit(const placing& pl)
{
    int c = 0, r = 0;
    pattern_window_origin(pl.point(0x33), pl.o, c, r);
    build_oriented_masks(c, r, pl.o);
    uint64_t xs = pl.x_color == BLACK ? window_black : window_white;
    uint64_t os = pl.x_color == BLACK ? window_white : window_black;
    return !(pattern_not_o(pl.r) & os) && !(pattern_not_x(pl.r) & xs) && !(pattern_not_empty(pl.r) & window_empty);
}

int best_connection(const placing& pl)
{
    int orientation = -1;
    return best_pattern_match_at(PATTERN_KIND_CONNECTION, pl.point(0x33), pl.x_color == BLACK, NOSTRING,
                                 orientation, 0);
}

class PatternRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        joseki_init();
        pattern_init();
        saved_level = play_level;
        set_level(5);
    }
    void TearDown() override { set_level(saved_level); }
    int saved_level = 0;
};

// Reply and connection shapes whose conditions the bare diagram cannot meet (they ask
// for a string with few liberties, a weak group or a sequence that works, which the
// diagram alone does not make): for these only the masks are checked.
const std::set<std::string> conditions_unmet = {
    "atari-escape-by-capture", "double-atari", "two-point-jump-first-line-wedge", "crosscut-on-second-line",
    "cut-behind-hane", "hane-at-head-strong", "gap-is-last-liberty", "gap-between-short-strings",
    "first-line-peep-in-atari", "second-line-peep-from-below-in-atari", "bamboo-across-second-line-wedged",
    "jump-from-second-line-wedge", "peep-into-mouth-in-atari", "peep-stone-in-atari", "wedge-read"};

TEST_F(PatternRecords, EveryRecordIsFoundOnItsOwnDiagram)
{
    std::vector<std::string> names;
    for (int r = 0; r < pattern_count; r++) {
        int kind = 1;
        while (r >= pattern_kind_end(kind))
            kind++;
        if (kind == PATTERN_KIND_CONNECTION && r == pattern_kind_end(kind) - 1)
            continue; // the fallback stands when nothing else does
        ASSERT_LT(r, static_cast<int>(record_names().size()));
        const std::string& name = record_names()[r];
        bool masks_only = conditions_unmet.count(name) > 0;
        std::vector<int> points = constrained_points(r);
        ASSERT_FALSE(points.empty()) << "record " << r;
        int reply_entry = kind == PATTERN_KIND_REPLY ? first_move_with_priority(r) : -1;
        int turn = 0;
        for (int o = 0; o < 8; o++)
            for (int x_color : {BLACK, WHITE}) {
                SCOPED_TRACE(name + " (record " + std::to_string(r) + ") orientation " + std::to_string(o) +
                             (x_color == BLACK ? " X black" : " X white"));
                placing pl = place(r, o, x_color);
                int changed = points[turn++ % points.size()];
                for (int version : {-1, changed}) {
                    if (!draw(pl, version)) {
                        // The changed stone may be unplayable (no liberty); the record's
                        // own stones must always stand.
                        ASSERT_GE(version, 0) << "the diagram's stones cannot all stand";
                        continue;
                    }
                    bool found = false;
                    if (kind <= PATTERN_LAST_BOARD_KIND)
                        found = board_wide_found(pl);
                    else if (masks_only || version >= 0 || (reply_entry < 0 && kind == PATTERN_KIND_REPLY))
                        found = centre_masks_fit(pl); // a symmetric shape changed may fit turned
                    else if (kind == PATTERN_KIND_REPLY)
                        found = reply_found(pl, reply_entry);
                    else
                        found = best_connection(pl) <= r;
                    EXPECT_EQ(found, version < 0) << "changed " << version;
                }
            }
    }
}

} // namespace
