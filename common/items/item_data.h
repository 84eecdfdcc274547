// The item definition store: what every base code means. One global instance,
// `wl`, filled from the dat/ item files by ItemData::reload and asked by every
// rule that needs more about an Item than its bits. Queries never fail: an
// undefined base code gets a fixed neutral answer.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/items/item.h"

// Item type letters.
constexpr char ITEM_INVALID = 0;
constexpr char ITEM_NOTHING = '0';
constexpr char ITEM_HAT = 'h';
constexpr char ITEM_TORSO = 'a';
constexpr char ITEM_SHIELD = 's';
constexpr char ITEM_WEAPON = 'W';
constexpr char ITEM_BOOTS = 'b';
constexpr char ITEM_GLOVES = 'g';
constexpr char ITEM_AMULET = 'm';
constexpr char ITEM_TROUSERS = 't';
constexpr char ITEM_RING = 'r';
constexpr char ITEM_MISC = 'x';
constexpr char ITEM_FOOD = 'F';
constexpr char ITEM_FURNISHING = 'f';
constexpr char ITEM_USEDIR = 'i';
constexpr char ITEM_PSEUDO = 'X';
constexpr char ITEM_IMMOVABLE = 'I';
constexpr char ITEM_BOOK = 'B';
constexpr char ITEM_SIGIL = 'S';
constexpr char ITEM_AMMO = 'A';
constexpr char ITEM_BELT = 'e';

// Weapon classes.
constexpr char W_GUNS = 'g';
constexpr char W_ENERGY = 'e';
constexpr char W_MELEE = 'm';
constexpr char W_UNARMED = 'u';
constexpr char W_THROWN = 't';
constexpr char W_MAGE = 'p';
constexpr char W_BOWS = 'b';
constexpr char W_NOTAWEAPON = 'x';

// Damage letters.
constexpr char WD_MAGE = 'm';
constexpr char WD_BLUDGEONING = 'b';
constexpr char WD_SLASHING = 's';
constexpr char WD_PIERCING = 'p';
constexpr char WD_ENERGY = 'e';
constexpr char WD_GUN = 'g';

// Armour grades.
constexpr char A_LIGHT = 'l';
constexpr char A_MEDIUM = 'm';
constexpr char A_HEAVY = 'h';
constexpr char A_NA = 'a';
constexpr char A_UNARMOURED = 'u';

// Diets.
constexpr char DIET_CARNIVORE = 'c';
constexpr char DIET_HERBIVORE = 'h';
constexpr char DIET_OMNIVORE = 'o';
constexpr char DIET_METALLIVORE = 'm';
constexpr char DIET_NOTHING = 'n';

// Materials.
constexpr int MAT_ORDINARY = 0;
constexpr int MAT_STEEL = 1;
constexpr int MAT_IRON = 2;
constexpr int MAT_COPPER = 3;
constexpr int MAT_BRASS = 4;
constexpr int MAT_BONE = 5;
constexpr int MAT_SILVER = 6;
constexpr int MAT_GOLD = 7;
constexpr int MAT_ZINC = 8;
constexpr int MAT_DIAMOND = 9;
constexpr int MAT_TOXIC = 10;
constexpr int MAT_VAMPYRIC = 11;
constexpr int MAT_BLACKROCK = 12;
constexpr int MAT_GLASS = 13;
constexpr int MAT_ADAMANTIUM = 14;
constexpr int MAT_CRYSTAL = 15;
constexpr int MAT_MITHRIL = 16;
constexpr int MAT_RUNED = 17;
constexpr int MAT_ADDLED = 18;
constexpr int MAT_THORIUM = 19;
constexpr int MAT_BARBED = 20;
constexpr int MAT_LAST = 255;

constexpr int ITEM_DEF_COUNT = 4096;
constexpr int MATERIAL_COUNT = 255;
constexpr int SUPER_MATERIAL_COUNT = 15;

// One definition per defined base code.
struct item_def_struct {
  item_def_struct(int item_code, const std::string& def_name, char type_letter);

  int code;          // base code 0..4095
  char typ;          // ITEM_ letter
  char merch = 'x';  // merchant letter
  std::string name;
  std::string short_name;  // empty or "x": none
  std::string article;     // empty: "a"/"an" by rule
  int price = 0;
  int light = 0;
  float weight = 0;
  int rarity = 0;
  int parent_code = 0;  // named items: the ordinary item they look like
  bool named = false;
  char usability = 'n';       // 'r': never counts as enchanted
  int level_req = 0;          // 0: computed from the item's magic
  int material = 0;           // default material of an artifact
  char material_class = 'x';  // 'w', 'l', 'c', 'm', 't'
  int pic_index = -1;
  std::string desc;
  // One flag per class; a class beyond the list is not restricted.
  std::vector<bool> classes;
  char weapon_type = 'x';
  char damage_type = 'b';
  int no_dice = 0;
  int no_sides = 0;
  int no_hands = 1;
  float speed = 2.5f;
  int ammo_type = 0;
  int skill = -1;
  char diet_type = 0;
  int nutrition = 300;
  float ac = 0;
  char grade = 'a';
  std::vector<int> effect_kinds;  // artifact effects: (kind, value) pairs
  std::vector<int> effect_values;
};

// A card of the card game.
struct Card {
  std::string name;
  int cost = 0;
  char typ = '?';
  int power = 0;
  int toughness = 0;
  char rarity = 0;
  std::string text;
  std::string text2;
  std::string subtyp;
  std::string image;
  std::string text3;
  bool haste = false;
  bool trample = false;
  bool flying = false;
  bool first_strike = false;
  bool taunt = false;
  bool vampyric = false;
  bool vigilance = false;
  bool stealth = false;
  bool backstab = false;
  bool regeneration = false;
  bool dodge = false;
  bool wallop = false;
  bool dual_wield = false;
  int code = 0;
};

// One slot per base code, null where undefined. A copy holds copies of the definitions,
// never the same ones.
class ItemDefTable : public std::vector<std::unique_ptr<item_def_struct>> {
 public:
  using vector::vector;
  ItemDefTable(const ItemDefTable& other);
  ItemDefTable& operator=(const ItemDefTable& other);
  ItemDefTable(ItemDefTable&&) = default;
  ItemDefTable& operator=(ItemDefTable&&) = default;
};

class ItemData {
 public:
  ItemData();
  ItemData(const ItemData&) = delete;
  // A deep copy of every table (scripts may assign one definition store to the global one).
  ItemData& operator=(const ItemData& other) = default;

  float avg_wep_speed = 0;
  std::vector<std::string> material_names, weapon_material_names, armour_material_names,
      wooden_material_names, cloth_material_names, leather_material_names, food_material_names;
  std::vector<std::string> super_material_names, short_super_material_names;
  ItemDefTable defs;  // ITEM_DEF_COUNT entries, null where undefined
  std::map<int, std::string> mobnames;
  std::vector<bool> material_flags_a, material_flags_b;
  std::vector<int> material_values;
  std::map<std::string, Card> cards;

  // Replaces every definition and card from the dat/ item files (item_files.cpp, with the
  // readers); the number of files that could not be read, whose definitions stay absent.
  int reload();
  // The same into a fresh store, which replaces this one only when every file was read;
  // otherwise this one stays as it was. What the readers returned.
  int reload_keeping_on_failure();
  // Another number after each reload (a copy takes the one it copies): what is worked out
  // from the definitions may be kept while it stays the same.
  uint64_t generation() const { return generation_; }

  // Lookup and types.
  item_def_struct* get_def(const Item& item) const;
  static bool def_is_named(const item_def_struct* def);
  bool is_named(const Item& item) const;
  bool is_legit(const Item& item) const;
  char get_type(const Item& item) const;
  char get_merch(const Item& item) const;
  char get_usability(const Item& item) const;
  bool is_stackable(const Item& item) const;
  bool is_wearable(const Item& item) const;
  bool is_belt(const Item& item) const;
  bool is_armour(const Item& item) const;
  bool is_food(const Item& item) const;
  int get_light(const Item& item) const;
  float get_weight(const Item& item) const;
  Item get_parent_code(const Item& item) const;
  bool check_class(const Item& item, int cls) const;
  Card* get_card_info(const std::string& card_name);

  bool is_weapon(const Item& item) const;
  bool is_shield(const Item& item) const;
  bool is_torso(const Item& item) const;
  bool is_hat(const Item& item) const;
  bool is_boots(const Item& item) const;
  bool is_gloves(const Item& item) const;
  bool is_ring(const Item& item) const;
  bool is_amulet(const Item& item) const;
  bool is_trousers(const Item& item) const;
  bool is_jewelry(const Item& item) const;
  bool is_artifact(const Item& item) const;
  bool is_lesser_artifact(const Item& item) const;
  // A blueprint (base 1494) for the product; the product's flag bits are dropped.
  Item make_blueprint(const Item& product) const;

  // Materials and food.
  char get_material_class(const Item& item) const;
  bool is_wooden(const Item& item) const;
  bool is_leather(const Item& item) const;
  bool is_cloth(const Item& item) const;
  bool is_metal(const Item& item) const;
  bool is_tool(const Item& item) const;
  int get_nutrition(const Item& item) const;
  char get_diet_type(const Item& item) const;
  bool is_metal_food(const Item& item) const;
  static float get_material_dmg_mult(const Item& item, bool vs_flag);

  // Armour.
  char get_grade(const Item& item) const;
  std::string get_grade_name(const Item& item) const;
  bool is_unarmoured(const Item& item) const;
  float get_ac(const Item& item) const;
  int get_magic_resistance(const Item& item, bool mithril_flag) const;

  // Weapons; the empty Item stands for bare fists.
  char get_weapon_type(const Item& item) const;
  bool is_ranged(const Item& item) const;
  char get_weapon_damage_type(const Item& item) const;
  std::string get_wep_dmg_str(const Item& item) const;
  float get_speed(const Item& item) const;
  int get_no_dice(const Item& item) const;
  int get_no_sides(const Item& item) const;
  int get_no_hands(const Item& item) const;
  Item get_ammo_type(const Item& item) const;
  int get_weapon_skill(const Item& item) const;
  std::string get_wep_skill_name(const Item& item) const;
  float get_weapon_skill_factor(const Item& item) const;
  float get_avg_wep_speed() const { return avg_wep_speed; }

  // Magic properties.
  static int convert_ench_spell(int value);
  bool get_effect(const Item& item, int kind, int* out = nullptr) const;
  bool has_effect(const Item& item, int kind, int value) const;
  bool is_enchanted(const Item& item) const;
  std::string get_mag_prop(const Item& item) const;
  // The detail line of one magic property (kind 0..15 with its value) of an item of the
  // type letter ('S' for a sigil): "AS -2" for a shield's weapon bonus, "strength " for a
  // stat of 0, "Ench: <spell>", "+poison", ">stoneform" (enchant_text.cpp).
  std::string get_enchant_text(int kind, int value, char type) const;
  std::string get_short_mag_prop(const Item& item) const;
  int get_min_id_skill(const Item& item) const;
  std::string get_scroll_name(const Item& item) const;
  std::string get_scroll_name_upper(const Item& item) const;
  static int req_level_skill(int kind, int modifier);
  int get_level_req(const Item& item) const;
  // Display names (item_naming.cpp).
  std::string get_name(const Item& item) const;
  std::string get_short_name(const Item& item) const;
  std::string get_article(const Item& item) const;
  std::string make_tile_name(const Item& item) const;
  std::string get_material_name(const Item& item) const;
  std::string get_short_material_name(const Item& item) const;
  std::string get_super_material_name(int value) const;
  std::string get_short_super_material_name(int value) const;
  std::string get_item_mob_name(const Item& item) const;
  std::string get_full_name(const Item& item, bool capitalise = false) const;
  // At most 22 characters where an abbreviation allows (with detailed set).
  std::string get_med_name(const Item& item, bool detailed) const;
  std::string get_blueprint_name(const Item& item, bool medium) const;

  // The client's item queries (item_client_queries.cpp).
  // A blueprint's "Allows the bearer to craft ..." line, else the description; "" for no
  // definition.
  std::string get_recipe_text(const Item& item) const;
  // The skill of the item's armour grade as dat/common.cfg numbers it; the empty item is
  // unarmoured; -1 for other grades.
  int get_armour_skill(const Item& item) const;
  int get_pic_index(const Item& item) const;  // -1 for the empty item or no definition
  std::string get_med_name_short(const Item& item) const { return get_med_name(item, true); }
  bool material_class_is_b(const Item& item) const;

  // Prices and random items (item_prices.cpp).
  int get_price(const Item& item) const;
  int get_buy_price(const Item& item) const;
  int get_sell_price(const Item& item) const;
  Item get_rand_weapon_armour() const;
  Item get_rand_jewellry() const;
  Item get_rand_item_by_merchant(char letter) const;
  Item get_rand_artifact() const;
  Item get_artifact_by_rarity(int rarity) const;
  int get_rand_spell_off_item(const Item& item) const;

 private:
  uint64_t generation_ = 0;
};

extern ItemData wl;
