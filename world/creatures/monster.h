#pragma once
// Every non-player creature of the server: hostile and peaceful monsters, merchants,
// bankers and containers, conversation partners, quest targets, summoned creatures and
// players' pets. The monster registry (monsters.h) makes them from a base record, owns
// them and frees them; the rules and the scripts read and write their fields.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/items/item.h"
#include "common/items/item_list.h"
#include "common/utils.h"
#include "world/creatures/recent_squares.h"
#include "world/creatures/sentient.h"
#include "world/levels/mover.h"

class CreatureLevel;
class Player;

// Alignment letters.
constexpr int ALIGN_GOOD = 'g';
constexpr int ALIGN_EVIL = 'e';
constexpr int ALIGN_PARTY = 'p';
constexpr int ALIGN_SUMMON = 's';
constexpr int ALIGN_FLAGGED = 'f';
constexpr int ALIGN_CUSTOM = 'c';

enum MonsterKind { MON_INVALID = -1, MON_MONSTER = 0, MON_MERCHANT = 1 };

enum MonsterAction {
  MA_NOTHING,
  MA_CHASE,
  MA_FOLLOW_OWNER,
  MA_RETURN,
  MA_ATTACK,
  MA_ATTACK_RANGED,
  MA_CAST,
  MA_WANDER,
  MA_SIDESTEP,
  MA_FLEE,
  MA_RETREAT,
  MA_REVEAL
};

// A pet's standing order.
constexpr int PS_STAYING = 's';
constexpr int PS_FOLLOWING = 'f';
constexpr int PS_HEELING = 'h';
constexpr int PS_WILD = 'w';
constexpr int PS_GUARDING = 'g';
constexpr int PS_WANDERING = 'W';
// A pet's spell mode (pet_spell_mode, from its pet file): 0 spells and blows alike.
constexpr int CAST_MODE_ONLY_SPELLS = 1, CAST_MODE_NO_SPELLS = 2;

// Results of Monster::move_dir.
enum MoveResult {
  MOVE_DONE = 0,
  MOVE_BLOCKED = 1,
  MOVE_FEATURE_BLOCKS = 2,
  MOVE_VISITED = 3,
  MOVE_BEYOND_LEASH = 4
};

class Monster : public Sentient {
 public:
  Monster();
  ~Monster() override;
  // A monster owns its inventory and is known to the registry by address: never copied.
  Monster(const Monster&) = delete;
  Monster& operator=(const Monster&) = delete;

  // The operations of Sentient that a monster answers its own way.
  // -1 while an uncursed ring, amulet, belt or sigil protects against the status.
  int get_health(int hn) override;
  // Also keeps active_health in step; confusion drops the target and the threat table.
  void set_health(int hn, int value) override;
  void reset_health() override;
  int get_intel() override;
  int get_magic_resistance() override;
  int get_align() override;
  int get_hp_max() override;
  int get_mana_max() override { return mana_max; }
  float get_ac() override;
  int get_dmg_dice() override;
  int get_dmg_sides() override;
  int get_thaco() override;
  bool is_flying() override { return flying; }
  Mover mover() const { return mover_of(aquatic, flying, mountain_walk); }
  bool is_vampyric() override { return vampyric; }
  bool is_lycan() override { return lycanthrope; }
  bool is_organic() override { return organic_flag; }
  bool undead() override { return undead_flag; }

  void set_name(const std::string& text);
  // A boss takes the name the scripts give it for the new species.
  void set_species_name(const std::string& text);
  void set_sight(short v) { sight = v; }
  void set_dmg_dice(short v) { dmg_dice = v; }
  void set_dmg_sides(short v) { dmg_sides = v; }
  void set_thaco(short v) { thaco = v; }
  void set_magic_resistance(short v) { magic_resistance = v; }
  void set_hp_max(int v) { hp_max = hp = v; }
  // Maximum and current mana, limited to -32000..32000.
  void set_mana_max(int v);
  // With update_map, a monster on a loaded level is registered there again, so that the
  // level's sets of good creatures follow the new alignment.
  void set_align(int new_align, bool update_map);
  // How the monster stands towards that player: a custom alignment asks the scripts.
  int get_align_towards(Player* p);

  bool has_custom_spells() const { return !known_spells.empty(); }
  bool magic_using() const { return !known_spells.empty(); }
  // The spell the scripts choose from the known ones; -1 for none.
  int get_rand_spell();
  // Replaces the known spells by the ":"-separated spell names.
  void set_spells_from_string(const std::string& names);

  // Always 0 (the scripts' form returns a number).
  int mk_boss();
  // The scripts' name for this boss, taken as its name unless empty; returns that name.
  std::string take_boss_name();
  void level_up();

  void unset_pet();
  void decrease_loyalty();
  bool has_pet_flag_h() const { return pet_flags.find('h') != std::string::npos; }

  // The route: walked in order and started again from the first square.
  void add_waypoint(int wx, int wy) { waypoints.push_back({wx, wy}); }
  void clear_waypoints() { waypoints.clear(); }
  bool has_waypoints() const { return !waypoints.empty(); }
  Point get_next_waypoint();

  void give_item(const Item& item, int qty, int slot);
  // Takes every unit of the first entry's item out and returns it; the empty item when
  // there is none.
  Item delete_first_item();
  int count_items() const { return inventory ? inventory->count : 0; }

  void map_damage(const std::string& attacker, int damage);
  void map_threat(const std::string& attacker, int threat);
  void clear_damage();
  // Forgets every attacker: the threat map, the damage map and its total.
  void clear_threat() {
    clear_damage();
    threat_map.clear();
  }

  bool has_visited(int vx, int vy) const { return recent_squares.contains(vx, vy); }
  void clear_path() { recent_squares.clear(); }
  // Forgets the oldest and the newest remembered square.
  void delete_path();

  // One step in a direction (DIR_ codes) on the monster's own level; a MoveResult.
  int move_dir(int dir, CreatureLevel* level);

  int align = ALIGN_NEUTRAL;
  std::vector<Point> waypoints;
  unsigned short waypoint_index = 0;
  std::set<int> active_health;  // health numbers last set to a non-zero value
  std::unique_ptr<ItemList> inventory;  // made by the first give_item
  short dmg_dice = 0, dmg_sides = 0, thaco = 0;
  int hp_max = 0;
  short mana_max = 0;
  short evo_lvl = 0;
  float morale = 0.0f;
  uint32_t treasure = 0;  // a merchant keeps its kind letter here
  Item quest_item;
  int action_stamp = 0;
  int upkeep_stamp = 0;
  int enum_slot = -1;  // its place in the registry's enumeration array; -1 outside it
  int upkeep_count = 0;
  short time_alive = -1;  // -1: unlimited
  int timer = 0;
  short magic_resistance = 0;
  Item merch_currency{0x100};
  std::string owner_name;
  std::string quest_player_name;
  std::string heartbeat_func;
  std::string death_func;
  std::string convo_topic;
  std::string chat_func;
  std::string ai_misc_str;
  int ai_misc_int = 0;
  int charmer_align = ALIGN_NEUTRAL;
  RecentSquares recent_squares;
  int owner_id = -1;
  int follow_id = -1;
  int action = MA_NOTHING;
  int typ = MON_MONSTER;
  short startx = 0, starty = 0;
  // Where the player it pursues left the level, and the way he faced.
  short exit_x = 0, exit_y = 0, exit_level = 0, exit_dir = 0;
  short action_timer = 0;  // seconds left of following a player through an exit
  bool hunts_criminals = false;
  bool target_in_sight = false;  // the last decision saw its target
  short wander_radius = -1;
  bool boss = false, named = false, quest_target = false, quest_npc = false, merch_sleeping = false,
       clone = false, pet = false, crim_merch = false, busy = false, container = false;
  bool tamable = true;
  bool attackable = false;  // a good monster that players may attack all the same
  bool always_spawns = false;
  bool donations = false, drop_owned_by_server = false;
  bool hide_boss_name = true;
  bool never_retreat = false, open_to_land_livers = false, all_hours_merch = false, gives_ear = false,
       has_scripted_quests = false;
  int possessor_id = -1;
  std::string talk_line, default_reply;
  std::string map_name;
  std::string pet_flags;
  short talk_countdown = 0;
  std::string species_name;
  bool aquatic = false, immobile = false, vampyric = false, flying = false, lycanthrope = false,
       undead_flag = false, organic_flag = true, lava_walk = false, mountain_walk = false;
  short range = 0;
  int pet_state = PS_GUARDING;
  int bond_t = 0, loyalty = 0;
  short soul_trap_timer = 0;
  short flee_steps = 0, retreat_steps = 0;
  short regen_countdown = 0;
  short quest_id = 0;
  int xp_kill = 0;
  int spawner_id = 0;
  int leash = 1;
  int pet_spell_mode = 0;
  int total_damage = 0;
  std::map<std::string, int> damage_map;
  std::map<std::string, int> threat_map;
  bool use_threat_targeting = true;

 private:
  // The ring, amulet, belt and sigil slots, in the order their bonuses are summed.
  Item* jewellery_slot(int i);
  static constexpr int NUM_JEWELLERY_SLOTS = 7;
  // One square (x, y) of the target area: a square the monster itself holds, or one a
  // mover of its kind may enter.
  bool may_enter(CreatureLevel& level, int tx, int ty) const;
};
