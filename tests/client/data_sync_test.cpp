// What follows the login, against a scripted peer: the data files the server sends ('Y',
// then 'Z' to reload them) and the inventory synchronisation ('h'). The peer sends what a
// handler will read before the handler runs, so the exchange needs no second thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "client/dispatch_state.h"
#include "client/initial_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/start_flags.h"
#include "common/config.h"
#include "common/data/spells.h"
#include "common/encoding.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/net/transfer.h"
#include "tests/client/dispatch_fixture.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Hands the opening line of each exchange to the dispatcher, with anything the handler will pull
// already queued at the peer, then checks the client's answers, the files under dat, the log and
// flags such as quit_flag and level_ready. The client asks for each further piece with "*" and
// closes with "**". A numbered transfer is then answered with the checksum line (try again), "Z"
// (ready to reload) or "q" (give up), while an inventory exchange sets the synced flag of the kind
// asked for.
class DataSync : public DispatchTest {
 protected:
  // The settings file is only named here. It exists once copy_run_data() has run, and
  // WithoutTheSharedSettingsTheProgramEnds depends on its absence.
  DataSync() {
    fs::create_directories("dat");
    common_config.set_file_name("dat/common.cfg");
  }

  // The next line the server sent, handled as the main loop would.
  void handle_next() {
    std::string l;
    // A failed ASSERT leaves this helper only: line() is skipped, but the calling test runs on.
    ASSERT_GE(net.sckRecv(0, l, true), 0);
    line(l);
  }
  static void copy_run_data() {
    // dat already exists, so the copy fills it rather than nesting a second dat inside.
    fs::copy(std::string(DREL_RUN_DIR) + "/dat", "dat", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  static std::string log() { return slurp("cl_log.txt"); }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(DataSync, AnIndexedTransferWritesNoOtherFile) {
  const std::string outside = "drel_evil_" + std::to_string(getpid());
  // Index 16 stands for dat/mobnames.txt. The names miss it by a parent folder, an absolute path,
  // another folder, another data file, an added letter and a second spelling of the same path.
  const std::string names[] = {"../" + outside, "/tmp/" + outside, "clientscripts/x.lua", "dat/spells.txt",
                               "dat/mobnames.txtx", "dat/../dat/mobnames.txt"};
  for (const std::string& name : names) {
    // Cleared each round, or the failures would add up to the limits that end the game.
    dispatch.data_file_errors = 0;
    dispatch.failed_data_files = 0;
    // The checksum is right, so only the name can cause the refusal.
    send_file_ahead(peer_, name, "evil bytes");
    // Waits behind the end mark: a piece left unread, or one read too many, would keep
    // handle_next() from showing "next".
    peer_.send("M next");
    line("Y 16");
    EXPECT_FALSE(fs::exists(name)) << name;
    EXPECT_FALSE(fs::exists("dat/mobnames.txt")) << name;
    EXPECT_EQ((Lines{"*", "*", "**", checksum_line()}), sent()) << name << ": pulled, dropped, asked for again";
    EXPECT_EQ(1, dispatch.data_file_errors) << name;
    EXPECT_FALSE(quit_flag);
    handle_next();
    EXPECT_EQ(Lines{"next"}, shown()) << name << ": the stream stays in step";
  }
  EXPECT_FALSE(fs::exists("/tmp/" + outside));
  EXPECT_TRUE(contains(log(), "refused file transfer to [../" + outside + "]"));
}

TEST_F(DataSync, ATransferWithoutItsFileNumberWritesNothing) {
  // The pieces are still pulled to the end mark, but no file is asked for again and no failure is
  // counted.
  for (const char* l : {"Y", "Y 21", "Y -1", "Y x"}) {
    send_file_ahead(peer_, "dat/mobnames.txt", "names");
    line(l);
    EXPECT_EQ((Lines{"*", "*", "**"}), sent()) << l << ": nothing answered";
    EXPECT_FALSE(fs::exists("dat/mobnames.txt")) << l;
  }
  EXPECT_EQ(0, dispatch.data_file_errors);
  EXPECT_TRUE(contains(log(), "problem transferring any old file"));
}

TEST_F(DataSync, AFileBrokenOnceIsAskedForAgainAndThenTheGameGoesOn) {
  copy_run_data();
  fs::remove("dat/mobnames.txt");
  // The false flips one bit of the checksum in the header; the content itself arrives whole.
  send_file_ahead(peer_, "dat/mobnames.txt", "Orc\nGoblin\n", false);
  line("Y 16");
  EXPECT_EQ((Lines{"*", "*", "**", checksum_line()}), sent());
  EXPECT_TRUE(contains(log(), "problem transferring data file"));
  EXPECT_FALSE(fs::exists("dat/mobnames.txt")) << "a file whose checksum fails is not kept";

  send_file_ahead(peer_, "dat/mobnames.txt", "Orc\nGoblin\n");
  line("Y 16");
  EXPECT_EQ((Lines{"*", "*", "**", "Z"}), sent());
  EXPECT_EQ("Orc\nGoblin\n", slurp("dat/mobnames.txt"));

  // False means the main loop goes on. The reload needs the other tables and the settings, hence
  // copy_run_data() above.
  EXPECT_FALSE(line("Z"));
  EXPECT_TRUE(level_ready);
  EXPECT_TRUE(data_ready);
  EXPECT_EQ(Lines{"i"}, sent());
  EXPECT_FALSE(quit_flag);
}

TEST_F(DataSync, AFileBrokenTwiceEndsTheGame) {
  for (int i = 0; i < 2; ++i) {
    send_file_ahead(peer_, "dat/mobnames.txt", "names", false);
    line("Y 16");
  }
  EXPECT_EQ((Lines{"*", "*", "**", checksum_line(), "*", "*", "**", "q"}), sent());
  EXPECT_TRUE(quit_flag);
  EXPECT_TRUE(contains(log(), "giving up on the xfer"));
}

TEST_F(DataSync, TheFifthFailureSinceConnectingEndsTheGame) {
  // Five different files fail once each, so the limit of two for one file is not reached; the
  // total is. Indexes 0 to 3 bring the checksum line, index 4 brings "q".
  for (int index = 0; index < 5; ++index) {
    send_file_ahead(peer_, shared_data_files[index], "x", false);
    line("Y " + std::to_string(index));
    EXPECT_EQ(index == 4, quit_flag) << index;
  }
  const Lines lines = sent();
  EXPECT_EQ("q", lines.back());
  EXPECT_EQ(4, std::count(lines.begin(), lines.end(), checksum_line()));
}

TEST_F(DataSync, TheReloadReadsTheTablesAndAsksForTheInventory) {
  copy_run_data();
  // Emptied first, so that rows found afterwards must come from the reload.
  spells.rows.clear();
  EXPECT_FALSE(line("Z"));
  EXPECT_FALSE(spells.rows.empty());
  EXPECT_EQ(1, display_.count("update_tile_gfx"));
  EXPECT_EQ(Lines{"i"}, sent());
  EXPECT_TRUE(level_ready && data_ready);
}

TEST_F(DataSync, WithoutTheSharedSettingsTheProgramEnds) {
  // True tells the caller to end the program.
  EXPECT_TRUE(line("Z"));
  EXPECT_TRUE(sent().empty());
  EXPECT_FALSE(level_ready || data_ready);
  EXPECT_TRUE(contains(log(), "failed to reload common config"));
}

TEST_F(DataSync, TheCarriedItemsAreRebuiltFromTheServersPieces) {
  inventory.add(Item(0x10), 1);
  const Item banked = put_in_bank(Item(0x11));
  inventory.add(banked, 4);
  // Entries are item@quantity, both in hex: "2c@10" is 16 of item 0x2c.
  peer_.send(deflate("1a@2:1b@1:"));
  peer_.send(deflate("2c@10::1d@1:"));  // an empty entry ends its piece
  peer_.send("EI");
  line("h 0");
  // Three "*" for the two pieces and the EI, then "^ i", which asks where the player is.
  EXPECT_EQ((Lines{"*", "*", "*", "**", "^ i"}), sent());
  EXPECT_EQ(2, inventory.get_qty(Item(0x1a)));
  EXPECT_EQ(1, inventory.get_qty(Item(0x1b)));
  EXPECT_EQ(16, inventory.get_qty(Item(0x2c)));
  EXPECT_EQ(0, inventory.get_qty(Item(0x1d)));
  EXPECT_EQ(0, inventory.get_qty(Item(0x10)));
  EXPECT_EQ(4, inventory.get_qty(banked)) << "the bank is another kind";
  EXPECT_TRUE(inventory_synced);
  EXPECT_FALSE(bank_synced);
}

TEST_F(DataSync, TheBankAloneInTheGameAndAnEmptyAnswer) {
  in_game = true;
  inventory.add(Item(0x10), 1);
  inventory.add(put_in_bank(Item(0x11)), 4);
  peer_.send(deflate(put_in_bank(Item(0x12)).str() + "@3:"));
  peer_.send("EI");
  line("h 1");
  EXPECT_EQ((Lines{"*", "*", "**"}), sent()) << "no question where the player is once in the game";
  EXPECT_EQ(1, inventory.get_qty(Item(0x10)));
  EXPECT_EQ(0, inventory.get_qty(put_in_bank(Item(0x11))));
  EXPECT_EQ(3, inventory.get_qty(put_in_bank(Item(0x12))));
  EXPECT_TRUE(bank_synced);

  // EI with no piece before it is a full answer: the carried items are emptied, not left as they
  // were.
  peer_.send("EI");
  line("h");
  EXPECT_EQ(0, inventory.get_qty(Item(0x10))) << "no number: the carried items";
  // Counts entries, not quantities: the three banked 0x12 are one entry.
  EXPECT_EQ(1, inventory.count);
}

TEST_F(DataSync, TheSyncReadsABatchThatArrives) {
  // The sync takes EI out of the batch and leaves the line behind it queued for the main loop.
  peer_.send(batch_of({"EI", "M after"}));
  line("h 0");
  EXPECT_TRUE(inventory_synced);
  EXPECT_EQ(Lines{"M after"}, dispatch.grouped_messages);
}

TEST_F(DataSync, ALostConnectionEndsTheGame) {
  peer_.close();
  line("h 0");
  EXPECT_EQ(Lines{"Failed to sync inventory; please reconnect."}, shown());
  EXPECT_TRUE(quit_flag);
  EXPECT_FALSE(inventory_synced);
}

}  // namespace
