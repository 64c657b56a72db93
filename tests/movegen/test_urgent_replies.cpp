// Urgent replies on small 9x9 games: each case a diagram played in row order, a short
// move sequence after it and the reply list in order, with the board, move_count and
// the list pool as they were after the call.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "board/levels.h"
#include "movegen/joseki.h"
#include "movegen/movegen.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;

std::vector<std::string> vertices(cell_list l)
{
    std::vector<std::string> out;
    for (uint16_t c = l; c != EOL; c = list_next[c])
        out.push_back(ab::vertex(list_value[c]));
    return out;
}

// The strings of the army of the stone at vertex v get the whole aliveness byte cls
// and no threat.
void set_class(const char* v, int cls)
{
    int a = string_army[point_string[ab::vertex_point(v)]];
    for (uint16_t c = army_strings[a]; c != EOL; c = list_next[c]) {
        string_aliveness[list_value[c]] = static_cast<uint8_t>(cls);
        string_threat[list_value[c]] = 0;
    }
}

class UrgentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        joseki_init();
        pattern_init();
        play_level = 5;
        build_level_tables();
    }
    void TearDown() override
    {
        phase_margin = PHASE_MARGIN_START;
        ko_point = NOSQUARE;
    }

    // The diagram's stones as game moves in row order, then the moves ("B D5", "W pass";
    // "B! D5" a suicide through place_stone), then a full evaluation.
    static void game(const char* diagram, const std::vector<std::string>& moves)
    {
        std::vector<std::string> rows = ab::rows(diagram);
        int size = static_cast<int>(rows.size());
        new_game(size, 0, 1, 1000);
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++)
                if (rows[y][x] == 'X' || rows[y][x] == 'O') {
                    ASSERT_EQ(try_move(y * size + x, rows[y][x] == 'X' ? BLACK : WHITE, 0, nullptr, 1), TRY_MOVE_PLAYED)
                        << x << "," << y;
                }
        for (const std::string& m : moves) {
            int color = m[0] == 'B' ? BLACK : WHITE;
            std::string v = m.substr(m.find(' ') + 1);
            if (m[1] == '!') {
                ASSERT_EQ(place_stone(ab::vertex_point(v), color, 0), PLACE_LEGAL) << m;
                continue;
            }
            int p = v == "pass" ? PASS : ab::vertex_point(v);
            ASSERT_EQ(try_move(p, color, 0, nullptr, 1), TRY_MOVE_PLAYED) << m;
        }
        run_eval_passes(DIRTY_FULL);
    }

    // The replies, asked twice: the second call must give the same list and leave the
    // board, move_count and the pool as it found them (the first may build army
    // neighbour lists on demand).
    static std::vector<std::string> replies()
    {
        cell_list first = urgent_replies(1.0f, 0);
        std::vector<std::string> out = vertices(first);
        list_free(first);
        int cells = list_cells_in_use();
        int count = move_count;
        auto hash = board_hash;
        cell_list again = urgent_replies(1.0f, 0);
        EXPECT_EQ(vertices(again), out);
        list_free(again);
        EXPECT_EQ(list_cells_in_use(), cells);
        EXPECT_EQ(move_count, count);
        EXPECT_EQ(board_hash, hash);
        return out;
    }
};

// A white stone played into self-atari among black stones.
constexpr const char* SELF_ATARI = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . X . . . .
    . . . X . . . . .
    . . . . X . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// Two black stones under white hats; White's E7 ataris both.
constexpr const char* DOUBLE_ATARI = R"(
    . . . . . . . . .
    . . . O . O . . .
    . . O X . X O . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// A ko at C7/D7: Black captures at D7, White may take back at C7.
constexpr const char* KO = R"(
    . . . . . . . . .
    . . X O . . . . .
    . X O . O . . . .
    . . X O . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// As DOUBLE_ATARI, with a black pair on the right whose saving moves are the capture
// of H7 and F6; the evaluation finds it lost all the same.
constexpr const char* PAIR_WITH_CAPTURE = R"(
    . . . . . . . . .
    . . . O . O O X .
    . . O X . X X O .
    . . . . . . O X .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// White's E6 ataris Black's E5, which cannot run sideways; Black passes.
constexpr const char* NO_ESCAPE = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . O . X O . . .
    . . . O O . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// A white stone with three black neighbours: White's E4 below it is a suicide of both.
constexpr const char* SUICIDE = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . X . . . .
    . . . X O X . . .
    . . . X . X . . .
    . . . . X . . . .
    . . . . . . . . .
    . . . . . . . . .)";

TEST_F(UrgentTest, RepliesInRuleOrder)
{
    struct row {
        const char* name;
        const char* diagram;
        std::vector<std::string> moves;
        std::function<void()> adjust; // hand-set classes after the evaluation, or null
        std::vector<std::string> expected;
    };
    const row rows[] = {
        {"the last stone capturable, also a reply shape twice", SELF_ATARI, {"W E6"}, nullptr, {"F6"}},
        {"own strings in atari, the lower string first on a tie", DOUBLE_ATARI, {"W E7"}, nullptr, {"D6", "F6", "E8", "E6"}},
        // D7's D6 goes after the pair's first saving move; the lost pair ends the list
        // there, before the reply shapes E8 and E6 of the row above.
        {"a lost pair: saving moves interleaved, the larger string first, then the end", PAIR_WITH_CAPTURE, {"W E7"},
         nullptr, {"J7", "D6", "F6"}},
        {"ko recapture after a threat", KO, {"B D7", "W H2", "B B2", "W C7", "B H8", "W G2"}, nullptr, {"D7"}},
        {"ko filled after a threat", KO, {"B D7", "W H2"}, nullptr, {"C7", "D5"}},
        {"ko recapture refused after four ko moves", KO, {"B D7", "W H2", "B B2", "W C7", "B H8", "W G2"},
         [] {
             // Every one of the last four moves was made with a ko point standing.
             int a1 = ab::vertex_point("A1");
             ko_point = static_cast<int16_t>(a1);
             for (int i : {1, 3, 4})
                 move_saved_ko[move_count - i] = static_cast<int16_t>(a1);
         },
         {}},
        {"a pass: the follow-ups of the move before only", NO_ESCAPE, {"W E6", "B pass"}, nullptr, {"D5"}},
        {"a captured last stone", SUICIDE, {"W! E4"}, nullptr, {}},
        {"class-12 neighbour: the attacker's break point", SELF_ATARI, {"W F7"},
         [] {
             set_class("E7", 12);
             army_best_break_point[string_army[point_string[ab::vertex_point("E7")]]] =
                 static_cast<int16_t>(ab::vertex_point("B2"));
             phase_margin = 0;
         },
         {"B2", "F8", "F6", "D7"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        game(r.diagram, r.moves);
        if (r.adjust)
            r.adjust();
        EXPECT_EQ(replies(), r.expected);
    }
}

TEST_F(UrgentTest, NothingBeforeTheFirstMove)
{
    new_game(9, 0, 1, 1000);
    EXPECT_EQ(urgent_replies(1.0f, 0), EOL);
}

} // namespace
