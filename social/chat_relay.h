#pragma once
// Global speech on its way to the game's other servers: a row of the database's chat
// table for every other server's tag, which that server reads, shows and deletes.
#include <string>

// The relay's server tags, in the order the rows are written.
constexpr const char* CHAT_SERVER_TAGS[] = {"reg", "PD", "NG", "W", "A", "PvP", "tavo"};

// One row for each tag but this server's own: the sender's account and "<server_id>:"
// before the line as the players here see it, without its leading "Mc". Nothing without
// a database connection; a failing row is logged and the others still go.
void relay_global_chat(const std::string& account, const std::string& line);
