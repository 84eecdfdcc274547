// The client's start-up and its play cycles.
#include <lauxlib.h>
#include <lua.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "client/client.h"
#include "client/client_scripts.h"
#include "client/client_settings.h"
#include "client/data_tables.h"
#include "client/dispatch_state.h"
#include "client/dispatcher.h"
#include "client/graphics_library.h"
#include "client/input.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/intro.h"
#include "client/level_cache.h"
#include "client/list_fill.h"
#include "client/local_player.h"
#include "client/local_server.h"
#include "client/login.h"
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "client/play_state.h"
#include "client/registry/object_grid.h"
#include "client/registry/timed_effects.h"
#include "client/program_state.h"
#include "client/server_list.h"
#include "client/sound.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "client/world_messages.h"
#include "common/config.h"
#include "common/data/mounts.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "common/trace_flags.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/machine_id.h"
#include "platform/random.h"

Client client;

namespace {

constexpr int GO_ON = -1;
// How long the client keeps trying to reach a local server it has just started, or waits
// for one that is stopping to give way.
constexpr int LOCAL_SERVER_PATIENCE_MS = 10000;
// How long the ending client waits for its local server to save and stop.
constexpr int LOCAL_SERVER_STOP_MS = 10000;
constexpr int DEFAULT_MUSIC_VOLUME = 200;

// Where the patcher would start: there is none on this system, so the user is told to
// update by hand and the program ends.
int no_patcher() {
  display().message_box(sprintf_to_string(
      "Failed to launch patcher! Please run patch.exe by hand from your ZYT directory! (%s)", program_dir.c_str()));
  writelog("forced patch %s", (program_dir + "/patch.exe").c_str());
  return 1;
}

void close_button_pressed() { note_close_button(); }

// What the server's lines have cost the client so far, in the units that grow with them.
void log_work_counted() {
  writelog("work for the server's lines: %lld object grid rebuilds, %lld list entries visited, %lld level cache writes, "
           "%lld level readings",
           static_cast<long long>(object_grid_rebuilds), static_cast<long long>(list_fill_visits),
           static_cast<long long>(level_cache_writes), static_cast<long long>(level_readings));
}

void close_script_state() {
  if (lua_state) lua_close(lua_state);
  lua_state = nullptr;
}

// The choices of the character creation form, kept from one intro to the next.
struct NewCharacter {
  std::string name;
  char gender = 'M';
  short race = 0;
  short cls = -1;
  int avatar = -1;
};

}  // namespace

int Client::cmain(int argc, char** argv) {
  int rc = start_up(argc, argv);
  if (rc == GO_ON) {
    do {
      rc = play_cycle();
    } while (rc == GO_ON && !exit_flag);
    if (rc == GO_ON) rc = 0;
  }
  // Asked to stop, the client does not wait for its local server: the server was asked to
  // stop too and ends by itself.
  stop_local_servers(stop_requested() ? 0 : LOCAL_SERVER_STOP_MS);
  close_script_state();
  return rc;
}

int Client::start_up(int argc, char** argv) {
  program_kind = PROGRAM_CLIENT;
  const std::string program_path = argc > 0 && argv[0] ? argv[0] : "";
  const size_t slash = program_path.rfind('/');
  program_dir = slash == std::string::npos ? "" : program_path.substr(0, slash);
  if (!program_dir.empty() && chdir(program_dir.c_str()) != 0) writelog("cannot change into %s", program_dir.c_str());
  machine_id = platform::machine_id();

  // Both files are rewritten with the user's choices; client.cfg may hold passwords.
  client_config.set_file_name("client.cfg");
  client_config.private_file = true;
  common_config.set_file_name("dat/common.cfg");
  if (client_config.load() != 0 || common_config.load() != 0) return 1;

  sc.load();
  load_keymap();
  mounts.load();
  read_start_settings();
  standard_title = common_config.get("game_name") == "ZYT";

  load_trace_flags(client_config);
  trace_path = "trace/drel.txt";
  if (trace_on) platform::make_directories("trace");
  TraceScope ts("cmain");
  ts.log("%s client version %s", CLIENT_NAME, CLIENT_VERSION);
  platform::seed_random(static_cast<uint32_t>(std::time(nullptr)));

  skip_intro_mode = create_mode = false;
  account_password.clear();
  const std::string mode = argc > 1 && argv[1] ? argv[1] : "";
  if (mode == "-s") skip_intro_mode = true;
  if (mode == "-c") create_mode = true;
  if (skip_intro_mode || create_mode) account_password = client_config.get("passwd");

  if (client_config.get_int("patched") == 0) {
    client_config.set("patched", "1");
    client_config.save();
    return no_patcher();
  }

  hold_stop_signal();
  // Before the window opens: a press while it is being set up is acted on in the intro.
  display().set_close_button_callback(close_button_pressed);
  const int shown = display().init(client_settings.fullscreen);
  // After the graphics library's start, which puts handlers of its own on the signals.
  install_stop_signal();
  net.give_up_waiting = stop_pending;
  if (shown != 1) ts.log("Allegro version %s", graphics_library_id());
  if (shown == 2) {
    display().message_box(sprintf_to_string(
        "You are missing some tile graphics!\nPatch will now run.\n\nIf the patcher does not launch, please run "
        "patch.exe directly from your ZYT directory! (%s)",
        program_dir.c_str()));
    return no_patcher();
  }
  if (shown == 1) return 1;
  // One processor or many: the scheduler's choice here (the multicore setting is read only).

  lua_state = luaL_newstate();
  if (!lua_state) {
    writelog("failed to load lua!");
    return 1;
  }
  setup_client_scripts();

  load_drawn_tables();
  display().set_switch_mode();
  client_settings.hide_status_icons = client_config.is_true("hide_status_icons");
  if (sound.load() != 0) writelog("Problems loading sound ...");
  client_settings.target_type = client_config.get_int("target_type");
  return GO_ON;
}

void Client::reset_cycle_state() {
  const int64_t now = platform::now_ms();
  dispatch.reset();
  play_state.reset();
  input_state.reset();
  frames.reset();
  pointer.reset();
  gates = ReadinessGates();
  gates.open_all(now);
  timers.restart(now);
  me.reset();
  in_game = level_ready = data_ready = inventory_synced = bank_synced = false;
  quit_flag = exit_flag = false;
  selection_list.clear();
  trade_basket.clear();
  item_drop.clear();
  objlist.clear();
  target_list.clear();
  objgrid.clear(true);
  forget_level_in_play();
  forget_explored_area();
  clear_timed_effects();
  display().hide_input_line();
}

int Client::play_cycle() {
  TraceScope ts("play cycle");
  reset_cycle_state();
  std::string account = client_config.get("account");
  intro_state = standard_title ? INTRO_TITLE : INTRO_MENU;
  NewCharacter created;

  load_server_list();
  int server_idx = client_config.get_int("server_idx");
  if (server_idx < 0 || server_idx >= static_cast<int>(server_list.size())) server_idx = 0;

  sound.apply_volumes();
  if (!client_config.has_key("music_volume")) client_config.set("music_volume", DEFAULT_MUSIC_VOLUME);
  if ((!skip_intro_mode || create_mode) && client_config.is_true("music")) sound.play_music(-1, true);

  bool new_character = false;
  for (;;) {
    if (!skip_intro_mode) display().ensure_gfx_mode();
    display().set_mouse_cursor(-3);
    close_allowed = true;
    int result;
    if (create_mode) {
      intro_state = INTRO_CREATE;
      result = do_intro(account, created.name, created.gender, created.race, created.cls, created.avatar,
                        server_idx);
      create_mode = skip_intro_mode = false;
    } else if (skip_intro_mode) {
      result = INTRO_LOG_IN;
    } else {
      result = do_intro(account, created.name, created.gender, created.race, created.cls, created.avatar,
                        server_idx);
    }
    poll_close_button();
    if (!skip_intro_mode || result != INTRO_LOG_IN) {
      server_idx = std::clamp(server_idx, 0, static_cast<int>(server_list.size()) - 1);
      const server_entry& chosen = server_list[static_cast<size_t>(server_idx)];
      client_config.set("server", chosen.host);
      client_config.set("port", chosen.port);
      client_config.set("server_idx", server_idx);
      client_config.save();
    }
    if (result == INTRO_QUIT) return 0;

    display().invalidate_gfx_mode();
    new_character = result == INTRO_CREATE_CHARACTER;
    LoginRequest request;
    request.program_path = program_dir.empty() ? "drel" : program_dir + "/drel";
    request.program_name = program_name_word(request.program_path);
    request.new_character = new_character;
    request.account = account;
    if (new_character) {
      request.new_name = created.name;
      request.gender = created.gender;
      request.race = created.race;
      request.cls = created.cls;
      request.avatar = created.avatar;
    }
    request.local_server = client_config.get("server") == "localhost" && !client_config.is_true("dont_spawn_server");
    request.patience_ms = request.local_server ? LOCAL_SERVER_PATIENCE_MS : 0;
    const int rc = connect(request);
    if (rc == 0) break;
    if (exit_flag) return 0;
    // Out of date: the login said what to do, in the window.
    if (rc == 2) return 1;
    if (rc == 3) {
      skip_intro_mode = false;
      intro_state = INTRO_CREATE;
      display().ensure_gfx_mode();
      continue;
    }
    // A login whose words were refused goes back to its form, its fields kept, so that the
    // next keys mend them: one started with "-s" too, which opens it on what the settings
    // hold. Any other failure of a "-s" start ends the program. A character that could
    // not be made starts again from the menu.
    if (skip_intro_mode && rc != 4) return 1;
    skip_intro_mode = false;
    intro_state = new_character ? INTRO_MENU : INTRO_LOGIN;
  }

  start_play(new_character, created.name.c_str());
  // However play ends, what it kept in memory for the cache reaches its files.
  const bool went_on = run_main_loop();
  end_play();
  return went_on ? GO_ON : 1;
}

void Client::start_play(bool new_character, const char* new_name) {
  TraceScope ts("start play");
  display().reset_pages();
  display().free_title();
  display().update_tile_gfx();
  spells.load();
  ts.log("draw window");
  ts.log("show_plyr stats");
  display().playerstats(true);
  input_state.crosshair_on = wl.is_ranged(me.weapon);
  if (new_character) {
    client_config.set("name", new_name);
    client_config.save();
  }
  if (!client_config.is_true("music")) sound.stop_music();
  client_settings.hide_bar = client_config.is_true("hide_bar");
  const int depth = display().desktop_colour_depth();
  if (depth != 16 && depth != 32) {
    client_settings.old_lighting = true;
    display().msg("16 or 32bit colour depth not detected, using old lighting");
  }
  if (client_config.get("version") != CLIENT_VERSION) {
    client_config.set("version", CLIENT_VERSION);
    client_config.save();
  }
  keyboard().prepare_for_play();
  ts.log("starting");
  close_allowed = true;
  display().clear_map_memory();
  clear_ids();
  clear_party();
  inventory.clear();
  gc_interface_mode = NORMAL;
  display().reset_viewers();
  if (new_character) {
    gc_interface_mode = HELP;
    display().show_help();
  }
}

void Client::end_play() {
  client_config.save();
  write_changed_level();
  save_map_memory();
  write_held_cache_files();
  net.close_connection(0);
  skip_intro_mode = create_mode = false;
  quit_flag = false;
  sound.stop_background();
  log_work_counted();
}
