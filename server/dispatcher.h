#pragma once
// The dispatcher of the client's request lines: the handler is chosen by the line's first
// character.
//
// PLACEHOLDER (dispatcher_placeholder.cpp): not built yet; every line is ignored.
#include <string>

void process_packet(int slot, const std::string& line);
