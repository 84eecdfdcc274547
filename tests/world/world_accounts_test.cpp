// The bundled world's accounts, bans and staff lists: every line reads as the server reads
// it, the demo account's password is the one game/README.md gives (and is written nowhere
// else in the world), the tests' accounts are there, the one ban cannot catch a real player
// and the staff lists are empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "common/strings.h"
#include "world_fixture.h"

namespace {

std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Account name -> password, from the lines the server counts (three fields or more: a
// note, the account, the password).
std::map<std::string, std::string> read_passwords(std::vector<std::string>& bad) {
  std::map<std::string, std::string> accounts;
  for (const std::string& line : lines_of("etc/passwd.txt")) {
    std::vector<std::string> f;
    split(line, ":", f);
    if (!line.empty() && line[0] == '#') {
      // A comment is only a comment to the server while it has fewer than three fields.
      if (f.size() >= 3) bad.push_back(line);
      continue;
    }
    if (f.size() != 3 || f[1].empty() || !is_alphanumeric(f[1]) || f[2].empty() || accounts.count(f[1]))
      bad.push_back(line);
    else
      accounts[f[1]] = f[2];
  }
  return accounts;
}

TEST_F(WorldFolder, PasswordFileHoldsTheDemoAndTheTestAccounts) {
  std::vector<std::string> bad;
  const auto accounts = read_passwords(bad);
  EXPECT_EQ(std::vector<std::string>{}, bad);
  for (const char* name : {"demo", "guest", "tester1", "tester2", "tester3", "tester4", "tester5", "testgm", "testdm", "testbanned"})
    EXPECT_TRUE(accounts.count(name)) << name;
}

// The README gives the two accounts for play on this computer (a second player needs an
// account of his own): each password is the file's, can be typed into the client's forms
// (letters and digits), and stands nowhere else in the world's folder.
TEST_F(WorldFolder, TheDemoPasswordsAreTheOnesTheReadmeGivesAndNowhereElse) {
  std::vector<std::string> bad;
  const auto accounts = read_passwords(bad);
  const std::string readme = slurp(DREL_GAME_SOURCE_DIR "/README.md");
  const std::regex given("`([a-z0-9]+)`\\s+with\\s+the\\s+password\\s+`([^`]+)`");
  std::vector<std::string> named;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), given); it != std::sregex_iterator(); ++it) {
    const std::string account = (*it)[1], password = (*it)[2];
    SCOPED_TRACE(account);
    named.push_back(account);
    ASSERT_TRUE(accounts.count(account));
    EXPECT_EQ(accounts.at(account), password);
    EXPECT_NE(account, password) << "a password equal to the account name is written everywhere";
    EXPECT_TRUE(is_alphanumeric(password)) << "the login form takes letters and digits only";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DREL_GAME_SOURCE_DIR)) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().lexically_relative(DREL_GAME_SOURCE_DIR).string();
      if (name == "README.md" || name == "etc/passwd.txt") continue;
      EXPECT_EQ(std::string::npos, slurp(entry.path().string()).find(password)) << name;
    }
  }
  EXPECT_EQ((std::vector<std::string>{"demo", "guest"}), named);
  // The README's example of a line is one the form can type too.
  std::smatch example;
  ASSERT_TRUE(std::regex_search(readme, example, std::regex("`12 Anna, since May:anna:([^`]+)`")));
  EXPECT_TRUE(is_alphanumeric(example[1].str())) << example[1];
}

TEST_F(WorldFolder, AccountsFileLinksCharactersOfKnownAccounts) {
  std::vector<std::string> bad;
  const auto accounts = read_passwords(bad);
  for (const std::string& line : lines_of("etc/accounts.txt")) {
    if (line.find(':') == std::string::npos) continue;  // the server skips lines without a colon
    std::vector<std::string> f;
    split(line, ":", f);
    EXPECT_TRUE(accounts.count(f[0])) << line;
    EXPECT_TRUE(f.size() == 2 && !f[1].empty() && is_alphanumeric(f[1])) << line;
  }
}

TEST_F(WorldFolder, BanFileBansOnlyTheTestAccountFromAnUnusedRange) {
  std::vector<std::string> bad;
  const auto accounts = read_passwords(bad);
  int entries = 0;
  for (const std::string& line : lines_of("sdat/banned.txt")) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    split(line, "\t", f);
    ASSERT_EQ(5u, f.size()) << line;
    // An empty address would match every address.
    EXPECT_EQ("203.0.113.", f[0]) << line;
    EXPECT_EQ("testbanned", f[1]) << line;
    EXPECT_TRUE(accounts.count(f[1])) << line;
    EXPECT_TRUE(std::regex_match(f[3], std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}"))) << line;
    ++entries;
  }
  EXPECT_EQ(1, entries);
}

TEST_F(WorldFolder, StaffListsAreEmptyAndTheReadmeSaysHowToFillThem) {
  for (const char* list : {"sdat/gms.txt", "sdat/dms.txt"}) {
    ASSERT_TRUE(std::filesystem::exists(list)) << list;
    EXPECT_EQ("", trim2(slurp(list))) << list << ": every line of a staff list is an account name";
  }
  const std::string readme = slurp(DREL_GAME_SOURCE_DIR "/README.md");
  EXPECT_NE(std::string::npos, readme.find("sdat/gms.txt"));
  EXPECT_NE(std::string::npos, readme.find("sdat/dms.txt"));
}

}  // namespace
