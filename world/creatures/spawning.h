#pragma once
// Making a monster appear on a level, and putting one on another square. The monster is
// registered on the level's grid together with its creation, so that it blocks and is
// seen at once; only the wrappers tell the players near it.
class Monster;

// A monster of the code on (x, y) of the level, loading the level first when needed: on
// that square when `exact` and the square is free, else on a free square the level draws
// near it. Null when the level, the square or the code is bad, no square is free, no id
// is left or the level was unloaded by the script that equips the monster. Nobody is told.
Monster* spawn_monster(int code, int x, int y, int level, bool exact);
// spawn_monster on the square (or near it when it is blocked), then, unless no_fov, the
// players near it see it.
Monster* spawn_at(int code, int x, int y, int level, bool no_fov);
// The same near the square.
Monster* spawn_near(int code, int x, int y, int level, bool no_fov);
// The same near the creature of that id; null when there is none.
Monster* spawn_near_id(int code, int id, bool no_fov);
// Puts the monster on (x, y) of its loaded level and makes that its home; nothing for a
// null monster, a level not loaded or a square outside it. Nobody is told.
void move_mob(Monster* m, int x, int y);
