// The end of a character under permanent death: the client is told, his merchants, kill
// records and pet go, a ghost keeps some of his goods, and his player file is deleted when
// he leaves. The scoreboard remembers the deaths of the great.
#include <memory>
#include <string>

#include "common/config.h"
#include "common/id_pool.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/deaths.h"
#include "rules/pets.h"
#include "services/append_line.h"
#include "services/database/kills.h"
#include "services/merchant_services.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

// The ghost takes each stack the player carried with this chance in its draw.
constexpr int GHOST_TAKES_ONE_IN = 4;

// A ghost where the character died, evil, carrying a part of his goods and a saved token.
void leave_ghost(int slot, const Player& p) {
  const int code = static_cast<int>(common_config.get_hex("bcode_dead"));
  const int id = sentient_ids.allocate(false);
  if (id < 0) return;
  Monster* ghost = monsters.add(id, code, p.x, p.y, p.map_level);
  SMap* map = get_loaded_map(p.map_level);
  if (!ghost || !map) {
    if (ghost)
      monsters.remove(id);
    else
      sentient_ids.release(id);
    return;
  }
  ghost->set_align(ALIGN_EVIL, true);
  ghost->inventory = std::make_unique<ItemList>();
  for (const item_list_node* n = player_inventories[slot].head; n; n = n->next) {
    if (is_in_bank(n->item) || is_hidden(n->item) || is_no_drop(n->item)) continue;
    if (int_rand(GHOST_TAKES_ONE_IN) == 1) ghost->give_item(n->item, n->quantity, 1);
  }
  ghost->give_item(make_saved_token(), 1, 1);
  ghost->named = true;
  ghost->name = p.name + "'s ghost";
  map->set_sent_data(p.x, p.y, id, ghost->code, ghost);
}

}  // namespace

void do_permadeath(int player_id, bool leave_ghost_behind) {
  Player* pp = get_player_ptr(player_id, true);
  if (!pp) return;
  Player& p = *pp;
  net.sckSend(player_id, "Q");
  merchant_services.remove_player_merchants_of(p.name);
  delete_kill_records(p.name);
  if (leave_ghost_behind) leave_ghost(player_id, p);
  writelog("%s died (xp=%d lvl=%d ac=%s)", p.name.c_str(), p.xp, p.lvl, p.account_name.c_str());
  if (p.pet_id > -1) {
    const int pet = p.pet_id;
    delete_pet_file(player_id);
    p.pet_id = -1;
    if (Monster* m = get_monster_ptr(pet)) m->unset_pet();
  }
  p.permadeath_delete = true;
}

void add_to_scoreboard(const std::string& name, int xp, int lvl, int age, const std::string& killer_name) {
  // A line of its own whatever the names hold.
  append_line(get_server_dir_path("etc", "scoreboard.txt"),
              sprintf_to_string("%s::%s::%d::%d::%d::%s", log_time_stamp().c_str(), strip_control_bytes(name).c_str(),
                                xp, lvl, age, strip_control_bytes(killer_name).c_str()));
}
