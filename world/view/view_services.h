#pragma once
// What the field of view asks of the layers above the world library: the combat rules
// (what a hallucinating player sees) and the social features (ships, quests, kegs,
// capture the flag, houses, parties). The server installs them at start-up
// (server/view_seams.cpp); each entry's default answers as a server without that feature
// would.
class Monster;
class Player;
class Sentient;

// The server configuration's `bcode_hallucinating`: what a hallucinating player sees while
// no draw is installed.
int configured_hallucination_code();

struct ViewServices {
  // The hull of the ship of that id in percent; 0 when there is no such ship.
  int (*ship_hull_percent)(int ship_id) = [](int) { return 0; };
  // Both players steer or ride the same ship.
  bool (*same_ship)(int a, int b) = [](int, int) { return false; };
  // A random draw code shown to a hallucinating player.
  int (*hallucination_code)() = [] { return configured_hallucination_code(); };
  // 1 a quest is available from the monster for the player, 2 one is under way, 0 none.
  int (*npc_quest_marker)(Monster* npc, Player* viewer) = [](Monster*, Player*) { return 0; };
  bool (*has_keg_at)(int x, int y, int level) = [](int, int, int) { return false; };
  // 1 or 2: the capture-the-flag team of the player slot; 0 none.
  int (*ctf_team)(int slot) = [](int) { return 0; };
  // The player may use the house item on that cell of his level.
  bool (*can_use_house_item)(int slot, int x, int y) = [](int, int, int) { return false; };
  // Sends the party line describing `member` to `to`.
  void (*send_party_member_info)(int to, int member) = [](int, int) {};
};

inline constinit ViewServices view_services;

// The health percentage a creature is shown with: its ship's hull for a player who
// steers one, else its own; 0 for none.
int get_displayed_health_percent(Sentient* s);
