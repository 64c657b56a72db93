// The board markup by flag bits, the expected line after a move, the life-and-death
// query at a point and the game-database display.
//
// The markup writes the status marks and liberty counts of bits 11 and 12 straight into
// the cells; every later bit marks a working point map with its category's mark and
// merges it in, so that a point keeps the last three marks it received, newest first.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "analysis/analysis.h"
#include "lifedeath/lifedeath.h"
#include "movegen/displays.h"
#include "movegen/learn.h"
#include "movegen/lookahead.h"
#include "movegen/movegen.h"
#include "platform/log.h"

namespace {

// Indices of the category marks in the text of CATEGORY_MARK_STRING.
constexpr int MARK_PATTERN_CLASS5 = 0;
constexpr int MARK_PATTERN_CLASS0 = 1;
constexpr int MARK_URGENT = 2;
constexpr int MARK_PATTERN_CLASS4 = 3;
constexpr int MARK_PATTERN_CLASS4_OTHER = 4;
constexpr int MARK_BLOCK_RUN = 5;
constexpr int MARK_OWN_ROOM = 6;
constexpr int MARK_PATTERN_CLASS1 = 7;
constexpr int MARK_KILL_POINTS = 8;
constexpr int MARK_LIVE_POINTS = 9;
constexpr int CATEGORY_MARKS = 12;

// Armies of the markup's weak set: aliveness byte at most this, and a class from
// UNSETTLED_MIN or a tactical threat.
constexpr int WEAK_BYTE_MAX = 18;
constexpr int UNSETTLED_MIN = 8;
// The open-space candidates of an own army are shown for its best running list when
// that lies below this category.
constexpr int OPEN_SPACE_CATEGORY_LIMIT = 6;

// The game database's continuations: a letter for those played at least a fortieth as
// often as the most played one, an asterisk for the rarer ones down to a hundredth.
constexpr int LETTER_SHARE = 40;
constexpr int ASTERISK_SHARE = 100;
constexpr char FIRST_LETTER = 'A';
constexpr char LAST_CAPITAL = 'Z';
constexpr char FIRST_SMALL = 'a';
constexpr char LAST_LETTER = '~';
constexpr char RARE_MARK = '*';

// The character at index of the text just requested into text_buffer; 0 past its end.
char text_char(int index)
{
    const size_t length = strnlen(text_buffer.data(), text_buffer.size());
    return index >= 0 && static_cast<size_t>(index) < length ? text_buffer[index] : '\0';
}

// Marks every point of list in map and gives the list back.
void mark_list(cell_list list, char mark, point_map& map)
{
    for (uint16_t c = list; c != EOL; c = list_next[c])
        if (list_value[c] < MAX_POINTS)
            map[list_value[c]] = mark;
    list_free(list);
}

// Calls f(point) for every stone of string s, along its chain of move numbers.
template <class F>
void each_stone(int s, F f)
{
    for (int st = string_first_stone[s]; st >= 0 && st < MAX_MOVES; st = stone_next[st])
        f(static_cast<int>(move_point[st]));
}

// The first non-empty run list of army a; ARMY_RUN_LISTS when all are empty.
int first_run_category(int a)
{
    for (int c = 0; c < ARMY_RUN_LISTS; c++)
        if (army_run_lists[a][c] != EOL)
            return c;
    return ARMY_RUN_LISTS;
}

// The armies of the active strings that are weak or threatened, ascending, each once.
cell_list weak_armies()
{
    cell_list armies = EOL;
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s] || !is_army(string_army[s]) || string_aliveness[s] > WEAK_BYTE_MAX)
            continue;
        if (string_aliveness[s] >= UNSETTLED_MIN || string_threat[s] != 0)
            list_insert_sorted(string_army[s], armies);
    }
    return armies;
}

// Appends string s's liberty count to the cells of its stones where the cell and the
// digits fit within its marks.
void markup_liberties(int s, markup_cells& cells)
{
    char digits[8];
    const int n = std::snprintf(digits, sizeof digits, "%d", string_libcount[s]);
    each_stone(s, [&](int p) {
        if (p < 0 || p >= MARKUP_CELLS)
            return;
        markup_cell& cell = cells[p];
        const size_t used = strnlen(cell.data(), cell.size());
        if (n > 0 && used + static_cast<size_t>(n) < cell.size())
            std::memcpy(cell.data() + used, digits, static_cast<size_t>(n) + 1);
    });
}

} // namespace

void markup_string_status(int s, markup_cells& cells)
{
    if (s < 0 || s >= string_count)
        return;
    engine_text(MARK_TEXT_PAGE, STATUS_MARK_STRING);
    const char mark = text_char(aliveness_class(string_aliveness[s]));
    each_stone(s, [&](int p) {
        if (p >= 0 && p < MARKUP_CELLS)
            cells[p] = {mark, '\0', '\0', '\0'};
    });
}

void markup_all_strings(markup_cells& cells)
{
    for (int s = 0; s < string_count; s++)
        if (string_active[s])
            markup_string_status(s, cells);
}

void markup_pattern_class(int cls, int color, char mark, int side, point_map& map)
{
    mark_list(pattern_moves_of_kind(cls, color, side), mark, map);
}

void markup_merge(point_map& map, markup_cells& cells)
{
    for (int p = 0; p < num_points && p < MARKUP_CELLS; p++) {
        const char m = map[p];
        markup_cell& cell = cells[p];
        if (m == '\0' || m == cell[0])
            continue;
        cell[2] = cell[1];
        cell[1] = cell[0];
        cell[0] = m;
        cell[3] = '\0';
        map[p] = '\0';
    }
}

void board_markup(uint32_t flags, int color, markup_cells& cells)
{
    point_map map{};
    for (markup_cell& cell : cells)
        cell.fill('\0');
    run_eval_passes(0);

    engine_text(MARK_TEXT_PAGE, CATEGORY_MARK_STRING);
    std::array<char, CATEGORY_MARKS> marks{};
    for (int i = 0; i < CATEGORY_MARKS; i++)
        marks[i] = text_char(i);
    cell_list weak = weak_armies();
    auto own = [color](int a) { return army_color(a) == color; };

    if (flags & MARKUP_STATUS)
        markup_all_strings(cells);
    if (flags & MARKUP_LIBERTIES)
        for (int s = 0; s < string_count; s++)
            if (string_active[s])
                markup_liberties(s, cells);
    if (flags & MARKUP_PATTERN_CLASS5) {
        markup_pattern_class(5, color, marks[MARK_PATTERN_CLASS5], 0, map);
        markup_pattern_class(5, color, marks[MARK_PATTERN_CLASS5], 1, map);
        markup_merge(map, cells);
    }
    if (flags & MARKUP_PATTERN_CLASS0) {
        markup_pattern_class(0, color, marks[MARK_PATTERN_CLASS0], 0, map);
        markup_pattern_class(0, color, marks[MARK_PATTERN_CLASS0], 1, map);
        markup_merge(map, cells);
    }
    if (flags & MARKUP_URGENT) {
        if (move_count > 0)
            mark_list(urgent_replies(0.0f, 0), marks[MARK_URGENT], map);
        markup_merge(map, cells);
    }
    if (flags & MARKUP_PATTERN_CLASS4) {
        markup_pattern_class(4, color, marks[MARK_PATTERN_CLASS4], 0, map);
        markup_merge(map, cells);
    }
    if (flags & MARKUP_PATTERN_CLASS4_OTHER) {
        markup_pattern_class(4, color, marks[MARK_PATTERN_CLASS4_OTHER], 1, map);
        markup_merge(map, cells);
    }
    if (flags & MARKUP_BLOCK_RUN) {
        markup_pattern_class(2, color, marks[MARK_BLOCK_RUN], 0, map);
        for (uint16_t w = weak; w != EOL; w = list_next[w]) {
            const int a = list_value[w];
            const int c = first_run_category(a);
            if (own(a) || c == ARMY_RUN_LISTS)
                continue;
            for (uint16_t q = army_run_lists[a][c]; q != EOL; q = list_next[q])
                mark_list(liberty_shape_points(a, list_value[q]), marks[MARK_BLOCK_RUN], map);
        }
        markup_merge(map, cells);
    }
    if (flags & MARKUP_OWN_ROOM) {
        markup_pattern_class(2, color, marks[MARK_OWN_ROOM], 1, map);
        for (uint16_t w = weak; w != EOL; w = list_next[w]) {
            const int a = list_value[w];
            const int c = first_run_category(a);
            if (!own(a) || c >= OPEN_SPACE_CATEGORY_LIMIT)
                continue;
            for (uint16_t q = army_run_lists[a][c]; q != EOL; q = list_next[q])
                mark_list(open_space_points(a, list_value[q], c), marks[MARK_OWN_ROOM], map);
        }
        markup_merge(map, cells);
    }
    if (flags & MARKUP_PATTERN_CLASS1) {
        markup_pattern_class(1, color, marks[MARK_PATTERN_CLASS1], 0, map);
        markup_pattern_class(1, color, marks[MARK_PATTERN_CLASS1], 1, map);
        markup_merge(map, cells);
    }
    if (flags & MARKUP_KILL_POINTS) {
        for (uint16_t w = weak; w != EOL; w = list_next[w])
            if (!own(list_value[w]))
                mark_list(army_kill_points(list_value[w]), marks[MARK_KILL_POINTS], map);
        markup_merge(map, cells);
    }
    if (flags & MARKUP_LIVE_POINTS) {
        for (uint16_t w = weak; w != EOL; w = list_next[w])
            if (own(list_value[w]))
                mark_list(army_live_points(list_value[w]), marks[MARK_LIVE_POINTS], map);
        markup_merge(map, cells);
    }
    if (flags & MARKUP_JOSEKI) {
        static_assert(JOSEKI_MAP_SIZE == MAX_POINTS);
        for (int c = 0; c < NUM_CORNERS; c++) {
            joseki_continuation_map(c, color, reinterpret_cast<uint8_t*>(map.data()));
            markup_merge(map, cells);
        }
    }
    if (flags & MARKUP_GAME_DB) {
        show_game_database(color, map);
        markup_merge(map, cells);
    }
    if (flags & MARKUP_LEARNED) {
        engine_text(MARK_TEXT_PAGE, CATEGORY_MARK_STRING);
        learn_region_reports(color, map);
        markup_merge(map, cells);
    }
    list_free(weak);
}

void show_expected_sequence(int p)
{
    if (move_count == 0 || point_noise[NOISE_LEVEL_SLOT] == MAX_LEVEL)
        return;
    cell_list line = p >= 0 && p < MAX_POINTS ? expected_sequence[p] : EOL;
    const int last = move_point[move_count - 1];
    if (line == EOL && last >= 0 && last < MAX_POINTS)
        line = expected_sequence[last];
    log_message(line == EOL ? "Best response is to play elsewhere.\n" : "Expected move sequence numbered.\n");
}

void ld_read_at_point(int p, int color, int level, int budget, int depth)
{
    const int s = p >= 0 && p < num_points ? point_string[p] : NOSTRING;
    if (s == NOSTRING) {
        log_message("No stone at point selected\n");
        return;
    }
    set_level(std::min(level, MAX_LEVEL));
    run_eval_passes(0);
    life_cache_forget(static_cast<uint16_t>(s));
    const uint16_t root = string_color[s] == color ? save_army_search(s, budget, depth) : kill_army_search(s, budget, depth);
    if (root != NONODE)
        ld_print_tree(root, color, 1);
}

void show_game_database(int color, point_map& map)
{
    std::array<learned_move, LEARN_MAX_CONTINUATIONS> moves;
    int strength = 0;
    std::array<int, LEARN_RESULTS> results{};
    int record = -1;
    const int n = learned_moves_here(color, moves, strength, results, record);
    map.fill('\0');
    if (n == 0)
        return;

    // The record number is the learned table's: the reader checks it against the game
    // count and reads the record whole, or leaves every field empty.
    game_record packed;
    stored_game game{};
    const bool read = gamedb_read_game(record, packed, std::fopen(gamedb_path.data(), "rb")) == 0;
    if (read)
        unpack_game_record(packed, game);
    std::array<char, GAME_NAME_BYTES> white, black, event;
    learn_printable(game.white_name, white);
    learn_printable(game.black_name, black);
    learn_printable(game.event, event);
    std::array<char, STRENGTH_TEXT_SIZE> white_strength{}, black_strength{};
    if (read) {
        strength_text(game.white_strength, white_strength);
        strength_text(game.black_strength, black_strength);
    }
    log_format("White: %s %s", white.data(), white_strength.data());
    log_format("Black: %s %s", black.data(), black_strength.data());
    log_format("Event: %s: %d/%d/%d", event.data(), game.month, game.day, game.year);
    log_message("\n");

    const int side = color == WHITE ? WHITE : BLACK;
    const int64_t t = int64_t{results[0]} + results[1] + results[2];
    const int64_t w = results[side];
    const char* name = side == BLACK ? "Black" : "White";
    if (t == 1)
        log_format("Seen once.  %s wins %3.0f%%.", name, 100.0 * static_cast<double>(w));
    else
        log_format("Seen %lld times.  %s wins %3.0f%%.", static_cast<long long>(t), name,
                   t > 0 ? 100.0 * static_cast<double>(w) / static_cast<double>(t) : 0.0);

    int64_t most = 1;
    for (int i = 0; i < n; i++)
        most = std::max<int64_t>(most, moves[i].count);
    char letter = FIRST_LETTER;
    bool letters_left = true;
    for (;;) {
        int best = 0;
        for (int i = 1; i < n; i++)
            if (moves[i].count > moves[best].count)
                best = i;
        const int64_t count = moves[best].count;
        if (count <= 0)
            break;
        moves[best].count = 0;
        const int p = moves[best].point;
        if (p < 0 || p >= MAX_POINTS)
            continue;
        if (map[p] != '\0')
            continue;
        if (count * LETTER_SHARE < most) {
            if (count * ASTERISK_SHARE >= most)
                map[p] = RARE_MARK;
            continue;
        }
        if (!letters_left) {
            map[p] = RARE_MARK;
            continue;
        }
        map[p] = letter;
        log_format("%c: %lld%%", letter, static_cast<long long>(t > 0 ? 100 * count / t : 0));
        if (letter == LAST_LETTER)
            letters_left = false;
        else
            letter = letter == LAST_CAPITAL ? FIRST_SMALL : static_cast<char>(letter + 1);
    }
}
