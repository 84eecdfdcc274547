/*
 * Wraps the socket calls for both sides of a TCP connection. A listener goes through
 * open_tcp_socket, bind_ipv4, listen_on and accept_connection; a client gets its socket from
 * connect_tcp, which tries the resolved addresses in turn. Both ways turn off the kernel's send
 * delay before handing the descriptor out, and the caller then owns it until close_socket. No
 * state is kept here apart from the process-wide SIGPIPE setting.
 */
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform {

void ignore_sigpipe() { std::signal(SIGPIPE, SIG_IGN); }

int open_tcp_socket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }

bool set_nonblocking(int fd) {
  // The present flags are read first, because F_SETFL replaces the whole set.
  int flags = ::fcntl(fd, F_GETFL, 0);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool set_reuse_address(int fd) {
  int one = 1;
  return ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0;
}

int bind_ipv4(int fd, const char* dotted, int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  // inet_pton answers 0 for malformed text without setting errno, so EINVAL is stored for the
  // caller.
  if (::inet_pton(AF_INET, dotted, &addr.sin_addr) != 1) {
    errno = EINVAL;
    return -1;
  }
  return ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
}

int listen_on(int fd, int backlog) { return ::listen(fd, backlog); }

int local_port(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return -1;
  return ntohs(addr.sin_port);
}

namespace {

// The game sends many short lines and waits on their answers: without this, the kernel
// holds each small frame back until the peer's delayed acknowledgement, some 40 ms a turn.
void send_without_delay(int fd) {
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// How long one poll lasts before give_up is asked again.
constexpr int CONNECT_POLL_MS = 20;

// Connects a new socket of the address; true once connected. The connection is made without
// blocking, so that `give_up` is heard while it is under way.
bool connect_socket(int fd, const addrinfo& a, bool (*give_up)()) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  if (::connect(fd, a.ai_addr, a.ai_addrlen) != 0) {
    // EINPROGRESS and EINTR both leave the connection going on in the kernel, so both lead to the
    // wait below.
    if (errno != EINPROGRESS && errno != EINTR) return false;
    pollfd p{fd, POLLOUT, 0};
    for (;;) {
      if (give_up && give_up()) return false;
      // Without give_up there is nothing to ask, so the wait has no time limit.
      const int r = ::poll(&p, 1, give_up ? CONNECT_POLL_MS : -1);
      if (r > 0) break;
      if (r < 0 && errno != EINTR) return false;
    }
    // POLLOUT also reports a failed attempt; SO_ERROR tells the two apart.
    int error = 0;
    socklen_t len = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) return false;
  }
  return ::fcntl(fd, F_SETFL, flags) == 0;
}

}  // namespace

int accept_connection(int listen_fd, std::string& peer_ip) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  int fd;
  do {
    // accept4 overwrites len with the address size, so it is set anew for each try.
    len = sizeof addr;
    fd = ::accept4(listen_fd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  send_without_delay(fd);
  char text[INET_ADDRSTRLEN] = "";
  if (addr.sin_family == AF_INET) ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
  peer_ip = text;
  return fd;
}

int connect_tcp(const std::string& host, int port, bool (*give_up)()) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) return CONNECT_FAILED;
  int result = CONNECT_FAILED;
  bool made_socket = false;
  for (addrinfo* a = found; a; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    made_socket = true;
    if (connect_socket(fd, *a, give_up)) {
      send_without_delay(fd);
      result = fd;
      break;
    }
    ::close(fd);
  }
  ::freeaddrinfo(found);
  // Only when no address yielded even a socket; a refused connection or an unknown name is
  // CONNECT_FAILED.
  if (result < 0 && !made_socket) return CONNECT_NO_SOCKET;
  return result;
}

ssize_t send_bytes(int fd, const void* data, size_t len) {
  ssize_t n;
  do {
    n = ::send(fd, data, len, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t recv_bytes(int fd, void* buf, size_t len) {
  ssize_t n;
  do {
    n = ::recv(fd, buf, len, 0);
  } while (n < 0 && errno == EINTR);
  return n;
}

bool would_block(int err) { return err == EAGAIN || err == EWOULDBLOCK; }

bool wait_readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  int rc;
  do {
    rc = ::poll(&p, 1, ms);
  } while (rc < 0 && errno == EINTR);
  // poll also reports a hang-up or an error unasked, so true can mean that the next read fails.
  return rc > 0;
}

void close_socket(int fd) {
  if (fd >= 0) ::close(fd);
}

void shutdown_socket(int fd) {
  if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

std::string host_name() {
  char name[301] = "";
  // The last byte is held back and stays zero, so a cut name still ends.
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

}  // namespace platform
