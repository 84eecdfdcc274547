// One view update of one player: the entries of every cell of his square (or of the strip
// a step uncovered), cut into view lines, closed by his position.
#include "world/view/field_of_view.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/config.h"
#include "common/data/crops.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/map_item.h"
#include "world/levels/smap.h"
#include "world/view/pending_lines.h"
#include "world/view/view_lines.h"
#include "world/view/view_services.h"

namespace {

// A view line is sent once it holds this many entries (tested after each cell).
constexpr int MAX_ENTRIES_PER_LINE = 300;
// Night: before 8 or after 19 o'clock.
constexpr int FIRST_DAY_HOUR = 8, LAST_DAY_HOUR = 19;

// Objects of the view, by the item code the client draws.
constexpr int OBJ_LOCK = 290;
constexpr int OBJ_BARRIER = 291;
constexpr int OBJ_TRAP = 1336;
constexpr int OBJ_LAMP = 319;
constexpr int OBJ_KEG = 1469;
constexpr int TILE_LAMP_POST = 97;
constexpr int LAMP_LIGHT = 5;
constexpr int PORTAL_PARTY_DYE = 497;

// Items seen otherwise than they are.
constexpr int LOOK_UNKNOWN_RUNE = 1116;  // unidentified look shown plainly beside a reader
constexpr int MAX_PILE_COUNT = 127;

bool is_night() {
  const int hour = get_hour();
  return hour < FIRST_DAY_HOUR || hour > LAST_DAY_HOUR;
}

class ViewUpdate {
 public:
  ViewUpdate(Player& p, SMap& map, bool full, int request, TraceScope& trace)
      : p_(p),
        map_(map),
        full_(full),
        request_(request),
        trace_(trace),
        show_bosses_(server_config.get_int("show_bosses") != 0),
        dark_(is_night() || map.vis == 0),
        truesight_(p.get_health(HN_TRUESIGHT) != 0),
        dm_(p.is_dm()),
        hallucinating_(p.get_health(HN_HALLUCINATING) != 0),
        detects_traps_(p.get_health(HN_DETECT_TRAPS) != 0) {}

  void add_cell(int x, int y);
  void finish();

 private:
  // Creature entry; true when the cell's feature is not to be entered (a creature was
  // shown, or the cell is one a large creature covers beside its own).
  bool add_creature(int x, int y);
  bool shows(Sentient* s, int x, int y);
  // Feature entry; true when one was made.
  bool add_feature(const MapFeature* f, int x, int y);
  void add_pile_or_secret_door(const MapFeature* f, bool feature_entry, int x, int y);
  bool taken_or_done(const MapItem& item) const;
  void add_object(const Item& item, int x, int y, int light = -1, int count = 0) {
    append_object_entry(body_, item, x, y, light, count);
    ++entries_;
  }
  void send_line();

  Player& p_;
  SMap& map_;
  const bool full_;
  const int request_;
  TraceScope& trace_;
  const bool show_bosses_, dark_, truesight_, dm_, hallucinating_, detects_traps_;
  std::string body_;
  int entries_ = 0;  // in the current line
  int total_ = 0;    // in the whole update
  bool sent_line_ = false;
};

bool ViewUpdate::shows(Sentient* s, int x, int y) {
  // get_sent_ptr gives the player records for ids 0..4 and the registry's monsters beyond.
  if (s->id >= MAX_PLAYERS) {
    const auto* m = static_cast<Monster*>(s);
    return (m->time_alive != 0 && s->is_visible()) || (truesight_ && s->get_health(HN_INVISIBLE) != -2);
  }
  const auto* other = static_cast<Player*>(s);
  if (s->get_health(HN_PASSENGER) != 0) return false;
  if (s->get_health(HN_PILOT) != 0 && view_services.same_ship(p_.id, s->id)) return false;
  if (s->hp <= 0 && (map_.ctf || map_.is_void(x, y))) return false;
  return s->is_visible() || dm_ || same_party(p_.id, s->id) || (truesight_ && !other->dm_invisible);
}

bool ViewUpdate::add_creature(int x, int y) {
  const int id = map_.get_sent_id_at(x, y);
  if (id < 0 || id == p_.id) return false;
  Sentient* s = get_sent_ptr(id);
  if (!s) return false;
  if (s->large && (s->x != x || s->y != y)) return true;
  if (!shows(s, x, y)) return false;
  trace_.log("mob at %d,%d id=%d n=%s", x, y, id, s->name.c_str());
  const int letter = view_align_letter(p_, s);
  if (id >= MAX_PLAYERS) {
    auto* m = static_cast<Monster*>(s);
    if (needs_identity_line(*m, show_bosses_) && !vector_contains(p_.known_names, id)) {
      net.sckSend(p_.id, identity_line(p_, *m, letter, show_bosses_));
      p_.known_names.push_back(id);
    }
    // The alignment and the quest marker may have run scripts, which may remove creatures.
    s = get_sent_ptr(id);
    if (!s) return false;
  }
  append_creature_entry(body_, p_, s, letter, show_bosses_);
  ++entries_;
  p_.view_map[id] = 1;
  return true;
}

bool ViewUpdate::add_feature(const MapFeature* f, int x, int y) {
  if (!f) return false;
  const bool teleporter = f->typ == TRIG_TELE && f->item != HIDDEN_TELEPORTER;
  if (!teleporter && f->typ != TRIG_PORTAL) return false;
  Item shown(BASE_PORTAL);
  if (!f->text.empty() && f->text[0] == ':') {
    const Item look(f->text.substr(1));
    if (wl.is_legit(look)) shown = Item(look.intVal());
  }
  if (f->typ == TRIG_PORTAL) {
    if (f->item == p_.id) {
      shown.setName("your portal");
    } else if (same_party(p_.id, f->item.intVal())) {
      shown.setName("party portal");
      shown.set_dye(PORTAL_PARTY_DYE);
    }
  }
  add_object(shown, x, y);
  return true;
}

// A quest's item lies for each player on the quest to take his own copy: it is not there
// for one who carries his copy already (or keeps it in his bank), nor for one who has done
// the quest.
bool ViewUpdate::taken_or_done(const MapItem& item) const {
  const int quest = quest_of_owner(item.owner);
  if (quest < 0) return false;
  const ItemList& pack = player_inventories[p_.id];
  return pack.get_qty(make_token(quest)) > 0 || pack.holds_carried_or_banked(item.code);
}

void ViewUpdate::add_pile_or_secret_door(const MapFeature* f, bool feature_entry, int x, int y) {
  const MapItem* top = feature_entry ? nullptr : map_.piles.at(x, y);
  int passed = 0;
  for (; top && taken_or_done(*top); top = top->next) ++passed;
  if (!top) {
    if (f && f->typ == FEATURE_SECRET_DOOR && f->val == 0) add_object(Item(BASE_HIDDEN_DOOR), x, y);
    return;
  }
  const int base = get_base_code(top->code);
  if (base == BASE_ORE || base == BASE_TREASURE_MARKER || map_.is_furniture(x, y)) return;
  Item shown = top->code;
  const int modifier = get_modifier(shown);
  if (base == BASE_CHEST && (modifier & chest::LOCKED)) shown.setBaseCode(BASE_LOCKED_CHEST);
  int count = std::min(map_.count_pile_items(x, y) - passed, MAX_PILE_COUNT);
  if (hallucinating_) {
    shown = Item(view_services.hallucination_code());
    count = 0;
  } else {
    if (detects_traps_) {
      if (base == BASE_CHEST && (modifier & chest::TRAPPED))
        shown.setBaseCode(BASE_TRAPPED_CHEST);
      else
        show_curse(shown);
    }
    if (get_base_code(wl.get_parent_code(top->code)) == LOOK_UNKNOWN_RUNE &&
        map_.search_pile(x, y, Item(BASE_RUNE_READER), true)) {
      Item plain = make_code(base, get_material(top->code), MP_MISC, modifier);
      plain.copyFlags(top->code);
      shown = plain;
      if (count == 2) count = 0;
    }
  }
  add_object(shown, x, y, -1, count);
}

void ViewUpdate::add_cell(int x, int y) {
  const bool no_feature = add_creature(x, y);
  const MapFeature* f = map_.features.at(x, y);
  const bool feature_entry = !no_feature && add_feature(f, x, y);
  add_pile_or_secret_door(f, feature_entry, x, y);
  if (f) {
    if ((f->typ == TRIG_LOCK || f->typ == TRIG_LOCK_NOPICK) && !dm_ && map_.feature_is_lock(x, y, true))
      add_object(Item(OBJ_LOCK), x, y);
    if (f->typ == TRIG_BARRIER && map_.feature_is_barrier(x, y, true))
      add_object(f->item.code != 0 ? f->item : Item(OBJ_BARRIER), x, y);
    if (detects_traps_ && ((f->typ == TRIG_TRAP && f->val == 1) || f->typ == TRIG_TRAPDOOR))
      add_object(Item(OBJ_TRAP), x, y);
  }
  if (dark_ && map_.tile_grid[x][y] == TILE_LAMP_POST) add_object(Item(OBJ_LAMP), x, y, LAMP_LIGHT);
  if (!crops.get_plants().empty()) {
    const Item plant = crops.get_plant_item(x, y, map_.level);
    if (plant.code != 0) add_object(plant, x, y);
  }
  if (view_services.has_keg_at(x, y, map_.level)) add_object(Item(OBJ_KEG), x, y);

  if (entries_ >= MAX_ENTRIES_PER_LINE || body_.size() >= MAX_VIEW_LINE_BYTES) send_line();
}

void ViewUpdate::send_line() {
  // The header goes in front of the entries in place, so the line is not copied again.
  std::string header(1, full_ && !sent_line_ ? 'F' : 'G');
  header += std::to_string(entries_);
  body_.insert(0, header);
  trace_.log("FOV line=[%s]", body_.c_str());
  net.sckSend(p_.id, body_);
  total_ += entries_;
  entries_ = 0;
  body_.clear();
  sent_line_ = true;
}

void ViewUpdate::finish() {
  const bool nothing_at_all = total_ + entries_ == 0;
  if (entries_ > 0 || (nothing_at_all && full_)) {
    append_position_entry(body_, p_);
    send_line();
  } else {
    // An incremental update that found nothing, or whose last line just went out, still
    // answers the move.
    net.sckSend(p_.id, position_line(p_, request_));
  }
}

// Whether the cell lies in the box (x0..x1 may reach beyond the edges of a continent,
// whose columns wrap).
bool box_holds(const SMap& map, int x, int y, int x0, int y0, int x1, int y1) {
  if (y < y0 || y > y1) return false;
  if (x >= x0 && x <= x1) return true;
  return map.type == CONTINENT && ((x + map.width >= x0 && x + map.width <= x1) || (x - map.width >= x0 && x - map.width <= x1));
}

// The cells an incremental update need not send: the square as it was before the step.
struct Rect {
  int x0, y0, x1, y1;
};

Rect already_sent(int x0, int y0, int x1, int y1, int dx, int dy) {
  Rect r{x0, y0, x1, y1};
  if (dx > 0) r.x1 = x1 - dx;
  if (dx < 0) r.x0 = x0 - dx;
  if (dy > 0) r.y1 = y1 - dy;
  if (dy < 0) r.y0 = y0 - dy;
  return r;
}

}  // namespace

int compute_and_send_fov(Player* p, int dx, int dy, int request) {
  if (!p) return 1;
  TraceScope trace("update fov", false);
  SMap* map = get_loaded_map(p->map_level);
  if (!map) return 0;  // a level that is not loaded shows nothing
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  map->get_box(p->x, p->y, VIEW_RADIUS, x0, y0, x1, y1);
  const bool incremental = (dx != 0 || dy != 0) && std::abs(dx) < VIEW_RADIUS && std::abs(dy) < VIEW_RADIUS;
  Rect skip{0, 0, -1, -1};
  if (incremental) {
    skip = already_sent(x0, y0, x1, y1, dx, dy);
    trace.log("incremental fov %d %d : oob (%d,%d)->(%d,%d)", dx, dy, skip.x0, skip.y0, skip.x1, skip.y1);
  } else {
    p->view_map.clear();
  }
  trace.log("FOV grid for %s (id=%d) (%d,%d)->(%d,%d)", p->name.c_str(), p->id, x0, y0, x1, y1);

  ViewUpdate update(*p, *map, !incremental, request, trace);
  auto add_cells = [&](int y, int from, int to) {
    for (int x = from; x <= to; ++x) {
      int wx = x;
      map->wrap_x(wx);
      if (map->on_map(wx, y)) update.add_cell(wx, y);
    }
  };
  for (int y = y0; y <= y1; ++y) {
    if (y < skip.y0 || y > skip.y1) {
      add_cells(y, x0, x1);
    } else {
      // Only the cells of the row beside the part already sent, west then east.
      add_cells(y, x0, std::min(x1, skip.x0 - 1));
      add_cells(y, std::max(x0, skip.x1 + 1), x1);
    }
  }
  update.finish();
  return 0;
}

void update_everyones_cells(int level, std::vector<std::pair<int, int>> cells) {
  SMap* map = get_loaded_map(level);
  if (!map || cells.empty()) return;
  TraceScope trace("update cells", false);
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    Player* p = get_player_ptr(slot, true);
    if (!p || !p->entered || p->map_level != level) continue;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    map->get_box(p->x, p->y, VIEW_RADIUS, x0, y0, x1, y1);
    // Made for the first cell he sees: a player who sees none is sent nothing.
    std::optional<ViewUpdate> update;
    for (const auto& [x, y] : cells) {
      if (!map->on_map(x, y) || !box_holds(*map, x, y, x0, y0, x1, y1)) continue;
      if (!update) update.emplace(*p, *map, false, 0, trace);
      update->add_cell(x, y);
    }
    if (update) update->finish();
  }
}
