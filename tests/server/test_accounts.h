#pragma once
// The automated tests' accounts. No run folder holds them: every copy of the run folder a
// test or a bench makes for itself gets them (ServerHarness, InProcessWorld), with the
// passwords the tests log in with, so that these words open nothing anywhere else.
//   tester1 ... tester5  players (the Proving Yard's crops and cottage name tester4 and tester5)
//   testbanned           banned by a line of the copy's sdat/banned.txt, from an address
//                        range given to nobody
//   testgm, testdm       staff only in a test that lists them in its copy's sdat/gms.txt
//                        or sdat/dms.txt
#include <string>

#include "tests/common/temp_dir.h"

struct TestAccount {
  const char* name;
  const char* password;
};

inline constexpr TestAccount TEST_ACCOUNTS[] = {
    {"tester1", "tester1-pw"}, {"tester2", "tester2-pw"},       {"tester3", "tester3-pw"},
    {"tester4", "tester4-pw"}, {"tester5", "tester5-pw"},       {"testbanned", "testbanned-pw"},
    {"testgm", "testgm-pw"},   {"testdm", "testdm-pw"}};

// The accounts added to the etc/passwd.txt of the copy of the run folder in `folder`, and
// testbanned's ban to its sdat/banned.txt.
inline void write_test_accounts(const std::string& folder) {
  // Each added line starts a line of its own, whether or not the file ended with one.
  const auto append = [](const std::string& path, const std::string& lines) {
    std::string text = slurp(path);
    if (!text.empty() && text.back() != '\n') text += '\n';
    spit(path, text + lines);
  };
  std::string lines;
  for (const TestAccount& account : TEST_ACCOUNTS)
    lines += std::string("automated tests:") + account.name + ':' + account.password + '\n';
  append(folder + "/etc/passwd.txt", lines);
  append(folder + "/sdat/banned.txt", "203.0.113.\ttestbanned\t0\t2024-01-01\tthe account the tests use to check bans\n");
}
