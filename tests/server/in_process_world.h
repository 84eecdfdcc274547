#pragma once
// The bundled world inside a program that is not the server (a fuzzer, a bench): a copy of
// the run folder (with the tests' accounts, test_accounts.h) in a temporary folder that
// becomes the working folder, the configurations and data tables loaded from it, the town
// level in the level table, and a player put in the game there directly (no login).
// Everything the server writes while it runs lands in the copy, which is removed with
// this object.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/id_pool.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/program.h"
#include "platform/clock.h"
#include "services/game_clock.h"
#include "services/server_flags.h"
#include "services/server_state.h"
#include "services/staff_lists.h"
#include "tests/server/test_accounts.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

class InProcessWorld {
 public:
  static constexpr int TOWN = 1;

  // `log_file`: where the log goes ("" for the copy's sv_log.txt).
  InProcessWorld(const std::string& run_dir, const std::string& log_file) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/drel_world_XXXXXX";
    if (!mkdtemp(pattern)) return;
    folder_ = pattern;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(run_dir, ec))
      if (e.path().filename() != "drelsv") fs::copy(e.path(), folder_ / e.path().filename(), fs::copy_options::recursive, ec);
    write_test_accounts(folder_.string());
    old_ = fs::current_path();
    fs::current_path(folder_);
    program_kind = PROGRAM_SERVER;
    log_file_name = log_file.empty() ? (folder_ / "sv_log.txt").string() : log_file;
    server_config.set_file_name("server.cfg");
    common_config.set_file_name("dat/common.cfg");
    if (server_config.load() != 0 || common_config.load() != 0) return;
    load_server_flags();
    if (sc.load() != 0 || wl.reload() != 0 || tiledata.load() != 0) return;
    spells.load();
    staff_lists.load();
    platform::set_fake_clock(1000000);
    start_clock = platform::now_ms();
    auto town = std::make_unique<SMap>();
    if (town->load(TOWN) != 0) return;
    town->load_features();
    town->load_items();
    levels[TOWN] = std::move(town);
    ++loaded_level_count;
    ready = true;
  }
  ~InProcessWorld() {
    std::error_code ec;
    if (!old_.empty()) std::filesystem::current_path(old_, ec);
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  InProcessWorld(const InProcessWorld&) = delete;
  InProcessWorld& operator=(const InProcessWorld&) = delete;

  // Player `slot` in the game (ready, alive) on the town at (x, y), afresh: whatever his
  // last lines did to him is forgotten. Any program with the town in its level table may
  // place players so.
  static Player& place_player(int slot, const std::string& name, int x, int y) {
    Player& p = player_table[slot];
    if (p.in_use)
      if (SMap* old = get_loaded_map(p.map_level)) old->remove_sent_data(&p);
    player_ids.mark_used(slot);
    player_inventories[slot].clear();
    p.reset();
    p.id = slot;
    p.name = name;
    p.account_name = "account" + std::to_string(slot);
    p.in_use = p.entered = true;
    p.hp = 20;
    p.map_level = TOWN;
    p.x = static_cast<short>(x);
    p.y = static_cast<short>(y);
    if (SMap* town = get_loaded_map(TOWN)) town->set_sent_data(x, y, p.id, p.code, &p);
    return p;
  }

  const std::filesystem::path& folder() const { return folder_; }
  bool ready = false;

 private:
  std::filesystem::path folder_, old_;
};
