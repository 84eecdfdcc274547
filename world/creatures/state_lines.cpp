// The lines that keep the client's copy of its own player up to date: 'H' (position,
// maxima, combat values, stats), '@' (bonuses, perks, buffs, cool-offs, statuses), '#'
// (the equipment) and the two skill lists of the login.
#include <cinttypes>
#include <algorithm>
#include <string>
#include <vector>

#include "common/data/skills_classes.h"
#include "common/log.h"
#include "common/strings.h"
#include "world/creatures/player.h"

// The field order and the hexadecimal code must match Player::read_stats_line, which reads by
// position. The maxima and combat values come from the getters, so the client receives finished
// results. Reals carry one decimal: a strength of 17.46 arrives as 17.5.
std::string Player::mk_stats_line(bool arena) {
  std::string line;
  line.reserve(160);
  append_format(line, "H %d %d %d %d %d %x %d %d %d %d %d %d %0.1f %d %d %0.1f %0.1f %0.1f %d %" PRId32 " %d %d %d %d",
                x, y, map_level, age, arena || pvp ? 1 : 0, static_cast<unsigned>(tmp_code != 0 ? tmp_code : code), hp,
                mana, rage, energy, get_hp_max(), get_mana_max(), static_cast<double>(get_ac()), get_thaco(),
                get_magic_resistance(), static_cast<double>(str), static_cast<double>(dex), static_cast<double>(intel),
                hunger, static_cast<int32_t>(xp), lvl, remort_level, mount_id, direction);
  return line;
}

namespace {

// The status line is all small integers and is built after every change: they are
// written without the formatting machinery.
void append_number(std::string& out, int value) {
  out += ' ';
  append_int(out, value);
}

}  // namespace

// Player::read_health_line takes these parts in the same order. Perks follow the mount colour
// without a space, buffs look like "b12=30", and "B" ends their list, which has no fixed length.
std::string Player::mk_health_line() const {
  std::string line;
  line.reserve(160);
  line += '@';
  for (int value : {static_cast<int>(light), ac_bonus, dmg_bonus, thaco_bonus, str_bonus, dex_bonus, intel_bonus,
                    sight_bonus, health_bonus, mana_bonus, large ? 1 : 0, load_bonus, mount_colour})
    append_number(line, value);
  for (bool perk : perks) line += perk ? 'y' : 'n';
  for (const auto& [buff, left] : my_buffs) {
    line += " b";
    append_int(line, buff);
    line += '=';
    append_int(line, left);
  }
  line += " B";
  // The reader expects nine cool-offs here, so CO_WOLF_FORM has to be 8 for the statuses after
  // them to line up.
  for (int i = 0; i <= CO_WOLF_FORM; ++i) append_number(line, cooloffs[i]);
  for (int hn = 0; hn < MAXHEALTHNUMS; ++hn) {
    // Zero statuses can be left out because the reader clears its whole table before it fills in
    // the pairs.
    if (health[hn] == 0) continue;
    append_number(line, hn);
    append_number(line, health[hn]);
  }
  return line;
}

std::string Player::mk_arms_sync() const {
  std::string line = "#";
  for (int i = 0; i < NUM_SYNC_SLOTS; ++i) {
    line += ' ';
    line += sync_slot(i)->str(false);
  }
  return line;
}

// The leading "#" is field 0, so slot i is read from field i + 1 and a full line has 16 fields.
// With another count, out is left untouched.
bool parse_arms_sync(const std::string& line, Item (&out)[NUM_SYNC_SLOTS]) {
  std::vector<std::string> fields;
  split(line, " ", fields);
  if (fields.size() != NUM_SYNC_SLOTS + 1) {
    writelog("arms sync split size=%d", static_cast<int>(fields.size()));
    return false;
  }
  for (int i = 0; i < NUM_SYNC_SLOTS; ++i) out[i].setFromStr(fields[static_cast<size_t>(i) + 1]);
  return true;
}

const Item* Player::sync_slot(int i) const {
  static_assert(NUM_SYNC_SLOTS == 15);
  // This order is the line's format: mk_arms_sync and read_arms_sync both go through it, so client
  // and server must agree on it.
  const Item* slots[NUM_SYNC_SLOTS] = {&weapon, &shield, &armour, &boots, &gloves, &hat,    &trousers, &ring1,
                                       &ring2,  &amulet, &belt,   &sigil1, &sigil2, &sigil3, &ammo};
  return i >= 0 && i < NUM_SYNC_SLOTS ? slots[i] : nullptr;
}

Item* Player::sync_slot(int i) { return const_cast<Item*>(static_cast<const Player*>(this)->sync_slot(i)); }

void Player::read_arms_sync(const std::string& line) {
  // Parsing into temporaries first means a rejected line leaves the equipment as it was.
  Item items[NUM_SYNC_SLOTS];
  if (!parse_arms_sync(line, items)) return;
  for (int i = 0; i < NUM_SYNC_SLOTS; ++i) *sync_slot(i) = items[i];
}

// Every value ends in a colon, as in "1.50:2.00:", and a value's place in the list is its skill
// number.
std::string Player::mk_skills_string(bool bonus) const {
  std::string out;
  const int n = std::min(sc.max_skills(), MAX_SKILLS);
  for (int i = 0; i < n; ++i) append_format(out, "%0.2f:", static_cast<double>(bonus ? skill_bonus[i] : skills[i]));
  return out;
}
