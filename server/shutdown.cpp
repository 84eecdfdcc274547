#include "server/shutdown.h"

#include "common/config.h"
#include "common/log.h"
#include "server/database/connection.h"
#include "server/script_host.h"
#include "server/sessions/leaving.h"
#include "server/whos_online.h"
#include "server/world_save.h"
#include "social/goods_receipts.h"
#include "world/creatures/player.h"

namespace {

int stop_save_seconds() {
  if (!server_config.has_key("stop_save_seconds")) return STOP_SAVE_SECONDS;
  const int seconds = server_config.get_int("stop_save_seconds");
  return seconds < 0 ? 0 : seconds;
}

}  // namespace

int shut_down_server() {
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) remove_player(slot, Removal::announced | Removal::saved);
  std::vector<std::string> unsaved = save_before_exit(stop_save_seconds());
  // What the last save point brought to disk, settled in the database; the ledger that
  // leaves behind saved too.
  if (unsaved.empty() && settle_receipts_before_exit()) {
    unsaved = save_before_exit(stop_save_seconds());
    if (unsaved.empty()) settle_receipts_before_exit();
  }
  // Behind the save's thread as the minute's list is, so that a failure is said as its is.
  write_behind(empty_whos_online);
  finish_world_save();
  close_scripts();
  close_database();
  if (const size_t unsettled = unsettled_receipts())
    writelog("%d moves of goods between the database and the saved files are settled at the next start",
             static_cast<int>(unsettled));
  if (!unsaved.empty()) {
    for (const std::string& path : unsaved) writelog("not saved: %s", path.c_str());
    writelog("Exiting with %d files not saved.", static_cast<int>(unsaved.size()));
    return 1;
  }
  writelog("Exiting.\n");
  return 0;
}

void release_failed_start() {
  close_scripts();
  close_database();
}
