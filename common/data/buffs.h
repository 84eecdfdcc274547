#pragma once
// Buff definitions: what each timed bonus or malus a creature can carry
// changes, by how much and for how long by default. Creatures hold which buffs
// they carry; this table says what those buffs are worth.
#include <map>
#include <string>

#include "common/data/data_file.h"

enum BuffType {
  BUFF_INT = 0,
  BUFF_DEX = 1,
  BUFF_STR = 2,
  BUFF_NOTUSED = 3,
  BUFF_HP = 4,
  BUFF_MANA = 5,
  BUFF_AS = 6,
  BUFF_AC = 7,
  BUFF_HoT = 8,
  BUFF_DoT = 9,
  BUFF_NV = 10,
  BUFF_RES_ARCANE = 11,
  BUFF_RES_FIRE = 12,
  BUFF_RES_POISON = 13,
  BUFF_RES_VAMP = 14,
  BUFF_RES_LIGHTNING = 15,
  BUFF_RES_COLD = 16,
  BUFF_RES_CLONE = 17,
  BUFF_RES_PARALYSE = 18,
  BUFF_MR = 19,
  BUFF_XP = 20,
  BUFF_VAMP_ATTACK = 21,
  BUFF_VAM_COOLOFF = 22,
  BUFF_HEALING_POT = 23,
  BUFF_MANA_POT = 24,
  BUFF_BANDAGE_COOLOFF = 25,
  BUFF_LIGHTNING_ATTACKS = 26,
  BUFF_FIRE_ATTACKS = 27,
  BUFF_FREEZING_ATTACKS = 28,
  BUFF_DODGE = 29,
  BUFF_VENOM_ATTACK = 30,
  BUFF_DAMAGE_GIVEN = 31,
  BUFF_DAMAGE_TAKEN = 32,
  BUFF_2H_ATTACK_SPEED = 33,
  BUFF_REFLECT = 34,
  BUFF_FRAGILE_HoT = 35,
  BUFF_75_25 = 36,
  BUFF_LOOT_QUALITY = 37,
  BUFF_RAGE_GAIN = 38,
  BUFF_CASH4DMG = 39,  // blows hit harder the more gold the attacker holds; no scripts' name
};

struct BuffDef {
  int id = 0;
  std::string name;
  int duration = 0;  // default duration in turns
  int type = 0;      // a BuffType
  int value = 0;     // a percentage of the base value when `percent`
  bool percent = false;
  bool flag = false;
};

class Buffs {
 public:
  // Filled by load(); the by-id index is rebuilt there.
  std::map<int, BuffDef> defs;

  Buffs() = default;
  virtual ~Buffs() = default;
  // The index points into this object's own map, so a copy rebuilds it (scripts may
  // assign one table to the global one).
  Buffs(const Buffs& other) : defs(other.defs) { index_.rebuild(defs); }
  Buffs& operator=(const Buffs& other) {
    if (this != &other) {
      defs = other.defs;
      index_.rebuild(defs);
    }
    return *this;
  }

  // Replaces the table with dat/buffs.txt; the number of lines taken, 0 (and an
  // empty table) when it cannot be opened.
  int load();

  bool exists(int id) const { return find(id) != nullptr; }
  int get_type(int id) const;
  int get_duration(int id) const;
  std::string get_name(int id) const;
  bool is_flagged(int id) const;
  // Short effect text such as "hit points+10%"; "" for an undefined id.
  std::string describe(int id) const;
  // Total effect of one type over a creature's active buffs (id to remaining
  // turns, negative for no end, 0 for spent).
  int get(const std::map<int, int>& active, int type, double base) const;

 private:
  const BuffDef* find(int id) const { return index_.find(id); }
  DenseIndex<BuffDef> index_;
};

extern Buffs buffs;
