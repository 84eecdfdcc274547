// Taking a monster out of the world: its owner's summoning capacity comes back, it leaves
// its square, the ammunition shot at it goes back, and players forget what they knew of a
// creature with a name. A pet that has bonded with its owner only dies: it stays
// registered, to be raised again.
#include <algorithm>
#include <vector>

#include "common/config.h"
#include "common/net/socket.h"
#include "rules/pets.h"
#include "rules/queued_casts.h"
#include "services/players_online.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/levels/square_sharing.h"

namespace {

void give_back_summon_slots(const Monster& m) {
  if (m.pet || m.owner_id < 0) return;
  Sentient* owner = get_sent_ptr(m.owner_id);
  if (!owner) return;
  const int slots = m.clone ? m.summon_slots : std::max(0, monsters.get_summon_slots_by_code(m.code));
  owner->summon_slots = static_cast<short>(std::max(0, owner->summon_slots - slots));
}

// Players were told who this creature is: they must forget it, and those on its level
// drop it from their picture.
bool is_known_by_name(const Monster& m) {
  return m.boss || m.quest_target || m.quest_npc || m.named || m.weapon.isValid() || m.shield.isValid();
}

void make_players_forget(const Monster& m) {
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    Player* p = in_game_player(slot);
    if (!p) continue;
    if (p->map_level == m.map_level) net.sckSend(slot, "j %d", m.id);
    p->forget_name(m.id);
  }
}

}  // namespace

void remove_mob(int id, bool force) {
  Monster* m = get_monster_ptr(id);
  if (!m) return;
  give_back_summon_slots(*m);
  leave_square(*m, m->map_level);
  recover_ammo(m);
  m = get_monster_ptr(id);
  if (!m) return;
  if (m->pet && !force && m->bond_t >= server_config.get_int("bond_time")) {
    m->reset_health();
    return;
  }
  if (is_known_by_name(*m)) make_players_forget(*m);
  monsters.remove(id);
}

int remove_summons(int player_id) {
  std::vector<int> summoned;
  monsters.table.for_each([&](int id, Monster* m) {
    if (m->owner_id == player_id && !m->pet) summoned.push_back(id);
  });
  for (int id : summoned) remove_mob(id, false);
  return static_cast<int>(summoned.size());
}
