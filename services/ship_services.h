#pragma once
// What the rules, the player actions and the players' lines ask of the ships
// (social/ships.cpp installs them). Without ships there is none to find, move or hit.
#include <optional>
#include <string>

// A ship as the rules see it.
struct ShipState {
  int level = 0, x = 0, y = 0;
  int hull = 0;         // 0 when sunk
  int percent = 0;      // the hull's share of a whole one, at most 100; 0 when sunk
  std::string owner;    // the name of the player it was made for
  int aboard = 0;       // the players in the game aboard, the pilot too
};

struct ShipServices {
  // The ship of that id.
  std::optional<ShipState> (*find)(int ship_id) = [](int) -> std::optional<ShipState> { return std::nullopt; };
  // Where the ship now lies.
  void (*set_position)(int ship_id, int x, int y, int level) = [](int, int, int, int) {};
  void (*remove)(int ship_id) = [](int) {};
  // The player takes the helm: as the new pilot, or taking it back from the old one (who
  // is told).
  void (*change_pilot)(int ship_id, int slot) = [](int, int) {};
  void (*retake_control)(int ship_id, int slot) = [](int, int) {};
  // Lowers the ship's hull by the damage; gives its pilot and the new hull. True when there
  // is no such ship.
  bool (*damage)(int ship_id, int damage, int& pilot_id, int& hull) = [](int, int, int&, int&) { return true; };
};

inline constinit ShipServices ship_services;
