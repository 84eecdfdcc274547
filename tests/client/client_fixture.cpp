/*
 * Sets up and tears down the client around one test. The constructor chooses null sound drivers
 * and installs the test's display and input before it resets the globals; the destructor closes
 * the connection and the local server, hands the interface back to the headless objects and resets
 * the same globals again. Tests in one process share these globals, so a newly added one needs its
 * starting value set in the reset, or restored elsewhere, to keep tests independent. Full runs go
 * through cmain with a built argument list.
 */
#include "tests/client/client_fixture.h"

#include "client/client_scripts.h"
#include "client/client_settings.h"
#include "client/combat_totals.h"
#include "client/dispatch_state.h"
#include "client/input.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/intro.h"
#include "client/keymap.h"
#include "client/level_cache.h"
#include "client/local_player.h"
#include "client/local_server.h"
#include "client/object_lists.h"
#include "client/program_state.h"
#include "client/registry/ids.h"
#include "client/registry/item_drop.h"
#include "client/registry/party.h"
#include "client/server_list.h"
#include "client/server_rules.h"
#include "client/sound.h"
#include "client/sound_driver.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "common/net/socket.h"
#include "display/headless_ui.h"
#include "display/interface_modes.h"
#include "platform/clock.h"
#include "scriptapi/client/script_interface.h"
#include "tests/common/temp_dir.h"

void reset_client_globals() {
  client.reset_cycle_state();
  program_dir.clear();
  account_password.clear();
  standard_title = false;
  intro_state = INTRO_MENU;
  reset_intro_screens();
  skip_intro_mode = create_mode = false;
  close_allowed = false;
  gc_interface_mode = 0;
  server_rules = ServerRules();
  client_settings = ClientSettings();
  res_x = 800;
  res_y = 600;
  show_combat_messages = true;
  server_list.clear();
  inventory.clear();
  objlist.clear();
  target_list.clear();
  keymap.reset();
  // Player::reset keeps the equipment (the next login's lines set it), so a test's bow would
  // reach the next test.
  for (int i = 0; i < NUM_EQUIPMENT; ++i) *me.worn_item(i) = Item();
  me.ammo = me.active_shot = Item();
  cmap = CMap();
  PLAYER_LEVELS = PERMADEATH = enforced_pvp = disable_level_req = armour_scales_with_skill = false;
  STAT_VALUE = 1.0f;
  enforced_pvp_min_level = 0;
  client_turn_delay = 200;
  ids::clear();
  party::clear();
  item_drop.clear();
  sound.stop_background();
  // An observer may belong to a test that is ending, so the pointer must not outlive it.
  sound.observer = nullptr;
  selection_list.clear();
  g_dpst = g_dtpst = 0;
  attack_figures.reset();
  forget_held_cache_files();
  me.lunge_x = me.lunge_y = 0;
  me.lunge_frames = 0;
}

ClientTest::ClientTest() {
  SoundDriver::use_null_drivers = true;
  // The one scripted input serves as both keyboard and mouse, the second and third arguments.
  install_ui(&display_, &input_, &input_);
  interface_modes.keys = do_non_normal_mode;
  client_script_interface.open = open_client_script_interface;
  // Once the script has no steps left, the close button is pressed, so a loop still waiting for
  // input gets a reason to end.
  input_.on_exhausted = [this] { display_.press_close_button(); };
  reset_client_globals();
  display_.calls.clear();
  // The scripts count passes as milliseconds, as the loop passed before it rested longer.
  client.max_rest_ms = 1;
}

ClientTest::~ClientTest() {
  // The default is read from a fresh Client, so the number is not repeated here.
  client.max_rest_ms = Client().max_rest_ms;
  net.close_connection(0);
  reap_local_server(false);
  platform::clear_fake_clock();
  // display_ and input_ are destroyed after this body, so the interface must point elsewhere
  // before then.
  install_ui(&headless_display(), &headless_keyboard(), &headless_mouse());
  reset_client_globals();
  poll_close_button();  // a press nobody handled must not reach the next test
}

int ClientTest::run_client(const std::string& folder, const std::vector<std::string>& args) {
  std::vector<std::string> words{folder + "/drel"};
  words.insert(words.end(), args.begin(), args.end());
  // The pointers lead into the strings of words, which must not grow or change from here on. One
  // argument gives argc 2 and three entries, the last being the null that ends an argv.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return client.cmain(static_cast<int>(words.size()), argv.data());
}

void ClientTest::close_when(ScriptedInput::Condition when) {
  input_.action([this] { display_.press_close_button(); }, std::move(when));
}

void set_client_setting(const std::string& folder, const std::string& key, const std::string& value) {
  // The whole file is written back with one more line, so its old text must end in a newline or
  // the new setting would run into the last one.
  const std::string file = folder + "/client.cfg";
  spit(file, slurp(file) + key + "=" + value + "\n");
}
