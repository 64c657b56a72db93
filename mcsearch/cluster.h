// The cluster exchange: thread 0 of every rank sends the changes of its busy nodes to
// one partner of a hypercube over the ranks, each receiver adds them to its thread-0
// tree and relays them one dimension lower, and the end of a search gathers every
// rank's root statistics on rank 0. Messages are whole records of fixed layout,
// encoded and decoded byte by byte; everything but the MPI calls works on plain byte
// buffers and the tree, so it runs without MPI too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <mpi.h>

#include "mcsearch/mcsearch.h"

// Wire format.

// Tag of every exchange message on the world communicator.
inline constexpr int MPI_SHARE_TAG = 12345;
// One record: the layout of share_record, little-endian, field by field.
inline constexpr int MPI_RECORD_BYTES = 1008;
static_assert(MPI_RECORD_BYTES == sizeof(share_record));
inline constexpr int MPI_OFF_HASH = 0;
inline constexpr int MPI_OFF_NEXT = 8;
inline constexpr int MPI_OFF_READ_MASK = 20;
inline constexpr int MPI_OFF_CHILDREN = 24;
inline constexpr int MPI_OFF_COLOR = 32;
inline constexpr int MPI_OFF_KO = 36;
inline constexpr int MPI_OFF_VISITS = 44;
inline constexpr int MPI_OFF_WINS = MPI_OFF_VISITS + 4 * UCT_MAX_CHILDREN;
inline constexpr int MPI_OFF_MOVES = MPI_OFF_WINS + 4 * UCT_MAX_CHILDREN;
static_assert(MPI_OFF_MOVES + 2 * UCT_MAX_CANDIDATES == MPI_RECORD_BYTES);
// A message holds 1 to 1024 records.
inline constexpr int MPI_MAX_RECORDS = 1024;
inline constexpr int MPI_MESSAGE_BYTES = MPI_MAX_RECORDS * MPI_RECORD_BYTES;
// Messages on their way out: each send takes one slot of a whole message until MPI
// reports it gone. With every slot busy a send is skipped and its deltas wait for a
// later one, so a send never fails for want of room.
inline constexpr int MPI_SEND_SLOTS = 8;
// A hypercube of 8 dimensions spans the largest cluster, 256 ranks.
inline constexpr int MPI_DIMENSIONS = 8;
inline constexpr int MPI_MAX_NODES = 1 << MPI_DIMENSIONS;
// Thread 0 sends a node of its share list once it has more visits than this.
inline constexpr uint32_t MPI_SEND_MIN_VISITS = 99;
// What a proven child sends in place of its visits; receivers leave such entries out.
inline constexpr int32_t MPI_PROVEN = static_cast<int32_t>(PROVEN_VISITS);

// One record as it stands in a message.
struct mpi_record {
    uint64_t hash;
    int32_t children;  // child entries that follow, 0 to 30
    int32_t color;     // colour to move at the node
    int32_t ko;        // the node's ko point, 0 none
    std::array<int32_t, UCT_MAX_CHILDREN> visits;  // deltas (whole counts in the gather), or MPI_PROVEN
    std::array<int32_t, UCT_MAX_CHILDREN> wins;
    std::array<int16_t, UCT_MAX_CHILDREN> moves;   // search point of each child entry
};

// Writes all MPI_RECORD_BYTES of rec at out: unset fields and unused entries 0,
// read_mask 1.
void mpi_encode_record(const mpi_record& rec, std::byte* out);
// Reads the record at in field by field; no check is made (see mpi_check_record).
void mpi_decode_record(const std::byte* in, mpi_record& rec);

// Why a message or a record is refused; 0 for a sound one.
enum mpi_fault : int {
    MPI_SOUND = 0,
    MPI_BAD_LENGTH = 1,       // not a whole number of records, or none
    MPI_TOO_LONG = 2,         // more than 1024 records
    MPI_BAD_SOURCE = 3,       // not a rank this rank receives from
    MPI_BAD_CHILDREN = 4,     // child count below 0 or above 30
    MPI_BAD_COLOR = 5,        // colour other than 0 and 1
    MPI_BAD_KO = 6,           // ko neither 0 nor a point of the board
    MPI_BAD_MOVE = 7,         // a child's move neither a pass nor a point of the board
    MPI_REPEATED_MOVE = 8,    // one move listed twice in a record
    MPI_REPEATED_NODE = 9,    // one node in two records of a message
    MPI_BAD_COUNT = 10,       // negative visits
    MPI_FAULTS
};
inline constexpr std::array<const char*, MPI_FAULTS> mpi_fault_names = {
    "sound", "length not whole records", "too many records", "sender not a partner",
    "bad child count", "bad colour", "bad ko point", "bad move", "move listed twice",
    "node listed twice", "negative visits",
};
static_assert(mpi_fault_names.size() == MPI_FAULTS);

// Checks one decoded record for a board of size: the child count, every child's move
// (once each) and counts, and unless gathered (a gather record sets no key) the colour
// and the ko point.
[[nodiscard]] mpi_fault mpi_check_record(const mpi_record& rec, int size, bool gathered);
// MPI_SOUND when source may send to rank: it differs from rank by a power of two no
// larger than pair, and is a rank of a cluster of nodes.
[[nodiscard]] mpi_fault mpi_check_source(int source, int rank, int nodes, int pair);
// Checks a received message of length bytes from source, decoding its records into
// out: the length, the sender, every record, and no node twice.
[[nodiscard]] mpi_fault mpi_check_message(std::span<const std::byte> message, int source, int rank, int nodes,
                                          int pair, int size, std::span<mpi_record, MPI_MAX_RECORDS> out);

// The dimension of a power of two: its bit index.
int mpi_dimension(int power);

// What a message would book once it has gone out: per record the node it came from or
// was merged into (null none), and per child entry the node's child slot (-1 none).
struct mpi_booking {
    std::array<uct_node*, MPI_MAX_RECORDS> nodes;
    std::array<std::array<int8_t, UCT_MAX_CHILDREN>, MPI_MAX_RECORDS> slots;
};

// Builds the record of thread 0's node for a send along dimension dim into rec: its
// key, its children's moves, proven children as MPI_PROVEN with their whole wins, the
// others with what has not gone along dim yet. Books nothing.
void mpi_build_record(int dim, const uct_node& node, mpi_record& rec);
// Builds records along dim from thread 0's share list, from entry next on, of the
// nodes with more than 99 visits that changed since their last send, until the list
// ends or the message is full; next moves past the nodes taken. Returns the records
// written into message, their nodes in booking. Books nothing.
int mpi_build_message(int dim, int& next, std::span<std::byte> message, mpi_booking& booking);
// After a send of count records along dim went out: the children's sent counts of dim
// grow by the entries sent and each node's visits_mpi_sent becomes its visits.
void mpi_book_message(int dim, std::span<const std::byte> message, int count, const mpi_booking& booking);

// Adds checked records that came along dimension dim to thread 0's tree on a board of
// size: a node may widen to the record's busiest child, each matching child that is
// not proven grows by the entry, which also counts as sent along dim to 7, and the node
// may join the share list. Records without a node are left alone. With relay_dim >= 0
// each matched entry of message is rewritten to what the child has not sent along
// relay_dim, noted in booking for mpi_book_relay; nothing is booked for it here.
void mpi_merge_records(std::span<const mpi_record> records, int dim, int relay_dim, int size,
                       std::span<std::byte> message, mpi_booking& booking);
// After a relay of count records along dim went out: each rewritten entry counts as
// sent along dim.
void mpi_book_relay(int dim, std::span<const std::byte> message, int count, const mpi_booking& booking);

// The root's record for the gather: its children's moves and whole visits and wins.
void mpi_root_record(const uct_node* root, mpi_record& rec);
// Rank 0's choice from the gathered records: the point with the largest visit sum over
// all sound records (proven entries left out), a larger sum replacing only a strictly
// smaller one, starting from move with 0. visits receives the sum; bad counts the
// records left out.
int mpi_choose_gathered(std::span<const std::byte> gathered, int count, int move, int size, int64_t& visits,
                        int& bad);

// Cluster state.

inline constinit int32_t my_rank = 0;   // this rank
// Ranks in the job: set by the front end at start-up, read again at the search's set-up.
inline constinit int32_t mpi_nodes = 1;
inline constinit int32_t mpi_group = 1;  // ranks of a search group: "-mpi nnn", all below 2
inline constinit int32_t uct_pair = 0;   // smallest power of two not below mpi_group, halved
// Send slots in use, MPI_SEND_SLOTS unless the environment variable
// VELM_MPI_SEND_SLOTS (0 to MPI_SEND_SLOTS) asks for fewer: a test seam for a full
// send buffer.
inline constinit int32_t mpi_send_slots = MPI_SEND_SLOTS;

// Counters of the current search, written by worker thread 0 (and by the main thread
// once the workers have ended); cleared with the search's statistics.
inline constinit int32_t mpi_sends = 0;            // messages sent to the partner
inline constinit int32_t mpi_sent_records = 0;     // records in them
inline constinit int32_t mpi_max_send = 0;         // records of the largest
inline constinit int32_t mpi_recvs = 0;            // messages received
inline constinit int32_t mpi_forwards = 0;         // messages relayed
inline constinit int32_t mpi_forward_records = 0;  // records in them
inline constinit int32_t mpi_rejected = 0;         // received messages refused as unsound
inline constinit int32_t mpi_skipped = 0;          // sends and relays skipped, every slot busy
// Messages this rank sent to each rank, and received, in this search: the end of the
// search receives every message still on its way before the gather.
inline constinit std::array<int32_t, MPI_MAX_NODES> mpi_sent_to{};
inline constinit int32_t mpi_received = 0;

// The exchange's memory, made at the first cluster search and kept for the run; used
// by one thread at a time: worker 0 during a search, the main thread after it.
struct mpi_buffers {
    std::array<std::array<std::byte, MPI_MESSAGE_BYTES>, MPI_SEND_SLOTS> send;  // messages on their way
    std::array<std::byte, MPI_MESSAGE_BYTES> message;     // a message built, received or relayed
    std::array<mpi_record, MPI_MAX_RECORDS> records;      // its records, decoded
    mpi_booking booking;                                  // what it books once it has gone out
    std::array<std::byte, MPI_MAX_NODES * MPI_RECORD_BYTES> gathered;  // every rank's root, on rank 0
};
inline constinit mpi_buffers* mpi_space = nullptr;

// Clears the counters above for a new search.
void mpi_clear_counters();

// MPI entry points.

// The cluster set-up of a search on every rank: reads the rank and the node count,
// sets the group from group_size, logs them, makes the exchange's memory once per run
// and sets uct_pair. 0 when ready, 1 when the memory cannot be had (logged).
[[nodiscard]] int mpi_setup_search(int group_size);
// Collective: every rank says whether it can search; 1 when all can, 0 when any cannot
// (or the call fails), and then no rank exchanges or gathers in this search.
[[nodiscard]] int mpi_agree_ready(int ready);
// Collective, right after mpi_agree_ready on every rank: rank 0's elapsed time of the
// search so far (ms) for every rank, so that all ranks' workers end when rank 0's time
// is up, however late a rank heard of the search. A rank keeps its own when the call
// fails.
[[nodiscard]] int32_t mpi_root_elapsed(int32_t mine);
// Worker thread 0, once per 1000 simulations: receives everything pending, then sends
// the changes of its share list to the partner along the highest dimension.
void mpi_send_shares(const uct_node* root, int size);
// Receives and merges one pending message, relaying it along the next lower dimension;
// the records received, 0 when nothing was pending, on an MPI error or for a refused
// message.
int mpi_receive_shares(const uct_node* root, int size);
// Collective on every rank after the workers end: rank 0 sums the visits of the
// ranks' root moves and answers the most visited; the other ranks keep their move.
int mpi_gather_move(int move, const uct_node* root);
// Collective, on the main thread after the workers have ended: in one round per
// dimension the ranks tell each other how many messages they sent to whom, and each
// receives, merges and relays those still on their way (the last round relays
// nothing); then each waits until its own have gone, so none is left pending and every
// send slot is free again.
void mpi_finish_exchange(int size);
// mpi_send_shares for thread 0 when cluster is set.
void mpi_send_wrap(int thread, int cluster, const uct_node* root, int size);
void uct_empty_stub();
// At program end, before MPI ends: lets go of any send still on its way.
void mpi_release_sends();

// Waits for a non-blocking MPI call without spinning a core: polls its request with
// a sleep between polls that grows from a few microseconds to MPI_POLL_MAX_SLEEP_US,
// and to MPI_POLL_IDLE_SLEEP_US once the wait has lasted a second. 0 when it
// completed, 1 when MPI reports an error.
inline constexpr int MPI_POLL_MAX_SLEEP_US = 2000;
inline constexpr int MPI_POLL_IDLE_SLEEP_US = 20000;
[[nodiscard]] int mpi_wait_polled(MPI_Request& request);
