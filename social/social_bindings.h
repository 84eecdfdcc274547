#pragma once
// Included by the generated server bindings (server/social_api.pkg): the social features
// the scripts reach.
#include "social/clans.h"
#include "social/conversations.h"
#include "social/crafting.h"
#include "social/ctf.h"
#include "social/npc_talk.h"
#include "social/parties.h"
#include "social/quest_npcs.h"
#include "social/quest_progress.h"
#include "social/ships.h"

// Scripts tell every member, wherever he is.
inline void send_party_info_to_members(int player) { send_party_info(player, false); }
