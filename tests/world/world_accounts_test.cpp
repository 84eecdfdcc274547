// The bundled world's accounts, bans and staff lists: every line reads as the server reads
// it; the repository's accounts file holds the two accounts for play on this computer,
// without a password, and the run folder's gives each a password of its own that the
// client's forms take, that client.cfg names for the demo account and that stands nowhere
// in the repository; no password the game once published stands in the run folder's file;
// the READMEs say where the passwords are; the ban list and the staff lists are empty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "client/intro_forms.h"
#include "common/config.h"
#include "common/strings.h"
#include "services/published_passwords.h"
#include "tests/common/temp_dir.h"
#include "world_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Account name -> password, from the lines the server counts (three fields or more: a
// note, the account, the password) of the file; the lines that are not as the world's
// files write them (exactly three fields, an account of letters and digits once, a
// password unless `empty_passwords`) into `bad`.
std::map<std::string, std::string> read_passwords(const std::string& path, std::vector<std::string>& bad,
                                                  bool empty_passwords = false) {
  std::map<std::string, std::string> accounts;
  for (const std::string& line : lines_of(path)) {
    std::vector<std::string> f;
    split(line, ":", f);
    if (!line.empty() && line[0] == '#') {
      // A comment is only a comment to the server while it has fewer than three fields.
      if (f.size() >= 3) bad.push_back(line);
      continue;
    }
    if (f.size() != 3 || f[1].empty() || !is_alphanumeric(f[1]) || f[2].empty() != empty_passwords ||
        accounts.count(f[1]))
      bad.push_back(line);
    else
      accounts[f[1]] = f[2];
  }
  return accounts;
}

bool owners_only(const std::string& path) {
  return (fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all)) == fs::perms::none;
}

bool is_published(const std::string& word) {
  for (const char* published : PUBLISHED_PASSWORDS)
    if (word == published) return true;
  for (const char* published : PUBLISHED_TEST_PASSWORDS)
    if (word == published) return true;
  return false;
}

// The repository's accounts are the two for play on this computer, with no password: the
// build makes each run folder's.
TEST_F(WorldFolder, TheRepositorysAccountsAreDemoAndGuestWithoutPasswords) {
  std::vector<std::string> bad;
  const auto accounts = read_passwords(DREL_GAME_SOURCE_DIR "/etc/passwd.txt", bad, true);
  EXPECT_EQ(std::vector<std::string>{}, bad);
  EXPECT_EQ((std::map<std::string, std::string>{{"demo", ""}, {"guest", ""}}), accounts);
}

// The run folder's demo and guest have passwords of their own: letters and digits, as
// many as the client's forms take, neither the other's nor one the game published, and
// standing nowhere in the repository's world or READMEs. No account of the run folder
// has a published password, the file is its owner's only, and client.cfg names the demo
// account with its password, which the client's forms open on.
TEST_F(WorldFolder, TheRunFoldersAccountsHavePasswordsOfTheirOwnThatClientCfgNames) {
  std::vector<std::string> bad;
  const auto accounts = read_passwords("etc/passwd.txt", bad);
  EXPECT_EQ(std::vector<std::string>{}, bad);
  ASSERT_TRUE(accounts.count("demo") && accounts.count("guest"));
  EXPECT_NE(accounts.at("demo"), accounts.at("guest"));
  for (const auto& [account, password] : accounts) EXPECT_FALSE(is_published(password)) << account;
  EXPECT_TRUE(owners_only("etc/passwd.txt"));

  std::vector<std::string> repository = {DREL_GAME_SOURCE_DIR "/../README.md",
                                         DREL_GAME_SOURCE_DIR "/../ARCHITECTURE.md"};
  for (const auto& entry : fs::recursive_directory_iterator(DREL_GAME_SOURCE_DIR))
    if (entry.is_regular_file()) repository.push_back(entry.path().string());
  for (const char* account : {"demo", "guest"}) {
    SCOPED_TRACE(account);
    const std::string& password = accounts.at(account);
    EXPECT_TRUE(!password.empty() && password.size() <= PASSWORD_MAX && is_alphanumeric(password)) << password;
    for (const std::string& file : repository) EXPECT_EQ(std::string::npos, slurp(file).find(password)) << file;
  }

  Config client("client.cfg");
  ASSERT_EQ(0, client.load());
  EXPECT_EQ("demo", client.get("account"));
  EXPECT_EQ(accounts.at("demo"), client.get("passwd"));
  EXPECT_TRUE(client.is_true("savepasswd")) << "the login form opens on the saved password";
  EXPECT_TRUE(owners_only("client.cfg"));
}

// The READMEs give no password: they name the accounts and the file that holds the run
// folder's passwords. No file of the world holds a password the game published.
TEST_F(WorldFolder, TheReadmesSayWhereThePasswordsAreAndGiveNone) {
  for (const char* name : {DREL_GAME_SOURCE_DIR "/README.md", DREL_GAME_SOURCE_DIR "/../README.md"}) {
    SCOPED_TRACE(name);
    const std::string readme = slurp(name);
    EXPECT_FALSE(std::regex_search(readme, std::regex("with\\s+the\\s+password\\s+`")));
    for (const char* part : {"`demo`", "`guest`", "etc/passwd.txt"}) EXPECT_NE(std::string::npos, readme.find(part)) << part;
  }
  for (const auto& entry : fs::recursive_directory_iterator(DREL_GAME_SOURCE_DIR)) {
    if (!entry.is_regular_file()) continue;
    const std::string text = slurp(entry.path().string());
    for (const char* published : PUBLISHED_PASSWORDS) EXPECT_EQ(std::string::npos, text.find(published)) << entry.path();
    for (const char* published : PUBLISHED_TEST_PASSWORDS)
      EXPECT_EQ(std::string::npos, text.find(published)) << entry.path();
  }
  // The README's example of a line is one the form can type.
  std::smatch example;
  const std::string readme = slurp(DREL_GAME_SOURCE_DIR "/README.md");
  ASSERT_TRUE(std::regex_search(readme, example, std::regex("`12 Anna, since May:anna:([^`]+)`")));
  EXPECT_TRUE(is_alphanumeric(example[1].str())) << example[1];
}

// The build's scripts that write a run folder's etc/passwd.txt from the bundled one, and its
// client.cfg naming the demo account's password there.
void keep_passwords(const std::string& out) {
  const std::string command = std::string("'") + DREL_CMAKE + "' -DIN='" + DREL_GAME_SOURCE_DIR +
                              "/etc/passwd.txt' -DOUT='" + out + "' -DPUBLISHED='" + DREL_GAME_SOURCE_DIR +
                              "/../services/published_passwords.h' -P '" + DREL_GAME_SOURCE_DIR +
                              "/keep_passwords.cmake' >/dev/null";
  ASSERT_EQ(0, std::system(command.c_str()));
}
void fill_client_cfg(const std::string& passwords, const std::string& out) {
  const std::string command = std::string("'") + DREL_CMAKE + "' -DSERVER_CFG='" + DREL_GAME_SOURCE_DIR +
                              "/server.cfg' -DIN='" + DREL_GAME_SOURCE_DIR + "/client.cfg' -DOUT='" + out +
                              "' -DPASSWORDS='" + passwords + "' -P '" + DREL_GAME_SOURCE_DIR + "/fill_port.cmake'";
  ASSERT_EQ(0, std::system(command.c_str()));
}

// Whether the text is the pattern with a password made (12 letters and digits of those
// that cannot be taken for another) in the place of each '@'; the words made into `made`.
bool made_in_place(const std::string& pattern, const std::string& text, std::vector<std::string>& made) {
  constexpr size_t MADE_LENGTH = 12;
  size_t at = 0;
  for (const char c : pattern) {
    if (c != '@') {
      if (at >= text.size() || text[at] != c) return false;
      ++at;
      continue;
    }
    const std::string word = text.substr(at, MADE_LENGTH);
    if (word.size() != MADE_LENGTH || word.find_first_not_of("23456789abcdefghijkmnpqrstuvwxyz") != std::string::npos)
      return false;
    made.push_back(word);
    at += MADE_LENGTH;
  }
  return at == text.size();
}

// The build writes a run folder's accounts file once: from the bundled one, demo and guest
// given passwords made at random (two run folders' differ). From then on it keeps the run
// folder's file as its operator left it, byte for byte, and only gives an account whose
// password is empty, or one the game once published, one of its own (the file as an earlier
// version shipped it; words an operator typed in, before fields after the password or a
// line end of either kind; a file whose lines are all his, whatever their ends, stays as it
// was). The file is its owner's only; the client.cfg written beside it names the
// demo account's password when the file holds it in the clear.
TEST(RunFolderAccounts, TheBuildKeepsTheRunFoldersAccountsAndGivesUnsetOrPublishedPasswordsItsOwn) {
  std::string bundled = slurp(DREL_GAME_SOURCE_DIR "/etc/passwd.txt");
  for (const char* account : {":demo:\n", ":guest:\n"}) {
    const size_t at = bundled.find(account);
    ASSERT_NE(std::string::npos, at) << account;
    bundled.insert(at + std::string(account).size() - 1, "@");
  }
  std::string shipped = "# The accounts of this server, one a line: a note or number of your own\n";
  std::string shipped_pattern = shipped;
  const std::vector<std::pair<std::string, std::string>> once = {
      {"demo", "kingfisher7"},         {"guest", "heron42"},         {"tester1", "tester1-pw"},
      {"tester2", "tester2-pw"},       {"tester3", "tester3-pw"},    {"tester4", "tester4-pw"},
      {"tester5", "tester5-pw"},       {"testbanned", "testbanned-pw"}, {"testgm", "testgm-pw"},
      {"testdm", "testdm-pw"}};
  for (const auto& [account, password] : once) {
    shipped += "1 the account " + account + ":" + account + ":" + password + "\n";
    shipped_pattern += "1 the account " + account + ":" + account + ":@\n";
  }
  const std::string own =
      "# mine: notes\r\n1 me:anna:swallow3\r\n2 hashed:carl:$6$salt$hash\n3;semi;colon [x]:dora:pw;semi:extra\n"
      ":demo:mydemo7\r\nno colon\n4::noaccount\nlast:fred:ok";
  const std::string mended =
      "# mine\n:demo:mydemo8\n:bert::extra\n5:eve:heron42:more\n6:gus:tester1-pw\r\n7:hal:demo-dm-3f7Qa9Lw\n"
      "8:ida:ok\r\nlast:fred:ok";
  const std::string mended_pattern =
      "# mine\n:demo:mydemo8\n:bert:@:extra\n5:eve:@:more\n6:gus:@\n7:hal:@\n8:ida:ok\nlast:fred:ok";
  struct Case {
    const char* name;
    const std::string* run_folder;  // its etc/passwd.txt; null: none yet
    const std::string* pattern;
    const char* demo;  // what client.cfg names; "@": the word made
  };
  const Case cases[] = {{"a new run folder", nullptr, &bundled, "@"},
                        {"another new run folder", nullptr, &bundled, "@"},
                        {"as an earlier version shipped it", &shipped, &shipped_pattern, "@"},
                        {"the operator's own", &own, &own, "mydemo7"},
                        {"the operator's, with passwords to make", &mended, &mended_pattern, "mydemo8"}};
  std::vector<std::string> made;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string out = dir.file("etc/passwd.txt");
    if (c.run_folder) {
      std::filesystem::create_directories(dir.file("etc"));
      spit(out, *c.run_folder);
    }
    keep_passwords(out);
    const std::string written = slurp(out);
    std::vector<std::string> words;
    EXPECT_TRUE(made_in_place(*c.pattern, written, words)) << written;
    EXPECT_TRUE(owners_only(out));
    made.insert(made.end(), words.begin(), words.end());

    keep_passwords(out);
    EXPECT_EQ(written, slurp(out)) << "the next build keeps them";

    fill_client_cfg(out, dir.file("client.cfg"));
    Config client(dir.file("client.cfg"));
    ASSERT_EQ(0, client.load());
    EXPECT_EQ("demo", client.get("account"));
    EXPECT_EQ(std::string(c.demo) == "@" ? words.at(0) : c.demo, client.get("passwd"));
    EXPECT_TRUE(owners_only(dir.file("client.cfg")));
  }
  EXPECT_EQ(2 + 2 + once.size() + 4, made.size());
  std::vector<std::string> bad;
  for (const auto& [account, password] : read_passwords(std::string(DREL_WORLD_DIR) + "/etc/passwd.txt", bad))
    made.push_back(password);
  EXPECT_EQ(made.size(), std::set<std::string>(made.begin(), made.end()).size()) << "every word made is its own";

  // A demo account whose password is hashed gives client.cfg none.
  TempDir dir;
  spit(dir.file("passwd.txt"), ":guest:plain7\n:demo:$6$salt$hash\n");
  fill_client_cfg(dir.file("passwd.txt"), dir.file("client.cfg"));
  Config client(dir.file("client.cfg"));
  ASSERT_EQ(0, client.load());
  EXPECT_EQ("", client.get("passwd"));
}

TEST_F(WorldFolder, AccountsFileLinksCharactersOfKnownAccounts) {
  std::vector<std::string> bad;
  const auto accounts = read_passwords("etc/passwd.txt", bad);
  for (const std::string& line : lines_of("etc/accounts.txt")) {
    if (line.find(':') == std::string::npos) continue;  // the server skips lines without a colon
    std::vector<std::string> f;
    split(line, ":", f);
    EXPECT_TRUE(accounts.count(f[0])) << line;
    EXPECT_TRUE(f.size() == 2 && !f[1].empty() && is_alphanumeric(f[1])) << line;
  }
}

// The ban list bans nobody: the tests' banned account has its ban in the tests' own copies.
TEST_F(WorldFolder, BanFileIsEmpty) {
  for (const std::string& line : lines_of("sdat/banned.txt"))
    EXPECT_TRUE(line.empty() || line[0] == '#') << line;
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
