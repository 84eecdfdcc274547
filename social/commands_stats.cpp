/*
 * Caps the base stats and spreads them anew. Remort and the two re-specialisations follow one
 * pattern: work out the total the player may spend, read three whole numbers, refuse a stat below
 * the minimum or a sum that differs from the total, and only then write the stats and sync them.
 * Because nothing is written before the last check, a refused command leaves the player as he was.
 * Both re-specialisations run through one function, which a flag switches between them.
 */
#include "social/commands_stats.h"

#include <cstdint>
#include <optional>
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
#include "social/commands_test_server.h"
#include "world/creatures/health.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"

namespace {

// No new base stat may be lower.
constexpr int MIN_STAT = 25;
// The second re-specialisation gives back the orbs of this many levels and takes them.
constexpr int RESPEC2_LEVELS = 38;
// One more than the levels taken, so that the player ends at level 1 or higher: 39 - 38 = 1.
constexpr int RESPEC2_MIN_LEVEL = RESPEC2_LEVELS + 1;
// The respec certificate (0x53a) of the no-drop kind.

Item respec_certificate() {
  Item certificate(BASE_RESPEC_CERTIFICATE);
  set_no_drop(certificate);
  return certificate;
}

// Stats are numbered from 1: strength, dexterity, intelligence. The usage lines and the caps rely
// on that order.
std::string stat_short(int k) { return sc.get_short_stat_name(k); }
std::string stat_upper(int k) { return to_upper(sc.get_short_stat_name(k)); }

// The three wanted stats as typed, kept as whole numbers until set_stats stores them as floats.
struct NewStats {
  int str = 0, dex = 0, intel = 0;
  // Summed wide: three numbers near the top of int would wrap to any total at all.
  int64_t sum() const { return int64_t{str} + dex + intel; }
  // One stat under the minimum is enough to refuse all three; this also keeps negative numbers
  // from balancing the sum.
  bool below_minimum() const { return str < MIN_STAT || dex < MIN_STAT || intel < MIN_STAT; }
};

// Three whole numbers from the arguments; nothing unless all three can be read.
std::optional<NewStats> read_three(CommandContext& ctx) {
  NewStats s;
  // INT32_MIN marks a number that could not be read. 0 and negative numbers pass here and are left
  // for below_minimum to refuse.
  s.str = next_int(ctx, INT32_MIN);
  s.dex = next_int(ctx, INT32_MIN);
  s.intel = next_int(ctx, INT32_MIN);
  if (s.str == INT32_MIN || s.dex == INT32_MIN || s.intel == INT32_MIN) return std::nullopt;
  return s;
}

void set_stats(Player& p, const NewStats& s) {
  p.set_str(static_cast<float>(s.str));
  p.set_dex(static_cast<float>(s.dex));
  p.set_intel(static_cast<float>(s.intel));
}

int64_t current_total(Player& p) {
  // The fraction is cut from the sum, not from each stat: 50.5 + 40.5 + 30 gives 121, where
  // cutting each first would give 120.
  return static_cast<int64_t>(p.get_float_str() + p.get_float_dex() + p.get_float_intel());
}

void tell_limitstat_usage(int id, const Player& p) {
  send_message(id, "usage: limitstat <stat name> <limit>");
  net.sckSend(id, "M stats names are %s, %s, and %s", stat_short(1).c_str(), stat_short(2).c_str(),
              stat_short(3).c_str());
  // The 25 is written out here and in the respec texts, so a change of MIN_STAT has to be made
  // there too.
  send_message(id, "The minimum you can limit a stat to is 25.");
  send_message(id, "setting a stat limit to 0 will disable the limiter on that stat");
  net.sckSend(id, "M eg: /limitstat %s 150   will limit your %s to 150.", stat_short(1).c_str(),
              sc.get_stat_name(1).c_str());
  net.sckSend(id, "M Your current limits are: %s=%d, %s=%d, %s=%d", stat_short(1).c_str(), p.strcap,
              stat_short(2).c_str(), p.dexcap, stat_short(3).c_str(), p.intelcap);
}

void tell_remort_usage(int id, int64_t points) {
  net.sckSend(id, "M If you remort, you will have %lld points to spend on stats.", static_cast<long long>(points));
  net.sckSend(id, "M To actually remort, type /remort %s %s %s", stat_upper(1).c_str(), stat_upper(2).c_str(),
              stat_upper(3).c_str());
  net.sckSend(id,
              "M where %s=points you want to spend on %s, %s=points you want to spend on %s, etc. %s+%s+%s must add "
              "up to %lld or the remort will fail! REMORTING IS IRREVERSIBLE!",
              stat_upper(1).c_str(), sc.get_stat_name(1).c_str(), stat_upper(2).c_str(), sc.get_stat_name(2).c_str(),
              stat_upper(1).c_str(), stat_upper(2).c_str(), stat_upper(3).c_str(), static_cast<long long>(points));
  send_message(id, "eg: /remort 30 40 50");
}

// The two re-specialisations differ in their total, their usage lines, a level they need
// and what success costs.
struct Respec {
  bool second;
  // The sum the new stats must match exactly; for the second kind the orbs of the levels given up
  // are already taken off.
  int64_t total;
};

void tell_respec_usage(int id, const Player& p, const Respec& r) {
  net.sckSend(id, r.second ? "M usage: /respec2 str dex int" : "M usage: /respec str dex int");
  net.sckSend(id, "M You have %lld stat points to distribute. Minimum value per stat is 25.",
              static_cast<long long>(r.total));
  if (!r.second) return;
  net.sckSend(id, "M You will also be reduced to level %d. Req level 39 to work!", p.lvl - RESPEC2_LEVELS);
  send_message(id, "Your XP is not lost so you can re-level 38 times in any way you see fit!");
}

void run_respec(CommandContext& ctx, bool second) {
  Player& p = ctx.player;
  const bool free = on_test_server();
  const int64_t orbs = server_config.get_int("level_up_orbs");
  // With 5 orbs a level and stats adding up to 400, the second kind leaves 400 - 38 * 5 = 210 to
  // spread; the first leaves all 400.
  const Respec r{second, current_total(p) - (second ? RESPEC2_LEVELS * orbs : 0)};
  if (p.get_health(HN_WEREWOLF_FORM) != 0 || p.get_health(HN_POLYMORPHED) != 0) {
    send_message(ctx.id, "Not when polymorphed!");
    return;
  }
  // Answered ahead of the certificate check, so a player without one can still read the usage and
  // his total.
  if (ctx.args.empty()) {
    tell_respec_usage(ctx.id, p, r);
    return;
  }
  const Item certificate = respec_certificate();
  if (!free && get_player_item_qty(ctx.id, certificate) < 1) {
    send_message(ctx.id, "Requires soulbound respec certificate!");
    return;
  }
  NewStats s;
  // A missing number reads as 0 and is then refused as below the minimum.
  s.str = next_int(ctx, 0);
  s.dex = next_int(ctx, 0);
  s.intel = next_int(ctx, 0);
  if (s.below_minimum()) {
    send_message(ctx.id, "Minimum stat is 25!");
    return;
  }
  if (second && p.lvl < RESPEC2_MIN_LEVEL) {
    send_message(ctx.id, "Minimum level 39!");
    return;
  }
  // Too few points are refused as well as too many, so none can be lost by a slip.
  if (s.sum() != r.total) {
    net.sckSend(ctx.id, "M You have %lld stat points to distribute. Your desired total was %lld.",
                static_cast<long long>(r.total), static_cast<long long>(s.sum()));
    return;
  }
  // All checks are behind us; from here on the change is carried through.
  set_stats(p, s);
  if (second) p.lvl -= RESPEC2_LEVELS;
  send_message(ctx.id, "Done.");
  if (second)
    sync_all(ctx.id);
  else
    sync_stats(ctx.id);
  // The certificate is paid last, after the stats have been changed and sent. The player is not
  // touched through p after this call.
  if (!free) remove_item(ctx.id, certificate, 1, false);
  // The experience was left alone while the level fell, so the level is checked against it again,
  // provided the player is still in the game.
  if (second && in_game_player(ctx.id)) check_level(ctx.id);
}

}  // namespace

void cmd_cap_stat(CommandContext& ctx) {
  Player& p = ctx.player;
  std::string name = next_word(ctx);
  int cap = next_int(ctx, 0);
  // A negative cap is handled like a missing name: the loop is skipped and the usage shown.
  if (cap < 0) name.clear();
  // 0 passes unchanged, as it switches the limit off; 1 to 24 are raised to 25.
  if (cap > 0 && cap < MIN_STAT) cap = MIN_STAT;
  // The array counts from 0 and the stats from 1, hence the k - 1 below.
  int* caps[] = {&p.strcap, &p.dexcap, &p.intelcap};
  for (int k = 1; k <= 3 && !name.empty(); ++k) {
    if (name != stat_short(k)) continue;
    *caps[k - 1] = cap;
    net.sckSend(ctx.id, "M %s capped to %d.", name.c_str(), cap);
    return;
  }
  tell_limitstat_usage(ctx.id, p);
}

void cmd_remort(CommandContext& ctx) {
  Player& p = ctx.player;
  const int64_t level = server_config.get_int("remort");
  // Either setting alone can switch remorting off: a level of 0 or the flag not being true.
  if (level == 0 || !server_config.is_true("enable_remort")) {
    send_message(ctx.id, "Remort is not available on this server.");
    return;
  }
  if (p.remort_level != 0) {
    send_message(ctx.id, "You have already remorted!");
    return;
  }
  if (p.lvl < level) {
    net.sckSend(ctx.id, "M You must be level %lld to remort!", static_cast<long long>(level));
    return;
  }
  const int64_t orbs = server_config.get_int("level_up_orbs");
  // Levels from the remort level up count in full, the earlier ones and the 80 by a third, rounded
  // down. With remort at 40, 5 orbs a level and a player of level 50: 10 * 5 + (39 * 5 + 80) / 3 =
  // 50 + 91 = 141. The level check above keeps the first part from going negative.
  const int64_t points = (p.lvl - level) * orbs + ((level - 1) * orbs + 80) / 3;
  const std::optional<NewStats> s = read_three(ctx);
  if (!s) {
    tell_remort_usage(ctx.id, points);
    return;
  }
  if (s->below_minimum()) {
    net.sckSend(ctx.id, "M Remort failed: Each new stat must be a minimum of %d!", MIN_STAT);
    return;
  }
  if (s->sum() != points) {
    net.sckSend(ctx.id, "M Remort failed: You must spend exactly %lld on your new stats!",
                static_cast<long long>(points));
    return;
  }
  // This count is what refuses a second remort.
  ++p.remort_level;
  set_stats(p, *s);
  p.xp = 0;
  sync_stats(ctx.id);
  send_message(ctx.id, "Remort successful!");
}

void cmd_respread_stats(CommandContext& ctx) { run_respec(ctx, false); }
void cmd_respread_stats_for_levels(CommandContext& ctx) { run_respec(ctx, true); }
