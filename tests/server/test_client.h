#pragma once
// A game client for the server's tests, built on the project's own client transport
// (common/net): it connects over loopback, reads the acknowledgement and then receives the
// server's lines one at a time, batches unpacked, each receive bounded by a timeout. It
// logs in as the game's client does (log_in) and reads the start-of-game lines that follow
// an accepted login (read_start_of_game); then the test speaks further lines with send.
//
//   TestClient client;
//   ASSERT_EQ("C0", client.log_in(server.port(), LoginWords::existing("tester1", "tester1-pw", "Anna")));
//   StartOfGame start;
//   ASSERT_TRUE(client.read_start_of_game(start));
#include <deque>
#include <memory>
#include <string>

#include "common/net/socket.h"

// The words of a login line as the game's client fills them in: "C", the login version
// (common/login_protocol.h; by default one older than any the server answers differently),
// account, password, character, the dungeon-master password ("x": none),
// the program's name, the machine, "x" three times, the new-character flag, look, class,
// gender, a number the server does not read, "0", the hidden-logon flag and the race.
struct LoginWords {
  unsigned version = 0x2a;
  std::string account, password, character;
  std::string dm_password = "x";
  std::string program = "drel";
  std::string machine_id = "1A2B3C4D";
  bool new_character = false;
  int avatar = 0;  // a tile code, written in hexadecimal
  int cls = 0;
  char gender = 'x';
  int race = 0;
  int hidden = 0;

  // A login with an existing character.
  static LoginWords existing(const std::string& account, const std::string& password, const std::string& character);
  // A new character of that race, class, look and gender.
  static LoginWords creating(const std::string& account, const std::string& password, const std::string& character,
                             int race, int cls, int avatar, char gender);
  // The whole line: 19 blank-separated words.
  std::string line() const;
};

// The ten lines that follow "C0", in their order.
struct StartOfGame {
  std::string init;          // "INIT <slot> <dm> ..."
  std::string stats;         // the statistics line "H ..."
  std::string sight;         // the sight as a number
  std::string settings;      // "p ..."
  std::string arms;          // the equipment line "# ..."
  std::string skills;        // the raw skill values
  std::string skill_bonuses;
  std::string item_binds;    // 60 items, each followed by a blank
  std::string spell_binds;   // 60 numbers, each followed by a blank
  std::string known_spells;  // spell numbers, each followed by a blank
};
class TestClient;

// A new client connected to the server socket's listening port and accepted there into
// `slot`, as the server's main loop would; a test failure is recorded when either fails.
std::unique_ptr<TestClient> connect_to_slot(Socket& server, int slot);

class TestClient {
 public:
  // How long a receive waits for a line it expects: a loaded machine answers late, and a
  // line that comes ends the wait at once.
  static constexpr int DEFAULT_TIMEOUT_MS = 20000;

  TestClient() = default;
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  // True when the TCP connection to 127.0.0.1:port was made (from source_address when set).
  bool connect(int port);
  // The loopback address the connections come from (127.0.0.0/8 is all this computer's),
  // as a peer with addresses of its own; empty: the one the system chooses.
  std::string source_address;
  // The server's first frame: 0 ACK, 1 NAK (server full), 2 anything else, -1 nothing came.
  int read_ack();
  bool connected() const { return sock_.sock[0] >= 0; }
  // Closes the connection (the server sees its peer go).
  void close();

  // Sends one line as the client does (scrambled with the shared key in force).
  void send(const std::string& line);
  // Sends the bytes as they stand, framed or not; false when the socket did not take them.
  bool send_raw(const std::string& bytes);
  // The next line from the server, waiting at most timeout_ms. False when none came in
  // time or the connection ended (`closed()` then tells which).
  bool receive(std::string& line, int timeout_ms = DEFAULT_TIMEOUT_MS);
  // Reads lines until one equals `mark`; the lines before it. Sending a mark after the
  // lines under test shows what arrived without waiting for what should not.
  std::deque<std::string> receive_until(const std::string& mark, int timeout_ms = DEFAULT_TIMEOUT_MS);
  // Reads lines until one begins with `head` (or holds `part`): that line, "" when none came.
  std::string line_starting(const std::string& head, int timeout_ms = DEFAULT_TIMEOUT_MS);
  std::string line_holding(const std::string& part, int timeout_ms = DEFAULT_TIMEOUT_MS);
  bool closed() const { return closed_; }

  // Connects, takes the acknowledgement and sends the login line: the server's reply
  // ("C0" to "C9"), "NAK" when the server was full, "" when nothing came.
  std::string log_in(int port, const LoginWords& words);
  // Reads the start-of-game lines; false when one did not come in time.
  bool read_start_of_game(StartOfGame& out, int timeout_ms = DEFAULT_TIMEOUT_MS);

 private:
  Socket sock_{0};
  std::deque<std::string> queued_;
  bool closed_ = false;
};
