#pragma once
// What one player (or one connection that has not logged in yet) may add to the files the
// server grows, and send to others, in a minute. A client that sends bad lines or chat in
// a loop would otherwise grow the log and the chat log without bound, and flood whoever
// hears him. Each slot has two budgets a minute:
// - log lines: its refused requests and suspect lines ("HACK: ..."), and what a
//   connection sends before its login; what is left out past it is counted and told in
//   one log line when the minute ends. Offences are counted by the callers all the same;
// - speech: lines and bytes of what he says, whispers and "/me" emotes; a line past it is
//   neither sent to anybody nor written to the chat log. The player is told once in the
//   minute, and the log says how many lines were dropped when the minute ends.
#include <cstddef>
#include <string>

#include "common/strings.h"

inline constexpr int PLAYER_LOG_LINES_PER_MINUTE = 20;
inline constexpr int PLAYER_LOG_MINUTE_SECONDS = 60;
inline constexpr int PLAYER_CHAT_LINES_PER_MINUTE = 40;
inline constexpr size_t PLAYER_CHAT_BYTES_PER_MINUTE = 8000;
inline constexpr const char* CHAT_DROPPED_NOTICE = "You are speaking too much: what you say is not sent for now.";

// The line for the player in slot `id`, when his budget of the minute allows it.
void player_log(int id, const char* format, ...) DREL_PRINTF(2, 3);
// The same for a text written as it stands.
void player_log_text(int id, const std::string& text);
// Whether a line of speech of that many bytes from the player in slot `id` may go out; past
// the budget false (and the player told, once a minute).
bool take_chat_line(int id, size_t bytes);
// Once a second: each minute that has ended with lines left out says how many.
void close_player_log_minutes();
// A slot taken by another player starts with the whole budget (what the last one had
// left out is told first).
void reset_player_log(int id);
