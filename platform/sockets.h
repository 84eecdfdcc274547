#pragma once
// TCP sockets: thin wrappers over the POSIX calls that retry on EINTR, never raise
// SIGPIPE and tell "nothing now" (EAGAIN/EWOULDBLOCK) apart from real errors.
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform {

// Ignores SIGPIPE for the whole process: a peer that went away shows up as a
// send error instead of ending the program.
void ignore_sigpipe();

// A new IPv4 stream socket (close-on-exec), or -1 with errno set.
int open_tcp_socket();
bool set_nonblocking(int fd);
bool set_reuse_address(int fd);
// Binds to a dotted IPv4 address and port. 0, or -1 with errno set.
int bind_ipv4(int fd, const char* dotted, int port);
int listen_on(int fd, int backlog);
// The port a bound socket got (useful after binding port 0), -1 on error.
int local_port(int fd);

// Accepts one waiting connection. The new socket, or -1 when none waits or the
// accept failed; `peer_ip` gets the peer's dotted address.
int accept_connection(int listen_fd, std::string& peer_ip);

enum ConnectResult { CONNECT_NO_SOCKET = -1, CONNECT_FAILED = -2 };
// Blocking connect to `host` (a name or a dotted address) and port; the socket comes back in
// blocking mode. While the connection is under way `give_up` (when given) is asked every
// few milliseconds, and the attempt ends, failed, once it answers true.
// The socket, CONNECT_NO_SOCKET or CONNECT_FAILED.
int connect_tcp(const std::string& host, int port, bool (*give_up)() = nullptr);

// One send / recv call; the result of the call (-1 with errno set on error).
ssize_t send_bytes(int fd, const void* data, size_t len);
ssize_t recv_bytes(int fd, void* buf, size_t len);
// True for the errors that only mean "nothing can be done right now".
bool would_block(int err);
// Waits up to `ms` milliseconds for bytes (or the peer's close) to read.
bool wait_readable(int fd, int ms);

void close_socket(int fd);
// Stops both directions at once, so the next read reports the end of the connection.
void shutdown_socket(int fd);
std::string host_name();

}  // namespace platform
