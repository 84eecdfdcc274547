// What the client shows of its own player on the character sheet and the hotkeys: values
// it derives from the item definitions and the state lines the server sent.
#include <cmath>
#include <string>

#include "common/config.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/strings.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"

namespace {

// The value starts at 0, so an item counts as having no bonus unless the query writes one.
int weapon_bonus_of(const Item& item) {
  int value = 0;
  wl.get_effect(item, MP_WEAPON_BONUS, &value);
  return value;
}

}  // namespace

// The result is a skill index read from the settings; -1 marks a grade without an armour skill,
// which get_scaled_ac_of_item tests for before it looks the skill up.
int armour_skill_of(const Item& item) {
  switch (wl.get_grade(item)) {
    case 'h': return common_config.get_int("skill_SK_ARMOUR_HEAVY");
    case 'm': return common_config.get_int("skill_SK_ARMOUR_MEDIUM");
    case 'l': return common_config.get_int("skill_SK_ARMOUR_LIGHT");
    case 'u': return common_config.get_int("skill_SK_ARMOUR_UNARMOURED");
    default: return -1;
  }
}

bool Player::has_infravision() { return get_health(HN_INFRAVISION) != 0 || perks[PERK_INFRAVISION]; }

// If the item is bound more than once, the lowest index is returned; -1 means it is not bound.
int Player::find_hotkey_item(const Item& item) const {
  for (int i = 0; i < MAX_BINDS; ++i)
    if (item_binds[i] == item) return i;
  return -1;
}

int Player::find_hotkey_spell(int spell) const {
  for (int i = 0; i < MAX_BINDS; ++i)
    if (spell_binds[i] == spell) return i;
  return -1;
}

void Player::get_name_for_sheet(std::string& out_name, std::string& out_title) {
  out_name = (is_dm() ? "DM " : "") + name;
  out_title = title;
}

// With scaling switched on, armour class 20 at skill 50 counts as 10, and a grade without a skill
// counts as 0.
float Player::get_scaled_ac_of_item(const Item& item) {
  const float ac = wl.get_ac(item);
  if (!armour_scales_with_skill) return ac;
  const int skill = armour_skill_of(item);
  return skill < 0 ? 0.0f : ac * get_skill(skill) / 100.0f;
}

// The return value 0 leaves both outputs untouched, so a caller must initialise them.
int Player::get_weapon_effect_bonus(float& damage_bonus, float& skill_bonus_out) {
  const Item& used = weapon;  // the empty item stands for the fist weapon
  if (is_dm() && is_cursed(used)) return 0;
  double bonus = weapon_bonus_of(used);
  for (const Item* item : {&ring1, &ring2, &amulet, &belt, &active_shot})
    if (!is_cursed(*item)) bonus += weapon_bonus_of(*item);
  // Sigils add nothing while the player is polymorphed.
  if (get_health(HN_POLYMORPHED) == 0)
    for (const Item* sigil : {&sigil1, &sigil2, &sigil3})
      if (!is_cursed(*sigil)) bonus += weapon_bonus_of(*sigil);
  const float avg = wl.get_avg_wep_speed();
  // An average of 0 or less would make the division meaningless, so the ratio then stays 1.
  const double ratio = avg > 0 ? wl.get_speed(used) / avg : 1.0;
  // A penalty is left unscaled: with a ratio of 1.5, a bonus of 4 becomes 6 but -4 stays -4.
  if (bonus > 0) bonus *= ratio;
  const int skill = wl.get_weapon_skill(used);
  // The range check keeps an unknown skill from indexing outside the array.
  const double skill_part = skill >= 0 && skill < MAX_SKILLS ? skill_bonus[skill] : 0.0;
  damage_bonus = static_cast<float>(bonus);
  skill_bonus_out = static_cast<float>(skill_part * 15.15 * ratio);
  return 1;
}

std::string Player::get_damage_string() {
  const Item& used = weapon;
  const double m = ItemData::get_material_dmg_mult(used, false);
  const int dice = wl.get_no_dice(used), sides = wl.get_no_sides(used);
  float bonus = 0, skill_part = 0;
  get_weapon_effect_bonus(bonus, skill_part);
  // The first two numbers are the lowest and highest roll after the material multiplier: 2 dice of
  // 6 sides at 1.5 show as 3>18.
  return sprintf_to_string("%d>%d +%.1f +%.1f", static_cast<int>(dice * m), static_cast<int>(dice * sides * m),
                           bonus * m, skill_part * m);
}
