/*
 * Binds the hooks in level_services to server functions, so level code reaches them through the
 * table. Lambdas stand where arguments are fixed, results dropped or an overload chosen.
 */
#include "server/level_seams.h"

#include "rules/pets.h"
#include "rules/spawners.h"
#include "server/handlers/level_change.h"
#include "services/events.h"
#include "social/merchant_files.h"
#include "social/quest_npcs.h"
#include "world/levels/level_services.h"
#include "world/view/field_of_view.h"

void install_level_services() {
  level_services.add_basic_npc = quests::add_basic_npc;
  level_services.load_basic_npcs = quests::load_basic_npcs;
  level_services.put_quest_npcs_on_level = quests::put_quest_npcs_on_level;
  level_services.add_quest_items_to_level = quests::add_quest_items_to_level;
  level_services.load_merchants = [](int level) { load_merchants(level); };
  // Both flags are fixed to true; the caller picks only the level and the script.
  level_services.checkspawners = [](int level, const std::string& script) { checkspawners(level, true, true, script); };
  level_services.kickstart_spawners = [](int level) { kickstart_spawners(level); };
  // The int result is dropped, so level code is not told when a pet fails to load.
  level_services.load_pet = [](int slot, int level) { load_pet(slot, level); };
  level_services.unload_pet = [](int owner_id) { unload_pet(owner_id); };
  level_services.remove_mob = [](int id) { remove_mob(id, 0); };
  level_services.send_event = send_event;
  level_services.move_player = move_player_to_level;
  // The lambda's parameters select the overload: the whole level here, the surroundings of a
  // square below.
  level_services.update_everyones_fov = [](int level) { update_everyones_fov(level); };
  level_services.update_everyones_fov_near = [](int x, int y, int level) { update_everyones_fov(x, y, level); };
}
