/*
 * Works out a monster's effective values and changes its state. The getters start from the stored
 * field, add what the worn jewellery gives and then apply statuses, which they read through
 * get_health, so an override there reaches nearly all of them. Sums are made in a wider type and
 * clamped on the way back, so extreme values stop at the limit instead of wrapping. Names, spell
 * choice and custom alignment are left to the creature scripts.
 */
#include "world/creatures/monster.h"

#include <algorithm>
#include <climits>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/strings.h"
#include "world/creatures/creature_scripts.h"
#include "world/levels/creature_level.h"

namespace {

// Item effect kinds a monster's equipment adds to its own values.
constexpr int EFFECT_INTEL = 2;
constexpr int EFFECT_HEALTH = 3;

// Lies inside the range of short, so both the cast in set_mana_max and the extra point in level_up
// fit the field.
constexpr int MANA_LIMIT = 32000;

int clamp_int(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }
short clamp_short(long long v) { return static_cast<short>(std::clamp<long long>(v, SHRT_MIN, SHRT_MAX)); }
// A product truncated toward zero and kept inside the int range.
int scaled(long long v, double factor) {
  return static_cast<int>(std::clamp<double>(static_cast<double>(v) * factor, INT_MIN, INT_MAX));
}

}  // namespace

Monster::Monster() {
  hunger = 500;
  lvl = 1;
  xp = 0;
  target_id = -1;
  rage = 0;
  weapon = Item();
  shield = Item();
}

Monster::~Monster() = default;

// The index must be 0 to 6; it is not checked here.
Item* Monster::jewellery_slot(int i) {
  Item* slots[NUM_JEWELLERY_SLOTS] = {&ring1, &ring2, &amulet, &belt, &sigil1, &sigil2, &sigil3};
  return slots[i];
}

int Monster::get_health(int hn) {
  // Asked many times per creature and tick; most creatures wear nothing.
  if ((ring1.code | ring2.code | amulet.code | belt.code | sigil1.code | sigil2.code | sigil3.code) == 0)
    return stored_health(hn);
  for (int i = 0; i < NUM_JEWELLERY_SLOTS; ++i) {
    const Item& item = *jewellery_slot(i);
    // A cursed item is passed over, but the search goes on, so another piece can still protect.
    if (item.code != 0 && wl.has_effect(item, MP_HEALTH_STATUS, hn) && !is_cursed(item)) return -1;
  }
  return stored_health(hn);
}

void Monster::set_health(int hn, int value) {
  // An unknown number is dropped before either the stored value or active_health changes, which
  // keeps the two in step.
  if (!is_health_number(hn)) return;
  Sentient::set_health(hn, value);
  if (value != 0)
    active_health.insert(hn);
  else
    active_health.erase(hn);
  // The value is not looked at: setting confusion to zero resets the action, target and threat as
  // well.
  if (hn == HN_CONFUSED) {
    action = MA_NOTHING;
    target_id = -1;
    threat_map.clear();
  }
}

void Monster::reset_health() {
  active_health.clear();
  Sentient::reset_health();
}

int Monster::get_intel() {
  return clamp_int(static_cast<long long>(intel) + sum_slot_effects(EFFECT_INTEL));
}

int Monster::get_magic_resistance() {
  long long m = magic_resistance;
  for (int i = 0; i < NUM_JEWELLERY_SLOTS; ++i) m += wl.get_magic_resistance(*jewellery_slot(i), false);
  // The cuts apply one after another to the sum of own and item resistance, each rounding toward
  // zero: 100 with all three becomes 50, then 25, then 18.
  if (get_health(HN_CLEAVED) != 0) m /= 2;
  if (get_health(HN_MR_CLEAVED) != 0) m /= 2;
  if (get_health(HN_DISEASED) != 0) m = m * 3 / 4;
  return clamp_int(m);
}

int Monster::get_align() { return get_health(HN_CHARMED) != 0 ? charmer_align : align; }

int Monster::get_hp_max() {
  long long h = hp_max;
  if (get_health(HN_HEALTH) != 0) h = scaled(h, 1.1);
  // Added after the tenth from HN_HEALTH, so that rise does not enlarge the item bonus; the bone
  // factor below covers both.
  h += 4 * sum_slot_effects(EFFECT_HEALTH);
  int bone = 0;
  for (int i = 0; i < NUM_JEWELLERY_SLOTS; ++i) {
    const Item& item = *jewellery_slot(i);
    if (item.code != 0 && get_material(item) == MAT_BONE) ++bone;
  }
  // Each further bone piece adds less: one gives 1.05, two give 1.0945, seven give 1.2345. With
  // two, 1000 becomes 1094. Without bone the factor is 1.
  return scaled(h, 1 + bone * 0.05 * (1 - (bone - 1) * 0.055));
}

float Monster::get_ac() {
  float ac = Sentient::get_ac();
  for (int i = 0; i < NUM_JEWELLERY_SLOTS; ++i) ac += wl.get_ac(*jewellery_slot(i));
  if (get_health(HN_DISEASED) != 0) ac = ac * 3 * 0.25f;
  return ac;
}

int Monster::get_dmg_dice() { return get_health(HN_HEXED) != 0 ? 1 : dmg_dice; }
int Monster::get_dmg_sides() { return get_health(HN_HEXED) != 0 ? 1 : dmg_sides; }

// A hex replaces only the monster's own value; the weapon bonus still counts. The halving happens
// once even when both statuses hold, and before the buff and thaco_bonus are added: 10 with a
// weapon bonus of 4, disarmed, gives 7 plus those two.
int Monster::get_thaco() {
  long long t = get_health(HN_HEXED) != 0 ? 1 : thaco;
  t += get_items_weapon_bonus();
  if (get_health(HN_CLEAVED) != 0 || get_health(HN_DISARMED) != 0) t /= 2;
  int base = clamp_int(t);
  return clamp_int(t + buffs.get(my_buffs, BUFF_AS, base) + thaco_bonus);
}

void Monster::set_name(const std::string& text) {
  name = text;
  named = true;
}

void Monster::set_species_name(const std::string& text) {
  // Stored before the scripts are asked, so that they see the new species when they pick the boss
  // name.
  species_name = text;
  if (boss) take_boss_name();
}

// A script that names no boss (or fails) leaves the creature the name it has: a nameless
// creature would show players and staff nothing at all.
std::string Monster::take_boss_name() {
  std::string given = creature_scripts.get_boss_name(this);
  if (!given.empty()) name = given;
  return given;
}

void Monster::set_mana_max(int v) {
  mana_max = static_cast<short>(std::clamp(v, -MANA_LIMIT, MANA_LIMIT));
  mana = mana_max;
}

void Monster::set_align(int new_align, bool update_map) {
  align = new_align;
  if (!update_map) return;
  CreatureLevel* level = get_creature_level(map_level);
  if (!level) return;
  level->remove_sent_data(this);
  level->set_sent_data(x, y, id, code, this);
}

// Charm is tested first, so a charmed monster with a custom alignment never reaches the scripts.
int Monster::get_align_towards(Player* p) {
  if (get_health(HN_CHARMED) != 0) return charmer_align;
  if (align == ALIGN_CUSTOM) return creature_scripts.monster_will_attack(this, p) != 0 ? ALIGN_EVIL : ALIGN_GOOD;
  return align;
}

// The scripts deal in spell names, so the known ids are turned into names and the chosen name back
// into an id.
int Monster::get_rand_spell() {
  std::vector<std::string> names;
  names.reserve(known_spells.size());
  for (int spell : known_spells) names.push_back(spells.get_spell_str(spell));
  return spells.get_spell_id(creature_scripts.mob_select_spell(id, target_id, names));
}

void Monster::set_spells_from_string(const std::string& names) {
  unlearn_spells();
  std::vector<std::string> pieces;
  split(names, ":", pieces);
  for (const std::string& piece : pieces) learn_spell(piece);
}

// The new maxima are twice the current hp and mana, not twice the old maxima. The boss flag is set
// before the name is asked for, so the scripts are handed a creature that is already a boss.
int Monster::mk_boss() {
  hp = clamp_int(2LL * hp);
  hp_max = hp;
  boss = true;
  set_mana_max(clamp_int(2LL * mana));
  dmg_dice = clamp_short(dmg_dice + 1LL);
  intel *= 1.25f;
  thaco = clamp_short(thaco + 2LL);
  base_ac = clamp_short(base_ac + 2LL);
  // 9999 and above mean "immune"; a boss grows stronger without crossing into immunity,
  // and a value past the field's range stays at its top.
  long long m = static_cast<long long>(magic_resistance * 1.5);
  // 7000 would become 10500 and is held at 9998; 9999 is immune already and goes on to 14998.
  if (magic_resistance < 9999 && m >= 9999) m = 9998;
  magic_resistance = clamp_short(m);
  // Tests the scripts' answer, not the name field, so an empty answer also sets named while the
  // old name stays.
  if (take_boss_name().compare(0, 5, "Elder") != 0) named = true;
  int multiplier = server_config.get_int("boss_xp_multiplier");
  // A multiplier of 0 leaves the experience as it is rather than wiping it out.
  if (multiplier != 0) xp_kill = clamp_int(static_cast<long long>(xp_kill) * multiplier);
  return 0;
}

void Monster::level_up() {
  int old_hp_max = hp_max;
  int old_mana_max = mana_max;
  hp_max = scaled(hp_max, 1.02);
  set_mana_max(scaled(mana_max, 1.02));
  // Two percent of a small value is lost in truncation: 30 gives 30.6, cut to 30, and would never
  // grow, so it gets one point and becomes 31.
  if (hp_max == old_hp_max && hp_max < INT_MAX) ++hp_max;
  if (mana_max == old_mana_max && mana_max < MANA_LIMIT) ++mana_max;
  hp = hp_max;
  // Needed again because set_mana_max filled mana before the extra point was added.
  mana = mana_max;
}

void Monster::unset_pet() {
  pet = false;
  wander_radius = 0;
  bond_t = 0;
  loyalty = 0;
  owner_id = -1;
  hunger = 500;
  // Gives the released creature a limited life; -1 would mean no limit.
  time_alive = 30;
}

void Monster::decrease_loyalty() {
  if (is_organic()) {
    if (loyalty > 0) --loyalty;
  } else {
    loyalty = 10;
  }
  // This is a floor that also lifts: a loyalty of 2 drops to 1 above and comes out as 4.
  if (loyalty < 4 && has_pet_flag_h()) loyalty = 4;
}

Point Monster::get_next_waypoint() {
  if (waypoints.empty()) return {x, y};
  // clear_waypoints leaves the index alone, so a shorter new route can find it past the end.
  if (waypoint_index >= waypoints.size()) waypoint_index = 0;
  const Point& here = waypoints[waypoint_index];
  // The index moves on only when the monster stands on the current waypoint, so repeated calls on
  // the way return the same goal. From the last of three, index 2, it goes back to 0.
  if (here.x == x && here.y == y) waypoint_index = static_cast<unsigned short>((waypoint_index + 1) % waypoints.size());
  return waypoints[waypoint_index];
}

void Monster::give_item(const Item& item, int qty, int slot) {
  if (!inventory) inventory = std::make_unique<ItemList>();
  inventory->add(item, qty, slot, get_base_code(item) == 0x811);
}

Item Monster::delete_first_item() {
  if (!inventory || !inventory->head) return Item();
  // Copied before the removal, which takes away the entry it is read from.
  Item first = inventory->head->item;
  inventory->remove(first, -1);
  return first;
}

namespace {

// Damage and threat add up over a long fight; a total stays at the int limit.
void add_to(int& total, int amount) { total = clamp_int(static_cast<long long>(total) + amount); }

}  // namespace

void Monster::map_damage(const std::string& attacker, int damage) {
  add_to(total_damage, damage);
  // A new attacker's entry starts at 0. The reference stays valid for the trace below, as nothing
  // is erased in between.
  int& mine = damage_map[attacker];
  add_to(mine, damage);
  if (tracing_active()) {
    TraceScope scope("map_damage");
    scope.log("mapped [%s]->[%d] : total for this attacker: %d  total dmg: %d", attacker.c_str(), damage, mine,
              total_damage);
  }
}

void Monster::map_threat(const std::string& attacker, int threat) { add_to(threat_map[attacker], threat); }

void Monster::clear_damage() {
  total_damage = 0;
  damage_map.clear();
}

void Monster::delete_path() {
  recent_squares.pop_back();
  recent_squares.pop_front();
}
