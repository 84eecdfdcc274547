#pragma once
// What one player's refused requests and suspect lines ("HACK: ...") may add to the log. A
// client that sends bad lines in a loop would otherwise grow the log without bound; each
// player slot has a budget of lines a minute, and what is left out past it is counted and
// told in one line when the minute ends. Offences are counted by the callers all the same.
#include <string>

#include "common/strings.h"

inline constexpr int PLAYER_LOG_LINES_PER_MINUTE = 20;
inline constexpr int PLAYER_LOG_MINUTE_SECONDS = 60;

// The line for the player in slot `id`, when his budget of the minute allows it.
void player_log(int id, const char* format, ...) DREL_PRINTF(2, 3);
// The same for a text written as it stands.
void player_log_text(int id, const std::string& text);
// Once a second: each minute that has ended with lines left out says how many.
void close_player_log_minutes();
// A slot taken by another player starts with the whole budget (what the last one had
// left out is told first).
void reset_player_log(int id);
