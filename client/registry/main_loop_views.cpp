// What the main loop asks of the registry: the beings in view and the start of play.
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "client/registry/ids.h"
#include "client/registry/party.h"

namespace {

BeingView view_of(const item_list_node& n) {
  BeingView b;
  b.id = n.id;
  b.x = n.x;
  b.y = n.y;
  b.alignment = n.alignment;
  b.status_bits = n.status_bits;
  b.large = n.large != 0;
  return b;
}

}  // namespace

void clear_ids() { ids::clear(); }
void clear_party() { party::clear(); }

bool being_at(int x, int y, BeingView& out) {
  const item_list_node* n = objlist.find_at(x, y);
  if (!n || n->id < 0) return false;
  out = view_of(*n);
  return true;
}

void for_each_being(void (*visit)(const BeingView& being, void* context), void* context) {
  for (const item_list_node* n = objlist.head; n; n = n->next) visit(view_of(*n), context);
}
