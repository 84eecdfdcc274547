#pragma once
// The jail: the square the server's `jail` setting names, the cell around it, putting a
// player in it, and what it refuses him. A prisoner is held by his status, not by the square
// he stands on: while his term runs no request of his own takes him out of the cell (an
// item, a spell or an ability, the key at stairs or a portal, any change of level), each is
// answered with JAIL_REFUSAL, and wherever else he arrives he is put back. The staff's reset
// and the end of his term clear the status before they move him, and so take him out.
#include <optional>

// What the jail answers a request it refuses.
inline constexpr const char* JAIL_REFUSAL = "You are in jail: you cannot leave before your term is over.";

struct JailSquare {
  int level = -1, x = -1, y = -1;
};
// The setting "x,y,level" (three whole numbers); none when it holds no position.
std::optional<JailSquare> jail_square();

// Whether (x, y) of the level lies in the jail's cell: the jail's square and the squares a
// walker reaches from it within the give-way's steps (world/levels/walker_reach.h), so that
// the cell's walls and closed door bound it as they bound the give-way. While the level is
// not loaded only the square itself counts; without a jail nothing does.
bool in_jail_cell(int level, int x, int y);

// Sends the player to the jail for 180 seconds; true (nothing done) when the server's
// `jail` setting does not hold a position.
bool jail_player(int id);
// Sends a prisoner back to the jail, his term as it stands; true when there is no jail.
bool return_to_jail(int id);

// True, and the player told JAIL_REFUSAL, when the player of the slot is jailed: for a
// request that carries him off whatever it finds (the dungeon rune, the town portal scroll,
// the stairs key, a spell that moves its caster).
bool refuse_in_jail(int slot);
// True, and the player told JAIL_REFUSAL, when the server is handling a request of the
// jailed player of the slot himself and it would move him to (x, y) of the level outside
// the cell (-1 -1: wherever the level receives him).
bool refuse_own_move_out_of_jail(int slot, int level, int x, int y);
