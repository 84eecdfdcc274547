#pragma once
// The creature a person plays. The server keeps one record per connection slot in
// `player_table` (the slot number is the creature id) and reuses it from login to login;
// the client keeps one for its own player and fills it from the server's state lines.
// Both programs compile the same class with the same layout; where they behave
// differently the code asks `program_kind`.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/data/skills_classes.h"
#include "common/items/item.h"
#include "common/items/item_list.h"
#include "world/creatures/recent_squares.h"
#include "world/creatures/sentient.h"

// Cool-offs: countdowns in seconds, indexed into Player::cooloffs.
enum CoolOff {
  CO_DROP = 0,
  CO_RAGE = 1,
  CO_INVITE = 2,
  CO_CLAN_INVITE = 3,
  CO_COMBAT = 4,
  CO_PVP = 5,
  CO_REAGANT_SEARCH = 6,
  CO_POISONED = 7,
  CO_WOLF_FORM = 8,
  CO_TRADE = 9,
  CO_CANT_BE_HEIMLICHED = 10,
  CO_MAX_COOLOFFS = 14,
};
// The three cool-offs scripts have no name for.
constexpr int CO_WOUND_IMMUNITY = 11;  // a healed wound cannot reopen at once
constexpr int CO_MOVEMENT = 12;
constexpr int CO_LINK_GRACE = 13;      // a lost connection waits this long before removal

enum Perk {
  PERK_LYCAN_IMMUNITY = 0,
  PERK_DUAL_WIELD = 1,
  PERK_BLOCK = 2,
  PERK_HEAVY_ARMOUR_SPECIALIST = 3,
  PERK_NO_2H_MELEE_WEAPONS = 4,
  PERK_LOTL = 5,
  PERK_LEECHING_ATTACKS = 6,
  PERK_RAGE_TO_MR = 7,
  PERK_DETECT_CHEST_TRAPS = 8,
  PERK_DRUNKEN_IMMUNITY = 9,
  PERK_MITHRIL_AFFINITY = 10,
  PERK_UNDEAD = 11,
  PERK_INORGANIC = 12,
  PERK_INFRAVISION = 13,
  PERK_NO_MANA = 14,
  PERK_NO_RES_SICKNESS = 15,
  PERK_DONT_SHOW_WEAPONS = 16,
  PERK_VAMPIRE = 17,
  PERK_MAX_PERKS = 18,
};

// Equipment slot numbers as the rules and scripts pass them.
enum EquipSlot {
  SLOT_INVALID = -1,
  SLOT_WEAPON = 0,
  SLOT_SHIELD = 1,
  SLOT_HEAD = 2,
  SLOT_BODY = 3,
  SLOT_LEGS = 4,
  SLOT_FEET = 5,
  SLOT_HANDS = 6,
  SLOT_RING1 = 7,
  SLOT_RING2 = 8,
  SLOT_NECK = 9,
  SLOT_SIGIL1 = 10,
  SLOT_SIGIL2 = 11,
  SLOT_SIGIL3 = 12,
  SLOT_BELT = 13,
};
// The ammunition's slot number; scripts have no constant for it.
constexpr int AMMO_SLOT = 14;

// The stocks' status while the account's rule holds him: until it lets go.
constexpr int ACCOUNT_STOCKS = -1;

// Parties below this number are the flag game's teams.
constexpr int FIRST_PLAYER_PARTY = 10;

constexpr int MAX_BINDS = 60;         // hot keys
constexpr int MAX_MARKS = 9;          // mark slots
constexpr int NUM_EQUIPMENT = 14;     // the worn slots: the nine common ones and five more
constexpr int NUM_SYNC_SLOTS = 15;    // the worn slots and the ammunition, as the '#' line has them

// A square a player remembered.
struct RememberedPosition {
  int x = 0, y = 0, level = 0;
  bool operator==(const RememberedPosition&) const = default;
};

class Player : public Sentient {
 public:
  Player();
  ~Player() override;
  Player(const Player&) = default;
  Player& operator=(const Player&) = default;

  // Overrides of the creature operations.
  int get_health(int hn) override;
  // Refuses poison, wounds and choking where the character cannot suffer them and keeps
  // the cool-offs that stop poison and wounds from coming straight back. While the
  // account holds him in the stocks, a value for the stocks waits aside (below).
  void set_health(int hn, int value) override;
  // Clears every status but the account's hold on him.
  void reset_health() override;
  int get_sight() override;
  bool is_dm() override { return dm; }
  int get_dex() override;
  int get_str() override;
  int get_intel() override;
  int get_magic_resistance() override;
  int get_align() override;
  int get_hp_max() override;
  int get_mana_max() override;
  int get_magic_modifier(int kind) override;
  bool fists_or_fist_weapons() override;
  bool is_lagged() override { return in_use && lag_count > 35; }
  float get_ac() override;
  int get_dmg_dice() override;
  int get_dmg_sides() override;
  int get_thaco() override;
  bool can_block(int x, int y) override;
  bool can_dodge() override;
  bool is_vampyric() override { return perks[PERK_VAMPIRE]; }
  bool is_organic() override { return !perks[PERK_INORGANIC]; }
  bool undead() override { return perks[PERK_UNDEAD]; }

  // Life cycle (player.cpp).
  void reset();
  // A new character in this (reset) record; the texts are as the login sends them. The
  // fifth text is not used. Returns 0.
  int mknew(int new_id, const std::string& new_name, const std::string& code_text, const std::string& class_text,
            const std::string& unused_text, const std::string& gender_text, const std::string& race_text);
  int set_id_and_speed(int new_id);
  void clear_bonuses();
  void reset_health_keep(bool keep);

  // The stocks (player_stocks.cpp) hold him for two reasons kept apart: the staff's value
  // of HN_IN_STOCKS (or a script's), a count of seconds or -1, and the account's hold
  // while another character of his account is in the game. While the account holds him
  // the status reads ACCOUNT_STOCKS and the staff's value waits aside, its count running
  // down all the same; once the account lets go, the status is the staff's value again.
  // He is free only when neither holds him, whichever came first.
  void hold_for_account();
  // The account lets go; true when nothing holds him any more.
  bool release_account_hold();
  bool held_for_account() const { return account_hold_; }
  // The staff's value, whether it is the status or waits aside: what his file keeps.
  int staff_stocks() const;
  // One second, alive or dead: the staff's count waiting aside runs down.
  void count_down_staff_stocks_aside();

  // Small members (player.cpp).
  void set_base_sight(int v) { sight = static_cast<short>(v); }
  int get_base_sight() { return sight; }
  void bump_stats(float s, float d, float i);
  void res();
  bool check_mag_prop(int kind);
  int get_energy_max() { return 100; }
  float get_total_skill_points(bool selective_only);
  float get_total_skill_points() { return get_total_skill_points(false); }
  bool can_ready(const Item&, int) { return true; }
  int set_mark(int n);
  void get_mark(int n, int& mx, int& my, int& mz) const;
  std::string mk_display_name() const;
  bool xray_vis();
  void toggle_see_all() { see_all = !see_all; }
  void set_skill(int n, float v);
  float get_raw_skill(int n) const;
  float get_skill(int n) const;
  bool can_pvp();
  std::string get_ip_subnet() const;
  void forget_name(int creature_id);
  bool remember_level();
  bool remember_position();
  Item get_first_usable_item_bind();
  // 0 allowed, 1 level too low, 2 the class may not use it.
  int check_requirement(const Item& item);
  bool can_dual_wield(const Item& item);
  // The same beside another main weapon than the one wielded.
  bool can_dual_wield_beside(const Item& main_weapon, const Item& item) const;
  int get_draw_code();
  bool has_mage_weapon_free_hand() const;
  float get_highest_skill_for_stat(int stat) const;
  // The light source a script lights or puts out.
  void extinguish_torch() { light = 0; }
  bool set_torch(int v);
  int get_torch() const { return light; }
  // The worn item of a slot number (SLOT_ constants, AMMO_SLOT); null for any other number.
  Item* equipment_slot(int slot);
  // The 14 worn items in the order the status and magic rules walk them: weapon, armour,
  // shield, boots, gloves, hat, trousers, rings, amulet, belt, sigils.
  Item* worn_item(int i);

  // Statistics, capacities and delays (player_stats.cpp).
  int get_unscaled_str();
  int get_unscaled_dex();
  int get_unscaled_intel();
  int get_str_bonus();
  int get_dex_bonus();
  int get_intel_bonus();
  int get_light();
  int count_nightvision_items();
  int get_vigour_from_items();
  int get_carry_str();
  bool is_encumbered(float weight);
  float get_armour_weight();
  float get_req_ready_str(const Item& item, int slot);
  float get_stealth_delay();
  int get_delay(bool attack = false, float weight = 0);
  int calc_weapon_delay(const Item& item);
  int get_weapon_delay() { return calc_weapon_delay(weapon); }
  float get_highest_skill_in_class(int cls) const;
  float get_total_subclass_points(int cls) const;
  float get_total_class_points() const;

  // Combat values (player_combat.cpp).
  bool is_unarmoured();
  float stat_damage_multiplier();
  // Writes the weapon's damage bonus and the stat share; 0 (outputs untouched) for a
  // dungeon master whose weapon is cursed, else 1.
  int get_damage_bonus(float& bonus, float& extra);
  int get_critical_bonus(bool flag);
  float get_block_chance(int ax, int ay);
  bool bump_rage(float amount = 1.0f);

  // State lines (state_lines.cpp).
  std::string mk_stats_line(bool arena);
  std::string mk_health_line() const;
  std::string mk_arms_sync() const;
  // Sets the fifteen slots from a '#' line as it stands (the client's use); the server
  // checks a client's line with apply_arms_sync (equipment_sync.h) instead.
  void read_arms_sync(const std::string& line);
  // The slots of the '#' line by position: weapon, shield, armour, boots, gloves, hat,
  // trousers, rings, amulet, belt, sigils, ammunition; null beyond them.
  Item* sync_slot(int i);
  const Item* sync_slot(int i) const;
  std::string mk_skills_string(bool bonus) const;

  // The client's readers of the server's state lines (state_line_readers.cpp).
  // The 'H' line: 0, or 1 when fewer than its 24 fields convert (the fields before the
  // failure are stored; the position and the player-versus-player flag only on success).
  // Without keep_position the position is taken; the out pointers, when both are given,
  // receive it either way.
  int read_stats_line(const std::string& line, bool keep_position, int* out_x, int* out_y);
  // A skills line: a real per skill, each ended by ':'. Piece i sets skill i of the raw
  // list (or of the bonus list); a missing piece sets 0. Lines of any length are safe.
  void read_skills_string(const std::string& line, bool bonus_list);
  // The '@' line: bonuses, perks, buffs, cool-offs and statuses. Buffs and statuses are
  // cleared first; reading stops at the first field that does not convert.
  void read_health_line(const std::string& line);

  // The client's character sheet and hotkeys (player_sheet.cpp).
  bool has_infravision();
  int find_hotkey_item(const Item& item) const;  // slot 0..59, -1 when not bound
  int find_hotkey_spell(int spell) const;
  void get_name_for_sheet(std::string& out_name, std::string& out_title);
  float get_scaled_ac_of_item(const Item& item);
  // "min>max +bonus +skill bonus" of the weapon in use (the fist weapon when none).
  std::string get_damage_string();
  // 1, or 0 (outputs untouched) for a dungeon master whose weapon in use is cursed.
  int get_weapon_effect_bonus(float& damage_bonus, float& skill_bonus);

  // The player file (player_file.cpp): 0 read, 1 no file, 2 malformed, or
  // PLAYER_FILE_UNREADABLE (player_file.h).
  int load(const std::string& char_name, const std::string& dir);
  int delete_plr_file(const std::string& dir) const;

  // The race record of `race`, null when the number names no race. Looked up at each use:
  // the races table may be reloaded while the player is on line.
  const race_struct* race_ptr() const;

  // Fields, in the record's order.
  int reported_mana_max = 0;
  int reported_hp_max = 0;
  float reported_ac = 0;
  int reported_thaco = 0;
  bool dm = false;
  bool see_all = false;
  bool pvp = false;
  short light = 0;
  float skills[MAX_SKILLS] = {};
  std::vector<RememberedPosition> remembered_positions;
  std::vector<int> visited_levels;
  int reported_magic_resistance = 0;
  uint32_t tag = 0;
  char gender = 'M';
  int age = 0;
  float karma = 0;
  short race = 0;
  short cls = 0;
  short energy = 0;
  bool subscriber = false;
  int mark_x[MAX_MARKS], mark_y[MAX_MARKS], mark_z[MAX_MARKS];
  bool in_arena = false;
  Item armour, boots, gloves, hat, trousers, ammo, active_shot;
  int ac_bonus = 0, dmg_bonus = 0, str_bonus = 0, dex_bonus = 0, intel_bonus = 0, sight_bonus = 0,
      health_bonus = 0, mana_bonus = 0, load_bonus = 0;
  int party = -1;
  int move_timer = 0;
  int idle_count = 0;
  int online_seconds = 0;
  bool in_use = false;
  bool entered = false;
  bool leaving = false;
  // A character whose login was accepted while his first file is on its way to the disk
  // (made by this login, or by one whose connection closed meanwhile): he enters the game
  // (and is told so) once it is there.
  bool awaiting_file = false;
  int stat_orbs = 0;
  bool global_chat = true, trade_chat = true;
  int offences = 0;
  // The non-player character that last spoke to him asked a yes or no question.
  bool prompt_pending = false;
  bool dm_invisible = false;
  bool permadeath_delete = false;
  // His file's removal went to the store with his account link's (a deletion he asked
  // for): nothing saves him again, so that the two reach the disk together or not at all.
  bool file_deleted = false;
  bool auto_pickup = false;
  bool picked_up_items = false;
  // The bank list has reached the client since login; until it has, the next checksum
  // check sends it whatever the client's sum.
  bool bank_sent = false;
  bool inventory_requested = false;
  // The delivery row the delivery bot's last look answered him, which his next hand-over
  // claims (server/database/deliveries.h): his record's, so that it ends with him and the
  // slot's next player never takes it for his own.
  std::optional<int> delivery_offered;
  int lag_count = 0;
  int feature_seconds = 0;
  int remort_level = 0;
  int bind_level = -1;
  int pet_id = -1;
  // The id of the creature that killed him last; -1 none.
  int killer_id = -1;
  // The merchant whose list the player was offered last ("U" or "B"): only that one takes
  // his transactions. The merchant he holds an open trade with (busy for him); -1 none.
  int trade_merchant_id = -1;
  int current_merchant = -1;
  // A merchant's window found the client's inventory out of step: it is sent whole when
  // the window closes.
  bool resend_inventory = false;
  int party_invite_from = -1;
  int clan_invite_from = -1;
  int strcap = 0, dexcap = 0, intelcap = 0;
  short version = 1200;
  int mount_id = 0;
  int ship_id = 0;
  int follow_target = -1;
  int mount_colour = 0;
  int permanent_hp_bonus = 0, permanent_mana_bonus = 0, class_cap_bonus = 0;
  std::string ip;
  std::string hdd;
  std::string clan;
  std::string account_name;
  std::string title;
  std::string cached_title;
  std::string cdate;
  std::string meta;
  std::string trade_partner;
  std::string trade_request;
  bool trade_ready = false;
  int kill_update_second = 0;
  int64_t seconds_since_save = 0;
  int seconds_since_step = 0;  // since the player last moved
  // The square a step onto another player's square sends him back to, and the tenths
  // until it does (0: nothing pending).
  int bounce_tenths = 0, bounce_x = 0, bounce_y = 0;
  std::string spell_to_cast_after_meditation;
  float skill_limit[MAX_SKILLS];
  float skill_bonus[MAX_SKILLS] = {};
  int cooloffs[CO_MAX_COOLOFFS] = {};
  bool perks[PERK_MAX_PERKS] = {};
  Item item_binds[MAX_BINDS];
  // The client's own player: the attack lunge of its sprite, a step of -1..1 each way
  // towards the struck cell and the frames left before it is back in place.
  int16_t lunge_x = 0, lunge_y = 0;
  int lunge_frames = 0;
  int spell_binds[MAX_BINDS];
  std::map<int, int> view_map;
  std::vector<int> known_names;
  std::vector<std::string> ignore_list;
  std::map<std::string, int> kills;
  std::vector<int> files_to_send;
  // The shared data files this connection's "Y" lines have listed: once, and once more.
  uint32_t data_files_listed = 0, data_files_relisted = 0;
  // The level change the server last told this client to make with an "L" line: the level
  // (-1: none) and the square (x -1: the line named none). A "^ f" line of the client may
  // ask for this destination and no other; once the server has carried the change out
  // itself (`carried_out`), the client's "^ f" for it only acknowledges it.
  int ordered_level = -1, ordered_x = -1, ordered_y = -1;
  bool order_carried_out = false;
  void order_level_change(int level, int at_x, int at_y, bool carried_out = false) {
    ordered_level = level;
    ordered_x = at_x;
    ordered_y = at_y;
    order_carried_out = carried_out;
  }
  std::deque<std::string> queued_casts;
  // Squares the player searched lately; kept from login to login like the containers.
  RecentSquares recent_squares;

 private:
  bool account_hold_ = false;
  short staff_stocks_aside_ = 0;

  int unscaled_stat(float form_value, int bonus);
  int stat_bonus(float base, int race_struct::*race_percent, int buff_type, int magic_kind, const int (&smats)[3],
                 int temp_bonus);
  // How many of the worn pieces other than the weapon (the shield only when it is no
  // weapon; the sigils only with `with_sigils`) satisfy `test`.
  template <class Test>
  int count_worn_pieces(Test test, bool with_sigils);
  float weight_penalty(float armour_weight);
  float weapon_str_share();
  int weapon_stat_value();
};

// The item's weapon skill is the one the shared setting `dual_wield_skill` names.
bool has_dual_wield_skill(const Item& item);

// Reads the fifteen items of a '#' line; a line without exactly sixteen blank-separated
// fields is refused with a log line and leaves `out` as it was.
bool parse_arms_sync(const std::string& line, Item (&out)[NUM_SYNC_SLOTS]);

// The five player records, indexed by connection slot, and each slot's inventory (the
// bank items are the same list's items under the bank flag).
extern Player player_table[MAX_PLAYERS];
extern ItemList player_inventories[MAX_PLAYERS];

// Rule switches the server sets from its configuration at start-up and sends the client
// at login.
// The armour skill (its number in the skill table) that governs an item of its grade;
// -1 for none.
int armour_skill_of(const Item& item);

extern bool PLAYER_LEVELS;
extern float STAT_VALUE;
extern bool PERMADEATH;
extern bool disable_level_req;
extern bool enforced_pvp;
extern int enforced_pvp_min_level;
// The client's settings the server sent at login: armour counts in proportion to its skill
// (the server sends 0), and the delay between actions in turn-based play (client.cfg
// `turn_delay`, taken when above 99).
extern bool armour_scales_with_skill;
extern int client_turn_delay;
