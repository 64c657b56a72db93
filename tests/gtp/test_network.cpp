// GTP over TCP on the loopback: "-listen" accepts one connection, "-talk" connects
// out; lines, replies, the peer's address in the log, refused ports and a peer that
// goes away.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "program_runner.h"

namespace {

constexpr int WAIT_MS = 10000;

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

// A listening loopback socket on a port the system picks; its port in port.
int listen_any(int& port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 1) != 0)
        return -1;
    socklen_t size = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    port = ntohs(a.sin_port);
    return s;
}

// A port that nothing listens on right now.
int free_port()
{
    int port = 0;
    int s = listen_any(port);
    close(s);
    return port;
}

// Connects to the program's port, retrying while it starts up.
int connect_to(int port)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (std::chrono::steady_clock::now() < deadline) {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = loopback(port);
        if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            return s;
        close(s);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

int accept_within(int listener)
{
    pollfd p = {listener, POLLIN, 0};
    if (poll(&p, 1, WAIT_MS) != 1)
        return -1;
    return accept(listener, nullptr, nullptr);
}

void send_text(int s, const std::string& text)
{
    ASSERT_EQ(send(s, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
}

// Everything the program sends until it closes the connection (or the wait runs out).
std::string receive_all(int s)
{
    std::string got;
    char buffer[4096];
    pollfd p = {s, POLLIN, 0};
    while (poll(&p, 1, WAIT_MS) == 1) {
        ssize_t n = recv(s, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

// Receives until text has arrived.
std::string receive_until(int s, const std::string& text)
{
    std::string got;
    char buffer[256];
    pollfd p = {s, POLLIN, 0};
    while (got.find(text) == std::string::npos && poll(&p, 1, WAIT_MS) == 1) {
        ssize_t n = recv(s, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

TEST(Network, ListenAnswersOnTheConnectionAndLogsThePeer)
{
    work_dir dir;
    int port = free_port();
    child_process program({velm_program(), "-l2", "-c", "-listen", std::to_string(port)}, dir.path(), "");
    int s = connect_to(port);
    ASSERT_GE(s, 0);
    send_text(s, read_bytes(transcript_dir() / "socket.in"));
    EXPECT_EQ(receive_all(s), read_bytes(transcript_dir() / "socket.out"));
    close(s);
    program_run run = program.wait();
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.output.find("#Listening for input on port " + std::to_string(port) + "\n"), std::string::npos);
    EXPECT_NE(run.output.find("#Connection from 127.0.0.1 port "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("#Network connection established.\n"), std::string::npos);
}

// Input that follows "quit" is still unread when the program ends: the program drains
// it before closing, so the connection ends without a reset and the last reply arrives
// although the controller reads it late.
TEST(Network, LastReplyArrivesAlthoughInputFollowsQuit)
{
    constexpr int ROUNDS = 10;
    const std::string trailing(16384, '\n');
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        work_dir dir;
        int port = free_port();
        child_process program({velm_program(), "-l2", "-listen", std::to_string(port)}, dir.path(), "");
        int s = connect_to(port);
        ASSERT_GE(s, 0);
        send_text(s, "protocol_version\nquit\nname\n" + trailing);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(receive_all(s), "= 2\n\n=\n\n");
        close(s);
        program_run run = program.wait();
        EXPECT_EQ(run.exit_code, 0);
    }
}

TEST(Network, PeerClosingIsTheEndOfInput)
{
    work_dir dir;
    int port = free_port();
    child_process program({velm_program(), "-l2", "-c", "-listen", std::to_string(port)}, dir.path(), "");
    int s = connect_to(port);
    ASSERT_GE(s, 0);
    send_text(s, "7 foo\n");
    EXPECT_EQ(receive_until(s, "\n\n"), "?7 unknown command\n\n");
    close(s);
    program_run run = program.wait();
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.output.find("#recv error 0\n"), std::string::npos) << run.output;
}

// Replies to a peer that has gone away fail as sends (exit code 1) or end the input
// (exit code 0); they never kill the program with a signal.
TEST(Network, ClosedPeerIsNoSignal)
{
    work_dir dir;
    int port = free_port();
    child_process program({velm_program(), "-l2", "-listen", std::to_string(port)}, dir.path(), "");
    int s = connect_to(port);
    ASSERT_GE(s, 0);
    std::string lines;
    for (int i = 0; i < 200; i++)
        lines += "foo\n";
    send_text(s, lines);
    close(s);
    program_run run = program.wait();
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 1) << run.exit_code;
}

TEST(Network, TalkConnectsToTheController)
{
    work_dir dir;
    int port = 0;
    int listener = listen_any(port);
    ASSERT_GE(listener, 0);
    child_process program({velm_program(), "-l2", "-c", "-talk", "127.0.0.1", std::to_string(port)},
                          dir.path(), "");
    int s = accept_within(listener);
    close(listener);
    ASSERT_GE(s, 0);
    send_text(s, "foo\n3 quit\nfoo\n");
    EXPECT_EQ(receive_all(s), "? unknown command\n\n=3\n\n");
    close(s);
    program_run run = program.wait();
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 0);
    // The address as the socket library holds it: 127.0.0.1 in network byte order.
    EXPECT_NE(run.output.find("#Talking to 0x100007f on port " + std::to_string(port) + "\n"),
              std::string::npos) << run.output;
}

TEST(Network, ConnectionFailuresEndWithCodeOne)
{
    struct failure_case {
        std::vector<std::string> args;
        std::string logged;
    };
    std::string closed_port = std::to_string(free_port());
    const failure_case cases[] = {
        {{"-talk", "127.0.0.1", closed_port}, "#Failed to connect. error 111\n"},
        {{"-listen", "0"}, "#Port 0 is out of range 1-65535\n"},
        {{"-listen", "65536"}, "#Port 65536 is out of range 1-65535\n"},
        {{"-listen", "-80"}, "#Port -80 is out of range 1-65535\n"},
        {{"-talk", "127.0.0.1", "99999999999"}, "#Port 2147483647 is out of range 1-65535\n"},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        work_dir dir;
        std::vector<std::string> argv = {velm_program(), "-l2", "-c"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        program_run run = run_program(argv, dir.path(), "quit\n");
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.output.find(c.logged), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("About to init engine"), std::string::npos);
    }
}

} // namespace
