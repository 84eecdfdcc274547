#pragma once
// Included at the top of the generated server bindings (server_api.pkg): the script
// interface's own helpers and the server functions they bind.
#include "scriptapi/script_bindings.h"
#include "server/database/deliveries.h"
#include "server/database/script_queries.h"
#include "server/database/subscriptions.h"
#include "server/events.h"
#include "server/messages.h"
#include "world/creatures/lookups.h"
#include "world/creatures/sentient.h"

// A creature's status by id, as scripts set and read it: the creature's own set_health, then
// the health line when it is a player; 0 (and nothing changed) for an id nobody holds.
inline void script_set_health(int id, int hn, int value) {
  Sentient* s = get_sent_ptr(id);
  if (!s) return;
  s->set_health(hn, value);
  if (id < 100) sync_health(id);
}
inline int script_get_health(int id, int hn) {
  Sentient* s = get_sent_ptr(id);
  return s ? s->get_health(hn) : 0;
}
