#pragma once
// Included at the top of the generated server bindings (server_api.pkg): the script
// interface's own helpers and the server functions they bind.
#include "actions/crops_books_treasure.h"
#include "actions/feeding_taming.h"
#include "actions/hiding_identify.h"
#include "actions/inventory.h"
#include "actions/item_use.h"
#include "actions/random_picks.h"
#include "rules/deaths.h"
#include "rules/experience.h"
#include "rules/pets.h"
#include "rules/spawners.h"
#include "actions/squares.h"
#include "rules/status_effects.h"
#include "scriptapi/script_bindings.h"
#include "server/database/deliveries.h"
#include "server/database/script_queries.h"
#include "server/database/subscriptions.h"
#include "server/events.h"
#include "server/messages.h"
#include "world/creatures/lookups.h"
#include "world/creatures/sentient.h"

// The forms scripts call: a resurrection never restores a third of the maxima, and an award
// always counts the race's share.
inline void script_res_player(int id, bool no_sickness) { res_player(id, no_sickness, false); }
inline int script_give_xp(int id, int base, bool announce) { return give_xp(id, base, announce, false); }
