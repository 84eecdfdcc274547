#include "server/sessions/leaving.h"

#include <string>

#include "actions/deliveries.h"
#include "common/id_pool.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/experience.h"
#include "rules/pets.h"
#include "server/sessions/account_stocks.h"
#include "server/world_save.h"
#include "services/database/kills.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "services/server_flags.h"
#include "services/server_levels.h"
#include "services/server_state.h"
#include "social/ctf.h"
#include "social/merchant_lists.h"
#include "social/parties.h"
#include "social/ships.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/creatures/player_file.h"
#include "world/levels/creature_level.h"
#include "world/levels/level_edits.h"
#include "world/levels/level_life.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/levels/square_sharing.h"
#include "world/view/field_of_view.h"
#include "world/view/view_lines.h"

namespace {


std::string players_folder() { return get_server_dir_path("splayers", ""); }

// An instance the leaver owns passes to a party member still on line, so that it stays
// alive for the party.
void hand_over_instances(int slot, const Player& p) {
  if (p.party < FIRST_PLAYER_PARTY) return;
  for (int other = 0; other < MAX_PLAYERS; ++other) {
    if (other == slot || !same_party(slot, other)) continue;
    ServerLevels& table = server_levels();
    for (int n = FIRST_INSTANCE_LEVEL; n < table.count(); ++n)
      if (LevelLife* life = table.map(n) ? table.life(n) : nullptr; life && life->map_owner == p.name)
        life->map_owner = player_table[other].name;
    return;
  }
}

// The pilot's ship goes with him when he sails alone; otherwise the first other player
// aboard takes the helm.
void leave_ship(int slot, Player& p) {
  if (p.get_health(HN_PILOT) == 0) return;
  const int aboard = ships.count_players_aboard(p.ship_id);
  if (aboard == 1) {
    ships.remove_ship(p.ship_id);
    return;
  }
  if (aboard < 1) return;
  for (int other = 0; other < MAX_PLAYERS; ++other) {
    const Player* o = in_game_player(other);
    if (other == slot || !o || o->ship_id != p.ship_id) continue;
    ships.change_ownership(p.ship_id, other);
    break;
  }
  p.set_health(HN_PASSENGER, -1);
  p.set_health(HN_PILOT, 0);
}

// The path of the file he left with, waiting to be written; empty when it could not be
// handed over.
std::string save_leaver(int slot, Player& p) {
  // Goods put up for a trade that never happened go back to their owner.
  if (p.get_health(HN_TRADING) != 0) {
    give_trade_items(slot, slot, true);
    trade_baskets[slot].clear();
  }
  p.cached_title = get_player_title(slot);
  // His file waits with the rest of the next save point, which the pass makes when it
  // ends: nothing is written on the loop, and whatever he moved between himself and the
  // world is written on both sides at once.
  if (plr::save(p, &player_inventories[slot], players_folder()) != 0) return "";
  return player_file_path(players_folder(), p.name);
}

// True when a creature came or went with him: his pet, his summons, one he possessed.
bool release_creatures(int slot, Player& p) {
  bool released = false;
  if (p.pet_id > -1) {
    save_pet(slot);
    remove_mob(p.pet_id, 1);
    released = true;
  }
  if (remove_summons(slot) > 0) released = true;
  // A creature the staff member possessed lives on by itself, back on its square.
  if (Monster* m = monsters.get_by_id(p.possessed_id)) {
    m->possessor_id = -1;
    if (CreatureLevel* level = get_creature_level(m->map_level)) level->set_sent_data(m->x, m->y, m->id, m->code, m);
    released = true;
  }
  return released;
}

// The others learn that he left. Those on his level see a whole view again when the leave
// changed more of it than his own presence (`level_changed`); otherwise whoever was shown
// him is told he is gone, and nothing else is made again.
void tell_the_others(int slot, const Player& p, bool announce, bool level_changed) {
  const bool silent = p.dm && p.dm_invisible;
  const std::string notice = sprintf_to_string("M %c%s has left the game.", COLOUR_DEFAULT, p.name.c_str());
  // Said within his budget of emotes, as his coming was (he is out of the game already).
  const bool told = announce && !silent && count_players_online(true) > 0 && take_emote_line(slot, notice.size());
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    Player* other = in_game_player(i);
    if (!other) continue;
    if (told) net.sckSend(i, notice);
    if (level_changed && other->map_level == p.map_level)
      compute_and_send_fov(other, 0, 0, 0);
    else if (other->view_map.erase(slot) > 0)
      net.sckSend(i, creature_gone_line(slot));
    // An invitation from this slot must not pass to whoever takes the slot next.
    if (other->party_invite_from == slot) other->party_invite_from = -1;
    if (other->clan_invite_from == slot) other->clan_invite_from = -1;
  }
}

}  // namespace

void eject_player(int slot) {
  if (slot < 0 || slot >= MAX_PLAYERS) return;
  Player& p = player_table[slot];
  if (p.leaving) return;
  if (p.cooloffs[CO_COMBAT] == 0 || p.dm || p.permadeath_delete || is_turn_based() || is_single_player()) {
    remove_player(slot, Removal::announced | Removal::saved);
    return;
  }
  // Pulling the plug in a fight must not save the character: he stays a while, unreachable.
  p.leaving = true;
  p.cooloffs[CO_LINK_GRACE] = LINK_DEAD_SECONDS;
  net.close_connection(slot);
}

void quit_game(int slot) {
  TraceScope ts("process_packet");
  ts.log("plyr %d quit!", slot);
  eject_player(slot);
}

namespace {

// The line says he is gone for good: once the file he left with is on disk.
void log_removal(int slot, const Player& p, bool in_full, int online, const std::string& saved_file) {
  const std::string line =
      in_full ? sprintf_to_string("%s (id=%d, ip=%s, ac=%s, lvl=%d) quit/removed. %d player(s) online.", p.name.c_str(),
                                  slot, p.get_ip_subnet().c_str(), p.account_name.c_str(), p.lvl, online)
              : sprintf_to_string("%s (id=%d) quit/removed. %d player(s) online.", "UNKNOWN", slot, online);
  // The line of a removal that saved or deleted a file waits until that is on disk. A
  // connection that never entered the game is his to repeat at will: its line counts
  // against his budget. A character's leaving is a record the staff keep, within his
  // account's records of the minute.
  if (in_full && !take_record_line(slot, line.size())) return;
  if (!saved_file.empty())
    log_when_saved(saved_file, line);
  else if (!in_full)
    writelog("%s", line.c_str());
  else
    log_record("%s", line.c_str());
}

// Whether a removal writes its line to the log.
enum class RemovalLine { written, withheld };

void remove_slot(int slot, Removal how, RemovalLine line) {
  if (slot < 0 || slot >= MAX_PLAYERS || player_ids.is_free(slot)) return;
  Player& p = player_table[slot];
  net.close_connection(slot);
  if (p.permadeath_delete) how = Removal::quiet;
  const bool announce = has_flag(how, Removal::announced);
  // A flag dropped on his level of the flag game, or his ship gone, changes what the
  // others there see.
  const SMap* level_left = get_loaded_map(p.map_level);
  bool level_changed = (level_left && level_left->is_ctf()) || p.get_health(HN_PILOT) != 0;
  hand_over_instances(slot, p);
  drop_ctf_flags(slot);
  leave_ship(slot, p);
  std::string saved_file = p.in_use && has_flag(how, Removal::saved) ? save_leaver(slot, p) : "";
  if (p.in_use) release_account_from_stocks(slot);
  player_ids.release(slot);
  // Whoever shares his square keeps it.
  if (p.in_use) leave_square(p, p.map_level);
  player_inventories[slot].clear();
  if (release_creatures(slot, p)) level_changed = true;
  if (delete_all_portals(slot) > 0) level_changed = true;
  end_merchant_session(slot);

  const bool was_in_game = p.in_use;
  p.in_use = p.entered = p.leaving = p.awaiting_file = false;
  if (p.permadeath_delete) {
    // Gone for good once the file's removal is on disk (handed over already when he
    // deleted himself).
    if (!p.file_deleted) p.delete_plr_file(players_folder());
    saved_file = player_file_path(players_folder(), p.name);
  }
  const int online = count_players_online(true);
  if (shutdown_when_empty && online == 0) quit_flag = 1;
  party_member_left(slot, p.party);
  // Only a character who was in the game has left it: a connection that never logged in
  // was never announced.
  tell_the_others(slot, p, announce && was_in_game, level_changed);
  if (line == RemovalLine::written) log_removal(slot, p, announce && was_in_game, online, saved_file);
  update_kills(slot);
  if (following_dm == slot) following_dm = -1;
}

}  // namespace

void remove_player(int slot, Removal how) { remove_slot(slot, how, RemovalLine::written); }

void drop_connection(int slot) {
  if (slot < 0 || slot >= MAX_PLAYERS) return;
  if (player_table[slot].in_use) {
    remove_player(slot, Removal::quiet);
    return;
  }
  remove_slot(slot, Removal::quiet, RemovalLine::withheld);
}
