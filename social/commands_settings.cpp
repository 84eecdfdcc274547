/*
 * Lets players change their own settings, from bind level and title to PvP and weapon display. A
 * command reads its words from the context, makes the tests it needs, and writes to the Player
 * directly or through a helper such as set_player_title. PvP and LOTL share one reader of switch
 * words, and a word it does not know makes them report the current state. Changes of PvP flag and
 * weapon display are synced for the player first and then shown to the others.
 */
#include "social/commands_settings.h"

#include <string>
#include <vector>

#include "actions/player_titles.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/items/base_codes.h"
#include "common/items/item.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/health.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_edits.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// The custom title certificate of the shoppe (0x812).
const Item TITLE_CERTIFICATE(BASE_TITLE_CERTIFICATE);
constexpr size_t MAX_CUSTOM_TITLE = 22;

// The switch words "pvp" and "lotl" share.
enum class Switch { on, off, other };
// Upper case is not accepted: "On" and an empty word both give other.
Switch read_switch(const std::string& word) {
  if (word == "1" || word == "on") return Switch::on;
  if (word == "0" || word == "off") return Switch::off;
  return Switch::other;
}

// The others see his flag, his weapons, his name's colour change.
void show_to_everyone(int id) {
  Player* p = in_game_player(id);
  if (p) update_everyones_fov(p, p->x, p->y, p->map_level);
}

// n counts only skills above 0, starting at 1. With raw skills 0, 5, 0, 2, the code S2 means the
// second trained skill, and its index 3 is what gets passed on. An n of 0 or -1 matches nothing.
void set_skill_title(int id, const Player& p, int n) {
  int k = 0;
  for (int skill = 0; skill < sc.max_skills(); ++skill) {
    if (p.get_raw_skill(skill) > 0.0f && ++k == n) {
      set_player_title(id, "S", skill);
      return;
    }
  }
  send_message(id, "Skill title not found. Use /titles to find out what titles are available.");
}

void set_custom_title(int id, const Player& p, int n) {
  std::vector<std::string> fields;
  if (!p.title.empty()) split(p.title, "::", fields);
  const int count = static_cast<int>(fields.size());
  // Two fields with the second one empty count as no title at all, and both branches below refuse
  // them.
  const bool empty_only_title = count == 2 && fields[1].empty();
  // Fields are numbered from 0, and field 0 cannot be chosen here: three fields allow an n of 1 or
  // 2. A title without a separator gives one field, and the next branch takes it as number 1.
  if (!empty_only_title && count >= 2 && n > 0 && n < count) {
    set_player_title(id, "C", n);
  } else if (!empty_only_title && !p.title.empty() && n == 1) {
    set_player_title(id, "C", 1);
  } else {
    send_message(id, "Custom title not found. Use /titles to find out what titles are available.");
  }
}

void tell_pvp_state(int id, const Player& p) {
  net.sckSend(id, "M You are %sflagged for PVP.", p.pvp ? "" : "NOT ");
  send_message(id, "To flag your self for PvP, use \"/pvp 1\".");
  net.sckSend(id,
              "M To turn PVP off, use \"/pvp 0\". You may only do this after not participating in PVP combat for %d "
              "minutes.",
              server_config.get_int("pvp_cooloff") / 60);
}

void pvp_off(int id, Player& p) {
  if (!p.pvp) {
    send_message(id, "You are already not flagged for PvP combat.");
  } else if (p.cooloffs[CO_PVP] != 0) {
    net.sckSend(id, "M You must wait another %d minutes before you can turn PVP off!", p.cooloffs[CO_PVP] / 60);
  } else if (p.get_health(HN_CRIMINAL) != 0) {
    send_message(id, "You can't turn off PVP when you are a criminal!");
  } else {
    p.pvp = false;
    send_message(id, "You have elected not to participate in PVP.");
    sync_stats(id);
    show_to_everyone(id);
  }
}

}  // namespace

void cmd_bind_to_level(CommandContext& ctx) {
  Player& p = ctx.player;
  const SMap* map = get_loaded_map(p.map_level);
  if (!map || !map->is_bindable() || map->is_ctf()) {
    send_message(ctx.id, "You can't bind to this level.");
    return;
  }
  set_bind_level(ctx.id, p.map_level);
  net.sckSend(ctx.id, "M Your town portals will now open in %s, and you will be resurrected here.",
              map->get_name().c_str());
  // Done after the bind level has moved, so that no portal opened under the old binding stays.
  delete_all_portals(ctx.id);
}

void cmd_choose_title(CommandContext& ctx) {
  const Player& p = ctx.player;
  const std::string code = next_word(ctx);
  if (code.empty()) {
    send_message(ctx.id, "Usage: /settitle <code>");
    send_message(
        ctx.id,
        "Use the /titles command to find out what titles are available, and what code you need to set that title.");
    return;
  }
  // The number after the letter; 0, which no title has, when it holds none.
  const int n = code.size() > 1 ? leading_int(code.substr(1), 0) : -1;
  // Only the first character picks the kind, in either case, and the number follows it: "s12" is S
  // and 12. A bare letter gives -1, which fits no title. For D the number is ignored.
  switch (to_upper(code.substr(0, 1))[0]) {
    case 'D':
      set_player_title(ctx.id, "D", 0);
      break;
    case 'S':
      set_skill_title(ctx.id, p, n);
      break;
    case 'C':
      set_custom_title(ctx.id, p, n);
      break;
    default:
      send_message(ctx.id, "Invalid title code. Use /titles to find out what titles are available.");
  }
}

void cmd_add_custom_title(CommandContext& ctx) {
  Player& p = ctx.player;
  const bool free = p.dm;
  if (!free && get_player_item_qty(ctx.id, TITLE_CERTIFICATE) < 1) {
    send_message(ctx.id, "Requires the 'custom title certificate' available from the shoppe!");
    return;
  }
  std::string title;
  // Joining the words again leaves one space between them, whatever the player typed.
  for (std::string word = next_word(ctx); !word.empty(); word = next_word(ctx)) title += (title.empty() ? "" : " ") + word;
  if (title.empty()) {
    send_message(ctx.id, "usage: customtitle title");
    return;
  }
  std::string letters = title;
  // Works on a copy, where a letter stands in for each space so that the test lets spaces through.
  // Colons still fail it, which keeps "::", the separator of the title list, out of a title.
  for (char& ch : letters)
    if (ch == ' ') ch = 'A';
  if (!is_alphanumeric(letters)) {
    send_message(ctx.id, "Alphanumeric & spaces only!");
    return;
  }
  if (title.size() > MAX_CUSTOM_TITLE) {
    send_message(ctx.id, "Maximum 22 characters!");
    return;
  }
  // Copied now so that the log line does not read the player again after the calls below.
  const std::string name = p.name, account = p.account_name;
  // The certificate is taken only when the title was added.
  if (!add_player_title(ctx.id, title)) return;
  if (!free) remove_item(ctx.id, TITLE_CERTIFICATE, 1, false);
  writelog2(name + " (ac=" + account + ") set custom title to [" + title + "]");
}

void cmd_switch_pvp(CommandContext& ctx) {
  Player& p = ctx.player;
  if (enforced_pvp) {
    net.sckSend(ctx.id,
                "M %cThis server has enforced PvP after level %d, making this command redudant once you hit level %d!",
                COLOUR_RED, enforced_pvp_min_level, enforced_pvp_min_level);
    // Below the minimum level the notice is sent and the ordinary switch still works: with a
    // minimum of 10, level 9 goes on and level 10 stops here.
    if (p.lvl >= enforced_pvp_min_level) {
      send_message(ctx.id, "You are flagged for pvp, This cannot be disabled.");
      return;
    }
  }
  const int pvp_level = server_config.get_int("pvp_level");
  if (pvp_level < 1) {
    send_message(ctx.id, "Server not configured for PvP combat.");
    return;
  }
  if (p.lvl < pvp_level) {
    net.sckSend(ctx.id, "M Level %d required to elect into PvP combat!", pvp_level);
    return;
  }
  switch (read_switch(next_word(ctx))) {
    case Switch::on:
      if (p.pvp) {
        send_message(ctx.id, "You are already flagged for PvP combat.");
        return;
      }
      p.pvp = true;
      send_message(ctx.id, "You may now engage in PvP combat!");
      sync_stats(ctx.id);
      show_to_everyone(ctx.id);
      return;
    case Switch::off:
      pvp_off(ctx.id, p);
      return;
    case Switch::other:
      tell_pvp_state(ctx.id, p);
  }
}

void cmd_switch_living_off_the_land(CommandContext& ctx) {
  Player& p = ctx.player;
  if (server_config.is_true("enforced_lotl")) {
    send_message(ctx.id, "LOTL is enforced on this server!");
    return;
  }
  bool& lotl = p.perks[PERK_LOTL];
  switch (read_switch(next_word(ctx))) {
    case Switch::on:
      // Turning it on needs a fresh character: level 1, no xp, nothing picked up. Turning it off
      // has no such test, so a player who does that later on cannot come back.
      if (lotl) {
        send_message(ctx.id, "You are already flagged for LOTL.");
      } else if (p.lvl == 1 && p.xp == 0 && !p.picked_up_items) {
        lotl = true;
        send_message(ctx.id, "LOTL has been enabled!");
      } else {
        net.sckSend(ctx.id,
                    "M Your level and/or XP is too high, or maybe you have picked up items. That means it's too late "
                    "for you to go LOTL!");
      }
      return;
    case Switch::off:
      if (!lotl) {
        send_message(ctx.id, "You are already not flagged for LOTL.");
      } else {
        lotl = false;
        send_message(ctx.id, "You have elected not to participate in LOTL.");
      }
      return;
    case Switch::other:
      net.sckSend(ctx.id, "M You are %sflagged for LOTL.", lotl ? "" : "NOT ");
      send_message(ctx.id, "To flag your self for LOTL, use \"/lotl 1\". You must be level 1 and have ZERO xp!");
      send_message(ctx.id, "To turn LOTL off, use \"/lotl 0\".");
  }
}

void cmd_switch_auto_pickup(CommandContext& ctx) {
  Player& p = ctx.player;
  bool usage = ctx.args.empty();
  if (!usage) {
    const std::string word = next_word(ctx);
    // A word that is neither on nor off is read as a number: "1" and "0" count, while "2" or plain
    // text leads to the usage line and leaves the setting alone.
    const int n = word == "on" ? 1 : word == "off" ? 0 : leading_int(word, -1);
    if (n == 1 || n == 0)
      p.auto_pickup = n == 1;
    else
      usage = true;
  }
  if (usage) send_message(ctx.id, "Usage: /autopickup [1|0|on|off]");
  // Sent in every case, so the bare command also reports the setting.
  send_message(ctx.id, std::string("Auto pickup from searching furniture (but not chests & corpses) is ") +
                           (p.auto_pickup ? "on" : "off"));
}

void cmd_toggle_weapon_display(CommandContext& ctx) {
  Player& p = ctx.player;
  bool& hidden = p.perks[PERK_DONT_SHOW_WEAPONS];
  // The perk means hidden, so true hides the weapons. The flip comes first because the calls below
  // pass on the new state.
  hidden = !hidden;
  send_message(ctx.id, std::string(hidden ? "Hiding" : "Showing") + " visible weapons.");
  sync_all(ctx.id);
  show_to_everyone(ctx.id);
}
