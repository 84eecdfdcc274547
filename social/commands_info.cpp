/*
 * Turns player records into text for the sender, either as single chat lines or, for titles and
 * ears, as one string sent as an announcement. The player list walks the slot table and picks one
 * of three layouts by the viewer's rank and the command word. Titles and achievements call script
 * hooks, so the title list copies what it needs from the record before the first call and looks
 * the sender up again before it answers.
 */
#include "social/commands_info.h"

#include <string>
#include <utility>
#include <vector>

#include "common/data/buffs.h"
#include "common/data/skills_classes.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "platform/gcc_false_alarms.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "services/staff_lists.h"
#include "social/clans.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

// Idle this long, a player shows as away.
constexpr int AFK_SECONDS = 300;
// A line of the ordinary list holds this many players.
constexpr int WHO_PER_LINE = 4;
// The level name the dungeon master's form shows is cut to this length.
constexpr size_t WHO_LEVEL_NAME = 9;
// An ear token: a token of this material, whose name is the ear's text.
constexpr int EAR_MATERIAL = 9;

// Indexed by perk number, so the order must follow the perk constants. Leaving out an entry would
// shift the later names and leave a null pointer at the end.
const char* const PERK_NAMES[PERK_MAX_PERKS] = {
    "Lycanthropy immunity", "Dual wield",       "Block",        "Heavy armour affinity", "No 2H melee weapons",
    "Living off the land",  "Leeching attacks", "Rage -> MR",   "Detect chest traps",    "Drunken immunity",
    "Mithril affinity",     "Undead",           "Inorganic",    "Infravision",           "No mana",
    "Immunity to res sickness", "Hiding weapons", "Vampire"};

// Empty when the level is not loaded.
std::string level_name(int level) {
  const SMap* map = get_loaded_map(level);
  return map ? map->get_name().substr(0, WHO_LEVEL_NAME) : std::string();
}

std::string who_status(const Player& p, bool viewer_is_dm) {
  // The timer counts seconds: 299 shows nothing, 300 is away, and 754 reads "(idle 12 min)" to a
  // dungeon master.
  if (p.move_timer < AFK_SECONDS) return "";
  return viewer_is_dm ? " (idle " + std::to_string(p.move_timer / 60) + " min)" : " [AFK]";
}

std::string who_prefix(int slot, const Player& p) {
  // A dungeon master who is also on the staff list shows as DM only.
  if (p.dm) return "DM ";
  return staff_lists.is_gm(slot) ? "GM " : "";
}

// Drops the ", " after the last entry.
void cut_separator(std::string& list) { list.resize(list.size() >= 2 ? list.size() - 2 : 0); }

}  // namespace

void cmd_list_players(CommandContext& ctx) {
  const Player& viewer = ctx.player;
  // The clan list uses the compact layout for staff too.
  const bool clan_only = ctx.cmd == "wc";
  const bool detailed_dm = viewer.dm && !clan_only;
  const bool detailed_gm = !viewer.dm && ctx.is_gm && !clan_only;
  const int online = count_players_online(false);
  const std::string viewer_name = viewer.name;
  int count = 0;
  std::string list;
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    const Player* p = in_game_player(slot);
    if (!p || (clan_only && !clans.same_clan(p->name, viewer_name))) continue;
    // Hidden dungeon masters appear in the two staff layouts only and are left out of the count,
    // so staff may see more lines than the total says.
    const bool hidden = is_hidden_dm(*p);
    if (!hidden) ++count;
    const std::string prefix = who_prefix(slot, *p), status = who_status(*p, viewer.dm);
    if (detailed_dm) {
      net.sckSend(ctx.id, "M %02d %s%s%s (%s) (%s : %d %d %d) (%s)", slot, prefix.c_str(), p->name.c_str(),
                  status.c_str(), p->account_name.c_str(), level_name(p->map_level).c_str(), p->x, p->y,
                  p->map_level, p->ip.c_str());
    } else if (detailed_gm) {
      net.sckSend(ctx.id, "M %02d %s%s%s (%s) (%s)", slot, prefix.c_str(), p->name.c_str(), status.c_str(),
                  p->account_name.c_str(), p->ip.c_str());
    } else if (!hidden) {
      list += prefix + p->name + status + ", ";
      // A full line goes out at once. With 8 players shown and online, the line sent at 4 keeps
      // its final comma because more follow, and the one sent at 8 loses it; with 6, the last two
      // go out after the loop.
      if (count % WHO_PER_LINE == 0) {
        if (count == online) cut_separator(list);
        net.sckSend(ctx.id, "M %s", list.c_str());
        list.clear();
      }
    }
  }
  if (!list.empty()) {
    cut_separator(list);
    net.sckSend(ctx.id, "M %s", list.c_str());
  }
  net.sckSend(ctx.id, clan_only ? "M %d clan member(s) online." : "M %d player(s) online.", count);
}

void cmd_show_titles(CommandContext& ctx) {
  if (!ctx.args.empty()) return;
  const Player& p = ctx.player;
  std::string text =
      "Available titles:\n\nPlease note the code\n(eg s2) for the title you want, then use the /settitle "
      "command.\n\nd0) default\n";
  std::vector<std::string> fields;
  if (!p.title.empty()) split(p.title, "::", fields);
  // The first field is skipped and each code is the field's index: "x::Hero::Sage" offers c1 Hero
  // and c2 Sage. An empty field is left out but keeps its number, so the later codes do not shift.
  if (fields.size() >= 2) {
    DREL_GCC_STRING_COPY_ALARM_OFF  // gcc 12's false alarm on the string copy (platform/gcc_false_alarms.h)
    for (size_t i = 1; i < fields.size(); ++i)
      if (!fields[i].empty()) text += "c" + std::to_string(i) + ") " + fields[i] + "\n";
    DREL_GCC_STRING_COPY_ALARM_ON
  } else if (!p.title.empty()) {
    text += "c1) " + p.title + "\n";
  }
  // The hook may reach anything: the skills are read before the first call.
  std::vector<std::pair<int, float>> known;
  for (int skill = 0; skill < sc.max_skills(); ++skill)
    if (const float value = p.get_raw_skill(skill); value > 0.0f) known.emplace_back(skill, value);
  const int gender = p.gender;
  // Numbers only the skills above zero: s2 is the second skill the player has, not skill number 2.
  int k = 0;
  DREL_GCC_STRING_COPY_ALARM_OFF  // gcc 12's false alarm on the string copy (platform/gcc_false_alarms.h)
  for (const auto& [skill, value] : known)
    text += "s" + std::to_string(++k) + ") " + script_get_skill_title(skill, value, gender) + "\n";
  // A hook may have ended the player's stay, hence the new lookup; p is not used after the first
  // call.
  DREL_GCC_STRING_COPY_ALARM_ON
  if (in_game_player(ctx.id)) send_announcement(ctx.id, text);
}

void cmd_show_achievements(CommandContext& ctx) { script_send_achievements(ctx.id); }

void cmd_show_criminal_time(CommandContext& ctx) {
  Player& p = ctx.player;
  // In seconds: 5400 reads as 90 minutes (1.5 hours).
  const int t = p.get_health(HN_CRIMINAL);
  net.sckSend(ctx.id, "M Crim time: %d minutes (%.1f hours)", t / 60, t / 3600.0);
}

void cmd_list_buffs(CommandContext& ctx) {
  const Player& p = ctx.player;
  if (p.my_buffs.empty()) {
    send_message(ctx.id, "No buffs.");
    return;
  }
  send_message(ctx.id, "Your buffs:");
  for (const auto& [n, seconds] : p.my_buffs) {
    std::string description = buffs.describe(n);
    // Without a description only the time stands in the brackets.
    if (!description.empty()) description += ", ";
    send_message(ctx.id, buffs.get_name(n) + " (" + description + std::to_string(seconds) + "s left)");
  }
}

void cmd_list_collected_ears(CommandContext& ctx) {
  std::string text = "Ears:\n--------------------\n\n";
  int ears = 0;
  for (const item_list_node* n = player_inventories[ctx.id].head; n; n = n->next) {
    // Both tests must hold, as a token of another material is not an ear.
    if (get_base_code(n->item) != BASE_TOKEN || get_material(n->item) != EAR_MATERIAL) continue;
    text += n->item.name + "\n";
    ++ears;
  }
  text += ears == 0 ? std::string("\nNone\n") : "\nTotal: " + std::to_string(ears) + "\n";
  send_announcement(ctx.id, text);
}

void cmd_list_perks(CommandContext& ctx) {
  const Player& p = ctx.player;
  send_message(ctx.id, "Your perks:");
  for (int n = 0; n < PERK_MAX_PERKS; ++n)
    if (p.perks[n]) send_message(ctx.id, PERK_NAMES[n]);
}
