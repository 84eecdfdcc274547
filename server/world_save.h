#pragma once
// The world save: everything that does not save itself as it changes. It runs at second 5
// of every minute and at shutdown, on the main loop, so its length blocks the game.

// Saves the loaded levels' items (random levels only in a single-player game), the player
// merchants, every player in the game with his pet, the scripts' variables, the planted
// crops and the kegs. A part that cannot be written is logged and the rest is still saved;
// returns 0.
int save_world();
