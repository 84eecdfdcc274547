#pragma once
// Creatures by id: the player slots 0..4 and the monster registry's creatures from 100 up.
class Sentient;
class Monster;
class Player;

// Null for a negative id, a player slot not in use or an id nobody holds.
Sentient* get_sent_ptr(int id);
// The record of player slot 0..4; null for any other slot, or when only_in_use is true
// and the slot is free.
Player* get_player_ptr(int slot, bool only_in_use);
// The registry's creature of that id; null when none.
Monster* get_monster_ptr(int id);
