#pragma once
// The server's side of a new connection: one waiting connection per call is taken into
// the first free player slot, acknowledged, and only then is the slot marked used.
#include <string>

class IdPool;
class Socket;

// Returns the slot the connection now holds, or -1 when none was waiting or it was
// refused (a full server answers NAK and closes it). In single-player mode only slot 0
// is ever given. The caller resets the player record of the slot and keeps `ip_out`.
int accept_player_connection(Socket& sock, IdPool& slots, bool single_player, std::string& ip_out);
