// The open operation and the few wrappers written by hand.
#include "scriptapi/script_api.h"

#include "scriptapi/script_bindings.h"

int tolua_drel_script_api_open(lua_State* tolua_S);  // generated from drel.pkg

namespace {

using script_bindings::set_metafield;

// `a | b` and `a & b` between two Items (the dialect calls the __or and __and metamethods):
// a new Item owned by the script.
template <Item (*Op)(const Item&, const Item&)>
int item_operator(lua_State* L, const char* error) {
  tolua_Error err;
  if (tolua_isvaluenil(L, 1, &err) || !tolua_isusertype(L, 1, "const Item", 0, &err) ||
      tolua_isvaluenil(L, 2, &err) || !tolua_isusertype(L, 2, "const Item", 0, &err)) {
    tolua_error(L, error, &err);
  }
  const Item* a = static_cast<const Item*>(tolua_tousertype(L, 1, nullptr));
  const Item* b = static_cast<const Item*>(tolua_tousertype(L, 2, nullptr));
  tolua_pushusertype(L, new Item(Op(*a, *b)), "Item");
  tolua_register_gc(L, lua_gettop(L));
  return 1;
}
Item item_or(const Item& a, const Item& b) { return a | b; }
Item item_and(const Item& a, const Item& b) { return a & b; }
int item_or_event(lua_State* L) { return item_operator<item_or>(L, "#ferror in function 'operator|'."); }
int item_and_event(lua_State* L) { return item_operator<item_and>(L, "#ferror in function 'operator&'."); }

}  // namespace

int tolua_drel_script_api_Item__eq00(lua_State* L) { return script_bindings::item_equals(L); }

namespace {

using script_bindings::set_object_element;

tile_struct* tile_at(Tiles& t, int i) { return &t.tiles[static_cast<size_t>(i)]; }
Item* item_bind_at(Player& p, int i) { return &p.item_binds[i]; }

}  // namespace

int tolua_set_drel_script_api_Tiles_tiles(lua_State* L) {
  return set_object_element(L, "tile_struct", "const tile_struct", NUM_TILES, tile_at);
}

int tolua_set_drel_script_api_Player_item_binds(lua_State* L) {
  return set_object_element(L, "Item", "const Item", MAX_BINDS, item_bind_at);
}

int drel_script_api_open(lua_State* L) {
  tolua_drel_script_api_open(L);
  // mana_type has no class table, so no collector of its own: tolua's default one would
  // release it with free().
  set_metafield(L, "mana_type", ".collector", script_bindings::collect_boxed<mana_type>);
  for (const char* type : {"Item", "const Item"}) {
    set_metafield(L, type, "__or", item_or_event);
    set_metafield(L, type, "__and", item_and_event);
  }
  return 1;
}
