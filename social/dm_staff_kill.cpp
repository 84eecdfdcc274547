/*
 * Shows the configured spell at the target's square, then runs one magic attack by the dungeon
 * master and its cleanup.
 */
#include "social/dm_staff_kill.h"

#include "common/combat_codes.h"
#include "common/config.h"
#include "common/data/spells.h"
#include "rules/combat.h"
#include "services/events.h"
#include "services/players_online.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

namespace {
constexpr int SPELL_EVENT = 1;
}  // namespace

void staff_kill(int dm_id, int target, int damage) {
  const Player* t = in_game_player(target);
  if (!t) return;
  const int spell = spells.get_spell_id(server_config.get("spell_kill"));
  send_event(t->map_level, dm_id, t->x, t->y, SPELL_EVENT, spell, -1, -1);
  Sentient* dm = get_sent_ptr(dm_id);
  Sentient* victim = get_sent_ptr(target);
  // The spell has been sent by now, so a missing fighter stops only the attack.
  if (!dm || !victim) return;
  int dealt = 0;
  int result = do_combat(dm, victim, ATT_MAGIC, &dealt, damage, 0.0f);
  // The attack may have run a script: both are looked up again.
  dm = get_sent_ptr(dm_id);
  victim = get_sent_ptr(target);
  // If the script removed either fighter, the cleanup is skipped.
  if (dm && victim) attack_cleanup(dm, victim, &result, dealt, ATT_MAGIC, 0);
}
