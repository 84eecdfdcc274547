// Logging in to the real server: the replies "C1" to "C9" as a client meets them, the ban
// file's automatic lines, hashed and plain passwords, and what a slot may say before its
// login has completed.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/login_protocol.h"
#include "common/strings.h"
#include "platform/clock.h"
#include "tests/common/temp_dir.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The bundled world's test accounts and a look the Human race offers men.
const char* const TESTER = "tester1";
const char* const TESTER_PW = "tester1-pw";
constexpr int HUMAN = 0, REVENANT = 3, WARRIOR = 0;
constexpr int HUMAN_MALE_LOOK = 0x200, HUMAN_FEMALE_LOOK = 0x203;

LoginWords new_warrior(const std::string& name) {
  return LoginWords::creating(TESTER, TESTER_PW, name, HUMAN, WARRIOR, HUMAN_MALE_LOOK, 'M');
}

void append_line(ServerHarness& s, const std::string& file, const std::string& line) {
  spit(s.path(file), slurp(s.path(file)) + line + "\n");
}

// A folder where the file was: there, but it cannot be read, as a failing disk or a full
// table of open files would leave it.
void replace_by_folder(ServerHarness& s, const std::string& file) {
  std::filesystem::remove(s.path(file));
  std::filesystem::create_directories(s.path(file));
}

// One refused login: the change to the world, what the client sends, the reply and a line
// the log must hold.
struct Refusal {
  const char* name;
  std::function<void(ServerHarness&)> change;
  std::function<LoginWords()> words;
  const char* reply;
  const char* log_line;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class LoginRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(LoginRefusal, RepliesAndFreesTheSlot) {
  const Refusal& c = GetParam();
  ServerHarness server;
  if (c.change) c.change(server);
  const std::string links = slurp(server.path("etc/accounts.txt"));
  ASSERT_TRUE(server.start_listening()) << server.log();
  TestClient client;
  EXPECT_EQ(c.reply, client.log_in(server.port(), c.words())) << server.log();
  // The slot is freed at once: the connection ends, and the log tells nobody's name.
  std::string line;
  EXPECT_FALSE(client.receive(line, 2000)) << line;
  EXPECT_TRUE(client.closed());
  ASSERT_TRUE(server.wait_for_log("UNKNOWN (id=0) quit/removed. 0 player(s) online.")) << server.log();
  if (*c.log_line) {
    EXPECT_TRUE(contains(server.log(), c.log_line)) << c.log_line << "\n" << server.log();
  }
  EXPECT_FALSE(contains(server.log(), "has joined the game"));
  // Nothing is made: no link, no file.
  EXPECT_EQ(links, slurp(server.path("etc/accounts.txt")));
  const LoginWords words = c.words();
  if (words.new_character) EXPECT_FALSE(std::filesystem::exists(server.path("splayers/" + words.character + ".plr")));
  // Passwords never reach the log.
  for (const char* secret : {TESTER_PW, "wrong-pw"}) EXPECT_FALSE(contains(server.log(), secret)) << secret;
}

INSTANTIATE_TEST_SUITE_P(
    Server, LoginRefusal,
    ::testing::Values(
        Refusal{"WrongPassword", nullptr, [] { return LoginWords::existing(TESTER, "wrong-pw", "Anna"); }, "C3",
                "Incorrect passwd (a=tester1, c=Anna)"},
        Refusal{"UnknownAccount", nullptr, [] { return LoginWords::existing("nobody", TESTER_PW, "Anna"); }, "C3",
                "Incorrect passwd (a=nobody, c=Anna)"},
        Refusal{"NewCharacterWithWrongPassword", nullptr,
                [] {
                  LoginWords w = new_warrior("Anna");
                  w.password = "wrong-pw";
                  return w;
                },
                "C3", "Incorrect passwd (a=tester1, c=Anna)"},
        Refusal{"CharacterNotLinked", nullptr, [] { return LoginWords::existing(TESTER, TESTER_PW, "Anna"); }, "C6",
                "Character requested not linked (a=tester1, c=Anna)"},
        // Another account's character is not this one's, whatever its capitals.
        Refusal{"OtherAccountsCharacter", [](ServerHarness& s) { append_line(s, "etc/accounts.txt", "tester2:Anna"); },
                [] { return LoginWords::existing(TESTER, TESTER_PW, "Anna"); }, "C6", "Character requested not linked"},
        Refusal{"LinkedWithoutPlayerFile", [](ServerHarness& s) { append_line(s, "etc/accounts.txt", "tester1:Ghost"); },
                [] { return LoginWords::existing(TESTER, TESTER_PW, "Ghost"); }, "C5", "Player load error (Ghost)"},
        // A linked name that is no plain player name never becomes a path.
        Refusal{"LinkedNameWithDots", [](ServerHarness& s) { append_line(s, "etc/accounts.txt", "tester1:../etc/passwd"); },
                [] { return LoginWords::existing(TESTER, TESTER_PW, "../etc/passwd"); }, "C5",
                "Player load error (../etc/passwd)"},
        Refusal{"NewNameTakenByAnotherAccount",
                [](ServerHarness& s) { append_line(s, "etc/accounts.txt", "tester2:Taken"); },
                [] { return new_warrior("tAKEN"); }, "C2", "Invalid name or name already taken (tAKEN)"},
        Refusal{"NewNameOfAPlayerFile",
                [](ServerHarness& s) {
                  std::filesystem::create_directories(s.path("splayers"));
                  spit(s.path("splayers/Oldtimer.plr"), "NAME=Oldtimer\n");
                },
                [] { return new_warrior("OLDTIMER"); }, "C2", "Invalid name or name already taken (OLDTIMER)"},
        // A name that owns something in the world is its owner's: the bundled merchant's
        // owner has no character and, unlinked, nobody may make one to take its gold.
        Refusal{"NewNameOfAMerchantsOwner", [](ServerHarness& s) { spit(s.path("etc/accounts.txt"), ""); },
                [] { return new_warrior("keeper"); }, "C2",
                "Invalid name or name already taken (keeper)"},
        Refusal{"NewNameOfAClanMember",
                [](ServerHarness& s) {
                  spit(s.path("etc/clans.txt"), "0:OLD\n");
                  std::filesystem::create_directories(s.path("clans"));
                  spit(s.path("clans/OLD.txt"), "The Old Guard\n1:Founder\n2:Aide\n5:Recruit\n");
                },
                [] { return new_warrior("Founder"); }, "C2", "Invalid name or name already taken (Founder)"},
        Refusal{"NewNameOfAKeptPet",
                [](ServerHarness& s) {
                  std::filesystem::create_directories(s.path("pets"));
                  spit(s.path("pets/Tamer.2.txt"), "1 1 1\n");
                },
                [] { return new_warrior("TAMER"); }, "C2", "Invalid name or name already taken (TAMER)"},
        Refusal{"NewNameWithUnderscore", nullptr, [] { return new_warrior("Bad_Name"); }, "C2",
                "Invalid name or name already taken (Bad_Name)"},
        Refusal{"NewNameTooLong", nullptr, [] { return new_warrior(std::string(31, 'a')); }, "C2",
                "Invalid name or name already taken"},
        // Creation switched off is told before the name is looked at.
        Refusal{"CreationDisabled",
                [](ServerHarness& s) {
                  s.set_setting("disable_creation", "1");
                  append_line(s, "etc/accounts.txt", "tester2:Taken");
                },
                [] { return new_warrior("Taken"); }, "C8", ""},
        Refusal{"RaceNotOffered", nullptr,
                [] { return LoginWords::creating(TESTER, TESTER_PW, "Anna", REVENANT, WARRIOR, 0x20e, 'M'); }, "C8",
                "Invalid race and/or avatar choice."},
        Refusal{"LookOfTheOtherGender", nullptr,
                [] { return LoginWords::creating(TESTER, TESTER_PW, "Anna", HUMAN, WARRIOR, HUMAN_FEMALE_LOOK, 'M'); },
                "C8", "Invalid race and/or avatar choice."},
        Refusal{"NoGender", nullptr,
                [] { return LoginWords::creating(TESTER, TESTER_PW, "Anna", HUMAN, WARRIOR, HUMAN_MALE_LOOK, 'x'); },
                "C8", "Invalid race and/or avatar choice."},
        Refusal{"StaffOnly", [](ServerHarness& s) { s.set_setting("dm_only", "1"); },
                [] { return new_warrior("Anna"); }, "C9", ""},
        // "x" is what a client without a dungeon-master password sends: never a password.
        Refusal{"DmPasswordXIsNone",
                [](ServerHarness& s) {
                  s.set_setting("dm_only", "1");
                  s.set_setting("dm_passwd", "x");
                },
                [] { return new_warrior("Anna"); }, "C9", ""},
        // An empty setting has the server make a password at random: no word a client
        // guesses makes a dungeon master.
        Refusal{"EmptyDmPasswordSetting",
                [](ServerHarness& s) {
                  s.set_setting("dm_only", "1");
                  s.set_setting("dm_passwd", "");
                },
                [] {
                  LoginWords w = new_warrior("Anna");
                  w.dm_password = "anything";
                  return w;
                },
                "C9", ""},
        Refusal{"WrongDmPassword", [](ServerHarness& s) { s.set_setting("dm_only", "1"); },
                [] {
                  LoginWords w = new_warrior("Anna");
                  w.dm_password = "demo-dm-3f7Qa9Lx";
                  return w;
                },
                "C9", ""},
        // A file the login needs that is there but cannot be read now is neither a wrong
        // password nor a missing or foreign character; the log names the file and why.
        Refusal{"PasswordFileUnreadable", [](ServerHarness& s) { replace_by_folder(s, "etc/passwd.txt"); },
                [] { return LoginWords::existing(TESTER, TESTER_PW, "Anna"); }, "CR",
                "the login cannot read etc/passwd.txt (Is a directory)"},
        Refusal{"AccountsFileUnreadable",
                [](ServerHarness& s) { replace_by_folder(s, "etc/accounts.txt"); },
                [] { return LoginWords::existing(TESTER, TESTER_PW, "Anna"); }, "CR",
                "the login cannot read etc/accounts.txt (Is a directory)"},
        Refusal{"PlayerFileUnreadable",
                [](ServerHarness& s) {
                  append_line(s, "etc/accounts.txt", "tester1:Anna");
                  std::filesystem::create_directories(s.path("splayers/Anna.plr"));
                },
                [] { return LoginWords::existing(TESTER, TESTER_PW, "Anna"); }, "CR",
                "Player::load: cannot read splayers/Anna.plr (Is a directory)"},
        // Without the links it holds, a new one cannot be added: nothing is made.
        Refusal{"NewCharacterWhileTheAccountsFileIsUnreadable",
                [](ServerHarness& s) { replace_by_folder(s, "etc/accounts.txt"); }, [] { return new_warrior("Anna"); },
                "CR", "the login cannot read etc/accounts.txt (Is a directory)"},
        Refusal{"BannedAccount", nullptr,
                [] { return LoginWords::creating("testbanned", "testbanned-pw", "Banned", HUMAN, WARRIOR,
                                                 HUMAN_MALE_LOOK, 'M'); },
                "C7", "kicking banned player [Banned] ac=testbanned with ip=127.0.0.1 and hdd=1A2B3C4D"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A new character's file is written when he is made, beside his link to the account: a
// server killed in his first minute, before any save, leaves him able to log in again,
// as he was made.
TEST(Login, ANewCharacterSurvivesAKillRightAfterHisCreation) {
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  TestClient maker;
  ASSERT_EQ("C0", maker.log_in(server.port(), new_warrior("Anna")));
  StartOfGame made;
  ASSERT_TRUE(maker.read_start_of_game(made));
  platform::sleep_ms(1000);
  server.stop(SIGKILL);
  EXPECT_TRUE(contains(slurp(server.path("etc/accounts.txt")), "tester1:Anna\n"));

  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  TestClient again;
  ASSERT_EQ("C0", again.log_in(server.port(), LoginWords::existing(TESTER, TESTER_PW, "Anna"))) << server.log();
  StartOfGame back;
  ASSERT_TRUE(again.read_start_of_game(back));
  EXPECT_EQ(made.stats, back.stats);
  EXPECT_EQ(made.arms, back.arms);
  EXPECT_EQ(made.skills, back.skills);
  EXPECT_EQ(made.known_spells, back.known_spells);
}

// The reply to a new character of the account, who leaves again once he is in; the client
// writes the login version given, by default one older than any the server answers
// differently.
std::string make_and_leave(ServerHarness& server, const std::string& account, const std::string& name,
                           unsigned version = LoginWords().version) {
  TestClient client;
  LoginWords words = LoginWords::creating(account, account + "-pw", name, HUMAN, WARRIOR, HUMAN_MALE_LOOK, 'M');
  words.version = version;
  const std::string reply = client.log_in(server.port(), words);
  if (reply != "C0") return reply;
  StartOfGame start;
  EXPECT_TRUE(client.read_start_of_game(start)) << name;
  client.send("q");
  EXPECT_TRUE(server.wait_for_log(name + " (id=")) << name << "\n" << server.log();
  return reply;
}

// New characters are bounded: five a minute for an account, and as many as the setting
// says for what an account holds. Each refusal is "C8", the client's word for creation
// refused, with a log line saying which bound, and for a client that reads it the reason
// after it; another account goes on meanwhile (every
// client here comes from this computer's address, which is every local player's and is not
// bounded), and the minute past, the account makes characters again.
TEST(Login, NewCharactersAreBoundedByMinuteAndByAccount) {
  ServerHarness server;
  ClockShiftControl clock{server};
  server.set_setting("max_account_characters", "7");
  ASSERT_TRUE(server.start_listening()) << server.log();
  for (int i = 0; i < 5; ++i) EXPECT_EQ("C0", make_and_leave(server, "tester1", "First" + std::to_string(i)));
  EXPECT_EQ("C8", make_and_leave(server, "tester1", "Sixth")) << server.log();
  EXPECT_TRUE(server.wait_for_log("New character Sixth refused: the account tester1 made 5 new characters in the "
                                  "last minute"))
      << server.log();
  EXPECT_EQ("C8 This account has made 5 new characters in the last minute; wait a minute and try again.",
            make_and_leave(server, "tester1", "Sixth", LOGIN_VERSION_REASONS));
  for (int i = 0; i < 5; ++i) EXPECT_EQ("C0", make_and_leave(server, "tester2", "Second" + std::to_string(i)));
  EXPECT_EQ("C0", make_and_leave(server, "tester3", "Third"));

  ASSERT_TRUE(clock.advance(60000));
  EXPECT_EQ("C0", make_and_leave(server, "tester1", "Sixth"));
  EXPECT_EQ("C0", make_and_leave(server, "tester1", "Seventh"));
  EXPECT_EQ("C8", make_and_leave(server, "tester1", "Eighth")) << server.log();
  EXPECT_TRUE(server.wait_for_log("New character Eighth refused: the account tester1 holds 7 characters already"))
      << server.log();
  EXPECT_EQ("C8 This account holds 7 characters, as many as this server allows.",
            make_and_leave(server, "tester1", "Eighth", LOGIN_VERSION_REASONS));
  EXPECT_FALSE(std::filesystem::exists(server.path("splayers/Eighth.plr")));
  EXPECT_TRUE(std::filesystem::exists(server.path("splayers/Seventh.plr")));
}

TEST(Login, EighteenWordsAreAnotherVersion) {
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  TestClient client;
  ASSERT_TRUE(client.connect(server.port()));
  ASSERT_EQ(0, client.read_ack());
  // The line of a client that leaves out the race.
  std::string line = new_warrior("Anna").line();
  line.erase(line.rfind(' '));
  client.send(line);
  std::string reply;
  ASSERT_TRUE(client.receive(reply)) << server.log();
  EXPECT_EQ("C1", reply);
  EXPECT_FALSE(client.receive(reply, 2000));
  EXPECT_TRUE(client.closed());
}

// The ban file's lines as the server reads them: address, account, machine, date, reason.
std::vector<std::vector<std::string>> ban_lines(const ServerHarness& s) {
  std::vector<std::vector<std::string>> out;
  std::vector<std::string> lines, fields;
  split(slurp(s.path("sdat/banned.txt")), "\n", lines);
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == '#') continue;
    split(line, "\t", fields);
    out.push_back(fields);
  }
  return out;
}

// Every player of this server comes from the loopback address and sends the server's own
// machine: a banned account logging in adds no line, since a line naming that machine
// would ban every account of the server.
TEST(Login, BannedAccountOnTheLoopbackAddsNoMachine) {
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  for (int attempt = 0; attempt < 2; ++attempt) {
    TestClient client;
    EXPECT_EQ("C7", client.log_in(server.port(), LoginWords::creating("testbanned", "testbanned-pw", "Banned", HUMAN,
                                                                      WARRIOR, HUMAN_MALE_LOOK, 'M')))
        << server.log();
  }
  const auto lines = ban_lines(server);
  ASSERT_EQ(1u, lines.size()) << slurp(server.path("sdat/banned.txt"));
  EXPECT_EQ("testbanned", lines[0][1]) << "the ban the world ships";
  // The character was never made: no player file, no link.
  EXPECT_FALSE(contains(slurp(server.path("etc/accounts.txt")), "Banned"));
  EXPECT_FALSE(contains(server.log(), "New player created"));
  // Another account from the same machine plays.
  EXPECT_EQ("C0", TestClient().log_in(server.port(), new_warrior("Anna"))) << server.log();
}

struct BanCase {
  const char* name;
  const char* ban_line;
  const char* machine_id;
  const char* reply;
  std::vector<std::string> added_reasons;
};

void PrintTo(const BanCase& c, std::ostream* os) { *os << c.name; }

class BanLineMatch : public ::testing::TestWithParam<BanCase> {};

TEST_P(BanLineMatch, RefusesOrLetsIn) {
  const BanCase& c = GetParam();
  ServerHarness server;
  append_line(server, "sdat/banned.txt", c.ban_line);
  ASSERT_TRUE(server.start_listening()) << server.log();
  const size_t before = ban_lines(server).size();
  LoginWords words = new_warrior("Anna");
  words.machine_id = c.machine_id;
  TestClient client;
  EXPECT_EQ(c.reply, client.log_in(server.port(), words)) << server.log();
  const auto lines = ban_lines(server);
  ASSERT_EQ(before + c.added_reasons.size(), lines.size());
  for (size_t i = 0; i < c.added_reasons.size(); ++i) EXPECT_EQ(c.added_reasons[i], lines[before + i].at(4));
}

INSTANTIATE_TEST_SUITE_P(
    Server, BanLineMatch,
    ::testing::Values(
        // The loopback address is every player's: a line naming it, whole or as a range,
        // bans nobody.
        BanCase{"LoopbackRange", "127.0.", "1A2B3C4D", "C0", {}},
        BanCase{"LoopbackAddress", "127.0.0.1\t\t\t2024-01-01\tby hand", "1A2B3C4D", "C0", {}},
        // A machine line written by hand bans that machine; the line the server adds for
        // the account names the account alone.
        BanCase{"Machine", "10.9.8.7\tsomebody\t1a2b3c4d\t2024-01-01\tcheat", "1A2B3C4D", "C7",
                {"Automatically added to ban file by server as HDD is banned but this account isn't"}},
        // A machine line of "0" names no machine, and neither does a client that sends 0.
        BanCase{"MachineZero", "10.9.8.7\tsomebody\t0\t2024-01-01\tcheat", "0", "C0", {}},
        // Empty fields match nothing: a careless line bans nobody.
        BanCase{"EmptyFields", "\t\t\t2024-01-01\tcareless", "1A2B3C4D", "C0", {}},
        BanCase{"AccountOfOtherCapitals", "10.9.8.7\tTESTER1\t0\t2024-01-01\tcheat", "1A2B3C4D", "C0", {}}),
    [](const ::testing::TestParamInfo<BanCase>& info) { return std::string(info.param.name); });

// The password file keeps plain passwords or salted hashes in the system's crypt form;
// the hashes were made with "openssl passwd -6" and with the yescrypt method.
TEST(Login, HashedAndPlainPasswordsLogIn) {
  ServerHarness server;
  std::string passwd = slurp(server.path("etc/passwd.txt"));
  passwd += "sha512:hashed6:$6$drelsalt$5XBg8VLkxjnm0R.X2bIIubQtCywuDL5CyHX6F4bjkkhHLCBzF4Xafs69TNd4ANqWidsWb5VRHuOIv8Bx5q8wh1\n";
  passwd += "yescrypt:hashedy:$y$j9T$abcdefghijklmnopqrstu.$zAIUIXxJ2P4NaWccmOl.BIRs8nn/SJgMx9dMBfE0Rq8\n";
  spit(server.path("etc/passwd.txt"), passwd);
  ASSERT_TRUE(server.start_listening()) << server.log();
  struct Case {
    const char* account;
    const char* password;
    const char* reply;
  } cases[] = {{"hashed6", "tester3-hash", "C0"},
               {"hashedy", "tester4-hash", "C0"},
               {"tester2", "tester2-pw", "C0"},
               {"hashed6", "tester3-hasH", "C3"},
               {"hashedy", "tester4-has", "C3"},
               // The stored hash itself is no password.
               {"hashed6",
                "$6$drelsalt$5XBg8VLkxjnm0R.X2bIIubQtCywuDL5CyHX6F4bjkkhHLCBzF4Xafs69TNd4ANqWidsWb5VRHuOIv8Bx5q8wh1",
                "C3"},
               {"tester2", "tester2-p", "C3"}};
  int n = 0;
  for (const Case& c : cases) {
    TestClient client;
    const std::string name = "Hash" + std::to_string(n++);
    EXPECT_EQ(c.reply, client.log_in(server.port(), LoginWords::creating(c.account, c.password, name, HUMAN, WARRIOR,
                                                                         HUMAN_MALE_LOOK, 'M')))
        << c.account << " " << c.password << "\n"
        << server.log();
  }
  EXPECT_FALSE(contains(server.log(), "tester3-hash"));
  EXPECT_FALSE(contains(server.log(), "tester4-hash"));
}

// Before its login has completed a slot is heard only for "C" and "q".
TEST(Login, LinesBeforeTheLoginAreDropped) {
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  TestClient client;
  ASSERT_TRUE(client.connect(server.port()));
  ASSERT_EQ(0, client.read_ack());
  client.send("m 1 2");
  client.send("q");
  ASSERT_TRUE(server.wait_for_log("UNKNOWN (id=0) quit/removed.")) << server.log();
  EXPECT_TRUE(contains(server.log(), "line from id 0 before its login dropped (letter 109)")) << server.log();
  std::string line;
  EXPECT_FALSE(client.receive(line, 2000));
  EXPECT_TRUE(client.closed());
}

}  // namespace
