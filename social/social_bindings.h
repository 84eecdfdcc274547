#pragma once
// Included by the generated server bindings (server/social_api.pkg): the social features
// the scripts reach.
#include "social/clans.h"
#include "social/conversations.h"
#include "social/crafting.h"
#include "social/npc_talk.h"
#include "social/quest_npcs.h"
#include "social/quest_progress.h"
