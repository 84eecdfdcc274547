// The level-change line "^ kind ...": "k level" through the level-change square the player
// stands on, "f level [x y]" to a given level and square, "d" a dead player's return to
// life at his bind point (one held in the stocks on his square, a prisoner in the jail's
// cell), "i" the question where he is.
//
// A client's "^ f" may only take the player where the server itself last sent him (an "L"
// line); the server's own callers (teleport squares, the resurrection command) pass the
// line as trusted, and the changes the server orders it makes itself (move_player_to_level),
// the client's "^ f" for them then changing nothing. No change a prisoner asks for himself
// takes him out of the jail's cell, and one who arrives outside it, however he came there,
// is sent back in once his change is over (services/jail.h).
#include <cstdlib>
#include <optional>

#include "common/config.h"
#include "common/data/instances.h"
#include "common/data/mounts.h"
#include "common/encoding.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/deaths.h"
#include "rules/monster_ai.h"
#include "rules/square_moves.h"
#include "rules/status_effects.h"
#include "server/dispatcher.h"
#include "server/handlers/level_arrival.h"
#include "server/handlers/level_change.h"
#include "server/handlers/packet_handlers.h"
#include "services/jail.h"
#include "services/messages.h"
#include "services/own_requests.h"
#include "services/players_online.h"
#include "services/server_state.h"
#include "social/ctf.h"
#include "social/parties.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/level_transfer.h"
#include "world/levels/line_scan.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int FIRST_DAYLIGHT_HOUR = 6, LAST_DAYLIGHT_HOUR = 20;
constexpr int MAX_FIXED_TEAM = 9;  // parties 0-9 are the fixed teams of team games

bool is_level_change_square(int feat) { return feat == LV_CHANGE || feat == LV_CHG_XY; }

// The players whose change of level is being made. One the server orders meanwhile (a
// script of the level being loaded) is not made inside it: it waits for the client's
// answer, as every order once did.
bool changing_level[MAX_PLAYERS] = {};

class ChangingLevel {
 public:
  explicit ChangingLevel(int id) : id_(id), outer_(changing_level[id]) { changing_level[id] = true; }
  ~ChangingLevel() { changing_level[id_] = outer_; }
  ChangingLevel(const ChangingLevel&) = delete;
  ChangingLevel& operator=(const ChangingLevel&) = delete;

 private:
  int id_;
  bool outer_;
};

bool is_blocked(Player& p) {
  return p.get_health(HN_HELD) != 0 || p.get_health(HN_ASLEEP) != 0 || p.get_health(HN_IN_STOCKS) != 0 ||
         p.get_health(HN_HAMSTRUNG) != 0;
}

// "^ f level [x y]": the level, and the square when both coordinates were given.
struct ForcedTarget {
  bool read = false;
  int level = -1;
  bool explicit_square = false;
  int x = -1, y = -1;
};

ForcedTarget read_forced_target(const std::string& rest) {
  ForcedTarget t;
  LineScan scan(rest);
  if (!scan.number(t.level)) return t;
  t.read = true;
  int x = 0, y = 0;
  if (scan.number(x) && scan.number(y)) {
    t.explicit_square = true;
    t.x = x;
    t.y = y;
  }
  return t;
}

// The line names the destination of the server's last "L" line.
bool names_order(const Player& p, const ForcedTarget& t) {
  if (p.ordered_level < 0 || t.level != p.ordered_level) return false;
  if (!t.explicit_square) return p.ordered_x == -1;
  return t.x == p.ordered_x && t.y == p.ordered_y;
}

bool names_own_square(const Player& p, const ForcedTarget& t) {
  return t.explicit_square && t.level == p.map_level && t.x == p.x && t.y == p.y;
}

// The client may ask for the destination of the server's last "L" line and no other, or
// for the square he stands on (the answer to "^ i" and "^ f -1"), which gains him nothing.
// An order the server has carried out itself lets him ask for nothing more.
bool ordered_by_server(const Player& p, const ForcedTarget& t) {
  return names_own_square(p, t) || (!p.order_carried_out && names_order(p, t));
}

// Answering where he is leaves a pending order standing: the client may still follow it.
void answer_position(Packet& pkt) {
  const Player& p = pkt.p;
  net.sckSend(pkt.id, "L %d %d %d", p.map_level, p.x, p.y);
}

// A ring level's blessing does not leave it: blessed cards lose theirs.
void unbless_cards(int id) {
  std::vector<Item> blessed;
  for (const item_list_node* n = player_inventories[id].head; n; n = n->next)
    if (get_base_code(n->item) == BASE_CARD && is_blessed(n->item)) blessed.push_back(n->item);
  for (const Item& card : blessed) {
    Item plain = card;
    remove_blessing(plain);
    change_player_item_code(id, card, plain, StackChange::whole_stack, ClientUpdate::withheld);
  }
}

// A mount that cannot go underground, and a meditation's levitation, end on arrival.
void leave_mount_outside(Player& p) {
  if (p.get_health(HN_MOUNTED) != 0) {
    p.set_health(HN_MOUNTED, 0);
    const char kind = mounts.get_mount_type(p.mount_id);
    if (kind == 'f') p.set_health(HN_FLYING, 0);
    if (kind == 'w') p.set_health(HN_FLOATING, 0);
  }
  if (p.get_health(HN_MEDITATING) != 0) {
    p.set_health(HN_FLYING, 0);
    p.set_health(HN_MEDITATING, 0);
  }
}

// The creature a staff member possesses goes with him; one that is gone is forgotten.
void place_on_level(Player& p, SMap& dest, int x, int y) {
  if (p.possessed_id >= 0) {
    if (Sentient* s = get_sent_ptr(p.possessed_id)) {
      if (SMap* old = get_loaded_map(s->map_level)) old->remove_sent_data(s);
      dest.set_sent_data(x, y, s->id, s->code, s);
      s->x = static_cast<short>(x);
      s->y = static_cast<short>(y);
      s->map_level = static_cast<short>(dest.level);
      return;
    }
    p.possessed_id = -1;
  }
  dest.set_sent_data(x, y, p.id, p.code, &p);
}

// A dungeon master who follows the player arrives on the square above him (below at the
// top edge).
void bring_follower(int id, int level, int x, int y) {
  if (following_dm < 0 || following_dm == id || !in_game_player(following_dm)) return;
  if (player_table[following_dm].follow_target != id) return;
  send_player_to_xyz(following_dm, x, y - 1 >= 0 ? y - 1 : y + 1, level);
}

// Everything that follows the move onto the destination.
void arrive(Packet& pkt, const Departure& from, int dest_level, int x, int y, char kind) {
  Player& p = pkt.p;
  const int id = pkt.id;
  const int cur = from.level;
  SMap* dest = get_loaded_map(dest_level);
  if (!dest) return;
  // An instance is announced with the file number of its template, the client's copy.
  net.sckSend(id, level_check_line(map_file_number(dest_level), dest_level, x, y, file_crc32(dest->get_filename()),
                                   dest->is_random || level_edited_by_script(dest_level) ? 1 : 0,
                                   is_betting_ring_level(dest_level) ? 1 : 0));
  if (!p.dm && dest_level != cur) drop_ctf_flags(id);
  p.map_level = static_cast<short>(dest_level);
  p.tmp_code = 0;
  do_terrain_effects(id, x, y, cur, true);
  // An arrival is where the server put him: a square he shares is no step of his to undo,
  // and the square he last stepped from may lie on the level he left.
  p.bounce_x = p.x;
  p.bounce_y = p.y;
  p.bounce_tenths = 0;
  note_griefer_position(id);
  // The client forgets every creature's name at a level's entry, the same level's too: the
  // view after it sends them again.
  p.view_map.clear();
  p.known_names.clear();
  dest = get_loaded_map(dest_level);
  if (!dest) return;
  if (p.party >= 0 && p.party <= MAX_FIXED_TEAM && !dest->is_ctf()) leave_party(id);
  place_on_level(p, *dest, x, y);

  if (kind == 'd')
    res_player(id, Resurrection::usual);
  else
    update_everyones_fov(dest_level);
  update_everyones_fov(cur);
  send_party_info(id, false);

  dest = get_loaded_map(dest_level);
  if (!dest) return;
  const int hour = get_hour();
  if (dest_level != cur && p.get_torch() != 0 && dest->vis == 1 && hour >= FIRST_DAYLIGHT_HOUR &&
      hour <= LAST_DAYLIGHT_HOUR) {
    p.extinguish_torch();
    send_message(id, "Your light has been extinguished!");
    sync_all(id);
  }
  if (dest->type != CONTINENT) leave_mount_outside(p);
  sync_stats(id);
  sync_health(id);
  p.queued_casts.clear();
  if (from.ring) unbless_cards(id);
  if (dest->is_bindable() && dest_level != cur && p.remember_level())
    net.sckSend(id, "P You can bind to this level by typing /bind. This lets you town-portal to here, and also "
                    "you will resurrect here.");
  bring_follower(id, dest_level, x, y);
}

// A dead player whom a hold keeps rises where it keeps him, the hold running on: one held
// in the stocks on his own square, a prisoner on the jail's square; either square gives way
// when another stands there (give_way_if_taken: a prisoner's to a square of the cell).
// False when nothing holds him (or there is no jail): he rises where a free player rises.
bool rise_where_held(Player& p, Arrival& arrival) {
  if (p.get_health(HN_IN_STOCKS) != 0) {
    arrival = {p.map_level, true, p.x, p.y};
    return true;
  }
  const std::optional<JailSquare> jail = jail_square();
  if (p.get_health(HN_JAILED) == 0 || !jail) return false;
  arrival = {jail->level, true, jail->x, jail->y};
  return true;
}

// The line's change of level; `arrived` when it placed the player on a level.
Outcome change_level(Packet& pkt, bool& arrived) {
  Player& p = pkt.p;
  const int id = pkt.id;
  const std::string& line = pkt.line;
  size_t at = 1;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  if (at >= line.size()) {
    refuse_packet(pkt, "no kind of level change");
    return Outcome::done;
  }
  const char kind = line[at];
  const std::string rest = line.substr(at + 1);

  ForcedTarget forced_target;
  switch (kind) {
    case 'k': {
      LineScan scan(rest);
      int level = -1;
      scan.number(level);
      if (level != p.map_level) {
        // Refused, yet the client's try at the stairs counts as his turn.
        refuse_packet(pkt, "a level change on level %d, the player is on %d", level, p.map_level);
        return Outcome::turn;
      }
      if (refuse_in_jail(id)) return Outcome::turn;
      break;
    }
    case 'd':
      if (server_config.is_true("no_fast_res") || p.hp > 0) return Outcome::turn;
      break;
    case 'i':
      answer_position(pkt);
      return Outcome::turn;
    case 'f':
      forced_target = read_forced_target(rest);
      if (!forced_target.read) {
        refuse_packet(pkt, "no level");
        return Outcome::stopped;
      }
      if (forced_target.level == -1) {
        answer_position(pkt);
        return Outcome::turn;
      }
      if (!pkt.trusted && p.order_carried_out && names_order(p, forced_target)) {
        // The server has already moved him there: his client only acknowledges the order.
        p.order_level_change(-1, -1, -1);
        return Outcome::done;
      }
      if (!pkt.trusted && !ordered_by_server(p, forced_target)) {
        refuse_packet(pkt, "level %d was not where the server sent the player", forced_target.level);
        return Outcome::stopped;
      }
      if (!names_own_square(p, forced_target) && refuse_own_move_in_stocks(id)) return Outcome::done;
      if (!names_own_square(p, forced_target) &&
          refuse_own_move_out_of_jail(id, forced_target.level, forced_target.explicit_square ? forced_target.x : -1,
                                      forced_target.explicit_square ? forced_target.y : -1))
        return Outcome::done;
      p.order_level_change(-1, -1, -1);
      break;
    default:
      break;
  }

  const SMap* here = get_loaded_map(p.map_level);
  if (!here) {
    refuse_packet(pkt, "level %d is not loaded", p.map_level);
    return Outcome::stopped;
  }
  const Departure from = departure_of(*here, p.x, p.y);
  const bool forced = kind == 'f' || kind == 'd';
  if (!forced && (is_blocked(p) || !is_level_change_square(from.feat))) {
    net.sckSend(id, "M Pass");
    // The key that ended peering only took him out of it.
    return pkt.peering_ended ? Outcome::done : Outcome::turn;
  }
  if (is_level_change_square(from.feat)) {
    if (!forced && !p.dm && from.feat_item.isValid() && get_player_item_qty(id, from.feat_item) <= 0) {
      net.sckSend(id, "M You need the %s to continue!", wl.get_full_name(from.feat_item).c_str());
      return Outcome::done;
    }
    if (!from.feat_text.empty() && from.feat_text.rfind("spawner", 0) != 0 && from.feat_text != "nomsg")
      net.sckSend(id, "M %c%s", COLOUR_DEFAULT, from.feat_text.c_str());
    set_pursuers_exit(id, p.x, p.y, from.level, p.direction);
  }

  Arrival arrival;
  bool held = false;
  if (kind == 'f') {
    arrival.level = forced_target.level;
    arrival.explicit_square = forced_target.explicit_square;
    arrival.x = forced_target.x;
    arrival.y = forced_target.y;
  } else if (kind == 'd') {
    held = rise_where_held(p, arrival);
    if (!held)
      arrival.level = from.ctf || from.has_bind_or_res ? from.level : get_bind_level(id, false);
  } else {
    arrival.level = from.feat_val;
  }
  if (from.feat == LV_CHG_XY && arrival.level == -1) arrival.level = from.level;
  if (arrival.level >= num_levels || arrival.level <= -num_levels) {
    refuse_packet(pkt, "level %d does not exist", arrival.level);
    return Outcome::stopped;
  }

  const int rc = find_destination_level(pkt, from, arrival);
  if (rc == DESTINATION_CLOSED) return Outcome::turn;
  if (rc != DESTINATION_FOUND) return Outcome::stopped;
  if (!may_enter(pkt, from, arrival.level)) return Outcome::done;
  // The square he stands on (his client's answer to where he is) is his whoever stepped
  // onto it meanwhile: the answer moves him nowhere.
  if (!arrival.explicit_square)
    choose_arrival_square(pkt, from, arrival, kind);
  else if (!names_own_square(p, forced_target))
    give_way_if_taken(pkt, arrival);
  if (!settle_inside(pkt, arrival)) {
    writelog("level %d has no square to stand on for %s", arrival.level, p.name.c_str());
    tell_level_closed(pkt);
    return Outcome::turn;
  }
  // Where a hold sets a dead player down is the hold's doing, not a move he asks for: the
  // stocks do not refuse him the square beside his own that a taken one gives way to.
  std::optional<OwnRequestScope> holds_him;
  if (held) holds_him.emplace(-1);
  arrive(pkt, from, arrival.level, arrival.x, arrival.y, kind);
  arrived = true;
  return Outcome::turn;
}

// The prisoners the jail is taking back after an arrival outside the cell: should its
// order not bring one there (a setting that names a square off its level), he stays where
// it put him rather than be sent again and again.
bool returning_to_jail[MAX_PLAYERS] = {};

// A prisoner who arrived outside the cell, however he came there, goes back into it. Not
// while a change of his level is still being made: the order would wait for his client.
void hold_prisoner(int id) {
  Player* p = in_game_player(id);
  if (!p || p->get_health(HN_JAILED) == 0 || changing_level[id] || in_jail_cell(p->map_level, p->x, p->y)) return;
  if (returning_to_jail[id]) {
    writelog("the jail (%s) cannot hold %s: he was not taken to its cell", server_config.get("jail").c_str(),
             p->name.c_str());
    return;
  }
  returning_to_jail[id] = true;
  return_to_jail(id);
  returning_to_jail[id] = false;
}

}  // namespace

Outcome handle_level_change(Packet& pkt) {
  const int id = pkt.id;
  bool arrived = false;
  Outcome outcome = Outcome::done;
  {
    const ChangingLevel changing(id);
    outcome = change_level(pkt, arrived);
  }
  if (arrived) hold_prisoner(id);
  return outcome;
}

bool move_player_to_level(int slot, int level, int x, int y) {
  Player* p = in_game_player(slot);
  if (!p || changing_level[slot]) return false;
  const std::string line = "^ f " + std::to_string(level) + " " + std::to_string(x) + " " + std::to_string(y);
  Packet pkt{slot, *p, line, true};
  handle_level_change(pkt);
  return true;
}
