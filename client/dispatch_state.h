#pragma once
// What the handlers of the server's lines keep between lines: the queue of a batch's
// lines, the open trade list, talking and whispering, and the error counts of the
// connection. One object for the run; each play cycle clears it.
#include <cstdint>
#include <string>
#include <vector>

#include "common/items/item.h"

struct DispatchState {
  // A batch's lines stored last-first: the main loop takes the back one a pass.
  std::vector<std::string> grouped_messages;
  // The open trade list: its kind letter, partner, whether a container's, its currency.
  char trade_kind = 0;
  int trade_partner_id = -1;
  int trade_is_container = 0;
  Item trade_currency;
  int trade_list_flag = 0;  // an item pile's number, sent back by its pick-up requests
  // What the open trade has cost (negative) or brought in so far; reported with the basket.
  int64_t trade_balance = 0;
  // The last crafting answer: how many, and with which tool; a recipe chosen from its list
  // is sent with them.
  int craft_count = 0;
  Item craft_tool;
  // The non-player character being talked to, and the keywords offered.
  int talk_partner_id = -1;
  std::vector<std::string> talk_keywords;
  std::vector<std::string> whisper_senders;  // most recent last
  int whisper_reply_index = 0;
  std::string last_whisperer;
  int data_file_errors = 0;
  uint32_t failed_data_files = 0;  // bit i: the transfer of shared data file i failed once
  // Lines naming another level than the player's; the main loop asks for the level again
  // when they pile up.
  int level_sync_errors = 0;
  bool packet_dump = false;  // a dungeon master's trace of every line in the message box

  void reset() { *this = DispatchState(); }
};
extern DispatchState dispatch;
