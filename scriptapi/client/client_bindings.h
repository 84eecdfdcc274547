#pragma once
// Included at the top of the client's generated bindings: the client's objects they bind,
// the types that exist only for scripts, and the wrappers written by hand.
#include <lua.hpp>
#include <tolua++.h>

#include <string>

#include "client/combat_totals.h"
#include "client/interface_mode.h"
#include "client/interface_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/options.h"
#include "client/requests.h"
#include "common/data/buffs.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/strings.h"
#include "common/utils.h"
#include "scriptapi/binding_helpers.h"
#include "scriptapi/client/script_display.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"
#include "world/levels/cmap.h"

// Values that travel to scripts boxed, as objects of their own type: a function that
// answers one gives the script a new box, and one that takes one accepts only such a box
// (so a plain number is refused). BuffType is the buff table's own.
enum MAPTYPE : int {};
enum magic_types : int {};
enum slots : int {};
enum stat_num : int {};
enum alignment_type : int {};
enum mana_type : int {};

// The options' numbers as scripts name them, where a script's name differs from the
// client's (client/options.h names the rest).
enum ScriptOption {
  OPT_HEALTH_BAR = OPT_SHOW_BAR,
  OPT_LIGHTING = OPT_OLD_LIGHTING,
  OPT_FPS_LIMITER = OPT_FPS_LIMIT,
  OPT_FAT_CROSSHAIR = OPT_LARGE_CROSSHAIR,
  OPT_ATTACK_ANIMATIONS = OPT_ATTACK_ANIMS,
  OPT_CHAT_LOG = OPT_LOG_CHAT,
  OPT_INV_START_WITH_SEARCH = OPT_INV_SEARCH,
  OPT_MAX_OPTS = NUM_OPTIONS,
};

extern Options options;  // the client scripts' options

// The wrappers named as scripts call them (so that their error texts name them).
// get_highlighted_item (the highlighted list item as the player may know it) is the
// client's own, client/requests.h.
float item_list_total_weight(ItemList* self);
int item_armour_skill(ItemData* self, const Item& item);
inline bool item_is_sigil(ItemData* self, const Item& item) { return self->get_type(item) == ITEM_SIGIL; }

// Written by hand in place of the generated forms: Item's == (a free operator in C++), an
// element of item_binds (the generated setter copies from any value) and the global
// `items` (assigning it copies the entries into the player's own list).
#define TOLUA_DISABLE_tolua_drel_client_api_Item__eq00
int tolua_drel_client_api_Item__eq00(lua_State* L);
#define TOLUA_DISABLE_tolua_set_drel_client_api_Player_item_binds
int tolua_set_drel_client_api_Player_item_binds(lua_State* L);
#define TOLUA_DISABLE_tolua_set_items
int tolua_set_items(lua_State* L);
