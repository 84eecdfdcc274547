// Entering a level ('K'): the map file checked against the server's and fetched when it
// differs, the level loaded, the player placed, the explored-area memory restored; and
// the server's word of where the player is to go ('L').
#include <algorithm>
#include <string>

#include "client/client.h"
#include "client/dispatcher.h"
#include "client/handlers/message_handlers.h"
#include "client/input_state.h"
#include "client/keep_alive.h"
#include "client/level_cache.h"
#include "client/level_cells.h"
#include "client/interface_state.h"
#include "client/local_player.h"
#include "client/play_state.h"
#include "client/registry/ids.h"
#include "client/registry/object_grid.h"
#include "client/server_text_limits.h"
#include "client/sound.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "client/world_messages.h"
#include "common/encoding.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/net/transfer.h"
#include "world/levels/line_scan.h"

namespace {

// "K transfer map level x y checksum reset ring", as far as it reads.
struct LevelLine {
  int transfer = 0, map = 0, level = 0, x = 0, y = 0;
  int checksum = 0;
  int reset = 0, ring = 0;
  int read = 0;
};

LevelLine read_level_line(const std::string& line) {
  LevelLine k;
  LineScan scan(line);
  if (!scan.lit('K')) return k;
  int* const numbers[] = {&k.transfer, &k.map, &k.level, &k.x, &k.y};
  for (int* n : numbers) {
    if (!scan.number(*n)) return k;
    ++k.read;
  }
  if (!scan.hex(k.checksum)) return k;
  ++k.read;
  if (!scan.number(k.reset)) return k;
  ++k.read;
  if (scan.number(k.ring)) ++k.read;
  // A place on no cell of a level makes the line one that does not read.
  if (!on_level_grid(k.x, k.y)) k.read = std::min(k.read, 3);
  return k;
}

std::string cached_map_name(int map) { return sprintf_to_string("cmaps/lvl%03d.map", map); }

// A level file larger than any level may need is not taken, nor one larger than its own
// size allows.
constexpr ReceivedContent LEVEL_FILE_CONTENT{level_file_bound(MAX_MAP_SIZE, MAX_MAP_SIZE), level_file_within_bound};

// The level in play is left for another: its changes and what the player explored of it
// wait in memory for their write at the main loop's pace (level_cache.h), so that however
// fast the server changes levels, a change costs no write. A line that names the level in
// play, or only asks for another, leaves them as they are.
void leave_level_in_play() {
  hold_level_left();
  hold_map_memory();
}

// Whether the server's copy of a level other than the one in play is the client's: what
// waits in memory for the level's file, or the file. The bytes that waited come back in
// `waited` to be entered from.
bool copy_is_current(const LevelLine& k, std::string& waited) {
  const std::string name = cached_map_name(k.map);
  uint32_t crc = 0;
  if (held_cache_file(name, &crc) == nullptr) {
    ++level_readings;
    crc = file_crc32(name);
  } else if (crc == static_cast<uint32_t>(k.checksum)) {
    waited = take_held_cache_file(name);
  }
  return crc == static_cast<uint32_t>(k.checksum);
}

// The level of the line read from its file, or from what waited in memory for it.
bool load_level(const LevelLine& k, const std::string& waited) {
  ++level_readings;
  if (waited.empty()) {
    if (cmap.load(k.map) != 0) return false;
  } else {
    cmap.level = k.map;
    if (cmap.read_level_bytes(waited) != 0) return false;
  }
  note_level_entered(k.map, cmap.file_crc, !waited.empty());
  // The name comes in the server's file and is shown in the log, the map and the side map.
  if (cmap.get_name().size() > MAX_LEVEL_NAME_TEXT) cmap.set_name(cmap.get_name().substr(0, MAX_LEVEL_NAME_TEXT));
  return true;
}

LevelChange enter(const LevelLine& k) {
  TraceScope ts("change level");
  if (k.read < 6) return LEVEL_IGNORED;
  play_state.level_request_pending = false;
  if (k.map == -1) {
    display().msg("Level closed!");
    return LEVEL_CLOSED;
  }
  const bool transfer = k.transfer != 0;
  const bool in_play = is_level_in_play(k.map);
  std::string waited;
  if (transfer) {
    display().msg("Transferring map ...");
    display().draw_msgs_only();
    // A new copy of the level in play makes its changes moot; any other level is a change.
    if (!in_play) leave_level_in_play();
    drop_held_cache_file(cached_map_name(k.map));
    if (recv_file(net, cached_map_name(k.map), keep_alive_now, LEVEL_FILE_CONTENT) != 0) {
      display().msg("Error transferring map ... disconnecting.");
      return LEVEL_FATAL;
    }
    trim_level_cache({cached_map_name(k.map), map_memory_file_name(k.map)});
  } else {
    me.x = static_cast<short>(k.x);
    me.y = static_cast<short>(k.y);
    // The level in play is current when its copy in memory is the server's: a step within
    // it reads nothing.
    const bool current =
        in_play ? level_in_play_checksum() == static_cast<uint32_t>(k.checksum) : copy_is_current(k, waited);
    if (!current) {
      net.sckSend("L %d", k.level);
      play_state.level_request_pending = true;
      return LEVEL_REQUESTED;
    }
    if (!in_play) {
      if (waited.empty()) mark_cache_file_used(cached_map_name(k.map));
      leave_level_in_play();
    }
  }
  if ((transfer || !in_play) && !load_level(k, waited)) {
    display().msg("Error loading map ... disconnecting.");
    return LEVEL_FATAL;
  }
  const int previous = me.map_level;
  me.map_level = static_cast<short>(k.level);
  if (previous == k.map && in_game && !transfer) {
    objgrid.clear(false);
  } else {
    objgrid.clear(true);
    display().msg("Entering %s", cmap.get_name().c_str());
  }
  // The explored area of the level in play stays as it is; another level's comes from its file.
  if (transfer && k.reset != 0)
    start_unexplored_area();
  else if (!in_play)
    load_map_memory();
  sound.stop_background();
  play_state.card_mode = k.ring != 0;
  ts.log("entered level %d", k.level);
  return LEVEL_ENTERED;
}

// What every level entry gives back: the panel, the level's music, input.
void after_entry() {
  display().playerstats(false);
  sound.play_music(cmap.music, false);
  if (!in_game && me.xp == 0)
    display().msg("Help: %c%s", COLOUR_YELLOW_GREEN, "You can go back through these messages with the page-up and page-down keys.");
  level_ready = true;
  in_game = true;
  ids::clear_mobs();
  client.frames.scroll_offset = 0;
}

}  // namespace

LevelChange change_level(const std::string& line) { return enter(read_level_line(line)); }

void handle_level_entry(const std::string& line) {
  const LevelLine k = read_level_line(line);
  // A line too short to read changes nothing at all.
  if (k.read < 6) return;
  input_state.repeat_item = Item();
  input_state.stop_repeating();
  if (gc_interface_mode == NPCTALK) end_npc_talk();
  switch (enter(k)) {
    case LEVEL_REQUESTED:
    case LEVEL_IGNORED:
      return;
    case LEVEL_FATAL:
      net.sckSend("q");
      quit_flag = true;
      return;
    case LEVEL_CLOSED:
      // A refused level change leaves the player where he was: input comes back. Before
      // any level is loaded there is nothing to play on.
      if (cmap.tile_grid.empty()) return;
      after_entry();
      return;
    case LEVEL_ENTERED:
      after_entry();
      return;
  }
}

void handle_level_position(const std::string& line) {
  net.sckSend("^ f %s", line.size() > 2 ? line.c_str() + 2 : "");
}
