// A dead player comes back: with a little life, or all of it on a resurrection square or
// in the flag game, or a third of it when resurrected automatically; otherwise sick for
// a while.
#include "common/config.h"
#include "common/data/spells.h"
#include "common/net/socket.h"
#include "rules/deaths.h"
#include "services/events.h"
#include "services/messages.h"
#include "services/party_services.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// Seconds after a resurrection in which the player counts as just resurrected.
constexpr int JUST_RESSED_SECONDS = 60;

bool falls_sick(Player& p, bool no_sickness) {
  if (no_sickness || p.is_dm() || p.perks[PERK_NO_RES_SICKNESS] || is_arena_level(p.map_level)) return false;
  if (p.lvl < server_config.get_int("pvp_level") || server_config.get_int("resurrection_sickness") == 0) return false;
  // The werewolf's form keeps off a sickness that has not already come.
  return p.get_health(HN_WEREWOLF_FORM) == 0 || p.get_health(HN_RES_SICKNESS) != 0;
}

}  // namespace

void res_player(int player_id, Resurrection how) {
  Player* p = get_player_ptr(player_id, true);
  if (!p) return;
  net.sckSend(player_id, "r");
  p->res();
  SMap* map = get_loaded_map(p->map_level);
  const bool restoring = map && (map->is_ctf() || map->get_feat_typ(p->x, p->y) == FEATURE_RES_SQUARE);
  if (restoring || how == Resurrection::with_a_third) {
    const int share = restoring ? 1 : 3;
    p->hp = p->get_hp_max() / share;
    p->mana = clamp_to_short(p->get_mana_max() / share);
    p->energy = clamp_to_short(p->get_energy_max() / share);
  } else if (falls_sick(*p, how == Resurrection::without_sickness)) {
    p->set_health(HN_RES_SICKNESS, -1);
  }
  p->set_health(HN_JUST_RESSED, JUST_RESSED_SECONDS);
  sync_all(player_id);
  send_event(p->map_level, player_id, p->x, p->y, EVENT_MAGIC, spells.get_spell_id(server_config.get("spell_resurrect")),
             -1, -1);
  update_everyones_fov(p, -1, -1, -1);
  party_services.send_info(player_id, false);
}
