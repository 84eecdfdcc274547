#pragma once
// The dispatcher of the client's request lines. Every line a player in the game sends
// arrives at process_packet, which refuses empty and over-long lines, applies what any
// activity of a player does (meditation and peering end, the idle and lag counters restart,
// his level counts as used), and hands the line to the row of its first character in the
// packet table: a condition the player must meet, the handler, and whether the turn step
// of turn-based play follows.
//
// Handlers read their fields once, check their count and range and the player's right,
// then act; a refused line logs one line (refuse_packet) and changes nothing.
#include <array>
#include <cstddef>
#include <string>

#include "common/strings.h"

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

// 1 when a level change was refused for a reason that ends the line's handling; else 0.
using PacketHandler = int (*)(Packet&);
using PacketCondition = bool (*)(Player&);

struct PacketRow {
  PacketHandler handler = nullptr;      // null: the letter has no row
  PacketCondition condition = nullptr;  // null: none
  const char* condition_text = "";      // what the condition asks, for the log line of a refusal
  bool turn = false;                    // the turn step follows the handler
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

// One line of player slot `id` through the table: 1 when it was refused as empty or too
// long, or when a level change was refused (see PacketHandler); else 0.
int dispatch_packet(const PacketTable& table, int id, const std::string& line, bool trusted);
int process_packet(int id, const std::string& line, bool trusted = false);

// In turn-based play the clock moves on after an action: one second (two, with a pause,
// for a slowed player), the per-player timer, and the player's state lines.
void turn_step(int id);

// The log line of a refused request: the letter, the player and why.
void refuse_packet(const Packet& pkt, const char* format, ...) DREL_PRINTF(2, 3);
