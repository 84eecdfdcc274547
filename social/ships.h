#pragma once
// Ships: a script makes a ship for a player, who becomes its pilot; his party mates may board
// it as passengers, it sails with its pilot and sinks when its hull is gone. The register
// lives in memory only, keyed by ship number (0 names no ship). Players point at their ship
// through `ship_id` and carry HN_PILOT or HN_PASSENGER; the callers keep those consistent.
#include <map>
#include <string>

struct Ship {
  int id = 0;
  int pilot = -1;     // player slot of the captain
  std::string owner;  // the name of the player it was made for
  int hp = 0;         // sunk at 0 or below
  int hp_max = 0;
  int x = 0;
  int y = 0;
  int z = 0;
};

class Ships {
 public:
  static constexpr int FULL_HULL = 1000;

  virtual ~Ships() = default;

  // A new ship for the player in slot 0-4 at (x, y, z), piloted by him; its number. Number 0
  // draws a free one; a number given replaces that ship. 0 when the slot holds no player.
  int add_ship(int slot, int number, int x, int y, int z);
  bool find_ship_by_owner_name(const std::string& name) const;
  // Whether the ship of that number was made for the player of that name.
  bool is_owner(int number, const std::string& name) const;
  // False when no ship has the number; the position when all outputs are given.
  bool get_ship_by_id(int number, int* x, int* y, int* z) const;
  void set_position(int number, int x, int y, int z);
  // Lowers the hull (below 0 too); the pilot and the new hull. True when there is no ship.
  bool damage(int number, int amount, int& pilot, int& hull);
  // The hull and its percentage of the full hull (at most 100); both 0 for no ship or a
  // sunk one.
  void get_health(int number, int& hull, int& percent) const;
  // The players in the game aboard (the pilot too).
  int count_players_aboard(int number) const;
  bool same_ship(int a, int b) const;
  // The player takes the helm (a ship is recorded for a number that names none).
  void change_ownership(int number, int slot);
  // The old pilot hands the helm of the ship to the player and is told so.
  void retake_control(int number, int slot);
  void remove_ship(int number);

  const std::map<int, Ship>& all() const { return by_id_; }
  void clear() { by_id_.clear(); }

 private:
  const Ship* find(int number) const;
  int draw_free_number() const;

  std::map<int, Ship> by_id_;
};

extern Ships ships;

// The register's operations in their seam (services/ship_services.h).
void install_ships();
