// The account files as the login reads and writes them: the password file (plain and
// hashed passwords), the accounts file, the ban file's lines, the staff lists, the login
// line's words and the bounds on an account's new characters, in a folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/id_pool.h"
#include "common/log.h"
#include "common/program.h"
#include "common/strings.h"
#include "platform/clock.h"
#include "platform/state_store.h"
#include "server/sessions/accounts.h"
#include "server/sessions/bans.h"
#include "server/sessions/creation_limits.h"
#include "server/sessions/login_line.h"
#include "server/sessions/new_character.h"
#include "server/sessions/passwords.h"
#include "services/staff_lists.h"
#include "tests/server/connected_players.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// "openssl passwd -6 -salt drelsalt tester3-hash"
const char* const SHA512_HASH =
    "$6$drelsalt$5XBg8VLkxjnm0R.X2bIIubQtCywuDL5CyHX6F4bjkkhHLCBzF4Xafs69TNd4ANqWidsWb5VRHuOIv8Bx5q8wh1";

class AccountFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    program_kind = PROGRAM_SERVER;
    log_file_name = dir_.file("sv_log.txt");
    server_dir_suffix.clear();
    std::filesystem::create_directories("etc");
    std::filesystem::create_directories("sdat");
    std::filesystem::create_directories("splayers");
  }
  static void write(const std::string& path, const std::string& text) { spit(path, text); }

  SavedGlobals saved_;
  SavedServerGlobals server_saved_;
  TempDir dir_{true};
};

// The password file: field 0 is the maintainer's note or number, field 1 the account,
// field 2 the password; a line with fewer than three fields counts for nothing.
TEST_F(AccountFiles, PasswordLines) {
  struct Case {
    const char* label;
    const char* line;
    bool counted;
    const char* account;
    const char* password;
  } cases[] = {
      {"three fields", "17:anna:secret", true, "anna", "secret"},
      {"four fields", "a note:anna:secret:more", true, "anna", "secret"},
      {"empty note", ":anna:secret", true, "anna", "secret"},
      {"two fields", "anna:secret", false, "", ""},
      {"one field", "anna", false, "", ""},
      {"empty account", "note::secret", false, "", ""},
      {"hashed password", "note:carl:$6$salt$hash", true, "carl", "$6$salt$hash"},
  };
  for (const Case& c : cases) {
    PasswordEntry e;
    EXPECT_EQ(c.counted, parse_password_line(c.line, e)) << c.label;
    if (!c.counted) continue;
    EXPECT_EQ(c.account, e.account) << c.label;
    EXPECT_EQ(c.password, e.password) << c.label;
  }
}

TEST_F(AccountFiles, CheckPassword) {
  write("etc/passwd.txt",
        "1:anna:secret\n"
        "bert:two-fields\n"  // a line needs three fields
        "2 hashed:carl:" + std::string(SHA512_HASH) + "\n"
        "3:dora:CaseMatters:note\n"
        "4::emptyaccount\n"
        "5 no password yet:eve:\n"
        "6 published:fred:kingfisher7\n");
  write("etc/accounts.txt", "anna:Annabel\ncarl:Carlos\ndora:Dorothy\n");
  struct Case {
    const char* account;
    const char* password;
    const char* character;
    bool link_exempt;
    int expected;
  } cases[] = {
      {"anna", "secret", "Annabel", false, PASSWORD_OK},
      {"anna", "secre", "Annabel", false, PASSWORD_WRONG},
      {"anna", "secret!", "Annabel", false, PASSWORD_WRONG},
      {"anna", "secret", "Carlos", false, CHARACTER_NOT_LINKED},
      {"anna", "secret", "annabel", false, CHARACTER_NOT_LINKED},  // the link compares exactly
      {"anna", "secret", "Carlos", true, PASSWORD_OK},
      {"anna", "wrong", "Carlos", true, PASSWORD_WRONG},
      {"1", "anna", "Annabel", true, PASSWORD_WRONG},  // the note is no account
      {"bert", "two-fields", "Bertram", true, PASSWORD_WRONG},
      {"carl", "tester3-hash", "Carlos", false, PASSWORD_OK},
      {"carl", SHA512_HASH, "Carlos", false, PASSWORD_WRONG},
      {"dora", "CaseMatters", "Dorothy", false, PASSWORD_OK},
      {"dora", "casematters", "Dorothy", false, PASSWORD_WRONG},
      {"Dora", "CaseMatters", "Dorothy", false, PASSWORD_WRONG},
      {"", "emptyaccount", "Anyone", true, PASSWORD_WRONG},
      {"nobody", "", "Anyone", false, PASSWORD_WRONG},
      {"eve", "", "Anyone", true, PASSWORD_WRONG},  // an empty password opens nothing
      {"fred", "kingfisher7", "Anyone", true, PASSWORD_WRONG},  // nor one the game published
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, check_password(c.account, c.password, c.character, c.link_exempt))
        << c.account << " " << c.password << " " << c.character;

  // The server key names another password file.
  write("etc/other.txt", "0:anna:other\n");
  server_config.set("passwd_file", "etc/other.txt");
  EXPECT_EQ(PASSWORD_OK, check_password("anna", "other", "Annabel", false));
  EXPECT_EQ(PASSWORD_WRONG, check_password("anna", "secret", "Annabel", false));

  // A missing accounts file links nothing; a missing password file refuses everybody.
  std::filesystem::remove("etc/accounts.txt");
  EXPECT_EQ(CHARACTER_NOT_LINKED, check_password("anna", "other", "Annabel", false));
  server_config.set("passwd_file", "etc/missing.txt");
  EXPECT_EQ(PASSWORD_WRONG, check_password("anna", "other", "Annabel", false));
  // A single-player game checks nothing.
  server_config.set("single_player", 1);
  EXPECT_EQ(PASSWORD_OK, check_password("anybody", "anything", "Anyone", false));
}

TEST(Passwords, SameSecretAndHashes) {
  EXPECT_TRUE(same_secret("", ""));
  EXPECT_TRUE(same_secret("abc", "abc"));
  EXPECT_FALSE(same_secret("abc", "abd"));
  EXPECT_FALSE(same_secret("abc", "ab"));
  EXPECT_FALSE(same_secret("ab", "abc"));
  EXPECT_FALSE(same_secret(std::string("ab\0c", 4), "ab"));
  EXPECT_TRUE(is_password_hash(SHA512_HASH));
  EXPECT_TRUE(is_password_hash("$y$j9T$abc$def"));
  EXPECT_FALSE(is_password_hash("$1$old$md5"));  // only the two methods the file may use
  EXPECT_FALSE(is_password_hash("plain"));
  EXPECT_TRUE(password_matches(SHA512_HASH, "tester3-hash"));
  EXPECT_FALSE(password_matches(SHA512_HASH, "tester3-hasH"));
  // A hash the system cannot compute matches nothing, not even itself.
  EXPECT_FALSE(password_matches("$6$", "$6$"));
  EXPECT_FALSE(password_matches("$y$broken", "$y$broken"));
  EXPECT_TRUE(password_matches("$1$old$md5", "$1$old$md5")) << "anything else is a plain password";
  EXPECT_FALSE(password_matches("", "")) << "an empty password is none";
}

TEST_F(AccountFiles, NameTaken) {
  write("etc/accounts.txt", "anna:Annabel\nbert:Bertram\nno colon line\n");
  write("splayers/Oldtimer.plr", "NAME=Oldtimer\n");
  struct Case {
    const char* account;
    const char* name;
    bool taken;
  } cases[] = {
      {"anna", "Newcomer", false},
      {"anna", "", true},
      {"anna", "Two Words", true},
      {"anna", "Under_score", true},
      {"anna", "Caf\xc3\xa9", true},
      {"anna", "../x", true},
      {"anna", "A23456789012345678901234567890", false},   // 30 characters
      {"anna", "A234567890123456789012345678901", true},   // 31
      {"anna", "BERTRAM", true},    // another account's character, in other capitals
      {"bert", "BERTRAM", false},   // his own account may, while no player file exists
      {"anna", "Annabel", false},
      {"anna", "oldtimer", true},   // a player file, whatever its capitals
      {"bert", "Oldtimer", true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.taken, is_name_taken(c.account, c.name)) << c.account << " " << c.name;
  std::filesystem::remove("etc/accounts.txt");
  EXPECT_FALSE(is_name_taken("anna", "Bertram"));
  EXPECT_TRUE(is_name_taken("anna", "Oldtimer"));
}

TEST_F(AccountFiles, LinksAreAddedOnceAndRemovedWhole) {
  // A hand-written last line without its line end.
  write("etc/accounts.txt", "# the characters\nanna:Annabel\nbert:Bertram");
  EXPECT_EQ(0, add_account_character("Anabel", "anna"));
  EXPECT_EQ(0, add_account_character("Anabel", "anna"));
  EXPECT_EQ(0, add_account_character("Bertram", "bert"));
  EXPECT_EQ("# the characters\nanna:Annabel\nbert:Bertram\nanna:Anabel\n", slurp("etc/accounts.txt"));
  EXPECT_EQ("anna", account_of_character("Anabel"));
  EXPECT_EQ("bert", account_of_character("Bertram"));
  EXPECT_EQ("", account_of_character("bertram"));
  // A line with no account before its character links nobody and hides no later link.
  write("etc/accounts.txt", ":Newcomer\nanna:\n");
  EXPECT_EQ(0, add_account_character("Newcomer", "anna"));
  EXPECT_EQ("anna", account_of_character("Newcomer"));
  EXPECT_EQ("", account_of_character(""));
  write("etc/accounts.txt", "# the characters\nanna:Annabel\nbert:Bertram\nanna:Anabel\n");

  EXPECT_TRUE(remove_from_accounts_file("anna", "Annabel"));
  EXPECT_EQ("# the characters\nbert:Bertram\nanna:Anabel\n", slurp("etc/accounts.txt"));
  remove_from_accounts_file("anna", "Nobody");
  EXPECT_EQ("# the characters\nbert:Bertram\nanna:Anabel\n", slurp("etc/accounts.txt"));
  // Nothing is left beside the file.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator("etc")) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(1, files);

  // No file links nobody: there is nothing to remove.
  std::filesystem::remove("etc/accounts.txt");
  EXPECT_TRUE(remove_from_accounts_file("anna", "Anabel"));
  EXPECT_FALSE(std::filesystem::exists("etc/accounts.txt"));
  EXPECT_EQ(0, add_account_character("Cara", "carl"));
  EXPECT_EQ("carl:Cara\n", slurp("etc/accounts.txt"));
}

// As in the server, with the store of waiting files open: a new link waits there to reach
// the disk with the save that holds his file, the disk keeps the old file meanwhile, and
// every reader of the links (the login's checks, the name check, whose a character is) sees
// the new one already. A removal waits there too.
TEST_F(AccountFiles, ALinkWaitsInTheStoreAndIsReadThere) {
  struct OpenStore {
    OpenStore() { platform::open_state_store(); }
    ~OpenStore() { platform::close_state_store(); }
  } store;
  write("etc/passwd.txt", "1:anna:secret\n2:bert:other\n");
  write("etc/accounts.txt", "anna:Annabel\r\n# by hand, no line end");
  EXPECT_EQ(0, add_account_character("Anabel", "anna"));
  EXPECT_EQ(0, add_account_character("Anabel", "anna"));
  EXPECT_EQ("anna:Annabel\r\n# by hand, no line end", slurp("etc/accounts.txt"));
  EXPECT_EQ(PASSWORD_OK, check_password("anna", "secret", "Anabel", false));
  EXPECT_TRUE(is_name_taken("bert", "Anabel"));
  EXPECT_EQ("anna", account_of_character("Anabel"));
  platform::StateBatch batch = platform::take_state_batch();
  ASSERT_EQ(1u, batch.files.size());
  EXPECT_EQ("etc/accounts.txt", batch.files[0].path);
  EXPECT_EQ("anna:Annabel\r\n# by hand, no line end\nanna:Anabel\n", platform::joined_text(batch.files[0].parts));

  remove_from_accounts_file("anna", "Anabel");
  EXPECT_EQ(CHARACTER_NOT_LINKED, check_password("anna", "secret", "Anabel", false));
  batch = platform::take_state_batch();
  ASSERT_EQ(1u, batch.files.size());
  EXPECT_EQ("anna:Annabel\n# by hand, no line end\n", platform::joined_text(batch.files[0].parts));
}

// A file the login needs that is there but cannot be read (here a folder in its place) is
// neither a wrong password nor a missing link, and no link is added or removed without
// the others.
TEST_F(AccountFiles, UnreadableFilesAreToldAsSuch) {
  write("etc/passwd.txt", "1:anna:secret\n");
  std::filesystem::create_directories("etc/accounts.txt");
  EXPECT_EQ(FILES_UNREADABLE, check_password("anna", "secret", "Annabel", false));
  EXPECT_EQ(1, add_account_character("Anabel", "anna"));
  EXPECT_FALSE(remove_from_accounts_file("anna", "Annabel"));
  EXPECT_TRUE(std::filesystem::is_directory("etc/accounts.txt"));
  std::filesystem::remove("etc/passwd.txt");
  std::filesystem::create_directories("etc/passwd.txt");
  EXPECT_EQ(FILES_UNREADABLE, check_password("anna", "secret", "Annabel", false));
  const std::string log = slurp(log_file_name);
  EXPECT_TRUE(contains(log, "cannot link Anabel to anna: etc/accounts.txt cannot be read (Is a directory)")) << log;
  EXPECT_TRUE(contains(log, "cannot unlink Annabel from anna: etc/accounts.txt cannot be read (Is a directory)"))
      << log;
  EXPECT_TRUE(contains(log, "the login cannot read etc/passwd.txt (Is a directory)")) << log;
}

// Five new characters a minute for an account, ten for an address, whatever the accounts;
// an address of this computer is every local player's and is not bounded. An account holds
// at most the setting's number (100 when it is not set, or not a number of at least 1).
TEST_F(AccountFiles, NewCharactersByTheMinuteAndByTheAccount) {
  // What the log says of a refusal; "" when none.
  const auto logged = [](const std::string& account, const std::string& address, int held) {
    const CreationRefusal r = new_character_refusal(account, address, held);
    EXPECT_EQ(r.logged.empty(), r.told.empty()) << r.logged << " / " << r.told;
    return r.logged;
  };
  forget_new_characters();
  platform::set_fake_clock(1000000);
  for (int i = 0; i < 5; ++i) count_new_character("anna", "10.0.0.1");
  EXPECT_EQ("the account anna made 5 new characters in the last minute", logged("anna", "10.0.0.9", 5));
  EXPECT_EQ("", logged("bert", "10.0.0.1", 0));
  for (int i = 0; i < 5; ++i) count_new_character("bert", "10.0.0.1");
  EXPECT_EQ("the address 10.0.0.1 made 10 new characters in the last minute", logged("carl", "10.0.0.1", 0));
  // The player is told in a sentence of his own (the real server's test shows the others).
  EXPECT_EQ("Your address has made 10 new characters in the last minute; wait a minute and try again.",
            new_character_refusal("carl", "10.0.0.1", 0).told);
  EXPECT_EQ("", logged("carl", "10.0.0.2", 0));
  for (int i = 0; i < 20; ++i) count_new_character("local" + std::to_string(i), "127.0.0.1");
  EXPECT_EQ("", logged("carl", "127.0.0.1", 0));

  // The minute is counted from each character made.
  platform::set_fake_clock(1000000 + 59999);
  EXPECT_NE("", logged("anna", "10.0.0.9", 5));
  platform::set_fake_clock(1000000 + 60000);
  EXPECT_EQ("", logged("anna", "10.0.0.1", 5));

  EXPECT_EQ("the account carl holds 100 characters already", logged("carl", "10.0.0.2", 100));
  EXPECT_EQ("", logged("carl", "10.0.0.2", 99));
  server_config.set("max_account_characters", 3);
  EXPECT_EQ("the account carl holds 3 characters already", logged("carl", "10.0.0.2", 3));
  server_config.set("max_account_characters", "none");
  EXPECT_EQ("", logged("carl", "10.0.0.2", 99));
  forget_new_characters();
}

TEST(BanLines, ReadAndMatched) {
  BanLine line;
  EXPECT_FALSE(parse_ban_line("", line));
  EXPECT_FALSE(parse_ban_line("# 10.0.0.\tanna", line));
  ASSERT_TRUE(parse_ban_line("192.168.", line));
  EXPECT_EQ("192.168.", line.address_prefix);
  EXPECT_EQ("", line.account);
  ASSERT_TRUE(parse_ban_line("10.1.2.3\tanna\tDEADBEEF\t2024-01-01\tcheating\textra", line));
  EXPECT_EQ("10.1.2.3", line.address_prefix);
  EXPECT_EQ("anna", line.account);
  EXPECT_EQ("DEADBEEF", line.machine_id);

  struct Case {
    const char* ban;
    const char* account;
    const char* address;
    const char* machine;
    bool address_banned, account_banned, machine_banned;
  } cases[] = {
      {"192.168.\t\t", "anna", "192.168.4.5", "1", true, false, false},
      {"192.168.\t\t", "anna", "192.16.8.5", "1", false, false, false},
      {"\tanna\t", "anna", "1.2.3.4", "1", false, true, false},
      {"\tanna\t", "Anna", "1.2.3.4", "1", false, false, false},
      // Machines compare without regard to capitals; "0" and no number name no machine.
      {"\t\tdeadbeef", "x", "1.2.3.4", "DEADBEEF", false, false, true},
      {"\t\t0", "x", "1.2.3.4", "0", false, false, false},
      {"\t\tunknown", "x", "1.2.3.4", "unknown", false, false, false},
      {"\t\t\t2024-01-01\tempty fields", "anna", "1.2.3.4", "1A", false, false, false},
      // Every player of a loopback server has the same address: it bans nobody, whatever
      // the line names.
      {"127.0.0.1\t\t", "anna", "127.0.0.1", "1", false, false, false},
      {"127.\t\t", "anna", "127.8.9.10", "1", false, false, false},
      {"1\t\t", "anna", "127.0.0.1", "1", false, false, false},
      {"::1\t\t", "anna", "::1", "1", false, false, false},
      {"::ffff:127.0.0.1\t\t", "anna", "::ffff:127.0.0.1", "1", false, false, false},
      {"1\t\t", "anna", "10.0.0.1", "1", true, false, false},
      {"127.0.0.1\tanna\t1A", "anna", "127.0.0.1", "1a", false, true, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(parse_ban_line(c.ban, line));
    const BanMatch m = match_ban_line(line, c.account, c.address, c.machine);
    EXPECT_EQ(c.address_banned, m.address) << c.ban;
    EXPECT_EQ(c.account_banned, m.account) << c.ban;
    EXPECT_EQ(c.machine_banned, m.machine) << c.ban;
  }
}

TEST_F(AccountFiles, BanFileFromTheSettings) {
  EXPECT_EQ("banned.txt", ban_file_path());
  EXPECT_FALSE(is_banned("anna", "1.2.3.4", "1A")) << "no ban file bans nobody";
  server_config.set("ban_file_path", "sdat/");
  write("sdat/banned.txt", "\tanna\t0\t2024-01-01\tcheat");  // no line end after the last line
  EXPECT_TRUE(is_banned("anna", "1.2.3.4", "0"));
  // The machine id names no machine: only the address is added.
  const std::string text = slurp("sdat/banned.txt");
  EXPECT_EQ(2, std::count(text.begin(), text.end(), '\n')) << text;
  EXPECT_EQ(0u, text.find("\tanna\t0\t2024-01-01\tcheat\n1.2.3.4\tanna\t0\t")) << text;
}

// What a banned account's logins add to the file: from a real address, a line for the new
// address and one for the new machine, once; from the loopback address nothing (every
// client of a loopback server sends the server's own machine); never more than a few lines
// of the server's own per account, whatever the client sends.
class BanFile : public AccountFiles {
 protected:
  void SetUp() override {
    AccountFiles::SetUp();
    server_config.set("ban_file_path", "sdat/");
    write("sdat/banned.txt", "# bans\n203.0.113.\tanna\t0\t2024-01-01\tcheat\n");
  }
  static std::vector<BanLine> automatic_lines() {
    std::vector<std::string> texts;
    split(slurp("sdat/banned.txt"), "\n", texts);
    std::vector<BanLine> out;
    BanLine line;
    for (const std::string& t : texts)
      if (parse_ban_line(t, line) && line.automatic) out.push_back(line);
    return out;
  }
};

TEST_F(BanFile, ARealAddressAndMachineAreAddedOnce) {
  EXPECT_TRUE(is_banned("anna", "198.51.100.7", "BEEF"));
  const std::string after_first = slurp("sdat/banned.txt");
  ASSERT_EQ(2u, automatic_lines().size()) << after_first;
  EXPECT_TRUE(contains(after_first, "198.51.100.7\tanna\tBEEF\t")) << after_first;
  EXPECT_TRUE(contains(after_first, "as account name is banned but this IP isn't\n")) << after_first;
  EXPECT_TRUE(contains(after_first, "as account name is banned but this HDD isn't\n")) << after_first;
  EXPECT_TRUE(is_banned("anna", "198.51.100.7", "beef"));
  EXPECT_EQ(after_first, slurp("sdat/banned.txt")) << "nothing new to ban";
  // The address that is now banned catches another account, and a line names it.
  EXPECT_TRUE(is_banned("bert", "198.51.100.7", "0"));
  EXPECT_TRUE(contains(slurp("sdat/banned.txt"), "198.51.100.7\tbert\t0\t")) << slurp("sdat/banned.txt");
  EXPECT_FALSE(is_banned("cara", "198.51.100.8", "CAFE"));
}

TEST_F(BanFile, ALoopbackPeerAddsNothing) {
  EXPECT_TRUE(is_banned("anna", "127.0.0.1", "BEEF"));
  EXPECT_TRUE(automatic_lines().empty()) << slurp("sdat/banned.txt");
  // The machine every player of the server shares stays free; the account stays banned.
  EXPECT_FALSE(is_banned("bert", "127.0.0.1", "BEEF"));
  EXPECT_TRUE(is_banned("anna", "127.0.0.1", "CAFE"));
  // A machine line written by hand still bans that machine, whatever the account.
  write("sdat/banned.txt", slurp("sdat/banned.txt") + "\t\tBEEF\t2024-01-01\tby hand\n");
  EXPECT_TRUE(is_banned("cara", "127.0.0.1", "BEEF"));
  EXPECT_FALSE(is_banned("dora", "127.0.0.1", "0"));
}

TEST_F(BanFile, ANewMachineAtEveryLoginAddsAFewLinesAtMost) {
  for (int i = 0; i < 1000; ++i)
    EXPECT_TRUE(is_banned("anna", sprintf_to_string("10.0.%d.%d", i / 250, i % 250), sprintf_to_string("%X", 0x1000 + i)));
  EXPECT_EQ(static_cast<size_t>(MAX_AUTOMATIC_BAN_LINES), automatic_lines().size());
  // The bound is per account: another banned account still gets its lines.
  write("sdat/banned.txt", slurp("sdat/banned.txt") + "\tbert\t0\t2024-01-01\tcheat\n");
  EXPECT_TRUE(is_banned("bert", "10.9.9.9", "B0B"));
  EXPECT_EQ(static_cast<size_t>(MAX_AUTOMATIC_BAN_LINES) + 2, automatic_lines().size());
}

// The file is read again only when it changed on disk, but every change is seen, even
// one that keeps its size.
TEST_F(BanFile, AChangedFileIsReadAgain) {
  EXPECT_FALSE(is_banned("bert", "10.0.0.1", "0"));
  write("sdat/banned.txt", "\tbert\t0\t2024-01-01\tcheat\n");
  EXPECT_TRUE(is_banned("bert", "10.0.0.1", "0"));
  write("sdat/banned.txt", "\tcara\t0\t2024-01-01\tcheat\n");
  EXPECT_FALSE(is_banned("bert", "10.0.0.1", "0"));
  EXPECT_TRUE(is_banned("cara", "10.0.0.1", "0"));
  std::filesystem::remove("sdat/banned.txt");
  EXPECT_FALSE(is_banned("cara", "10.0.0.1", "0"));
}

TEST_F(AccountFiles, StaffLists) {
  write("sdat/gms.txt", "  gemma \n\nalf\n");
  write("sdat/dms.txt", "dmitri\n");
  StaffLists lists;
  EXPECT_TRUE(lists.gm_names.empty()) << "nothing is read before the folder is known";
  EXPECT_EQ(0, lists.load());
  EXPECT_EQ((std::set<std::string>{"alf", "gemma"}), lists.gm_names);
  std::filesystem::remove("sdat/dms.txt");
  write("sdat/gms.txt", "zed\n");
  EXPECT_EQ(1, lists.load());
  EXPECT_EQ((std::set<std::string>{"dmitri"}), lists.dm_names) << "a missing list keeps what it held";
  EXPECT_EQ((std::set<std::string>{"zed"}), lists.gm_names);
  std::filesystem::remove("sdat/gms.txt");
  EXPECT_EQ(2, lists.load());

  // The folder suffix of the settings.
  server_dir_suffix = "2";
  std::filesystem::create_directories("sdat2");
  write("sdat2/dms.txt", "other\n");
  EXPECT_EQ(1, lists.load());
  EXPECT_EQ((std::set<std::string>{"other"}), lists.dm_names);
}

class StaffListLines : public ConnectedPlayers {};

TEST_F(StaffListLines, DungeonMastersFirstEachSorted) {
  Player& p = join(0, "Anna", 1, 1, 1);
  p.account_name = "dmitri";
  StaffLists lists;
  lists.dm_names = {"dmitri", "bea"};
  lists.gm_names = {"zed", "alf"};
  EXPECT_TRUE(lists.is_dm(0));
  EXPECT_FALSE(lists.is_gm(0));
  EXPECT_FALSE(lists.is_dm(7));
  lists.send_lists(0);
  EXPECT_EQ((std::deque<std::string>{"M DM bea", "M DM dmitri", "M GM alf", "M GM zed"}), lines(0));
}

TEST(LoginLineWords, NineteenWordsOrMore) {
  LoginLine l;
  EXPECT_FALSE(parse_login_line("C 1 acc pw Name x drel 1A x x x 0 0 0 x 1d2 0 0", l)) << "18 words";
  EXPECT_FALSE(parse_login_line("", l));
  // Tabs and runs of blanks separate words too; a 20th word is not read.
  ASSERT_TRUE(parse_login_line("C 1 acc\tpw  Name dmpw drel 1A x x x 1 20b 2 F 1d2 0 7 1 extra", l));
  EXPECT_EQ("acc", l.account);
  EXPECT_EQ("pw", l.password);
  EXPECT_EQ("Name", l.character);
  EXPECT_EQ("dmpw", l.dm_password);
  EXPECT_EQ("drel", l.program);
  EXPECT_EQ("1A", l.machine_id);
  EXPECT_TRUE(l.new_character);
  EXPECT_EQ("20b", l.avatar);
  EXPECT_EQ("2", l.cls);
  EXPECT_EQ("F", l.gender);
  EXPECT_TRUE(l.hidden);
  EXPECT_EQ("1", l.race);
  ASSERT_TRUE(parse_login_line("C 1 a p N x d 0 x x x 00 0 0 x 0 0 0 0", l));
  EXPECT_TRUE(l.new_character) << "only the text \"0\" logs in an existing character";
  EXPECT_FALSE(l.hidden);
}

// Each of the 19 words is read whole up to its bound and refused past it, whichever word it
// is; words after the 19th are not read, whatever their length.
TEST(LoginLineWords, AWordPastItsBoundRefusesTheLine) {
  std::vector<std::string> words;
  split("C 1 acc pw Name x drel 1A x x x 0 20b 2 F 1d2 0 0 1", " ", words);
  ASSERT_EQ(static_cast<size_t>(LOGIN_LINE_WORDS), words.size());
  const auto line_with = [&words](size_t at, const std::string& word) {
    std::string line;
    for (size_t i = 0; i < words.size(); ++i) line += (i ? " " : "") + (i == at ? word : words[i]);
    return line;
  };
  LoginLine l;
  for (size_t at = 1; at < words.size(); ++at) {
    const std::string longest(LOGIN_WORD_BYTES, '7');
    EXPECT_TRUE(parse_login_line(line_with(at, longest), l)) << "word " << at;
    EXPECT_FALSE(parse_login_line(line_with(at, longest + "7"), l)) << "word " << at;
  }
  EXPECT_TRUE(parse_login_line(line_with(6, std::string(LOGIN_WORD_BYTES, 'd')), l));
  EXPECT_EQ(std::string(LOGIN_WORD_BYTES, 'd'), l.program);
  EXPECT_TRUE(parse_login_line(line_with(0, "C") + " " + std::string(30000, 'x'), l)) << "a 20th word is not read";
}

class NewCharacters : public AccountFiles {
 protected:
  void SetUp() override {
    AccountFiles::SetUp();
    race_struct human;
    human.name = "Human";
    human.selectable = true;
    human.classes = {0, 1};
    human.male_tiles = {0x200, 0x201};
    human.female_tiles = {0x203};
    race_struct undead = human;
    undead.name = "Undead";
    undead.selectable = false;
    sc.races = {human, undead};
    sc.classes.resize(2);
    sc.classes[0].name = "Warrior";
    sc.classes[1].name = "Mage";
  }
};

TEST_F(NewCharacters, RaceChoice) {
  struct Case {
    const char *race, *avatar, *cls, *gender;
    bool bad;
  } cases[] = {
      {"0", "200", "0", "M", false}, {"0", "201", "1", "Male", false}, {"0", "203", "1", "F", false},
      {"0", "203", "0", "M", true},  {"0", "200", "0", "F", true},     {"0", "200", "0", "", true},
      {"0", "200", "0", "x", true},  {"0", "200", "2", "M", true},     {"1", "200", "0", "M", true},
      {"2", "200", "0", "M", true},  {"-1", "200", "0", "M", true},    {"65536", "200", "0", "M", true},
      {"0", "zz", "0", "M", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.bad, is_bad_race_choice(c.race, c.avatar, c.cls, c.gender)) << c.race << " " << c.avatar << " "
                                                                            << c.cls << " " << c.gender;
}

TEST_F(NewCharacters, StartingInventoryOfTheClassThenTheCommonOne) {
  player_ids.mark_used(0);
  player_table[0].cls = 0;
  server_config.set("starting_inv_Warrior", "1a2x5:3f0");
  server_config.set("starting_inv_common", "100");
  give_starting_inventory(0);
  EXPECT_EQ(5, player_inventories[0].get_qty(Item(0x1a2)));
  EXPECT_EQ(1, player_inventories[0].get_qty(Item(0x3f0)));
  EXPECT_EQ(1, player_inventories[0].get_qty(Item(0x100)));
  EXPECT_EQ(3, player_inventories[0].count);
  player_inventories[0].clear();

  // Without a class entry only the common items; slips in the setting give nothing.
  player_table[0].cls = 1;
  server_config.set("starting_inv_common", "100x2::x3:200x0:300x-4:1x2x3:400xlots");
  give_starting_inventory(0);
  EXPECT_EQ(2, player_inventories[0].get_qty(Item(0x100)));
  EXPECT_EQ(1, player_inventories[0].count);
  player_inventories[0].clear();

  player_ids.release(0);
  give_starting_inventory(0);
  EXPECT_EQ(0, player_inventories[0].count) << "a free slot gets nothing";
}

}  // namespace
