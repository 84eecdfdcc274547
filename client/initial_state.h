#pragma once
// The lines in which the server tells a client that has just logged in who it is and how
// the server plays: the "INIT" line, the settings line, the hot keys, the spells bound to
// them and the spells known; and the client's answer, the checksums of its data files.
#include <string>

#include "common/items/item.h"

class Player;

struct InitLine {
  int id = 0;            // the player's slot
  int dm = 0;            // logged on as a dungeon master
  int permadeath = 0;
  int class_cap = 0;
  int skill_cap = 0;
  int remort = 0;
  int selective_cap = 0;
  int stat_cap = 0;
  std::string name;      // one word, at most 1000 characters
  char gender = 'M';
  short race = 0;
  short cls = 0;
};
// "INIT" and its twelve fields; false unless all twelve convert.
bool parse_init_line(const std::string& line, InitLine& out);

struct SettingsLine {
  int player_levels = 0;
  int armour_scaled = 0;  // the server sends 0
  int permanent_death = 0;
  float stat_value = 0;
  float unused = 0;
  int max_level = 0;
  int level_up_orbs = 0;
  int enforced_pvp = 0;
  int enforced_pvp_min_level = 0;
  int disable_level_req = 0;
  int dungeon_flying = 0;
};
// "p" and its eleven fields; false unless all eleven convert.
bool parse_settings_line(const std::string& line, SettingsLine& out);

// The hot keys' items, each followed by a blank: with at least 60 fields every slot is set
// from its field; with fewer nothing changes. True when the slots were set.
bool read_hotkey_line(const std::string& line, Item (&binds)[60]);
// The spells bound to the hot keys, read in order until a word is no number.
void read_spell_binds(const std::string& line, int (&binds)[60]);
// Learns each number of the line in turn until one is no valid spell number.
void learn_known_spells(const std::string& line, Player& player);

// "Y " and the CRC-32 of each shared data file in hexadecimal ("ffffffff" for a missing
// one), joined by ':'.
std::string checksum_line();
