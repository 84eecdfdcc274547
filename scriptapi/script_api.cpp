// The open operation and the few wrappers written by hand.
#include "scriptapi/script_api.h"

#include "scriptapi/script_bindings.h"

int tolua_drel_script_api_open(lua_State* tolua_S);  // generated from drel.pkg

namespace {

int collect_mana_type(lua_State* L) {
  delete static_cast<mana_type*>(tolua_tousertype(L, 1, nullptr));
  return 0;
}

// Sets a field of the metatable of a registered type (and of nothing when the type is unknown).
void set_metafield(lua_State* L, const char* type, const char* field, lua_CFunction f) {
  luaL_getmetatable(L, type);
  if (lua_istable(L, -1)) {
    lua_pushstring(L, field);
    lua_pushcfunction(L, f);
    lua_rawset(L, -3);
  }
  lua_pop(L, 1);
}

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

int tolua_drel_script_api_Item__eq00(lua_State* L) {
  tolua_Error err;
  if (!tolua_isusertype(L, 1, "const Item", 0, &err) || tolua_isvaluenil(L, 2, &err) ||
      !tolua_isusertype(L, 2, "const Item", 0, &err) || !tolua_isnoobj(L, 3, &err)) {
    tolua_error(L, "#ferror in function '.eq'.", &err);
  }
  const Item* self = static_cast<const Item*>(tolua_tousertype(L, 1, nullptr));
  const Item* other = static_cast<const Item*>(tolua_tousertype(L, 2, nullptr));
  if (!self) tolua_error(L, "invalid 'self' in function 'operator=='", nullptr);
  tolua_pushboolean(L, *self == *other);
  return 1;
}

int tolua_set_drel_script_api_Tiles_tiles(lua_State* L) {
  lua_pushliteral(L, ".self");
  lua_rawget(L, 1);
  Tiles* self = static_cast<Tiles*>(lua_touserdata(L, -1));
  tolua_Error err;
  if (!tolua_isnumber(L, 2, 0, &err)) tolua_error(L, "#vinvalid type in array indexing.", &err);
  const int index = drel_tolua_toindex(L, 2);
  if (index < 0 || index >= NUM_TILES) tolua_error(L, "array indexing out of range.", nullptr);
  if (tolua_isvaluenil(L, 3, &err) ||
      (!tolua_isusertype(L, 3, "tile_struct", 0, &err) && !tolua_isusertype(L, 3, "const tile_struct", 0, &err))) {
    tolua_error(L, "#vinvalid type in variable assignment.", &err);
  }
  self->tiles[static_cast<size_t>(index)] = *static_cast<const tile_struct*>(tolua_tousertype(L, 3, nullptr));
  return 0;
}

int drel_script_api_open(lua_State* L) {
  tolua_drel_script_api_open(L);
  // mana_type has no class table, so no collector of its own: tolua's default one would
  // release it with free().
  set_metafield(L, "mana_type", ".collector", collect_mana_type);
  for (const char* type : {"Item", "const Item"}) {
    set_metafield(L, type, "__or", item_or_event);
    set_metafield(L, type, "__and", item_and_event);
  }
  return 1;
}
