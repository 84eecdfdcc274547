#pragma once
// Accepting new connections: at most one per pass of the main loop, in a pass that found
// the listening socket ready.

// Takes one waiting connection into the first free player slot (only slot 0 in a
// single-player game), acknowledges it, resets the slot's player record and keeps the
// peer's address. A full server answers NAK and closes the connection.
void check_for_new_connections();
