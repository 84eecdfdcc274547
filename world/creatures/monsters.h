#pragma once
// The monster registry: the 512 monster base records read from the server's monster file,
// with the families built from them, and every live Monster, found by id through a hash
// table and walked through a flat enumeration array. Every question about a kind of
// monster (name, flags, statistics, treasure, spells, evolution, family) goes through it
// by monster code: an item-style code word whose base code (bits 0-11) is 0x200-0x3FF; the
// bits above may carry a variant and are kept when a monster evolves.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/items/item.h"
#include "world/creatures/monster.h"
#include "world/creatures/monster_id_table.h"

constexpr int FIRST_MONSTER_CODE = 0x200;
constexpr int MONSTER_CODE_END = 0x400;
constexpr int NUM_MONSTER_BASES = MONSTER_CODE_END - FIRST_MONSTER_CODE;

// True when the base code of the code word is a monster code.
inline bool is_monster_base_code(int code) {
  int base = code & 0xFFF;
  return base >= FIRST_MONSTER_CODE && base < MONSTER_CODE_END;
}

struct TreasureItem {
  Item item;
  int chance = 3;  // drawn when int_rand(chance) is 0
};

// One kind of monster, as one line of the monster file describes it. A record whose code
// is 0 is empty.
struct MonsterBase {
  int code = 0;
  std::string name;
  int align = 0;
  int hp = 0;
  int thaco = 0;
  int ac = 0;
  int dice = 0, sides = 0;
  int sight = 0;
  int speed = 0;
  uint32_t treasure = 0;
  int morale = 0;
  int family_frequency = 0;  // 0-10: chance in ten that a family draw keeps this code
  std::vector<TreasureItem> treasure_items;
  int range = 0;
  int summon_slots = 0;
  int magic_resistance = 0;
  int intel = 0;  // also the mana of a monster that knows spells
  int xp = 0;
  std::vector<int> spells;
  bool poisonous = false, spreads_disease = false, mountain_walk = false, undead = false, flying = false,
       aquatic = false, immobile = false, vampyric = false, lycanthrope = false, organic = false,
       always_spawns = false, lava_walk = false, never_retreat = false;
  int diet = 0;
  Item fav_food;
  int tamability = 0;  // 0 or less: not tamable by skill
  int evolves_to = 0;  // a code, a family 1-14, or 0
  int cold_res = 0, lightning_res = 0, fire_res = 0;
  std::set<short> families;
};

// What one line of the monster file gave.
enum class MonsterLine {
  Ignored,     // a comment, or no monster code 200-3ff at its start
  Miscount,    // fewer than the 39 columns every line needs
  OutOfRange,  // a number outside what its field holds
  Read
};
// Reads one line of the monster file into a fresh record; `out` holds whatever was read
// (the name too when the line is refused).
MonsterLine read_monster_line(std::string_view line, MonsterBase& out);

// A copy of the enumeration array, for callers that add or remove monsters while they walk.
using MonsterList = std::vector<Monster*>;

class Monsters {
 public:
  Monsters();
  ~Monsters();
  Monsters(const Monsters&) = delete;
  // Copies the base records and families; live creatures belong to the one registry they
  // were made in and are never copied.
  Monsters& operator=(const Monsters& other);

  // Live monsters.
  Monster* get_by_id(int id) const;
  // Makes a monster of the code and registers it under id (drawn by the caller from
  // sentient_ids; the caller puts it on the level afterwards). Null for an invalid code
  // or an id already registered.
  Monster* add_generic(int id, int code, int x, int y, int level, bool enumerate);
  Monster* add(int id, int code, int x, int y, int level);
  Monster* summon(int id, int code, int x, int y, int level, int owner_id, short lifetime);
  // A code word outside 0x200-0x3FF is an object that trades (a chest): it is built from
  // the container base of the server configuration and keeps its own code.
  Monster* add_merchant(int id, int code, int x, int y, int level, char merch_type, bool criminal);
  // Frees the monster and its id, after taking it off its level for good; 0, or 1 when the
  // id is not registered.
  int remove(int id);
  void delete_all();
  // Rebuilds the enumeration array from the hash table, dropping the entries of removed
  // monsters; while a walk is under way, keeping every entry's place instead.
  void refresh_list();
  // While one lives, a walk by position through the enumeration array is under way (the
  // monster tick's round, over several passes): a removal leaves a null in its place
  // instead of closing the gaps, and the list is refreshed without moving an entry.
  class Walk {
   public:
    explicit Walk(Monsters& registry) : registry_(registry) { ++registry_.walks_; }
    ~Walk() { --registry_.walks_; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

   private:
    Monsters& registry_;
  };
  MonsterList get_list() const { return enum_array; }
  Monster* get_by_xyz(int x, int y, int level) const;
  Monster* get_by_heartbeat_func(const std::string& func) const;
  Monster* get_by_heartbeat_func_within_radius(const std::string& func, int x, int y, int level,
                                               int radius) const;
  std::string get_name(Monster* m, bool article) const;
  int get_align_from_id(int id) const;
  int get_exp_by_id(int id) const;
  char get_inv_for_id(int id) const;
  // -1 when absent; else 1 when the damage killed it, 0 when not.
  int hurt_by_id(int id, int damage);
  int is_adj_to(Monster* m, Sentient* s) const;
  // Fills the monster from the code's base record; 1 (nothing changed) for an invalid
  // code or a null monster.
  int copy_from_base(int code, Monster* m);

  // Questions about a code; each answers a neutral value for an invalid code.
  bool is_valid_base(int code) const;
  std::string get_name_from_code(int code, bool article) const;
  int get_base_align(int code) const;
  Item get_fav_food(int code) const;
  int get_diet(int code) const;
  bool is_poisonous(int code) const;
  bool spreads_disease(int code) const;
  bool is_aquatic(int code) const;
  bool is_lycan(int code) const;
  bool is_vampyric(int code) const;
  bool can_fly(int code) const;
  bool has_mountainwalk(int code) const;
  // How the kind gets over the ground (a plain walker for a code that names no kind).
  Mover mover(int code) const;
  bool always_spawns(int code) const;
  int get_intel(int code) const;
  int get_magic_resistance(int code) const;
  uint32_t get_treasure(int code) const;
  int get_tamability(int code) const;
  int get_summon_slots_by_code(int code) const;
  // One of the items a monster of the code may carry, drawn in file order.
  Item get_item(int code) const;
  bool base_has_spell(int code, int spell) const;
  bool in_family(int code, int family) const;
  int get_pet_spell_slots(int code) const;
  int get_taming_req_for_spell(int spell) const;
  int get_rand_code_from_family(int family) const;
  // The code a monster of this code evolves into (variant bits kept); 0 for none.
  int do_evolution(int code) const;
  // The product of the configured factors of the code's families for one damage letter.
  float get_family_damage_multiplier(int code, char damage_type) const;

  // Reads the monster file and writes "dat/mobnames.txt"; 0, or 1 when the monster file
  // cannot be opened.
  int load_bases();

  // The record of a valid code; null otherwise.
  const MonsterBase* base(int code) const;

  std::vector<MonsterBase> bases;             // NUM_MONSTER_BASES records, by code - 0x200
  std::vector<std::vector<int>> family_table;  // codes of each family, in file order
  MonsterIdTable table;                        // the live monsters by id
  MonsterList enum_array;                      // null where a monster was removed

 private:
  static constexpr size_t ENUM_CAPACITY = 5000;

  // Takes the monster's entry out of the enumeration array in constant time. The nulls
  // removals leave are closed up, keeping the order, once they are the array's majority
  // and no walk is under way, so the array never outgrows twice the live monsters.
  void drop_entry(const Monster* m);
  void close_gaps();
  void refresh_list_in_place();
  int walks_ = 0;
  size_t gaps_ = 0;

  void free_all(bool release_ids);
  // Stores one line's record; false when the line is refused.
  bool store_line(const std::string& line, std::string& mobnames);
};

extern Monsters monsters;
