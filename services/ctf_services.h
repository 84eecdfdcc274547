#pragma once
// What the rules ask of capture the flag (social/ctf.cpp installs it). Without it nobody
// carries a flag and no point is kept.
struct CtfServices {
  // A flag the player carries is dropped where he stands.
  void (*drop_flags)(int slot) = [](int) {};
  // A point for the player's team.
  void (*add_point)(int slot) = [](int) {};
  // The score to every player on the level.
  void (*send_scoreboard)(int level) = [](int) {};
};

inline constinit CtfServices ctf_services;
