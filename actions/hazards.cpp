/*
 * Takes hit points from a player for the ground he stands on, the sun, worn silver, choking and
 * poison, and runs his digestion. Each loss goes through damage_from, which may kill the player or
 * leave ps.player() null, so the code asks ps for him again before relying on his state after a
 * hit. The tile hazards run in a fixed order with a fresh life check before each. Changes the
 * client must hear of are marked on the PlayerSecond (full_sync, statuses_changed) or sent with
 * sync_arms.
 */
#include "actions/hazards.h"

#include <algorithm>
#include <string>

#include "actions/meditation.h"
#include "actions/player_second.h"
#include "common/config.h"
#include "common/data/mounts.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/deaths.h"
#include "services/game_clock.h"
#include "services/house_squares.h"
#include "services/messages.h"
#include "services/script_hooks.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"
#include "world/levels/cmap.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

// Also the ceiling for one choking hit, which keeps the double within int range before the cast.
constexpr int VOID_DAMAGE = 100000;
constexpr int SUNLIGHT_SHARE = 33;       // a burning vampire loses 1/33 of his maximum a second
constexpr int SICK_UNTIL_BELOW = 150;    // hunger under which an overeater feels better
constexpr int SETTLED_HUNGER = 200;      // an overeater's hunger afterwards: 200 to 399

bool lava_boots(const Player& p) { return get_base_code(wl.get_parent_code(p.boots)) == BASE_LAVA_BOOTS; }

// The worn silver that burns an undead player; sigils count outside an arena only.
int worn_silver(Player& p) {
  // At most 14 pieces count: eleven worn ones and, outside an arena, three sigils.
  int n = 0;
  for (const Item* worn : {&p.hat, &p.boots, &p.gloves, &p.shield, &p.armour, &p.trousers, &p.weapon, &p.amulet,
                           &p.belt, &p.ring1, &p.ring2})
    if (get_material(*worn) == MAT_SILVER) ++n;
  if (!p.in_arena)
    for (const Item* sigil : {&p.sigil1, &p.sigil2, &p.sigil3})
      if (get_material(*sigil) == MAT_SILVER) ++n;
  return n;
}

// Looks the player up anew on each call, so one who is gone counts as not alive, just like one
// without hit points.
bool alive(const PlayerSecond& ps) {
  const Player* p = ps.player();
  return p && p->hp > 0;
}

void lava(PlayerSecond& ps, Player& p, int tile) {
  if (tile != TILE_LAVA || p.get_health(HN_FLYING) != 0 || lava_boots(p)) return;
  damage_from(ps.id, xdy(8, 5), ATTACKER_NONE, "lava");
}

void high_seas(PlayerSecond& ps, Player& p, int tile) {
  if (tile != TILE_DEEP_WATER) return;
  // Pilots, passengers and flyers are spared; a mounted player is spared only if his mount is one
  // for the high seas.
  if (p.get_health(HN_PILOT) != 0 || p.get_health(HN_PASSENGER) != 0 || p.get_health(HN_FLYING) != 0) return;
  if (p.get_health(HN_MOUNTED) != 0 && mounts.is_high_seas(p.mount_id)) return;
  damage_from(ps.id, xdy(8, 5), ATTACKER_NONE, "high_seas");
}

void drowning(PlayerSecond& ps, Player& p, const SMap& level) {
  if (!level.will_drown(p.x, p.y) || !p.is_organic() || p.undead()) return;
  if (p.get_health(HN_PILOT) != 0 || p.get_health(HN_PASSENGER) != 0) return;
  // Floating or flying helps only while the carried weight does not encumber him; an overloaded
  // flyer still drowns. Pilots and passengers are spared whatever they carry.
  const bool held_up = p.get_health(HN_FLOATING) != 0 || p.get_health(HN_FLYING) != 0;
  if (held_up && !p.is_encumbered(player_inventories[ps.id].total_weight)) return;
  damage_from(ps.id, xdy(5, 6), ATTACKER_DROWNING, "drowning");
}

void the_void(PlayerSecond& ps, Player& p, int tile) {
  if (tile != TILE_VOID || p.get_health(HN_FLYING) != 0) return;
  damage_from(ps.id, VOID_DAMAGE, ATTACKER_ENVIRONMENT, "the_void");
  script_check_achievement(ps.id, "voiddeath");
}

}  // namespace

void apply_hazards(PlayerSecond& ps) {
  Player* p = ps.player();
  if (!p || p->is_dm()) return;
  SMap* level = get_loaded_map(p->map_level);
  if (level) {
    // Position and tile are read again for each hazard, so a later one judges the square he is on
    // by then.
    if (alive(ps)) lava(ps, *p, level->get_tile(p->x, p->y));
    if (alive(ps)) high_seas(ps, *p, level->get_tile(p->x, p->y));
    if (alive(ps)) drowning(ps, *p, *level);
    if (alive(ps)) the_void(ps, *p, level->get_tile(p->x, p->y));
  }
  if (!alive(ps)) return;
  if (ps.in_sunlight) {
    // The share is a whole-number division: a maximum of 100 gives 3 a second, and one of 20 would
    // give 0, so at least 1 is taken.
    damage_from(ps.id, std::max(1, p->get_hp_max() / SUNLIGHT_SHARE), ATTACKER_NONE, "sunlight");
    if (!alive(ps)) return;
  }
  if (p->undead() && curr_s % 3 == 1) {
    // Each silver piece costs one percent of the maximum: 4 pieces at a maximum of 350 take 14.
    // The product is formed in long long so that a huge maximum cannot overflow.
    const int n = worn_silver(*p);
    if (n > 0)
      damage_from(ps.id, static_cast<int>(std::max<long long>(1, static_cast<long long>(p->get_hp_max()) * n / 100)),
                  ATTACKER_NONE, "equipped silver");
  }
}

void minute_of_hunger(PlayerSecond& ps) {
  Player* p = ps.player();
  if (!p) return;
  if (!p->is_dm() && p->hp > 0 && p->is_organic()) {
    SMap* level = get_loaded_map(p->map_level);
    const bool ring = level && level->is_betting_ring();
    // Digestion pauses in a betting ring and for a subscriber on a house square he may use, but
    // the checks for overeating and starving below still run.
    if (!ring && !(p->subscriber && player_may_use_house_square(ps.id, p->x, p->y))) {
      p->digest();
      // Either stoned status makes him digest a second time in the same minute.
      if (p->get_health(HN_STONED) != 0 || p->get_health(HN_REALLY_STONED) != 0) p->digest();
    }
    if (p->is_full()) {
      // Hunger runs high when he is full and below 0 when he starves. The new value is at least
      // 200, above SICK_UNTIL_BELOW, so the sickness set below cannot end until hunger has dropped
      // further.
      p->hunger = static_cast<short>(SETTLED_HUNGER + int_rand(SETTLED_HUNGER));
      damage_from(ps.id, 1, ATTACKER_ENVIRONMENT, "vomiting");
      if (!(p = ps.player())) return;
      net.sckSend(ps.id, "M You vomit all over the place!");
      if (!p->undead()) {
        net.sckSend(ps.id, "M You're a little less bloated now, but still feel sick.");
        // -1 marks a sickness without a countdown; the branch below ends only a negative one, once
        // hunger is under 150.
        p->set_health(HN_SICK, -1);
      }
    } else if (p->hunger < SICK_UNTIL_BELOW && p->get_health(HN_SICK) < 0) {
      net.sckSend(ps.id, "M Your stomach feels better now. Maybe it's finally time for a meal.");
      p->set_health(HN_SICK, 0);
    } else if (p->hunger < 0) {
      net.sckSend(ps.id, "M %cYou are starving!", COLOUR_WARNING);
    }
    ps.full_sync = true;
  }
  // These reminders also reach dungeon masters and the dead, who skipped the hunger block. Only
  // one is sent, resurrection sickness first.
  if (p->get_health(HN_RES_SICKNESS) != 0 && server_config.get_int("resurrection_sickness") != 0) {
    net.sckSend(ps.id, "M %cYou should meditate at a shrine to cure your resurrection sickness.", COLOUR_WARNING);
  } else if (p->hp < 1 && p->lvl == 1 && PLAYER_LEVELS) {
    net.sckSend(ps.id, "M %cYou are dead! Press Alt-F1 to resurrect.", COLOUR_WARNING);
  }
}

void choke(PlayerSecond& ps) {
  // The caller must make sure the player exists; the pointer is not checked here.
  Player& p = *ps.player();
  if (p.get_health(HN_CHOKING) == 0) return;
  const int hp_max = p.get_hp_max();
  // The hit is the larger of a fifteenth of the maximum and 30% of what is already lost, so
  // choking speeds up. With a maximum of 150 it takes 10 at full health, 15 at 100 and 30 at 50.
  const double lost_share = (static_cast<double>(hp_max) - p.hp) * 0.3;
  const int fifteenth = hp_max / 15;
  const double damage = fifteenth > lost_share ? fifteenth : lost_share;
  // Meditation lets only one hit in four through.
  if (p.get_health(HN_MEDITATING) != 0 && int_rand(4) != 0) return;
  damage_from(ps.id, static_cast<int>(std::min<double>(damage, VOID_DAMAGE)), ATTACKER_ENVIRONMENT, "asphyxiation");
  Player* still = ps.player();
  // If he died wearing a cursed amulet, it is destroyed, not returned to his inventory.
  if (!still || still->hp >= 1 || !is_cursed(still->amulet)) return;
  still->amulet = 0;
  sync_arms(ps.id);
}

void suffer_poison(PlayerSecond& ps) {
  Player& p = *ps.player();
  if (tracing_active()) {
    TraceScope ts("suffer_poison", false);
    ts.log("PT id=%d checking poison", ps.id);
  }
  if (p.get_health(HN_POISONED) == 0 || p.get_health(HN_MEDITATING) != 0) return;
  // Poison does not hurt at or below this configured floor. The return also skips the cure draw,
  // so the poison stays.
  if (p.hp <= server_config.get_int("min_poison")) return;
  // 30% of the current hit points but at least 3: 50 lose 15, and 5 lose 3.
  const double damage = std::max(p.hp * 0.3, 3.0);
  damage_from(ps.id, static_cast<int>(damage), ATTACKER_NONE, "poison");
  Player* still = ps.player();
  if (!still) return;
  const int cure_chance = server_config.get_int("cure_poison_chance");
  // A setting of n gives one chance in n after each hit; 0 turns this cure off and also keeps
  // int_rand from being called with 0.
  if (cure_chance != 0 && int_rand(cure_chance) == 0) {
    send_message(ps.id, "The poison wears off.");
    still->set_health(HN_POISONED, 0);
    ps.statuses_changed = true;
  }
}
