#pragma once
// The server's end of a connection, played by a test: it listens on a free loopback port
// with the project's transport, accepts the client, and sends and receives lines as the
// test says, so that lines the real server never sends can be tried on the client.
//
//   ScriptedPeer peer;
//   client connects to peer.port(); peer.accept(); peer.send_ack();
//   peer.send("C0"); ... peer.receive(line);
#include <string>

#include "common/net/socket.h"

class ScriptedPeer {
 public:
  static constexpr int DEFAULT_TIMEOUT_MS = 5000;

  ScriptedPeer();
  int port() const { return port_; }
  // Takes the waiting connection; false when none came in time.
  bool accept(int timeout_ms = DEFAULT_TIMEOUT_MS);
  void send_ack();
  void send(const std::string& line);
  // Bytes as they stand, outside the transport's framing (a damaged frame).
  void send_raw(const std::string& bytes);
  // The next line from the client; false when none came in time or it hung up.
  bool receive(std::string& line, int timeout_ms = DEFAULT_TIMEOUT_MS);
  // Lines until one equals `wanted`; false when it did not come.
  bool receive_until(const std::string& wanted, int timeout_ms = DEFAULT_TIMEOUT_MS);
  bool closed() const { return closed_; }
  // Hangs up (the client sees the connection end).
  void close();

 private:
  Socket sock_{1};
  int port_ = 0;
  bool closed_ = false;
};

// The ten lines the server sends after "C0": a player in slot 0 at (7, 7) on level 1.
// `known_spells` and `item_binds` replace those lines when given.
struct PlayerStateLines {
  std::string init = "INIT 0 0 0 0 0 0 0 0 Anna M 0 0";
  std::string stats = "H 7 7 1 20 0 200 30 10 0 100 30 10 2.0 1 0 12.0 14.0 10.0 1000 0 1 0 0 5";
  std::string sight = "5";
  std::string settings = "p 1 0 0 1.000000 1.000000 50 0 0 0 0 0";
  std::string arms = "# 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
  std::string skills = "10.00:20.00:30.00:";
  std::string skill_bonuses = "0.00:1.50:";
  std::string item_binds;   // 60 items, each followed by a blank (all empty when not set)
  std::string spell_binds;  // 60 numbers (all -1 when not set)
  std::string known_spells = "";
};
void send_player_state(ScriptedPeer& peer, const PlayerStateLines& lines);
