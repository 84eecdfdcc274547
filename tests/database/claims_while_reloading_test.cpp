// Goods claimed in the database while the staff reload the settings, through the real
// drelsv: the receipt of every claim names this server (server_id), however the reloads
// and the claims fall, so that a start after a crash finds each of them its own to settle.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/random.h"
#include "tests/common/temp_dir.h"
#include "tests/database/server_with_database.h"

namespace {

// Settings a reload reads before it comes to server_id: the longer a reload takes, the
// longer the settings lack the server's id while it runs.
constexpr int PADDING_SETTINGS = 20000;
constexpr int ROWS_OF_EACH_KIND = 100;  // attachments and deliveries, for each character
const char* const CHARACTERS[] = {"Anna", "Bert", "Cara"};

// The tag of every receipt written while it stands, kept by a trigger of the database: the
// receipts themselves are deleted as they are settled.
class ReceiptTagRecord {
 public:
  ReceiptTagRecord() {
    ok_ = test_mariadb().exec("create table if not exists receipt_tags (server varchar(32), kind varchar(16))") &&
          test_mariadb().exec("delete from receipt_tags") &&
          test_mariadb().exec("create trigger receipt_tagged after insert on moveReceipt for each row "
                              "insert into receipt_tags values (new.server, new.kind)");
  }
  ~ReceiptTagRecord() {
    test_mariadb().exec("drop trigger if exists receipt_tagged");
    test_mariadb().exec("drop table if exists receipt_tags");
  }
  ReceiptTagRecord(const ReceiptTagRecord&) = delete;
  ReceiptTagRecord& operator=(const ReceiptTagRecord&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

class ClaimsWhileReloading : public ServerWithDatabase {
 protected:
  void SetUp() override {
    ServerWithDatabase::SetUp();
    server.remove_spawners();
    spit(server.path("sdat/dms.txt"), "testdm\n");
    std::string padding;
    for (int i = 0; i < PADDING_SETTINGS; ++i) padding += "padding" + std::to_string(i) + "=x\n";
    server.remove_setting("server_id");
    spit(server.path("server.cfg"), slurp(server.path("server.cfg")) + padding);
    server.set_setting("server_id", SERVER_ID);  // the last line
  }

  static void put_goods_for(const std::string& character, int first_mail) {
    std::string attachments, deliveries;
    for (int i = 0; i < ROWS_OF_EACH_KIND; ++i) {
      const int mail = first_mail + i / 50;
      if (i % 50 == 0)
        ASSERT_TRUE(test_mariadb().exec("insert into mail (mailNr, mailTo, mailFrom, mailServer, mailPriority) values (" +
                                        std::to_string(mail) + ", '" + character + "', 'Ola', 'T1', 1)"));
      attachments += std::string(i ? "," : "") + "(" + std::to_string(mail) + ", '177', '1')";
      deliveries += std::string(i ? "," : "") + "('" + character + "', 0, '177', 1, 'T1')";
    }
    ASSERT_TRUE(test_mariadb().exec("insert into attachment (attMailNr, attItem, attQty) values " + attachments));
    ASSERT_TRUE(test_mariadb().exec(
        "insert into delivery (delTo, delToIsAccount, delItem, delQty, delServer) values " + deliveries));
  }

  static int received() {
    return std::stoi(test_mariadb().value("select (select count(*) from attachment where attReceived=1) + "
                                          "(select count(*) from delivery where delReceived=1)"));
  }
};

TEST_F(ClaimsWhileReloading, EveryReceiptNamesTheServerWhileTheSettingsAreReloaded) {
  ReceiptTagRecord tags;
  ASSERT_TRUE(tags.ok()) << test_mariadb().error();
  int mail = 1;
  for (const char* character : CHARACTERS) {
    put_goods_for(character, mail);
    mail += ROWS_OF_EACH_KIND / 50;
  }
  const int total = 2 * ROWS_OF_EACH_KIND * static_cast<int>(std::size(CHARACTERS));
  use_clock_shift();
  ASSERT_TRUE(server.start_listening()) << server.log();
  ASSERT_TRUE(server.wait_for_log("Connected to the database")) << server.log();
  TestClient dora;
  ASSERT_TRUE(enter(dora, new_warrior("testdm", "testdm-pw", "Dora")));
  std::vector<std::unique_ptr<TestClient>> players;
  for (int i = 0; i < static_cast<int>(std::size(CHARACTERS)); ++i) {
    players.push_back(std::make_unique<TestClient>());
    const std::string account = "tester" + std::to_string(i + 1);
    ASSERT_TRUE(enter(*players.back(), new_warrior(account, account + "-pw", CHARACTERS[i])));
  }

  // Dora reloads the settings again and again, each reload once the one before is done,
  // while the players' mail is claimed: once a minute of the server's clock for each.
  std::atomic<bool> stop{false};
  std::atomic<int> reloads{0};
  std::thread reloading([&] {
    const platform::ThreadRandomStream own_stream(7);
    while (!stop) {
      dora.send("T /rc");
      if (!wait_for_line(dora, "crafting reloaded", 20000)) break;
      ++reloads;
    }
  });
  for (int round = 0; round < 200 && received() < total && server.running(); ++round) {
    advance_clock(10000);
    for (auto& p : players) EXPECT_TRUE(wait_until_heard(*p));
  }
  stop = true;
  reloading.join();

  EXPECT_TRUE(server.running()) << server.log();
  EXPECT_EQ(total, received()) << server.log();
  EXPECT_GT(reloads, 0);
  EXPECT_EQ(std::to_string(total), test_mariadb().value("select count(*) from receipt_tags"));
  EXPECT_EQ(std::vector<std::vector<std::string>>{}, test_mariadb().rows(
                                                        "select server, kind, count(*) from receipt_tags where "
                                                        "binary server <> 'T1' group by server, kind"))
      << "receipts another server's tag or none";
  std::printf("%d claims, %d reloads\n", total, reloads.load());
}

}  // namespace
