#include "client/registry/ids.h"

#include "common/log.h"

namespace {

std::map<int, id_entry>& registry() {
  static std::map<int, id_entry> entries;
  return entries;
}

const id_entry* known_entry(int id) {
  const auto it = registry().find(id);
  return it != registry().end() && it->second.known ? &it->second : nullptr;
}

}  // namespace

namespace ids {

void set(int id, const std::string& name, int alignment, const std::string& first_hand_item,
         const std::string& second_hand_item) {
  if (id < 0 || id >= SENTIENT_ID_END) {
    writelog("identity of being %d refused: no such id", id);
    return;
  }
  id_entry& e = registry()[id];
  e.known = true;
  e.name = name;
  e.suffix.clear();
  if (!name.empty() && (name.back() == '?' || name.back() == '!')) {
    e.suffix = name.substr(name.size() - 1);
    e.name.pop_back();
  }
  e.alignment = alignment;
  e.left_hand = Item(first_hand_item);
  e.right_hand = Item(second_hand_item);
}

void erase(int id) { registry().erase(id); }

std::string get_name(int id) {
  const id_entry* e = known_entry(id);
  return e ? e->name : std::string();
}

std::string get_suffix(int id) {
  const id_entry* e = known_entry(id);
  return e ? e->suffix : std::string();
}

Item get_left_hand(int id) {
  const id_entry* e = known_entry(id);
  return e ? e->left_hand : Item();
}

Item get_right_hand(int id) {
  const id_entry* e = known_entry(id);
  return e ? e->right_hand : Item();
}

void clear_mobs() {
  std::map<int, id_entry>& all = registry();
  all.erase(all.lower_bound(FIRST_SENTIENT_ID), all.end());
  if (!tracing_active()) return;
  TraceScope ts("clear mobs");
  for (const auto& [id, e] : all) ts.log("still got %d->%s", id, e.name.c_str());
}

void clear() { registry().clear(); }

const std::map<int, id_entry>& entries() { return registry(); }

}  // namespace ids
