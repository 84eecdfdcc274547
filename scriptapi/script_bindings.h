#pragma once
// Included at the top of the generated bindings: the classes they bind, the few types that
// exist only for scripts, and the wrappers written by hand in place of generated ones.
#include <lua.hpp>
#include <tolua++.h>

#include <map>
#include <string>

#include "common/combat_codes.h"
#include "scriptapi/binding_helpers.h"
#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/mounts.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/event_types.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/script/script_loader.h"
#include "common/strings.h"
#include "common/utils.h"
#include "world/perlin.h"
#include "world/creatures/ctf_teams.h"
#include "world/creatures/held_in_place.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/lookups.h"
#include "world/creatures/merchant_kinds.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_edits.h"
#include "world/levels/level_table.h"
#include "world/levels/random_level.h"
#include "world/levels/smap.h"
#include "world/levels/spawners.h"
#include "world/creatures/spawning.h"
#include "world/view/field_of_view.h"

// ItemData methods that exist for scripts only (named as scripts see them, so that the
// wrappers' error texts name them): the sigil slot test, and the random weapon or armour
// pick, whose script form takes a number it does not use.
inline bool is_sigil(ItemData* self, const Item& item) { return self->get_type(item) == ITEM_SIGIL; }
inline Item get_rand_weapon_armour(ItemData* self, int) { return self->get_rand_weapon_armour(); }

// The registry's draw of a carried item, whose script form takes a flag that changes nothing.
inline Item get_item(Monsters* self, int code, bool) { return self->get_item(code); }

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
// The same for an element of a player's item_binds.
#define TOLUA_DISABLE_tolua_set_drel_script_api_Player_item_binds
int tolua_set_drel_script_api_Player_item_binds(lua_State* L);

// Item's == is a free operator in C++, which the generated method wrapper cannot call.
#define TOLUA_DISABLE_tolua_drel_script_api_Item__eq00
int tolua_drel_script_api_Item__eq00(lua_State* L);

// The scripts' load_map and unload_map: a full load with no player's pet held back, and
// an unload that is not forced.
inline int load_map_for_scripts(int n) { return load_map(n, true, -1); }
inline int unload_map_for_scripts(int n) { return unload_map(n, false); }
// True, with a log line, when the player in the game in the slot is held in jail or in the
// stocks: whoever's script asks, a script moves him nowhere (world/creatures/held_in_place.h).
inline bool refuse_script_move(int slot) {
  Player* p = get_player_ptr(slot, true);
  if (!p || !held_in_place(*p)) return false;
  writelog("a script's move of %s refused: held in jail or in the stocks", p->name.c_str());
  return true;
}
// The scripts' reset of a player; 1, as for a reset that failed, when he is held in place.
inline int reset_player_for_scripts(int slot) { return refuse_script_move(slot) ? 1 : reset_player(slot); }
// Scripts search without excluding anyone: the exclusion is the server's own.
inline int find_npc_for_scripts(int x, int y, int level, int type, int alignment, int radius, bool any_kind,
                                bool exclude_pets) {
  return find_npc(x, y, level, type, alignment, radius,
                  flag_if(any_kind, NpcSearch::any_kind) | flag_if(exclude_pets, NpcSearch::no_pets), -1);
}

// Scripts tell an item change by two flags: whether the client is sent it, and whether it
// takes the whole stack.
inline void script_change_player_item_code(int slot, const Item& old_item, const Item& new_item, bool send,
                                           bool whole_stack) {
  change_player_item_code(slot, old_item, new_item, whole_stack ? StackChange::whole_stack : StackChange::one_unit,
                          send ? ClientUpdate::sent : ClientUpdate::withheld);
}

// SMap methods in the form scripts call them: the mover and the ore are told by flags,
// not_blocked answers a number, the area search takes only cells without a feature,
// add_feat without an item takes an empty one, and the feature names are looked up
// through a level.
inline int smap_not_blocked(SMap* self, int x, int y, bool aquatic, bool flying, bool mountain_walker) {
  return self->notblocked(x, y, mover_of(aquatic, flying, mountain_walker)) ? 1 : 0;
}
inline int smap_get_free_area_xy(SMap* self, int& x, int& y, bool aquatic, bool flying, int cx, int cy, int r) {
  return self->get_free_area_xy(x, y, mover_of(aquatic, flying, false), cx, cy, r, false);
}
inline int smap_get_free_rand_xy(SMap* self, int& x, int& y, bool aquatic, bool avoid_ore) {
  return self->get_free_rand_xy(x, y, aquatic ? Mover::aquatic : Mover::walker,
                                avoid_ore ? OrePiles::avoided : OrePiles::allowed);
}
inline int smap_find_free_square(SMap* self, int cx, int cy, int& x, int& y, bool aquatic, bool through_mountain) {
  return self->find_free_square(cx, cy, x, y, mover_of(aquatic, false, through_mountain));
}
inline int smap_add_plain_feat(SMap* self, int x, int y, int typ, int val, int dest_x, int dest_y) {
  return self->add_feat(x, y, typ, val, dest_x, dest_y, Item(0), "");
}
inline int smap_fea_type_from_name(SMap*, const std::string& name) { return SMap::get_fea_type_from_name(name); }
// A script holding a pile's top record may change the records in place: the pile counts
// as changed, so that the level's item file takes what it does.
inline MapItem* smap_pile_for_script(SMap* self, int x, int y) {
  MapItem* top = self->get_item_ptr(x, y);
  if (top) self->pile_changed(x, y);
  return top;
}

// Names scripts pass for true in flag arguments.
constexpr int COUNT_DM = 1;
constexpr int DONT_SEND_SYNC = 1;
constexpr int HIDE_MESSAGE = 1;
constexpr int IS_TRAINING = 1;
constexpr int DONT_SAVE = 1;

// The level's spawner at the cell, through its list; null when none. Named as scripts call
// it, so that its error texts name it.
inline Spawner* get_spawner(SMap* self, int x, int y) { return self->spawners.get_spawner(x, y); }
