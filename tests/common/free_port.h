#pragma once
// A loopback port nobody listens on now: the kernel's choice of a free one. Another program
// may take it before the caller binds it, so callers retry with a new one on failure.
#include <stdexcept>

#include "platform/sockets.h"

inline int free_loopback_port() {
  int fd = platform::open_tcp_socket();
  if (fd < 0 || platform::bind_ipv4(fd, "127.0.0.1", 0) != 0) throw std::runtime_error("no free port");
  int port = platform::local_port(fd);
  platform::close_socket(fd);
  return port;
}
