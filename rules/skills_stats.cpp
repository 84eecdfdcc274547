// Skills and stats: a change of a raw skill within the multipliers and caps, one use of a
// skill with the stat that grows beside it, and a change of a stat within its caps.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/experience.h"
#include "services/messages.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

namespace {

// Stands in when minimum_stat_value reads as 0, so a configured floor of 0 means this one and not
// "no floor".
constexpr float DEFAULT_MINIMUM_STAT = 20.0f;
constexpr float SKILL_MAX = 100.0f;
constexpr int SKILL_CAP_RACE_ZERO = 75, CLASS_CAP_RACE_ZERO = 25, CLASS_CAP_FIRST_REMORT = 50;

// A player slot in the game and a skill number of the table; null otherwise.
Player* skill_owner(int slot, int skill) {
  Player* p = get_player_ptr(slot, true);
  // The smaller limit holds, so a number that passes is below both; capped_gain indexes
  // skill_limit with it and checks nothing again.
  if (!p || skill < 0 || skill >= std::min(sc.max_skills(), MAX_SKILLS)) return nullptr;
  return p;
}

// The per-skill factor: above 0 it multiplies, below 0 the skill gains nothing.
float skill_factor(int skill) {
  return server_config.get_float("skill_multiplier_" + add_us2(sc.get_skillname(skill)));
}

float stat_value(Player& p, int stat) {
  switch (stat) {
    case STAT_STR: return p.get_float_str();
    case STAT_DEX: return p.get_float_dex();
    case STAT_INTEL: return p.get_float_intel();
    default: return 0;
  }
}

// Returns a reference so that adj_stat writes straight into the player. Whatever is neither
// strength nor dexterity lands on intel, so the stat must be range-checked first.
float& base_stat(Player& p, int stat) { return stat == STAT_STR ? p.str : stat == STAT_DEX ? p.dex : p.intel; }

int stat_cap(const Player& p, int stat) { return stat == STAT_STR ? p.strcap : stat == STAT_DEX ? p.dexcap : p.intelcap; }

// A positive change after the multipliers and every cap that holds it back; negative when
// the call must end with 0 at once.
float capped_gain(Player& p, int slot, int skill, float change, bool training) {
  const float raw = p.get_raw_skill(skill);
  // Training skips the multipliers and the per-call maximum, but not the caps further down. With
  // skill_multiplier 2, a factor of 3 and a maximum of 1, a change of 0.5 grows to 3 and is cut to
  // 1.
  if (!training) {
    change *= static_cast<float>(server_config.get_int("skill_multiplier"));
    const float factor = skill_factor(skill);
    if (factor < 0) return -1;
    if (factor > 0) change *= factor;
    const float most = server_config.get_float("max_skill_increase");
    if (most > 0 && change > most) change = most;
  }
  if (server_config.is_true("stats_cap_skills") && sc.is_stat_capped(skill)) {
    const int stat = sc.get_governing_stat(skill);
    const int governing = stat == STAT_STR ? p.get_str() : stat == STAT_DEX ? p.get_dex() : stat == STAT_INTEL ? p.get_intel() : 0;
    if (stat >= STAT_STR && stat <= STAT_INTEL && raw > static_cast<float>(governing)) return -1;
  }
  // At level 10 with 5 points per level the skill may reach 50: from 48.5 at most 1.5 is left. A
  // skill already past it gains 0 and loses nothing.
  if (const int per_level = server_config.get_int("skill_points_per_level"); per_level != 0)
    change = std::min(change, std::max(0.0f, static_cast<float>(p.lvl) * static_cast<float>(per_level) - raw));
  const bool selective = server_config.is_true("selective_cap");
  const int cap = get_skill_cap(slot);
  // A cap of 0 means none. Under selective_cap only the chosen skills are held back. With a total
  // of 499.5 and a cap of 500, a change of 1 becomes 0.5.
  if (cap != 0 && (!selective || sc.is_selective_cap_skill(skill))) {
    const float total = p.get_total_skill_points(selective);
    if (total + change > static_cast<float>(cap)) change = std::max(0.0f, static_cast<float>(cap) - total);
  }
  // The result here is never below 0, which keeps it apart from the -1 of the early returns: after
  // a 0, adj_skill still goes on to its class caps.
  return std::min(change, std::max(0.0f, p.skill_limit[skill] - raw));
}

}  // namespace

int get_skill_cap(int slot) {
  Player* p = get_player_ptr(slot, true);
  const int cap = server_config.get_int("skill_cap");
  // Returns before the race bonus is added, so a cap that is switched off stays 0, which callers
  // read as no cap.
  if (!p || cap == 0) return 0;
  return p->race == 0 ? cap + SKILL_CAP_RACE_ZERO : cap;
}

float get_max_class_points(int slot) {
  Player* p = get_player_ptr(slot, true);
  const int cap = server_config.get_int("class_cap");
  if (!p || cap == 0) return 0;
  float points = static_cast<float>(cap);
  if (p->remort_level == 1) points += CLASS_CAP_FIRST_REMORT;
  if (p->race == 0) points += CLASS_CAP_RACE_ZERO;
  return points + static_cast<float>(p->class_cap_bonus);
}

// Returns the change that really took place, which the caps may have made smaller than the one
// asked for; bump_skill relies on this to settle the linked skill.
float adj_skill(int slot, int skill, float change, bool training) {
  TraceScope ts("adj skill");
  ts.log("id=%d sk=%d adj=%f training=%d", slot, skill, static_cast<double>(change), training ? 1 : 0);
  Player* p = skill_owner(slot, skill);
  // A NaN would pass through std::clamp unchanged and be stored as the skill, so it is turned away
  // here.
  if (!p || change == 0 || std::isnan(change)) return 0;
  const float old = p->get_raw_skill(skill);
  if (change > 0) {
    change = capped_gain(*p, slot, skill, change, training);
    if (change < 0) return 0;
  }
  const bool class_caps = common_config.is_true("old_style_classes");
  // At 0, with class caps off or no class_cap set, both class blocks below are skipped.
  const float most_points = class_caps ? get_max_class_points(slot) : 0;
  bool subclass_skill = false;
  float available = most_points;
  const int parent = sc.get_skill_class(skill, true);
  if (most_points > 0) {
    const float total = p->get_total_class_points();
    if (total > most_points) {
      ts.log("over cap: classcap=%f mytotal=%f sk=%s oldv=%f newadj=%f", static_cast<double>(most_points),
             static_cast<double>(total), sc.get_skillname(skill).c_str(), static_cast<double>(old),
             static_cast<double>(change));
      if (!p->is_dm())
        net.sckSend(slot, "M %cSkill not bumped: you are over the class cap! Try /myskills", COLOUR_WARNING);
      return 0;
    }
    const int own = sc.get_skill_class(skill, false);
    // What the other base classes leave over: with 300 points and best skills of 100 and 80
    // elsewhere, 120 remain for the parent class, later held to 100 for a subclass skill.
    for (int c = 0; c < sc.max_classes(); ++c)
      if (c != parent && sc.is_base_class(static_cast<int16_t>(c))) available -= p->get_highest_skill_in_class(c);
    subclass_skill = own >= 0 && own < sc.max_classes() && own != parent;
  }
  // The new value is set first and the totals are asked afterwards, so the player's own counting
  // decides how much was too much. A total of 300.6 against 300 takes 0.6 back.
  p->set_skill(skill, std::clamp(old + change, 0.0f, SKILL_MAX));
  if (most_points > 0) {
    if (const float excess = p->get_total_class_points() - most_points; excess > 0) {
      ts.log("over class cap, fixing sk=%s by %f", sc.get_skillname(skill).c_str(), static_cast<double>(excess));
      p->set_skill(skill, std::max(0.0f, p->get_raw_skill(skill) - excess));
    }
    if (subclass_skill) {
      available = std::min(available, SKILL_MAX);
      if (const float excess = p->get_total_subclass_points(parent) - available; excess > 0)
        p->set_skill(skill, std::max(0.0f, p->get_raw_skill(skill) - excess));
    }
  }
  const float now = p->get_raw_skill(skill);
  // The client hears of a change only when the first decimal moves: 42.31 to 42.38 sends nothing,
  // 42.38 to 42.42 does.
  if (std::trunc(now * 10) != std::trunc(old * 10)) net.sckSend(slot, "S %d %0.3f", skill, static_cast<double>(now));
  // The title may name a skill level; asking for it may run a script.
  if (std::trunc(now) != std::trunc(old)) send_title(slot);
  return now - old;
}

// A negative gain_given means the formula decides, a negative ceiling means there is none, and a
// stat_override of 0 picks the skill's governing stat.
void bump_skill(int slot, int skill, float gain_given, float ceiling, int stat_override) {
  TraceScope ts("bump skill");
  Player* p = skill_owner(slot, skill);
  if (!p || p->get_health(HN_RES_SICKNESS) != 0 || p->hunger < 0 || !sc.class_can_use_skill(p->cls, skill)) return;
  const std::string name = add_us2(sc.get_skillname(skill));
  const float raw = p->get_raw_skill(skill);
  float gain = skill_gain_amount(raw, server_config.is_true("use_new_formula_" + name));
  if (ceiling >= 0 && ceiling < raw) gain = 0;
  const float factor = skill_factor(skill);
  if (gain_given >= 0) gain = factor < 0 ? 0 : gain_given;
  const int linked = sc.get_linked_skill(skill);
  const bool from_linked = linked >= 0 && linked != skill && p->get_raw_skill(linked) > 0;
  if (from_linked) {
    // A linked skill's points move over, at most one at a time.
    gain = std::min(p->get_raw_skill(linked), 1.0f);
  } else if (const int stat = sc.get_skill_bump_stat(skill); stat != 0 && raw <= p->get_highest_skill_for_stat(stat) - 1) {
    // A skill at least one point behind the best one of its stat catches up tenfold, by at most 1:
    // 0.03 becomes 0.3, and 0.2 becomes 1.
    gain = std::min(gain * 10, 1.0f);
  }
  // Cut to four decimals; a gain under 0.0001 becomes 0, which adj_skill ignores, yet the stat
  // below still gets its turn.
  gain = std::trunc(gain * 10000) / 10000;
  ts.log("gain is %f", static_cast<double>(gain));
  const float applied = adj_skill(slot, skill, gain, false);
  // Only what was applied is taken from the linked skill, so points that a cap held back stay
  // there.
  if (from_linked) adj_skill(slot, linked, -applied, false);
  const int multiplier = server_config.get_int("stat_multiplier");
  if (multiplier <= 0) return;
  const int stat = stat_override != 0 ? stat_override : sc.get_governing_stat(skill);
  // adj_skill may have sent a title and so run a script; the earlier pointer must not be used past
  // that.
  p = get_player_ptr(slot, true);
  if (!p || stat < STAT_STR || stat > STAT_INTEL) return;
  adj_stat(slot, stat, stat_gain_amount(stat_value(*p, stat)) * static_cast<float>(multiplier));
}

void adj_stat(int slot, int stat, float change) {
  TraceScope ts("adj stat");
  ts.log("id=%d statn=%d adj=%f", slot, stat, static_cast<double>(change));
  Player* p = get_player_ptr(slot, true);
  // Only the three stats change; any other number changes nothing and says nothing.
  if (!p || change == 0 || std::isnan(change) || stat < STAT_STR || stat > STAT_INTEL) return;
  // The true stats, not those of the form the player is polymorphed into.
  const short polymorph = p->health[HN_POLYMORPHED];
  // Written directly and put back below, before anything is sent. A return added in between would
  // leave the player without his polymorph.
  p->health[HN_POLYMORPHED] = 0;
  const float before = stat_value(*p, stat);
  if (const int cap = server_config.get_int("stat_cap"); cap != 0) {
    const float total = p->get_float_str() + p->get_float_dex() + p->get_float_intel();
    if (total + change > static_cast<float>(cap)) change = static_cast<float>(cap) - total;
  }
  float lowest = server_config.get_float("minimum_stat_value");
  if (lowest == 0) lowest = DEFAULT_MINIMUM_STAT;
  const int cap = stat_cap(*p, stat);
  // A cap of 0 is no cap, and the werewolf's form is exempt. With a cap of 60, a stat of 59.7 and
  // a change of 0.5, only 0.3 is added.
  if (p->get_health(HN_WEREWOLF_FORM) == 0 && cap > 0 && static_cast<float>(cap) < before + change)
    change = static_cast<float>(cap) - before;
  float& base = base_stat(*p, stat);
  base += change;
  // The floor is applied last, to the base stat, so it wins over both caps.
  if (base < lowest) base = lowest;
  const float after = stat_value(*p, stat);
  p->health[HN_POLYMORPHED] = polymorph;
  // The fraction is already stored; the player is told only when the whole number moves, as from
  // 41.9 to 42.
  if (trunc_to_int(after) == trunc_to_int(before)) return;
  net.sckSend(slot, "M %cYour %s has %s to %d.", COLOUR_PROGRESS, sc.get_stat_name(stat).c_str(),
              after > before ? "increased" : "decreased", trunc_to_int(after));
  // A lower stat may have lowered the maximum, so life is brought down to it before the sync.
  if (p->hp > p->get_hp_max()) p->hp = p->get_hp_max();
  sync_all(slot);
}
