#pragma once
// Pets, summons and taking a monster out of the world: the pet file, loading, saving and
// swapping, making a monster a pet, orders, resurrection, evolution, raising zombies.
// Pet files live in "pets/" (rules/pet_file.h).
#include <string>

class Monster;

// 0 written, 1 no pet in the world or not written.
int save_pet(int slot);
// 0 loaded or no pet file, 1 failed, 2 already in the world, -1 the file is for another
// level (level >= 0 only; -1 loads it wherever it was left).
int load_pet(int slot, int level);
// 0 swapped, 1 nothing to swap.
int swap_pet(int slot, int n);
// 0 saved and removed, 1 no pet in the world.
int unload_pet(int slot);
void delete_pet_file(int slot);
void set_pet(Monster* m, int slot, const std::string& name);
// One order given in chat.
void order_pet(int slot, Monster* pet, const std::string& word);
// 0 raised, 1 alive, 2 no pet in the world, 3 no room.
int res_pet(int slot, bool full);
bool evolve_pet(int slot);
// True when a zombie rose from the corpse on the square; false when there is no corpse or
// nothing rose ("M Science experiment failed!"), so the caller charges nothing.
bool raise_zombie(int player_id, int x, int y, int level);
// Takes a monster out of the world (force: even a bonded pet).
void remove_mob(int id, bool force);
// Removes every monster the player owns that is not his pet; how many went.
int remove_summons(int player_id);
