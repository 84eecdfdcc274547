// A step of the player: the checks the client makes before it asks the server to move
// him (what blocks, a locked door, steering a ship), the move request itself, and what
// the client predicts of the step until the server's answer comes.
#include <cstdlib>

#include "client/client.h"
#include "client/directions.h"
#include "client/input_state.h"
#include "client/local_player.h"
#include "client/normal_input.h"
#include "client/object_registry.h"
#include "client/options.h"
#include "client/play_state.h"
#include "client/pointer.h"
#include "client/sound.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/id_pool.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "platform/clock.h"
#include "world/levels/step_rule.h"

namespace {

// The server answers a move only from a position near the one it last confirmed; from
// farther off the client asks where it stands instead.
constexpr float RESYNC_DISTANCE = 4.0f;
constexpr int MAX_MOVE_TOKEN = 98;
// The desert shimmers at midday: when, where to look for it and how often.
constexpr int SHIMMER_FIRST_HOUR = 10, SHIMMER_LAST_HOUR = 15;
constexpr int SHIMMER_TRIES = 20, SHIMMER_FOUND_WITHIN = 17;
// A step offset this large is the continent's wrap.
constexpr int WRAP_OFFSET = 20;

void say_blocked() {
  if (options.get(OPT_BLOCK_MESSAGES)) display().msg("Blocked!");
}

// Turns towards a step the client did not make; the server hears of a new facing.
void face_step(int dir) {
  if (dir == DIR_NONE || dir == me.direction) return;
  me.direction = static_cast<short>(dir);
  net.sckSend("r %hd", me.direction);
}

// The player as the ground rule sees him stepping onto (x, y): his own setting may hold
// a dungeon master to the ground the others walk by.
StepWalker walker_onto(int x, int y) {
  StepWalker w = step_walker_of(me);
  w.walks_free = me.is_dm() && !client_config.is_true("block_dm");
  w.object = object_item_at(x, y);
  return w;
}

bool terrain_blocks(int x, int y) { return !ground_lets_step(cmap, x, y, walker_onto(x, y)); }

// Beings and objects in the way.
bool occupant_blocks(const PassInput& p) {
  const bool no_share = client_config.get_int("no_share") != 0;
  const bool sharing_player = p.being_id >= 0 && p.being_alignment == 'p';
  if (p.being_id >= FIRST_SENTIENT_ID && p.being_alignment != 's') return true;
  if (p.being_id >= 0 && p.being_id < FIRST_SENTIENT_ID && !(sharing_player && !no_share)) return true;
  const Item object = object_item_at(p.target_x, p.target_y);
  if (object == BASE_HEAVY_CRATE) return true;
  if (wl.get_type(object) == ITEM_FURNISHING && me.get_health(HN_FLYING) == 0)
    return sharing_player ? no_share : true;
  return false;
}

void pick_shimmer_cell() {
  PlayState& ps = play_state;
  ps.shimmer_x = ps.shimmer_y = -1;
  const int hour = get_hour();
  if (cmap.get_tile(me.x, me.y) != TILE_DESERT || cmap.type != CONTINENT || hour < SHIMMER_FIRST_HOUR ||
      hour > SHIMMER_LAST_HOUR || int_rand(7) != 1)
    return;
  for (int i = 0; i < SHIMMER_TRIES; ++i) {
    const int dx = int_rand(11) - 5, dy = int_rand(11) - 5;
    if ((std::abs(dx) < 4 && std::abs(dy) < 4) || cmap.get_tile(me.x + dx, me.y + dy) != TILE_DESERT) continue;
    if (i < SHIMMER_FOUND_WITHIN) {
      ps.shimmer_x = me.x + dx;
      ps.shimmer_y = me.y + dy;
    }
    return;
  }
}

bool on_outer_ring(int x, int y) { return x == 0 || y == 0 || x == cmap.width - 1 || y == cmap.height - 1; }

// What the client shows of a step before the server's answer.
void predict_step(int tx, int ty, int dir) {
  if (client_config.is_true("dir_msg")) display().msg("%s", direction_name(dir));
  int step_dx = me.x - tx;
  if (step_dx > WRAP_OFFSET) step_dx = -1;
  if (step_dx < -WRAP_OFFSET) step_dx = 1;
  display().set_step_offset(step_dx, me.y - ty);
  FrameState& frames = client.frames;
  if (options.get(OPT_SMOOTH_SCROLLING)) frames.scroll_offset = display().scroll_step();
  frames.scroll_start = platform::now_ms();
  if (cmap.type == TOWNE && on_outer_ring(tx, ty)) {
    // The server takes the player off the level; input waits for the next one.
    in_game = false;
    return;
  }
  if (ty < 0 || ty >= cmap.height || (cmap.type != CONTINENT && (tx < 0 || tx >= cmap.width))) return;
  const bool quiet = me.hp <= 0 || me.get_health(HN_FLOATING) != 0 || me.get_health(HN_FLYING) != 0 ||
                     me.get_health(HN_HIDING) != 0;
  if (!quiet) sound.play(me.get_health(HN_HALLUCINATING) != 0 ? SOUND_QUACK : SOUND_STEP);
  const bool pilot = me.get_health(HN_PILOT) != 0, passenger = me.get_health(HN_PASSENGER) != 0;
  if (me.get_health(HN_MOUNTED) != 0 || (!pilot && !passenger)) me.direction = static_cast<short>(dir);
  me.x = static_cast<short>(tx);
  me.y = static_cast<short>(ty);
  pick_shimmer_cell();
}

void request_move(int tx, int ty, int dir) {
  InputState& in = input_state;
  const int level = me.map_level;
  if (distance(me.x, me.y, in.server_x, in.server_y) >= RESYNC_DISTANCE) {
    net.sckSend("m %d %d %d %d %d", me.x, me.y, level, me.x, me.y);
    return;
  }
  if (in.pending_move_token == 0) {
    in.pending_move_token = 1 + int_rand(MAX_MOVE_TOKEN);
    in.move_token_sent_ms = platform::now_ms();
  }
  net.sckSend("m %d %d %d %d %d %d", tx, ty, level, me.x, me.y, in.pending_move_token);
  predict_step(tx, ty, dir);
}

// Steering: forward along the facing (on water only), or a turn left or right.
void steer_ship(int dir) {
  const int facing = me.direction;
  if (dir == DIR_NORTH) {
    int x = me.x, y = me.y;
    step_in_direction(facing, x, y);
    if (cmap.type == CONTINENT) cmap.wrap_x(x);
    if (!terrain_blocks(x, y))
      request_move(x, y, facing);
    else
      say_blocked();
    return;
  }
  int turned;
  if (dir == DIR_WEST)
    turned = facing - 2 < DIR_NORTH ? DIR_WEST : facing - 2;
  else if (dir == DIR_EAST)
    turned = facing + 2 > DIR_WEST ? DIR_NORTH : facing + 2;
  else
    return;
  me.direction = static_cast<short>(turned);
  net.sckSend("r %hd", me.direction);
}

bool may_walk(const PassInput& p) {
  const InputState& in = input_state;
  if (p.dir == DIR_NONE || !client.gates.move_ready || p.any_modifier() || play_state.level_request_pending) return false;
  if (me.get_health(HN_HAMSTRUNG) != 0) return false;
  if (me.get_health(HN_PEERING) != 0 && !common_config.is_true("turn_based")) return false;
  if (p.dir_from_keys) return true;
  const bool being_in_way = p.being_id >= 0 && p.being_alignment != 'p' && p.being_alignment != 's';
  return mouse_enabled() && p.left_held && !in.attacked_this_press && !being_in_way &&
         display().mouse_in_view_centre() && !(in.crosshair_on && p.pointer_target_id >= 0) &&
         client.pointer.cursor_kind != CURSOR_ACTION;
}

}  // namespace

void walk(const PassInput& p) {
  if (!may_walk(p)) return;
  InputState& in = input_state;
  ReadinessGates& g = client.gates;
  g.last_move_time = platform::now_ms();
  g.move_ready = false;
  in.moved_this_press = true;
  in.stop_repeating();
  in.repeat_item = Item();
  if (me.get_health(HN_PASSENGER) != 0) return;
  if (me.get_health(HN_PILOT) != 0) {
    steer_ship(p.dir);
    return;
  }
  if (terrain_blocks(p.target_x, p.target_y) || occupant_blocks(p)) {
    say_blocked();
    face_step(p.dir);
    return;
  }
  if (locked_door_at(p.target_x, p.target_y)) {
    display().msg("Locked!");
    return;
  }
  request_move(p.target_x, p.target_y, p.dir);
}
