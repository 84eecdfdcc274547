// The client's inventory sync of 1,000 entries.
//
// BM_SyncFromServer: from the "i" request to the client's list holding all 1,000 entries,
// against the real drelsv in a copy of the run folder, where Anna of tester1 carries 1,000
// different caps (dyed apart; the world's script fills her pack). Its baseline
// BM_InflateAndAdd, in the same program: the same entries, deflated in pieces as the server
// cuts them, inflated and added to an empty item list in memory. The ratio of the two is
// what the server, the wire and the client's emptying of the old list add. With settled 0
// the syncs follow each other at once, and each request waits behind the client's answers
// to the last one (the server reads one line of a player per 10 ms pass); with settled 1
// those answers are read first, outside the timing.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <cinttypes>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_anna.h"
#include "client/input_devices.h"
#include "client/inventory_sync.h"
#include "client/object_lists.h"
#include "common/encoding.h"
#include "common/items/item_list.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/net/transfer.h"
#include "common/program.h"
#include "common/strings.h"
#include "platform/clock.h"
#include "tests/client/recording_display.h"
#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"

namespace {

constexpr int ENTRIES = 1000;
// The server starts a new piece once its text passes this many characters.
constexpr size_t PIECE_TEXT = 10000;
// Longer than the server takes to read the client's answers to one sync (a line a 10 ms
// pass).
constexpr int SETTLE_MS = 80;

// Anna starts in the town; pointing at a square (a right click) once she has entered
// empties her pack and fills it with 1,000 caps of different dyes, then tells her so.
const char* const FILL_SCRIPT = R"(
function new_player(id)
  local p = get_player_ptr(id, false)
  p.map_level = 1
  p.x = 22
  p.y = 8
end

function right_click(id, x, y, level)
  delete_inventory(id)
  for i = 1, 1000 do
    local cap = Item()
    cap:setFromInts(0x45, i * 256)
    give_item(id, cap, 1 + i % 5, true)
  end
  send_message(id, "Your pack is full of caps.")
  return 1
end
)";
constexpr const char* FILLED = "Your pack is full of caps.";

// The pack limit of the copy, raised past the 1,000 entries.
void raise_pack_limit(const std::string& common_cfg) {
  std::istringstream in(slurp(common_cfg));
  std::string out;
  for (std::string line; std::getline(in, line);)
    out += (line.rfind("max_inventory=", 0) == 0 ? "max_inventory=5000" : line) + "\n";
  spit(common_cfg, out);
}

class NoKeys : public Keyboard {
  void poll() override {}
  bool keypressed() override { return true; }
  int readkey() override { return 'q'; }
  void clear_buffer() override {}
  void prepare_for_play() override {}
};

// The server, Anna logged in through the client's own login (the client working in the
// copy's folder, so that no data file differs), and one untimed sync done.
struct SyncServer {
  SyncServer() { ready = set_up(); }
  ~SyncServer() {
    // Only closed: at the program's exit the transport's per-thread state may be gone
    // already, so nothing more is sent.
    if (logged_in) net.close_connection(0);
    if (!old_dir.empty()) std::filesystem::current_path(old_dir);
    server.stop(SIGTERM);
  }

  bool set_up() {
    program_kind = PROGRAM_CLIENT;
    log_file_name = "/dev/null";
    spit(server.path("scripts/players.lua"), slurp(server.path("scripts/players.lua")) + FILL_SCRIPT);
    raise_pack_limit(server.path("dat/common.cfg"));
    if (!server.start_listening()) return problem("the server did not start");
    if (!make_anna(server.port())) return problem("the character was not made");
    if (!server.wait_for_log("quit/removed")) return problem("the character did not leave");
    old_dir = std::filesystem::current_path();
    std::filesystem::current_path(server.dir());
    if (connect(log_in_as_anna(server.port(), &display, &keys)) != 0) return problem("the login failed: " + display.transcript());
    logged_in = true;
    // Entered ("i"), the pack filled; every line up to the script's word is passed over,
    // so that each sync below reads the answer to its own request.
    net.sckSend("i");
    net.sckSend("$ 22 8 1 0 0 0");
    for (std::string line; line.find(FILLED) == std::string::npos;)
      if (!next_server_line(line)) return problem("the connection failed while the pack was filled");
    if (!sync()) return problem("the first sync failed");
    if (inventory.count != ENTRIES) return problem("the sync brought " + std::to_string(inventory.count) + " entries");
    return true;
  }

  bool problem(const std::string& what) {
    why = what;
    return false;
  }

  // Asks for the carried items and runs the client's exchange once the server's "h 0"
  // arrives; the lines before it (the view after the last sync) are passed over. False
  // when the connection failed.
  static bool sync() {
    net.sckSend("i");
    std::string line;
    for (;;) {
      if (!next_server_line(line)) return false;
      if (line == "h 0") return !sync_inventory(0);
    }
  }

  ServerHarness server;
  RecordingDisplay display;
  NoKeys keys;
  std::filesystem::path old_dir;
  std::string why;
  bool logged_in = false, ready = false;
};

SyncServer& sync_server() {
  static SyncServer s;
  return s;
}

void BM_SyncFromServer(benchmark::State& state) {
  SyncServer& s = sync_server();
  if (!s.ready) return state.SkipWithError(s.why.c_str());
  const bool settled = state.range(0) != 0;
  for (auto _ : state) {
    if (settled) {
      // The server reads one line of a player per pass: the last sync's answers ("*" per
      // piece and "**") are read before the request is sent, as when a user asks anew.
      state.PauseTiming();
      platform::sleep_ms(SETTLE_MS);
      state.ResumeTiming();
    }
    if (!SyncServer::sync()) return state.SkipWithError("the connection failed");
    if (inventory.count != ENTRIES) return state.SkipWithError("the list does not hold the 1,000 entries");
  }
}
BENCHMARK(BM_SyncFromServer)->ArgName("settled")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The client's entries as the server writes them, cut and deflated into the server's pieces.
std::vector<std::string> pieces_of(const ItemList& list) {
  std::vector<std::string> pieces;
  std::string text;
  for (const item_list_node* n = list.head; n; n = n->next) {
    text += n->item.str();
    append_format(text, "@%" PRIx32 ":", static_cast<uint32_t>(n->quantity));
    if (text.size() > PIECE_TEXT) {
      pieces.push_back(deflate(text));
      text.clear();
    }
  }
  if (!text.empty()) pieces.push_back(deflate(text));
  return pieces;
}

void BM_InflateAndAdd(benchmark::State& state) {
  SyncServer& s = sync_server();
  if (!s.ready) return state.SkipWithError(s.why.c_str());
  const std::vector<std::string> pieces = pieces_of(inventory);
  int32_t added = 0;
  for (auto _ : state) {
    ItemList list;
    for (const std::string& piece : pieces) add_synced_entries(list, inflate(piece));
    added = list.count;
    state.PauseTiming();
    list.clear();
    state.ResumeTiming();
  }
  if (added != ENTRIES) state.SkipWithError("the pieces did not give back the 1,000 entries");
}
BENCHMARK(BM_InflateAndAdd)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
