#pragma once
// Chat between servers: the global chat of other servers reaches this one as rows of the
// database's chat table addressed to its server_id. Every second the server reads them,
// shows them to its players and deletes the rows it has read (and only those: a row written
// meanwhile waits for the next pull).
#include <cstdint>
#include <string>
#include <vector>

// Rows taken in one pull at most; more wait for the next second.
constexpr int CHAT_ROWS_PER_PULL = 100;

void pull_cross_server_chat();

// The steps of one pull.
struct ChatRow {
  int64_t number = 0;
  std::string sender;  // the sender's account name
  std::string text;    // a tag, ':' and the message
};
// The oldest rows addressed to this server, in order.
std::vector<ChatRow> read_cross_server_chat();
// The message of a row as the players see it ("" for a row that shows nothing).
std::string cross_server_chat_message(const std::string& text);
// Shows the row to every ready player who hears global chat and does not ignore its sender.
void show_cross_server_chat(const ChatRow& row);
// Deletes exactly these rows.
void delete_cross_server_chat(const std::vector<ChatRow>& rows);
