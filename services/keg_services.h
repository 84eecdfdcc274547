#pragma once
// What the player actions ask of the kegs (social/keg_features.cpp installs them). Without
// kegs none stands anywhere and none can be started.
#include <optional>
#include <string>

#include "common/items/item.h"

// A keg standing on a square.
struct KegState {
  std::string drink;
  bool ready = false;
  int beers_left = 0;
  int days_left = 0;
};

struct KegServices {
  // The keg standing at (x, y, level).
  std::optional<KegState> (*find)(int x, int y, int level) = [](int, int, int) -> std::optional<KegState> {
    return std::nullopt;
  };
  // Starts a keg of the drink kind at (x, y, level) for the owner; true when a keg already
  // stands there (or none can be started: nothing is made).
  bool (*add)(const std::string& owner, int drink_kind, int x, int y, int level) =
      [](const std::string&, int, int, int, int) { return true; };
  // Draws from the keg there: true when a drink was served into `drink`.
  bool (*serve)(int x, int y, int level, Item& drink) = [](int, int, int, Item&) { return false; };
};

inline constinit KegServices keg_services;
