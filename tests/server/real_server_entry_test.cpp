// What a test is told when a player it asks for does not get into the game: the sixth new
// character an account makes in a minute is refused, and the test that asked for him ends
// there with the server's answer, instead of going on without a client.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"

namespace {

TEST(RealServerEntry, APlayerTheServerRefusesEndsTheTestWithTheServersAnswer) {
  ServerHarness server;
  server.remove_spawners();
  ASSERT_TRUE(server.start_listening()) << server.log();
  for (const char* name : {"Abel", "Bea", "Cato", "Dido", "Enno"}) enter_new(server, name, "tester1");

  ::testing::TestPartResultArray recorded;
  std::string thrown;
  {
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &recorded);
    try {
      enter_new(server, "Fynn", "tester1");
    } catch (const PlayerNotEntered& e) {
      thrown = e.what();
    }
  }
  EXPECT_EQ("Fynn of tester1 was refused: the server answered \"C8\"", thrown);
  ASSERT_EQ(1, recorded.size());
  EXPECT_TRUE(recorded.GetTestPartResult(0).failed());
  EXPECT_NE(std::string::npos, std::string(recorded.GetTestPartResult(0).message()).find("\"C8\""))
      << recorded.GetTestPartResult(0).message();
  EXPECT_TRUE(server.wait_for_log("New character Fynn refused: the account tester1 made 5 new characters in the last minute"))
      << server.log();
}

}  // namespace
