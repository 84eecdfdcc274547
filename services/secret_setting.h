#pragma once
// The settings of server.cfg that hold a password the server makes for its run folder (the
// private database's login, the dungeon masters' password): made at random from the
// kernel's source where the setting holds none, written into server.cfg, and the file kept
// readable by its owner alone from then on. The word itself is never logged.
#include <cstddef>
#include <string>

// How many random bytes a password made so holds (twice as many hexadecimal letters and
// digits: a word the client's forms take).
inline constexpr size_t MADE_PASSWORD_BYTES = 16;

// The setting's password, made and stored when it holds none, and server.cfg made its
// owner's only when it is not. False with the reason when no password could be made or
// kept; the setting in memory is then as it was.
bool keep_secret_setting(const char* key, std::string& reason);
