#pragma once
// Payloads written into log and trace lines, where a peer's bytes must neither break the
// line nor show a password.
#include <string>
#include <string_view>

// A payload made safe for a log or trace line: control bytes and bytes above 126
// written as \xNN, the password words of a login line masked, and all that follows the
// word "setdm", long texts cut.
std::string loggable(std::string_view payload);

// Whether the text holds the command word "setdm" (in any case), which the dungeon
// masters' password follows.
bool may_hold_dm_password(std::string_view text);
