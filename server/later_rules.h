#pragma once
// What the server core calls of the combat, monster and advancement rules.
//
// PLACEHOLDERS (later_rules_placeholders.cpp): the rules are not built yet. Until they
// are, each call does nothing and answers its neutral value.
#include <string>

// The monster tick: every monster's upkeep and action, run inside a group send on every
// eighth pass of the main loop.
void do_monsters();
// Runs the spawners of one level (-1: the next loaded level in turn); force ignores their
// timers. The level worked on, or -1 when nothing was made.
int checkspawners(int level, bool force, bool register_at_once, const std::string& script);
// Five forced runs of one level's spawners.
void kickstart_spawners(int level);
// Puts the pet of the player in the slot on the level when it belongs there.
void load_pet(int slot, int level);
// Saves the pet of the player (by id) and takes it out of the world.
void unload_pet(int owner_id);
// Takes the monster out of the world: its owner's summon slots, its level's grid, the
// players' view ("j"), its name, the registry.
void remove_mob(int id, int flag);
// Turns the player into a werewolf (full moon at midnight).
void polymorph_player_into_werewolf(int slot);
// Writes the player's pet file: 0 written, 1 no pet or not written.
int save_pet(int slot);
// The title shown with the player's name; "" for a slot not in use.
std::string get_player_title(int slot);
