#pragma once
// What the client and the server agree on in the login beyond the replies "C0" to "C9": the
// login version the client writes as the line's word 1 (hexadecimal), and the lines that
// came with later versions. A client of an older version reads any line but those replies
// as the connection closed.

// The version this client writes. Servers before it do not read the word.
inline constexpr unsigned LOGIN_VERSION = 0x540;
// From this version on a client waits, past its usual patience, while the server tells it
// that its new character is still being made.
inline constexpr unsigned LOGIN_VERSION_WAITS = 0x53f;
// From this version on a client reads the server's reason for refusing a new character
// where it gives one: the reply "C8", a blank and the reason, on one line. An older client
// is answered "C8" alone.
inline constexpr unsigned LOGIN_VERSION_REASONS = 0x540;

// Before the reply to the login of a new character, or of one made a moment ago, for a
// client that waits: his first file is not on disk yet; the reply follows once it is.
// Repeated while that lasts, well within the time a client waits for one line.
inline constexpr const char* LOGIN_STILL_MAKING = "CW";
// The reply to a login whose character's file, or the password or accounts file, is there
// but cannot be read now (a failing disk, a full table of open files): neither a wrong
// password nor a missing character.
inline constexpr const char* LOGIN_CANNOT_READ = "CR";
