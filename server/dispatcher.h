#pragma once
// The dispatcher of the client's request lines. Every line a player in the game sends
// arrives at process_packet, which refuses empty and over-long lines, applies what any
// activity of a player does (meditation and peering end, the idle and lag counters restart,
// his level counts as used), and hands the line to the row of its first character in the
// packet table: a condition the player must meet, and the handler, whose doings are the
// player's own request (services/own_requests.h). The handler answers
// what happened (an Outcome), and the dispatcher charges the turn step of turn-based play
// from that answer, once.
//
// Handlers read their fields once, check their count and range and the player's right,
// then act; a refused line logs one line (refuse_packet) and changes nothing.
#include <array>
#include <cstddef>
#include <string>

#include "common/strings.h"
#include "services/server_calls.h"  // LINE_HANDLED, LINE_STOPPED

class Player;

// One request line while it is handled.
struct Packet {
  int id;
  Player& p;
  const std::string& line;
  // The server passes the line on itself (a teleport square, a resurrection command): a
  // level change it names is not held to the destination last sent to the client.
  bool trusted = false;
  // What the activity step did before the handler runs.
  bool appearance_changed = false;  // meditation or a hidden stance ended
  bool peering_ended = false;
};

// What a handler did with its line.
enum class Outcome {
  done,     // handled, or refused with its log line: the clock stays
  turn,     // the player's action took his turn: in turn-based play the turn step follows
  stopped,  // a level change refused for a reason that ends the line's handling: no turn,
            // and the dispatcher answers LINE_STOPPED
};
using PacketHandler = Outcome (*)(Packet&);
using PacketCondition = bool (*)(Player&);

struct PacketRow {
  PacketHandler handler = nullptr;      // null: the letter has no row
  PacketCondition condition = nullptr;  // null: none
  const char* condition_text = "";      // what the condition asks, for the log line of a refusal
};

// Only first characters in this range have rows.
constexpr char FIRST_PACKET_LETTER = '#';
constexpr char LAST_PACKET_LETTER = '|';
using PacketTable = std::array<PacketRow, LAST_PACKET_LETTER - FIRST_PACKET_LETTER + 1>;

// The longest line a client may send.
constexpr size_t MAX_PACKET_LENGTH = 1000;

// The table of the 40 request letters (packet_table.cpp).
const PacketTable& packet_table();
PacketRow packet_row(const PacketTable& table, char letter);

// One line of player slot `id` through the table: LINE_STOPPED when it was refused as
// empty or too long or from nobody in the game, or when its handler answered
// Outcome::stopped; else LINE_HANDLED. After a handler's Outcome::turn the turn step runs:
// in turn-based play the clock moves on one second (two, with a pause, for a slowed
// player), then the per-player timer and the player's state lines.
int dispatch_packet(const PacketTable& table, int id, const std::string& line, bool trusted);
int process_packet(int id, const std::string& line, bool trusted = false);

// The log line of a refused request: the letter, the player and why.
void refuse_packet(const Packet& pkt, const char* format, ...) DREL_PRINTF(2, 3);
