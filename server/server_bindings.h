#pragma once
// Included at the top of the generated server bindings (server_api.pkg): the script
// interface's own helpers and the server functions they bind.
#include "actions/feeding_taming.h"
#include "actions/hiding_identify.h"
#include "actions/item_use.h"
#include "actions/random_picks.h"
#include "rules/combat.h"
#include "rules/damage_spells.h"
#include "rules/deaths.h"
#include "rules/experience.h"
#include "rules/pets.h"
#include "rules/spawners.h"
#include "rules/spells.h"
#include "rules/square_moves.h"
#include "rules/status_effects.h"
#include "scriptapi/script_bindings.h"
#include "server/database/deliveries.h"
#include "services/crops_books_treasure.h"
#include "services/database/script_queries.h"
#include "services/database/subscriptions.h"
#include "services/events.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "world/creatures/lookups.h"
#include "world/creatures/sentient.h"

// The scripts' moves of a player leave one held in jail or in the stocks where he is
// (refuse_script_move): 2 on his level, as for a square that would not have him, and 1
// to another level.
inline int script_send_player_to_xy(int id, int x, int y, bool skip_features) {
  return refuse_script_move(id) ? 2 : send_player_to_xy(id, x, y, skip_features);
}
inline int script_send_player_to_xyz(int id, int x, int y, int level) {
  return refuse_script_move(id) ? 1 : send_player_to_xyz(id, x, y, level);
}

// The scripts name a message's kind with two flags, the help's first, then the fight's.
inline void script_send_message(int id, const std::string& text, bool help, bool combat) {
  send_message(id, text, help ? MessageKind::help : combat ? MessageKind::combat : MessageKind::plain);
}

// The forms scripts call: a resurrection never restores a third of the maxima, and an award
// always counts the race's share.
inline void script_res_player(int id, bool no_sickness) {
  res_player(id, no_sickness ? Resurrection::without_sickness : Resurrection::usual);
}
inline int script_give_xp(int id, int base, bool announce) {
  return give_xp(id, base, announce ? XpAward::announced : XpAward::quiet);
}

// An explosion's two trailing flags change nothing; whether the plague took is not told.
inline void script_explosion(int source, int x, int y, int level, int radius, int dice_count, int dice_sides, bool,
                             bool) {
  explosion(source, x, y, level, radius, dice_count, dice_sides);
}
inline void script_disease_player(int slot, bool no_sync) { disease_player(slot, no_sync); }
// The attack's two calls answer what they wrote as a second result. Nothing of either
// creature is read after the call: the fight may have removed them.
inline int script_do_combat(Sentient* attacker, Sentient* defender, int word, int& damage, int magic_damage,
                            float mult) {
  return do_combat(attacker, defender, word, &damage, magic_damage, mult);
}
inline int script_attack_cleanup(Sentient* attacker, Sentient* defender, int& result, int damage, int attack_type,
                                 int flags) {
  return attack_cleanup(attacker, defender, &result, damage, attack_type, flags);
}
