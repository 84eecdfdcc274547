#include "server/timers.h"

#include <algorithm>
#include <cinttypes>
#include <set>
#include <string>

#include "common/config.h"
#include "common/data/crops.h"
#include "common/data/instances.h"
#include "common/log.h"
#include "common/utils.h"
#include "platform/calendar.h"
#include "rules/spawners.h"
#include "rules/status_effects.h"
#include "server/database/connection.h"
#include "server/database/cross_server_chat.h"
#include "server/database/late_deliveries.h"
#include "server/level_upkeep.h"
#include "server/pass_causes.h"
#include "server/shared_buffs.h"
#include "server/whos_online.h"
#include "server/world_save.h"
#include "services/database/goods_move_keeper.h"
#include "services/database/happy_hour.h"
#include "services/game_clock.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "services/server_levels.h"
#include "social/chat_relay.h"
#include "social/brewing.h"
#include "social/cron.h"
#include "social/goods_receipts.h"
#include "social/merchant_purchases.h"
#include "social/merchant_stock_publication.h"
#include "social/player_merchants.h"
#include "world/creatures/player.h"
#include "world/levels/cmap.h"
#include "world/levels/level_table.h"

namespace {

// One spawner run per this many loaded levels each second (at least one).
constexpr int LEVELS_PER_SPAWNER_RUN = 60;

// Full moon at midnight: players with lycanthropy turn.
void turn_werewolves(std::set<int>& levels) {
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    Player* p = in_game_player(i);
    if (!p || p->get_health(HN_LYCANTHROPY) == 0) continue;
    polymorph_player_into_werewolf(i);
    levels.insert(p->map_level);
  }
}

// Dawn after the full moon: the werewolves take their own shape again.
void end_werewolf_forms(std::set<int>& levels) {
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    Player* p = in_game_player(i);
    if (!p || p->get_health(HN_WEREWOLF_FORM) == 0 || p->get_health(HN_LYCANTHROPY) == 0) continue;
    p->set_health(HN_WEREWOLF_FORM, 0);
    sync_health(i);
    levels.insert(p->map_level);
  }
}

// Odd seconds: one game minute, and what happens at its turning points.
void game_minute() {
  cron.run_due_jobs('E');
  step_world_time();
  std::set<int> changed_levels;
  if (world_time == MIDNIGHT && moon_phase == FULL_MOON) turn_werewolves(changed_levels);
  if (world_time == MIDNIGHT && moon_phase == NEW_MOON && !server_config.is_true("delete_random_maps_on_new_player"))
    server_levels().delete_unused_random_maps();
  if (world_time == DAWN) {
    if (moon_phase == FULL_MOON) end_werewolf_forms(changed_levels);
    crops.grow();
    brewing.age_kegs();
    database_keep_alive();
  }
  for (int level : changed_levels) server_levels().refresh_views(level);
}

void run_spawners(TraceScope& ts, int64_t second) {
  ts.log("checkspawners - time=%d", static_cast<int>(second % 60));
  ServerLevels& table = server_levels();
  int runs = std::max(1, table.loaded_count() / LEVELS_PER_SPAWNER_RUN);
  for (int i = 0; i < runs; ++i) {
    int level = checkspawners(-1, false, true, "");
    if (level < 0) continue;
    CMap* map = table.map(level);
    // Only where players see creatures appear at once.
    if ((map && map->type == CONTINENT) || server_config.get_int("always_spawn") != 0) table.refresh_views(level);
  }
}

// Sunday 00:00 UTC: the weekly check of the player merchants' owners.
bool weekly_cleanup_due() { return platform::utc_time_text("%w %H:%M") == "0 00:00"; }

void job_of_the_minute(TraceScope& ts, int second_of_minute) {
  switch (second_of_minute) {
    case 1:
      cron.run_due_jobs('R');
      break;
    case 5:
      ts.log("saving world");
      start_world_save();
      break;
    case 9:
      update_happy_hour();
      break;
    case 10:
      script_every_minute();
      break;
    case 15:
      instances.tick_minute();
      break;
    case 20:
      ++game_time;
      break;
    case 30:
      if (weekly_cleanup_due()) {
        writelog("Doing weekly player merchant cleanup.");
        check_player_merchant_subscriptions();
      }
      dump_player_merchants_to_db();
      break;
    case 40:
      write_behind(write_whos_online);
      break;
    case 50:
      expire_unclaimed_chat();
      break;
    default:
      break;
  }
}

// After a stall longer than the catch-up (a stopped process, a suspended machine), making
// up every second would hold the loop up for as long again (a world save for each
// minute): each job of the minute runs once, in the order of the minute that ends now,
// and the current second in full.
void catch_up_after_stall(int64_t missed) {
  TraceScope ts("misc_timers");
  writelog("The server clock jumped %" PRId64 " seconds: each job of the minute runs once", missed);
  for (int64_t second = curr_s - (SECONDS_PER_MINUTE - 1); second < curr_s; ++second)
    job_of_the_minute(ts, static_cast<int>(second % SECONDS_PER_MINUTE));
  run_timer_second(curr_s);
}

}  // namespace

void run_timer_second(int64_t second) {
  TraceScope ts("misc_timers");
  last_timer_second = second;
  pull_cross_server_chat();
  hand_out_late_deliveries();
  relay_waiting_chat();
  keep_moving_goods();
  keep_settling_receipts();
  {
    const PassSection section("level upkeep");
    level_upkeep_step();
    keep_instances_alive();
    unload_idle_instances();
    if (second % HELD_FILE_RETRY_SECONDS == 0) server_levels().retry_held_files();
  }
  if (second % 2 != 0) {
    const PassSection section("game minute");
    game_minute();
  }
  {
    const PassSection section("spawners");
    run_spawners(ts, second);
  }
  update_shared_buffs();
  if (second % 10 == 0) check_pmerchbuyreq_table();
  {
    const PassSection section("job of the minute", std::to_string(second % 60));
    job_of_the_minute(ts, static_cast<int>(second % 60));
  }
  close_player_log_minutes();
}

void misc_timers() {
  const int64_t missed = curr_s - last_timer_second;
  if (missed > MAX_CATCH_UP_SECONDS) {
    catch_up_after_stall(missed);
    return;
  }
  while (last_timer_second < curr_s) run_timer_second(last_timer_second + 1);
}
