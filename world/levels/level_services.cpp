#include "world/levels/level_services.h"

LevelServices level_services;

namespace {

// Calls the installed function with the arguments; nothing when none is installed.
template <class F, class... Args>
void call(const F& f, Args&&... args) {
  if (f) f(std::forward<Args>(args)...);
}

}  // namespace

void add_basic_npc(int x, int y, int level, int code, const std::string& name, const std::string& reply) {
  call(level_services.add_basic_npc, x, y, level, code, name, reply);
}
void level_load_basic_npcs(int level) { call(level_services.load_basic_npcs, level); }
void level_put_quest_npcs(int level) { call(level_services.put_quest_npcs_on_level, level); }
void level_add_quest_items(int level, int instance) { call(level_services.add_quest_items_to_level, level, instance); }
void level_load_merchants(int level) { call(level_services.load_merchants, level); }
void level_checkspawners(int level, const std::string& script) { call(level_services.checkspawners, level, script); }
void level_kickstart_spawners(int level) { call(level_services.kickstart_spawners, level); }
void level_load_pet(int slot, int level) { call(level_services.load_pet, slot, level); }
void level_unload_pet(int owner_id) { call(level_services.unload_pet, owner_id); }
void level_remove_mob(int id) { call(level_services.remove_mob, id); }
void level_send_event(int level, int actor, int x, int y, int type, int subtype, int tx, int ty) {
  call(level_services.send_event, level, actor, x, y, type, subtype, tx, ty);
}
void level_update_views(int level) { call(level_services.update_everyones_fov, level); }
void level_update_views_near(int x, int y, int level) { call(level_services.update_everyones_fov_near, x, y, level); }
