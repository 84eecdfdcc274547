#pragma once
// What the field of view asks of the layers above the world library: the combat rules
// (what a hallucinating player sees) and the social features (ships, quests, kegs,
// capture the flag, houses, parties).
// Those layers install their functions here; while one is missing, the call answers as a
// server without that feature would.
#include <functional>
#include <string>

class Monster;
class Player;
class Sentient;

struct ViewServices {
  // The hull of the ship of that id in percent; 0 when there is no such ship.
  std::function<int(int)> ship_hull_percent;
  // Both players steer or ride the same ship.
  std::function<bool(int, int)> same_ship;
  // A random draw code shown to a hallucinating player.
  std::function<int()> hallucination_code;
  // 1 a quest is available from the monster for the player, 2 one is under way, 0 none.
  std::function<int(Monster*, Player*)> npc_quest_marker;
  std::function<bool(int x, int y, int level)> has_keg_at;
  // 1 or 2: the capture-the-flag team of the player slot; 0 none.
  std::function<int(int)> ctf_team;
  // The player may use the house item on that cell of his level.
  std::function<bool(int slot, int x, int y)> can_use_house_item;
  // Sends the party line describing `member` to `to`.
  std::function<void(int to, int member)> send_party_member_info;
};

extern ViewServices view_services;

// The health percentage a creature is shown with: its ship's hull for a player who
// steers one, else its own; 0 for none.
int get_displayed_health_percent(Sentient* s);

// The calls, each answering its neutral value while its service is missing (the
// hallucination code then is the server configuration's `bcode_hallucinating`).
int ship_hull_percent(int ship_id);
bool same_ship(int a, int b);
int get_hallucination_code();
int get_npc_quest_marker(Monster* m, Player* p);
bool has_keg_at(int x, int y, int level);
int get_ctf_team(int slot);
bool player_can_use_house_item(int slot, int x, int y);
void send_party_member_info(int to, int member);
