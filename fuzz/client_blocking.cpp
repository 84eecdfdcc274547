// The client's handlers that read further lines from the server themselves (a data-file
// transfer 'Y', a level entry 'K' that fetches its map, the inventory sync 'h'), with the
// server's side played by the input, and a frame of the display drawn after each input so
// that what the display computes from the server's numbers is reached too.
//
// The input is a list of records, each a kind byte, a length byte and that many bytes:
//   kind 0  a line handed to the dispatcher (then the lines a batch queued);
//   kind 1  a frame the server has sent, waiting on the connection;
//   kind 2  the same with its payload compressed (chunks, sync pieces, books, batches);
//   kind 3  raw bytes on the connection (damaged frames).
// Everything the server "sent" is on the connection before the first line runs, and the
// server then stops sending, so no receive waits. Nothing may crash or trip a sanitizer,
// and every file written must be one the client may write, inside its own folder.
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "client/client.h"
#include "client/client_settings.h"
#include "client/dispatch_state.h"
#include "client/dispatcher.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/registry/ids.h"
#include "client/registry/party.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/encoding.h"
#include "common/net/frame.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "display/allegro_api.h"
#include "display/desktop.h"
#include "display/display.h"
#include "display/headless_ui.h"
#include "display/screen_ui.h"
#include "fuzz/client_folder.h"
#include "fuzz/fuzz_support.h"
#include "platform/sockets.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t MAX_RECORDS = 64;
constexpr int MAX_QUEUED = 64;  // batch lines handled after each line

// Tile pictures of flat colours, so that the frame draws every cell.
BITMAP* flat_tiles() {
  BITMAP* sheet = create_bitmap(512, 32 * 20);
  for (int n = 0; n < 16 * 20; ++n)
    rectfill(sheet, 32 * (n % 16), 32 * (n / 16), 32 * (n % 16) + 31, 32 * (n / 16) + 31,
             makecol(40 + (n * 7) % 200, 60 + (n * 13) % 180, 80 + (n * 29) % 170));
  return sheet;
}

void set_up_display() {
  if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0) std::abort();
  set_color_depth(32);
  desktop_reader = [] { return DesktopMode{1024, 768, 32}; };
  res_x = 800;
  res_y = 600;
  d.make_named_colours();
  d.compute_layout();
  d.create_frame_bitmaps();
  d.atlas_pic_size = 32;
  d.atlas_gap = 0;
  d.tiles_bmp = flat_tiles();
  d.tiles2_bmp = flat_tiles();
  d.index_solid_pictures();
  d.names_font = d.default_font = font;
  d.special_bmp = create_bitmap(256, 32);
  clear_to_color(d.special_bmp, makecol(255, 0, 255));
  d.skin_bmp = create_bitmap(224, 15);
  d.book_bmp = create_bitmap(450, 350);
  d.book_font = font;
  tiledata = Tiles();
  d.update_tile_gfx();
  static ScreenDisplay screen_display;
  install_ui(&screen_display, &headless_keyboard(), &headless_mouse());
}

void reset_client() {
  client.reset_cycle_state();
  cmap = CMap();
  cmap.set_size(20, 20, false);
  cmap.set_vis(1);
  me = Player();
  me.x = me.y = 5;
  me.hp = 10;
  inventory.clear();
  ids::clear();
  party::clear();
  in_game = level_ready = data_ready = inventory_synced = true;
  std::error_code ec;
  fs::remove_all(fuzz::client_run_folder() + "/cmaps", ec);
}

void draw_frame() {
  display().draw_window(target_list, false);
  display().playerstats(true);
  if (d.viewing_book) d.draw_book();
}

// The game-over line waits for a key the fuzzer never presses (and saves a screenshot):
// it is left out.
void handle(const std::string& line) {
  if (!line.empty() && line[0] == 'Q') return;
  process_pkt(line);
}

void run_line(const std::string& line) {
  handle(line);
  for (int q = 0; q < MAX_QUEUED && !dispatch.grouped_messages.empty(); ++q) {
    const std::string queued = std::move(dispatch.grouped_messages.back());
    dispatch.grouped_messages.pop_back();
    handle(queued);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::set_up_client(argc, argv);
  // Small files only: a transfer ends within a few chunks.
  client_config.set("max_received_file_size", 30000);
  set_up_display();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  struct Record {
    int kind;
    std::string bytes;
  };
  std::vector<Record> records;
  for (size_t at = 0; at + 2 <= size && records.size() < MAX_RECORDS;) {
    const int kind = data[at] % 4;
    const size_t n = std::min<size_t>(data[at + 1], size - at - 2);
    records.push_back({kind, std::string(reinterpret_cast<const char*>(data) + at + 2, n)});
    at += 2 + n;
  }

  fuzz::InTempFolder in_temp;
  if (::chdir("run") != 0) std::abort();
  reset_client();

  // The server's side: everything it sends goes out at once, then it stops sending.
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
  platform::set_nonblocking(pair[0]);
  net.sock[0] = pair[0];
  Socket server(1);
  std::string wire;
  for (const Record& r : records) {
    if (r.kind == 1) wire += build_frame(server.scramble(r.bytes, 0));
    if (r.kind == 2) wire += build_frame(server.scramble(deflate(r.bytes), 0));
    if (r.kind == 3) wire += r.bytes;
  }
  for (size_t at = 0; at < wire.size();) {
    const ssize_t sent = platform::send_bytes(pair[1], wire.data() + at, wire.size() - at);
    if (sent <= 0) break;
    at += static_cast<size_t>(sent);
  }
  ::shutdown(pair[1], SHUT_WR);

  for (const Record& r : records)
    if (r.kind == 0) run_line(r.bytes);
  draw_frame();

  net.close_connection(0);
  platform::close_socket(pair[1]);
  fuzz::check_client_files();
  return 0;
}
