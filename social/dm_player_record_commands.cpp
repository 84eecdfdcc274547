// Setting what a player's record holds: attributes, skills, titles, health numbers, race and
// quest progress (dm_player_admin_commands.h).
#include <string>

#include "actions/player_titles.h"
#include "common/data/skills_classes.h"
#include "common/items/item_list.h"
#include "common/items/item_naming.h"
#include "common/items/item_queries.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "rules/experience.h"
#include "rules/status_effects.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/dm_player_admin_commands.h"
#include "social/staff_arguments.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// Body codes are the codes of the definitions.
constexpr int LAST_BODY_CODE = 0xFFF;
// The most experience one command grants or takes: the experience rules add it to totals.
constexpr int MAX_XP_GRANT = 100000000;
// Sent as a single character at the front of the message text, through %c.
constexpr char COLOUR_RACE_CHANGE = 19;

// Keeps the two copies of the body code in step: the player's own and the one registered on his
// square. The second is written only while his level is loaded.
void set_player_code(int id, Player& p, int code) {
  p.code = code;
  if (SMap* map = get_loaded_map(p.map_level)) map->set_sent_data(p.x, p.y, id, code, &p);
  update_fov(id);
}

}  // namespace

void cmd_set_player_attribute(CommandContext& ctx) {
  // The attribute is named by the text's first three characters ("xp " for "xp").
  const std::string attrib = ctx.args.substr(0, 3);
  // The scan starts again from the whole text, so the attribute word must be read once more to get
  // past it. "cod 12 x 1F" gives id 12 and value 31.
  StaffArgs args(ctx.args);
  std::string word;
  int id = -1, value = 0;
  char mode = 'd';
  // The value is hexadecimal in the mode 'x', decimal in any other.
  if (!(args.word(word) && args.number(id) && args.letter(mode) &&
        (mode == 'x' ? args.hex(value) : args.number(value)))) {
    send_message(ctx.id, "usage: spa att id [d/x] val");
    return;
  }
  if (id < 0 || id > MAX_PLAYERS - 1) {
    send_message(ctx.id, "Invalid id!");
    return;
  }
  Player* p = in_game_player(id);
  if (!p) {
    send_message(ctx.id, "Not connected!");
    return;
  }
  if (attrib == "cod") {
    if (value < 0 || value > LAST_BODY_CODE) {
      send_message(ctx.id, "usage: spa att id [d/x] val");
      return;
    }
    set_player_code(id, *p, value);
  } else if (attrib == "xp ") {
    // Held within the limit in both directions: 250000000 becomes 100000000, and -250000000
    // becomes -100000000.
    value = value > MAX_XP_GRANT ? MAX_XP_GRANT : value < -MAX_XP_GRANT ? -MAX_XP_GRANT : value;
    give_xp(id, value, XpAward::announced | XpAward::ignoring_race);
  }
  // Looked up again, as the change above may have taken the player out of the game; then there is
  // nobody to synchronise.
  if (!in_game_player(id)) return;
  sync_all(id);
  send_message(ctx.id, "Attrib set!");
}

void cmd_set_player_skill(CommandContext& ctx) {
  StaffArgs args(ctx.args);
  // The negative starting values make a missing id or value fail the check below, while a value of
  // 0 is accepted.
  int id = -1, value = -1;
  std::string name;
  args.number(id);
  args.word(name);
  args.number(value);
  if (name.empty() || value < 0 || id < 0) {
    send_message(ctx.id, "usage: sps id skillname abs-value");
    return;
  }
  Player* p = in_game_player(id);
  if (!p) {
    net.sckSend(ctx.id, "M pid %d invalid or unused", id);
    return;
  }
  // The typed word goes through rm_us2 before it is compared; the "not found" answer shows it as
  // typed.
  const std::string wanted = rm_us2(name);
  for (int skill = 0; skill < MAX_SKILLS; ++skill) {
    const std::string skill_name = sc.get_skillname(skill);
    // Numbers without a name are passed over, and the match must be exact. The first match ends
    // the command, so leaving the loop means that no skill fits.
    if (skill_name.empty() || skill_name != wanted) continue;
    p->set_skill(skill, static_cast<float>(held_stat(value)));
    // The target's client gets the raw skill as stored, with three decimals, before the title and
    // the full sync.
    net.sckSend(id, "S %d %0.3f", skill, p->get_raw_skill(skill));
    send_title(id);
    net.sckSend(ctx.id, "M %s's %s set to %d!", p->name.c_str(), skill_name.c_str(), value);
    sync_all(id);
    return;
  }
  net.sckSend(ctx.id, "M skill '%s' not found!", name.c_str());
}

void cmd_add_player_title(CommandContext& ctx) {
  StaffArgs args(ctx.args);
  int id = -1;
  args.number(id);
  // The words of the title, one blank between each two.
  std::string title;
  // The blank goes in front of every word but the first, so the title neither starts nor ends with
  // one.
  for (std::string w; args.word(w);) title += (title.empty() ? "" : " ") + w;
  const Player* p = in_game_player(id);
  if (!p || title.empty()) {
    send_message(ctx.id, "usage: title id title");
    return;
  }
  // Copied before the title is added, so the answer does not depend on the player record
  // afterwards.
  const std::string name = p->name;
  add_player_title(id, title);
  send_message(ctx.id, "Title for " + name + " set to [" + title + "].");
}

// Works on any creature get_sent_ptr finds, not just players. The id is decimal, but both the
// status number and the value are hexadecimal: "5 A 10" reads as id 5, number 10 and value 16.
void cmd_set_status_value(CommandContext& ctx) {
  StaffArgs args(ctx.args);
  int id = -1, hn = -1, value = 0;
  args.number(id);
  args.hex(hn);
  args.hex(value);
  if (hn < 0 || hn >= NUM_STATUS_NAMES || id < 0) {
    send_message(ctx.id, "usage: health <id> <healthnum (in hex)> <value>");
    return;
  }
  if (!get_sent_ptr(id)) {
    net.sckSend(ctx.id, "M sent not found with id=%d", id);
    return;
  }
  set_health(id, hn, value);
  // Fetched anew because setting a status may have removed the target, and the answer needs its
  // name.
  const Sentient* s = get_sent_ptr(id);
  if (!s) return;
  const std::string health_name(status_names[hn]);
  net.sckSend(ctx.id, "M set %s to %d on tgt %s", health_name.c_str(), value, s->name.c_str());
  update_fov(id);
}

void cmd_set_player_race(CommandContext& ctx) {
  int v[2] = {-1, -1};
  StaffArgs(ctx.args).numbers(v, 2);
  const int id = v[0], race = v[1];
  Player* p = in_game_player(id);
  // A bad race or player also prints the list of races with their numbers, so the bare command
  // serves as a lookup.
  if (race < 0 || race >= sc.max_races() || !p) {
    send_message(ctx.id, "usage: setrace (sr) <id> <racenum>");
    std::string list;
    for (int r = 0; r < sc.max_races(); ++r)
      list += (r ? ", " : "") + sc.get_racename(static_cast<int16_t>(r)) + "=" + std::to_string(r);
    send_message(ctx.id, list);
    return;
  }
  // A player who holds a cap bonus keeps his race; the check comes before the assignment so that a
  // refusal changes nothing.
  if (p->class_cap_bonus > 0) {
    send_message(ctx.id, "Tgt player cap bonus is > 0! Can't chg race.");
    return;
  }
  // Only the field is changed here, without a sync, which is why the target is told to relog.
  p->race = static_cast<short>(race);
  net.sckSend(ctx.id, "M Player '%s' race is set to %s (%d)", p->name.c_str(),
              sc.get_racename(static_cast<int16_t>(race)).c_str(), race);
  net.sckSend(id, "M %cYour race has been changed - relog immediately!", COLOUR_RACE_CHANGE);
}

void cmd_delete_quest_tokens(CommandContext& ctx) {
  StaffArgs args(ctx.args);
  std::string quest_word;
  if (!args.word(quest_word)) {
    send_message(ctx.id, "Usage: /dq <quest id in hex> <plyr id (leave blank for self)>");
    return;
  }
  // The quest's id in hexadecimal; 0 when the word does not begin with one.
  int quest = 0;
  // The word gets a scanner of its own, so the outer one stands at the player id. "1A" is quest
  // 26, and the answer prints it in hexadecimal again.
  StaffArgs(quest_word).hex(quest);
  int id = -1;
  // A missing id and an explicit -1 both mean the sender.
  if (!args.number(id) || id == -1) id = ctx.id;
  const Player* p = in_game_player(id);
  if (!p) {
    send_message(ctx.id, "id not found");
    return;
  }
  ItemList& inventory = player_inventories[id];
  // All four kinds of token are built from the same quest id and taken out, so no kind of progress
  // for that quest is overlooked.
  for (const Item& token : {make_token(quest), make_start_token(quest), make_kill_token(quest), make_slaughter_token(quest)})
    inventory.remove(token, -1);
  net.sckSend(ctx.id, "M Done - plyr=%s qid=%x.", p->name.c_str(), static_cast<unsigned>(quest));
}
