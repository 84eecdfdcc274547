#include "social/commands_skills.h"

#include <string>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "rules/experience.h"
#include "services/inventory.h"
#include "services/players_online.h"
#include "social/command_replies.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"

namespace {

// A skill limit at or above this is no limit.
constexpr float NO_SKILL_LIMIT = 100.0f;

// The skill scroll, empty, of the no-drop kind; filled it carries a skill.
Item empty_skill_scroll() {
  Item scroll(BASE_SKILL_TRANSFER_SCROLL);
  set_no_drop(scroll);
  return scroll;
}

// The first skill whose name is the typed one with its underscores as blanks; -1 for none.
int find_skill(const std::string& typed) {
  const std::string name = rm_us2(typed);
  for (int n = 0; n < sc.max_skills(); ++n)
    if (sc.get_skillname(n) == name) return n;
  return -1;
}

int find_skill_or_tell(int id, const std::string& typed) {
  const int skill = find_skill(typed);
  if (skill < 0) net.sckSend(id, "M skill '%s' not found!", typed.c_str());
  return skill;
}

void send_skill(int id, int skill, float value) { net.sckSend(id, "S %d %0.3f", skill, static_cast<double>(value)); }

void tell_limits_usage(int id, const Player& p) {
  net.sckSend(id, "M usage: limitskill <skill name> <max skill value>");
  net.sckSend(id, "M Use /listskills to display skill names.");
  net.sckSend(id, "M eg: '/limitskill magery 50' will cap your magery to 50.");
  net.sckSend(id, "M Substitute spaces in the skill names with underscores!");
  net.sckSend(id, "M Your current limits ...");
  bool any = false;
  for (int n = 0; n < sc.max_skills(); ++n) {
    if (p.skill_limit[n] >= NO_SKILL_LIMIT) continue;
    net.sckSend(id, "M %s: %d", sc.get_skillname(n).c_str(), static_cast<int>(p.skill_limit[n]));
    any = true;
  }
  if (!any) net.sckSend(id, "M No limits currently in place.");
}

void tell_skill_line(int id, const std::string& cls, int skill, float value) {
  net.sckSend(id, "M %-13s : %-13s : %11f", cls.c_str(), sc.get_skillname(skill).c_str(), static_cast<double>(value));
}

}  // namespace

void command_trimskill(CommandContext& ctx) {
  Player* p = in_game_player(ctx.id);
  if (!p) return;
  const std::string name = next_word(ctx);
  const int value = next_int(ctx, -1);
  if (name.empty() || value < 0) {
    net.sckSend(ctx.id, "M usage: trimskill <skill name> <new skill value>");
    net.sckSend(ctx.id, "M Use /listskills to display skill names.");
    net.sckSend(ctx.id, "M eg: /trimskill magery 50   will set your magery to 50.");
    return;
  }
  const int skill = find_skill_or_tell(ctx.id, name);
  if (skill < 0) return;
  const float raw = p->get_raw_skill(skill);
  if (raw < static_cast<float>(value)) {
    net.sckSend(ctx.id, "M You may only trim %s to %d!", name.c_str(), static_cast<int>(raw));
    return;
  }
  p->set_skill(skill, static_cast<float>(value));
  send_skill(ctx.id, skill, p->get_raw_skill(skill));
}

void command_listskills(CommandContext& ctx) {
  if (!in_game_player(ctx.id)) return;
  std::string names;
  for (int n = 0; n < sc.max_skills(); ++n) names += (n ? ", " : "") + sc.get_skillname(n);
  net.sckSend(ctx.id, "M Skillnames for use with /trimskill:");
  net.sckSend(ctx.id, "M %s", names.c_str());
}

void command_myskills(CommandContext& ctx) {
  Player* p = in_game_player(ctx.id);
  if (!p) return;
  for (int c = 0; c < sc.max_classes(); ++c)
    for (int n = 0; n < sc.max_skills(); ++n)
      if (sc.get_skill_class(n, false) == c && p->get_raw_skill(n) != 0.0f)
        tell_skill_line(ctx.id, sc.get_classname(static_cast<int16_t>(c)), n, p->get_raw_skill(n));
  for (int n = 0; n < sc.max_skills(); ++n)
    if (sc.get_skill_class(n, false) == -1 && p->get_raw_skill(n) != 0.0f)
      net.sckSend(ctx.id, "M other         : %-13s : %11f", sc.get_skillname(n).c_str(),
                  static_cast<double>(p->get_raw_skill(n)));
  if (server_config.is_true("skill_cap") && server_config.get_int("class_cap") == 0) {
    net.sckSend(ctx.id, "M Counted points                : %11f",
                static_cast<double>(p->get_total_skill_points(server_config.is_true("selective_cap"))));
    net.sckSend(ctx.id, "M Skill cap                     : %11f", static_cast<double>(get_skill_cap(ctx.id)));
  } else {
    net.sckSend(ctx.id, "M Total class points            : %11f", static_cast<double>(p->get_total_class_points()));
    net.sckSend(ctx.id, "M Max class points              : %11f", static_cast<double>(get_max_class_points(ctx.id)));
  }
}

void command_limitskill(CommandContext& ctx) {
  Player* p = in_game_player(ctx.id);
  if (!p) return;
  const std::string name = next_word(ctx);
  const int limit = next_int(ctx, -1);
  if (name.empty() || limit < 0) {
    tell_limits_usage(ctx.id, *p);
    return;
  }
  const int skill = find_skill_or_tell(ctx.id, name);
  if (skill < 0) return;
  if (limit > 100) {
    net.sckSend(ctx.id, "M The skill limit must be between 0 and 100 inclusive.");
    return;
  }
  p->skill_limit[skill] = static_cast<float>(limit);
  net.sckSend(ctx.id, "M %s limited to %d.", name.c_str(), limit);
}

void command_transferskill(CommandContext& ctx) {
  Player* p = in_game_player(ctx.id);
  if (!p) return;
  const std::string name = next_word(ctx);
  if (name.empty()) {
    net.sckSend(ctx.id, "M usage: transferskill <skill name>");
    net.sckSend(ctx.id, "M Use /listskills to display skill names.");
    net.sckSend(ctx.id, "M Replace spaces in the skill name with underscores!");
    net.sckSend(ctx.id, "M Requires empty soulbound skill scroll in inventory.");
    return;
  }
  const Item empty = empty_skill_scroll();
  if (get_player_item_qty(ctx.id, empty) < 1) {
    net.sckSend(ctx.id, "M Requires empty soulbound skill scroll in inventory.");
    return;
  }
  const int skill = find_skill_or_tell(ctx.id, name);
  if (skill < 0) return;
  const float raw = p->get_raw_skill(skill);
  if (raw < 1.0f) {
    net.sckSend(ctx.id, "M You may only transfer a skill you have at least 1%% in!");
    return;
  }
  remove_item(ctx.id, empty, 1, false);
  const int v = static_cast<int>(raw);
  Item filled = make_code(BASE_SKILL_TRANSFER_SCROLL, v & 15, (v >> 4) & 15, skill);
  set_no_drop(filled);
  p = in_game_player(ctx.id);
  if (!p) return;
  p->set_skill(skill, 0.0f);
  send_skill(ctx.id, skill, 0.0f);
  give_item(ctx.id, filled, 1, false);
  tell(ctx.id, "Skill transferred!");
}
