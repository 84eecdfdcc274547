// The client script interface's open operation and the wrappers written by hand; the rest
// is generated from scriptapi/client/*.pkg.
#include "scriptapi/client/script_interface.h"

#include "client/object_lists.h"
#include "client/ui.h"
#include "scriptapi/client/client_bindings.h"

int tolua_drel_client_api_open(lua_State* tolua_S);  // generated from client.pkg

// Holds no data of its own: each method calls display() afresh, so no display is remembered
// between calls.
ScriptDisplay script_display;

void ScriptDisplay::auxbox_clear() { display().auxbox_clear(); }
void ScriptDisplay::auxbox_set_line(int line, std::string& text) { display().auxbox_set_line(line, text); }
int ScriptDisplay::auxbox_get_width() { return display().auxbox_get_width(); }
int ScriptDisplay::auxbox_get_height() { return display().auxbox_get_height(); }
int ScriptDisplay::get_curr_display() { return display().get_curr_display(); }
int ScriptDisplay::get_statbox_mode() { return display().get_statbox_mode(); }
bool ScriptDisplay::ok_to_draw_play_window() { return display().ok_to_draw_play_window(); }
bool ScriptDisplay::numlock() { return display().numlock(); }

namespace {

// No range check here: set_object_element calls this only once the index is known to lie in 0 to
// MAX_BINDS - 1.
Item* item_bind_at(Player& p, int i) { return &p.item_binds[i]; }

// A node-by-node copy: the lists never share their nodes.
void copy_list(const ItemList& from, ItemList& to) {
  // A script's `items = items` arrives with both references on one list; without this return,
  // clear() would empty the source before it is read.
  if (&from == &to) return;
  to.clear();
  for (const item_list_node* n = from.head; n; n = n->next) to.add(n->item, n->quantity, n->slot, true);
  to.calc_weight();
}

}  // namespace

float item_list_total_weight(ItemList* self) { return self->total_weight; }
// The ItemData is ignored; the parameter only gives the function the form of a method on that
// type.
int item_armour_skill(ItemData*, const Item& item) { return armour_skill_of(item); }

int tolua_drel_client_api_Item__eq00(lua_State* L) { return script_bindings::item_equals(L); }

int tolua_set_drel_client_api_Player_item_binds(lua_State* L) {
  return script_bindings::set_object_element(L, "Item", "const Item", MAX_BINDS, item_bind_at);
}

int tolua_set_items(lua_State* L) {
  tolua_Error err;
  // tolua passes a variable's setter the new value at index 2. Nil needs its own test because
  // tolua_isusertype accepts it, and the copy below would then dereference null. tolua_error does
  // not return, so a refused value leaves the inventory untouched.
  if (tolua_isvaluenil(L, 2, &err) || !tolua_isusertype(L, 2, "ItemList", 0, &err))
    tolua_error(L, "#vinvalid type in variable assignment.", &err);
  copy_list(*static_cast<const ItemList*>(tolua_tousertype(L, 2, nullptr)), inventory);
  return 0;
}

int open_client_script_interface(lua_State* L) {
  // Must run first: set_metafield silently does nothing for a type whose metatable is not yet
  // registered, and the boxes would keep tolua's default collector.
  tolua_drel_client_api_open(L);
  // The boxed values have no class table, so no collector of their own.
  using script_bindings::collect_boxed;
  using script_bindings::set_metafield;
  set_metafield(L, "MAPTYPE", ".collector", collect_boxed<MAPTYPE>);
  set_metafield(L, "magic_types", ".collector", collect_boxed<magic_types>);
  set_metafield(L, "slots", ".collector", collect_boxed<slots>);
  set_metafield(L, "stat_num", ".collector", collect_boxed<stat_num>);
  set_metafield(L, "alignment_type", ".collector", collect_boxed<alignment_type>);
  set_metafield(L, "mana_type", ".collector", collect_boxed<mana_type>);
  set_metafield(L, "BuffType", ".collector", collect_boxed<BuffType>);
  return 1;
}
