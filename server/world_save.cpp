#include "server/world_save.h"

#include "common/config.h"
#include "common/log.h"
#include "common/data/crops.h"
#include "common/utils.h"
#include "rules/pets.h"
#include "services/players_online.h"
#include "services/server_flags.h"
#include "services/server_levels.h"
#include "world/creatures/player.h"
#include "world/creatures/player_file.h"
#include "world/levels/level_table.h"
#include "platform/background_writer.h"
#include "social/brewing.h"
#include "social/merchant_files.h"

namespace {

void save_players() {
  const std::string dir = get_server_dir_path("splayers", "");
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    Player* p = in_game_player(i);
    if (!p) continue;
    plr::save(*p, &player_inventories[i], dir);  // logs its own failure
    save_pet(i);
  }
}

// Everything save_world saves, in its order: the players' files first, the piles right
// after them (what a player took from the ground or left there is then in one place on
// disk), then the variables, the crops and the kegs.
void save_world_parts() {
  save_player_merchants();
  save_players();
  save_level_items(false);
  // Each of these logs its own failure; the rest is saved all the same.
  vars.save();
  crops.save();
  brewing.save();
}

platform::BackgroundWriter& world_writer() {
  static platform::BackgroundWriter writer;
  return writer;
}

}  // namespace

void start_world_save() {
  TraceScope trace("start_world_save");
  // A save still on its way is finished before the next one begins.
  finish_world_save();
  platform::WriteCapture capture;
  save_world_parts();
  world_writer().submit(capture.take());
}

void write_behind(void (*write)()) {
  platform::WriteCapture capture;
  write();
  world_writer().submit(capture.take());
}

void report_world_save_failures() {
  for (const std::string& path : world_writer().take_failures()) writelog("world save: cannot write %s", path.c_str());
}

void finish_world_save() {
  world_writer().wait();
  report_world_save_failures();
}

int save_world() {
  finish_world_save();
  save_world_parts();
  return 0;
}
