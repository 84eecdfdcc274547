#pragma once
// Included at the top of the generated bindings: the classes they bind, the few types that
// exist only for scripts, and the wrappers written by hand in place of generated ones.
#include <lua.hpp>
#include <tolua++.h>

#include <map>
#include <string>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/mounts.h"
#include "common/data/skills_classes.h"
#include "common/data/tiles.h"
#include "common/strings.h"
#include "common/utils.h"

// The mana kind of a class as SkillsClasses::get_mana_type hands it to scripts: an opaque
// value that shows scripts no members.
struct mana_type {
  char letter = 0;
  mana_type(int l) : letter(static_cast<char>(l)) {}  // NOLINT: the bindings convert implicitly
};

// Writing an element of tiledata.tiles: the generated setter would copy from whatever value
// the script gives (a number makes it read through a null pointer); this one refuses anything
// but a tile_struct.
#define TOLUA_DISABLE_tolua_set_drel_script_api_Tiles_tiles
int tolua_set_drel_script_api_Tiles_tiles(lua_State* L);
