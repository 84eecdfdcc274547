#pragma once
// What the rules and the player actions ask of the merchants and the players' merchants
// (social/merchant_features.cpp installs them). Without them no player trades and nobody
// owns a merchant.
#include <string>

struct MerchantServices {
  // Ends the player's merchant session (the merchant is free again).
  void (*end_session)(int slot) = [](int) {};
  // Takes every player merchant of the named owner out of the world.
  void (*remove_player_merchants_of)(const std::string& owner) = [](const std::string&) {};
  // The owner's merchants in the world, containers not counted.
  int (*count_player_merchants_of)(const std::string& owner) = [](const std::string&) { return 0; };
};

inline constinit MerchantServices merchant_services;
