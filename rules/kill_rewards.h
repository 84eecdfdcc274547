#pragma once
// What a monster's death brings: the death handling right after the killing blow
// (treasure, quest items, the end of a possession, a pet's death, the kill count, the
// death hooks) and, after the rest of the clean-up, the division of its experience among
// everybody who damaged it.
class Monster;
class Player;

// Right after the blow that killed the monster. It may run scripts: the caller looks the
// monster up again, and a monster with hit points again is not dead after all.
void handle_monster_death(int monster_id, int attacker_id);
// The experience split of the monster's damage map, before it is removed.
void split_kill_experience(int monster_id, int attacker_id);
// Lays the monster's loot on its square.
void showtreasure(Monster* m, int killer_id);
// Quest progress for a player who shares in a kill.
void update_kill_quests(Player* p, Monster* m);
// A quest target has fallen to the killer: the target made for one player gives what it
// carried, and his kill goal, to him wherever he is in the game; one without such a player
// leaves what it carried to the killer's player. May run the quest's reward script.
void settle_quest_target(int monster_id, int killer_id);
// The trophy ear of a notable kill.
void give_ear(int player_slot, Monster* m);
