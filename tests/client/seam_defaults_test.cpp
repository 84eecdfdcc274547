// The client core's seams to the display and the client's script interface above it answer
// their neutral values until the program installs its own (drel/main.cpp): a key of an
// interface mode does nothing, and the scripts get no interface. One row per entry
// (tests/seam_rows.h).
#include <gtest/gtest.h>

#include <lua.hpp>

#include "client/client_scripts.h"
#include "client/input.h"
#include "client/input_state.h"
#include "tests/seam_rows.h"

namespace {

TEST(ClientSeamDefaults, AModesKeyDoesNothingAndTheScriptsGetNoInterface) {
  walk_seam<InterfaceModes>("interface_modes", {{"keys", [](const InterfaceModes& s) {
                                                   const std::string typed = input_state.input_text;
                                                   const int key = input_state.key;
                                                   s.keys();
                                                   EXPECT_EQ(typed, input_state.input_text);
                                                   EXPECT_EQ(key, input_state.key);
                                                 }}});
  walk_seam<ClientScriptInterface>("client_script_interface", {{"open", [](const ClientScriptInterface& s) {
                                                                 lua_State* L = luaL_newstate();
                                                                 ASSERT_NE(nullptr, L);
                                                                 EXPECT_EQ(0, s.open(L));
                                                                 EXPECT_EQ(0, lua_gettop(L));
                                                                 lua_getglobal(L, "Item");
                                                                 EXPECT_TRUE(lua_isnil(L, -1)) << "nothing bound";
                                                                 lua_close(L);
                                                               }}});
}

}  // namespace
