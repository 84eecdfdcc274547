// The store of files waiting for the next save batch: what waits is read there first,
// what a batch committed leaves it, and a newer content handed over meanwhile stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/batch_commit.h"
#include "platform/directory.h"
#include "platform/state_store.h"
#include "tests/common/temp_dir.h"

namespace {

// Each test hands file contents and removals to the open store, takes them out as one batch,
// commits that batch to disk and reports the outcome with state_batch_done, which settles what
// still waits. Reads through the store are compared with slurp and file_exists, which show the
// disk alone. SetUp opens the store and TearDown closes it, so nothing waiting passes from one
// test to the next. The last test leaves the fixture out, so its calls reach the disk at once.
class StateStore : public ::testing::Test {
 protected:
  void SetUp() override { platform::open_state_store(); }
  void TearDown() override { platform::close_state_store(); }

  // Commits what the batch holds, as the save's thread does.
  bool commit(const platform::StateBatch& batch) {
    platform::BatchFailure failure;
    return platform::commit_batch(batch.files, dir.file("save.journal"), failure);
  }

  // Being a member, it is destroyed after TearDown, so the store is closed while the directory
  // object still exists. The journal is put beside the files it covers.
  TempDir dir;
};

TEST_F(StateStore, WhatWaitsIsReadFirstAndTheDiskIsUntouchedUntilTheBatch) {
  const std::string anna = dir.file("Anna.plr"), pet = dir.file("pet.txt");
  spit(anna, "old\n");
  spit(pet, "pet\n");
  EXPECT_TRUE(platform::save_state_file(anna, "new\n"));
  EXPECT_TRUE(platform::remove_state_file(pet));
  // A content may come as several shared pieces; they read back joined in order, here as "ITEM
  // a\nITEM b\n".
  EXPECT_TRUE(platform::save_state_parts(dir.file("lvl001.itm"), {std::make_shared<const std::string>("ITEM a\n"),
                                                                   std::make_shared<const std::string>("ITEM b\n")}));
  EXPECT_EQ("old\n", slurp(anna)) << "nothing is written yet";
  EXPECT_EQ("new\n", platform::read_state_file(anna).value_or("none"));
  EXPECT_FALSE(platform::read_state_file(pet).has_value()) << "it waits to go";
  EXPECT_FALSE(platform::state_file_exists(pet));
  EXPECT_TRUE(platform::state_file_exists(dir.file("lvl001.itm")));
  EXPECT_EQ("ITEM a\nITEM b\n", platform::read_state_file(dir.file("lvl001.itm")).value_or("none"));
  // The folder is passed with its slash and the name apart; asking for "anna.PLR" gives back the
  // spelling that was handed over, "Anna.plr".
  EXPECT_EQ(dir.file("Anna.plr"), platform::waiting_state_path_ignoring_case(dir.path() + "/", "anna.PLR").value_or(""));

  const platform::StateBatch batch = platform::take_state_batch();
  // The removal of pet.txt counts as an entry of the batch, beside the plain save and the one made
  // of parts.
  ASSERT_EQ(3u, batch.files.size());
  // Reporting failure leaves the three entries waiting, and the batch taken can still be committed
  // below.
  EXPECT_TRUE(platform::state_batch_done(batch, false).empty()) << "a batch not committed changes nothing";
  EXPECT_TRUE(platform::state_files_waiting());
  ASSERT_TRUE(commit(batch));
  EXPECT_EQ(3u, platform::state_batch_done(batch, true).size());
  EXPECT_FALSE(platform::state_files_waiting());
  EXPECT_EQ("new\n", slurp(anna));
  EXPECT_FALSE(platform::file_exists(pet));
  EXPECT_EQ("new\n", platform::read_state_file(anna).value_or("none")) << "read from the disk now";
}

TEST_F(StateStore, AContentHandedOverWhileABatchIsOnItsWayWaitsForTheNext) {
  const std::string anna = dir.file("Anna.plr");
  platform::save_state_file(anna, "first\n");
  const platform::StateBatch first = platform::take_state_batch();
  platform::save_state_file(anna, "second\n");
  ASSERT_TRUE(commit(first));
  // The disk holds "first" by now, yet the path is not settled: "second" replaced it after the
  // batch was taken, so reads must go on answering "second".
  EXPECT_TRUE(platform::state_batch_done(first, true).empty()) << "its newest content was not in the batch";
  EXPECT_EQ("second\n", platform::read_state_file(anna).value_or("none"));
  EXPECT_EQ(std::vector<std::string>{anna}, platform::waiting_state_paths());
}

TEST_F(StateStore, AnUnchangedContentIsNotHandedOverAgain) {
  const std::string kegs = dir.file("kegs.txt");
  platform::save_state_file(kegs, "keg 20\n", false, true);
  platform::StateBatch batch = platform::take_state_batch();
  ASSERT_TRUE(commit(batch));
  platform::state_batch_done(batch, true);
  // The same text as the one committed leaves nothing waiting, while "keg 17" below does. These
  // calls pass true as the last argument, which the other tests leave out.
  platform::save_state_file(kegs, "keg 20\n", false, true);
  EXPECT_FALSE(platform::state_files_waiting());
  platform::save_state_file(kegs, "keg 17\n", false, true);
  EXPECT_TRUE(platform::state_files_waiting());
}

TEST(StateStoreClosed, WritesAndReadsTheDiskDirectly) {
  TempDir dir;
  const std::string anna = dir.file("Anna.plr");
  // Holds only if the fixture's TearDown closed the store after earlier tests in the same process.
  ASSERT_FALSE(platform::state_store_open());
  EXPECT_TRUE(platform::save_state_file(anna, "direct\n"));
  EXPECT_EQ("direct\n", slurp(anna));
  EXPECT_FALSE(platform::state_files_waiting());
  EXPECT_TRUE(platform::remove_state_file(anna));
  EXPECT_FALSE(platform::file_exists(anna));
  // With no batch in between, a failed write shows at once in the return value.
  EXPECT_FALSE(platform::save_state_file(dir.file("no such folder/x"), "x"));
}

}  // namespace
