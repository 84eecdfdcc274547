#pragma once
// The table of the server's line letters: for each letter '#' to 'z', the function that
// handles a line beginning with it (null: no such line). process_pkt (client/dispatcher.h)
// looks the letter up here.
#include <array>
#include <string>

// Handles one line; true only when the program must end.
using MessageHandler = bool (*)(const std::string& line);

constexpr char FIRST_MESSAGE_LETTER = '#';
constexpr char LAST_MESSAGE_LETTER = 'z';

struct MessageTable {
  std::array<MessageHandler, LAST_MESSAGE_LETTER - FIRST_MESSAGE_LETTER + 1> rows{};

  MessageHandler& operator[](char letter) { return rows[static_cast<size_t>(letter - FIRST_MESSAGE_LETTER)]; }
  // Null for a letter outside the table or without a row.
  MessageHandler find(char letter) const {
    if (letter < FIRST_MESSAGE_LETTER || letter > LAST_MESSAGE_LETTER) return nullptr;
    return rows[static_cast<size_t>(letter - FIRST_MESSAGE_LETTER)];
  }
};

const MessageTable& client_message_table();
// Hands the line to its row of `table`; a line without a row (the empty line included) is
// an unexpected message, shown as such. The handler's answer.
bool dispatch_line(const MessageTable& table, const std::string& line);
