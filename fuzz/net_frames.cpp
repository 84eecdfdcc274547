// Arbitrary bytes from a peer: through the frame reader of a real (local) socket, through
// unscrambling as a body, and through the client's batch unpacking. None of it may
// crash or trip a sanitizer; and whatever is scrambled must come back unchanged.
#include <sys/socket.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>

#include "common/log.h"
#include "common/net/frame.h"
#include "common/net/socket.h"
#include "common/net/transfer.h"
#include "common/program.h"
#include "platform/sockets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  program_kind = PROGRAM_SERVER;  // the server writes the most log lines
  log_file_name = "/dev/null";
  // writelog echoes every line to the console; the fuzzer reports on stderr.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  Socket server(1);
  // As a body of a received frame, twice (the second time it is a replay).
  server.unscramble(bytes, 0);
  server.unscramble(bytes, 0);
  // Whatever a program sends comes back unchanged.
  std::string body = server.scramble(bytes, 0);
  Socket receiver(1);
  if (body.find('\0') != std::string::npos || receiver.unscramble(body, 0) != bytes) __builtin_trap();

  // As bytes arriving on a connection: the first byte picks how they are cut into writes.
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
  platform::set_nonblocking(pair[0]);
  platform::set_nonblocking(pair[1]);
  server.sock[0] = pair[0];
  size_t step = size ? (static_cast<size_t>(data[0]) % 64) + 1 : 1;
  std::string out;
  for (size_t off = 0; off < size; off += step) {
    size_t n = std::min(step, size - off);
    if (platform::send_bytes(pair[1], data + off, n) != static_cast<ssize_t>(n)) break;
    for (int i = 0; i < 4 && server.get_message(0, out) >= 0; ++i) {
    }
  }
  platform::close_socket(pair[1]);
  for (int i = 0; i < 64 && server.get_message(0, out) >= 0; ++i) {
  }

  // As a message that the client takes for a batch.
  std::deque<std::string> queue;
  unpack_batch("*" + bytes, queue);
  return 0;
}
