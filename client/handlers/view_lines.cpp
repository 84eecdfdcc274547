// The objects in view ('F' full, 'G' incremental), the position refresh that closes a
// view update ('R'), and the moves of beings ('o').
#include <array>
#include <string>
#include <string_view>

#include "client/dispatch_state.h"
#include "client/handlers/message_handlers.h"
#include "client/input_state.h"
#include "client/item_messages.h"
#include "client/level_cells.h"
#include "client/list_fill.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/play_state.h"
#include "client/registry/ids.h"
#include "client/registry/object_grid.h"
#include "client/registry/party.h"
#include "client/targeting.h"
#include "client/ui.h"
#include "client/world_messages.h"
#include "common/config.h"
#include "common/encoding.h"
#include "common/event_types.h"
#include "common/field_scanner.h"
#include "common/id_pool.h"
#include "common/log.h"
#include "common/net/frame.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "platform/clock.h"
#include "world/creatures/reported_numbers.h"
#include "world/levels/line_scan.h"
#include "world/view/view_lines.h"

namespace {

constexpr size_t ITEM_TEXT_KEPT = 99;

// The blank-separated words of a record, at most ten (a view line holds hundreds of
// records: no allocation per record).
struct Words {
  std::array<std::string_view, 10> w;
  size_t n = 0;
  size_t size() const { return n; }
  std::string_view operator[](size_t i) const { return w[i]; }
};

Words words(std::string_view text, size_t max) {
  Words out;
  size_t i = 0;
  while (out.n < max && out.n < out.w.size()) {
    while (i < text.size() && is_scan_space(text[i])) ++i;
    if (i >= text.size()) break;
    const size_t start = i;
    while (i < text.size() && !is_scan_space(text[i])) ++i;
    out.w[out.n++] = text.substr(start, i - start);
  }
  return out;
}

// A decimal 16-bit field; false when the word is no number.
bool read_short(std::string_view word, int16_t& out) {
  LineScan scan(word);
  int v = 0;
  if (!scan.number(v)) return false;
  out = static_cast<int16_t>(v);
  return true;
}

// One record of a view line into the list (and the party list). A record of no cell of a
// level is left out, counted in `off_grid`.
bool add_view_record(std::string_view record, ViewFill& list, int& off_grid, TraceScope& ts) {
  if (tracing_active()) ts.log("fov pkt is [%s]", loggable(record).c_str());
  ViewRecord r;
  if (!read_view_record(record, r)) return false;
  if (tracing_active())
    ts.log("id=%d code=%s x=%d y=%d light=%d hea=%d align=%c large=%d", r.id, r.item.str().c_str(), r.x, r.y, r.light,
           r.health, r.alignment, r.large ? 1 : 0);
  if (!on_level_grid(r.x, r.y)) {
    ++off_grid;
    return false;
  }
  list.add_object(r.id, 'i', r.item, r.x, r.y, r.light, r.health, r.alignment, r.large, r.status_bits, r.facing);
  if (r.id >= 0 && r.id < FIRST_SENTIENT_ID && party::find(r.id) >= 0) {
    party_member m;
    m.id = r.id;
    m.name = ids::get_name(r.id);
    m.health = r.health;
    m.x = r.x;
    m.y = r.y;
    m.level = me.map_level;
    m.code = static_cast<int>(r.item.code);
    m.mana = m.rage = -1;
    m.on_ship = -1;
    m.lvl = 0;
    party::update(m, true);
  }
  return true;
}

// The picture after a view update: the grid anew, one frame, the target checked.
void rebuild_picture() {
  rebuild_grid();
  display().draw_window(target_list, false);
  confirm_target();
}

// What the records of one 'o' line changed so far: the picture follows once, after them.
struct BeingLine {
  explicit BeingLine(ItemList& list) : objects(list) {}
  ObjectsById objects;
  bool departed = false;     // an object left the list: the grid must follow
  bool party_moved = false;  // a party member moved: the map view must follow
};

// The picture after an 'o' line's records: rebuilt after the whole line; after a line that
// stopped early, only the grid's objects follow the departures before the stop.
void follow_being_line(const BeingLine& changes, bool whole) {
  if (changes.party_moved && display().map_view_open()) display().draw_map_overview(false);
  if (whole)
    rebuild_picture();
  else if (changes.departed)
    copy_obj_list();
}

// One chunk of an 'o' line. False when the being is unknown and a full view was asked for.
bool apply_being_update(std::string_view chunk, int n, BeingLine& changes, TraceScope& ts) {
  const Words f = words(chunk, 10);
  int v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int fields = 0;
  for (size_t i = 1; i < f.size() && fields < 8; ++i) v[fields++] = decode_b222(f[i]);
  int16_t facing = 0;
  if (fields == 8 && f.size() > 9 && read_short(f[9], facing)) fields = 9;
  const int id = v[0], x = v[1], y = v[2], level = v[3], step = v[5], health = reported_percent(v[6]), status = v[7];
  if (tracing_active()) ts.log("chunk %d, size=%d: rc=%d id=%d x=%d %d", n, static_cast<int>(chunk.size()), fields, id, x, y);
  if (fields >= 2 && x == -1) {
    if (changes.objects.remove(id)) changes.departed = true;
    return true;
  }
  if (fields < 9 || level != me.map_level) return true;
  if (!on_level_grid(x, y)) {
    ts.log("being %d at %d,%d: no cell of a level", id, x, y);
    return true;
  }
  const Item code = Item(static_cast<int32_t>(Item::from_compact_str(f[5]).code));
  if (tracing_active())
    ts.log("y=%d z=%d code=%s fs=%d hp=%d dir=%d", y, level, code.str().c_str(), step, health, facing);
  item_list_node* node = changes.objects.find(id);
  if (!node) {
    net.sckSend("F");
    return false;
  }
  node->x = x;
  node->y = y;
  node->health = health;
  node->item = code;
  node->status_bits = status;
  node->facing = facing;
  if (step != 0) handle_event(sprintf_to_string("E %d %d %d %d %d %d %d %d", id, x, y, EVENT_STEP, 0, 0, 0, level));
  if (party::set_position(id, x, y, level)) changes.party_moved = true;
  return true;
}

}  // namespace

bool read_view_record(std::string_view record, ViewRecord& out) {
  const Words f = words(record, 6);
  if (f.size() < 5) return false;
  out.id = decode_b222(f[0]);
  out.item = Item::from_compact_str(f[1].substr(0, ITEM_TEXT_KEPT));
  out.x = decode_b222(f[2]);
  out.y = decode_b222(f[3]);
  int16_t status = 0;
  unpack_view_state(f[4], out.light, out.health, out.alignment, out.large, status);
  out.status_bits = static_cast<uint16_t>(status);
  out.facing = 0;
  if (f.size() > 5) read_short(f[5], out.facing);
  return true;
}

int clear_fov_list(ItemList& list) {
  TraceScope ts("clear fov list", false);
  ts.log("received fov clear msg");
  list.clear();
  return 0;
}

int process_fov_data(const std::string& line, ItemList& list) {
  TraceScope ts("process fov data");
  if (!line.empty() && line[0] == 'F') clear_fov_list(list);
  LineScan head(std::string_view(line).substr(line.empty() ? 0 : 1));
  int count = 0;
  if (!head.number(count)) count = 0;
  const size_t first = line.find(RECORD_SEPARATOR);
  std::string_view rest = first == std::string::npos ? std::string_view() : std::string_view(line).substr(first + 1);
  int added = 0, off_grid = 0;
  {
    ViewFill fill(list, view_objects_bound());
    // Records past the end of the line would all be empty: the count cannot run on.
    for (int i = 0; i < count && !rest.empty(); ++i) {
      const size_t end = rest.find(RECORD_SEPARATOR);
      const std::string_view record = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      if (add_view_record(record, fill, off_grid, ts)) ++added;
    }
    if (play_state.shimmer_x >= 0) {
      fill.add_object(-1, 'i', Item(BASE_AMBIENT_MARKER), play_state.shimmer_x, play_state.shimmer_y, -1, 0, 'n', false, 0, 0);
      ++added;
    }
  }
  if (off_grid > 0) writelog("view line: %d objects on no cell of a level left out", off_grid);
  if (tracing_active()) ts.log("rest=[%s]", loggable(rest).c_str());
  if (!rest.empty() && rest[0] == 'R') refresh_packet(std::string(rest));
  return added;
}

void refresh_packet(const std::string& line) {
  TraceScope ts("refresh packet");
  const Words f = words(std::string_view(line).substr(line.empty() ? 0 : 1), 4);
  if (line.empty() || line[0] != 'R' || f.size() < 3) {
    if (tracing_active()) ts.log("dud refresh pkt [%s]", loggable(line).c_str());
    return;
  }
  const int x = decode_b222(f[0]), y = decode_b222(f[1]), level = decode_b222(f[2]);
  int ping = 0;
  if (f.size() > 3) {
    LineScan scan(f[3]);
    scan.number(ping);
  }
  if (on_level_grid(x, y)) {
    input_state.server_x = x;
    input_state.server_y = y;
  } else {
    ts.log("refresh at %d,%d: no cell of a level", x, y);
  }
  if (ping > 0 && ping == input_state.pending_move_token) {
    const int64_t took = platform::now_ms() - input_state.move_token_sent_ms;
    play_state.ping_ms = static_cast<int>(took < 0 ? 0 : took > INT32_MAX ? INT32_MAX : took);
    input_state.pending_move_token = 0;
  }
  ts.log("x=%d y=%d z=%d", x, y, level);
  if (level == me.map_level || play_state.level_request_pending) {
    rebuild_picture();
    objgrid.update_background_sounds();
    return;
  }
  ++dispatch.level_sync_errors;
  if (!common_config.is_true("turn_based")) display().msg("level sync error++ (fov)");
}

bool update_sent_pos(const std::string& line) {
  TraceScope ts("update sent pos");
  std::string_view rest(line);
  int n = 0;
  BeingLine changes(objlist);
  while (!rest.empty()) {
    const size_t end = rest.find(RECORD_SEPARATOR);
    const std::string_view chunk = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (chunk.empty()) continue;
    if (!apply_being_update(chunk, n++, changes, ts)) {
      follow_being_line(changes, false);
      return true;
    }
  }
  follow_being_line(changes, true);
  return false;
}

void handle_view(const std::string& line) { process_fov_data(line, objlist); }
void handle_refresh(const std::string& line) { refresh_packet(line); }
void handle_beings(const std::string& line) { update_sent_pos(line); }
