// The main loop of play: one pass whenever something falls due, which follows the mouse, keeps
// the readiness gates and the periodic timers, hands input on, draws a frame when one is
// due, advances the timed effects and handles at most one line from the server.
#include <algorithm>
#include <cmath>
#include <string>

#include "client/client.h"
#include "client/client_scripts.h"
#include "client/dispatch_state.h"
#include "client/dispatcher.h"
#include "client/input.h"
#include "client/input_state.h"
#include "client/keep_alive.h"
#include "client/level_cache.h"
#include "client/interface_state.h"
#include "client/local_player.h"
#include "client/local_server.h"
#include "client/login.h"
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "client/pacing.h"
#include "client/pointer.h"
#include "client/sound.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "client/utilities.h"
#include "common/config.h"
#include "common/game_calendar.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/frame.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "common/utils.h"
#include "platform/clock.h"
#include "platform/wake_pipe.h"
#include "world/creatures/health.h"
#include "world/view/view_lines.h"

namespace {

constexpr int REST_MS = 1;
// Once nothing has moved for a second (no key, no pointer, no server line, no missile,
// particle, scroll or shake), a frame comes with each turn of the side panel's blink: every
// blink is shown, and the tiles, which step three times a second at any pace, step on each
// of these frames. A frame a second at the least, should the blink ever stop.
constexpr int64_t IDLE_AFTER_MS = 1000;
constexpr int IDLE_FRAME_MS = 1000;
constexpr int BLINK_MS = 300;
constexpr int TILE_STEP_MS = 300;
constexpr int64_t CURSOR_HIDE_MS = 2000;
constexpr int LEVEL_SYNC_ERROR_LIMIT = 4;
// Items the side panel's time and place lines need: a clock, a compass, and the map that
// shows the place on any level.
constexpr int PARTICLE_LIFETIME_MS = 500;

// The list modes, whose side list follows the pointer.
bool list_mode(int mode) {
  switch (mode) {
    case VIEW_INV: case VIEW_BANK: case USE: case READY: case DROPALL: case BUY: case SELL: case MAKE:
    case FORCEUSEDIR: case ABILITY: case MAKE_CHOOSE_MAT: case GETLIST: return true;
    default: return false;
  }
}

bool one_in(int n) { return int_rand(n) == 0; }

// A batch only wraps lines, each judged as it is handled; the player's figures (sent every few
// seconds as his hunger counts down) change numbers on the panel and move nothing: one frame
// shows them. Any other line may start something moving.
bool moves_things(const std::string& line) { return !line.empty() && line[0] != '*' && line[0] != 'H'; }

// The drip of a wounded being in view, seen from the player's cell.
void drip_from_being(const BeingView& being, void*) {
  if ((being.status_bits & STATUS_BIT_WOUNDED) == 0 || !one_in(3)) return;
  if (!cmap.can_see_with_LOS(me.x, me.y, being.x, being.y, 7, false)) return;
  const float off_x = being.large ? 1.0f : 0.5f, off_y = being.large ? 1.5f : 0.5f;
  add_particle(static_cast<float>(being.x) + off_x, static_cast<float>(being.y) + off_y, me.map_level, 1,
               PARTICLE_LIFETIME_MS, 0, -1.0f, 0.0f);
}

}  // namespace

bool Client::run_main_loop() {
  while (!quit_flag)
    if (!main_loop_pass()) return false;
  return true;
}

bool Client::main_loop_pass() {
  rest_until_due();
  return pass_work();
}

// The pass rests at least its millisecond, and while nothing falls due (the next frame,
// a gate reopening, a short timer) and no line from the server waits, up to the next of
// them: idle play then costs a pass per frame instead of one per millisecond. A line
// arriving from the server, a key or the mouse ends the rest at once.
void Client::rest_until_due() {
  const int64_t now = platform::now_ms();
  int64_t due = std::min(timers.next_due(current_frame_interval(now)), gates.next_reopening);
  if (!dispatch.grouped_messages.empty() || frames.redraw) due = now;
  const int rest = static_cast<int>(std::clamp<int64_t>(due - now, REST_MS, std::max(REST_MS, max_rest_ms)));
  const int input = keyboard().wake_fd();
  if (rest > REST_MS && (net.sock[0] >= 0 || input >= 0))
    platform::wait_readable_any({net.sock[0], input}, rest);
  else
    platform::sleep_ms(rest);
}

int Client::current_frame_interval(int64_t now) const {
  const int interval = frame_interval_ms(client_config.get_int("no_fps_limit") != 0,
                                         client_config.is_true("smooth_scrolling"), display().displayed_tile_size());
  if (interval == 0 || now - timers.activity <= IDLE_AFTER_MS) return interval;
  return std::max(interval, IDLE_FRAME_MS);
}

bool Client::pass_work() {
  const int64_t now = platform::now_ms();
  poll_close_button();
  keyboard().poll();
  if (keyboard().keypressed() || mouse().buttons() != 0) timers.activity = now;
  sound.poll_mp3();
  follow_mouse_buttons();
  follow_pointer(now);
  choose_cursor();
  keep_gates(now);
  run_timers(now);
  if (in_game && level_ready && data_ready && inventory_synced) handle_input();
  run_queued_actions();
  draw_frame(now);
  advance_effects(now);
  return handle_server_message();
}

void Client::follow_mouse_buttons() {
  const int buttons = mouse().buttons();
  static const int bits[3] = {MOUSE_LEFT, MOUSE_RIGHT, MOUSE_MIDDLE};
  for (int i = 0; i < 3; ++i) {
    const bool down = (buttons & bits[i]) != 0;
    pointer.released[i] = !down && pointer.down[i];
    pointer.down[i] = down;
  }
  // Letting go of the left button ends the press: the next one may attack or walk anew.
  if (pointer.released[0]) input_state.attacked_this_press = input_state.moved_this_press = false;
  display().clear_mouse_wheel();
}

void Client::follow_pointer(int64_t now) {
  DisplayOps& d = display();
  pointer.mouse_direction = pointer_direction(d.get_mouse_tile_dx(), d.get_mouse_tile_dy(), d.get_mouse_angle());

  int mx = 0, my = 0;
  mouse().mickeys(mx, my);
  const bool still = mx == pointer.last_mickey_x && my == pointer.last_mickey_y;
  pointer.last_mickey_x = mx;
  pointer.last_mickey_y = my;
  const int64_t since_last_pass = now - timers.last_pass;
  timers.last_pass = now;
  if (still && mouse().buttons() == 0) {
    pointer.idle_ms += since_last_pass;
    if (pointer.idle_ms > CURSOR_HIDE_MS && gc_interface_mode == NORMAL && pointer.cursor_visible) {
      d.hide_mouse();
      pointer.cursor_visible = false;
    }
    return;
  }
  timers.activity = now;
  if (!pointer.cursor_visible) d.show_mouse();
  pointer.cursor_visible = true;
  pointer.idle_ms = 0;
  if (list_mode(gc_interface_mode)) d.draw_select_list(selection_list, true);
}

void Client::choose_cursor() {
  DisplayOps& d = display();
  CursorContext c;
  c.mode = gc_interface_mode;
  c.in_view_centre = d.mouse_in_view_centre();
  c.play_window_ready = d.ok_to_draw_play_window();
  c.dx = d.get_mouse_tile_dx();
  c.dy = d.get_mouse_tile_dy();
  c.mouse_direction = pointer.mouse_direction;
  const int cell_x = me.x + c.dx, cell_y = me.y + c.dy;
  c.tile = cmap.get_tile(cell_x, cell_y);
  c.blind = me.get_health(HN_BLIND) != 0;
  c.dungeon_master = me.is_dm();
  BeingView being;
  if (being_at(cell_x, cell_y, being)) {
    c.being_there = true;
    c.being_alignment = being.alignment;
    c.being_id = being.id;
  }
  std::string keyword;
  if (gc_interface_mode == NPCTALK) {
    keyword = d.get_hotspot_at(mouse().x(), mouse().y());
    c.over_hotspot = !keyword.empty();
  }
  const int kind = choose_cursor_kind(c);
  if (!pointer.cursor_set || kind != pointer.cursor_kind) d.set_mouse_cursor(kind);
  pointer.cursor_kind = kind;
  pointer.cursor_set = true;

  if (!pointer.released[0]) return;
  if (c.over_hotspot) {
    if (to_upper(keyword) == "BYE") {
      d.reset_msg_scroll();
      d.hide_input_line();
      gc_interface_mode = NORMAL;
      d.msg("Bye!");
      dispatch.talk_keywords.clear();
    } else {
      net.sckSend("T%c%d%c%s", UNIT_SEPARATOR, dispatch.talk_partner_id, UNIT_SEPARATOR, keyword.c_str());
    }
  } else if (kind == CURSOR_ACTION && c.tile == TILE_LOOKABLE) {
    request_look(cell_x, cell_y, 0);
  }
}

void Client::keep_gates(int64_t now) {
  const bool turn_based = common_config.is_true("turn_based");
  const bool exempt = me.is_dm() || me.hp <= 0 || me.get_health(HN_MOUNTED) != 0;
  const int move_delay =
      move_delay_on_tile(me.get_delay(), cmap.get_tile(me.x, me.y), exempt, me.get_health(HN_PILOT) != 0);
  gates.reopen(now, move_delay, turn_based);
}

void Client::run_timers(int64_t now) {
  const bool turn_based = common_config.is_true("turn_based");
  if (LoopTimers::due(timers.ten_seconds, now, 10000)) {
    if (gc_interface_mode == BUY || gc_interface_mode == SELL)
      net.sckSend("| %d", dispatch.trade_partner_id);
    else if (in_game)
      send_stats_report();
  }
  keep_alive(now);
  if (LoopTimers::due(timers.three_seconds, now, 3000)) {
    frames.show_time_line = inventory.get_qty_basecode(BASE_POCKET_WATCH) > 0;
    frames.show_location_line = (cmap.get_vis() != 0 && inventory.get_qty_basecode(BASE_SEXTANT) > 0) ||
                                inventory.get_qty(make_code(BASE_SEXTANT, 0, MP_MISC, 5)) > 0;
  }
  if (!turn_based && LoopTimers::due(timers.one_second, now, 1000)) {
    me.decrement_buffs();
    for (int hn = 0; hn < MAXHEALTHNUMS; ++hn)
      if (me.health[hn] > 0) me.dec_health(hn);
    reap_local_server(false);
  }
  if (LoopTimers::due(timers.two_seconds, now, 2000)) {
    write_changed_level();
    write_held_cache_files();
    world_time = world_time < 0 || world_time >= MINUTES_PER_DAY - 1 ? 0 : world_time + 1;
    if (dispatch.level_sync_errors > LEVEL_SYNC_ERROR_LIMIT) {
      net.sckSend("^ f -1");
      dispatch.level_sync_errors = 0;
      if (!turn_based) display().msg("Too many level sync errors; requesting reset.");
    }
    if (dispatch.level_sync_errors > 0 && world_time % 10 == 0) --dispatch.level_sync_errors;
  }
  if (LoopTimers::due(timers.blink, now, BLINK_MS)) {
    frames.blink_phase = !frames.blink_phase;
    display().playerstats(false);
  }
  if (LoopTimers::due(timers.auxbox, now, 100)) call_auxbox();
}

void Client::draw_frame(int64_t now) {
  if (frames.scroll_offset != 0 || frames.shake_timer > 0) timers.activity = now;
  const int interval = current_frame_interval(now);
  const bool idle = interval != 0 && now - timers.activity > IDLE_AFTER_MS;
  // The blink turned in this very pass when its stamp is now.
  if (now - timers.frame >= interval || frames.redraw || (idle && timers.blink == now && timers.frame != now)) {
    timers.frame = now;
    frames.redraw = false;
    display().draw_window(target_list, LoopTimers::due(timers.tile_step, now, TILE_STEP_MS));
    ++frames.frame_count;
    if (frames.scroll_offset != 0) {
      const int delay = me.get_delay();
      const double r = delay > 0 ? static_cast<double>(now - frames.scroll_start) / delay : 1.0;
      frames.scroll_offset = std::max(0, static_cast<int>(std::floor((1 - r) * display().scroll_step() + 0.5)));
    }
    const int fls = frames.frames_last_second;
    if (frames.frame_count % (fls / 10 + 1) == 0 && me.get_health(HN_HELD) == 0 && gc_interface_mode == NORMAL)
      display().step_cursor_anim();
    if (frames.frame_count % (fls / 100 + 1) == 0 && frames.shake_timer > 0 && --frames.shake_timer == 0) {
      frames.shake_x = static_cast<short>(frames.shake_x - int_sign(frames.shake_x));
      frames.shake_y = static_cast<short>(frames.shake_y - int_sign(frames.shake_y));
    }
    if (frames.frame_count % (fls / 20 + 1) == 0) emit_ambient_particles();
  }
  if (LoopTimers::due(timers.second_mark, now, 1000)) {
    frames.frames_last_second = frames.frame_count;
    frames.frame_count = 0;
    frames.bytes_in_last = net.bytes_received - frames.bytes_in;
    frames.bytes_out_last = net.bytes_sent - frames.bytes_out;
    frames.bytes_in = net.bytes_received;
    frames.bytes_out = net.bytes_sent;
  }
  if (LoopTimers::due(timers.animation, now, 100)) {
    frames.anim_phase += frames.anim_step;
    if (frames.anim_phase >= 8) {
      frames.anim_phase = 7;
      frames.anim_step = -1;
    } else if (frames.anim_phase <= 0) {
      frames.anim_phase = 1;
      frames.anim_step = 1;
    }
  }
}

void Client::emit_ambient_particles() {
  const float cx = static_cast<float>(me.x), cy = static_cast<float>(me.y);
  const int level = me.map_level;
  if (me.get_health(HN_WOUNDED) != 0 && one_in(3))
    add_particle(cx + 0.5f, cy + 0.5f, level, 1, PARTICLE_LIFETIME_MS, 0, -1.0f, 0.0f);
  if (me.get_health(HN_DISEASED) != 0 && one_in(3))
    add_particle(cx + static_cast<float>(rand_unit()), cy + static_cast<float>(rand_unit()), level, 2,
                 PARTICLE_LIFETIME_MS, 0, -1.0f, 0.0f);
  if (me.has_buff_effect(35))
    add_particle(cx + static_cast<float>(rand_unit()), cy + static_cast<float>(rand_unit()), level, 3,
                 PARTICLE_LIFETIME_MS, one_in(2) ? 0 : 1, -1.0f, 0.0f);
  // Beings in view drip only once the first state of the player has arrived.
  if (in_game) for_each_being(drip_from_being, nullptr);
}

void Client::advance_effects(int64_t now) {
  if (deteriorate() > 0) sound.stop_kind(SOUND_EARTHQUAKE);
  const bool missiles = move_missiles(static_cast<int>(now - timers.missiles));
  timers.missiles = now;
  const bool particles = move_particles(static_cast<int>(now - timers.particles));
  timers.particles = now;
  if (missiles || particles) timers.activity = now;
}

bool Client::handle_server_message() {
  const bool dump = dispatch.packet_dump && me.is_dm();
  std::string line;
  if (!dispatch.grouped_messages.empty()) {
    line = std::move(dispatch.grouped_messages.back());
    dispatch.grouped_messages.pop_back();
    note_line(line);
    if (dump) {
      display().msg("*%s", line.c_str());
      if (dispatch.grouped_messages.empty()) display().msg("END GROUPED");
    }
  } else {
    const int r = net.get_message(0, line);
    if (r < -1) {
      if (!quit_flag) wait_after_connection_lost();
      return true;
    }
    if (r <= 0) return true;
    note_line(line);
    if (tracing_active()) {
      TraceScope ts("cmain", false);
      ts.log("data in the hall! recvd: %s", loggable(line).c_str());
    }
    if (dump) {
      if (!line.empty() && line[0] == '*')
        display().msg("START GROUPED");
      else
        display().msg("%s", line.c_str());
    }
  }
  return !process_pkt(line);
}

void Client::note_line(const std::string& line) {
  if (moves_things(line))
    timers.activity = platform::now_ms();
  else
    frames.redraw = true;
}

void Client::wait_after_connection_lost() {
  quit_flag = true;
  display().msg("Connection from server closed.");
  display().msg("Please restart the game if you would like to reconnect.");
  display().msg("Press q to quit.");
  for (;;) {
    const int key = wait_for_key();
    if (key < 0 || key_char(key) == 'q' || key_char(key) == 'Q') return;
  }
}
