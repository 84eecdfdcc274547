#include <gtest/gtest.h>

#include "common/config.h"
#include "net_fixture.h"
#include "platform/random.h"

namespace {

using nettest::NetTest;

class ScrambleTest : public NetTest {};

TEST_F(ScrambleTest, PassThroughPayloadsAreTheirOwnBody) {
  for (std::string p : {std::string(1, '\x06'), std::string(1, '\x15'), std::string("C1")}) {
    EXPECT_EQ(server.scramble(p, 0), p);
    EXPECT_EQ(server.unscramble(p, 0), p);
  }
  EXPECT_EQ(build_frame(std::string(1, '\x06')), std::string("\x01" "0001\x02\x06\x04", 8));
  std::string c10 = server.scramble("C10", 0);
  EXPECT_NE(c10, "C10");
  EXPECT_EQ(server.unscramble(c10, 0), "C10");
}

TEST_F(ScrambleTest, RoundTripsAnyBytesAndNeverPutsNulInTheBody) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  const std::string cases[] = {"", "x", "xx0x", std::string("\0\0x\0", 4), "hello world", all,
                               std::string(5000, 'x'), std::string(5000, '\0')};
  platform::seed_random(1234);
  for (const std::string& payload : cases) {
    for (int round = 0; round < 20; ++round) {
      std::string body = server.scramble(payload, 0);
      EXPECT_EQ(body.find('\0'), std::string::npos);
      ASSERT_GE(body.size(), 9u);
      for (int i = 0; i < 7; ++i) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(body[i])));
      // A fresh slot each time, so the replay check cannot interfere.
      Socket receiver(1);
      EXPECT_EQ(receiver.unscramble(body, 0), payload);
    }
  }
  EXPECT_EQ(log_text(), "");
}

TEST_F(ScrambleTest, ScrambledBodyFollowsTheWireFormat) {
  // Worked out apart from the code: the draws from the seed give K (high byte, then low
  // byte) and three filler digits; payload and "%02x" checksum are XORed with the built-in
  // key whose bytes are XORed with K's low byte; NUL and 'x' are escaped. From seed 47,
  // K = 0xc07e with fillers 6, 4, 8, and one byte comes out as 'x'; from seed 75,
  // K = 0x1b1a with fillers b, 1, 0, and one byte comes out as NUL.
  struct Case {
    uint32_t seed;
    std::string body;
  } cases[] = {
      {47, "c60478exx/!;d@#e\""},
      {75, std::string("1bb110a\x1cKE_x0$G\x01" "F", 17)},
  };
  for (const Case& c : cases) {
    platform::seed_random(c.seed);
    EXPECT_EQ(c.body, server.scramble("M hello", 0)) << c.seed;
    EXPECT_EQ("M hello", server.unscramble(c.body, 0)) << c.seed;
  }
  EXPECT_EQ(std::string(DEFAULT_SCRAMBLE_KEY).size(), 45u);
}

// The key is kept between packets; a change by set, erase or a reload of the file is used
// by the very next packet.
TEST_F(ScrambleTest, ConfiguredKeyIsUsedByBothSides) {
  platform::seed_random(5);
  const Config shared = common_config;
  common_config.set("scramble_key", "another key of any printable length");
  std::string body = server.scramble("M hello there", 0);
  EXPECT_EQ(server.unscramble(body, 1), "M hello there");
  common_config.erase("scramble_key");
  EXPECT_EQ(server.unscramble(body, 2), "") << "a body made with one key is refused under another";
  EXPECT_EQ(server.unscramble(server.scramble("M hi", 0), 3), "M hi");

  body = server.scramble("M hello again", 0);
  spit(dir + "/common.cfg", "scramble_key=the key the file gives\n");
  common_config.set_file_name(dir + "/common.cfg");
  ASSERT_EQ(0, common_config.load());
  EXPECT_EQ(current_scramble_key(), "the key the file gives");
  EXPECT_EQ(server.unscramble(body, 4), "") << "made under the built-in key before the reload";
  EXPECT_EQ(server.unscramble(server.scramble("M hi", 0), 0), "M hi");
  common_config = shared;
  EXPECT_EQ(current_scramble_key(), DEFAULT_SCRAMBLE_KEY);
}

TEST_F(ScrambleTest, ShortBodiesAreRefusedWithoutReadingPastTheEnd) {
  for (std::string body : {std::string(""), std::string("1"), std::string("1234567"), std::string("12345678"),
                           std::string("x"), std::string("xxxxxxx")}) {
    EXPECT_EQ(server.unscramble(body, 0), "") << body;
  }
  EXPECT_NE(log_text().find("impossibly short packet"), std::string::npos);
}

TEST_F(ScrambleTest, DamagedBodyIsRefusedAndLoggedByTheServerOnly) {
  platform::seed_random(99);
  std::string body = server.scramble("M secret", 0);
  std::string damaged = body;
  damaged[8] = static_cast<char>(damaged[8] == 'q' ? 'r' : 'q');
  EXPECT_EQ(server.unscramble(damaged, 0), "");
  EXPECT_NE(log_text().find("bad checksum on packet ["), std::string::npos);

  // A body that begins "C " (a login line that was never scrambled) is dropped quietly.
  std::string quiet = log_text();
  EXPECT_EQ(server.unscramble("C 1f acct hunter2 Hero x", 0), "");
  EXPECT_EQ(log_text(), quiet);

  Socket client(0);
  program_kind = PROGRAM_CLIENT;
  std::string before = log_text();
  EXPECT_EQ(client.unscramble(damaged, 0), "");
  EXPECT_EQ(log_text(), before);
}

TEST_F(ScrambleTest, ReplayedPacketsAreRefusedPerConnectionUntilFiveOthersPassed) {
  Socket s(1);
  ASSERT_EQ(s.sckListen(0, 5), 0);
  platform::seed_random(7);
  std::string body = s.scramble("M again", 0);
  EXPECT_EQ(s.unscramble(body, 1), "M again");
  EXPECT_EQ(s.unscramble(body, 1), "");
  std::string log = log_text();
  EXPECT_NE(log.find("HACK: duplicate key found! id=1 key=" + body.substr(0, 7)), std::string::npos);
  EXPECT_NE(log.find("HACK: pkt=[M again]"), std::string::npos);

  // Another connection keeps its own recent keys.
  EXPECT_EQ(s.unscramble(body, 2), "M again");

  // Five other accepted packets push the key out of connection 1's memory.
  int others = 0;
  for (int tries = 0; tries < 100 && others < 5; ++tries) {
    std::string other = s.scramble("M other", 0);
    if (other.substr(0, 7) == body.substr(0, 7)) continue;
    if (s.unscramble(other, 1) == "M other") ++others;
  }
  ASSERT_EQ(others, 5);
  EXPECT_EQ(s.recent_keys[1].size(), 5u);
  EXPECT_EQ(s.unscramble(body, 1), "M again");
}

TEST(Loggable, EscapesControlBytesMasksPasswordsAndCuts) {
  EXPECT_EQ(loggable(std::string("a\x01\n\\b", 5)), "a\\x01\\x0a\\x5cb");
  EXPECT_EQ(loggable("C 1f acct hunter2 Hero dmpass drel.exe ABCD x"),
            "C 1f acct ******* Hero ****** drel.exe ABCD x");
  EXPECT_EQ(loggable("M chat C 1 2 3 4 5"), "M chat C 1 2 3 4 5");
  // What follows the dungeon masters' command is its password: nothing of it shows, in
  // whatever case or place the command was typed.
  const struct {
    const char* line;
    const char* logged;
  } dm_lines[] = {{"T /setdm 1 hunter2", "T /setdm [hidden]"},
                  {"T /SetDM 1 hunter2;who", "T /SetDM [hidden]"},
                  {"T /who;setdm 1 hunter2", "T /who;setdm [hidden]"},
                  {"T /sudo setdm 1 hunter2\x01", "T /sudo setdm [hidden]"},
                  {"T /setd m 1 hunter2", "T /setd m 1 hunter2"}};
  for (const auto& c : dm_lines) {
    EXPECT_EQ(c.logged, loggable(c.line)) << c.line;
    EXPECT_EQ(std::string(c.line) != c.logged, may_hold_dm_password(c.line)) << c.line;
  }
  std::string longer(2000, 'a');
  std::string cut = loggable(longer);
  EXPECT_LT(cut.size(), 600u);
  EXPECT_NE(cut.find("(2000 bytes)"), std::string::npos);
}

}  // namespace

namespace {

TEST(ScrambleKey, BundledSettingMatchesTheBuiltInKey) {
  Config shared(std::string(DREL_TEST_DATA) + "/../../game/dat/common.cfg");
  ASSERT_EQ(shared.load(), 0);
  EXPECT_EQ(shared.get("scramble_key"), DEFAULT_SCRAMBLE_KEY);
  EXPECT_EQ(shared.get("scramble_key").size(), 45u);
}

}  // namespace
