// A player's hit points fall only here; below 1 he dies: his ship, gold and corpse, his
// statuses and bonuses, and, under permanent death, the stone that saves him or the end.
#include <string>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/encoding.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/deaths.h"
#include "rules/pets.h"
#include "rules/queued_casts.h"
#include "services/ctf_services.h"
#include "services/inventory.h"
#include "services/merchant_services.h"
#include "services/messages.h"
#include "services/party_services.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "services/ship_services.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/player.h"
#include "world/levels/cmap.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/view_lines.h"

namespace {

// Characters of this level or more who die for good are remembered on the scoreboard.
constexpr int SCOREBOARD_LEVEL = 25;

// The text the party (or, under permanent death, everybody) is told of the death.
std::string death_news(const Player& p, int killer_id, bool telefrag, const std::string& killer_name) {
  if (killer_id == ATTACKER_DROWNING) return sprintf_to_string("%c%s has drowned!", COLOUR_DEATH, p.name.c_str());
  return sprintf_to_string("%c%s has died, %s by %s!", COLOUR_DEATH, p.name.c_str(), telefrag ? "telefragged" : "killed",
                           killer_name.c_str());
}

// The pilot's ship sinks with him when he sailed alone; otherwise the first other player
// aboard takes the helm.
void abandon_ship(int slot, Player& p) {
  if (p.get_health(HN_PILOT) == 0) return;
  const std::optional<ShipState> ship = ship_services.find(p.ship_id);
  const int aboard = ship ? ship->aboard : 0;
  if (aboard == 1) {
    ship_services.remove(p.ship_id);
    return;
  }
  for (int other = 0; aboard > 1 && other < MAX_PLAYERS; ++other) {
    const Player* o = in_game_player(other);
    if (other == slot || !o || o->ship_id != p.ship_id) continue;
    ship_services.change_pilot(p.ship_id, other);
    return;
  }
}

bool drops_gold(Player& p, int killer_id) {
  const int level = server_config.get_int("drop_gold_level");
  if (p.has_buff_effect(BUFF_CASH4DMG) || level == 0 || p.lvl < level) return false;
  return !is_player_id(killer_id) || p.get_health(HN_CRIMINAL) != 0;
}

// The gold and the corpse left on the square, where anything can lie.
void leave_remains(int slot, Player& p, int killer_id, bool telefrag) {
  SMap* map = get_loaded_map(p.map_level);
  if (!map || map->is_wet(p.x, p.y) || map->is_arena() || map->feature_is_hook(p.x, p.y) ||
      map->get_tile(p.x, p.y) == TILE_VOID)
    return;
  if (drops_gold(p, killer_id)) {
    Item cursed(BASE_GOLD_COINS), visible(BASE_GOLD_COINS);
    set_as_cursed(cursed);
    set_visible_curse(visible);
    for (const Item& gold : {Item(BASE_GOLD_COINS), cursed, visible}) {
      const int held = player_inventories[slot].get_qty(gold);
      if (held < 1) continue;
      map->add_item(p.x, p.y, held, gold, true, game_time, "");
      remove_item(slot, gold, held, false);
    }
  }
  if (!telefrag)
    map->add_item(p.x, p.y, 1, Item(p.is_vampyric() ? BASE_VAMPIRE_CORPSE : BASE_CORPSE), true, game_time, "");
}

// Statuses, bonuses, buffs and pending casts end with the life; so do summons and trades.
void clear_the_living(int slot, Player& p) {
  ctf_services.drop_flags(slot);
  p.reset_health_keep(true);
  p.clear_bonuses();
  p.clear_buffs();
  p.queued_casts.clear();
  // A cursed amulet (it chokes its wearer) comes off with the death.
  if (is_cursed(p.amulet)) {
    p.amulet = Item();
    sync_arms(slot);
  }
  remove_summons(slot);
  merchant_services.end_session(slot);
}

// Under permanent death: true when a resurrection stone saved him.
bool saved_by_stone(int slot, Player& p) {
  ItemList& pack = player_inventories[slot];
  if (pack.get_qty(make_unbreakable_life_token()) > 0) {
    // Kept: it saves him every time.
  } else if (pack.get_qty(make_life_token()) > 0) {
    remove_item(slot, make_life_token(), 1, false);
  } else {
    return false;
  }
  sync_all(slot);
  send_message(slot, "Permanent death saved by a resurrection stone!");
  give_item(slot, make_saved_token(), 1, true);
  writelog("%s saved by stone (xp=%d lvl=%d ac=%s)", p.name.c_str(), p.xp, p.lvl, p.account_name.c_str());
  return true;
}

void die_for_good(int slot, Player& p, int killer_id, bool telefrag, const std::string& killer_name) {
  if (p.lvl >= SCOREBOARD_LEVEL) add_to_scoreboard(p.name, p.xp, p.lvl, p.age, killer_name);
  if (server_config.get_int("show_deaths") != 0) {
    const std::string news = death_news(p, killer_id, telefrag, killer_name);
    for (int other = 0; other < MAX_PLAYERS; ++other)
      if (other != slot && in_game_player(other) && !same_party(slot, other)) send_message(other, news);
  }
  do_permadeath(slot, true);
}

}  // namespace

// The attacker's code plays no part: the "D" line names the attacker by id and name.
void damage_player(int player_id, int damage, int attacker_id, int, const std::string& attacker_name, int attack_type,
                   int death_kind) {
  Player* p = player_id < FIRST_SENTIENT_ID ? get_player_ptr(player_id, true) : nullptr;
  if (!p) return;
  if (damage < 0) damage = 0;
  const bool was_alive = p->hp >= 1;
  p->hp = clamp_to_int(static_cast<long long>(p->hp) - damage);
  Sentient* attacker = get_sent_ptr(attacker_id);
  net.sckSend(player_id, "D %d %d %d %s %d %d %d %d %d %d %s %d", damage, attacker_id, 0, add_us2(attacker_name).c_str(),
              death_kind, attack_type, p->hp, p->mana, p->rage, p->energy,
              encode_b222(attacker ? get_sent_status_bits(attacker) : 0).c_str(), attacker ? attacker->direction : 0);
  // Only the blow that ends a life kills: a dead player hit again is only told of it.
  if (was_alive && p->hp < 1) {
    const bool telefrag = death_kind == SD_TELEFRAG;
    if (p->party >= 0) {
      const std::string news = death_news(*p, attacker_id, telefrag, attacker_name);
      for (int other = 0; other < MAX_PLAYERS; ++other)
        if (other != player_id && same_party(player_id, other)) send_message(other, news);
    }
    kill_player(player_id, attacker_id, telefrag, attacker_name);
    if (attacker_id == ATTACKER_DROWNING) script_check_achievement(player_id, "drowned");
  }
  if (damage > 0) party_services.send_info(player_id, false);
  if (attacker_id >= 0)
    if (Player* still = get_player_ptr(player_id, true)) still->cooloffs[CO_COMBAT] = common_config.get_int("combat_cooloff");
}

void kill_player(int player_id, int killer_id, bool telefrag, const std::string& killer_name) {
  TraceScope ts("kill_player");
  Player* pp = get_player_ptr(player_id, true);
  if (!pp) return;
  Player& p = *pp;
  abandon_ship(player_id, p);
  const bool autores = p.get_health(HN_AUTORES) != 0;
  p.killer_id = killer_id;
  p.energy = 0;
  p.ship_id = 0;
  p.mana = 0;
  p.extinguish_torch();
  p.rage = 0;
  p.hunger = 500;
  leave_remains(player_id, p, killer_id, telefrag);
  if (p.has_buff_effect(BUFF_CASH4DMG)) {
    const Item gold(BASE_GOLD_COINS);
    const int lost = remove_item(player_id, gold, player_inventories[player_id].get_qty(gold), false);
    writelog("%s died with cash4dmg buff: %d gp lost", p.name.c_str(), lost);
  }
  clear_the_living(player_id, p);

  if (PERMADEATH && !autores && !is_arena_level(p.map_level) && !p.is_dm() && !saved_by_stone(player_id, p))
    die_for_good(player_id, p, killer_id, telefrag, killer_name);
  if (!p.permadeath_delete) sync_all(player_id);
  if (is_player_id(killer_id))
    if (Player* killer = get_player_ptr(killer_id, true))
      writelog("%s (%d) has been killed by %s (%d)", p.name.c_str(), p.lvl, killer->name.c_str(), killer->lvl);
  if (!p.permadeath_delete && p.lvl == 1 && PLAYER_LEVELS && !autores)
    net.sckSend(player_id, "M %cYou have died! Press Alt-F1 to resurrect.", COLOUR_DEATH);
  recover_ammo(&p);
  if (autores) res_player(player_id, Resurrection::with_a_third);
}
