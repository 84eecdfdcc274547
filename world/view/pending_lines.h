#pragma once
// The five pending lines, one per player slot: creature lines gathered while the monsters
// act, which the server core sends as one message per player when they are done. Each
// pending line stays within what one message can carry: a line that would pass that is
// sent first and a new one begun.
#include <string>

#include "world/creatures/health.h"

extern std::string pending_player_lines[MAX_PLAYERS];

// The most bytes a pending line, or a view line before its next cell, holds before it is
// sent. Scrambling may double every byte, so a frame is sure to carry a line of 32,762
// bytes; one cell adds at most a few entries, each name in them cut to 1,000 bytes, which
// this leaves room for.
constexpr size_t MAX_VIEW_LINE_BYTES = 28000;

// Appends the line and the record separator to the slot's pending line (nothing for a
// slot outside 0..4).
void append_pending_line(int slot, const std::string& line);
