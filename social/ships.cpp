/*
 * Keeps the ships in a map by number and moves the helm between players. Position, hull, pilot and
 * owner live in the map, while who is aboard is read from the player table's ship_id, which
 * nothing here writes: callers set it. Lookups go through find, which treats 0 and unknown numbers
 * alike. Other code reaches the global register through the functions install_ships puts in
 * ship_services.
 */
#include "social/ships.h"

#include <algorithm>
#include <cstdint>

#include "common/log.h"
#include "common/utils.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/ship_services.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"

Ships ships;

namespace {

// Ship numbers are drawn below this bound.
constexpr int SHIP_NUMBER_MODULUS = 16777215;

}  // namespace

// The pointer goes into the map's own record: it survives other insertions and removals but not
// the removal of this ship.
const Ship* Ships::find(int number) const {
  if (number == 0) return nullptr;
  const auto it = by_id_.find(number);
  return it == by_id_.end() ? nullptr : &it->second;
}

// Number 0 names no ship and a taken number would replace a ship: neither is handed out.
int Ships::draw_free_number() const {
  int n = 0;
  do n = raw_rand() % SHIP_NUMBER_MODULUS;
  while (n == 0 || by_id_.count(n) != 0);
  return n;
}

// The slot is checked before a number is drawn. Neither the player's ship_id nor his pilot and
// passenger entries are touched, so the caller has to set them.
int Ships::add_ship(int slot, int number, int x, int y, int z) {
  const Player* p = in_game_player(slot);
  if (!p) return 0;
  if (number == 0) number = draw_free_number();
  // A number already in use has its whole record replaced: new owner and pilot, and a full hull.
  by_id_[number] = Ship{number, slot, p->name, FULL_HULL, FULL_HULL, x, y, z};
  TraceScope ts("add_ship");
  ts.log("new ship created by %s, id=%d. %d ships total", p->name.c_str(), number, static_cast<int>(by_id_.size()));
  return number;
}

bool Ships::find_ship_by_owner_name(const std::string& name) const {
  return std::any_of(by_id_.begin(), by_id_.end(), [&](const auto& e) { return e.second.owner == name; });
}

bool Ships::is_owner(int number, const std::string& name) const {
  const Ship* s = find(number);
  return s && s->owner == name;
}

bool Ships::get_ship_by_id(int number, int* x, int* y, int* z) const {
  const Ship* s = find(number);
  if (!s) return false;
  // The position is written only when all three pointers are given; with a null among them the
  // call just tells whether the ship exists.
  if (x && y && z) {
    *x = s->x;
    *y = s->y;
    *z = s->z;
  }
  TraceScope ts("get_ship_by_id", false);
  ts.log("ship found: id=%d x=%d y=%d z=%d", number, s->x, s->y, s->z);
  return true;
}

void Ships::set_position(int number, int x, int y, int z) {
  if (number == 0) return;
  const auto it = by_id_.find(number);
  // Looked up with find, since by_id_[number] would create a ship for an unknown number.
  if (it == by_id_.end()) return;
  it->second.x = x;
  it->second.y = y;
  it->second.z = z;
}

// When it returns true, pilot and hull have not been written. A sunk ship stays in the register
// until remove_ship is called, so the caller has to act on the hull it gets back.
bool Ships::damage(int number, int amount, int& pilot, int& hull) {
  if (number == 0) return true;
  const auto it = by_id_.find(number);
  if (it == by_id_.end()) return true;
  Ship& s = it->second;
  // A hull far below 0 stays sunk instead of wrapping round.
  s.hp = static_cast<int>(std::clamp<int64_t>(int64_t{s.hp} - amount, INT32_MIN, INT32_MAX));
  pilot = s.pilot;
  hull = s.hp;
  return false;
}

void Ships::get_health(int number, int& hull, int& percent) const {
  hull = percent = 0;
  const Ship* s = find(number);
  if (!s || s->hp <= 0) return;
  hull = s->hp;
  // Multiplied in 64 bits, then rounded down: a hull of 745 out of 1000 gives 74, and one of 5
  // gives 0 percent although the ship still floats.
  const int64_t whole = s->hp_max > 0 ? int64_t{s->hp} * 100 / s->hp_max : 100;
  percent = static_cast<int>(std::min<int64_t>(whole, 100));
}

int Ships::count_players_aboard(int number) const {
  if (!find(number)) return 0;
  int n = 0;
  for (int i = 0; i < MAX_PLAYERS; ++i)
    if (player_table[i].in_use && player_table[i].ship_id == number) ++n;
  return n;
}

bool Ships::same_ship(int a, int b) const {
  if (a < 0 || a >= MAX_PLAYERS || b < 0 || b >= MAX_PLAYERS) return false;
  const int ship = player_table[a].ship_id;
  // Two players with ship_id 0 share no ship, and a ship_id left over from a removed ship does not
  // count either.
  return ship != 0 && ship == player_table[b].ship_id && find(ship);
}

// Only the pilot changes: the owner stays the player the ship was made for, so is_owner still
// answers for him. The pilot and passenger entries are set even for a slot not in use; the message
// and the sync need a player in the game.
void Ships::change_ownership(int number, int slot) {
  if (slot < 0 || slot >= MAX_PLAYERS) return;
  Ship& s = by_id_[number];
  s.id = number;
  s.pilot = slot;
  Player& p = player_table[slot];
  p.set_health(HN_PASSENGER, 0);
  p.set_health(HN_PILOT, -1);
  if (p.in_use) {
    send_message(slot, "You are now master and commander of the ship!");
    sync_health(slot);
  }
  TraceScope ts("change_ownership");
  ts.log("ship id=%d  newpilot=%d (%s)", number, slot, p.name.c_str());
}

void Ships::retake_control(int number, int slot) {
  if (slot < 0 || slot >= MAX_PLAYERS || number == 0) return;
  const auto it = by_id_.find(number);
  // Without this return change_ownership would record a new ship under the unknown number.
  if (it == by_id_.end()) return;
  const int old = it->second.pilot;
  if (old >= 0 && old < MAX_PLAYERS) {
    Player& was = player_table[old];
    // The old pilot is made a passenger before the new one takes over. If both are the same
    // player, change_ownership then makes him pilot again, so this order must stay.
    was.set_health(HN_PILOT, 0);
    was.set_health(HN_PASSENGER, -1);
    send_message(old, player_table[slot].name + " retakes control of the ship!");
    sync_health(old);
  }
  change_ownership(number, slot);
}

void Ships::remove_ship(int number) {
  TraceScope ts("remove_ship");
  // Only the record goes; players aboard keep their ship_id.
  if (by_id_.erase(number) == 0) {
    ts.log("ship not removed: id not found");
    return;
  }
  ts.log("ship removed id=%d. %d ships total", number, static_cast<int>(by_id_.size()));
}

namespace {

std::optional<ShipState> ship_state(int number) {
  int level = 0, x = 0, y = 0;
  if (!ships.get_ship_by_id(number, &x, &y, &level)) return std::nullopt;
  ShipState s;
  s.level = level;
  s.x = x;
  s.y = y;
  ships.get_health(number, s.hull, s.percent);
  // The at() cannot throw, because get_ship_by_id has just found the number.
  s.owner = ships.all().at(number).owner;
  s.aboard = ships.count_players_aboard(number);
  return s;
}

}  // namespace

void install_ships() {
  ship_services.find = ship_state;
  ship_services.set_position = [](int number, int x, int y, int level) { ships.set_position(number, x, y, level); };
  ship_services.remove = [](int number) { ships.remove_ship(number); };
  ship_services.change_pilot = [](int number, int slot) { ships.change_ownership(number, slot); };
  ship_services.retake_control = [](int number, int slot) { ships.retake_control(number, slot); };
  ship_services.damage = [](int number, int amount, int& pilot, int& hull) {
    return ships.damage(number, amount, pilot, hull);
  };
}
