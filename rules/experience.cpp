// Experience and levels: awards to players and creatures, the level check, and the shares
// of a party in experience and loot.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/skills_classes.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/creature_kind.h"
#include "rules/experience.h"
#include "services/database/happy_hour.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "services/server_flags.h"
#include "services/party_services.h"
#include "world/creatures/creature_numbers.h"

namespace {

// No creature's experience reaches this: an award that would is dropped whole.
constexpr int64_t XP_CEILING = 2000000000;
// Party members share what happens within their sight and this many squares more.
constexpr int PARTY_REACH = 6;

// A percentage step of an award, rounded half up.
int64_t percent_of(int64_t xp, double percent) { return static_cast<int64_t>(std::floor(xp * percent / 100 + 0.5)); }

int64_t player_award(Player& p, int64_t xp, bool ignore_race) {
  if (const race_struct* race = p.race_ptr(); race && !ignore_race) xp = percent_of(xp, race->reserved_percent);
  const int bonus = server_config.get_int("subscription_bonus_xp");
  if (bonus != 0 && p.subscriber) xp = percent_of(xp, 100.0 + bonus);
  // Within the ceiling, so the buffs' share of it stays a plain int.
  xp = std::clamp<int64_t>(xp, -XP_CEILING, XP_CEILING);
  return xp + buffs.get(p.my_buffs, BUFF_XP, static_cast<double>(xp));
}

// A monster's level follows its experience one level per award, up to the highest level.
int monster_award(Monster& m, int64_t xp) {
  const int max_level = server_config.get_int("max_monster_level");
  const int before = m.lvl;
  if (m.lvl < max_level) m.xp = clamp_to_int(m.xp + xp);
  int16_t level = 0;
  float percent = 0;
  xp_to_level(m.xp, level, percent);
  if (level > m.lvl) m.lvl = clamp_to_short(std::min<int>(m.lvl + 1, max_level));
  if (m.lvl <= before) return 0;
  m.level_up();
  const int evolve = server_config.get_int("evolve_level");
  return evolve != 0 && m.lvl >= static_cast<int64_t>(evolve) * (m.evo_lvl + 1) ? 2 : 1;
}

// A member who shares in what the slot player gains: alive, of the same party and LOTL
// choice, and near him.
bool shares_with(int member, const Player& looter, bool same_lotl) {
  Player* p = in_game_player(member);
  if (!p || p->party != looter.party || p->hp <= 0) return false;
  if (same_lotl && p->perks[PERK_LOTL] != looter.perks[PERK_LOTL]) return false;
  return within_range(p->x, p->y, p->map_level, looter.x, looter.y, looter.map_level, p->get_sight() + PARTY_REACH);
}

}  // namespace

int give_xp(int id, int base, XpAward award) {
  TraceScope ts("give_xp");
  ts.log("giving base xp %d to id=%d", base, id);
  int64_t xp = static_cast<int64_t>(base) * server_config.get_int("xp_multiplier");
  if (xp == 0) return 0;
  xp = static_cast<int64_t>(std::clamp<double>(static_cast<double>(xp) * happy_hour_multiplier, -4 * XP_CEILING,
                                               4 * XP_CEILING));
  Sentient* s = get_sent_ptr(id);
  Player* p = player_of(s);
  Monster* m = monster_of(s);
  if (!p && !m) return 0;
  if (p) xp = player_award(*p, xp, has_flag(award, XpAward::ignoring_race));
  if (s->xp >= XP_CEILING - xp) return 0;
  if (m) return monster_award(*m, xp);

  const int before = p->lvl;
  p->xp = clamp_to_int(p->xp + xp);
  if (has_flag(award, XpAward::announced) || p->is_dm())
    net.sckSend(id, "M You received %d experience point%s.", clamp_to_int(xp), xp == 1 ? "" : "s");
  const bool levelled = check_level(id);
  // The level-up hook may have done anything to the player.
  p = get_player_ptr(id, true);
  if (!p) return 0;
  if (levelled && server_config.is_true("fast_level_up") && (p->hp < p->get_hp_max() || p->mana < p->get_mana_max())) {
    p->hp = p->get_hp_max();
    p->mana = clamp_to_short(p->get_mana_max());
    p->energy = clamp_to_short(p->get_energy_max());
  }
  sync_stats(id);
  return p->lvl > before ? 1 : 0;
}

bool check_level(int slot) {
  TraceScope ts("chk_lvl");
  Player* p = get_player_ptr(slot, true);
  if (!p || !PLAYER_LEVELS || p->stat_orbs > 0) return false;
  int levels = 0;
  while (true) {
    if (max_level != 0 && p->lvl >= max_level) break;
    int16_t level = 0;
    float percent = 0;
    xp_to_level(p->xp, level, percent);
    if (level <= static_cast<int64_t>(p->lvl) - static_cast<int64_t>(get_remort_setting()) * p->remort_level) break;
    if (const int orbs = server_config.get_int("level_up_orbs"); orbs != 0) {
      // The points are spent later; spending them raises the level.
      p->stat_orbs = clamp_to_int(static_cast<int64_t>(p->stat_orbs) + orbs);
      if (server_config.is_true("fast_level_up"))
        net.sckSend(slot, "X %d %d", p->lvl, orbs);
      else
        net.sckSend(slot, "M %cYou feel experienced! You should meditate at a shrine on what you have learned.",
                    COLOUR_PROGRESS);
      sync_stats(slot);
      return true;
    }
    if (p->lvl >= SHRT_MAX) break;
    ++p->lvl;
    ++levels;
    net.sckSend(slot, "M %cYou have reached level %d!", COLOUR_PROGRESS, p->lvl);
  }
  if (levels == 0) return false;
  for (int i = 0; i < levels; ++i) script_level_up(slot);
  sync_stats(slot);
  return true;
}

void give_party_xp(int slot, int amount) {
  Player* p = get_player_ptr(slot, true);
  if (!p) return;
  const int n = party_services.count_members(slot, false);
  if (n <= 1) {
    if (p->hp > 0) give_xp(slot, amount, XpAward::quiet);
    return;
  }
  const int share = std::max(1, clamp_to_int(static_cast<int64_t>(amount) * n / (n + 1)));
  for (int member = 0; member < MAX_PLAYERS; ++member) {
    // An award may run the level-up hook, which may move or remove anybody.
    p = get_player_ptr(slot, true);
    if (!p) return;
    if (p->party >= 0 && shares_with(member, *p, true)) give_xp(member, share, XpAward::quiet);
  }
}

void divide_loot(int slot, const Item& item, int quantity) {
  Player* looter = get_player_ptr(slot, true);
  if (!looter || quantity < 1) return;
  const int n = party_services.count_members(slot, false);
  int rest = quantity;
  // Each member gets an equal share; the looter keeps what does not divide. Nothing is made.
  if (n > 1 && looter->party >= 0) {
    const int share = quantity / n;
    for (int member = 0; member < MAX_PLAYERS && share > 0; ++member) {
      if (member == slot || !shares_with(member, *looter, false) || rest < share) continue;
      give_item(member, item, share, false);
      rest -= share;
    }
  }
  give_item(slot, item, rest, false);
}

int get_remort_setting() { return server_config.get_int("remort"); }
