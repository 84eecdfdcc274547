#pragma once
// The keep-alive "+" the client sends every three seconds while in the game, so that the
// server knows it is there. The main loop sends it; so do the handlers that hold the main
// loop up while they receive further lines themselves (file transfers, the inventory
// sync), however long the server keeps them there.
#include <cstdint>

// Sends "+" when three seconds have passed since the last (restarting the count even
// before the game is entered, when nothing is sent).
void keep_alive(int64_t now);
// The same at the program's clock now.
void keep_alive_now();
