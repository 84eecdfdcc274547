#pragma once
// The passwords the game's bundled files once held. Every run folder made from them knew
// them, and so does anyone who read the repository: none of them may open anything. The
// build gives each account of a run folder's etc/passwd.txt that holds one of them a
// password of its own (game/keep_passwords.cmake, which reads the quoted words of this
// file: quote nothing else here), and the server makes its own dungeon masters' password
// in place of a published one (dm_password.h).
#include <string_view>

// The dungeon masters' password of server.cfg, and the passwords of the accounts demo and
// guest for play on this computer: the server takes none of them, for any account.
inline constexpr const char* PUBLISHED_PASSWORDS[] = {"demo-dm-3f7Qa9Lw", "kingfisher7", "heron42"};

// The passwords of the automated tests' accounts (tester1 to tester5, testbanned, testgm,
// testdm), which etc/passwd.txt once held. A run folder's are replaced as the others are;
// the server still takes them, since a test's own copy of the run folder holds these
// accounts with these passwords (tests/server/test_accounts.h), and no run folder does.
inline constexpr const char* PUBLISHED_TEST_PASSWORDS[] = {
    "tester1-pw", "tester2-pw", "tester3-pw", "tester4-pw", "tester5-pw", "testbanned-pw", "testgm-pw", "testdm-pw"};

// The word is one of PUBLISHED_PASSWORDS.
bool is_published_password(std::string_view word);
