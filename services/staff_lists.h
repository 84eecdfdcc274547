#pragma once
// The accounts of the game's staff: game masters ("gms.txt") and dungeon masters
// ("dms.txt"), both in the server's "sdat" folder, one account name a line. A player whose
// account is in the dungeon-master list logs in as a dungeon master; the game-master list
// grants the game-master commands.
#include <set>
#include <string>

class StaffLists {
 public:
  // Both lists start empty; start-up fills them once the server's folder and its data
  // folder suffix are known.
  StaffLists() = default;

  // Reloads both lists. A list whose file cannot be opened keeps what it held. The
  // number of the two files that could not be opened (0, 1 or 2).
  int load();

  // The account of the player in the slot is on the list (false for a slot out of range).
  bool is_gm(int slot) const;
  bool is_dm(int slot) const;
  // The account itself is on the dungeon-master list.
  bool has_dm_account(const std::string& account) const { return dm_names.count(account) > 0; }

  // Sends the player "M DM <name>" for every dungeon master, then "M GM <name>" for every
  // game master, each list in its sorted order.
  void send_lists(int slot) const;

  std::set<std::string> gm_names;
  std::set<std::string> dm_names;
};

extern StaffLists staff_lists;

// Start-up's load of the lists: staff_lists.load().
int load_staff_lists();
