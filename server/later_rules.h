#pragma once
// What the server core calls of the combat, monster and advancement rules.
//
// PLACEHOLDERS (later_rules_placeholders.cpp): the rules are not built yet. Until they
// are, each call does nothing and answers its neutral value, except that a meditation ends
// as its rule says and a pushed monster takes one straight step.
#include <string>

#include "common/items/item.h"

class Monster;

// The monster tick: every monster's upkeep and action, run inside a group send on every
// eighth pass of the main loop.
void do_monsters();
// Runs the spawners of one level (-1: the next loaded level in turn); force ignores their
// timers. The level worked on, or -1 when nothing was made.
int checkspawners(int level, bool force, bool register_at_once, const std::string& script);
// Five forced runs of one level's spawners.
void kickstart_spawners(int level);
// Saves the pet of the player (by id) and takes it out of the world.
void unload_pet(int owner_id);
// Turns the player into a werewolf (full moon at midnight).
void polymorph_player_into_werewolf(int slot);
// Writes the player's pet file: 0 written, 1 no pet or not written.
int save_pet(int slot);
// The title shown with the player's name; "" for a slot not in use.
std::string get_player_title(int slot);

// Pets: loads the player's pet (level -1: wherever it was left; the level's loading puts a
// pet that belongs there on it): 0 loaded or none, positive on failure. Takes a creature
// out of the world (flag 1: a pet, saved elsewhere): its owner's summon slots, its level's
// grid, the players' view ("j"), its name, the registry. Removes the creatures the player
// summoned.
int load_pet(int slot, int level);
void remove_mob(int id, int flag);
void remove_summons(int slot);
// The griefer rule (a player criminal long enough is barred from player combat) and the
// level check (levels owed to experience) of a player.
void check_griefer(int slot);
// The griefer rule remembers the player's square as his last safe one.
void note_griefer_position(int slot);
void check_level(int slot);
// The skill cap of the player (0: none).
int get_skill_cap(int slot);

// Ends the player's meditation (and a stone form, unless he flies) and tells him; true when
// something ended.
bool stop_meditating(int slot);
// One step of the monster towards (x, y) (or away); 0 when it stepped, else why not.
int move_monster_towards(Monster* m, int x, int y, bool away, int level);
// The monsters pursuing the player follow him through the exit at (x, y).
void set_pursuers_exit(int player_id, int x, int y, int level, int direction);
// Brings a dead player back to life.
void res_player(int slot, bool no_sickness, bool third);
// Practice of a skill: the gain (negative: the usual amount) and the stat's.
void bump_skill(int slot, int skill, float amount, float stat_amount, int flag);
// A spell or ability request ("M"); 1 when it went off.
int plyr_cast_spell(int slot, const std::string& line, bool free_cast, const Item& item);
