#pragma once
// The base of every creature: the player records and every monster, merchant and other
// non-player character. It holds what all creatures share and answers, through its
// virtual operations, the questions the rules ask of any creature without knowing its
// kind. Plain Sentient objects are also built as short-lived temporaries (a square a
// player looks at), so the base answers below are real behaviour.
//
// Both programs compile the same class with the same layout.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/items/item.h"
#include "world/creatures/health.h"

constexpr int ALIGN_NEUTRAL = 'n';
// The most rage a creature holds.
constexpr int MAX_RAGE = 100;
// A magic resistance from this up is immunity: spells and harm over time pass it by.
constexpr int IMMUNE_RESISTANCE = 9999;

class Sentient {
 public:
  Sentient();
  virtual ~Sentient();
  Sentient(const Sentient&) = default;
  Sentient& operator=(const Sentient&) = default;

  // The virtual operations, in slot order after the destructor. Their names are the
  // names scripts call them by.
  virtual int get_health(int hn);
  // Stores value (clamped to -32767..32767) and applies the rules that forbid it:
  // undead and inorganic creatures are never poisoned or sick, stone form stops
  // bleeding, immunity to glass bleed and hex, speed cancels slowness.
  virtual void set_health(int hn, int value);
  // Lowers a positive value by one; returns the value.
  virtual int dec_health(int hn);
  virtual void reset_health();
  virtual int get_sight();
  virtual bool is_dm();
  virtual int get_dex();
  virtual int get_str();
  virtual int get_intel();
  virtual int get_magic_resistance();
  virtual int get_align();
  virtual int get_hp_max();
  virtual int get_mana_max();
  virtual int get_magic_modifier(int kind);
  virtual bool fists_or_fist_weapons();
  virtual bool is_lagged();
  virtual float get_ac();
  virtual int get_dmg_dice();
  virtual int get_dmg_sides();
  virtual int get_thaco();
  // x, y: the attacker's square.
  virtual bool can_block(int x, int y);
  virtual bool can_dodge();
  virtual bool is_flying();
  virtual bool is_vampyric();
  virtual bool is_lycan();
  virtual bool is_organic();
  virtual bool undead();

  // Sets the position only; callers keep the level's grid right. Returns 0.
  int mov_to(int nx, int ny);
  // The statistics as the rules use them: changed by werewolf form and polymorph.
  float get_float_str();
  float get_float_dex();
  float get_float_intel();
  void set_base_ac(short v) { base_ac = v; }
  void set_str(float v) { str = v; }
  void set_dex(float v) { dex = v; }
  void set_intel(float v) { intel = v; }
  // False while invisible or hidden, unless steering or riding a ship.
  bool is_visible();
  // The base delay less the speed effects of the equipment, never below 250 ms.
  short get_speed();
  int get_items_weapon_bonus();
  // The element the creature's blows carry, from its buffs: MT_LIGHTNING, MT_FIRE, MT_COLD
  // or MT_ARCANE.
  int get_attack_magic_type();

  // Hunger: digestion, meals and bandages.
  void digest();
  bool is_full() const { return hunger > 2000; }
  void eat_meal(int value);
  void heal_wounds();
  int get_health_percent();
  int get_mana_percent();

  // Resistances per magic type (MT_ constants), with the buffs that raise them.
  int get_resistance(int mt);
  void set_resistance(int mt, short value);

  // Known spells, in the order learned. learn/unlearn answer 0 on success, 1 when
  // nothing changed.
  bool has_spell(int spell_id) const;
  bool has_spell(const std::string& spell_name) const;
  int get_num_spells() const { return static_cast<int>(known_spells.size()); }
  int learn_spell(int spell_id);
  int learn_spell(const std::string& spell_name);
  int unlearn_spell(int spell_id);
  int unlearn_spell(const std::string& spell_name);
  void unlearn_spells() { known_spells.clear(); }
  std::string mk_spells_string() const;

  // Active buffs: buff id to turns left, -1 permanent, -2 - s an aura granted by s.
  bool has_buff_effect(int type);
  void set_buff(int buff, int duration);
  void set_aura_buff(int buff, int source_id);
  void remove_buff(int buff) { my_buffs.erase(buff); }
  bool has_buff(int buff) const { return my_buffs.count(buff) != 0; }
  void clear_buffs() { my_buffs.clear(); }
  void decrement_buffs();
  bool remove_buffs_of_type(int type);

  // Counts an item a player handed this creature, under "<player>|<item text>".
  void record_item_given(const std::string& player_name, const Item& item);

  // The nine equipment slots common to all creatures, in declaration order.
  static constexpr int NUM_COMMON_SLOTS = 9;
  Item* common_slot(int i);
  // The sum of one item effect kind (ItemData::get_effect) over the nine common slots.
  long long sum_slot_effects(int kind);

  float str = 20.0f, dex = 20.0f, intel = 20.0f;
  short base_ac = 0;
  short health[MAXHEALTHNUMS] = {};
  short sight = 0;
  short resistances[NUM_MAGIC_TYPES] = {};
  std::string name;
  std::vector<int> known_spells;
  std::map<std::string, int> items_given;
  int hp = 0;
  int code = 0;
  int tmp_code = 0;
  Item weapon, shield, ring1, ring2, amulet, belt, sigil1, sigil2, sigil3;
  short lvl = 1;
  short mana = 0;
  int possessed_id = -1;
  short summon_slots = 0;
  short rage = 0;
  int id = -1;
  short speed = 0;
  short x = 0, y = 0;
  short map_level = 0;
  short hunger = 0;
  int xp = 0;
  int target_id = -1;
  short bandage_hp_gain = 0;
  short qp_count = 0;
  bool large = false;
  bool immune_to_glass_bleed_hex = false;
  short direction = 0;
  int curse_caster_id = -1;
  int thaco_bonus = 0;
  int poly_dice = 0, poly_sides = 0, poly_thaco = 0, poly_ac = 0;
  int polymorph_code = 0;
  int poly_attack_delay = 0, poly_move_delay = 0, poly_magic_resistance = 0;
  float poly_str_factor = 0.0f, poly_dex_factor = 0.0f, poly_intel_factor = 0.0f;
  std::map<int, int> my_buffs;

 protected:
  // The stored value of hn; 0 for a number outside the table.
  int stored_health(int hn) const;
  void store_health(int hn, int value);
};

// True for a valid health number.
inline bool is_health_number(int hn) { return hn >= 0 && hn < MAXHEALTHNUMS; }
