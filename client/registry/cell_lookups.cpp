// What the input asks of the registry about a cell or a party member: answered from the
// visible-area grid (which holds the level's static items and, over them, the objects in
// view with a being first) and from `objlist` itself.
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "client/registry/object_grid.h"
#include "client/registry/party.h"


Item object_item_at(int x, int y) { return objgrid.get_item(x, y); }

bool locked_door_at(int x, int y) {
  return objlist.has_code_at(x, y, BASE_LOCKED_DOOR) || (objgrid.is_static_at(x, y) && objgrid.get_item(x, y) == Item(BASE_LOCKED_DOOR));
}

bool item_object_at(int x, int y) { return objlist.is_item_at(x, y); }

bool static_item_at(int x, int y) { return objgrid.is_static_at(x, y); }

bool party_member_position(int id, int& x, int& y, int& level) {
  const int n = party::find(id);
  if (n < 0) return false;
  const party_member& m = party::at(n);
  x = m.x;
  y = m.y;
  level = m.level;
  return true;
}
