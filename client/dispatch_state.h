#pragma once
// What the handlers of the server's lines keep between lines: the queue of a batch's
// lines, the open trade list, talking and whispering, and the error counts of the
// connection. One object for the run; each play cycle clears it.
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
  // The non-player character being talked to, and the keywords offered.
  int talk_partner_id = -1;
  std::vector<std::string> talk_keywords;
  std::vector<std::string> whisper_senders;  // most recent last
  int whisper_reply_index = 0;
  int data_file_errors = 0;
  // Lines naming another level than the player's; the main loop asks for the level again
  // when they pile up.
  int level_sync_errors = 0;
  bool packet_dump = false;  // a dungeon master's trace of every line in the message box
  // A level's map was asked for ("L"); the next level entry clears it.
  bool level_requested = false;
  // The level is a ring level, where cards are played.
  bool card_mode = false;
  // The count and the tool of the last crafting list; a recipe chosen from it is sent with them.
  int craft_count = 0;
  Item craft_tool;

  void reset() { *this = DispatchState(); }
};
extern DispatchState dispatch;
