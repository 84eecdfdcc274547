// The server's answer to a move request ('m'): where the player stands now.
#include <string>

#include "client/dispatch_state.h"
#include "client/handlers/message_handlers.h"
#include "client/input_state.h"
#include "client/level_cells.h"
#include "client/local_player.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/log.h"
#include "world/levels/line_scan.h"

namespace {

// Applies the server's answer to a move. A line lacking one of its five numbers changes nothing;
// otherwise the repeated action ends, and the position must pass the grid check and then the level
// check before it is stored. BLOCKED and CORRECTED also put the player on that cell, while another
// result leaves me.x and me.y as they are.
constexpr int BLOCKED = 0, CORRECTED = -1;

}  // namespace

void handle_move_answer(const std::string& line) {
  LineScan scan(line);
  int result = 0, x = 0, y = 0, level = 0, facing = 0;
  if (!scan.lit('m') || !scan.number(result) || !scan.number(x) || !scan.number(y) || !scan.number(level) ||
      !scan.number(facing))
    return;
  // Done before the position is checked, so an answer with an unusable cell still ends the repeat.
  input_state.repeat_item = Item();
  input_state.stop_repeating();
  if (!on_level_grid(x, y)) {
    TraceScope ts("move answer", false);
    ts.log("answer at %d,%d: no cell of a level", x, y);
    return;
  }
  me.direction = static_cast<short>(facing);
  if (level != me.map_level) {
    ++dispatch.level_sync_errors;
    display().msg("level sync error++ (m)");
    return;
  }
  input_state.server_x = x;
  input_state.server_y = y;
  if (result == BLOCKED) {
    if (!client_config.is_true("no_block_msg")) display().msg("Blocked!");
  } else if (result == CORRECTED) {
    TraceScope ts("move answer", false);
    ts.log("got move correction/teleport");
  } else {
    return;
  }
  me.x = static_cast<short>(x);
  me.y = static_cast<short>(y);
}
