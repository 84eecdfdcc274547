#pragma once
// The change of level the server makes itself (level_change.cpp), for the orders of the
// staff and the rules (world/levels/level_orders.h): the player of the slot is taken to
// (x, y) of the level (-1 -1: the level's arrival square) as his own forced change
// "^ f level x y" would take him, a level that is not loaded loaded first. False, and
// nothing done, when the slot holds nobody in the game or the order came while a change of
// level of his was being made (his client's answer then takes him).
bool move_player_to_level(int slot, int level, int x, int y);
