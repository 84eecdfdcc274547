// The real drelsv when one call of a save point to the system fails once (DREL_CRASH_AT
// with an error: a failing disk, a full table of open files), the disk sound again
// afterwards: the save is tried again and lands, a stop saves, and a server killed right
// after the failure starts again on files as one save point left them, saying so: it
// finishes the save whose journal stood, and never takes its files for damaged.
#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/login_protocol.h"
#include "tests/common/temp_dir.h"
#include "tests/server/armed_fault.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/saved_goods.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

// A namespace of its own: the file shares its batch with others that name their town,
// their gold and their faults alike.
namespace save_faults {
namespace {

namespace fs = std::filesystem;

constexpr int TOWN = 1, ADA_X = 24, ADA_Y = 15;
constexpr const char* GOLD = "100";
constexpr const char* FINISHED = "finished the save the server was writing when it last stopped";

// A call that fails, and what the log says of the save point it fails.
struct Fault {
  const char* label;
  const char* crash_at;  // DREL_CRASH_AT
  const char* logged;    // "cannot save: ..."
  bool journal_stands;   // the save is decided: a start finishes it
};

// The save point of the minute after Ada's drop writes her file and the town's items (the
// save point every start makes of its own has written the files of etc/ already): smaps/
// and splayers/ are synced before the journal, the journal's folder (etc/) after it, then
// the two again once the files are in place. The calls are counted from that save point on.
const Fault FAULTS[] = {
    {"TemporaryWrite", "temporary write:1:EIO", "cannot save: write of ", false},
    {"JournalRename", "journal rename:1:EMFILE", "cannot save: journal of etc/save.journal failed (Too many open files)",
     false},
    {"JournalFolderOpen", "folder open:3:EMFILE",
     "cannot save: journal of etc/save.journal failed (Too many open files)", true},
    {"JournalFolderSync", "folder sync:3:EIO", "cannot save: journal of etc/save.journal failed (Input/output error)",
     true},
    {"SecondRename", "rename:2:EIO", "cannot save: rename of ", true},
    {"FolderOpenAfterTheRenames", "folder open:4:EMFILE", "cannot save: rename of smaps", true},
    {"JournalRemoval", "journal remove:1:EIO", "cannot save: remove of etc/save.journal failed (Input/output error)",
     true},
};

std::string fault_name(const ::testing::TestParamInfo<Fault>& info) { return info.param.label; }

class OneCallFails : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    server.remove_spawners(TOWN);
    ASSERT_TRUE(server.start_listening()) << server.log();
    ASSERT_TRUE(enter_at(server, "Ada", 1, ADA_X, ADA_Y, [](std::string& text) { text += "ITEM=00000100 50\n"; }));
    ASSERT_EQ(0, server.stop(SIGTERM)) << server.log();
    before = saved_goods(server.dir());
    ada_gold = gold_in_adas_file();
  }

  int64_t gold_in_adas_file() const {
    Goods hers;
    count_player_file(slurp(server.path("splayers/Ada.plr")), hers);
    return hers[GOLD];
  }

  // Started with the fault (or none), Ada back in the game.
  void start(const std::string& crash_at) {
    ASSERT_NO_FATAL_FAILURE(start_past_first_save(server, clock, crash_at));
    ada = enter_again(server, "Ada", "tester1");
  }

  // Ada drops 5 gold where she stands.
  void drop_gold() {
    ada->send("d " + std::to_string(ADA_X) + " " + std::to_string(ADA_Y) + " " + GOLD + " 5");
    ada->send("^ i");
    const std::deque<std::string> lines = ada->receive_until("L " + std::to_string(TOWN) + " " +
                                                             std::to_string(ADA_X) + " " + std::to_string(ADA_Y));
    bool dropped = false;
    for (const std::string& l : lines) dropped = dropped || l.rfind("J 100 5", 0) == 0;
    ASSERT_TRUE(dropped) << ::testing::PrintToString(lines);
  }

  // The minute's save point meets the fault.
  void save_and_fail() {
    arm_fault(server);
    ASSERT_TRUE(clock.advance(60000));
    ASSERT_TRUE(server.wait_for_log("cannot save: ")) << server.log();
    EXPECT_EQ(1, server.count_in_log(GetParam().logged)) << server.log();
  }

  void expect_nothing_but_the_files() {
    EXPECT_FALSE(fs::exists(server.path("etc/save.journal")));
    for (const auto& entry : fs::recursive_directory_iterator(server.dir()))
      EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp")) << entry.path();
    // The gold Ada dropped may have decayed on the ground meanwhile: none is made.
    EXPECT_EQ("", goods_grown(before, saved_goods(server.dir())));
  }

  ServerHarness server;
  ClockShiftControl clock{server};
  std::unique_ptr<TestClient> ada;
  Goods before;
  int64_t ada_gold = 0;
};

// The fault gone, the save is tried again and lands; a stop then saves what came after.
TEST_P(OneCallFails, TheSaveLandsOnItsNextTryAndAtTheStop) {
  ASSERT_NO_FATAL_FAILURE(start(GetParam().crash_at));
  ASSERT_NO_FATAL_FAILURE(drop_gold());
  ASSERT_NO_FATAL_FAILURE(save_and_fail());
  ASSERT_TRUE(clock.advance(6000));
  ASSERT_TRUE(server.wait_for_log("the game saves again, after 1 failed attempts")) << server.log();
  EXPECT_EQ(ada_gold - 5, gold_in_adas_file());
  ASSERT_NO_FATAL_FAILURE(drop_gold());
  ada.reset();
  EXPECT_EQ(0, server.stop(SIGTERM)) << server.log();
  EXPECT_EQ(0, server.count_in_log("not saved")) << server.log();
  EXPECT_EQ(ada_gold - 10, gold_in_adas_file());
  expect_nothing_but_the_files();
}

// Killed right after the fault: the start finds the files as the save point before it left
// them, or finishes the save whose journal stood, and says so; it never refuses to start.
TEST_P(OneCallFails, AServerKilledAfterItStartsOnFilesAsOneSavePointLeftThem) {
  ASSERT_NO_FATAL_FAILURE(start(GetParam().crash_at));
  ASSERT_NO_FATAL_FAILURE(drop_gold());
  ASSERT_NO_FATAL_FAILURE(save_and_fail());
  ada.reset();
  server.stop(SIGKILL);
  EXPECT_EQ(GetParam().journal_stands, fs::exists(server.path("etc/save.journal")));

  ASSERT_NO_FATAL_FAILURE(start(""));
  EXPECT_EQ(GetParam().journal_stands ? 1 : 0, server.count_in_log(FINISHED)) << server.log();
  EXPECT_EQ(0, server.count_in_log("CANNOT START")) << server.log();
  EXPECT_EQ(GetParam().journal_stands ? ada_gold - 5 : ada_gold, gold_in_adas_file());
  ada.reset();
  EXPECT_EQ(0, server.stop(SIGTERM)) << server.log();
  expect_nothing_but_the_files();
}

INSTANTIATE_TEST_SUITE_P(EachStep, OneCallFails, ::testing::ValuesIn(FAULTS), fault_name);

// Where a new character of the bundled world starts: the town's bind point.
constexpr const char* NEW_CHARACTER_SQUARE = "\nX=7\nY=7\nZ=1\n";

// The first save of a new character fails once, and is tried again a few seconds later.
class NewCharacterFirstSave : public ::testing::Test {
 protected:
  void SetUp() override {
    server.remove_spawners(TOWN);
    ASSERT_NO_FATAL_FAILURE(start_past_first_save(server, clock, "temporary write:1:EIO"));
    arm_fault(server);
  }

  // The client's login line for a new character is sent, and his save has failed.
  void begin(TestClient& client, const LoginWords& words) {
    ASSERT_TRUE(client.connect(server.port()));
    ASSERT_EQ(0, client.read_ack());
    client.send(words.line());
    ASSERT_TRUE(server.wait_for_log("cannot save: write of ")) << server.log();
  }

  // The new character of tester2 is made, and his client closes while his file waits.
  void leave_while_his_file_waits(const std::string& name) {
    {
      TestClient maker;
      begin(maker, LoginWords::creating("tester2", "tester2-pw", name, 0, 0, 0x200, 'M'));
    }
    ASSERT_TRUE(server.wait_for_log("player 0 socket closed.")) << server.log();
  }

  // He logs in again with a client that waits, and is told he is still being made, the
  // only line he hears.
  void log_in_again_and_wait(TestClient& client, const std::string& name) {
    LoginWords words = LoginWords::existing("tester2", "tester2-pw", name);
    words.version = LOGIN_VERSION_WAITS;
    ASSERT_TRUE(client.connect(server.port()));
    ASSERT_EQ(0, client.read_ack());
    client.send(words.line());
    ASSERT_TRUE(clock.advance(2000));
    std::string line;
    ASSERT_TRUE(client.receive(line)) << server.log();
    ASSERT_EQ(LOGIN_STILL_MAKING, line) << server.log();
    EXPECT_FALSE(fs::exists(server.path("splayers/" + name + ".plr")));
  }

  // His square, as the answer to a question of where he is says it.
  static std::string square_of(TestClient& client) {
    client.send("^ i");
    std::string line;
    while (client.receive(line) && line.rfind("L ", 0) != 0) {
    }
    return line;
  }

  ServerHarness server;
  ClockShiftControl clock{server};
};

// A client that waits is told, every few seconds of the wait, that its character is still
// being made, and is let in once the save is tried again and lands.
TEST_F(NewCharacterFirstSave, AClientThatWaitsIsToldAndLetIn) {
  TestClient nell;
  LoginWords words = LoginWords::creating("tester1", "tester1-pw", "Nell", 0, 0, 0x200, 'M');
  words.version = LOGIN_VERSION_WAITS;
  begin(nell, words);
  for (int told = 0; told < 2; ++told) {
    ASSERT_TRUE(clock.advance(2000));
    std::string line;
    ASSERT_TRUE(nell.receive(line)) << server.log();
    EXPECT_EQ(LOGIN_STILL_MAKING, line);
  }
  ASSERT_TRUE(clock.advance(2000));
  std::string reply;
  while (nell.receive(reply) && reply == LOGIN_STILL_MAKING) {
  }
  EXPECT_EQ("C0", reply) << server.log();
  StartOfGame start;
  EXPECT_TRUE(nell.read_start_of_game(start)) << server.log();
  EXPECT_TRUE(server.wait_for_log("the game saves again, after 1 failed attempts")) << server.log();
}

// A new character whose connection closed while his file waited for the disk comes back
// where a new character starts.
TEST_F(NewCharacterFirstSave, OneWhoLeftMeanwhileComesInWhereNewCharactersStart) {
  {
    TestClient olaf;
    begin(olaf, LoginWords::creating("tester2", "tester2-pw", "Olaf", 0, 0, 0x200, 'M'));
  }
  ASSERT_TRUE(server.wait_for_log("player 0 socket closed.")) << server.log();
  ASSERT_TRUE(clock.advance(6000));
  const std::string saved = server.file_once_holding("splayers/Olaf.plr", "NAME=Olaf");
  EXPECT_NE(std::string::npos, saved.find(NEW_CHARACTER_SQUARE)) << saved;
  std::unique_ptr<TestClient> olaf = enter_again(server, "Olaf", "tester2");
  ASSERT_TRUE(olaf);
  EXPECT_EQ("L 1 7 7", square_of(*olaf)) << server.log();
}

// Olaf, made, gone while his first save failed, logs in again at once: he is told he is
// still being made, not let in, until that save lands; then he is in, where new characters
// start, with his file on disk.
TEST_F(NewCharacterFirstSave, ALoginAgainWaitsForHisFileAsTheFirstDid) {
  leave_while_his_file_waits("Olaf");
  TestClient again;
  log_in_again_and_wait(again, "Olaf");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(clock.advance(4000));
  std::string reply;
  while (again.receive(reply) && reply == LOGIN_STILL_MAKING) {
  }
  ASSERT_EQ("C0", reply) << server.log();
  EXPECT_TRUE(fs::exists(server.path("splayers/Olaf.plr")));
  StartOfGame start;
  ASSERT_TRUE(again.read_start_of_game(start)) << server.log();
  EXPECT_EQ("L 1 7 7", square_of(again)) << server.log();
}

// Killed while his login again waits: he was never in play, and after the restart there is
// neither his file nor his link, and his name can be made again.
TEST_F(NewCharacterFirstSave, AKillWhileHisLoginAgainWaitsLeavesNoPlayedCharacterWithoutAFile) {
  leave_while_his_file_waits("Olaf");
  TestClient again;
  log_in_again_and_wait(again, "Olaf");
  if (HasFatalFailure()) return;
  server.stop(SIGKILL);

  server.set_environment("DREL_CRASH_AT", "");
  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  EXPECT_FALSE(fs::exists(server.path("splayers/Olaf.plr")));
  EXPECT_EQ(std::string::npos, slurp(server.path("etc/accounts.txt")).find(":Olaf\n"));
  EXPECT_TRUE(enter_new(server, "Olaf", "tester2")) << server.log();
}

}  // namespace
}  // namespace save_faults
