/*
 * Carries out the player's commands on his own skills. Those that take arguments read them from
 * the context, answer with usage lines when they are missing, turn the typed name into a skill
 * number through one shared lookup, and change the player only once their checks have passed. That
 * number is the index into the skill names, the limits and the raw values alike. A changed value
 * goes out in an S line, texts as messages. Pouring also works on the inventory, and has to look
 * the player up again halfway.
 */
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
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"

namespace {

// A skill limit at or above this is no limit.
constexpr float NO_SKILL_LIMIT = 100.0f;

// The skill scroll, empty, of the no-drop kind; filled it carries a skill.
Item empty_skill_scroll() {
  Item scroll(BASE_SKILL_TRANSFER_SCROLL);
  // The same item is used to count the scrolls and to remove one, so both must carry the no-drop
  // mark or the two would not match.
  set_no_drop(scroll);
  return scroll;
}

// The first skill whose name is the typed one with its underscores as blanks; -1 for none.
int find_skill(const std::string& typed) {
  // The whole name has to match; a part of one finds nothing.
  const std::string name = rm_us2(typed);
  for (int n = 0; n < sc.max_skills(); ++n)
    if (sc.get_skillname(n) == name) return n;
  return -1;
}

// Callers only have to return on a negative result, as the player has been told by then. They must
// do so before using it as an index.
int find_skill_or_tell(int id, const std::string& typed) {
  const int skill = find_skill(typed);
  if (skill < 0) net.sckSend(id, "M skill '%s' not found!", typed.c_str());
  return skill;
}

void send_skill(int id, int skill, float value) { net.sckSend(id, "S %d %0.3f", skill, static_cast<double>(value)); }

void tell_limits_usage(int id, const Player& p) {
  send_message(id, "usage: limitskill <skill name> <max skill value>");
  send_message(id, "Use /listskills to display skill names.");
  send_message(id, "eg: '/limitskill magery 50' will cap your magery to 50.");
  send_message(id, "Substitute spaces in the skill names with underscores!");
  send_message(id, "Your current limits ...");
  bool any = false;
  for (int n = 0; n < sc.max_skills(); ++n) {
    // 0 is a real limit and is shown, while 100 counts as none and is left out.
    if (p.skill_limit[n] >= NO_SKILL_LIMIT) continue;
    net.sckSend(id, "M %s: %d", sc.get_skillname(n).c_str(), static_cast<int>(p.skill_limit[n]));
    any = true;
  }
  if (!any) send_message(id, "No limits currently in place.");
}

void tell_skill_line(int id, const std::string& cls, int skill, float value) {
  net.sckSend(id, "M %-13s : %-13s : %11f", cls.c_str(), sc.get_skillname(skill).c_str(), static_cast<double>(value));
}

}  // namespace

void cmd_lower_skill(CommandContext& ctx) {
  Player& p = ctx.player;
  const std::string name = next_word(ctx);
  // The fallback of -1 tells a missing number from 0, which is a value the player may ask for.
  const int value = next_int(ctx, -1);
  if (name.empty() || value < 0) {
    send_message(ctx.id, "usage: trimskill <skill name> <new skill value>");
    send_message(ctx.id, "Use /listskills to display skill names.");
    send_message(ctx.id, "eg: /trimskill magery 50   will set your magery to 50.");
    return;
  }
  const int skill = find_skill_or_tell(ctx.id, name);
  if (skill < 0) return;
  // The exact value is compared, not the whole number shown: at 49.6 a wish for 50 is refused and
  // the message names 49. Asking for the very value held passes.
  const float raw = p.get_raw_skill(skill);
  if (raw < static_cast<float>(value)) {
    net.sckSend(ctx.id, "M You may only trim %s to %d!", name.c_str(), static_cast<int>(raw));
    return;
  }
  p.set_skill(skill, static_cast<float>(value));
  // Read back from the player, so that what is sent is what he now holds.
  send_skill(ctx.id, skill, p.get_raw_skill(skill));
}

void cmd_list_skill_names(CommandContext& ctx) {
  std::string names;
  // A blank within a name shown here has to be typed as an underscore.
  for (int n = 0; n < sc.max_skills(); ++n) names += (n ? ", " : "") + sc.get_skillname(n);
  send_message(ctx.id, "Skillnames for use with /trimskill:");
  net.sckSend(ctx.id, "M %s", names.c_str());
}

void cmd_show_own_skills(CommandContext& ctx) {
  Player& p = ctx.player;
  // Going through the skills once per class groups the lines by class; skills at 0 are left out.
  for (int c = 0; c < sc.max_classes(); ++c)
    for (int n = 0; n < sc.max_skills(); ++n)
      if (sc.get_skill_class(n, false) == c && p.get_raw_skill(n) != 0.0f)
        tell_skill_line(ctx.id, sc.get_classname(static_cast<int16_t>(c)), n, p.get_raw_skill(n));
  // Skills of class -1 belong to no class, and the loop above, starting at class 0, cannot reach
  // them.
  for (int n = 0; n < sc.max_skills(); ++n)
    if (sc.get_skill_class(n, false) == -1 && p.get_raw_skill(n) != 0.0f)
      net.sckSend(ctx.id, "M other         : %-13s : %11f", sc.get_skillname(n).c_str(),
                  static_cast<double>(p.get_raw_skill(n)));
  // Points are counted by skill only when the skill cap is on and the class cap is 0; otherwise
  // the class totals are shown.
  if (server_config.is_true("skill_cap") && server_config.get_int("class_cap") == 0) {
    net.sckSend(ctx.id, "M Counted points                : %11f",
                static_cast<double>(p.get_total_skill_points(server_config.is_true("selective_cap"))));
    net.sckSend(ctx.id, "M Skill cap                     : %11f", static_cast<double>(get_skill_cap(ctx.id)));
  } else {
    net.sckSend(ctx.id, "M Total class points            : %11f", static_cast<double>(p.get_total_class_points()));
    net.sckSend(ctx.id, "M Max class points              : %11f", static_cast<double>(get_max_class_points(ctx.id)));
  }
}

void cmd_cap_skill(CommandContext& ctx) {
  Player& p = ctx.player;
  const std::string name = next_word(ctx);
  const int limit = next_int(ctx, -1);
  if (name.empty() || limit < 0) {
    tell_limits_usage(ctx.id, p);
    return;
  }
  const int skill = find_skill_or_tell(ctx.id, name);
  if (skill < 0) return;
  // Negative numbers have already ended in the usage lines, so only the upper end is left to test.
  if (limit > 100) {
    send_message(ctx.id, "The skill limit must be between 0 and 100 inclusive.");
    return;
  }
  // Only the limit is stored; the skill itself is not lowered here. Storing 100 lifts an earlier
  // limit.
  p.skill_limit[skill] = static_cast<float>(limit);
  net.sckSend(ctx.id, "M %s limited to %d.", name.c_str(), limit);
}

void cmd_pour_skill_into_scroll(CommandContext& ctx) {
  const std::string name = next_word(ctx);
  if (name.empty()) {
    send_message(ctx.id, "usage: transferskill <skill name>");
    send_message(ctx.id, "Use /listskills to display skill names.");
    send_message(ctx.id, "Replace spaces in the skill name with underscores!");
    send_message(ctx.id, "Requires empty soulbound skill scroll in inventory.");
    return;
  }
  const Item empty = empty_skill_scroll();
  if (get_player_item_qty(ctx.id, empty) < 1) {
    send_message(ctx.id, "Requires empty soulbound skill scroll in inventory.");
    return;
  }
  const int skill = find_skill_or_tell(ctx.id, name);
  if (skill < 0) return;
  const float raw = ctx.player.get_raw_skill(skill);
  // Below 1 the value would be cut to 0 and the filled scroll would carry nothing.
  if (raw < 1.0f) {
    net.sckSend(ctx.id, "M You may only transfer a skill you have at least 1%% in!");
    return;
  }
  remove_item(ctx.id, empty, 1, false);
  const int v = static_cast<int>(raw);
  // The whole part of the value is split into two four-bit halves, the low one first: 50.7 becomes
  // 50, kept as 2 and 3, since 3 * 16 + 2 = 50. Two halves can hold up to 255.
  Item filled = make_code(BASE_SKILL_TRANSFER_SCROLL, v & 15, (v >> 4) & 15, skill);
  set_no_drop(filled);
  // Taking the scroll may reach a script: the player is looked up again.
  Player* p = in_game_player(ctx.id);
  if (!p) return;
  // The skill is cleared before the filled scroll is given, so the points are at no time in both
  // places.
  p->set_skill(skill, 0.0f);
  send_skill(ctx.id, skill, 0.0f);
  give_item(ctx.id, filled, 1, false);
  send_message(ctx.id, "Skill transferred!");
}
