/*
 * Manages one player record: it empties the slot, builds a new character in it and answers
 * questions about statuses, skills, equipment and appearance. mknew calls reset first and then
 * fills in what reset leaves alone. Status questions go through get_health and set_health, which
 * put worn items, immunities and the account hold in front of the values kept by Sentient;
 * reset_health_keep goes to the stored array directly. Worn items are walked by index through one
 * table of member pointers, and skill indexes are checked against both the configured count and
 * the array size.
 */
#include "world/creatures/player.h"

#include <algorithm>

#include "common/config.h"
#include "common/data/mounts.h"
#include "common/data/skills_classes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/calendar.h"
#include "world/creatures/creature_numbers.h"

namespace {

constexpr int kAlignGood = 'g';

// Statuses a player keeps through reset_health_keep(true): judgements and afflictions that
// a death or a resurrection must not wash away.
constexpr int kKeptStatuses[] = {HN_CRIMINAL,  HN_LYCANTHROPY, HN_WEREWOLF_FORM, HN_RES_SICKNESS,
                                 HN_JAILED,    HN_GAGGED,      HN_IN_STOCKS,     HN_TRADING};

}  // namespace

Player::Player() {
  for (int i = 0; i < MAX_MARKS; ++i) mark_x[i] = mark_y[i] = mark_z[i] = -1;
  reset();
}

Player::~Player() = default;

const race_struct* Player::race_ptr() const { return sc.get_race(race); }

// Runs from the constructor and at the start of mknew. It does not touch gender, class, level,
// experience, the three base stats or the worn items; mknew sets those itself afterwards, so a
// caller that uses reset alone still finds the old values there.
void Player::reset() {
  account_hold_ = false;
  std::fill(std::begin(skills), std::end(skills), 0.0f);
  std::fill(std::begin(skill_bonus), std::end(skill_bonus), 0.0f);
  std::fill(std::begin(skill_limit), std::end(skill_limit), 100.0f);
  clear_bonuses();
  reset_health_keep(false);

  name = "unknown";
  known_spells.clear();
  for (int i = 0; i < MAX_MARKS; ++i) mark_x[i] = mark_y[i] = mark_z[i] = -1;
  dm = see_all = pvp = false;
  light = 0;
  tag = 0;
  energy = 0;
  subscriber = false;
  party = -1;
  move_timer = idle_count = online_seconds = 0;
  in_use = entered = leaving = awaiting_file = false;
  stat_orbs = 0;
  global_chat = trade_chat = true;
  offences = 0;
  prompt_pending = dm_invisible = permadeath_delete = file_deleted = false;
  auto_pickup = picked_up_items = bank_sent = inventory_requested = false;
  delivery_offered.reset();
  lag_count = feature_seconds = 0;
  remort_level = 0;
  // Skill bonuses are not among these; reset clears them separately.
  bind_level = pet_id = killer_id = trade_merchant_id = current_merchant = party_invite_from = clan_invite_from = -1;
  resend_inventory = false;
  strcap = dexcap = intelcap = 0;
  version = 1200;
  mount_id = ship_id = 0;
  follow_target = -1;
  mount_colour = 0;
  permanent_hp_bonus = permanent_mana_bonus = class_cap_bonus = 0;
  clan.clear();
  account_name.clear();
  title.clear();
  cached_title.clear();
  cdate.clear();
  meta.clear();
  trade_partner.clear();
  trade_request.clear();
  trade_ready = false;
  seconds_since_step = 0;
  bounce_tenths = bounce_x = bounce_y = 0;

  hunger = 500;
  sight = 1;
  direction = DIR_NORTH;
  rage = mana = 0;
  x = y = 0;
  large = false;
  curse_caster_id = -1;
  possessed_id = -1;
  summon_slots = 0;
  std::fill(std::begin(resistances), std::end(resistances), 0);

  // A slot is reused by whoever connects next: what the previous occupant wore as a
  // temporary body, his buffs and his polymorph form must not pass to a new character,
  // which mknew builds on this record without clearing them.
  tmp_code = 0;
  my_buffs.clear();
  items_given.clear();
  qp_count = bandage_hp_gain = 0;
  immune_to_glass_bleed_hex = false;
  poly_dice = poly_sides = poly_thaco = poly_ac = polymorph_code = 0;
  poly_attack_delay = poly_move_delay = poly_magic_resistance = 0;
  poly_str_factor = poly_dex_factor = poly_intel_factor = 0.0f;

  for (Item& bind : item_binds) bind = Item();
  std::fill(std::begin(spell_binds), std::end(spell_binds), -1);
  std::fill(std::begin(perks), std::end(perks), false);
  std::fill(std::begin(cooloffs), std::end(cooloffs), 0);

  remembered_positions.clear();
  view_map.clear();
  known_names.clear();
  ignore_list.clear();
  kills.clear();
  files_to_send.clear();
  data_files_listed = data_files_relisted = 0;
  order_level_change(-1, -1, -1);
  queued_casts.clear();
  kill_update_second = int_rand(60);
}

// Builds a level 1 character on the emptied record. The order matters: the class must be set
// before its mana type is looked up, and the stats before the hit point and mana maxima are asked
// for. The fifth argument is ignored, and the result is 0 in every case.
int Player::mknew(int new_id, const std::string& new_name, const std::string& code_text,
                  const std::string& class_text, const std::string&, const std::string& gender_text,
                  const std::string& race_text) {
  TraceScope trace("Player::mknew");
  reset();
  // No race until step 7: the maxima below must not take the race of the slot's previous
  // occupant, which reset leaves in the record.
  race = -1;
  set_id_and_speed(new_id);
  gender = gender_text.empty() ? 'M' : gender_text[0];
  name = new_name;
  str = dex = intel = 25.0f;
  code = static_cast<int>(parse_hex(code_text));
  trace.log("code=%x(src=%s) g=%c name=%s", static_cast<unsigned>(code), code_text.c_str(), gender, name.c_str());
  sight = 1;
  age = 0;
  xp = 0;
  base_ac = 10;
  // reset does not clear worn items, so without this loop the new character would start in the
  // equipment left on the record.
  for (int i = 0; i < NUM_EQUIPMENT; ++i) *worn_item(i) = Item();
  lvl = 1;

  int c = str_to_int(class_text);
  // A class number outside the table falls back to class 0 instead of refusing the character; the
  // race below is treated the same way.
  cls = static_cast<short>(c < 0 || c >= sc.max_classes() ? 0 : c);
  const int mana_type = sc.get_mana_type(cls);
  // Only the mana types 'e' and 'm' start with a full pool; a class of another type starts at 0.
  mana = mana_type == 'e' || mana_type == 'm' ? clamp_to_short(get_mana_max()) : 0;
  hp = get_hp_max();
  tag = static_cast<uint32_t>(raw_rand());
  int r = str_to_int(race_text);
  race = static_cast<short>(r < 0 || r >= sc.max_races() ? 0 : r);
  cdate = platform::local_time_text("%Y/%m/%d %H:%M");
  return 0;
}

int Player::set_id_and_speed(int new_id) {
  id = new_id;
  // Works out to 7500 / dex, so a dex of 30 gives 250 and a higher dex a smaller number. A dex of
  // 0 gets a fixed 1000 to avoid the division, and results too large for a short are clamped.
  speed = dex == 0.0f ? 1000 : clamp_to_short(trunc_to_int(15.0 / dex * 0.5 * 1000));
  return 0;
}

void Player::clear_bonuses() {
  ac_bonus = dmg_bonus = thaco_bonus = str_bonus = dex_bonus = intel_bonus = 0;
  sight_bonus = health_bonus = mana_bonus = load_bonus = 0;
}

// Clears the statuses, and with keep set puts the listed ones back. They are copied out before
// reset_health, which would otherwise wipe them.
void Player::reset_health_keep(bool keep) {
  short kept[std::size(kKeptStatuses)];
  // Read from the array and not through get_health, whose -1 for a status lent by an item would be
  // written back as a stored one.
  for (size_t i = 0; i < std::size(kKeptStatuses); ++i) kept[i] = health[kKeptStatuses[i]];
  const short aside = staff_stocks_aside_;
  reset_health();
  if (!keep) return;
  // Written directly as well: set_health could refuse the value, or divert the stocks while
  // account_hold_ is set.
  for (size_t i = 0; i < std::size(kKeptStatuses); ++i) health[kKeptStatuses[i]] = kept[i];
  staff_stocks_aside_ = aside;
}

namespace {

// The position in this table is the index worn_item takes. It needs one entry for each of
// NUM_EQUIPMENT: a missing one would be a null member pointer that worn_item then dereferences.
// Ammunition is not listed, so the loops over worn items pass it by.
constexpr Item Player::*kWornItems[NUM_EQUIPMENT] = {
    &Player::weapon, &Player::armour, &Player::shield, &Player::boots,  &Player::gloves,
    &Player::hat,    &Player::trousers, &Player::ring1, &Player::ring2, &Player::amulet,
    &Player::belt,   &Player::sigil1, &Player::sigil2, &Player::sigil3};

// Whether an item may hold a status at all: only through its own magic property or, for an
// artifact, its list of effects. Asked for every status test, so most items are passed by
// here without a look into the definitions.
bool may_hold_status(const Item& item) {
  return item.code != 0 && (get_to_mod(item) == MP_HEALTH_STATUS || get_base_code(item) >= ARTIFACT_FIRST);
}

}  // namespace

// Gives null for an index out of range; the loops in this file stay below NUM_EQUIPMENT and
// dereference the result unchecked.
Item* Player::worn_item(int i) { return i >= 0 && i < NUM_EQUIPMENT ? &(this->*kWornItems[i]) : nullptr; }

// Maps the SLOT_ constants, a numbering separate from the index of worn_item, and reaches the
// ammunition too. An unknown slot gives null.
Item* Player::equipment_slot(int slot) {
  switch (slot) {
    case SLOT_WEAPON: return &weapon;
    case SLOT_SHIELD: return &shield;
    case SLOT_HEAD: return &hat;
    case SLOT_BODY: return &armour;
    case SLOT_LEGS: return &trousers;
    case SLOT_FEET: return &boots;
    case SLOT_HANDS: return &gloves;
    case SLOT_RING1: return &ring1;
    case SLOT_RING2: return &ring2;
    case SLOT_NECK: return &amulet;
    case SLOT_SIGIL1: return &sigil1;
    case SLOT_SIGIL2: return &sigil2;
    case SLOT_SIGIL3: return &sigil3;
    case SLOT_BELT: return &belt;
    case AMMO_SLOT: return &ammo;
    default: return nullptr;
  }
}

// Answers -1 for a status that comes from equipment or from another status, and otherwise what
// Sentient holds. Callers that want to know whether a status is present must therefore test for
// nonzero, not for a positive value.
int Player::get_health(int hn) {
  for (Item Player::*slot : kWornItems) {
    const Item& item = this->*slot;
    // The cheap test comes first, so that most items never reach the effect lookup. A cursed item
    // lends no status.
    if (may_hold_status(item) && wl.has_effect(item, MP_HEALTH_STATUS, hn) && !is_cursed(item)) return -1;
  }
  // A cursed amulet chokes its wearer for as long as it is worn, unless the body is undead or not
  // organic.
  if (hn == HN_CHOKING && is_cursed(amulet) && is_organic() && !undead()) return -1;
  // Werewolf form counts as criminal. The inner call asks for a different status and so skips this
  // line, which ends the recursion after one level.
  if (hn == HN_CRIMINAL && get_health(HN_WEREWOLF_FORM) != 0) return -1;
  return Sentient::get_health(hn);
}

// Filters a status change before Sentient stores it. A refused change returns silently, so a
// caller that must know whether it took effect has to ask get_health afterwards.
void Player::set_health(int hn, int value) {
  if (hn == HN_POISONED) {
    if (value != 0) {
      // Only a nonzero value can be refused; a cure goes through even for a creature that could
      // not be poisoned now.
      if (cooloffs[CO_POISONED] > 0 || get_health(HN_WEREWOLF_FORM) != 0 || !is_organic() || undead()) return;
    } else if (stored_health(HN_POISONED) != 0) {
      // Immunity starts only when a stored poisoning really ends. Clearing a status that was not
      // there must not hand out a cooloff.
      cooloffs[CO_POISONED] = 15;
    }
  } else if (hn == HN_WOUNDED) {
    if (value != 0) {
      // Unlike poison, wounds are not refused for the undead or in werewolf form.
      if (cooloffs[CO_WOUND_IMMUNITY] > 0 || !is_organic()) return;
    } else if (stored_health(HN_WOUNDED) != 0) {
      cooloffs[CO_WOUND_IMMUNITY] = 10;
    }
  } else if (hn == HN_CHOKING && value != 0 && (!is_organic() || undead())) {
    return;
  } else if (hn == HN_IN_STOCKS && account_hold_) {
    // While the account hold is on, a change to the stocks is put aside here and the status itself
    // stays as it is. Negative values are kept, down to -32767.
    staff_stocks_aside_ = clamp_to_short(value, -32767, 32767);
    return;
  }
  Sentient::set_health(hn, value);
}

int Player::get_align() { return kAlignGood; }

// Adds the amounts as given; no cap is applied here, and negative amounts lower the stats.
void Player::bump_stats(float s, float d, float i) {
  str += s;
  dex += d;
  intel += i;
}

void Player::res() { hp = is_vampyric() ? get_hp_max() / 2 : 1; }

// Looks at the property alone, so a cursed item counts here although get_health would ignore it.
bool Player::check_mag_prop(int kind) {
  for (int i = 0; i < NUM_EQUIPMENT; ++i)
    if (get_to_mod(*worn_item(i)) == kind) return true;
  return false;
}

float Player::get_total_skill_points(bool selective_only) {
  float total = 0;
  // The smaller of the two counts keeps the loop inside the skills array when more skills are
  // configured than it has room for.
  const int n = std::min(sc.max_skills(), MAX_SKILLS);
  for (int i = 0; i < n; ++i)
    if (!selective_only || sc.is_selective_cap_skill(i)) total += skills[i];
  return total;
}

// An index out of range stores nothing, yet n is returned either way, so the result does not tell
// whether the mark was set.
int Player::set_mark(int n) {
  if (n >= 0 && n < MAX_MARKS) {
    mark_x[n] = x;
    mark_y[n] = y;
    mark_z[n] = map_level;
  }
  return n;
}

// Three times -1 means either a bad index or a mark not set since the last reset, which fills the
// marks with -1.
void Player::get_mark(int n, int& mx, int& my, int& mz) const {
  if (n < 0 || n >= MAX_MARKS) {
    mx = my = mz = -1;
    return;
  }
  mx = mark_x[n];
  my = mark_y[n];
  mz = mark_z[n];
}

std::string Player::mk_display_name() const { return clan.empty() ? name : name + "[" + clan + "]"; }

bool Player::xray_vis() { return get_health(HN_XRAY_VISION) != 0 || (is_dm() && see_all); }

void Player::set_skill(int n, float v) {
  TraceScope trace("set_skill");
  trace.log("%d=%f", n, static_cast<double>(v));
  // The value is stored as it comes, without being held to skill_limit; an index out of range is
  // ignored.
  if (n >= 0 && n < std::min(sc.max_skills(), MAX_SKILLS)) skills[n] = v;
}

float Player::get_raw_skill(int n) const {
  return n >= 0 && n < std::min(sc.max_skills(), MAX_SKILLS) ? skills[n] : 0.0f;
}

// The trained value plus skill_bonus, so a skill of 40 with a bonus of 5 answers 45 where
// get_raw_skill answers 40.
float Player::get_skill(int n) const {
  return n >= 0 && n < std::min(sc.max_skills(), MAX_SKILLS) ? skills[n] + skill_bonus[n] : 0.0f;
}

bool Player::can_pvp() {
  // Resurrection sickness comes first and overrides both the player's own flag and the enforced
  // rule by level.
  if (get_health(HN_RES_SICKNESS) != 0) return false;
  return pvp || (enforced_pvp && lvl >= enforced_pvp_min_level);
}

// Replaces what follows the last dot with 0, so a.b.c.d becomes a.b.c.0. Text without a dot is
// returned whole.
std::string Player::get_ip_subnet() const {
  size_t dot = ip.rfind('.');
  return dot == std::string::npos ? ip : ip.substr(0, dot + 1) + "0";
}

// Erases the first match only, so it relies on an id being listed once. Monsters::remove calls it
// for each player, whether or not the name was known.
void Player::forget_name(int creature_id) {
  auto it = std::find(known_names.begin(), known_names.end(), creature_id);
  if (it != known_names.end()) known_names.erase(it);
}

// True only on the first visit, when the level is added to the list.
bool Player::remember_level() {
  if (vector_contains(visited_levels, map_level)) return false;
  visited_levels.push_back(map_level);
  return true;
}

bool Player::remember_position() {
  RememberedPosition here{x, y, map_level};
  if (std::find(remembered_positions.begin(), remembered_positions.end(), here) != remembered_positions.end())
    return false;
  remembered_positions.push_back(here);
  return true;
}

// The order of the binds decides: the first ranged one whose requirements are met wins, and an
// empty Item means there is none.
Item Player::get_first_usable_item_bind() {
  for (const Item& bind : item_binds)
    if (wl.is_ranged(bind) && check_requirement(bind) == 0) return bind;
  return Item();
}

// Returns 0 when the item may be used, 2 for the wrong class and 1 for too low a level. The class
// is tested first, so an item that fails both answers 2. The exemptions in the first line skip
// both tests.
int Player::check_requirement(const Item& item) {
  if (!PLAYER_LEVELS || is_dm() || disable_level_req) return 0;
  if (common_config.get_int("old_style_classes") == 0 && !wl.check_class(item, cls)) return 2;
  if (wl.get_level_req(item) > lvl) return 1;
  return 0;
}

bool has_dual_wield_skill(const Item& item) {
  // An unset key names no skill: without this, two items without a skill would match it.
  const std::string* wanted = common_config.find("dual_wield_skill");
  return wanted && !wanted->empty() && sc.get_skillname(wl.get_weapon_skill(item)) == *wanted;
}

bool Player::can_dual_wield(const Item& item) { return can_dual_wield_beside(weapon, item); }

bool Player::can_dual_wield_beside(const Item& main_weapon, const Item& item) const {
  // The perk allows any pair without looking at either item; without it both must use the
  // configured skill.
  if (perks[PERK_DUAL_WIELD]) return true;
  return has_dual_wield_skill(main_weapon) && has_dual_wield_skill(item);
}

// The order of the tests is the priority of the looks: a mounted player who is also polymorphed is
// drawn mounted. Since get_health is asked, a status lent by a worn item changes the look as well.
int Player::get_draw_code() {
  if (get_health(HN_PILOT) != 0 || get_health(HN_PASSENGER) != 0) {
    switch (direction) {
      case DIR_EAST: return 1092;
      case DIR_SOUTH: return 1091;
      case DIR_WEST: return 1093;
      default: return 1090;
    }
  }
  // The colour goes above the low 12 bits, so colour 2 adds 0x2000 to the mount's code. The sum is
  // made in 64 bits because a large colour would overflow an int before the clamp.
  if (get_health(HN_MOUNTED) != 0)
    return clamp_to_int(static_cast<long long>(mounts.get_mount_code(mount_id, direction)) +
                        static_cast<long long>(mount_colour) * 4096);
  if (get_health(HN_IN_STOCKS) != 0) return 382;
  if (get_health(HN_HEXED) != 0) return static_cast<int>(common_config.get_hex("bcode_hexed"));
  if (get_health(HN_POLYMORPHED) != 0) return polymorph_code;
  if (get_health(HN_WEREWOLF_FORM) == 0) return code;
  return static_cast<int>(common_config.get_hex(is_vampyric() ? "bcode_lycan_vamp" : "bcode_lycan"));
}

bool Player::has_mage_weapon_free_hand() const {
  const char grade = wl.get_grade(shield);
  // The shield slot need not be empty: an item there with one of these two grades still leaves the
  // hand free.
  return wl.get_weapon_type(weapon) == W_MAGE && (grade == A_NA || grade == A_UNARMOURED);
}

// Compares trained values without bonuses, and gives 0 when no skill belongs to the stat.
float Player::get_highest_skill_for_stat(int stat) const {
  float best = 0;
  const int n = std::min(sc.max_skills(), MAX_SKILLS);
  for (int i = 0; i < n; ++i)
    if (sc.get_skill_bump_stat(i) == stat) best = std::max(best, skills[i]);
  return best;
}

bool Player::set_torch(int v) {
  // Light can only be raised here. An equal or weaker torch changes nothing and returns false.
  if (v <= light) return false;
  light = static_cast<short>(v);
  return true;
}
