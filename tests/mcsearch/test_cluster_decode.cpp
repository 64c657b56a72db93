// Cluster messages without MPI: records round the byte format, malformed messages and
// records are refused, a sound message merges into a small thread-0 tree and is
// rewritten for the relay, sends book their deltas only once they have gone out, and
// rank 0's choice from the gathered roots.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mc_fixture.h"
#include "mcsearch/cluster.h"

namespace {

using mc_fixture::point;

constexpr int SIZE = 9;
constexpr uint64_t KEY = 0x1234'5678'9ABC'DEF1ULL;

// A message as bytes, and the records it holds.
struct message {
    std::vector<std::byte> bytes;
    explicit message(const std::vector<mpi_record>& records)
        : bytes(records.size() * MPI_RECORD_BYTES)
    {
        for (size_t r = 0; r < records.size(); ++r)
            mpi_encode_record(records[r], bytes.data() + r * MPI_RECORD_BYTES);
    }
};

mpi_record record(uint64_t hash, int color, int ko, const std::vector<std::array<int32_t, 3>>& entries)
{
    mpi_record rec{};
    rec.hash = hash;
    rec.color = color;
    rec.ko = ko;
    rec.children = static_cast<int32_t>(entries.size());
    for (size_t e = 0; e < entries.size(); ++e) {
        rec.moves[e] = static_cast<int16_t>(entries[e][0]);
        rec.visits[e] = entries[e][1];
        rec.wins[e] = entries[e][2];
    }
    return rec;
}

// A 9x9 node of thread 0 on a pool of its own, built by hand: its candidates, the first
// of them expanded with the given visits and wins.
class ClusterTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(uct_init_threads(1000), 1);
        cpus = 1;
        memory_mb = 20;
        uct_new_game(SIZE, 1, 1000000);
        ASSERT_EQ(uct_alloc_memory(), 1);
        search_size = SIZE;
        records = std::make_unique<std::array<mpi_record, MPI_MAX_RECORDS>>();
        booking = std::make_unique<mpi_booking>();
    }
    void TearDown() override { uct_shutdown(); }

    struct child_counts {
        int move;
        uint32_t visits;
        uint32_t wins;
    };
    uct_node* make_node(uint64_t hash, int color, int ko, const std::vector<child_counts>& expanded,
                        const std::vector<int>& untried)
    {
        uct_node* n = node_alloc(0);
        EXPECT_NE(n, nullptr);
        n->hash = hash;
        n->color = static_cast<uint8_t>(color);
        n->ko = static_cast<int16_t>(ko);
        n->visits = 0;
        n->visits_mpi_sent = 0;
        n->children = static_cast<uint16_t>(expanded.size());
        n->candidates = static_cast<uint16_t>(expanded.size() + untried.size());
        int i = 0;
        for (const child_counts& c : expanded) {
            uct_child& ch = n->child[i];
            ch = {};
            ch.visits = c.visits;
            ch.wins = c.wins;
            ch.rate = c.visits == PROVEN_VISITS ? 0.9f : static_cast<float>(c.wins) / static_cast<float>(c.visits);
            n->cand_move[i++] = c.move;
            if (c.visits != PROVEN_VISITS)
                n->visits += c.visits;
        }
        for (int m : untried) {
            n->rave_visits[i] = 10;
            n->rave_wins[i] = 5;
            n->cand_move[i++] = m;
        }
        n->next = node_table[0][hash & UCT_BUCKET_MASK];
        node_table[0][hash & UCT_BUCKET_MASK] = n;
        return n;
    }
    static int slot_of(const uct_node& n, int move)
    {
        for (int i = 0; i < n.children; ++i) {
            if (n.cand_move[i] == move)
                return i;
        }
        return -1;
    }
    mpi_fault check(const std::vector<std::byte>& bytes, int source = 2, int rank = 0, int nodes = 4, int pair = 2)
    {
        return mpi_check_message(bytes, source, rank, nodes, pair, SIZE, *records);
    }

    std::unique_ptr<std::array<mpi_record, MPI_MAX_RECORDS>> records;
    std::unique_ptr<mpi_booking> booking;
};

TEST(ClusterRecord, EncodesEveryFieldLittleEndianAtItsOffset)
{
    mpi_record rec = record(0x0102030405060708ULL, MC_WHITE, point(3, 4), {{point(0, 0), 7, 3}, {MC_PASS, -2, -9}});
    std::array<std::byte, MPI_RECORD_BYTES> bytes;
    bytes.fill(std::byte{0xEE});
    mpi_encode_record(rec, bytes.data());
    auto at = [&](int off) { return std::to_integer<int>(bytes[off]); };
    EXPECT_EQ(at(0), 0x08);
    EXPECT_EQ(at(7), 0x01);
    for (int off = 8; off < 20; ++off)
        EXPECT_EQ(at(off), 0) << off;  // next and in_use
    EXPECT_EQ(at(20), 1);               // read_mask
    EXPECT_EQ(at(24), 2);               // children
    EXPECT_EQ(at(32), 1);               // colour
    EXPECT_EQ(at(36), point(3, 4));     // ko
    EXPECT_EQ(at(44), 7);
    EXPECT_EQ(at(48), 0xFE);            // -2
    EXPECT_EQ(at(51), 0xFF);
    EXPECT_EQ(at(164), 3);
    EXPECT_EQ(at(284), point(0, 0));
    EXPECT_EQ(at(286), 0);              // the pass
    EXPECT_EQ(at(MPI_RECORD_BYTES - 1), 0);

    mpi_record back{};
    mpi_decode_record(bytes.data(), back);
    EXPECT_EQ(back.hash, rec.hash);
    EXPECT_EQ(back.children, 2);
    EXPECT_EQ(back.color, MC_WHITE);
    EXPECT_EQ(back.ko, point(3, 4));
    EXPECT_EQ(back.visits[1], -2);
    EXPECT_EQ(back.wins[1], -9);
    EXPECT_EQ(back.moves[0], point(0, 0));
}

TEST_F(ClusterTree, MalformedMessagesAreRefused)
{
    const mpi_record good = record(KEY, MC_BLACK, 0, {{point(2, 2), 5, 3}, {point(4, 4), 2, 0}, {MC_PASS, 0, 0}});
    ASSERT_EQ(check(message({good}).bytes), MPI_SOUND);

    struct row {
        const char* name;
        mpi_fault fault;
        std::vector<std::byte> bytes;
        int source = 2;
    };
    std::vector<row> rows;
    auto with = [&](auto change) {
        mpi_record rec = good;
        change(rec);
        return message({good, rec}).bytes;
    };
    std::vector<std::byte> one = message({good}).bytes;
    rows.push_back({"no bytes", MPI_BAD_LENGTH, {}});
    rows.push_back({"a byte short", MPI_BAD_LENGTH, std::vector<std::byte>(one.begin(), one.end() - 1)});
    std::vector<std::byte> longer = one;
    longer.push_back(std::byte{0});
    rows.push_back({"a byte over", MPI_BAD_LENGTH, longer});
    rows.push_back({"1025 records", MPI_TOO_LONG,
                    message(std::vector<mpi_record>(MPI_MAX_RECORDS + 1, good)).bytes});
    rows.push_back({"a diagonal rank", MPI_BAD_SOURCE, one, 3});
    rows.push_back({"beyond the pair", MPI_BAD_SOURCE, one, 4});
    rows.push_back({"itself", MPI_BAD_SOURCE, one, 0});
    rows.push_back({"no such rank", MPI_BAD_SOURCE, one, -1});
    rows.push_back({"children 31", MPI_BAD_CHILDREN, with([](mpi_record& r) { r.children = 31; })});
    rows.push_back({"children -1", MPI_BAD_CHILDREN, with([](mpi_record& r) { r.children = -1; })});
    rows.push_back({"colour 2", MPI_BAD_COLOR, with([](mpi_record& r) { r.color = 2; })});
    rows.push_back({"colour -1", MPI_BAD_COLOR, with([](mpi_record& r) { r.color = -1; })});
    rows.push_back({"ko on the border", MPI_BAD_KO, with([](mpi_record& r) { r.ko = point(SIZE, 0); })});
    rows.push_back({"ko below the board", MPI_BAD_KO, with([](mpi_record& r) { r.ko = point(0, SIZE); })});
    rows.push_back({"ko past the codes", MPI_BAD_KO, with([](mpi_record& r) { r.ko = 5000; })});
    rows.push_back({"ko negative", MPI_BAD_KO, with([](mpi_record& r) { r.ko = -21; })});
    rows.push_back({"move on the top border", MPI_BAD_MOVE, with([](mpi_record& r) { r.moves[1] = 5; })});
    rows.push_back({"move off a 9x9 board", MPI_BAD_MOVE, with([](mpi_record& r) { r.moves[1] = point(12, 3); })});
    rows.push_back({"move negative", MPI_BAD_MOVE, with([](mpi_record& r) { r.moves[2] = -1; })});
    rows.push_back({"move listed twice", MPI_REPEATED_MOVE, with([](mpi_record& r) { r.moves[1] = r.moves[0]; })});
    rows.push_back({"negative visits", MPI_BAD_COUNT, with([](mpi_record& r) { r.visits[0] = -1; })});
    rows.push_back({"node listed twice", MPI_REPEATED_NODE, message({good, good}).bytes});
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(check(r.bytes, r.source), r.fault);
    }

    // Deltas of wins may fall below zero or above the visits (the merge bounds them); an
    // unused entry beyond the count is not read; a proven entry carries its whole wins.
    EXPECT_EQ(check(with([](mpi_record& r) { r.wins[0] = -4; r.wins[1] = 3; r.moves[5] = 999; r.hash++; })),
              MPI_SOUND);
    EXPECT_EQ(check(with([](mpi_record& r) { r.visits[0] = MPI_PROVEN; r.wins[0] = 950000000; r.hash++; })),
              MPI_SOUND);
    // On 19x19 the same far point is a point of the board; a pass is a sound ko-free move.
    mpi_record wide = good;
    wide.moves[1] = static_cast<int16_t>(point(12, 3));
    EXPECT_EQ(mpi_check_message(message({wide}).bytes, 2, 0, 4, 2, 19, *records), MPI_SOUND);
}

TEST(ClusterSource, PartnersAreTheRanksOnePowerOfTwoAway)
{
    struct row {
        int source, rank, nodes, pair;
        bool sound;
    };
    const row rows[] = {
        {1, 0, 2, 1, true},   {0, 1, 2, 1, true},  {2, 0, 4, 2, true},  {1, 0, 4, 2, true},
        {3, 0, 4, 2, false},  {4, 0, 8, 2, false}, {4, 0, 8, 4, true},  {5, 1, 5, 4, false},
        {3, 1, 3, 2, false},  {2, 0, 3, 2, true},  {0, 0, 4, 2, false}, {6, 7, 8, 4, true},
        {1, 0, 4, 0, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.source << " to " << r.rank << " of " << r.nodes << " pair " << r.pair);
        EXPECT_EQ(mpi_check_source(r.source, r.rank, r.nodes, r.pair) == MPI_SOUND, r.sound);
    }
}

// Rank 0 of four hears from rank 2 along dimension 1 and relays to rank 1 along
// dimension 0.
TEST_F(ClusterTree, SoundMessageMergesAndIsRewrittenForTheRelay)
{
    const int a = point(2, 2), b = point(3, 3), c = point(4, 4), d = point(5, 5), e = point(6, 6);
    const int stone = point(0, 8);
    uct_node* node = make_node(KEY, MC_WHITE, point(1, 1),
                               {{a, 10, 6}, {b, 4, 1}, {c, PROVEN_VISITS, 900000000}}, {d, e});
    node->child[0].sent_visits = {1, 2, 2, 2, 2, 2, 2, 2};
    node->child[0].sent_wins = {1, 1, 1, 1, 1, 1, 1, 1};
    const uint32_t visits_before = node->visits;
    ASSERT_EQ(visits_before, 14u);
    const int listed_before = share_node_count[0];

    const mpi_record mine = record(KEY, MC_WHITE, point(1, 1),
                                   {{a, 5, 3}, {b, 2, 2}, {c, 7, 7}, {d, MPI_PROVEN, 0}, {e, 20, 11}, {stone, 9, 4}});
    const mpi_record other = record(KEY + 1, MC_BLACK, 0, {{a, 8, 8}});
    message msg({mine, other});
    ASSERT_EQ(check(msg.bytes), MPI_SOUND);
    mpi_merge_records(std::span<const mpi_record>(records->data(), 2), 1, 0, SIZE, msg.bytes, *booking);

    // The busiest untried entry was expanded; the proven child, the proven entry and the
    // occupied point took nothing.
    const int se = slot_of(*node, e);
    ASSERT_EQ(se, 3);
    EXPECT_EQ(node->children, 4);
    EXPECT_EQ(slot_of(*node, d), -1);
    EXPECT_EQ(node->visits, visits_before + 5 + 2 + 20);
    const uct_child& ca = node->child[0];
    EXPECT_EQ(ca.visits, 15u);
    EXPECT_EQ(ca.wins, 9u);
    EXPECT_FLOAT_EQ(ca.rate, 9.0f / 15.0f);
    EXPECT_FLOAT_EQ(ca.inv_sqrt, std::sqrt(1.0f / 15.0f));
    EXPECT_EQ(node->child[1].visits, 6u);
    EXPECT_EQ(node->child[1].wins, 3u);
    EXPECT_EQ(node->child[2].visits, PROVEN_VISITS);
    EXPECT_EQ(node->child[2].wins, 900000000u);
    EXPECT_EQ(node->child[se].visits, 20u);
    EXPECT_EQ(node->child[se].wins, 11u);
    // What came along dimension 1 counts as sent along 1 to 7, never along 0.
    EXPECT_EQ(ca.sent_visits, (std::array<uint32_t, 8>{1, 7, 7, 7, 7, 7, 7, 7}));
    EXPECT_EQ(ca.sent_wins, (std::array<uint32_t, 8>{1, 4, 4, 4, 4, 4, 4, 4}));
    EXPECT_EQ(node->child[se].sent_visits, (std::array<uint32_t, 8>{0, 20, 20, 20, 20, 20, 20, 20}));
    EXPECT_FLOAT_EQ(node->explore_c, 0.45f * std::sqrt(std::log(41.0f)));
    // 41 visits on 9x9: the node joins the share list.
    EXPECT_EQ(node->in_share_list, 1);
    EXPECT_EQ(share_node_count[0], listed_before + 1);
    EXPECT_EQ(share_nodes[0][listed_before], node);

    // The relay carries what each child has not sent along dimension 0; untouched
    // entries and the record without a node go on unchanged.
    mpi_record out{};
    mpi_decode_record(msg.bytes.data(), out);
    EXPECT_EQ(out.visits[0], 15 - 1);
    EXPECT_EQ(out.wins[0], 9 - 1);
    EXPECT_EQ(out.visits[1], 6);
    EXPECT_EQ(out.wins[1], 3);
    EXPECT_EQ(out.visits[2], 7);
    EXPECT_EQ(out.visits[3], MPI_PROVEN);
    EXPECT_EQ(out.visits[4], 20);
    EXPECT_EQ(out.visits[5], 9);
    mpi_decode_record(msg.bytes.data() + MPI_RECORD_BYTES, out);
    EXPECT_EQ(out.visits[0], 8);
    EXPECT_EQ(booking->nodes[1], nullptr);

    // Nothing is booked along dimension 0 until the relay has gone out.
    EXPECT_EQ(ca.sent_visits[0], 1u);
    mpi_book_relay(0, msg.bytes, 2, *booking);
    EXPECT_EQ(ca.sent_visits[0], 15u);
    EXPECT_EQ(ca.sent_wins[0], 9u);
    EXPECT_EQ(node->child[1].sent_visits[0], 6u);
    EXPECT_EQ(node->child[se].sent_visits[0], 20u);
    EXPECT_EQ(node->child[2].sent_visits[0], 0u);
}

TEST_F(ClusterTree, MergeWithoutRelayLeavesTheMessageAndKeepsWinsInRange)
{
    const int a = point(2, 2), b = point(3, 3);
    uct_node* node = make_node(KEY, MC_BLACK, 0, {{a, 10, 2}, {b, 4, 4}}, {});
    message msg({record(KEY, MC_BLACK, 0, {{a, 3, -5}, {b, 1, 3}})});
    const std::vector<std::byte> sent = msg.bytes;
    ASSERT_EQ(check(msg.bytes, 1), MPI_SOUND);
    mpi_merge_records(std::span<const mpi_record>(records->data(), 1), 0, -1, SIZE, msg.bytes, *booking);
    EXPECT_EQ(msg.bytes, sent);
    EXPECT_EQ(node->child[0].visits, 13u);
    EXPECT_EQ(node->child[0].wins, 0u);
    EXPECT_EQ(node->child[0].sent_wins[0], static_cast<uint32_t>(-2));
    EXPECT_EQ(node->child[1].visits, 5u);
    EXPECT_EQ(node->child[1].wins, 5u);
    EXPECT_EQ(node->child[1].sent_wins[7], 1u);
    EXPECT_FLOAT_EQ(node->child[1].rate, 1.0f);
    EXPECT_EQ(node->in_share_list, 0);
}

TEST_F(ClusterTree, SendsBookTheirDeltasOnlyOnceTheyHaveGoneOut)
{
    const int a = point(2, 2), b = point(3, 3), c = point(4, 4);
    uct_node* busy = make_node(KEY, MC_BLACK, 0, {{a, 80, 50}, {b, 30, 10}, {c, PROVEN_VISITS, 950000000}}, {});
    uct_node* quiet = make_node(KEY + 1, MC_BLACK, 0, {{a, 60, 30}}, {});
    busy->child[1].sent_visits[1] = 12;
    busy->child[1].sent_wins[1] = 4;
    share_node_count[0] = 0;
    share_nodes[0][share_node_count[0]++] = quiet;  // 60 visits: not sent
    share_nodes[0][share_node_count[0]++] = busy;

    std::vector<std::byte> buffer(MPI_MESSAGE_BYTES);
    auto build = [&] {
        int next = 0;
        const int n = mpi_build_message(1, next, buffer, *booking);
        EXPECT_EQ(next, 2);
        return n;
    };
    ASSERT_EQ(build(), 1);
    mpi_record rec{};
    mpi_decode_record(buffer.data(), rec);
    EXPECT_EQ(rec.hash, KEY);
    EXPECT_EQ(rec.children, 3);
    EXPECT_EQ(rec.visits[0], 80);
    EXPECT_EQ(rec.wins[0], 50);
    EXPECT_EQ(rec.visits[1], 18);
    EXPECT_EQ(rec.wins[1], 6);
    EXPECT_EQ(rec.visits[2], MPI_PROVEN);
    EXPECT_EQ(rec.wins[2], 950000000);
    EXPECT_EQ(rec.moves[1], b);
    ASSERT_EQ(check(std::vector<std::byte>(buffer.begin(), buffer.begin() + MPI_RECORD_BYTES)), MPI_SOUND);

    // A send that failed booked nothing: the next build sends the same deltas.
    ASSERT_EQ(build(), 1);
    mpi_decode_record(buffer.data(), rec);
    EXPECT_EQ(rec.visits[1], 18);
    EXPECT_EQ(busy->visits_mpi_sent, 0u);

    mpi_book_message(1, buffer, 1, *booking);
    EXPECT_EQ(busy->child[0].sent_visits, (std::array<uint32_t, 8>{0, 80, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(busy->child[1].sent_visits[1], 30u);
    EXPECT_EQ(busy->child[1].sent_wins[1], 10u);
    EXPECT_EQ(busy->child[2].sent_visits[1], 0u);
    EXPECT_EQ(busy->visits_mpi_sent, busy->visits);
    EXPECT_EQ(build(), 0);

    busy->child[0].visits += 4;
    busy->child[0].wins += 1;
    busy->visits += 4;
    ASSERT_EQ(build(), 1);
    mpi_decode_record(buffer.data(), rec);
    EXPECT_EQ(rec.visits[0], 4);
    EXPECT_EQ(rec.wins[0], 1);
    EXPECT_EQ(rec.visits[1], 0);
}

TEST_F(ClusterTree, FullMessagesTakeTheListInTurns)
{
    share_node_count[0] = 0;
    for (int i = 0; i < MPI_MAX_RECORDS + 5; ++i)
        share_nodes[0][share_node_count[0]++] = make_node(KEY + static_cast<uint64_t>(i), MC_BLACK, 0,
                                                          {{point(1, 1), 100, 50}}, {});
    std::vector<std::byte> buffer(MPI_MESSAGE_BYTES);
    int next = 0;
    EXPECT_EQ(mpi_build_message(0, next, buffer, *booking), MPI_MAX_RECORDS);
    EXPECT_EQ(next, MPI_MAX_RECORDS);
    EXPECT_EQ(mpi_build_message(0, next, buffer, *booking), 5);
    EXPECT_EQ(booking->nodes[4], share_nodes[0][MPI_MAX_RECORDS + 4]);
    EXPECT_EQ(mpi_build_message(0, next, buffer, *booking), 0);
}

TEST(ClusterGather, RankZeroTakesTheLargestVisitSum)
{
    const int a = point(2, 2), b = point(3, 3), c = point(4, 4);
    auto gathered = [](const std::vector<mpi_record>& roots) { return message(roots).bytes; };
    auto root = [](const std::vector<std::array<int32_t, 3>>& entries) { return record(0, 0, 0, entries); };
    struct row {
        const char* name;
        std::vector<mpi_record> roots;
        int local;
        int chosen;
        int64_t visits;
        int bad;
    };
    mpi_record broken = root({{a, 1000, 1}});
    broken.children = 31;
    mpi_record off_board = root({{point(15, 15), 1000, 1}});
    const std::vector<row> rows = {
        {"sums over ranks", {root({{a, 30, 10}, {b, 25, 20}}), root({{b, 10, 2}, {a, 4, 1}})}, a, b, 35, 0},
        {"proven entries left out", {root({{a, MPI_PROVEN, 0}, {b, 3, 1}}), root({{a, 2, 1}})}, b, b, 3, 0},
        {"no visits keeps the local move", {root({{a, 0, 0}}), root({})}, c, c, 0, 0},
        {"the first of equal sums", {root({{b, 5, 1}, {a, 5, 1}})}, b, a, 5, 0},
        {"unsound roots left out", {root({{c, 2, 1}}), broken, off_board}, a, c, 2, 2},
        {"a pass", {root({{MC_PASS, 9, 9}, {a, 8, 1}})}, a, MC_PASS, 9, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        int64_t visits = -1;
        int bad = -1;
        const std::vector<std::byte> bytes = gathered(r.roots);
        EXPECT_EQ(mpi_choose_gathered(bytes, static_cast<int>(r.roots.size()), r.local, SIZE, visits, bad), r.chosen);
        EXPECT_EQ(visits, r.visits);
        EXPECT_EQ(bad, r.bad);
    }
}

TEST_F(ClusterTree, RootRecordCarriesWholeCounts)
{
    const int a = point(2, 2), b = point(3, 3);
    uct_node* root = make_node(KEY, MC_BLACK, 0, {{a, 40, 25}, {b, PROVEN_VISITS, 950000000}}, {point(4, 4)});
    mpi_record rec{};
    mpi_root_record(root, rec);
    EXPECT_EQ(rec.children, 2);
    EXPECT_EQ(rec.moves[0], a);
    EXPECT_EQ(rec.visits[0], 40);
    EXPECT_EQ(rec.wins[0], 25);
    EXPECT_EQ(rec.visits[1], MPI_PROVEN);
    EXPECT_EQ(mpi_check_record(rec, SIZE, true), MPI_SOUND);
    mpi_root_record(nullptr, rec);
    EXPECT_EQ(rec.children, 0);
}

}  // namespace
