#include "server/startup.h"

#include <cerrno>

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/crops.h"
#include "common/data/mounts.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "platform/clock.h"
#include "platform/program_folder.h"
#include "platform/random.h"
#include "rules/spawners.h"
#include "rules/spells.h"
#include "server/console_signals.h"
#include "server/database/connection.h"
#include "server/level_seams.h"
#include "server/run_folder_lock.h"
#include "server/script_host.h"
#include "server/view_seams.h"
#include "services/dm_password.h"
#include "services/game_clock.h"
#include "services/player_log_budget.h"
#include "services/server_flags.h"
#include "services/server_levels.h"
#include "services/server_state.h"
#include "services/staff_lists.h"
#include "social/brewing.h"
#include "social/clans.h"
#include "social/conversations.h"
#include "social/crafting.h"
#include "social/cron.h"
#include "social/ctf.h"
#include "social/merchant_files.h"
#include "social/quest_file.h"
#include "social/quest_npcs.h"
#include "social/quest_records.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_life.h"
#include "world/levels/level_table.h"

const char* const SERVER_VERSION = "1.3.43";

namespace {

constexpr int MAX_CONNECTIONS = MAX_PLAYERS;
constexpr int HIGHEST_PORT = 65535;

void read_command_line(int argc, char** argv) {
  if (argc < 2) return;
  const std::string arg = argv[1];
  writelog("argv1=[%s]", arg.c_str());
  if (arg == "local") {
    exit_when_empty = true;
    writelog("server will exit on empty");
  } else {
    server_config.set_file_name(arg);
    writelog("server cfg set to %s", arg.c_str());
  }
}

void show_sizes() {
  TraceScope ts("show sizes");
  ts.log("size of int=%d", static_cast<int>(sizeof(int)));
  ts.log("size of lng=%d", static_cast<int>(sizeof(long)));
  ts.log("size of chr=%d", static_cast<int>(sizeof(char)));
  ts.log("size of flt=%d", static_cast<int>(sizeof(float)));
  ts.log("size of dbl=%d", static_cast<int>(sizeof(double)));
  ts.log("size of sht=%d", static_cast<int>(sizeof(short)));
  ts.log("maxrand=%ld", static_cast<long>(platform::RAND15_MAX));
}

void log_banner() {
  writelog("%s server built on %s at %s, version %s\n\n", "Drel", __DATE__, __TIME__, SERVER_VERSION);
  writelog("IMPORTANT: Press CTRL-C to Quit!");
  writelog("short=%d normal=%d long=%d string=%d questclass=%d eof=%d", static_cast<int>(sizeof(short)),
           static_cast<int>(sizeof(int)), static_cast<int>(sizeof(long)), static_cast<int>(sizeof(std::string)),
           static_cast<int>(sizeof(Quest)), EOF);
  // The text scanner cuts a word at its field width and goes on with the numbers after it.
  char word[11] = {};
  int x = 0, y = 0;
  int rc = std::sscanf("U scannertests 1 2", "U %10s %d %d", word, &x, &y);
  writelog("rc=%d str=%s x=%d y=%d", rc, word, x, y);
  if (PERMADEATH) writelog("PERMADEATH is ON!");
}

// Only the monster bases are needed to go on.
bool load_data_tables() {
  sc.load();
  writelog("Loading spells...");
  spells.load();
  log_unknown_spell_functions();
  if (monsters.load_bases() != 0) {
    writelog("Can't find the monster dat file!\n");
    return false;
  }
  wl.reload();
  tiledata.load();
  crafting.load();
  convos.load();
  writelog("%d mount(s) loaded", mounts.load());
  writelog("%d buffs(s) loaded", buffs.load());
  crops.load_defs();
  crops.load_planted();
  brewing.load();
  writelog("%d cronjob(s) loaded", cron.load());
  return true;
}

bool create_script_state() {
  writelog("loading scripts...");
  lua_state = luaL_newstate();
  if (!lua_state) {
    writelog("failed to load lua!");
    return false;
  }
  init_scripts();
  return true;
}

void load_merchants_of_all_levels() {
  writelog("loading merchants\n");
  if (load_merchants(-1) != 0) writelog("error loading merchants\n");
  writelog("loading player merchants\n");
  if (load_player_merchants() != 0) writelog("error loading player merchants\n");
}

// Levels are loaded whole at start so that their merchants and quests find them; only
// those marked to stay remain loaded, the others load again when somebody enters them.
// The levels where new and returning players appear are loaded now and stay: the first
// login would otherwise load one inside a pass.
void unload_levels_not_kept() {
  ServerLevels& table = server_levels();
  for (const char* key : {"start_level", "reset_level"}) {
    const int n = server_config.get_int(key);
    if (n < 0 || n >= NUM_STATIC_LEVELS || !get_map_ptr(n)) continue;
    if (LevelLife* life = table.life(n)) life->never_unload = true;
  }
  int unloaded = 0;
  for (int n = 0; n < table.count(); ++n) {
    if (!table.map(n)) continue;
    LevelLife* life = table.life(n);
    if (life && life->never_unload) {
      writelog("level %d not unloaded", n);
      quests::put_quest_npcs_on_level(n);
    } else {
      table.unload(n, 0);
      ++unloaded;
    }
  }
  int still = table.loaded_count();
  writelog("%d maps unloaded, %d still loaded (%d ttl)", unloaded, still, unloaded + still);
}

void kickstart_spawners() {
  writelog("kickstarting spawners");
  // Both factors are read again before every run: a run may load or unload levels.
  auto runs = [] {
    return static_cast<int64_t>(server_config.get_int("spawner_kickstarts")) * server_levels().loaded_count();
  };
  for (int64_t i = 1; i <= runs(); ++i) {
    writelog("kickstarting spawners %lld ...", static_cast<long long>(i));
    checkspawners(-1, true, false, "");
    monsters.refresh_list();
  }
}

bool open_listening_socket() {
  TraceScope ts("creating sockets");
  ts.log("creating sockets");
  const bool has_port = server_config.has_key("port");
  const int port = server_config.get_int("port");
  if (!has_port || port == -1) {
    writelog("port not found in config file - exiting!\n");
    return false;
  }
  ts.log("baseport is %d", port);
  // A number beyond the port range would be cut to another port without a word.
  if (port < 0 || port > HIGHEST_PORT || net.sckListen(port, MAX_CONNECTIONS) != 0) {
    // The usual cause, said plainly: a server left running (often a local one) holds it.
    if (errno == EADDRINUSE)
      writelog("port %d is already in use: another server (or program) listens on it", port);
    writelog("problem binding socket - exiting!\n");
    return false;
  }
  // Said once the port is this server's: one that lost it to another says only that.
  writelog("listening on port %d\n", port);
  return true;
}

// The peers' budgets keep apart as many accounts, and addresses, as the setting says.
void size_budget_tables() {
  const int keys = server_config.get_int("log_budget_keys");
  set_log_budget_keys(keys > 0 ? static_cast<size_t>(keys) : LOG_BUDGET_KEYS);
}

}  // namespace

int start_up_settings(int argc, char** argv) {
  // Everything the server reads and writes lies beside the program, and is its alone.
  platform::enter_program_folder();
  if (!take_run_folder()) return 1;
  read_command_line(argc, argv);
  if (server_config.load() != 0) {
    writelog("failed to load server cfg [%s]!", server_config.get_file_name().c_str());
    return 1;
  }
  server_dir_suffix = server_config.get("server_dir_suffix");
  load_staff_lists();
  if (common_config.load() != 0) {
    writelog("failed to load common.cfg!");
    return 1;
  }
  if (server_config.is_true("delete_logfile_on_load")) std::remove(current_log_file_name().c_str());
  keep_dm_password();
  size_budget_tables();
  start_clock = is_turn_based() ? 0 : platform::now_ms();
  start_game_clock();
  load_server_flags();
  return 0;
}

int start_up_world() {
  show_sizes();
  log_banner();
  platform::seed_random(static_cast<uint32_t>(std::time(nullptr)));
  if (!load_data_tables()) return 1;
  // The server's own calls (services/server_calls.h) are in place before main already:
  // server_seams_at_start.cpp, which every program linking the server compiles.
  install_view_services();
  vars.set_file_name(get_server_dir_path("etc", "vars.txt"));
  vars.load();
  if (!create_script_state()) return 1;
  install_level_services();
  load_maps();
  writelog("%d maps loaded", server_levels().loaded_count());
  load_merchants_of_all_levels();
  writelog("loading quests\n");
  if (quests::load_all() != 0) {
    writelog("problems loading quests, quitting\n");
    return 1;
  }
  monsters.refresh_list();
  unload_levels_not_kept();
  kickstart_spawners();
  // The first save point then writes only the rows whose piles change in play.
  for (int n = 0; n < server_levels().count(); ++n)
    if (LevelLife* life = server_levels().map(n) ? server_levels().life(n) : nullptr) life->prepare_item_rows();
  if (!open_listening_socket()) return 1;
  clans.load();
  connect_database();
  ctf_teams.set_ctf_team_party(1, 1);
  ctf_teams.set_ctf_team_party(2, 2);
  // The handler is in place before "starting!" is logged: whoever waits for that line may
  // send a stop signal at once, and it must end the server the orderly way.
  install_console_handler();
  writelog("starting!\n");
  return 0;
}
