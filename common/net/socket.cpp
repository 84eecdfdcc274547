#include "common/net/socket.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "common/log.h"
#include "common/net/frame.h"
#include "common/strings.h"
#include "platform/clock.h"
#include "platform/sockets.h"

namespace {
// A peer that stops reading (or never pulls the file it is sent) must not make the server
// hold its output forever: past this many unsent bytes, counting what waits in the
// outbound queue, the connection is shut down and the next receive reports it.
constexpr size_t MAX_PENDING_OUTPUT = 4 * 1024 * 1024;
// The blocking receive gives the header, and then the body, this long each; counted over
// the whole part, so a peer trickling a byte now and then cannot hold the caller for ever.
constexpr int64_t PART_WAIT_MS = 5000;
// The wait rests in poll() until bytes come, at most this long at a time so that what
// gives it up (give_up_waiting: the close button) is seen, not in steps of a millisecond.
constexpr int WAIT_STEP_MS = 100;
constexpr int MAX_PART_WAITS = PART_WAIT_MS / WAIT_STEP_MS;  // should the clock stand still
constexpr size_t DRAIN_CHUNK = 100000;
constexpr size_t RECV_BUFFER = 100010;
constexpr int FORMAT_BUFFER = 100000;

int read_length_field(const std::string& header) {
  int len = 0;
  for (int i = 1; i <= 4; ++i) {
    char c = header[i];
    int v;
    if (c >= '0' && c <= '9') {
      v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      v = c - 'A' + 10;
    } else {
      break;
    }
    len = len * 16 + v;
  }
  return len;
}

int open_sock_bind(int fd, int port) {
  TraceScope ts("open_sock_bind");
  if (platform::bind_ipv4(fd, "127.0.0.1", port) != 0) {
    int err = errno;
    std::perror("open_sock_bind::bind()");
    platform::close_socket(fd);
    errno = err;
    return -4;
  }
  return 0;
}
}  // namespace

Socket::Socket(int is_server_) : is_server(is_server_) {
  // Nothing to start on this platform; a vanished peer must not end the program.
  platform::ignore_sigpipe();
  resize_slots(1);
}

Socket::~Socket() {
  for (int fd : sock) platform::close_socket(fd);
  platform::close_socket(listen_sock);
}

void Socket::resize_slots(int count) {
  for (size_t slot = 0; slot < sock.size(); ++slot) close_slot_socket(static_cast<int>(slot));
  sock.assign(count, -1);
  slot_ready_.assign(count, 1);
  rx_buffer.assign(count, std::string());
  rx_expected.assign(count, 0);
  rx_phase.assign(count, 0);
  out_queue.assign(count, std::deque<std::string>());
  queued_bytes_.assign(count, 0);
  send_error_told_.assign(count, false);
  recent_keys.assign(count, std::deque<std::string>());
  group_buffer.assign(count, std::string());
  tx_pending.assign(count, std::string());
}

void Socket::reset_receive(int slot) {
  rx_buffer[slot].clear();
  rx_expected[slot] = 0;
  rx_phase[slot] = 0;
}

void Socket::close_slot_socket(int slot) {
  ready_set_.remove(sock[slot]);
  platform::close_socket(sock[slot]);
  sock[slot] = -1;
  slot_ready_[slot] = 1;
}

void Socket::poll_ready() {
  if (!ready_set_.usable()) {
    listener_ready_ = true;
    std::fill(slot_ready_.begin(), slot_ready_.end(), 1);
    return;
  }
  listener_ready_ = false;
  // A slot without a connection is "ready": its read reports the error, as it always has.
  for (size_t slot = 0; slot < sock.size(); ++slot) slot_ready_[slot] = sock[slot] < 0;
  const int listener_tag = static_cast<int>(sock.size());
  for (int tag : ready_set_.poll()) {
    if (tag == listener_tag)
      listener_ready_ = true;
    else if (!is_bad_slot(tag))
      slot_ready_[static_cast<size_t>(tag)] = 1;
  }
}

bool Socket::is_bad_slot(int id) const { return id < 0 || id >= static_cast<int>(sock.size()); }

int Socket::listening_port() const { return listen_sock < 0 ? -1 : platform::local_port(listen_sock); }

void Socket::stop_listening() {
  ready_set_.remove(listen_sock);
  platform::close_socket(listen_sock);
  listen_sock = -1;
}

int Socket::sckListen(int port, int max_connections) {
  if (!is_server) std::exit(1);
  TraceScope ts("Socket::sckListen");
  if (max_connections < 1) return 1;
  if (max_connections > 1) resize_slots(max_connections);
  stop_listening();
  int fd = platform::open_tcp_socket();
  if (fd < 0) {
    std::perror("socket error");
    return 1;
  }
  platform::set_nonblocking(fd);
  platform::set_reuse_address(fd);
  ts.log("my hostname is %s", platform::host_name().c_str());
  if (open_sock_bind(fd, port) != 0) {
    std::perror("open_sock_bind");
    return 1;
  }
  if (platform::listen_on(fd, 5) != 0) {
    std::perror("listen");
    platform::close_socket(fd);
    return 1;
  }
  ts.log("listening on %d", port);
  listen_sock = fd;
  ready_set_.add(fd, static_cast<int>(sock.size()));
  listener_ready_ = true;
  return 0;
}

int Socket::getconnection(int slot, std::string& ip_out) {
  if (!is_server) std::exit(1);
  TraceScope ts("Socket::getconnection", false);
  if (listen_sock < 0) return 1;
  std::string ip;
  int fd = platform::accept_connection(listen_sock, ip);
  if (fd < 0) return 1;
  if (slot < 0 || is_bad_slot(slot)) {
    ts.log("we have a connection but the server is full");
    std::string nak = build_frame(std::string(1, PKT_NAK));
    platform::send_bytes(fd, nak.data(), nak.size());
    platform::close_socket(fd);
    return -1;
  }
  ts.log("we have a valid connection from %s", ip.c_str());
  ip_out = ip;
  close_slot_socket(slot);
  sock[slot] = fd;
  platform::set_nonblocking(fd);
  // Bytes that came with the connection are read in the pass that accepted it.
  ready_set_.add(fd, slot);
  slot_ready_[static_cast<size_t>(slot)] = 1;
  reset_receive(slot);
  send_error_told_[slot] = false;
  recent_keys[slot].clear();
  tx_pending[slot].clear();
  return 0;
}

void Socket::close_connection(int id) {
  if (is_bad_slot(id) || sock[id] < 0) return;
  // What was said to the peer before it was let go (a ban's reason, a farewell) still
  // goes, as far as the socket takes it now, though output is being held.
  if (!tx_pending[id].empty()) flush_output(id);
  close_slot_socket(id);
  out_queue[id].clear();
  queued_bytes_[id] = 0;
  tx_pending[id].clear();
  // What an open group gathered for this connection must not reach the slot's next one.
  if (static_cast<size_t>(id) < group_buffer.size()) group_buffer[id].clear();
  reset_receive(id);
}

int Socket::skcConnect(const std::string& host, int port) {
  if (is_server) std::exit(1);
  TraceScope ts("Socket::skcConnect");
  close_connection(0);
  int fd = platform::connect_tcp(host, port, give_up_waiting);
  if (fd == platform::CONNECT_NO_SOCKET) return 1;
  if (fd < 0) return -4;
  sock[0] = fd;
  recent_keys[0].clear();
  reset_receive(0);
  tx_pending[0].clear();
  platform::set_nonblocking(fd);
  return 0;
}

int Socket::getAck() {
  if (is_server) {
    writelog("DO NOT CALL this getAck when server!\n");
    std::exit(1);
  }
  TraceScope ts("tcpObj::getAck");
  std::string reply;
  int r = sckRecv(0, reply, true);
  if (r < 0) return -1;
  if (reply.size() == 1 && reply[0] == PKT_ACK) return 0;
  if (reply.size() == 1 && reply[0] == PKT_NAK) return 1;
  return 2;
}

// ---------------------------------------------------------------- sending

int Socket::sckActuallySend(int id, const std::string& payload, bool urgent) {
  return send_message(id, payload, urgent, true);
}

int Socket::send_message(int id, const std::string& payload, bool urgent, bool batchable) {
  id = slot_of(id);
  if (is_bad_slot(id)) return -1;
  TraceScope ts("Socket::sckActuallySend WIN32");
  if (tracing_active())
    ts.log("id=%d string=[%s] len=%d groupsenddepth=%d", id, loggable(payload).c_str(),
           static_cast<int>(payload.size()), group_depth);
  if (batchable && group_depth > 0) {
    // A payload holding the separator would reach the client cut in two (compressed text
    // windows may): what the group gathered for the slot goes first, then it goes alone.
    if (payload.find(PKT_BATCH_SEPARATOR) == std::string::npos) {
      std::string& group = group_buffer[id];
      if (!group.empty()) group += PKT_BATCH_SEPARATOR;
      group += payload;
      return 0;
    }
    flush_group_slot(id);
  }
  // A closed slot keeps nothing of its connection: what is still said to its player (while
  // he leaves, or lies link-dead) goes nowhere, and never to whoever connects next. (What
  // an open group gathers for it meanwhile is dropped here when the group is sent.)
  if (sock[id] < 0) return -1;
  // Everything sent to a slot with a non-empty queue waits behind it, in order.
  if (!out_queue[id].empty() && !urgent) {
    push_queued(id, payload);
    return out_queue[id].empty() ? -1 : 0;
  }
  std::string body = scramble(payload, id);
  // Escaping depends on the packet key: a body pushed over the limit by it may fit with another key.
  for (int tries = 0; body.size() > MAX_BODY_LEN && tries < 4 && payload.size() + 9 <= MAX_BODY_LEN; ++tries)
    body = scramble(payload, id);
  if (body.size() > MAX_BODY_LEN) {
    writelog("message too long for one frame on skt %d (len=%d), not sent", id, static_cast<int>(payload.size()));
    return -1;
  }
  std::string& pending = tx_pending[id];
  if (holding_output_) {
    append_frame(pending, body);
    return drop_if_stalled(id) ? -1 : 0;
  }
  if (!pending.empty()) {
    // Earlier bytes still wait: this frame goes behind them.
    append_frame(pending, body);
    return flush_output(id);
  }
  std::string frame = build_frame(body);
  ssize_t n = platform::send_bytes(sock[id], frame.data(), frame.size());
  if (n > 0) bytes_sent += n;
  if (n < 0) {
    int err = errno;
    if (platform::would_block(err)) {
      pending = std::move(frame);
      return 0;
    }
    ts.log("   error %d sending message!", static_cast<int>(n));
    ts.log("msgw was :%s", loggable(payload).c_str());
    log_send_error(id, err);
    return static_cast<int>(n);
  }
  if (n == 0) {
    ts.log("connection closed");
    return 1;
  }
  if (static_cast<size_t>(n) < frame.size()) pending.assign(frame, static_cast<size_t>(n));
  return 0;
}

void Socket::log_send_error(int id, int err) {
  if (send_error_told_[id]) return;
  send_error_told_[id] = true;
  writelog("SOCKET: error %d sending message on skt %d (its further errors are not logged)", err, id);
}

int Socket::flush_output(int id) {
  if (is_bad_slot(id)) return -1;
  std::string& pending = tx_pending[id];
  if (pending.empty()) return 0;
  if (sock[id] < 0) {
    pending.clear();
    return -1;
  }
  ssize_t n = platform::send_bytes(sock[id], pending.data(), pending.size());
  if (n > 0) bytes_sent += n;
  if (n < 0) {
    int err = errno;
    if (platform::would_block(err)) n = 0;
    else {
      log_send_error(id, err);
      pending.clear();
      return -1;
    }
  }
  pending.erase(0, static_cast<size_t>(n));
  return drop_if_stalled(id) ? -1 : 0;
}

void Socket::release_output() {
  holding_output_ = false;
  for (size_t slot = 0; slot < tx_pending.size(); ++slot)
    if (!tx_pending[slot].empty()) flush_output(static_cast<int>(slot));
}

bool Socket::drop_if_stalled(int id) {
  const size_t held = tx_pending[id].size() + queued_bytes_[id];
  if (held <= MAX_PENDING_OUTPUT) return false;
  writelog("SOCKET: skt %d does not read its messages (%zu bytes waiting), closing it", id, held);
  tx_pending[id].clear();
  out_queue[id].clear();
  queued_bytes_[id] = 0;
  platform::shutdown_socket(sock[id]);
  return true;
}

void Socket::push_queued(int id, const std::string& payload) {
  out_queue[id].push_back(payload);
  queued_bytes_[id] += payload.size();
  drop_if_stalled(id);
}

int Socket::sckSend(int id, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat_bounded(FORMAT_BUFFER, format, args);
  va_end(args);
  return sckActuallySend(id, text, false);
}

int Socket::sckSend(int id, const std::string& text) { return sckActuallySend(id, text, false); }

int Socket::sckSend(const char* format, ...) {
  if (is_server) {
    writelog("DO NOT CALL this sckSend when server!\n");
    std::exit(1);
  }
  // Formatted without a fixed buffer: what cannot travel is refused whole, never cut.
  va_list args;
  va_start(args, format);
  std::string text = vformat_bounded(SIZE_MAX, format, args);
  va_end(args);
  return sckSend(text);
}

int Socket::sckSend(const std::string& text) {
  if (is_server) {
    writelog("DO NOT CALL this sckSend when server!\n");
    std::exit(1);
  }
  if (text.size() > static_cast<size_t>(MAX_BODY_LEN)) {
    writelog("refused to send a message of %zu bytes (at most %d travel)", text.size(), MAX_BODY_LEN);
    return -1;
  }
  return sckActuallySend(0, text, false);
}

void Socket::sndAck(int id) {
  TraceScope ts("tcpObj::sndAck - 1 parm");
  // The first frame of a connection: never held back in a batch.
  send_message(id, std::string(1, PKT_ACK), true, false);
}

void Socket::enqueue(int id, const std::string& payload) {
  id = slot_of(id);
  if (is_bad_slot(id)) return;
  push_queued(id, payload);
}

bool Socket::send_next_queued(int id) {
  id = slot_of(id);
  if (is_bad_slot(id) || out_queue[id].empty()) return false;
  std::string entry = std::move(out_queue[id].front());
  out_queue[id].pop_front();
  // Held at 0 should the queue have been changed behind the count's back.
  queued_bytes_[id] = out_queue[id].empty() ? 0 : queued_bytes_[id] - std::min(queued_bytes_[id], entry.size());
  // Queued entries are file chunks and what waited behind them: they go out as they
  // are, never into a batch, whatever group is open.
  send_message(id, entry, true, false);
  return !out_queue[id].empty();
}

// ---------------------------------------------------------------- receiving

int Socket::get_message(int id, std::string& out) {
  id = slot_of(id);
  if (is_bad_slot(id)) return -2;
  TraceScope ts("get_message", false);
  // Held output leaves at the release, in one write with whatever the pass adds to it.
  if (!holding_output_ && !tx_pending[id].empty()) flush_output(id);
  int fd = sock[id];
  if (fd < 0) return -2;
  std::string& buf = rx_buffer[id];
  if (rx_expected[id] == 0) rx_expected[id] = FRAME_HEADER_LEN;
  thread_local std::vector<char> chunk(RECV_BUFFER);
  for (;;) {
    ssize_t n = platform::recv_bytes(fd, chunk.data(), static_cast<size_t>(rx_expected[id]));
    if (n == 0) return -3;
    if (n < 0) return platform::would_block(errno) ? -1 : -2;
    bytes_received += n;
    buf.append(chunk.data(), static_cast<size_t>(n));
    rx_expected[id] -= static_cast<int>(n);
    if (rx_expected[id] > 0) return -1;
    if (rx_phase[id] == 0) {
      rx_phase[id] = 1;
      if (tracing_active()) ts.log("raw msg header [%s]", loggable(buf).c_str());
      if (buf[0] != PKT_SOH) {
        ts.log("bad SOH");
        return framing_error(id);
      }
      if (buf[5] != PKT_STX) {
        ts.log("bad STX");
        return framing_error(id);
      }
      rx_expected[id] = read_length_field(buf) + 1;
      buf.clear();
      continue;
    }
    rx_phase[id] = 0;
    if (buf.back() != PKT_EOT) {
      if (tracing_active()) {
        ts.log("bad EOT: %c", buf.back());
        ts.log("got [%s] len=%d", loggable(buf).c_str(), static_cast<int>(buf.size()));
      }
      return framing_error(id);
    }
    buf.pop_back();
    out = unscramble(buf, id);
    if (tracing_active()) ts.log("got message body [%s]", loggable(out).c_str());
    buf.clear();
    rx_expected[id] = FRAME_HEADER_LEN;
    return 1;
  }
}

int Socket::framing_error(int id) {
  writelog("message packing error on skt %d, entire msg was [%s]", id, loggable(rx_buffer[id]).c_str());
  thread_local std::vector<char> sink(DRAIN_CHUNK);
  while (platform::recv_bytes(sock[id], sink.data(), sink.size()) > 0) {
  }
  rx_buffer[id].clear();
  rx_phase[id] = 0;
  rx_expected[id] = FRAME_HEADER_LEN;
  return 0;
}

int Socket::sckRecv(int index, std::string& out, bool wait) {
  index = slot_of(index);
  if (is_bad_slot(index)) return -2;
  TraceScope ts("Socket::sckRecv", false);
  int phase = rx_phase[index];
  int64_t deadline = platform::now_ms() + PART_WAIT_MS;
  int waits = 0;
  for (;;) {
    int r = get_message(index, out);
    if (r == 1) return static_cast<int>(out.size());
    if (r == 0) {
      out.clear();
      return 0;
    }
    if (r < -1) return r;
    if (!wait || give_up_waiting()) return -1;
    if (rx_phase[index] != phase) {
      // The header is complete: the body gets its own time, however long the header took.
      phase = rx_phase[index];
      deadline = platform::now_ms() + PART_WAIT_MS;
      waits = 0;
    }
    const int64_t left = deadline - platform::now_ms();
    if (left <= 0 || waits >= MAX_PART_WAITS) return -1;
    if (!platform::wait_readable(sock[index], static_cast<int>(std::min<int64_t>(left, WAIT_STEP_MS)))) ++waits;
  }
}
