/*
 * Builds the lines that announce levels and answers a client's request for a level file. send_map
 * reads the number, finds the player and the loaded level, and lets judge_level_request choose the
 * outcome; when a file is sent, its announcing line goes first and the field of view last.
 */
#include "world/levels/level_transfer.h"

#include <cinttypes>

#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/cmap.h"
#include "world/levels/level_table.h"
#include "world/levels/line_scan.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int LAG_WHILE_TRANSFERRING = 100;  // the player counts as lagging while the file travels

}  // namespace

std::string level_transfer_line(int map_file_number, int level, int random_flag, int ring_flag) {
  return sprintf_to_string("K 1 %d %d 1 1 1 %d %d", map_file_number, level, random_flag, ring_flag);
}

std::string level_check_line(int map_file_number, int level, int x, int y, uint32_t crc, int random_flag,
                             int ring_flag) {
  return sprintf_to_string("K 0 %d %d %d %d %" PRIx32 " %d %d", map_file_number, level, x, y, crc, random_flag,
                           ring_flag);
}

std::string level_closed_line() { return "K 0 -1 -1 1 1 1"; }

// The L must come first, but the space after it is optional and text behind the number is ignored:
// "L 12" and "L12 x" both give 12.
bool read_level_request(const std::string& request, int& level) {
  LineScan s(request);
  return s.lit('L') && s.number(level);
}

LevelRequest judge_level_request(int requested, bool loaded, bool entered, int player_level) {
  if (!loaded) return LevelRequest::refused;
  if (requested == 0 && !entered) return LevelRequest::reset_player;
  return requested == player_level ? LevelRequest::send_file : LevelRequest::refused;
}

int send_map(int id, const std::string& request) {
  TraceScope trace("send_map");
  int n = 0;
  if (!read_level_request(request, n)) {
    writelog("level request from slot %d refused: no level number", id);
    return 1;
  }
  Player* p = get_player_ptr(id, true);
  if (!p) {
    writelog("level request for %d from slot %d refused: no player in the game there", n, id);
    return 1;
  }
  CMap* map = get_loaded_map(n);
  // Past this switch map is not null, since a level that is not loaded is refused.
  switch (judge_level_request(n, map != nullptr, p->entered, p->map_level)) {
    case LevelRequest::refused:
      if (map) writelog("level request for %d from slot %d refused: the player is on level %d", n, id, p->map_level);
      return 1;
    case LevelRequest::reset_player:
      reset_player(id);
      return 0;
    case LevelRequest::send_file:
      break;
  }

  // For an instance the two numbers differ: 305 made from level 12 is announced as "K 1 12 305"
  // and its file is named after 12.
  const int file_number = map_file_number(n);
  const int random_flag = map->is_random || level_edited_by_script(n) ? 1 : 0;
  net.sckSend(id, level_transfer_line(file_number, n, random_flag, is_betting_ring_level(n) ? 1 : 0));
  p->lag_count = LAG_WHILE_TRANSFERRING;
  const int rc = net.send_file(id, map->get_filename(), sprintf_to_string("cmaps/lvl%03d.map", file_number), 0);
  // Results 0 and 1 both go on; any other leaves his known names alone, though the lag count is
  // already set.
  if (rc != 0 && rc != 1) return 1;
  // The client starts the level with an empty picture: it learns every name again.
  p->known_names.clear();
  compute_and_send_fov(p, 0, 0, 0);
  return 0;
}
