// Arbitrary slash-command lines typed by a dungeon master in the game on the bundled world's
// town, with a second player beside him: the player commands, the script hook and both staff
// sets with their arguments. An input is a few lines separated by line breaks, run in order;
// each input starts from the two players placed afresh and the server's switches as at
// start. Nothing may crash or trip a sanitizer; everything the server writes (bans, reloads,
// the world's files) lands in the world's temporary copy.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/log.h"
#include "fuzz/fuzz_support.h"
#include "server/script_host.h"
#include "server/view_seams.h"
#include "services/server_state.h"
#include "social/commands.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"

namespace {

std::unique_ptr<InProcessWorld> world;

constexpr size_t MAX_LINES_PER_INPUT = 16;

// What a staff word may have switched on for the whole server goes back to its state at
// start, and the ban file the ban word appends to is emptied: each input starts the same.
void reset_server_switches() {
  shutdown_countdown = -1;
  shutdown_when_empty = false;
  restart_pending = false;
  pktdump_on = false;
  trace_on = false;
  quit_flag = 0;
  std::error_code ec;
  std::filesystem::remove("sdat/banned.txt", ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::absolute_artifact_paths(argc, argv);
  fuzz::quiet();
  const std::filesystem::path cwd = std::filesystem::current_path();
  world = std::make_unique<InProcessWorld>(DREL_RUN_DIR, "/dev/null");
  if (!world->ready || monsters.load_bases() != 0) std::abort();
  install_view_services();
  // The words no command knows reach the scripts, and one word reloads them.
  init_scripts();
  std::atexit([] {
    close_scripts();
    world.reset();
  });
  fuzz::temp_folder() = world->folder().string();
  std::filesystem::current_path(cwd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InTempFolder in_world;
  reset_server_switches();
  Player& dm = world->place_player(0, "Fuzzer", 20, 8);
  dm.dm = true;
  world->place_player(1, "Other", 21, 8);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (size_t n = 0; n < MAX_LINES_PER_INPUT && !input.empty(); ++n) {
    const size_t end = input.find('\n');
    do_command(0, std::string(input.substr(0, end)));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return 0;
}
