#pragma once
// The server's order that a player change level. His client is told where to go ("L level
// x y") as it always was, and the server moves him there itself (level_services.move_player):
// what the staff or the rules decide does not wait on a client that may never answer. His
// square, the others' views of him and his file follow the server; the client's "^ f"
// answer to the order only acknowledges it.

// Sends the player of the slot to (x, y) of the level (-1 -1: the level's own arrival
// square); the result of sending the order. A slot whose player is not in the game only
// gets the order, for his client to carry out.
int order_player_to(int slot, int x, int y, int level);
