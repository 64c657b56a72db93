// The TCP connection of "-listen" and "-talk": one stream socket that carries the GTP
// lines in and the replies out.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "gtp/gtp.h"

namespace {

inline constexpr int MAX_PORT = 65535;
// How long a closing connection waits for the peer to stop sending.
inline constexpr int DRAIN_MS = 1000;

// Reads and drops what the peer still sends until it closes its side, an error, or
// DRAIN_MS have passed. Closing a socket that holds unread input makes the kernel
// reset the connection, and a reset can destroy replies the peer has not read yet.
void drain_input(int socket)
{
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(DRAIN_MS);
    char scrap[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0)
            return;
        pollfd p{socket, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return;
        const ssize_t got = recv(socket, scrap, sizeof scrap, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
    }
}

// Logs and refuses a port that TCP cannot use.
bool port_usable(int port)
{
    if (port >= 1 && port <= MAX_PORT)
        return true;
    log_format("Port %d is out of range 1-%d\n", port, MAX_PORT);
    return false;
}

sockaddr_in ipv4_address(uint32_t address, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

} // namespace

int gtp_listen(int port)
{
    if (!port_usable(port))
        return 1;
    log_format("Listening for input on port %d\n", port);
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) {
        log_format("Can't open socket, error %d!\n", errno);
        return 1;
    }
    int reuse = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in local = ipv4_address(htonl(INADDR_ANY), port);
    if (bind(listener, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        log_format("bind failed. error %d\n", errno);
        close(listener);
        return 1;
    }
    if (listen(listener, 1) != 0) {
        log_format("Socket listen failed, error %d\n", errno);
        close(listener);
        return 1;
    }
    sockaddr_in peer{};
    socklen_t peer_size = sizeof peer;
    int connection;
    do
        connection = accept(listener, reinterpret_cast<sockaddr*>(&peer), &peer_size);
    while (connection < 0 && errno == EINTR);
    if (connection < 0) {
        log_format("Accept failed, error %d\n", errno);
        close(listener);
        return 1;
    }
    close(listener);
    gtp_socket = connection;
    char peer_text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &peer.sin_addr, peer_text, sizeof peer_text);
    log_format("Connection from %s port %d\n", peer_text, ntohs(peer.sin_port));
    log_message("Network connection established.\n");
    return 0;
}

int gtp_talk(uint32_t address, int port)
{
    if (!port_usable(port))
        return 1;
    log_format("Talking to 0x%x on port %d\n", address, port);
    int connection = socket(AF_INET, SOCK_STREAM, 0);
    if (connection < 0) {
        log_format("Can't open socket, error %d!\n", errno);
        return 1;
    }
    sockaddr_in remote = ipv4_address(address, port);
    if (connect(connection, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        log_format("Failed to connect. error %d\n", errno);
        close(connection);
        return 1;
    }
    gtp_socket = connection;
    log_message("Network connection established.\n");
    return 0;
}

char* gtp_socket_read_line(char* buffer, int size)
{
    int stored = 0;
    for (;;) {
        char byte;
        ssize_t got = recv(gtp_socket, &byte, 1, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1) {
            log_format("recv error %d\n", got == 0 ? 0 : errno);
            return nullptr;
        }
        // Past size - 1 characters the rest of the line, its line feed included, is dropped.
        if (stored < size - 1)
            buffer[stored++] = byte;
        if (byte == '\n')
            break;
    }
    buffer[stored] = '\0';
    return buffer;
}

int gtp_socket_send(const char* text, size_t length)
{
    while (length > 0) {
        // MSG_NOSIGNAL: a closed peer is a failed send, not a signal.
        ssize_t sent = send(gtp_socket, text, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return 1;
        text += sent;
        length -= static_cast<size_t>(sent);
    }
    return 0;
}

void gtp_socket_close()
{
    if (gtp_socket < 0)
        return;
    // The peer sees the end of the replies first, then the connection closes once it
    // has stopped sending.
    shutdown(gtp_socket, SHUT_WR);
    drain_input(gtp_socket);
    close(gtp_socket);
    gtp_socket = -1;
}
