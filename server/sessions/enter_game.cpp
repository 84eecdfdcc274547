#include "server/sessions/enter_game.h"

#include <optional>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/data/spells.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/experience.h"
#include "rules/pets.h"
#include "server/sessions/account_stocks.h"
#include "rules/status_effects.h"
#include "server/database/connection.h"
#include "server/database/deliveries.h"
#include "server/database/late_deliveries.h"
#include "server/sessions/placement.h"
#include "services/database/happy_hour.h"
#include "services/database/queries.h"
#include "services/database/player_waits.h"
#include "services/database/subscriptions.h"
#include "services/accounts_file.h"
#include "services/game_clock.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "services/server_flags.h"
#include "social/clans.h"
#include "social/parties.h"
#include "social/parties.h"  // MAX_PARTY_SIZE
#include "social/ships.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

// The counter of tenths without an action: the player counts as lagging until he acts.
constexpr int LAG_UNTIL_FIRST_ACTION = 100;
// The client shows this reference value beside the stat value.
constexpr double STAT_REFERENCE = 66.7;

// A passenger whose ship still sails rejoins it; anyone else is placed anew. True when the
// player is aboard a ship.
bool settle_ship(int slot, Player& p) {
  TraceScope ts("settle ship");
  if (p.get_health(HN_PILOT) != 0) p.x = -1;
  ts.log("pilot=%d passenger=%d floating=%d", p.get_health(HN_PILOT), p.get_health(HN_PASSENGER),
         p.get_health(HN_FLOATING));
  if (p.get_health(HN_PASSENGER) == 0) return false;
  int level = 0, x = 0, y = 0;
  if (ships.get_ship_by_id(p.ship_id, &x, &y, &level)) {
    p.map_level = static_cast<short>(level);
    p.mov_to(x, y);
    ts.log("ship found for passenger");
    if (ships.find_ship_by_owner_name(p.name)) ships.retake_control(p.ship_id, slot);
    return true;
  }
  p.set_health(HN_PASSENGER, 0);
  p.set_health(HN_FLOATING, 0);
  p.ship_id = 0;
  ts.log("ship not found for passenger, resetting");
  p.x = -1;
  return false;
}

// The flag game's levels start everyone at the start position, outside any party.
void join_flag_game(Player& p) {
  const SMap* level = get_loaded_map(p.map_level);
  if (!level || !level->is_ctf()) return;
  p.party = -1;
  int x = 0, y = 0;
  if (level->find_start_position(x, y, -1, 0) == 0) p.mov_to(x, y);
}

// Statuses that do not survive a logout. True when the full moon turns the player into a
// werewolf once he is in.
bool clear_statuses(Player& p) {
  if (p.mount_id < 1) {
    p.mount_id = 0;
    p.set_health(HN_MOUNTED, 0);
    if (p.get_health(HN_FLYING) < 0) p.set_health(HN_FLYING, 0);
  }
  if (!p.dm) p.set_health(HN_INVISIBLE, 0);
  p.set_health(HN_HIDING, 0);
  p.set_health(HN_TRADING, 0);
  bool werewolf = false;
  if (moon_phase == FULL_MOON && world_time < DAWN)
    werewolf = p.get_health(HN_LYCANTHROPY) != 0;
  else
    p.set_health(HN_WEREWOLF_FORM, 0);
  if (p.dm) p.set_health(HN_CRIMINAL, 0);
  return werewolf;
}

std::string shown_name(const Player& p) {
  return clans.is_unratified(p.clan) ? p.name : p.mk_display_name();
}

// Sigils the player may no longer wear go back into his pack.
void return_unusable_sigils(int slot, Player& p) {
  bool changed = false;
  for (Item* sigil : {&p.sigil1, &p.sigil2, &p.sigil3}) {
    if (!sigil->isValid() || p.check_requirement(*sigil) == 0) continue;
    give_item(slot, *sigil, 1, 0);
    *sigil = Item();
    changed = true;
  }
  if (changed) sync_arms(slot);
}

// A party survives the logout only where it still means something: a flag-game team on a
// flag-game level, a players' party that has room.
void restore_party(int slot, Player& p) {
  if (p.party == -1) return;
  const SMap* level = get_loaded_map(p.map_level);
  const bool keep = p.party < FIRST_PLAYER_PARTY ? level && level->is_ctf()
                                                 : count_party_members(slot, true) <= MAX_PARTY_SIZE;
  if (!keep) {
    p.party = -1;
    return;
  }
  if (!party_member_left(-1, p.party)) {
    send_party_info(slot, false);
    send_current_party_info_to_new_member(slot);
  }
}

// What the database keeps of a player, read at his login on the database's thread.
struct LoginRecords {
  bool subscriber = false;
  std::optional<std::vector<std::string>> ignored;  // nothing when the read failed
  std::optional<std::vector<Delivery>> deliveries;  // for the post_login script
};

LoginRecords read_login_records(const std::string& account_of_character, const std::string& account) {
  LoginRecords r;
  r.subscriber = account_subscribes(account_of_character);
  r.deliveries = waiting_deliveries(account);
  std::optional<DbRows> rows = db_query("select igAcctName from ignorePlayer where igIgnorer='" + db_escape(account) + "'");
  if (!rows) return r;
  r.ignored.emplace();
  while (rows->next())
    if (std::optional<std::string> name = rows->column(0)) r.ignored->push_back(*name);
  return r;
}

// The end of the entry, once the database has answered (or at once without one): the
// post_login script sees what it keeps of him, and his deliveries as his login read them.
void finish_entering(int slot, std::optional<std::vector<Delivery>> deliveries) {
  // What his login could not read comes once the database answers.
  note_login_deliveries(slot, deliveries.has_value());
  {
    const LoginDeliveries waiting(slot, std::move(deliveries));
    script_post_login(slot);
  }
  // The script may have taken him out of the game.
  Player* p = in_game_player(slot);
  if (p && p->held_for_account()) send_message(slot, ACCOUNT_STOCKS_REASON);
  if (happy_hour_multiplier != 1.0f)
    net.sckSend(slot, "M %cIt's XP Happy hour (%.1fx xp) ... brought to you by %s!", COLOUR_HAPPY_HOUR,
                static_cast<double>(happy_hour_multiplier), happy_hour_sponsor.c_str());
}

// The subscription, the ignore list and the deliveries waiting for the account from the
// database, then the end of the entry. His lines wait for the answer meanwhile
// (player_waits.h).
void read_records_then_finish(int slot, Player& p) {
  p.subscriber = false;
  const std::string name = p.name;
  const bool asked = database_state() == DatabaseState::connected &&
                     ask_database_for_player<LoginRecords>(
                         slot, "login records",
                         [of_character = account_of_character(name), account = p.account_name] {
                           return read_login_records(of_character, account);
                         },
                         [slot, name](std::optional<LoginRecords> records) {
                           Player* q = in_game_player(slot);
                           if (!q || q->name != name) return;
                           if (records) q->subscriber = records->subscriber;
                           if (records && records->ignored)
                             q->ignore_list.insert(q->ignore_list.end(), records->ignored->begin(),
                                                   records->ignored->end());
                           else
                             writelog("failed to get ignore list on player load");
                           finish_entering(slot, records ? std::move(records->deliveries) : std::nullopt);
                         });
  if (!asked) finish_entering(slot, std::nullopt);
}

// A bind level on a flag-game level is no bind level. A level loaded only to find that out
// goes again.
void check_bind_level(Player& p) {
  const int n = p.bind_level;
  if (n < 0 || n >= num_levels) return;
  const bool was_loaded = get_loaded_map(n) != nullptr;
  if (!was_loaded) load_map(n, true, -1);
  const SMap* level = get_loaded_map(n);
  if (level && level->is_ctf()) p.bind_level = -1;
  if (!was_loaded && level) unload_map(n, 0);
}

void announce(int slot, Player& p, const std::string& program, bool aboard) {
  const std::string record = sprintf_to_string(
      "%s has joined the game (id=%d ip=%s ac=%s bin=%s hdd=%s lvl=%d).  %d player(s) online.\n", p.name.c_str(), slot,
      p.get_ip_subnet().c_str(), p.account_name.c_str(), program.c_str(), p.hdd.c_str(), p.lvl,
      count_players_online(true));
  if (take_record_line(slot, record.size())) log_record("%s", record.c_str());
  send_world_time(slot);
  send_title(slot);
  if (!is_hidden_dm(p) && load_pet(slot, -1) > 0) writelog("Pet load failed for %s", p.name.c_str());
  send_player_joined(slot, true);
  send_motd(slot);
  note_griefer_position(slot);
  check_griefer(slot);
  check_level(slot);
  if (aboard) send_ship_health(slot);
}

}  // namespace

void send_start_of_game(int slot) {
  Player& p = player_table[slot];
  net.sckSend(slot, "INIT %d %d %d %d %d %d %d %d %s %c %d %d", slot, p.dm ? 1 : 0, PERMADEATH ? 1 : 0,
              server_config.get_int("class_cap") > 0 ? 1 : 0, get_skill_cap(slot), server_config.get_int("remort"),
              server_config.is_true("selective_cap") ? 1 : 0, server_config.get_int("stat_cap"),
              shown_name(p).c_str(), p.gender, p.race, p.cls);
  sync_stats(slot);
  net.sckSend(slot, "%d", p.get_sight());
  net.sckSend(slot, "p %d 0 %d %f %f %d %d %d %d %d %d", PLAYER_LEVELS ? 1 : 0, PERMADEATH ? 1 : 0,
              static_cast<double>(STAT_VALUE), STAT_REFERENCE, max_level, server_config.get_int("level_up_orbs"),
              enforced_pvp ? 1 : 0, enforced_pvp_min_level, disable_level_req ? 1 : 0,
              server_config.is_true("dungeon_flying") ? 1 : 0);
  sync_arms(slot);
  net.sckSend(slot, p.mk_skills_string(false));
  net.sckSend(slot, p.mk_skills_string(true));
  std::string line;
  for (const Item& bind : p.item_binds) line += bind.str() + " ";
  net.sckSend(slot, line);
  line.clear();
  for (int spell : p.spell_binds) append_format(line, "%d ", spell);
  net.sckSend(slot, line);
  line.clear();
  for (int spell = 0; spell < spells.get_num_spells(); ++spell)
    if (p.has_spell(spell)) append_format(line, "%d ", spell);
  net.sckSend(slot, line);
}

bool enter_game(int slot, bool new_character, const std::string& program) {
  Player& p = player_table[slot];
  const bool aboard = settle_ship(slot, p);
  if (!place_entering_player(slot, new_character)) return false;
  join_flag_game(p);
  const bool turns_werewolf = clear_statuses(p);
  p.clan = clans.get_clan_name(p.name);
  TraceScope ts("enter game");
  ts.log("player %d will start at %d %d %d. dm=%d", slot, p.x, p.y, p.map_level, p.dm ? 1 : 0);

  send_start_of_game(slot);
  p.in_use = true;
  // He stands on his square from now on: others can find him there before he first moves,
  // and a step of his onto another's square bounces him back to it, never to a square he
  // never stood on.
  if (SMap* level = get_loaded_map(p.map_level)) level->set_sent_data(p.x, p.y, slot, p.code, &p);
  p.bounce_x = p.x;
  p.bounce_y = p.y;
  p.bounce_tenths = 0;
  return_unusable_sigils(slot, p);
  if (p.get_health(HN_POLYMORPHED) != 0) sync_polymorph(slot);
  sync_health(slot);
  announce(slot, p, program, aboard);

  p.lag_count = LAG_UNTIL_FIRST_ACTION;
  if (turns_werewolf) polymorph_player_into_werewolf(slot);
  restore_party(slot, p);
  check_bind_level(p);
  read_records_then_finish(slot, p);
  return true;
}
