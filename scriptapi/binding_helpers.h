#pragma once
// What both programs' generated bindings and their hand-written wrappers share: the
// conversion of a script's number to an int or an array index, and the pieces of the few
// wrappers written by hand (the metatables' fields, the checked setter of an array of
// objects, the collector of a boxed value, Item's == operator).
#include <lua.hpp>
#include <tolua++.h>

#include "common/items/item.h"
#include "common/script/script_loader.h"

// A script's number for an int parameter or field: truncated toward zero and taken modulo
// 2^32, as the dialect's operators take it (so 0xffffffff is -1).
inline int drel_tolua_toint(lua_State* L, int index, double def) {
  return script_to_int32(tolua_tonumber(L, index, def));
}

// An array index: truncated toward zero; beyond the int range it is -1, out of range for
// every array.
inline int drel_tolua_toindex(lua_State* L, int index) {
  const double d = tolua_tonumber(L, index, 0);
  return d > -2147483649.0 && d < 2147483648.0 ? static_cast<int>(d) : -1;
}

namespace script_bindings {

// Sets a field of the metatable of a registered type (and of nothing when the type is unknown).
inline void set_metafield(lua_State* L, const char* type, const char* field, lua_CFunction f) {
  luaL_getmetatable(L, type);
  if (lua_istable(L, -1)) {
    lua_pushstring(L, field);
    lua_pushcfunction(L, f);
    lua_rawset(L, -3);
  }
  lua_pop(L, 1);
}

// The collector of a value boxed for scripts by a type without a class table (tolua's
// default one would release it with free()).
template <class T>
int collect_boxed(lua_State* L) {
  delete static_cast<T*>(tolua_tousertype(L, 1, nullptr));
  return 0;
}

// Writing an element of an array of objects: the index is checked as the generated
// setters check it, and anything but an object of the element's class is refused (the
// generated setter would copy from whatever value the script gives).
template <class Owner, class Element>
int set_object_element(lua_State* L, const char* type, const char* const_type, int size,
                       Element* (*at)(Owner&, int)) {
  lua_pushliteral(L, ".self");
  lua_rawget(L, 1);
  Owner* self = static_cast<Owner*>(lua_touserdata(L, -1));
  tolua_Error err;
  if (!tolua_isnumber(L, 2, 0, &err)) tolua_error(L, "#vinvalid type in array indexing.", &err);
  const int index = drel_tolua_toindex(L, 2);
  if (index < 0 || index >= size) tolua_error(L, "array indexing out of range.", nullptr);
  if (tolua_isvaluenil(L, 3, &err) ||
      (!tolua_isusertype(L, 3, type, 0, &err) && !tolua_isusertype(L, 3, const_type, 0, &err))) {
    tolua_error(L, "#vinvalid type in variable assignment.", &err);
  }
  *at(*self, index) = *static_cast<const Element*>(tolua_tousertype(L, 3, nullptr));
  return 0;
}

// Item's .eq (the script's ==): code, extension and name all equal.
inline int item_equals(lua_State* L) {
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

}  // namespace script_bindings
