#include "server/shutdown.h"

#include "common/log.h"
#include "server/database/connection.h"
#include "server/sessions/leaving.h"
#include "server/script_host.h"
#include "server/whos_online.h"
#include "server/world_save.h"
#include "world/creatures/player.h"

int shut_down_server() {
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) remove_player(slot, Removal::announced | Removal::saved);
  save_world();
  empty_whos_online();
  close_scripts();
  close_database();
  writelog("Exiting.\n");
  return 0;
}

void release_failed_start() {
  close_scripts();
  close_database();
}
