// Stand-ins for the handling of the server's lines and the object registry, until they
// are built: every line is left unhandled, nothing is known of the world.
#include "client/dispatcher.h"
#include "client/object_registry.h"

bool process_pkt(const std::string&) { return false; }
void save_map_memory() {}
void clear_ids() {}
void clear_party() {}
bool being_at(int, int, BeingView&) { return false; }
void for_each_being(void (*)(const BeingView&, void*), void*) {}
int deteriorate() { return 0; }
bool move_missiles(int) { return false; }
bool move_particles(int) { return false; }
void add_particle(float, float, int, int, int, int, float, float) {}
Item object_item_at(int, int) { return Item(-1); }
bool locked_door_at(int, int) { return false; }
bool item_object_at(int, int) { return false; }
bool static_item_at(int, int) { return false; }
bool party_member_position(int, int&, int&, int&) { return false; }
void add_missile(int, int, int, int, int) {}

// The multi-drop choice keeps its entries already, so that choosing items to drop works
// before the registry is built.
ItemDrop item_drop;

void ItemDrop::set(const Item& item, int count) {
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->item != item) continue;
    if (count == 0)
      entries.erase(it);
    else
      it->count = count;
    return;
  }
  if (count != 0) entries.push_back(drop_entry{item, count});
}

int ItemDrop::get_count(const Item& item) const {
  for (const drop_entry& e : entries)
    if (e.item == item) return e.count;
  return 0;
}
