/*
 * Keeps the members in one vector, with at most one record per id because update searches before
 * it appends. update either inserts a normalised copy or merges into the existing record, where
 * certain values mean "not told". Lookups are linear, which the member limit keeps short.
 */
#include "client/registry/party.h"

#include "common/log.h"

namespace {

std::vector<party_member>& list() {
  static std::vector<party_member> members;
  return members;
}

}  // namespace

namespace party {

int count() { return static_cast<int>(list().size()); }

// Throws std::out_of_range for a bad index. The reference can dangle once a member is added or
// removed.
party_member& at(int n) { return list().at(static_cast<size_t>(n)); }

int find(int id) {
  for (size_t i = 0; i < list().size(); ++i)
    if (list()[i].id == id) return static_cast<int>(i);
  return -1;
}

void update(const party_member& record, bool no_insert) {
  const int i = find(record.id);
  if (i < 0) {
    if (no_insert) return;
    if (count() >= MAX_MEMBERS) {
      writelog("party member %d refused: the party list is full", record.id);
      return;
    }
    party_member m = record;
    m.on_ship = record.on_ship > 0 ? 1 : 0;
    // Level 0 means "not told"; a new member has no earlier level to keep, so it starts at 1.
    if (m.lvl == 0) m.lvl = 1;
    list().push_back(m);
    return;
  }
  party_member& m = at(i);
  m.name = record.name;
  m.health = record.health;
  m.x = record.x;
  m.y = record.y;
  m.level = record.level;
  m.code = record.code;
  if (record.mana != -1) m.mana = record.mana;
  if (record.rage != -1) m.rage = record.rage;
  // For a known member -1 keeps the stored value, 0 stores 0 and 5 stores 1.
  if (record.on_ship >= 0) m.on_ship = record.on_ship != 0 ? 1 : 0;
  if (record.lvl != 0) m.lvl = record.lvl;
}

bool set_position(int id, int x, int y, int level) {
  const int i = find(id);
  if (i < 0) return false;
  party_member& m = at(i);
  m.x = x;
  m.y = y;
  m.level = level;
  return true;
}

void remove(int id) {
  const int i = find(id);
  if (i >= 0) list().erase(list().begin() + i);
}

void clear() { list().clear(); }

const std::vector<party_member>& members() { return list(); }

}  // namespace party
