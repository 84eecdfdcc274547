#pragma once
// Chat between servers: the global chat of other servers reaches this one as rows of the
// database's chat table addressed to its server_id (social/chat_relay.h writes them). Every second the database's thread
// reads them and deletes the rows it has read (and only those: a row written meanwhile
// waits for the next pull), and the loop shows them to its players once they are in.
#include <cstdint>
#include <string>
#include <vector>

// Rows taken in one pull at most; more wait for the next second.
constexpr int CHAT_ROWS_PER_PULL = 100;

void pull_cross_server_chat();
// Once a minute: the rows that nobody took (a tag of a server that does not run) are
// deleted once they are UNCLAIMED_CHAT_MINUTES old, whoever they were for. A row's age is
// the database's: the time it was written (chat_made, a column the positional inserts and
// reads of the table do not see), so a server that restarts often removes them as well.
constexpr int64_t UNCLAIMED_CHAT_MINUTES = 10;
void expire_unclaimed_chat();

// The steps of one pull; reading and deleting on the database's thread.
struct ChatRow {
  int64_t number = 0;
  std::string sender;  // the sender's account name
  std::string text;    // a tag, ':' and the message
};
// The oldest rows addressed to the server, in order.
std::vector<ChatRow> read_cross_server_chat(const std::string& server_id);
// The message of a row as the players see it ("" for a row that shows nothing).
std::string cross_server_chat_message(const std::string& text);
// Shows the row to every ready player who hears global chat and does not ignore its sender.
void show_cross_server_chat(const ChatRow& row);
// Deletes exactly these rows of the server; false when they could not be deleted.
bool delete_cross_server_chat(const std::vector<ChatRow>& rows, const std::string& server_id);
