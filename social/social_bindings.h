#pragma once
// Included by the generated server bindings (server/social_api.pkg): the social features
// the scripts reach.
#include <string>

#include "services/house_squares.h"
#include "social/clans.h"
#include "social/conversations.h"
#include "social/crafting.h"
#include "social/ctf.h"
#include "social/houses.h"
#include "social/npc_reply.h"
#include "social/parties.h"
#include "social/quest_npcs.h"
#include "social/quest_progress.h"
#include "social/ships.h"

// Scripts tell every member, wherever he is.
inline void send_party_info_to_members(int player) { send_party_info(player, false); }
// The house list as the scripts call it: the account name comes back as passed.
inline bool script_has_house(std::string& account) { return has_house(account); }
inline void script_add_house_to_file(std::string& account) { add_house_to_file(account); }
