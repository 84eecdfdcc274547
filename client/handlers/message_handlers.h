#pragma once
// The handlers of the server's lines that the client's dispatcher carries out itself, one
// file per subject. Each takes the whole line, letter included.
#include <string>

// Messages, whispers and help texts (chat_messages.cpp).
void handle_message(const std::string& line);  // 'M', 'O'
void handle_whisper(const std::string& line);  // 'W'
void handle_help(const std::string& line);     // 'P'
// A chat line's text (from its third character, without colour bytes) to the chat log,
// when client.cfg log_chat is on.
void log_chat(const std::string& line);

// The local player's state (player_state_messages.cpp).
void handle_equipment(const std::string& line);  // '#'
void handle_health(const std::string& line);     // '@'
void handle_status(const std::string& line);     // 'H'
void handle_title(const std::string& line);      // 'n'
void handle_resurrected(const std::string& line);  // 'r'
void handle_level_gained(const std::string& line);  // 'X'
void handle_staff_mode(const std::string& line);    // 'd'
void handle_polymorph(const std::string& line);     // 'y'
void handle_hull(const std::string& line);          // 'v'
void handle_world_time(const std::string& line);    // 't'

// Trade lists and crafting answers (trade_lists.cpp, crafting_answers.cpp).
void handle_sell_list(const std::string& line);    // 'B'
void handle_stock_list(const std::string& line);   // 'b'
void handle_listed_items(const std::string& line);  // 'U'
void handle_crafting_answer(const std::string& line);  // 'C'

// Talking to non-player characters (talk_messages.cpp).
void handle_talk_start(const std::string& line);  // 'T'
void handle_talk_end(const std::string& line);    // 'V'
// Ends a running talk (in NPCTALK mode): "Bye!", back to the normal mode.
void end_npc_talk();

// Views of their own: the book, the map view, game over (views.cpp).
void handle_book(const std::string& line);       // 'q'
void handle_map_view(const std::string& line);   // 'z'
void handle_game_over(const std::string& line);  // 'Q'

// Data files and the inventory after login (data_sync.cpp).
void handle_data_file(const std::string& line);      // 'Y'
bool handle_reload_data(const std::string& line);    // 'Z': true when dat/common.cfg is lost
void handle_inventory_sync(const std::string& line);  // 'h'

// Batches, moves and levels (batch.cpp, move_answer.cpp, level_entry.cpp).
void handle_batch(const std::string& line);          // '*'
void handle_move_answer(const std::string& line);    // 'm'
void handle_level_entry(const std::string& line);    // 'K'
void handle_level_position(const std::string& line);  // 'L'

// The world around the player (view_lines.cpp, being_lines.cpp, tile_change.cpp).
void handle_view(const std::string& line);       // 'F', 'G'
void handle_refresh(const std::string& line);    // 'R'
void handle_beings(const std::string& line);     // 'o'
void handle_identity(const std::string& line);   // 'i'
void handle_forget(const std::string& line);     // 'j'
void handle_tile_change(const std::string& line);  // 'N'
