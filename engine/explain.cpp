// The explanations of a move: its reasons as catalogue sentences, and the analysis of
// the last move played against the move the engine would have chosen in its place.
#include "engine/explain.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "analysis/analysis.h"
#include "board/game_path.h"
#include "board/levels.h"
#include "engine/engine.h"
#include "mcsearch/mcsearch.h"
#include "movegen/displays.h"
#include "movegen/lookahead.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "platform/log.h"

namespace {

// Reasons whose sentence names the target string by a letter.
constexpr uint16_t LETTERED_FLAGS = REASON_NEGATIVE | REASON_KILL_CLASS | REASON_ARMY | REASON_DEFEND | REASON_ATTACK;
static_assert(LETTERED_FLAGS == 0x44B);
// Reasons explained once per record; the others once per code.
constexpr uint16_t PER_RECORD_FLAGS = REASON_ATTACK | REASON_DEFEND;

// What the analysis asks of the move generator: level 5 with ten seconds for one stone.
constexpr uint32_t ANALYSIS_TIME_MS = 10000;
constexpr int32_t ANALYSIS_STONES = 1;
constexpr int32_t ANALYSIS_LEVEL = 5;

bool has_reasons(int p)
{
    return p >= 0 && p < MAX_POINTS && point_reasons[p] != EOL;
}

// Logs a catalogue sentence and then an empty line.
void log_text_paragraph(int page, int string)
{
    log_message(engine_text(page, string));
    log_message("\n");
}

// Logs text and the score after p is played for color: the other colour's evaluation,
// seen from White. Nothing when the stone does not stand; the move is taken back.
void log_score_after(const char* text, int p, int color, int handicap, int rules)
{
    const int placed = place_stone(p, color, 0);
    if (placed == PLACE_OCCUPIED)
        return;
    if (placed == PLACE_LEGAL)
        log_score_line(1 - color, text, evaluate_position(1 - color, handicap, rules));
    take_back_move();
}

// Plays p of color again after the analysis took it back: through try_move, or, when
// the rules given refuse it, as it stood before, without the tests.
void replay_move(int p, int color, int rules)
{
    if (try_move(p, color, rules, nullptr, 1) == TRY_MOVE_PLAYED)
        return;
    if (try_move_simple(p, color, rules) == TRY_MOVE_PLAYED ||
        (p != PASS && try_move_simple(p, color, RULES_SUICIDE) == TRY_MOVE_PLAYED)) {
        call_search_move_played(p, color);
        return;
    }
    log_message("Can't play the analyzed move again.\n");
}

} // namespace

char target_letter(target_slots& slots, int32_t s)
{
    for (int i = 0; i < TARGET_SLOTS; i++) {
        if (slots[i] == TARGET_SLOT_FREE)
            slots[i] = s;
        if (slots[i] == s)
            return static_cast<char>(FIRST_TARGET_LETTER + i);
    }
    return static_cast<char>(FIRST_TARGET_LETTER + TARGET_SLOTS);
}

void explain_move(int16_t m, int color)
{
    (void)color;
    int searched = 0;
    for (int p = 0; p < num_points; p++)
        if (lookahead_score[p] != LOOKAHEAD_NOT_SEARCHED)
            searched++;
    if (m == PASS) {
        log_text_paragraph(MOVE_TEXT_PAGE, PASS_TEXT);
        return;
    }
    const bool from_search = point_noise[NOISE_LEVEL_SLOT] == MAX_LEVEL;
    if (from_search) {
        const int k = search_move_count;
        const int playouts = k > 0 && k <= UCT_SEARCH_MOVES ? search_playouts[k - 1] : 0;
        log_format("After %d pseudorandom games, this move had the highest winning percentage.", playouts);
        if (!has_reasons(m))
            return;
    }
    if (!has_reasons(m)) {
        log_text_paragraph(MOVE_TEXT_PAGE, NO_REASON_TEXT);
    } else {
        // The records oldest first, a number repeated in a row taken once.
        std::vector<uint16_t> records;
        for (uint16_t c = point_reasons[m]; c != EOL; c = list_next[c])
            if (list_value[c] < REASON_RECORDS && (records.empty() || records.back() != list_value[c]))
                records.push_back(list_value[c]);
        std::reverse(records.begin(), records.end());

        target_slots slots;
        slots.fill(TARGET_SLOT_FREE);
        bool logged = false;
        for (size_t i = 0; i < records.size(); i++) {
            const move_reason& r = reason_records[records[i]];
            const uint16_t flags = reason_table[r.code].flags;
            const bool repeated = std::any_of(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(i),
                                              [&](uint16_t e) { return reason_records[e].code == r.code; });
            if (!(flags & PER_RECORD_FLAGS) && repeated)
                continue;
            if (!r.used && !from_search)
                continue;
            engine_text(REASON_TEXT_PAGE, r.code);
            if (flags & LETTERED_FLAGS) {
                const int t = r.target;
                const int s = t >= 0 && t < num_points ? point_string[t] : NOSTRING;
                const char letter = target_letter(slots, s);
                if (char* mark = std::strchr(text_buffer.data(), '%'))
                    *mark = letter;
            }
            log_message(text_buffer.data());
            log_message("\n");
            logged = true;
        }
        if (!logged)
            log_message(engine_text(MOVE_TEXT_PAGE, NONE_USED_TEXT));
    }
    if (searched > 1)
        log_text_paragraph(CHOICE_TEXT_PAGE, CANDIDATES_TEXT);
}

void print_move_analysis(int16_t move, int16_t favourite, int color, int handicap, int rules)
{
    log_message("Analysis for last move played:\n");
    const bool reasoned = has_reasons(move);
    if (reasoned) {
        explain_move(move, color);
        show_expected_sequence(move);
        log_message("\n");
    }
    if (move == favourite) {
        log_message("I like this move best.\n");
    } else {
        if (!reasoned)
            log_message("I would never consider this move.\n");
        log_message(favourite == PASS ? "My favorite move here is to pass.\n"
                                      : "My favorite move in this position is at A.\n");
    }
    log_score_line(color, "Score before move: ", evaluate_position(color, handicap, rules));
    // The opponent's best answer to the favourite, as the last lookahead scored it for
    // the mover; without a score, the evaluation after the favourite.
    const char* reduced = "Opponent could have reduced score to: ";
    const int32_t best = favourite >= 0 && favourite < MAX_POINTS ? lookahead_score[favourite] : LOOKAHEAD_NOT_SEARCHED;
    if (best != LOOKAHEAD_NOT_SEARCHED && best != LOOKAHEAD_NO_VALUE)
        log_score_line(color, reduced, best);
    else
        log_score_after(reduced, favourite, color, handicap, rules);
    log_score_after("After this move, the score is ", move, color, handicap, rules);
    if (move != favourite)
        log_score_after("After my favorite, the score is ", favourite, color, handicap, rules);
}

void analyze_last_move(int rules, int handicap)
{
    if (move_count == 0) {
        log_message("No move on the board to analyze.\n");
        return;
    }
    const int color = move_color[move_count - 1];
    int p = PASS;
    (void)undo_search_move(rules, p);
    int16_t chosen = PASS;
    const int16_t result = generate_move(0, color, handicap, rules, &chosen, static_cast<int16_t>(p), ANALYSIS_TIME_MS,
                                         ANALYSIS_STONES, ANALYSIS_LEVEL, 0, 0, nullptr, 0, 1, 0);
    if (result == GENERATE_RESIGN)
        log_message("Computer recommends resignation.\n");
    else if (result == GENERATE_MOVE)
        print_move_analysis(static_cast<int16_t>(p), chosen, color, handicap, rules);
    else
        log_message("Error in computer move, can't analyze.\n");
    replay_move(p, color, rules);
}
