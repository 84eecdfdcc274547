#pragma once
// What the rules call of the player actions and item use that the server core does not
// declare yet (server/player_actions.h holds the rest). They move to the player actions'
// own header when those are built.
//
// PLACEHOLDERS (player_actions_placeholders.cpp): items leave the inventory without the
// client being told; queued casts and shot ammunition are forgotten.
#include <string>

#include "common/items/item.h"

class Sentient;

// Takes the quantity of that item out of the player's inventory and tells the client.
void remove_item(int slot, const Item& item, int quantity);
// Appends a cast line to the player's queue of casts, run by the per-player timer.
void queue_spell_cast(int slot, const std::string& line);
// Gives the ammunition shot at the creature back to the players who shot it.
void recover_ammo(Sentient* s);
