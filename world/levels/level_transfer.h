#pragma once
// The "K" lines that announce a level to a client and the server's answer to a client's
// "L n" request for a level file.
//
// A client asks for a level only after the server told it to enter one and its cached copy
// differs; the server therefore serves only the level the player is on or entering, never
// any other, so no client can pull every level off the server.
#include <cstdint>
#include <string>

// "K 1 ..." : the level file follows (position and checksum fixed at 1).
std::string level_transfer_line(int map_file_number, int level, int random_flag, int ring_flag);
// "K 0 ..." : enter the level at (x, y); the client compares the checksum with its copy.
std::string level_check_line(int map_file_number, int level, int x, int y, uint32_t crc, int random_flag,
                             int ring_flag);
// "K 0 -1 -1 1 1 1" : the level is closed.
std::string level_closed_line();

// Reads "L %d"; false when the request does not hold a level number.
bool read_level_request(const std::string& request, int& level);

enum class LevelRequest { refused, reset_player, send_file };
// What the server does with a request for level `requested` from a player on level
// `player_level`: a level that is not loaded is refused; level 0 from a player who has not
// entered the game yet resets him; otherwise only his own level is sent.
LevelRequest judge_level_request(int requested, bool loaded, bool entered, int player_level);

// The handler of the client's "L" request: 0 when the level was sent or the player reset,
// 1 otherwise (the caller then removes the player).
int send_map(int id, const std::string& request);
