#pragma once
// What the server core calls of the player actions and item use.
//
// PLACEHOLDERS (player_actions_placeholders.cpp): the player actions are not built yet.
// Until they are, items still reach the inventory, but the client is not told; a move
// puts the player on the square and nothing more; the actions behind the request lines
// do nothing and answer their neutral value.
#include <cstdint>
#include <string>

#include "common/items/item.h"

// Adds to the player's inventory (dropped on the ground when it is full) and tells the
// client.
void give_item(int slot, const Item& item, int quantity, int flag);
// Gives every item of the trade basket of `from` to the player `to`.
void give_trade_items(int from, int to, int flag);

// Moves the player of the slot onto (x, y) of his level and applies what the square does
// to him (with skip_features the square's feature is not triggered). `level` is the level
// he leaves (-1: his own). 0 moved; 1 not moved (free slot, or the square lies outside);
// 2 not moved (barred); -1 the square sent him elsewhere.
int do_terrain_effects(int slot, int x, int y, int level, bool skip_features);
// A move the server makes: do_terrain_effects, then "m -1 x y level facing" to the player,
// whose moves from his old square are then dropped until the client has caught up.
int send_player_to_xy(int slot, int x, int y, bool skip_features);

// Resends the inventory or the bank list when the client's checksum of it differs.
void check_inventory_checksums(int slot, uint32_t inventory, uint32_t bank);
// Sends the inventory (or, with bank, the bank list).
void send_inventory(int slot, bool bank, bool flag);

// The actions behind request lines, handed the line (or its text).
void pick_up_items(int slot, const std::string& line);   // "g"
// Picks up what lies on the square; true when something was picked up.
bool pick_up_at(int slot, int x, int y, int level, bool quiet);
void take_item(int slot, const std::string& line);       // "h"
void hide_in_shadows(int slot, const std::string& text); // "I"
void rearrange_inventory(int slot, const std::string& text);  // "J"
void open_chest(const std::string& line, int slot);      // "S"
void look_at_square(const std::string& line, int slot);  // "s"
// The default action on a square the player clicked with the right button.
void right_click_action(int slot, int x, int y, int level, bool first_flag, bool third_flag);
// Using an item ("U"); 0 when the use counts as the player's turn.
int usedir(int slot, const std::string& line);
