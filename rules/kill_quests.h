#pragma once
// The quest progress one kill brings a player, each rule applied to a quest record the
// caller found (update_kill_quests, kill_rewards.h, finds them among the loaded quests).
#include "services/quest_services.h"

class Monster;
class Player;

// A slaughter or harvest quest the player is on: the kill counts towards it.
void count_slaughter_kill(Player& p, Monster& m, const QuestFacts& q);
// A quest whose target the monster was: its kill goal is met, or the quest done. With
// give_kill_item, the quest's carried item comes first; a kill goal whose item reached
// neither his pack nor his square is not met.
void meet_kill_goal(Player& p, const QuestFacts& q, bool give_kill_item);
