#pragma once
// The creature the dungeon master possesses, shared by the commands that reshape it.
class Monster;
class Player;

// The monster whose id is the player's possessed_id; null when he possesses none or it is gone.
Monster* possessed_creature(const Player& p);
// The creature on the eight squares around the player, any kind and alignment, in sight;
// nearest first. Null when none (a player found there counts as none).
Monster* creature_beside(const Player& p);
