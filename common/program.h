#pragma once
// Which program this is: 2 in the server, 1 in the client (3 names a further tool
// that the level code still recognises). Shared code that differs between the two
// programs tests this value; each program's start-up sets it first thing.
extern int program_kind;

constexpr int PROGRAM_CLIENT = 1;
constexpr int PROGRAM_SERVER = 2;

// The game is turn-based: the shared configuration's `turn_based` is not 0 (play_mode.cpp,
// like the next).
bool is_turn_based();
// The server runs for one local player: turn-based play, or the server configuration's
// `single_player`.
bool is_single_player();
