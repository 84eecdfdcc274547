// The server list file as the intro offers it.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/server_list.h"
#include "tests/common/saved_globals.h"
#include "tests/common/temp_dir.h"

namespace {

// Two of the seven lines survive. The others have no colon, four fields, a port with a letter
// behind it, a port one past 65535, or nothing at all. The first line's \r must not spoil its
// port.
TEST(ServerList, OnlyLinesOfThreeFieldsAndAPort) {
  const auto entries = parse_server_list(
      "Home:127.0.0.1:4242\r\n"
      "no colon at all\n"
      "Four:fields:here:1\n"
      "Bad port:host:42x\n"
      "Too big:host:65536\n"
      "Far away:game.example.org:28889\n"
      "\n");
  ASSERT_EQ(2u, entries.size());
  EXPECT_EQ("Home", entries[0].name);
  EXPECT_EQ("127.0.0.1", entries[0].host);
  EXPECT_EQ(4242, entries[0].port);
  EXPECT_EQ("game.example.org", entries[1].host);
}

TEST(ServerList, TheLocalServerComesLastAlsoWithoutAFile) {
  SavedGlobals saved;
  TempDir dir(true);
  load_server_list();
  ASSERT_EQ(1u, server_list.size());
  EXPECT_EQ("Local Host", server_list[0].name);
  EXPECT_EQ("localhost", server_list[0].host);
  EXPECT_EQ(28889, server_list[0].port);

  std::filesystem::create_directories("dat");
  spit("dat/serverlist.txt", "Good:example.net:1000\nnone\nA:b:c:d\n");
  // The second load replaces the list: Good and the local server make two entries, where appending
  // to the first load would give three.
  load_server_list();
  ASSERT_EQ(2u, server_list.size());
  EXPECT_EQ("Good", server_list[0].name);
  EXPECT_EQ("Local Host", server_list[1].name);
  server_list.clear();
}

}  // namespace
