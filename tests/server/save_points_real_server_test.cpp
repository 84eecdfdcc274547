// What the real drelsv keeps of the goods players move when it dies, when its disk is full
// or read-only, and when it stops that way: gold and items moved between players, their
// merchant, a keg and the ground are never more after a restart than before, a player who
// leaves while nothing can be written is held until his file is, and a stop that could not
// save says so with its exit status. A leave writes nothing on the loop. The minute's
// who's-online list that cannot be written is said once in the log, with the cause.
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "actions/connection_upkeep.h"
#include "common/data/tiles.h"
#include "common/login_protocol.h"
#include "platform/clock.h"
#include "tests/common/temp_dir.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/pulled_files.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/saved_goods.h"
#include "tests/server/server_harness.h"
#include "tests/saved_global.h"
#include "tests/server/test_client.h"
#include "world/levels/cmap.h"

namespace {

namespace fs = std::filesystem;

constexpr int TOWN = 1, YARD = 4;
constexpr const char* GOLD = "100";
constexpr const char* CANNOT_SAVE = "M The game cannot save at the moment; it keeps trying.";

bool holds(const std::deque<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// Whether the client receives the line before its time runs out.
bool hears(TestClient& client, const std::string& wanted) {
  std::string line;
  while (client.receive(line))
    if (line == wanted) return true;
  return false;
}

// The lines the requests brought, up to the answer to a position question sent after them.
std::deque<std::string> ask(TestClient& client, const std::vector<std::string>& lines, int level, int x, int y) {
  for (const std::string& l : lines) client.send(l);
  client.send("^ i");
  return client.receive_until("L " + std::to_string(level) + " " + std::to_string(x) + " " + std::to_string(y));
}

// The merchant id of the "U" line of a list.
int merchant_in(const std::deque<std::string>& lines) {
  for (const std::string& l : lines)
    if (l.rfind("U ", 0) == 0) return std::atoi(l.c_str() + 4);
  return -1;
}

// Keeper (tester5) stands between his merchant (27, 17 of the Proving Yard) and a keg of
// beer ready to serve (25, 18), with mugs; Bram (tester1), his customer, beside him.
class GoodsAcrossKills : public ::testing::Test {
 protected:
  static constexpr int KEEPER_X = 26, KEEPER_Y = 18, BRAM_X = 27, BRAM_Y = 18;

  void SetUp() override {
    server.remove_spawners(YARD);
    spit(server.path("etc/kegs.txt"), "tester5\t1\t25\t18\t4\t7\t20\n");
    ASSERT_TRUE(server.start_listening()) << server.log();
    keeper = enter_on_level(server, "Keeper", 5, YARD, KEEPER_X, KEEPER_Y,
                            [](std::string& text) { text += "ITEM=00000426 40\n"; });
    bram = enter_on_level(server, "Bram", 1, YARD, BRAM_X, BRAM_Y,
                          [](std::string& text) { text += "ITEM=00000100 50\n"; });
    ASSERT_TRUE(keeper && bram);
    keeper.reset();
    bram.reset();
    ASSERT_EQ(0, server.stop(SIGTERM)) << server.log();
    before = saved_goods(server.dir());
    ASSERT_GT(before[GOLD], 0);
  }

  // Both back in the game after a restart.
  bool come_back() {
    server.remove_file("sv_log.txt");
    if (!server.start_listening()) return false;
    keeper = enter_again(server, "Keeper", "tester5");
    bram = enter_again(server, "Bram", "tester1");
    if (!keeper || !bram) return false;
    ask(*keeper, {}, YARD, KEEPER_X, KEEPER_Y);
    const std::deque<std::string> list = ask(*bram, {"b 0 0"}, YARD, BRAM_X, BRAM_Y);
    merchant = merchant_in(list);
    return merchant > 0;
  }

  // One round of the session: Bram buys a bandage from Keeper's merchant, Keeper withdraws
  // the takings and draws a beer, Bram drops gold that Keeper picks up, and Bram leaves.
  // Sent without waiting for the answers, or each player's lines answered before the next
  // player's.
  void play_round(bool answered) {
    const std::vector<std::string> bram_buys = {"j 177 1 " + std::to_string(merchant) + " 1 0 1", "j 0 1 0 0 0 0",
                                                "d 26 17 " + std::string(GOLD) + " 3"};
    const std::vector<std::string> keeper_takes = {"T /withdraw", "U 426 25 18 4 1", "g 26 17 1 0"};
    if (answered) {
      ask(*bram, bram_buys, YARD, BRAM_X, BRAM_Y);
      ask(*keeper, keeper_takes, YARD, KEEPER_X, KEEPER_Y);
    } else {
      for (size_t i = 0; i < bram_buys.size(); ++i) {
        bram->send(bram_buys[i]);
        keeper->send(keeper_takes[i]);
      }
    }
    bram->send("q");
  }

  ServerHarness server;
  ClockShiftControl clock{server};
  std::unique_ptr<TestClient> keeper, bram;
  int merchant = -1;
  Goods before;
};

// The server is killed at a random moment of each round (the minute's save falls in every
// other one); after each restart no item and no gold is more than there was at the start.
TEST_F(GoodsAcrossKills, NothingGrowsWhereverTheServerIsKilled) {
  // Killed once Bram's leave is saved: every move of the round is on disk, on both sides.
  ASSERT_TRUE(come_back()) << server.log();
  play_round(true);
  ASSERT_TRUE(server.wait_for_log("Bram (id=")) << server.log();
  server.stop(SIGKILL);
  Goods now = saved_goods(server.dir());
  EXPECT_EQ("", goods_grown(before, now));
  EXPECT_EQ(before[GOLD], now[GOLD]);
  EXPECT_EQ(before["426"] - 1, now["426"]) << "the mug went into the beer";
  EXPECT_NE(std::string::npos, slurp(server.path("etc/plyrmerchs.txt")).find("177x9@")) << "he bought a bandage";
  EXPECT_EQ(std::string::npos, slurp(server.path("etc/plyrmerchs.txt")).find("100x250@"))
      << "the takings were withdrawn";
  EXPECT_NE(std::string::npos, slurp(server.path("etc/kegs.txt")).find("\t19\n")) << "a beer was drawn";

  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> delay_ms(0, 60);
  for (int round = 0; round < 6; ++round) {
    ASSERT_TRUE(come_back()) << "round " << round << "\n" << server.log();
    if (round % 2 == 1) {
      ASSERT_TRUE(clock.advance(60000));
    }
    play_round(false);
    const int delay = delay_ms(random);
    platform::sleep_ms(delay);
    server.stop(SIGKILL);
    keeper.reset();
    bram.reset();
    // Start-up finishes or drops what the killed server was writing: the counting is done
    // on what the next server reads.
    server.remove_file("sv_log.txt");
    ASSERT_TRUE(server.start_listening()) << server.log();
    ASSERT_EQ(0, server.stop(SIGTERM)) << server.log();
    now = saved_goods(server.dir());
    EXPECT_EQ("", goods_grown(before, now)) << "round " << round << ", killed after " << delay << " ms";
    EXPECT_FALSE(fs::exists(server.path("etc/save.journal")));
    for (const auto& entry : fs::recursive_directory_iterator(server.dir()))
      EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp")) << entry.path();
  }
}

// With the server's writes reported, a player's leave puts nothing in place on the loop:
// his file is written behind it.
TEST(Leaving, WritesNothingOnTheLoop) {
  ServerHarness server;
  server.set_environment("DREL_REPORT_WRITES", "1");
  server.remove_spawners(TOWN);
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> ada = enter_at(server, "Ada", 1, 10, 10);
  ASSERT_TRUE(ada);
  const std::deque<std::string> dropped = ask(*ada, {"d 11 10 " + std::string(GOLD) + " 2"}, TOWN, 10, 10);
  ASSERT_TRUE(holds(dropped, "J 100 2")) << ::testing::PrintToString(dropped);
  const int on_the_loop = server.count_in_log("written on the loop:");
  ada->send("q");
  ASSERT_TRUE(server.wait_for_log("Ada (id=")) << server.log();
  EXPECT_TRUE(server.wait_for_log("written behind the loop: splayers/Ada.plr")) << server.log();
  EXPECT_TRUE(server.wait_for_log("written behind the loop: smaps/lvl001.itm")) << server.log();
  EXPECT_EQ(on_the_loop, server.count_in_log("written on the loop:")) << server.log();
}

// Small file systems of their own over the server's state folders, which the test fills up
// or makes read-only on command. Mounting needs the machine's leave (root, as the test
// machines run); without it the tests that need them are skipped.
class SmallDisks {
 public:
  SmallDisks(ServerHarness& server, const std::vector<std::string>& folders) {
    if (::geteuid() != 0) return;
    for (const std::string& folder : folders) {
      const std::string path = server.path(folder), kept = path + ".kept";
      fs::create_directories(path);
      fs::rename(path, kept);
      fs::create_directories(path);
      if (::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=4m") != 0) {
        fs::remove(path);
        fs::rename(kept, path);
        return;
      }
      mounted_.push_back(path);
      fs::copy(kept, path, fs::copy_options::recursive);
      fs::remove_all(kept);
    }
    ok_ = true;
  }
  ~SmallDisks() {
    for (const std::string& path : mounted_) ::umount2(path.c_str(), MNT_DETACH);
  }
  SmallDisks(const SmallDisks&) = delete;
  SmallDisks& operator=(const SmallDisks&) = delete;

  bool ok() const { return ok_; }
  // Every disk full to the last byte, or room again.
  void fill() {
    for (const std::string& path : mounted_) {
      const int fd = ::open((path + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ASSERT_GE(fd, 0);
      const std::string block(4096, 'x');
      while (::write(fd, block.data(), block.size()) > 0) {
      }
      while (::write(fd, "x", 1) > 0) {
      }
      ::close(fd);
    }
  }
  void empty() {
    for (const std::string& path : mounted_) ::unlink((path + "/filler").c_str());
  }
  void read_only(bool yes) {
    for (const std::string& path : mounted_)
      ASSERT_EQ(0, ::mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | (yes ? MS_RDONLY : 0), "size=4m")) << path;
  }

 private:
  std::vector<std::string> mounted_;
  bool ok_ = false;
};

enum class Fault { FullDisk, ReadOnly };

std::string fault_name(const ::testing::TestParamInfo<Fault>& info) {
  return info.param == Fault::FullDisk ? "FullDisk" : "ReadOnly";
}

// Dora (tester1) and Tam (tester2) beside each other in Riverford, their files on disk,
// and the disks of the state folders their own.
class GoodsWhileNothingCanBeWritten : public ::testing::TestWithParam<Fault> {
 protected:
  static constexpr int DORA_X = 24, TAM_X = 23, ROW = 15;

  void SetUp() override {
    if (!disks.ok()) GTEST_SKIP() << "no file systems of the test's own on this machine";
    server.remove_spawners(TOWN);
    server.set_setting("stop_save_seconds", "2");
    ASSERT_TRUE(server.start_listening()) << server.log();
    dora = enter_at(server, "Dora", 1, DORA_X, ROW);
    tam = enter_at(server, "Tam", 2, TAM_X, ROW);
    ASSERT_TRUE(dora && tam);
    before = saved_goods(server.dir());
    ASSERT_GT(before[GOLD], 0);
  }

  void break_disks() {
    if (GetParam() == Fault::FullDisk)
      disks.fill();
    else
      disks.read_only(true);
  }
  void mend_disks() {
    if (GetParam() == Fault::FullDisk)
      disks.empty();
    else
      disks.read_only(false);
  }

  // Dora drops 5 gold, Tam picks it up, and Dora leaves.
  void move_gold_and_leave() {
    ask(*dora, {"d " + std::to_string(DORA_X) + " " + std::to_string(ROW) + " " + GOLD + " 5"}, TOWN, DORA_X, ROW);
    const std::deque<std::string> got =
        ask(*tam, {"g " + std::to_string(DORA_X) + " " + std::to_string(ROW) + " 1 0"}, TOWN, TAM_X, ROW);
    EXPECT_TRUE(holds(got, "I 100 ")) << ::testing::PrintToString(got);
    dora->send("q");
    dora.reset();
  }

  ServerHarness server;
  ClockShiftControl clock{server};
  SmallDisks disks{server, {"splayers", "smaps", "etc"}};
  std::unique_ptr<TestClient> dora, tam;
  Goods before;
};

// Dora's leave cannot be saved: she is held, Tam is told once, the log says why once, and
// the save is tried again until the disk takes it. Then she is gone, and after a kill and a
// restart the gold is all there, once.
TEST_P(GoodsWhileNothingCanBeWritten, ALeaverIsHeldUntilHisFileIsWritten) {
  const int gone_before = server.count_in_log("Dora (id=");
  break_disks();
  move_gold_and_leave();
  ASSERT_TRUE(server.wait_for_log("cannot save: ")) << server.log();
  EXPECT_TRUE(hears(*tam, CANNOT_SAVE));
  // Tried again, with the same failure: told nobody again.
  for (int retry = 0; retry < 3; ++retry) ASSERT_TRUE(clock.advance(6000));
  EXPECT_FALSE(holds(ask(*tam, {}, TOWN, TAM_X, ROW), CANNOT_SAVE));
  EXPECT_EQ(1, server.count_in_log("cannot save: ")) << server.log();
  EXPECT_EQ(gone_before, server.count_in_log("Dora (id=")) << "she is held until her file is written\n" << server.log();

  mend_disks();
  ASSERT_TRUE(clock.advance(6000));
  ASSERT_TRUE(server.wait_for_log_count("Dora (id=", gone_before + 1)) << server.log();
  EXPECT_TRUE(server.wait_for_log("the game saves again")) << server.log();
  EXPECT_FALSE(holds(ask(*tam, {}, TOWN, TAM_X, ROW), CANNOT_SAVE));

  tam.reset();
  server.stop(SIGKILL);
  ASSERT_TRUE(server.start_listening()) << server.log();
  const Goods now = saved_goods(server.dir());
  EXPECT_EQ("", goods_grown(before, now));
  EXPECT_EQ(before[GOLD], now.at(GOLD)) << "the gold Tam picked up is in his file";
}

// Dora, held, comes back before her file is written: an older file of hers is on disk, so
// she is let in at once, not told to wait as a character whose first file is not there yet.
TEST_P(GoodsWhileNothingCanBeWritten, ALeaverBackBeforeHisFileIsWrittenIsLetInAtOnce) {
  break_disks();
  move_gold_and_leave();
  ASSERT_TRUE(server.wait_for_log("cannot save: ")) << server.log();
  dora = enter_again(server, "Dora", "tester1", [](LoginWords& words) { words.version = LOGIN_VERSION_WAITS; });
  EXPECT_TRUE(dora) << server.log();
}

// A stop while nothing can be written tries for the time set, then exits with a failure
// naming the files not saved; the next start has the goods as they were before, once.
TEST_P(GoodsWhileNothingCanBeWritten, AStopThatCannotSaveFailsAndNamesWhatItLost) {
  break_disks();
  move_gold_and_leave();
  ASSERT_TRUE(server.wait_for_log("cannot save: ")) << server.log();
  tam.reset();
  const std::optional<int> status = server.stop(SIGTERM);
  ASSERT_TRUE(status.has_value()) << server.log();
  EXPECT_NE(0, *status) << server.log();
  EXPECT_GE(server.count_in_log("not saved: splayers/Dora.plr"), 1) << server.log();
  EXPECT_GE(server.count_in_log("not saved: splayers/Tam.plr"), 1) << server.log();
  EXPECT_EQ(0, server.count_in_log("Exiting.")) << server.log();

  mend_disks();
  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  EXPECT_EQ(0, server.stop(SIGTERM)) << server.log();
  EXPECT_EQ("", goods_grown(before, saved_goods(server.dir())));
}

INSTANTIATE_TEST_SUITE_P(Faults, GoodsWhileNothingCanBeWritten, ::testing::Values(Fault::FullDisk, Fault::ReadOnly),
                         fault_name);

// Nell (tester2) asks to be made while nothing can be saved: the save of her file fails.
void ask_to_make_nell(ServerHarness& server, TestClient& nell) {
  ASSERT_TRUE(nell.connect(server.port()));
  ASSERT_EQ(0, nell.read_ack());
  nell.send(LoginWords::creating("tester2", "tester2-pw", "Nell", 0, 0, 0x200, 'M').line());
  ASSERT_TRUE(server.wait_for_log("cannot save: ")) << server.log();
}

// A dungeon master's terraform changes the level file behind the loop: nothing is put in
// place on the loop. While the new file cannot be written (its folder read-only), whoever
// reads the level meets the new tiles all the same: the checksum of the level's line a
// player entering it gets, the file sent to his client, and the level loaded again after
// it was unloaded (its tiles, and the file sent of it). Once the disk takes files again the file lands as it was sent.
TEST(LevelFiles, ATerraformIsWrittenBehindTheLoopAndReadWhileItWaits) {
  constexpr int HALL = 6, X = 3, Y = 3;
  ServerHarness server;
  ClockShiftControl clock{server};
  SmallDisks disks(server, {"smaps"});
  server.set_environment("DREL_REPORT_WRITES", "1");
  spit(server.path("sdat/dms.txt"), "testdm\n");
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> dora = enter_new(server, "Dora", "testdm");
  ASSERT_TRUE(dora);
  // The first line that begins with `head`; "" when none came.
  const auto line_starting = [&](const std::string& head) {
    std::string line;
    while (dora->receive(line))
      if (line.rfind(head, 0) == 0) return line;
    return std::string();
  };
  // She is sent there and arrives as her client would follow: the level's line.
  const auto go = [&](int level, int x, int y) {
    const std::string where = std::to_string(level) + " " + std::to_string(x) + " " + std::to_string(y);
    dora->send("T /tele " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(level));
    EXPECT_TRUE(hears(*dora, "L " + where)) << where;
    dora->send("^ f " + where);
    return line_starting("K 0 ");
  };
  const auto fill = [&](int tile) {
    dora->send("T /tf 2 2 " + std::to_string(tile));
    return hears(*dora, "M 4 tiles(s) set.");
  };
  // The level's file as her client asks for it: the line that announces it, and its bytes.
  const auto fetch = [&](std::string& header) {
    dora->send("L " + std::to_string(HALL));
    header = line_starting("FILE ");
    return pull_file(*dora, true);
  };
  const std::string written = "written behind the loop: smaps/lvl006.map";

  go(HALL, X, Y);
  ASSERT_TRUE(fill(95));
  EXPECT_TRUE(server.wait_for_log(written)) << server.log();
  EXPECT_EQ(0, server.count_in_log("written on the loop: smaps/lvl006.map")) << server.log();
  if (!disks.ok()) GTEST_SKIP() << "no file systems of the test's own on this machine";

  disks.read_only(true);
  ASSERT_TRUE(fill(42));
  ASSERT_TRUE(server.wait_for_log("cannot save: ")) << server.log();
  std::string header;
  const std::string sent = fetch(header);
  char expected_header[64];
  std::snprintf(expected_header, sizeof expected_header, "FILE cmaps/lvl006.map %x 1", reference_crc(sent));
  EXPECT_EQ(expected_header, header);
  // Read as the client reads its copy, the tile known to it.
  SavedGlobal<Tiles> tiles(tiledata);
  tiledata.map_tiles[42].gfx_tile = 42;
  CMap level;
  ASSERT_EQ(0, level.read_level_bytes(sent)) << sent;
  for (int x = X; x < X + 2; ++x)
    for (int y = Y; y < Y + 2; ++y) EXPECT_EQ(42, level.get_tile(x, y)) << x << "," << y;

  // Unloaded and loaded again while the file still waits: the same level, the same checksum.
  go(1, 20, 8);
  dora->send("T /unloadmap 6");
  ASSERT_TRUE(hears(*dora, "M unload map; rc=0")) << server.log();
  char checksum[16];
  std::snprintf(checksum, sizeof checksum, " %x ", reference_crc(sent));
  const std::string entered = go(HALL, X, Y);
  EXPECT_NE(std::string::npos, entered.find(checksum)) << entered << " for " << checksum;
  dora->send("T /st");
  EXPECT_TRUE(hears(*dora, "M tilenum=42")) << "the level loaded holds the new tiles";
  EXPECT_EQ(sent, fetch(header));

  const int landed = server.count_in_log(written);
  disks.read_only(false);
  ASSERT_TRUE(clock.advance(6000));
  ASSERT_TRUE(server.wait_for_log_count(written, landed + 1)) << server.log();
  EXPECT_EQ(sent, slurp(server.path("smaps/lvl006.map")));
}

// A new character is told he is in the game only once his file is on disk, and the game
// goes on while it is not: with his folder read-only Nell waits unanswered while Dora plays
// (her client is of a version that would take any line for the reply); once the disk takes
// the file he is in, and the file is there.
TEST(NewCharacterLogin, HeIsInTheGameOnlyOnceHisFileIsOnDisk) {
  ServerHarness server;
  ClockShiftControl clock{server};
  SmallDisks disks{server, {"splayers"}};
  if (!disks.ok()) GTEST_SKIP() << "no file systems of the test's own on this machine";
  server.remove_spawners(TOWN);
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> dora = enter_at(server, "Dora", 1, 24, 15);
  ASSERT_TRUE(dora);
  disks.read_only(true);

  TestClient nell;
  ask_to_make_nell(server, nell);
  if (HasFatalFailure()) return;
  // Dora's question is answered in a pass after the one that found the save failed: any
  // answer to Nell sent then has reached her socket by now.
  ask(*dora, {}, TOWN, 24, 15);
  std::string line;
  EXPECT_FALSE(nell.receive(line, 0)) << "told before his file is on disk: " << line;
  EXPECT_FALSE(fs::exists(server.path("splayers/Nell.plr")));
  // Past the time a connection has to log in (the players' timer counts a second on each
  // pass that finds the clock a second on, and each question takes a pass at least): still
  // waiting, not dropped.
  for (int second = 0; second <= SECONDS_TO_ENTER + 1; ++second) {
    ASSERT_TRUE(clock.advance(1000));
    ask(*dora, {}, TOWN, 24, 15);
  }
  EXPECT_FALSE(nell.receive(line, 0)) << line;
  EXPECT_FALSE(nell.closed());

  disks.read_only(false);
  ASSERT_TRUE(clock.advance(6000));
  ASSERT_TRUE(nell.receive(line)) << server.log();
  EXPECT_EQ("C0", line);
  EXPECT_TRUE(fs::exists(server.path("splayers/Nell.plr")));
  StartOfGame start;
  EXPECT_TRUE(nell.read_start_of_game(start)) << server.log();
}

// The new character's link to his account and his file land together: with etc/ full or
// read-only neither is written and Nell waits; once the disk takes them she is in, leaves,
// and logs in again.
class NewCharacterLink : public ::testing::TestWithParam<Fault> {};

TEST_P(NewCharacterLink, LandsWithHisFile) {
  ServerHarness server;
  ClockShiftControl clock{server};
  SmallDisks disks{server, {"etc"}};
  if (!disks.ok()) GTEST_SKIP() << "no file systems of the test's own on this machine";
  server.remove_spawners(TOWN);
  ASSERT_TRUE(server.start_listening()) << server.log();
  if (GetParam() == Fault::FullDisk)
    disks.fill();
  else
    disks.read_only(true);

  TestClient nell;
  ask_to_make_nell(server, nell);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(fs::exists(server.path("splayers/Nell.plr")));
  EXPECT_EQ(std::string::npos, slurp(server.path("etc/accounts.txt")).find("Nell"));

  if (GetParam() == Fault::FullDisk)
    disks.empty();
  else
    disks.read_only(false);
  ASSERT_TRUE(clock.advance(6000));
  std::string line;
  ASSERT_TRUE(nell.receive(line)) << server.log();
  ASSERT_EQ("C0", line);
  StartOfGame start;
  ASSERT_TRUE(nell.read_start_of_game(start)) << server.log();
  nell.send("q");
  ASSERT_TRUE(server.wait_for_log("Nell (id=")) << server.log();
  EXPECT_NE(std::string::npos, slurp(server.path("etc/accounts.txt")).find("\ntester2:Nell\n"));
  EXPECT_TRUE(enter_again(server, "Nell", "tester2")) << server.log();
}

INSTANTIATE_TEST_SUITE_P(Faults, NewCharacterLink, ::testing::Values(Fault::FullDisk, Fault::ReadOnly), fault_name);

// A server killed while neither could be written starts again without a trace of her: no
// file, no link, and her account may make her anew.
TEST(NewCharacterLogin, AKillBeforeHisFileAndLinkLandLeavesNeither) {
  ServerHarness server;
  SmallDisks disks{server, {"etc"}};
  if (!disks.ok()) GTEST_SKIP() << "no file systems of the test's own on this machine";
  server.remove_spawners(TOWN);
  ASSERT_TRUE(server.start_listening()) << server.log();
  disks.read_only(true);
  TestClient nell;
  ask_to_make_nell(server, nell);
  if (HasFatalFailure()) return;
  server.stop(SIGKILL);
  disks.read_only(false);

  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  EXPECT_FALSE(fs::exists(server.path("splayers/Nell.plr")));
  EXPECT_EQ(std::string::npos, slurp(server.path("etc/accounts.txt")).find("Nell"));
  EXPECT_TRUE(enter_new(server, "Nell", "tester2")) << server.log();
}

// The who's-online list is written every minute behind the loop. With etc/ full or
// read-only, minutes of failed writes put one line in the log, which names the cause; once
// the disk takes files again the next write lands, and the log says so with the count.
class WhosOnlineWhileNothingCanBeWritten : public ::testing::TestWithParam<Fault> {};

TEST_P(WhosOnlineWhileNothingCanBeWritten, TheFailureIsSaidOnceWithItsCause) {
  constexpr int MINUTES = 4;
  ServerHarness server;
  ClockShiftControl clock{server};
  SmallDisks disks{server, {"etc"}};
  if (!disks.ok()) GTEST_SKIP() << "no file systems of the test's own on this machine";
  server.remove_spawners(TOWN);
  // Each failed attempt is logged as well (the test counts them by it).
  server.set_environment("DREL_REPORT_WRITES", "1");
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> dora = enter_at(server, "Dora", 1, 24, 15);
  ASSERT_TRUE(dora);
  if (GetParam() == Fault::FullDisk)
    disks.fill();
  else
    disks.read_only(true);
  const std::string cause = std::strerror(GetParam() == Fault::FullDisk ? ENOSPC : EROFS);
  const std::string attempt = "failed behind the loop: etc/whosonline.txt (" + cause + ")";
  for (int minute = 1; minute <= MINUTES; ++minute) {
    ASSERT_TRUE(clock.advance(60000));
    ASSERT_TRUE(server.wait_for_log_count(attempt, minute)) << "minute " << minute << "\n" << server.log();
  }
  EXPECT_EQ(1, server.count_in_log("cannot write etc/whosonline.txt")) << server.log();
  EXPECT_EQ(1, server.count_in_log("world save: cannot write etc/whosonline.txt (" + cause + ")")) << server.log();

  if (GetParam() == Fault::FullDisk)
    disks.empty();
  else
    disks.read_only(false);
  ASSERT_TRUE(clock.advance(60000));
  const std::string landed = "world save: etc/whosonline.txt is written again, after ";
  ASSERT_TRUE(server.wait_for_log(landed)) << server.log();
  const std::string log = server.log();
  const int counted = std::atoi(log.c_str() + log.find(landed) + landed.size());
  EXPECT_EQ(server.count_in_log(attempt), counted) << "every failed attempt counted\n" << log;
  EXPECT_GE(counted, MINUTES);
  EXPECT_EQ(1, server.count_in_log("cannot write etc/whosonline.txt")) << log;
  EXPECT_EQ(0u, slurp(server.path("etc/whosonline.txt")).rfind("Dora", 0));
}

INSTANTIATE_TEST_SUITE_P(Faults, WhosOnlineWhileNothingCanBeWritten,
                         ::testing::Values(Fault::FullDisk, Fault::ReadOnly), fault_name);

// Dora gives Tam 5 gold and leaves, and the save point's rename of Tam's file fails (a
// folder stands in its name): Dora's new file is in place, the journal stands for Tam's.
class StandingJournal : public ::testing::Test {
 protected:
  static constexpr int DORA_X = 24, TAM_X = 23, ROW = 15;

  void SetUp() override {
    server.remove_spawners(TOWN);
    ASSERT_TRUE(server.start_listening()) << server.log();
    dora = enter_at(server, "Dora", 1, DORA_X, ROW);
    tam = enter_at(server, "Tam", 2, TAM_X, ROW);
    ASSERT_TRUE(dora && tam);
    // A first gift, saved at the minute: Tam's file holds it, so no save of older content
    // is under way any more.
    Goods his;
    count_player_file(slurp(tam_file()), his);
    give_gold();
    ASSERT_TRUE(clock.advance(60000));
    const std::string saved = "ITEM=00000100 " + std::to_string(his[GOLD] + 5) + "\n";
    ASSERT_NE(std::string::npos, server.file_once_holding("splayers/Tam.plr", saved).find(saved)) << server.log();
    before = saved_goods(server.dir());
    tam_after_first_gift = slurp(tam_file());
    // The second gift cannot be saved whole: a folder stands in Tam's file's name.
    give_gold();
    fs::remove(tam_file());
    fs::create_directories(tam_file() + "/in the way");
    dora->send("q");
    dora.reset();
    ASSERT_TRUE(server.wait_for_log("cannot save: rename of splayers/Tam.plr")) << server.log();
    ASSERT_TRUE(fs::exists(server.path("etc/save.journal")));
  }

  void give_gold() {
    // The pause between a player's drops: his timer counts it down a step a pass, however
    // far the clock went, so the drop is asked again while he is told to wait.
    std::deque<std::string> dropped;
    for (const int64_t until = platform::now_ms() + ServerHarness::DEFAULT_TIMEOUT_MS;;) {
      ASSERT_TRUE(clock.advance(3000));
      dropped = ask(*dora, {"d " + std::to_string(DORA_X) + " " + std::to_string(ROW) + " " + GOLD + " 5"}, TOWN,
                    DORA_X, ROW);
      if (!holds(dropped, "M You must wait 2 seconds between item drops!") || platform::now_ms() >= until) break;
      platform::sleep_ms(50);
    }
    const std::deque<std::string> got =
        ask(*tam, {"g " + std::to_string(DORA_X) + " " + std::to_string(ROW) + " 1 0"}, TOWN, TAM_X, ROW);
    ASSERT_TRUE(holds(got, "I 100 ")) << ::testing::PrintToString(got) << ::testing::PrintToString(dropped);
  }

  std::string tam_file() const { return server.path("splayers/Tam.plr"); }
  // What a repair by hand leaves: Tam's file as the first gift left it back in its place.
  void clear_the_way() {
    fs::remove_all(tam_file());
    spit(tam_file(), tam_after_first_gift);
  }
  std::vector<std::string> tam_temporaries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(server.path("splayers")))
      if (e.path().filename().string().rfind("Tam.plr.tmp", 0) == 0) out.push_back(e.path().string());
    return out;
  }

  ServerHarness server;
  ClockShiftControl clock{server};
  SmallDisks disks{server, {"splayers", "smaps", "etc"}};
  std::unique_ptr<TestClient> dora, tam;
  Goods before;
  std::string tam_after_first_gift;
};

// The next try, on a full disk, fails before any journal of its own: the standing one is
// not dropped, so after a kill (and the way cleared by hand) the start finishes it, and
// Tam has the gold Dora gave.
TEST_F(StandingJournal, ATryThatFailsEarlyNeverDropsIt) {
  if (!disks.ok()) GTEST_SKIP() << "no file systems of the test's own on this machine";
  disks.fill();
  ASSERT_TRUE(clock.advance(6000));
  ASSERT_TRUE(server.wait_for_log_count("cannot save: ", 2)) << server.log();
  tam.reset();
  server.stop(SIGKILL);
  clear_the_way();
  disks.empty();
  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  EXPECT_EQ(1, server.count_in_log("finished the save the server was writing when it last stopped")) << server.log();
  ASSERT_EQ(0, server.stop(SIGTERM)) << server.log();
  const Goods now = saved_goods(server.dir());
  EXPECT_EQ(before.at(GOLD), now.at(GOLD)) << "the gold Dora dropped is in Tam's file";
}

// A power cut took Tam's temporary with it (its name never reached the disk): the start
// cannot finish the batch and says so, keeping the journal, rather than take his old file
// for the new one. Without the journal, as the operator may choose, it starts.
TEST_F(StandingJournal, AMissingTemporaryStopsTheStartAndKeepsTheJournal) {
  tam.reset();
  server.stop(SIGKILL);
  const std::vector<std::string> temporaries = tam_temporaries();
  ASSERT_EQ(1u, temporaries.size());
  fs::remove(temporaries[0]);
  clear_the_way();
  const std::string journal = slurp(server.path("etc/save.journal"));
  server.remove_file("sv_log.txt");
  EXPECT_FALSE(server.start_listening());
  server.wait_exit();
  EXPECT_EQ(1, server.count_in_log("CANNOT START: the save the server was writing when it last stopped names a file "
                                   "whose new content is gone: splayers/Tam.plr"))
      << server.log();
  EXPECT_EQ(journal, slurp(server.path("etc/save.journal"))) << "kept as it was";

  server.remove_file("etc/save.journal");
  ASSERT_TRUE(server.start_listening()) << server.log();
  EXPECT_EQ(0, server.stop(SIGTERM)) << server.log();
}



}  // namespace
