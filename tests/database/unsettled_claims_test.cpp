// Goods claimed from the database while the save that would hold them is not on disk, and
// a ledger of receipts damaged on disk, through the real drelsv: a claim is not settled
// before the batch holding its gift is on disk (the saves fail meanwhile: a folder stands in
// the place of Tam's file); a new character's save in the pass after a claim carries the
// claim's receipt with whatever file holds its gift, so a kill before the next save point
// gives nothing twice; and a line of etc/receipts.txt that cannot be read (cut short,
// overwritten) leaves the claim it may hold claimed, named in the log, neither undone
// (its item would be given again) nor settled, across restarts.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/database/goods_everywhere.h"
#include "tests/database/server_with_database.h"
#include "tests/server/real_server_entry.h"

// A namespace of its own: the file shares its batch with others that name their items and
// log lines alike.
namespace unsettled_claims {
namespace {

namespace fs = std::filesystem;

const char* const MAIL_ITEM = "6";
constexpr const char* SETTLED = "The moves of goods that earlier runs left are settled.";
constexpr const char* GIFT = "You have received a priority item";

class UnsettledClaims : public ServerWithDatabase {
 protected:
  void SetUp() override {
    ServerWithDatabase::SetUp();
    if (HasFatalFailure()) return;
    use_clock_shift();
    ASSERT_TRUE(server.start_listening()) << server.log();
    ASSERT_TRUE(make_away_character(server, "Anna", "tester1"));
    ASSERT_TRUE(make_away_character(server, "Tam", "tester2"));
    ASSERT_EQ(0, server.stop(SIGTERM)) << server.log();
    server.remove_file("sv_log.txt");
    tam_file = slurp(server.path("splayers/Tam.plr"));
  }

  // A priority mail of two of the item for Anna; its attachment's number.
  static int put_mail(int mail) {
    const std::string nr = std::to_string(mail);
    EXPECT_TRUE(test_mariadb().exec("insert into mail (mailNr, mailTo, mailFrom, mailServer, mailPriority) values (" +
                                    nr + ", 'Anna', 'Ola', 'T1', 1)"));
    EXPECT_TRUE(test_mariadb().exec("insert into attachment (attMailNr, attItem, attQty) values (" + nr + ", '" +
                                    MAIL_ITEM + "', '2')"));
    return std::stoi(test_mariadb().value("select max(attNr) from attachment"));
  }
  static std::string receipt_of(int attachment) {
    return test_mariadb().value("select receipt from moveReceipt where kind='mail' and rowNr=" +
                                std::to_string(attachment));
  }
  int64_t mail_items() { return goods_everywhere(server)[goods_key(MAIL_ITEM)]; }

  // Anna and Tam in the game, then every save fails from the minute's on: a folder stands
  // in the place of Tam's file. Then a mail is put for Anna, and claimed in the next
  // minute, a few passes after its save was tried again: its number.
  int play_while_saves_fail() {
    anna = enter_again(server, "Anna", "tester1");
    tam = enter_again(server, "Tam", "tester2");
    EXPECT_TRUE(anna && tam);
    if (!anna || !tam) return 0;
    fs::remove(server.path("splayers/Tam.plr"));
    fs::create_directories(server.path("splayers/Tam.plr/in the way"));
    advance_clock(MINUTE_MS);
    EXPECT_TRUE(server.wait_for_log("cannot save: rename of splayers/Tam.plr")) << server.log();
    const int attachment = put_mail(1);
    advance_clock(MINUTE_MS);  // the mail is looked for at her seventh second of each minute
    EXPECT_TRUE(wait_for_line(*anna, GIFT)) << server.log();
    return attachment;
  }
  // What a person mending the folder leaves: Tam's file as it was.
  void clear_the_way() {
    fs::remove_all(server.path("splayers/Tam.plr"));
    spit(server.path("splayers/Tam.plr"), tam_file);
  }

  // Started again after a kill: it settles what the dead one left, and stops.
  void restart_and_stop() {
    anna.reset();
    tam.reset();
    server.set_environment("DREL_CRASH_AT", "");
    logs += server.log();
    server.remove_file("sv_log.txt");
    ASSERT_TRUE(server.start_listening()) << server.log();
    EXPECT_TRUE(server.wait_for_log(SETTLED)) << server.log();
    EXPECT_EQ(0, server.stop(SIGTERM)) << server.log();
    logs += server.log();
  }

  std::string tam_file;
  std::unique_ptr<TestClient> anna, tam;
  std::string logs;
};

// The saves fail while Anna's mail is claimed: the claim's receipt stands in the database
// however many seconds of settling pass, and after a kill and a restart with the way clear
// the item is in her file or waiting in the database, once.
TEST_F(UnsettledClaims, AClaimIsNotSettledBeforeTheSaveHoldingItsGiftIsOnDisk) {
  ASSERT_TRUE(server.start_listening()) << server.log();
  const int attachment = play_while_saves_fail();
  ASSERT_FALSE(HasFailure());
  const std::string receipt = receipt_of(attachment);
  ASSERT_FALSE(receipt.empty());
  // Seconds in which the receipts due are settled, each followed by a line whose answer
  // waits behind the database's work of that second.
  for (int second = 0; second < 3; ++second) {
    advance_clock(1000);
    for (int line = 0; line < 2; ++line) {
      anna->send("T /ignore");
      ASSERT_TRUE(wait_for_line(*anna, "ignore list")) << server.log();
    }
  }
  EXPECT_EQ(receipt, receipt_of(attachment)) << server.log();
  EXPECT_EQ(0, server.count_in_log("settled: mail")) << server.log();

  server.stop(SIGKILL);
  clear_the_way();
  restart_and_stop();
  EXPECT_EQ(2, mail_items()) << logs;
}

// Anna's mail is claimed while the saves fail, she leaves (her file, with the item, waits
// in the store) and, the way cleared, Cid is made: his file goes to disk at once, with
// whatever waits. The server is killed at the first write of the first batch that holds
// the claim's receipt: the item is in Anna's file or waiting in the database, once.
TEST_F(UnsettledClaims, ANewCharacterMadeWhileAClaimWaitsCarriesItsReceipt) {
  server.set_environment("DREL_CRASH_AT", "receipt save:1");
  ASSERT_TRUE(server.start_listening()) << server.log();
  play_while_saves_fail();
  ASSERT_FALSE(HasFailure());
  anna->send("q");
  std::string line;
  while (anna->receive(line)) {
  }
  ASSERT_TRUE(anna->closed()) << "her leave is done";
  clear_the_way();
  TestClient cid;
  cid.log_in(server.port(), new_warrior("tester3", "tester3-pw", "Cid"));
  // Killed at its crash point: in Cid's save, or in the save point after it should that
  // one not carry the receipt. (Only a machine so slow that the failed save was tried again
  // before Cid came, gathering the receipt, leaves it running: then it is killed here.)
  server.wait_exit();
  server.stop(SIGKILL);
  restart_and_stop();
  EXPECT_EQ(2, mail_items()) << logs;
  EXPECT_EQ(count_lines_holding(logs, "undone: mail") + count_lines_holding(logs, "settled: mail"), 1) << logs;
}

// The ledger holds Anna's claim (the database refused to settle it before the stop); then
// its line is damaged. The next start names the claim, leaves it as it stands and keeps it
// in the ledger, so that no later start undoes it either: her item is hers once.
TEST_F(UnsettledClaims, ADamagedLineOfTheLedgerLeavesItsClaimClaimed) {
  const struct {
    const char* damage;
    std::string (*apply)(const std::string& ledger, size_t line_at, size_t line_end);
  } damages[] = {
      {"cut short", [](const std::string& ledger, size_t at, size_t) { return ledger.substr(0, at + 9); }},
      {"overwritten",
       [](const std::string& ledger, size_t at, size_t end) { return ledger.substr(0, at) + std::string(end - at, '\0') + ledger.substr(end); }},
  };
  int64_t given = 0;
  std::vector<std::string> held;
  for (size_t round = 0; round < std::size(damages); ++round) {
    SCOPED_TRACE(damages[round].damage);
    const int attachment = put_mail(static_cast<int>(round) + 1);
    ASSERT_TRUE(test_mariadb().exec("create trigger keep_receipts before delete on moveReceipt for each row "
                                    "signal sqlstate '45000' set message_text='kept'"))
        << test_mariadb().error();
    ASSERT_TRUE(server.start_listening()) << server.log();
    anna = enter_again(server, "Anna", "tester1");
    ASSERT_TRUE(anna);
    advance_clock(8000);  // the mail comes at her seventh second
    ASSERT_TRUE(wait_for_line(*anna, GIFT)) << server.log();
    given += 2;
    const std::string receipt = receipt_of(attachment);
    const std::string line = "in\t" + receipt + "\tmail\t" + std::to_string(attachment) + "\n";
    ASSERT_NE(std::string::npos, server.file_once_holding("etc/receipts.txt", line).find(line)) << server.log();
    anna.reset();
    EXPECT_EQ(0, server.stop(SIGTERM)) << server.log();
    ASSERT_TRUE(test_mariadb().exec("drop trigger keep_receipts"));
    logs += server.log();
    server.remove_file("sv_log.txt");

    const std::string ledger = slurp(server.path("etc/receipts.txt"));
    const size_t at = ledger.find(line);
    ASSERT_NE(std::string::npos, at) << ledger;
    spit(server.path("etc/receipts.txt"), damages[round].apply(ledger, at, at + line.size() - 1));
    held.push_back(receipt);

    // Twice: the second start reads the ledger the first wrote.
    for (int start = 0; start < 2; ++start) {
      ASSERT_TRUE(server.start_listening()) << server.log();
      EXPECT_TRUE(server.wait_for_log(SETTLED)) << server.log();
      for (const std::string& r : held) EXPECT_EQ(1, server.count_in_log("receipt " + r + " left claimed")) << server.log();
      const std::string held_line = "held\t" + receipt + "\tmail\t" + std::to_string(attachment) + "\n";
      EXPECT_NE(std::string::npos, server.file_once_holding("etc/receipts.txt", held_line).find(held_line))
          << server.log();
      EXPECT_EQ(0, server.stop(SIGTERM)) << server.log();
      logs += server.log();
      server.remove_file("sv_log.txt");
      EXPECT_EQ(receipt, receipt_of(attachment)) << "still claimed";
      EXPECT_EQ(given, mail_items()) << logs;
    }
  }
  EXPECT_EQ(0, count_lines_holding(logs, "undone: mail")) << logs;
}

}  // namespace
}  // namespace unsettled_claims
