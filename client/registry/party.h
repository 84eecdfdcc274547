#pragma once
// The members of the local player's party as the client knows them: their position and
// bars, in the order they were added.
#include <string>
#include <vector>

struct party_member {
  int id = -1;
  int code = 0;  // draw code
  std::string name;
  int health = 0;  // percent
  int mana = 0;    // percent
  int rage = 0;
  int x = 0, y = 0;
  int level = 0;
  // Stored as 0 or 1. In a record handed to update: negative leaves it as it is, else it
  // becomes (value != 0) (a new member: value > 0).
  int on_ship = 0;
  int lvl = 1;  // experience level; 0 in a record handed to update leaves it
};

namespace party {

// A party holds players only; more members than this are refused.
constexpr int MAX_MEMBERS = 100;

int count();
party_member& at(int n);
int find(int id);  // index, -1 when not a member
// A member with the record's id takes its name, health, position, level and code, and its
// mana and rage unless -1. Without one, the record is appended unless `no_insert`.
void update(const party_member& record, bool no_insert);
bool set_position(int id, int x, int y, int level);
void remove(int id);
void clear();
const std::vector<party_member>& members();

}  // namespace party
