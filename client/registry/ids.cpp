/*
 * Keeps one process-wide map from id to identity record and answers lookups by copying fields out
 * of it. set checks the id, splits the marker off the name and limits the text sizes. The getters
 * go through known_entry, which uses find, so asking for an absent id gives the empty answer and
 * inserts nothing.
 */
#include "client/registry/ids.h"

#include <string_view>

#include "client/server_text_limits.h"
#include "common/log.h"
#include "platform/gcc_false_alarms.h"

namespace {

std::map<int, id_entry>& registry() {
  static std::map<int, id_entry> entries;
  return entries;
}

const id_entry* known_entry(int id) {
  const auto it = registry().find(id);
  return it != registry().end() && it->second.known ? &it->second : nullptr;
}

// An item in a being's hand; a text longer than any item's is none.
Item held_item(const std::string& text) { return text.size() > MAX_ITEM_TEXT ? Item() : Item(text); }

}  // namespace

namespace ids {

void set(int id, const std::string& name, int alignment, const std::string& first_hand_item,
         const std::string& second_hand_item) {
  // Two ranges pass: 0 to MAX_PLAYERS - 1 and FIRST_SENTIENT_ID to SENTIENT_ID_END - 1. A refused
  // id leaves the map untouched.
  if (id < 0 || id >= SENTIENT_ID_END || (id >= MAX_PLAYERS && id < FIRST_SENTIENT_ID)) {
    writelog("identity of being %d refused: no such id", id);
    return;
  }
  id_entry& e = registry()[id];
  e.known = true;
  e.suffix.clear();
  std::string_view kept = name;
  // The marker comes off before the name is cut to length, so a long name keeps it. "Rat?" gives
  // name "Rat" and suffix "?"; "Rat?!" gives "Rat?" and "!".
  if (!kept.empty() && (kept.back() == '?' || kept.back() == '!')) {
    DREL_GCC_STRING_COPY_ALARM_OFF  // gcc 12's false alarm on the string copy (platform/gcc_false_alarms.h)
    e.suffix = kept.substr(kept.size() - 1);
    DREL_GCC_STRING_COPY_ALARM_ON
    kept.remove_suffix(1);
  }
  e.name = kept.substr(0, MAX_NAME_TEXT);
  e.alignment = alignment;
  e.left_hand = held_item(first_hand_item);
  e.right_hand = held_item(second_hand_item);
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
  // The map is sorted by id, so one range erase drops the beings and leaves the lower player ids.
  all.erase(all.lower_bound(FIRST_SENTIENT_ID), all.end());
  if (!tracing_active()) return;
  TraceScope ts("clear mobs");
  for (const auto& [id, e] : all) ts.log("still got %d->%s", id, e.name.c_str());
}

void clear() { registry().clear(); }

const std::map<int, id_entry>& entries() { return registry(); }

}  // namespace ids
