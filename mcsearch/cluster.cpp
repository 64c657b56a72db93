// The cluster exchange between the ranks of an MPI job, and the gather of the move.
//
// Thread 0 of each rank sends the changes of its busy nodes along the highest
// dimension of a hypercube, to rank XOR uct_pair. A receiver adds a message to its
// thread-0 tree and relays it to rank XOR (distance / 2), each entry rewritten to what
// its own child has not yet sent along that lower dimension, so a message walks down
// the dimensions to 0. Per child, sent_visits[d] and sent_wins[d] hold what has gone
// along dimension d, received counts included, so nothing goes back where it came
// from.
//
// Messages come from other processes: they are decoded field by field and checked
// whole (length, sender, every record) before anything is merged or relayed. Every
// message goes out by a non-blocking send from a slot of its own, which stays busy
// until MPI reports the message gone. With every slot busy the send is skipped before
// MPI sees it, so a full buffer never becomes a failed call (a failed send can leave
// the channel to the partner unusable, and every later collective with it). What a
// message books in the sent counts is booked only once its send has started, so a
// skipped send keeps its deltas for a later one. At the end of a search the ranks add
// up who sent how many messages to whom, each receives those still on their way and
// waits for its own, so no message outlives its search.
#include "mcsearch/cluster.h"

#include <mpi.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <tuple>

#include "platform/log.h"
#include "board/point_text.h"

static_assert(sizeof(int) == sizeof(int32_t), "counts go over MPI as MPI_INT");

namespace {

void put16(std::byte* p, uint16_t v)
{
    p[0] = static_cast<std::byte>(v & 0xFF);
    p[1] = static_cast<std::byte>(v >> 8);
}

void put32(std::byte* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
}

void put64(std::byte* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
}

uint16_t get16(const std::byte* p)
{
    return static_cast<uint16_t>(std::to_integer<uint16_t>(p[0]) | (std::to_integer<uint16_t>(p[1]) << 8));
}

uint32_t get32(const std::byte* p)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::to_integer<uint32_t>(p[i]) << (8 * i);
    return v;
}

uint64_t get64(const std::byte* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= std::to_integer<uint64_t>(p[i]) << (8 * i);
    return v;
}

std::byte* record_at(std::span<std::byte> message, int r)
{
    return message.data() + static_cast<ptrdiff_t>(r) * MPI_RECORD_BYTES;
}

const std::byte* record_at(std::span<const std::byte> message, int r)
{
    return message.data() + static_cast<ptrdiff_t>(r) * MPI_RECORD_BYTES;
}

// The node may widen to the record's busiest child that is not proven (the first of
// equals) when that move is still an untried candidate.
void widen_to_busiest(uct_node& node, const mpi_record& rec)
{
    if (node.children >= UCT_MAX_CHILDREN)
        return;
    int best = -1;
    int32_t best_visits = -1;
    for (int e = 0; e < rec.children; ++e) {
        if (rec.visits[e] != MPI_PROVEN && rec.visits[e] > best_visits) {
            best_visits = rec.visits[e];
            best = e;
        }
    }
    if (best < 0 || node_expanded_slot(node, rec.moves[best]) >= 0)
        return;
    const int i = node_untried_slot(node, rec.moves[best]);
    if (i >= 0)
        node_expand_child(node, i, node.children);
}

// The text of a search point for the log: "pass " or the engine point's vertex.
const char* move_text(int q, char* out)
{
    if (q == MC_PASS) {
        std::strcpy(out, "pass ");
        return out;
    }
    return point_text(mc_engine_point(q, search_size), out);
}

// The requests of the send slots; MPI_REQUEST_NULL marks a free one.
std::array<MPI_Request, MPI_SEND_SLOTS> send_requests{};

void clear_send_requests()
{
    send_requests.fill(MPI_REQUEST_NULL);
}

// A free send slot, taking back those whose message has gone; -1 when every slot in
// use is still busy.
int free_send_slot()
{
    for (int s = 0; s < mpi_send_slots; ++s) {
        if (send_requests[s] == MPI_REQUEST_NULL)
            return s;
        int done = 0;
        if (MPI_Test(&send_requests[s], &done, MPI_STATUS_IGNORE) != MPI_SUCCESS) {
            log_message("MPI_Test failed");
            continue;
        }
        if (done)
            return s;
    }
    return -1;
}

// Starts the send of bytes bytes of slot to target. False when MPI refuses it.
bool start_send(int slot, int bytes, int target)
{
    if (MPI_Isend(mpi_space->send[slot].data(), bytes, MPI_CHAR, target, MPI_SHARE_TAG, MPI_COMM_WORLD,
                  &send_requests[slot])
        != MPI_SUCCESS) {
        send_requests[slot] = MPI_REQUEST_NULL;
        log_message("MPI_Isend failed");
        return false;
    }
    ++mpi_sent_to[target];
    return true;
}

// The slot count the environment asks for, for tests of a full send buffer.
int32_t send_slots_from_environment()
{
    const char* text = std::getenv("VELM_MPI_SEND_SLOTS");
    if (text == nullptr || *text == '\0')
        return MPI_SEND_SLOTS;
    return std::clamp(static_cast<int32_t>(std::atoi(text)), 0, static_cast<int32_t>(MPI_SEND_SLOTS));
}

// Receives one message, from source (MPI_ANY_SOURCE for any), checks it, merges it
// and relays it when relay is set. The records received; 0 on an MPI error; -1 for a
// refused message.
int receive_message(int source, int size, bool relay)
{
    mpi_buffers& space = *mpi_space;
    MPI_Status status;
    if (MPI_Recv(space.message.data(), MPI_MESSAGE_BYTES, MPI_CHAR, source, MPI_SHARE_TAG, MPI_COMM_WORLD, &status)
        != MPI_SUCCESS) {
        // A receive that fails on a matched message still takes it.
        ++mpi_received;
        log_message("MPI_Recv failed");
        return 0;
    }
    ++mpi_received;
    ++mpi_recvs;
    int bytes = -1;
    if (MPI_Get_count(&status, MPI_CHAR, &bytes) != MPI_SUCCESS || bytes == MPI_UNDEFINED)
        bytes = -1;
    const int from = status.MPI_SOURCE;
    const mpi_fault fault =
        bytes < 0 ? MPI_BAD_LENGTH
                  : mpi_check_message(std::span<const std::byte>(space.message.data(), static_cast<size_t>(bytes)),
                                      from, my_rank, mpi_nodes, uct_pair, size, space.records);
    if (fault != MPI_SOUND) {
        ++mpi_rejected;
        log_format("MPI: message of %d bytes from rank %d refused: %s\n", bytes, from, mpi_fault_names[fault]);
        return -1;
    }
    const int n = bytes / MPI_RECORD_BYTES;
    const int distance = my_rank ^ from;
    const int next = distance / 2;
    const int target = my_rank ^ next;
    const int relay_dim = relay && next != 0 && target < mpi_nodes ? mpi_dimension(next) : -1;
    std::span<std::byte> message(space.message.data(), static_cast<size_t>(bytes));
    mpi_merge_records(std::span<const mpi_record>(space.records.data(), static_cast<size_t>(n)),
                      mpi_dimension(distance), relay_dim, size, message, space.booking);
    if (relay_dim >= 0) {
        const int slot = free_send_slot();
        if (slot < 0) {
            ++mpi_skipped;
        } else {
            std::memcpy(space.send[slot].data(), message.data(), message.size());
            if (start_send(slot, bytes, target)) {
                mpi_book_relay(relay_dim, message, n, space.booking);
                ++mpi_forwards;
                mpi_forward_records += n;
            }
        }
    }
    return n;
}

// One pending message: the records received, 0 when none is pending or on an MPI
// error, -1 for a refused message.
int receive_pending(int size)
{
    int pending = 0;
    MPI_Status status;
    if (MPI_Iprobe(MPI_ANY_SOURCE, MPI_SHARE_TAG, MPI_COMM_WORLD, &pending, &status) != MPI_SUCCESS) {
        log_message("MPI_IProbe failed");
        return 0;
    }
    if (!pending)
        return 0;
    return receive_message(status.MPI_SOURCE, size, true);
}

}  // namespace

void mpi_encode_record(const mpi_record& rec, std::byte* out)
{
    std::memset(out, 0, MPI_RECORD_BYTES);
    put64(out + MPI_OFF_HASH, rec.hash);
    put64(out + MPI_OFF_NEXT, 0);
    put32(out + MPI_OFF_READ_MASK, 1);
    put32(out + MPI_OFF_CHILDREN, static_cast<uint32_t>(rec.children));
    put32(out + MPI_OFF_COLOR, static_cast<uint32_t>(rec.color));
    put32(out + MPI_OFF_KO, static_cast<uint32_t>(rec.ko));
    const int n = std::clamp(rec.children, 0, UCT_MAX_CHILDREN);
    for (int i = 0; i < n; ++i) {
        put32(out + MPI_OFF_VISITS + 4 * i, static_cast<uint32_t>(rec.visits[i]));
        put32(out + MPI_OFF_WINS + 4 * i, static_cast<uint32_t>(rec.wins[i]));
        put16(out + MPI_OFF_MOVES + 2 * i, static_cast<uint16_t>(rec.moves[i]));
    }
}

void mpi_decode_record(const std::byte* in, mpi_record& rec)
{
    rec.hash = get64(in + MPI_OFF_HASH);
    rec.children = static_cast<int32_t>(get32(in + MPI_OFF_CHILDREN));
    rec.color = static_cast<int32_t>(get32(in + MPI_OFF_COLOR));
    rec.ko = static_cast<int32_t>(get32(in + MPI_OFF_KO));
    for (int i = 0; i < UCT_MAX_CHILDREN; ++i) {
        rec.visits[i] = static_cast<int32_t>(get32(in + MPI_OFF_VISITS + 4 * i));
        rec.wins[i] = static_cast<int32_t>(get32(in + MPI_OFF_WINS + 4 * i));
        rec.moves[i] = static_cast<int16_t>(get16(in + MPI_OFF_MOVES + 2 * i));
    }
}

mpi_fault mpi_check_record(const mpi_record& rec, int size, bool gathered)
{
    if (rec.children < 0 || rec.children > UCT_MAX_CHILDREN)
        return MPI_BAD_CHILDREN;
    if (!gathered) {
        if (rec.color != MC_BLACK && rec.color != MC_WHITE)
            return MPI_BAD_COLOR;
        if (rec.ko != 0 && !mc_on_board(rec.ko, size))
            return MPI_BAD_KO;
    }
    std::array<bool, MC_CODES> seen{};
    for (int e = 0; e < rec.children; ++e) {
        const int m = rec.moves[e];
        if (m != MC_PASS && !mc_on_board(m, size))
            return MPI_BAD_MOVE;
        if (seen[m])
            return MPI_REPEATED_MOVE;
        seen[m] = true;
        // Visits only grow. A delta of wins may be negative (the knowledge priors can
        // cut a child's wins); the merge keeps every child's wins within its visits.
        if (rec.visits[e] != MPI_PROVEN && rec.visits[e] < 0)
            return MPI_BAD_COUNT;
    }
    return MPI_SOUND;
}

mpi_fault mpi_check_source(int source, int rank, int nodes, int pair)
{
    if (source < 0 || source >= nodes)
        return MPI_BAD_SOURCE;
    const unsigned distance = static_cast<unsigned>(source ^ rank);
    if (!std::has_single_bit(distance) || distance > static_cast<unsigned>(pair))
        return MPI_BAD_SOURCE;
    return MPI_SOUND;
}

mpi_fault mpi_check_message(std::span<const std::byte> message, int source, int rank, int nodes, int pair, int size,
                            std::span<mpi_record, MPI_MAX_RECORDS> out)
{
    if (message.empty() || message.size() % MPI_RECORD_BYTES != 0)
        return MPI_BAD_LENGTH;
    if (message.size() > static_cast<size_t>(MPI_MESSAGE_BYTES))
        return MPI_TOO_LONG;
    if (mpi_fault f = mpi_check_source(source, rank, nodes, pair); f != MPI_SOUND)
        return f;
    const int n = static_cast<int>(message.size() / MPI_RECORD_BYTES);
    using key = std::tuple<uint64_t, int32_t, int32_t>;
    std::array<key, MPI_MAX_RECORDS> keys;
    for (int r = 0; r < n; ++r) {
        mpi_decode_record(record_at(message, r), out[r]);
        if (mpi_fault f = mpi_check_record(out[r], size, false); f != MPI_SOUND)
            return f;
        keys[r] = {out[r].hash, out[r].color, out[r].ko};
    }
    std::sort(keys.begin(), keys.begin() + n);
    if (std::adjacent_find(keys.begin(), keys.begin() + n) != keys.begin() + n)
        return MPI_REPEATED_NODE;
    return MPI_SOUND;
}

int mpi_dimension(int power)
{
    return power > 0 ? std::countr_zero(static_cast<unsigned>(power)) : 0;
}

void mpi_build_record(int dim, const uct_node& node, mpi_record& rec)
{
    rec = {};
    rec.hash = node.hash;
    rec.color = node.color;
    rec.ko = node.ko;
    rec.children = node.children;
    for (int i = 0; i < node.children; ++i) {
        const uct_child& c = node.child[i];
        rec.moves[i] = static_cast<int16_t>(node.cand_move[i]);
        if (uct_proven(c)) {
            rec.visits[i] = MPI_PROVEN;
            rec.wins[i] = static_cast<int32_t>(c.wins);
        } else {
            rec.visits[i] = static_cast<int32_t>(c.visits - c.sent_visits[dim]);
            rec.wins[i] = static_cast<int32_t>(c.wins - c.sent_wins[dim]);
        }
    }
}

int mpi_build_message(int dim, int& next, std::span<std::byte> message, mpi_booking& booking)
{
    const int room = static_cast<int>(std::min<size_t>(message.size() / MPI_RECORD_BYTES, MPI_MAX_RECORDS));
    int count = 0;
    mpi_record rec;
    while (next < share_node_count[0] && count < room) {
        uct_node* node = share_nodes[0][next++];
        if (node->visits <= MPI_SEND_MIN_VISITS || node->visits == node->visits_mpi_sent)
            continue;
        mpi_build_record(dim, *node, rec);
        mpi_encode_record(rec, record_at(message, count));
        booking.nodes[count] = node;
        ++count;
    }
    return count;
}

void mpi_book_message(int dim, std::span<const std::byte> message, int count, const mpi_booking& booking)
{
    mpi_record rec;
    for (int r = 0; r < count; ++r) {
        uct_node& node = *booking.nodes[r];
        mpi_decode_record(record_at(message, r), rec);
        for (int i = 0; i < rec.children && i < node.children; ++i) {
            if (rec.visits[i] == MPI_PROVEN)
                continue;
            node.child[i].sent_visits[dim] += static_cast<uint32_t>(rec.visits[i]);
            node.child[i].sent_wins[dim] += static_cast<uint32_t>(rec.wins[i]);
        }
        node.visits_mpi_sent = node.visits;
    }
}

void mpi_merge_records(std::span<const mpi_record> records, int dim, int relay_dim, int size,
                       std::span<std::byte> message, mpi_booking& booking)
{
    for (size_t r = 0; r < records.size(); ++r) {
        const mpi_record& rec = records[r];
        uct_node* found = node_find_key(0, rec.hash, rec.color, rec.ko);
        booking.nodes[r] = found;
        booking.slots[r].fill(-1);
        if (found == nullptr)
            continue;
        uct_node& node = *found;
        widen_to_busiest(node, rec);
        for (int e = 0; e < rec.children; ++e) {
            if (rec.visits[e] == MPI_PROVEN)
                continue;
            const int m = node_expanded_slot(node, rec.moves[e]);
            if (m < 0 || uct_proven(node.child[m]))
                continue;
            uct_child& c = node.child[m];
            const uint32_t dv = static_cast<uint32_t>(rec.visits[e]);
            node.visits += dv;
            c.visits += dv;
            const int64_t wins = std::clamp<int64_t>(int64_t{c.wins} + rec.wins[e], 0, c.visits);
            const uint32_t dw = static_cast<uint32_t>(wins - c.wins);
            c.wins = static_cast<uint32_t>(wins);
            for (int d = dim; d < MPI_DIMENSIONS; ++d) {
                c.sent_visits[d] += dv;
                c.sent_wins[d] += dw;
            }
            if (relay_dim >= 0) {
                std::byte* out = record_at(message, static_cast<int>(r));
                put32(out + MPI_OFF_VISITS + 4 * e, c.visits - c.sent_visits[relay_dim]);
                put32(out + MPI_OFF_WINS + 4 * e, c.wins - c.sent_wins[relay_dim]);
                booking.slots[r][e] = static_cast<int8_t>(m);
            }
            if (c.visits > 0) {
                c.rate = static_cast<float>(c.wins) / static_cast<float>(c.visits);
                c.inv_sqrt = std::sqrt(1.0f / static_cast<float>(c.visits));
            }
        }
        if (node.visits > 0)
            node.explore_c = 0.45f * std::sqrt(std::log(static_cast<float>(node.visits)));
        node_join_share_list(node, size, 0);
    }
}

void mpi_book_relay(int dim, std::span<const std::byte> message, int count, const mpi_booking& booking)
{
    for (int r = 0; r < count; ++r) {
        uct_node* node = booking.nodes[r];
        if (node == nullptr)
            continue;
        const std::byte* in = record_at(message, r);
        for (int e = 0; e < UCT_MAX_CHILDREN; ++e) {
            const int m = booking.slots[r][e];
            if (m < 0)
                continue;
            node->child[m].sent_visits[dim] += get32(in + MPI_OFF_VISITS + 4 * e);
            node->child[m].sent_wins[dim] += get32(in + MPI_OFF_WINS + 4 * e);
        }
    }
}

void mpi_root_record(const uct_node* root, mpi_record& rec)
{
    rec = {};
    if (root == nullptr)
        return;
    rec.children = root->children;
    for (int i = 0; i < root->children; ++i) {
        const uct_child& c = root->child[i];
        rec.moves[i] = static_cast<int16_t>(root->cand_move[i]);
        rec.visits[i] = static_cast<int32_t>(std::min<uint32_t>(c.visits, INT32_MAX));
        rec.wins[i] = static_cast<int32_t>(std::min<uint32_t>(c.wins, INT32_MAX));
    }
}

int mpi_choose_gathered(std::span<const std::byte> gathered, int count, int move, int size, int64_t& visits,
                        int& bad)
{
    std::array<int64_t, MC_CODES> sums{};
    bad = 0;
    mpi_record rec;
    for (int r = 0; r < count && (r + 1) * MPI_RECORD_BYTES <= static_cast<int>(gathered.size()); ++r) {
        mpi_decode_record(record_at(gathered, r), rec);
        if (mpi_check_record(rec, size, true) != MPI_SOUND) {
            ++bad;
            continue;
        }
        for (int e = 0; e < rec.children; ++e) {
            if (rec.visits[e] != MPI_PROVEN)
                sums[rec.moves[e]] += rec.visits[e];
        }
    }
    int best = move;
    visits = 0;
    for (int q = 0; q < MC_CODES; ++q) {
        if (sums[q] > visits) {
            visits = sums[q];
            best = q;
        }
    }
    return best;
}

void mpi_clear_counters()
{
    mpi_sends = 0;
    mpi_sent_records = 0;
    mpi_max_send = 0;
    mpi_recvs = 0;
    mpi_forwards = 0;
    mpi_forward_records = 0;
    mpi_rejected = 0;
    mpi_skipped = 0;
    mpi_sent_to.fill(0);
    mpi_received = 0;
}

int mpi_setup_search(int group_size)
{
    MPI_Comm_size(MPI_COMM_WORLD, &mpi_nodes);
    MPI_Comm_rank(MPI_COMM_WORLD, &my_rank);
    mpi_nodes = std::clamp(mpi_nodes, 1, MPI_MAX_NODES);
    // No group reaches beyond the hypercube's eight dimensions.
    mpi_group = group_size < 2 ? mpi_nodes : std::min(group_size, MPI_MAX_NODES);
    log_format("my_rank %d, nodes %d, group size %d, uct_pair %d\n", my_rank, mpi_nodes, mpi_group, uct_pair);
    if (mpi_space == nullptr) {
        mpi_space = new (std::nothrow) mpi_buffers;
        if (mpi_space == nullptr) {
            log_message("MPI: no memory for the exchange buffers, search aborted");
            return 1;
        }
        clear_send_requests();
        mpi_send_slots = send_slots_from_environment();
    }
    uct_pair = static_cast<int32_t>(std::bit_ceil(static_cast<unsigned>(mpi_group)) / 2);
    return 0;
}

int mpi_agree_ready(int ready)
{
    int mine = ready ? 1 : 0;
    int all = 0;
    MPI_Request request = MPI_REQUEST_NULL;
    if (MPI_Iallreduce(&mine, &all, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD, &request) != MPI_SUCCESS
        || mpi_wait_polled(request) != 0) {
        log_message("MPI_Allreduce failed");
        return 0;
    }
    return all;
}

int32_t mpi_root_elapsed(int32_t mine)
{
    int32_t elapsed = mine;
    MPI_Request request = MPI_REQUEST_NULL;
    if (MPI_Ibcast(&elapsed, 1, MPI_INT, 0, MPI_COMM_WORLD, &request) != MPI_SUCCESS
        || mpi_wait_polled(request) != 0) {
        log_message("MPI_Bcast failed");
        return mine;
    }
    return elapsed;
}

void mpi_send_shares(const uct_node*, int size)
{
    if (mpi_space == nullptr || uct_pair == 0)
        return;
    const int partner = my_rank ^ uct_pair;
    const int dim = mpi_dimension(uct_pair);
    while (receive_pending(size) != 0) {
    }
    if (partner >= mpi_nodes)
        return;
    mpi_buffers& space = *mpi_space;
    int next = 0;
    for (;;) {
        const int slot = free_send_slot();
        if (slot < 0) {
            // What is left of the list goes with a later send.
            if (next < share_node_count[0])
                ++mpi_skipped;
            return;
        }
        std::span<std::byte> message(space.send[slot]);
        const int n = mpi_build_message(dim, next, message, space.booking);
        if (n == 0)
            return;
        if (!start_send(slot, n * MPI_RECORD_BYTES, partner))
            return;
        mpi_book_message(dim, message, n, space.booking);
        ++mpi_sends;
        mpi_sent_records += n;
        mpi_max_send = std::max(mpi_max_send, n);
    }
}

int mpi_receive_shares(const uct_node*, int size)
{
    if (mpi_space == nullptr)
        return 0;
    return std::max(receive_pending(size), 0);
}

void mpi_finish_exchange(int size)
{
    if (mpi_space == nullptr)
        return;
    // A message walks down one dimension per relay. What reaches a rank after its own
    // search still goes on: one round per dimension, each a sum of the counts so far
    // and the receipt (with relays, but in the last round) of what is addressed to this
    // rank. The round count depends on uct_pair alone, so every rank enters the same
    // collectives, and a relay made in round k is counted by round k + 1.
    const int rounds = uct_pair > 0 ? mpi_dimension(uct_pair) + 1 : 1;
    for (int round = 0; round < rounds; ++round) {
        std::array<int32_t, MPI_MAX_NODES> addressed{};
        MPI_Request request = MPI_REQUEST_NULL;
        if (MPI_Iallreduce(mpi_sent_to.data(), addressed.data(), mpi_nodes, MPI_INT, MPI_SUM, MPI_COMM_WORLD,
                           &request)
                != MPI_SUCCESS
            || mpi_wait_polled(request) != 0) {
            log_message("MPI_Allreduce failed");
            return;
        }
        const bool relay = round + 1 < rounds;
        while (mpi_received < addressed[my_rank])
            receive_message(MPI_ANY_SOURCE, size, relay);
    }
    for (MPI_Request& r : send_requests) {
        if (r != MPI_REQUEST_NULL && mpi_wait_polled(r) != 0)
            log_message("MPI_Wait failed");
    }
    if (mpi_skipped > 0)
        log_format("MPI: %d sends skipped with every send slot busy\n", mpi_skipped);
}

int mpi_gather_move(int move, const uct_node* root)
{
    if (mpi_space == nullptr)
        return move;
    mpi_record rec;
    mpi_root_record(root, rec);
    std::array<std::byte, MPI_RECORD_BYTES> mine;
    mpi_encode_record(rec, mine.data());
    MPI_Request request = MPI_REQUEST_NULL;
    if (MPI_Igather(mine.data(), MPI_RECORD_BYTES, MPI_CHAR, mpi_space->gathered.data(), MPI_RECORD_BYTES, MPI_CHAR, 0,
                    MPI_COMM_WORLD, &request)
            != MPI_SUCCESS
        || mpi_wait_polled(request) != 0) {
        log_message("MPI_Gather failed");
        return move;
    }
    if (my_rank != 0)
        return move;
    int64_t visits = 0;
    int bad = 0;
    const int chosen = mpi_choose_gathered(mpi_space->gathered, mpi_nodes, move, search_size, visits, bad);
    if (bad > 0)
        log_format("MPI: %d gathered records refused\n", bad);
    std::array<char, POINT_TEXT_SIZE + 1> from{};
    std::array<char, POINT_TEXT_SIZE + 1> to{};
    log_format("UCT gather from %d nodes changes move from %s to %s with %d visits", mpi_nodes,
               move_text(move, from.data()), move_text(chosen, to.data()),
               static_cast<int>(std::min<int64_t>(visits, INT32_MAX)));
    return chosen;
}

void mpi_send_wrap(int thread, int cluster, const uct_node* root, int size)
{
    if (thread == 0 && cluster)
        mpi_send_shares(root, size);
}

void uct_empty_stub()
{
}

void mpi_release_sends()
{
    if (mpi_space == nullptr)
        return;
    // Every search waits for its sends, so none is left unless a search was cut short.
    for (MPI_Request& r : send_requests) {
        if (r != MPI_REQUEST_NULL)
            MPI_Request_free(&r);
    }
}

int mpi_wait_polled(MPI_Request& request)
{
    // A few quick polls catch what completes at once; then the sleep doubles up to
    // its bound, which caps the delay it adds. A wait that has lasted a while is a
    // rank idling for the controller: its polls thin out further, as each one costs
    // a pass over every MPI transport.
    constexpr int QUICK_POLLS = 16;
    constexpr auto LONG_WAIT = std::chrono::seconds(1);
    const auto start = std::chrono::steady_clock::now();
    int sleep_us = 5;
    int bound_us = MPI_POLL_MAX_SLEEP_US;
    for (int polls = 0;; ++polls) {
        int done = 0;
        if (MPI_Test(&request, &done, MPI_STATUS_IGNORE) != MPI_SUCCESS)
            return 1;
        if (done)
            return 0;
        if (polls < QUICK_POLLS) {
            std::this_thread::yield();
            continue;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(sleep_us));
        if (bound_us < MPI_POLL_IDLE_SLEEP_US && std::chrono::steady_clock::now() - start > LONG_WAIT)
            bound_us = MPI_POLL_IDLE_SLEEP_US;
        sleep_us = std::min(sleep_us * 2, bound_us);
    }
}
