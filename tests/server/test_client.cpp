/*
 * Plays one game client over loopback, on slot 0 of a Socket. Connecting resets the state left by
 * an earlier connection, and the acknowledgement is read before any line is sent or received. The
 * waits for lines all go through receive, which serves lines already unpacked from a batch before
 * it asks the socket for more. A login builds its line from LoginWords and returns the first
 * reply; the start-of-game lines are then read by position.
 */
#include "tests/server/test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>

#include "common/net/transfer.h"
#include "platform/sockets.h"

namespace {

// A connection to 127.0.0.1:port from the source address; -1 when it failed.
int connect_from(const std::string& source, int port) {
  const int fd = platform::open_tcp_socket();
  if (fd < 0) return -1;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 leaves the choice of source port to the system. Connect is tried only once the bind has
  // succeeded, and either failure closes the descriptor here, as the caller gets only -1.
  if (platform::bind_ipv4(fd, source.c_str(), 0) != 0 ||
      ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    platform::close_socket(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool TestClient::connect(int port) {
  closed_ = false;
  // Lines still queued from an earlier connection would otherwise be delivered as if the new one
  // had sent them.
  queued_.clear();
  if (source_address.empty()) return sock_.skcConnect("127.0.0.1", port) == 0;
  close();
  const int fd = connect_from(source_address, port);
  if (fd < 0) return false;
  // This path bypasses skcConnect, so the slot is filled by hand. The descriptor turns
  // non-blocking only now, after the blocking connect has finished.
  sock_.sock[0] = fd;
  sock_.recent_keys[0].clear();
  platform::set_nonblocking(fd);
  return true;
}

int TestClient::read_ack() { return sock_.getAck(); }

void TestClient::close() { sock_.close_connection(0); }

void TestClient::send(const std::string& line) { sock_.sckActuallySend(0, line, false); }

bool TestClient::send_raw(const std::string& bytes) {
  // A partial write counts as a failure too.
  return platform::send_bytes(sock_.sock[0], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

namespace {

// The test's own clock: a test may stop the program's clock (platform::set_fake_clock).
int64_t real_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool TestClient::receive(std::string& line, int timeout_ms) {
  // The deadline is checked only after a read attempt, so a timeout of 0 still takes a line that
  // is already there.
  const int64_t deadline = real_ms() + timeout_ms;
  for (;;) {
    if (!queued_.empty()) {
      line = std::move(queued_.front());
      queued_.pop_front();
      return true;
    }
    std::string payload;
    int r = sock_.get_message(0, payload);
    // A batch that unpacks to nothing is handed over as it stands.
    if (r == 1) {
      // A batch carries several lines, compressed behind a '*'.
      if (!payload.empty() && payload[0] == '*' && unpack_batch(payload, queued_) > 0) continue;
      line = std::move(payload);
      return true;
    }
    if (r < -1) {
      closed_ = true;
      return false;
    }
    int64_t left = deadline - real_ms();
    if (left <= 0) return false;
    // Sleeps in slices of at most 50 ms: with 120 ms left and nothing arriving, about 50, 50 and
    // 20.
    platform::wait_readable(sock_.sock[0], static_cast<int>(left < 50 ? left : 50));
  }
}

// The timeout applies to each line, not to the whole call. Lines gathered before a timeout are
// returned as well, so the result alone does not show whether the mark came.
std::deque<std::string> TestClient::receive_until(const std::string& mark, int timeout_ms) {
  std::deque<std::string> lines;
  std::string line;
  while (receive(line, timeout_ms) && line != mark) lines.push_back(line);
  return lines;
}

std::string TestClient::line_starting(const std::string& head, int timeout_ms) {
  std::string line;
  // Lines that do not match are dropped and cannot be read again later.
  while (receive(line, timeout_ms))
    if (line.rfind(head, 0) == 0) return line;
  return "";
}

std::string TestClient::line_holding(const std::string& part, int timeout_ms) {
  std::string line;
  while (receive(line, timeout_ms))
    if (line.find(part) != std::string::npos) return line;
  return "";
}

LoginWords LoginWords::existing(const std::string& account, const std::string& password,
                                const std::string& character) {
  LoginWords w;
  w.account = account;
  w.password = password;
  w.character = character;
  return w;
}

LoginWords LoginWords::creating(const std::string& account, const std::string& password,
                                const std::string& character, int race, int cls, int avatar, char gender) {
  LoginWords w = existing(account, password, character);
  w.new_character = true;
  w.race = race;
  w.cls = cls;
  w.avatar = avatar;
  w.gender = gender;
  return w;
}

std::string LoginWords::line() const {
  char tail[96];
  // With the defaults this gives " x x x 0 0 0 x 1d2 0 0 0", the last 11 of the 19 words.
  std::snprintf(tail, sizeof tail, " x x x %d %x %d %c %x %d %d %d", new_character ? 1 : 0,
                static_cast<unsigned>(avatar), cls, gender, 0x1d2u, 0, hidden, race);
  char head[16];
  std::snprintf(head, sizeof head, "C %x ", version);
  return head + account + " " + password + " " + character + " " + dm_password + " " + program + " " + machine_id + tail;
}

std::string TestClient::log_in(int port, const LoginWords& words) {
  if (!connect(port)) return "";
  const int ack = read_ack();
  if (ack == 1) return "NAK";
  if (ack != 0) return "";
  send(words.line());
  std::string reply;
  return receive(reply) ? reply : "";
}

bool TestClient::read_start_of_game(StartOfGame& out, int timeout_ms) {
  // The order of this list is the order of arrival: nothing checks the contents, so an unexpected
  // line in between would shift the later fields.
  for (std::string* line : {&out.init, &out.stats, &out.sight, &out.settings, &out.arms, &out.skills,
                            &out.skill_bonuses, &out.item_binds, &out.spell_binds, &out.known_spells})
    if (!receive(*line, timeout_ms)) return false;
  return true;
}
