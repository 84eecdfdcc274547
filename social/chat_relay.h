#pragma once
// Global speech on its way to the game's other servers: a row of the database's chat
// table for every other server's tag, which that server reads, shows and deletes.
//
// The lines wait on the loop until the database takes them, so that none is lost while it
// is away, frozen or locked: at most MAX_WAITING_RELAY_LINES of them, each for at most
// RELAY_LINE_WAIT_SECONDS. A line past either bound is dropped: its speaker is told (once
// until the relay works again) and the log counts the lines dropped.
#include <cstddef>
#include <cstdint>
#include <string>

// The relay's server tags, in the order the rows are written.
constexpr const char* CHAT_SERVER_TAGS[] = {"reg", "PD", "NG", "W", "A", "PvP", "tavo"};

constexpr size_t MAX_WAITING_RELAY_LINES = 256;
constexpr int64_t RELAY_LINE_WAIT_SECONDS = 600;
constexpr const char* RELAY_DROPPED_TEXT = "The other servers did not hear your global chat: the database is away.";

// One row for each tag but this server's own: the sender's account and "<server_id>:"
// before the line as the players here see it, without its leading "Mc". Nothing without
// a database (none was ever reached).
void relay_global_chat(int slot, const std::string& line);
// Each second: the lines still waiting, tried again (at pauses growing to a few seconds
// while the database refuses them).
void relay_waiting_chat();
