#pragma once
// A staff kill: the players near see the configured killing spell, and the target dies of
// an attack of the dungeon master as in combat, with him as the killer.
void staff_kill(int dm_id, int target, int damage);
