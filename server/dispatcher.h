#pragma once
// The dispatcher of the client's request lines: the handler is chosen by the line's first
// character.
//
// PLACEHOLDER (dispatcher_placeholder.cpp): not built yet. Until it is, only the lines of
// logging in and out are handled ("C": the login, which a player in the game may not
// repeat; "q": leaving), and "+" or "i" marks the player ready; every other line is
// ignored.
#include <string>

void process_packet(int slot, const std::string& line);
