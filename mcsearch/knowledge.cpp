// The knowledge call of the tree: a node's line replayed on the engine board, the
// position assessed and its move reasons generated, and the verdict kept in a record
// that every worker's node of the same position shares. The record then prunes the
// node's worthless moves when the position is unsettled, gives its candidates RAVE
// priors, or leaves it a single proven pass.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "analysis/analysis.h"
#include "board/state.h"
#include "mcsearch/knowledge.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"

namespace {

constexpr int UNSETTLED_LEARNED_CODE = 94;
constexpr int UNSETTLED_LEARNED_VALUE = 249;
constexpr int UNSETTLED_CODE_A = 0;
constexpr int UNSETTLED_CODE_B = 113;
// A candidate's prior beyond which its RAVE rate rises by one point per 5000.
constexpr float PRIOR_RATE_DIVISOR = 5000.0f;
constexpr float PRIOR_RATE_STEP = 0.2f;
constexpr float PRIOR_RATE_MAX = 0.95f;
constexpr float PASS_RATE_MAX = 0.99f;
constexpr double PASS_BASE_LOST = 0.1;
constexpr double PASS_BASE_WON = 0.9;
constexpr double PASS_VALUE_MIN = 0.001;
constexpr double SCORE_PER_VALUE = 50000.0;

int16_t saturate16(int32_t v)
{
    return static_cast<int16_t>(
        std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

uint16_t add_visits(uint16_t v)
{
    return static_cast<uint16_t>(std::min<int32_t>(v + VELM_PRIOR_VISITS, std::numeric_limits<uint16_t>::max()));
}

float rave_rate(const uct_node& node, int i)
{
    return node.rave_visits[i] == 0 ? 0.0f : static_cast<float>(node.rave_wins[i]) / node.rave_visits[i];
}

uint16_t wins_at(uint16_t visits, float rate)
{
    return static_cast<uint16_t>(static_cast<float>(visits) * rate);
}

// Takes back the engine's moves down to move number m0.
void undo_line(int m0, int rules)
{
    int point = PASS;
    while (move_count > m0)
        (void)undo_search_move_plain(rules, point);
}

// Plays the board's moves from m0 on onto the engine board as game moves; false, with
// the engine board as it was, when the engine refuses one.
bool replay_line(const mc_board& b, int m0, int rules)
{
    for (int k = m0; k < b.mnum; ++k) {
        const int q = b.moves[k] >> 1;
        const int colour = b.moves[k] & 1;
        const int p = mc_engine_point(q, b.size);
        if (try_move_simple(p, colour, rules) != TRY_MOVE_PLAYED) {
            // A refused pass has already moved the pass score.
            if (p == PASS && rules == RULES_PASS_SCORE)
                pass_score += colour == BLACK ? PASS_SCORE_STEP : -PASS_SCORE_STEP;
            undo_line(m0, rules);
            return false;
        }
    }
    return true;
}

velm_record* find_record(const uct_node& node)
{
    for (velm_record* r = velm_table[node.hash & UCT_BUCKET_MASK]; r != nullptr; r = r->next) {
        if (r->hash == node.hash && r->color == node.color && r->ko == node.ko)
            return r;
    }
    return nullptr;
}

// A free record, or the scratch record when none is left; the scratch record never
// enters the table and is never counted.
velm_record* take_record()
{
    velm_record* r = velm_free;
    if (r == nullptr)
        return &velm_scratch;
    velm_free = r->next;
    --velm_free_count;
    r->next = nullptr;
    r->refs = 0;
    return r;
}

// The engine's verdict on the position now on its board, for the node's colour.
void compute_record(velm_record& rec, const mc_board& b, const uct_node& node, int handicap, int rules)
{
    set_phase_margin();
    const int score = assess_position(node.color, handicap, rules) - phase_margin;
    rec.score = saturate16(score);
    rec.reason_result = saturate16(generate_move_reasons(score, node.color, handicap, rules, 0));
    rec.unsettled = 0;
    for (int p = 0; p < num_points; ++p) {
        if (board_has_unsettled(p)) {
            rec.unsettled = 1;
            break;
        }
    }
    rec.prior.fill(0);
    int urgent = 0;
    for (int i = 0; i < node.candidates; ++i) {
        const int q = node.cand_move[i];
        const int p = mc_engine_point(q, b.size);
        if (rec.unsettled && !board_has_unsettled(p))
            continue;
        rec.prior[q] = velm_prior_value(move_value[0][p]);
        if (rec.prior[q] > 0)
            ++urgent;
    }
    rec.urgent_count = saturate16(urgent);
}

// Leaves the node one candidate, the pass, expanded and proven with value v.
void reduce_to_pass(uct_node& node, double v)
{
    int k = 0;
    while (k < node.candidates && node.cand_move[k] != MC_PASS)
        ++k;
    const bool had_pass = k < node.candidates;
    node.rave_visits[0] = had_pass ? node.rave_visits[k] : 0;
    node.rave_wins[0] = had_pass ? node.rave_wins[k] : 0;
    node.prior[0] = had_pass ? node.prior[k] : 0;
    node.cand_move[0] = MC_PASS;
    node.candidates = 1;
    node.children = 1;
    uct_child& c = node.child[0];
    c.visits_published = 0;
    c.wins_published = 0;
    c.sent_visits.fill(0);
    c.sent_wins.fill(0);
    c.score = node.score;
    c.parent_visits = node.visits;
    c.inv_sqrt = 0;
    c.rave_rate = rave_rate(node, 0);
    uct_set_proven(c, v);
    c.pass_mark = 0;
}

}  // namespace

int board_has_unsettled(int point)
{
    if (point < 0 || point >= MAX_POINTS)
        return 0;
    for (cell_list c = point_reasons[point]; c != EOL; c = list_next[c]) {
        const move_reason& r = reason_records[list_value[c]];
        if (r.code == UNSETTLED_CODE_A || r.code == UNSETTLED_CODE_B
            || (r.code == UNSETTLED_LEARNED_CODE && r.value > UNSETTLED_LEARNED_VALUE))
            return 1;
    }
    return 0;
}

int node_prune_candidate(uct_node& node, int i)
{
    if (i < node.children) {
        uct_child& c = node.child[i];
        if (search_size == 9) {
            c.wins /= 2;
            c.wins_published /= 2;
            c.rate /= 2;
            c.rave_rate /= 2;
        } else {
            uct_set_proven(c, 0.0);
            c.wins_published = 0;
            c.rave_rate = 0;
            node.rave_wins[i] = 0;
        }
        return 0;
    }
    const int last = node.candidates - 1;
    node.cand_move[i] = node.cand_move[last];
    node.rave_visits[i] = node.rave_visits[last];
    node.rave_wins[i] = node.rave_wins[last];
    node.prior[i] = node.prior[last];
    node.candidates--;
    return 1;
}

void node_prune_unsettled(uct_node& node)
{
    const velm_record* rec = node.velm_rec;
    if (rec == nullptr || !rec->unsettled)
        return;
    for (int i = 0; i < node.candidates;) {
        const int q = node.cand_move[i];
        // A removed candidate's place holds the last one, looked at next.
        if (q != MC_PASS && rec->prior[q] < 1 && node_prune_candidate(node, i) == 1)
            continue;
        ++i;
    }
}

void node_apply_velm_priors(const mc_board& b, uct_node& node)
{
    const velm_record& rec = *node.velm_rec;
    const bool passed_before = b.mnum >= 2 && b.moves[b.mnum - 2] < 2;
    int untried_pass = -1;
    for (int i = 0; i < node.candidates; ++i) {
        const int q = node.cand_move[i];
        const float r = rave_rate(node, i);
        const bool expanded = i < node.children;
        if (q == MC_PASS) {
            if (rec.reason_result == 0 || passed_before) {
                const float rate = std::min(r + PRIOR_RATE_STEP, PASS_RATE_MAX);
                node.rave_visits[i] = add_visits(node.rave_visits[i]);
                node.rave_wins[i] = wins_at(node.rave_visits[i], rate);
                if (expanded)
                    node.child[i].rave_rate = rate;
                else
                    untried_pass = i;
            } else {
                const float rate = std::max(r - PRIOR_RATE_STEP, 0.0f);
                node.rave_wins[i] = wins_at(node.rave_visits[i], rate);
                if (expanded)
                    node.child[i].rave_rate = rate;
            }
            continue;
        }
        node.rave_visits[i] = add_visits(node.rave_visits[i]);
        const int p = rec.prior[q];
        if (p < 1) {
            node.rave_wins[i] = wins_at(node.rave_visits[i], std::max(r - PRIOR_RATE_STEP, 0.0f));
        } else {
            const float rate = std::clamp(r + static_cast<float>(p) / PRIOR_RATE_DIVISOR, 0.0f, PRIOR_RATE_MAX);
            node.rave_wins[i] = wins_at(node.rave_visits[i], rate);
            if (expanded)
                node.child[i].rave_rate = rave_rate(node, i);
        }
    }
    // The pass is expanded last: expanding it moves candidates the loop has passed.
    if (untried_pass >= 0 && node.children < UCT_MAX_CHILDREN)
        node_expand_child(node, untried_pass, node.children);
}

int16_t velm_prior_value(int32_t value)
{
    return saturate16(value);
}

double velm_pass_value(int score, double base)
{
    return std::clamp(score / SCORE_PER_VALUE + base, PASS_VALUE_MIN, 1.0);
}

int node_call_velm(mc_board& b, uct_node& node, int handicap, int rules, int)
{
    const int m0 = move_count;
    // The search board holds the engine's game and then the node's line; a board of
    // another game is not the engine's to judge.
    if (!velm_priors_enabled || board_size != b.size || m0 > b.mnum)
        return -1;
    if (!replay_line(b, m0, rules))
        return -1;

    velm_record* rec = find_record(node);
    if (rec != nullptr) {
        ++velm_copies;
        node_attach_velm(node, rec);
    } else {
        rec = take_record();
        ++velm_calls;
        rec->hash = node.hash;
        rec->color = node.color;
        rec->ko = node.ko;
        compute_record(*rec, b, node, handicap, rules);
        if (rec != &velm_scratch) {
            velm_record*& head = velm_table[rec->hash & UCT_BUCKET_MASK];
            rec->next = head;
            head = rec;
        }
        // A node that held the scratch record moves to the real one.
        node.velm_rec = nullptr;
        node_attach_velm(node, rec);
    }
    node.score = rec->score;
    node_prune_unsettled(node);
    undo_line(m0, rules);

    // The opponent has just passed and the position is won with nothing left to do.
    const bool after_pass = b.mnum >= 1 && b.moves[b.mnum - 1] < 2;
    if (rec->reason_result == 0 && rec->score > 0 && after_pass && rules != RULES_CGOS) {
        reduce_to_pass(node, velm_pass_value(rec->score, PASS_BASE_WON));
        return 0;
    }
    const bool nothing_to_play = rec->urgent_count == 0 && velm_no_urgent_move_passes;
    if (nothing_to_play)
        reduce_to_pass(node, velm_pass_value(rec->score, rec->score < 1 ? PASS_BASE_LOST : PASS_BASE_WON));
    else
        node_apply_velm_priors(b, node);
    if (node.children < node.candidates && node.children < UCT_MAX_CHILDREN)
        node_expand_child(node, node_best_untried(node), node.children);
    node.threshold = node.visits / 2 + 2;
    // 0 tells the root that nothing is left to search: a node given the priors
    // answers at least 1.
    return nothing_to_play ? 0 : std::max<int>(rec->urgent_count, 1);
}
