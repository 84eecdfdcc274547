// The battle roar: no blow, but every hostile monster around the caster turns its threat
// toward him (or toward the player whose summon roared).
#include <set>
#include <string>

#include "common/utils.h"
#include "rules/creature_kind.h"
#include "rules/spell_support.h"
#include "rules/weapon_abilities.h"
#include "services/events.h"
#include "services/messages.h"

namespace {

constexpr int ROAR_RADIUS = 3;

bool is_player_slot(int id) { return id >= 0 && id < FIRST_SENTIENT_ID; }

// Whether the monster answers the roar: hostile, neither neutral nor a chest or merchant.
bool heeds_roar(const Monster& m, Sentient* caster) {
  if (m.container || m.typ == MON_MERCHANT || &m == caster) return false;
  Monster& hearer = const_cast<Monster&>(m);
  return hearer.get_align() != caster->get_align() && hearer.get_align() != ALIGN_NEUTRAL;
}

}  // namespace

DREL_SPELL_ROUTINE(ability_aoe_taunt) {
  (void)free_cast, (void)x, (void)y;
  if (!caster) return true;
  local_msg(caster, caster->name + " lets loose with a furious Battle Roar!", true, 0);
  if (params.empty())
    spell_event(caster, caster->x, caster->y, EVENT_MAGIC, spell_number(spell_name));
  SMap* map = level_of(caster);
  if (!map) return false;
  const Player* p = player_of(caster);
  const Monster* roaring = monster_of(caster);
  // A cast aimed at nobody counts the caster as its target.
  const int player_amount = (target ? target : caster)->get_hp_max();
  std::string key;
  if (!p)
    key = (roaring && is_player_slot(roaring->owner_id) ? "PLYRSUMMON id=" : "OTHERMOB id=") + std::to_string(caster->id);
  int x0, y0, x1, y1;
  map->get_box(caster->x, caster->y, ROAR_RADIUS, x0, y0, x1, y1);
  std::set<int> handled;
  for (int yy = y0; yy <= y1; ++yy) {
    for (int xx = x0; xx <= x1; ++xx) {
      int wx = xx;
      if (map->is_continent()) map->wrap_x(wx);
      if (!map->on_map(wx, yy)) continue;
      const int id = map->get_sent_id_at(wx, yy);
      Monster* m = id >= FIRST_SENTIENT_ID ? get_monster_ptr(id) : nullptr;
      if (!m || !heeds_roar(*m, caster) || !handled.insert(id).second) continue;
      if (p)
        m->map_threat(p->name, player_amount);
      else
        m->map_threat(key, m->get_hp_max());
    }
  }
  return false;
}
