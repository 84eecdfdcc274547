#pragma once
// The pet file: nine lines that keep a player's pet between sessions ("pets/<name>.txt",
// a stabled pet "pets/<name>.<n>.txt"). Written by pet_file_text, read back field by field
// by read_pet_file: a file that ends early leaves the fields it did not reach unread, and
// every number is held to the range of the field it goes to.
#include <optional>
#include <string>
#include <string_view>

class Monster;

struct PetRecord {
  std::optional<int> x, y, level;
  int code = 0, tmp_code = 0;
  std::string name;
  std::optional<int> hp, hp_max, str, dex, intel, magic_resistance;
  std::optional<int> mana, mana_max, speed, thaco, ac, dice, sides;
  std::optional<int> pet_state, bond_t;
  int xp = 0, lvl = 1, hunger = 1000, loyalty = 10, evo_lvl = 0;
  std::optional<int> guard_radius, cast_mode;
  std::string flags;
  std::optional<std::string> spells;  // the line as written, "sp=" included
  std::string items;
};

std::string pet_file_text(Monster& pet);
PetRecord read_pet_file(std::string_view text);

// The current pet's file and a stable's, for a player name; "" for a name that is not a
// plain file name (it could reach outside the folder).
std::string pet_file_path(const std::string& player_name);
std::string stabled_pet_path(const std::string& player_name, int n);
// Where a swap keeps the current pet's file for a moment: one per player, so that a swap
// that failed halfway never meets another player's file.
std::string pet_swap_path(const std::string& player_name);
