// A player's cast: the cast line, whether he may cast it here and now, the effect routine
// of the spell's function, and what the cast costs him and teaches him.
#include <algorithm>
#include <string>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/cast_line.h"
#include "rules/experience.h"
#include "rules/spells.h"
#include "services/jail.h"
#include "services/messages.h"
#include "services/own_requests.h"
#include "services/party_services.h"
#include "services/player_log_budget.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/line_scan.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// Aimed squares and named targets lie within this many squares of the caster.
constexpr int CAST_RANGE = 9;
// An auto-targeted spell aimed faster than this at a player is a fumble.
constexpr int HASTY_AIM_MS = 500;
constexpr int SURE_CHANCE = 99;
// Skill practice of a spell with a requirement stops this far above it.
constexpr int PRACTICE_MARGIN = 20;
constexpr int IDLE_MOVE_SECONDS = 300;

bool casting_failure_on() { return common_config.get_int("casting_failure") != 0; }

// What is aimed at: the target (possibly none) and the square.
struct Aim {
  Sentient* target = nullptr;
  int x = 0, y = 0;
};

// Finds what the line aims at and turns the caster towards it; false when the square or
// the named creature lies beyond the caster's reach on his level.
bool take_aim(Player& p, const CastLine& c, Aim& aim) {
  if (!c.aimed()) {
    aim = {&p, p.x, p.y};
    return true;
  }
  aim.x = c.x;
  aim.y = c.y;
  if (!within_range(p.x, p.y, p.map_level, c.x, c.y, p.map_level, CAST_RANGE)) return false;
  if (c.names_target()) {
    Sentient* named = get_sent_ptr(c.target);
    if (named && !within_range(p.x, p.y, p.map_level, named->x, named->y, named->map_level, CAST_RANGE)) return false;
    aim.target = named;
  } else {
    aim.target = get_sent_ptr_xyz(c.x, c.y, p.map_level);
  }
  const int direction = get_direction(p.x, p.y, c.x, c.y);
  if (direction != DIR_NONE) p.direction = static_cast<short>(direction);
  return true;
}

// The cost of the spell for him: staff schools cost less with a mage weapon and a free hand.
int spell_cost(Player& p, int spell) {
  const int cost = spells.get_mana_req(spell);
  if (spells.get_cost_type(spell) != 'm' || !p.has_mage_weapon_free_hand() ||
      !spells.is_staff_school(spells.get_skill(spell)))
    return cost;
  float discount = common_config.get_float("staff_mana_discount");
  if (discount == 0) discount = 1.0f;
  return trunc_to_int(static_cast<double>(discount) * cost);
}

bool has_resources(const Player& p, int cost_type, int cost) {
  switch (cost_type) {
    case 'm': return p.mana >= cost;
    case 'e': return p.energy >= cost;
    case 'r': return p.rage >= cost;
    default: return true;
  }
}

// Spells and abilities that carry the caster himself to another square.
bool moves_caster(int spell) {
  const std::string function = spells.get_spell_func_name(spell);
  return function == "blink" || function == "blinkrnd" || function == "recall" || function == "charge";
}

bool jailed_here(const Player& p) {
  const SMap* map = get_loaded_map(p.map_level);
  return map && map->get_feat_typ(p.x, p.y) == FEATURE_JAIL;
}

// The ways a mana spell slips: confusion, a cursed staff, a hasty aim at a player with a
// spell that may not target players, and more class points than the cap allows.
bool fumbles(Player& p, int spell, const Aim& aim, const CastLine& c) {
  if (p.get_health(HN_CONFUSED) != 0 && int_rand(2) == 1) return true;
  if (wl.get_weapon_type(p.weapon) == W_MAGE && is_cursed(p.weapon)) return true;
  if (spells.is_autotargeting(spell) && aim.target && c.aim_ms < HASTY_AIM_MS && is_player_id(aim.target->id) &&
      !spells.can_target_player(spell))
    return true;
  return common_config.get_float("class_cap") > 0 && p.get_total_class_points() > get_max_class_points(p.id) &&
         int_rand(2) == 1 && !p.is_dm();
}

// Why a cast may not begin; the refusal's message, if it has one, is already sent.
bool refused(Player& p, int spell, int cost, const Aim& aim, const CastLine& c, bool free_cast) {
  // The stocks hold him whatever the cast would cost, a queued cast's too.
  if (p.get_health(HN_IN_STOCKS) != 0 && moves_caster(spell)) {
    send_message(p.id, STOCKS_REFUSAL);
    return true;
  }
  if (refuse_moving_cast_in_jail(p.id, spell)) return true;
  const int skill = spells.get_skill(spell);
  const bool staff = p.is_dm();
  if (p.get_health(HN_WEREWOLF_FORM) != 0 && skill != -1) return true;
  if (PLAYER_LEVELS && !staff && p.lvl < spells.get_lvl(spell) && !free_cast) return true;
  const int req = spells.get_skill_req(spell);
  if (skill != -1 && req > 0 && p.get_skill(skill) < static_cast<float>(req) && !staff && !free_cast) {
    net.sckSend(p.id, "M Requires %d%% in %s!", req, sc.get_skillname(skill).c_str());
    return true;
  }
  const int cost_type = spells.get_cost_type(spell);
  if (!free_cast && !staff && !has_resources(p, cost_type, cost)) return true;
  if (!spells.class_can_use(spell, p.cls) && !staff && !free_cast) return true;
  const Item reagent = spells.get_item(spell);
  if (reagent.isValid() && get_player_item_qty(p.id, reagent) == 0) {
    net.sckSend(p.id, "M You need the %s to use that spell/ability!", wl.get_full_name(reagent).c_str());
    return true;
  }
  if (!free_cast && p.get_health(HN_CHOKING) != 0) {
    send_message(p.id, "You can't cast or use an ability when choking!");
    return true;
  }
  if ((jailed_here(p) && !staff && cost_type == 'm' && !free_cast) || (!staff && is_betting_ring_level(p.map_level))) {
    net.sckSend(p.id, "M You cannot cast here!");
    return true;
  }
  if (!free_cast && cost_type == 'm' && fumbles(p, spell, aim, c)) {
    net.sckSend(p.id, "M You fumble your spell!");
    return true;
  }
  if (!free_cast && !p.has_spell(spell) && !staff) {
    player_log_text(p.id, "HACK: player " + p.name + " casting a spell they do not know!");
    ++p.offences;
    return true;
  }
  return false;
}

// The server's own casting roll: with casting failure on, a spell of a circle and a school
// goes off only as often as the caster's chance says, whatever the client reported.
bool roll_fails(Player& p, int spell, bool free_cast) {
  const int skill = spells.get_skill(spell);
  if (!casting_failure_on() || free_cast || spells.get_circle(spell) <= 0 || skill == -1) return false;
  const int chance = spells.get_success_chance(spell, p.get_skill(skill));
  return chance < SURE_CHANCE && int_rand(100) >= chance;
}

// Runs the spell's routine: true when it took place.
bool carry_out(Player& p, int spell, const Aim& aim, bool free_cast) {
  const int skill = spells.get_skill(spell);
  if (!free_cast && skill != -1 && spells.get_success_chance(spell, p.get_skill(skill)) == 0 &&
      spells.get_skill_req(spell) == 0 && !p.is_dm()) {
    player_log_text(p.id, "HACK: player " + p.name + " successfully casting a spell they have no chance of casting! sp=" +
                              spells.get_full_spell_name(spell, false));
    ++p.offences;
  }
  if (spells.req_targ(spell) && !aim.target && !free_cast) {
    net.sckSend(p.id, "M No target!");
    return false;
  }
  const SpellRoutine routine = get_spell_routine(spells.get_spell_func_name(spell));
  if (!routine) return true;
  return !routine(spells.get_spell_str(spell), &p, aim.target, free_cast, aim.x, aim.y, spells.get_parameters(spell));
}

short lowered(short value, int amount) { return clamp_to_short(std::max(0LL, static_cast<long long>(value) - amount)); }

void charge(Player& p, int spell, int amount) {
  switch (spells.get_cost_type(spell)) {
    case 'm': p.mana = lowered(p.mana, amount); break;
    case 'r':
      if (p.get_health(HN_ENRAGED) == 0) p.rage = lowered(p.rage, amount);
      break;
    case 'e': p.energy = lowered(p.energy, amount); break;
    default: break;
  }
  for (short* v : {&p.mana, &p.rage, &p.energy})
    if (*v < 0) *v = 0;
}

void practise(Player& p, int spell, bool succeeded) {
  const int slot = p.id, skill = spells.get_skill(spell), req = spells.get_skill_req(spell);
  if (!casting_failure_on()) {
    bump_skill(slot, skill, -1, -1, 0);
    return;
  }
  if (!succeeded) return;
  if (req > 0) {
    // A "medbump" spell is practised when the meditation that casts it ends.
    if (spells.get_parameters(spell) != "medbump" && p.get_raw_skill(skill) < static_cast<float>(req + PRACTICE_MARGIN))
      bump_skill(slot, skill, -1, -1, 0);
    return;
  }
  const int chance = spells.get_success_chance(spell, p.get_skill(skill));
  float gain = 0;
  if (chance != 0) gain = chance >= SURE_CHANCE && spells.get_circle(spell) < 8 ? 0.0f : 1.2f / static_cast<float>(chance);
  if (gain != 0 || p.move_timer < IDLE_MOVE_SECONDS) bump_skill(slot, skill, gain, -1, 0);
}

}  // namespace

bool refuse_moving_cast_in_jail(int slot, int spell) { return moves_caster(spell) && refuse_in_jail(slot); }

CastLine read_cast_line(const std::string& line) {
  CastLine c;
  LineScan scan(line);
  if (!scan.lit('M')) return c;
  int* fields[] = {&c.spell, &c.success, &c.x, &c.y, &c.target, &c.aim_ms};
  for (int* field : fields) {
    if (!scan.number(*field)) break;
    ++c.count;
  }
  return c;
}

int plyr_cast_spell(int slot, const std::string& line, bool free_cast, const Item&) {
  Player* caster = get_player_ptr(slot, true);
  if (!caster) return 0;
  Player& p = *caster;
  if (p.hp < 1) return 1;
  CastLine c = read_cast_line(line);
  if (!c.usable()) return 0;
  Aim aim;
  if (!take_aim(p, c, aim)) return 0;
  const int spell = c.spell;
  if (!spells.is_valid_id(spell)) return 0;
  const int cost = spell_cost(p, spell);
  if (refused(p, spell, cost, aim, c, free_cast)) return 0;

  bool now_visible = false;
  if (p.get_health(HN_INVISIBLE) > 0) {
    p.set_health(HN_INVISIBLE, 0);
    now_visible = true;
  }
  net.set_group_send();
  if (c.success != 0 && roll_fails(p, spell, free_cast)) {
    c.success = 0;
    net.sckSend(slot, "M Casting failed!");
  }
  const bool took_place = c.success == 0 || carry_out(p, spell, aim, free_cast);
  // The routine may have reached scripts; the record of the slot stays where it is.
  if (p.get_health(HN_HIDING) != 0) {
    p.set_health(HN_HIDING, 0);
    now_visible = true;
  }
  if (now_visible) update_everyones_fov(&p, -1, -1, -1);
  if (took_place && !free_cast) {
    charge(p, spell, casting_failure_on() && c.success == 0 ? spells.get_circle(spell) : cost);
    practise(p, spell, c.success != 0);
  }
  sync_all(slot);
  party_services.send_info(slot, false);
  net.group_send_flush();
  return took_place && (c.success != 0 || free_cast) ? 1 : 0;
}
