#pragma once
// Included at the top of the generated server bindings (server_api.pkg): the script
// interface's own helpers and the server functions they bind.
#include "actions/crops_books_treasure.h"
#include "actions/inventory.h"
#include "actions/random_picks.h"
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
