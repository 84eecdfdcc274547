// What a peer's lines add to the log: the budget of his account (or, before his login, of
// his address) of lines a minute of the server's clock, then one line once the minute has
// ended saying how many were left out; the next minute starts with the whole budget. The
// budget is the account's, whichever slot he speaks from, and the tables of budgets keep
// to their bound, each key's budget its own.
#include <gtest/gtest.h>

#include <string>

#include "common/log.h"
#include "common/utils.h"
#include "services/player_log_budget.h"
#include "tests/common/log_capture.h"
#include "tests/saved_global.h"
#include "world/creatures/player.h"

namespace {

constexpr int SLOT = 3, OTHER_SLOT = 1;
constexpr int64_t START = 1000;

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class PlayerLogBudget : public ::testing::Test {
 protected:
  PlayerLogBudget() {
    forget_log_budgets();
    curr_s = START;
    for (int slot : {SLOT, OTHER_SLOT}) {
      player_table[slot].account_name = "tester1";
      player_table[slot].ip = "10.0.0.7";
      player_table[slot].dm = false;
    }
  }
  ~PlayerLogBudget() override {
    forget_log_budgets();
    set_log_budget_keys(LOG_BUDGET_KEYS);
  }

  SavedGlobal<int64_t> clock_{curr_s};
  SavedGlobal<Player> slot_{player_table[SLOT]}, other_slot_{player_table[OTHER_SLOT]};
  LogCapture log_;
};

TEST_F(PlayerLogBudget, AMinuteKeepsItsBudgetAndTellsWhatItLeftOutOnceItHasEnded) {
  for (int i = 0; i < PLAYER_LOG_LINES_PER_MINUTE + 5; ++i) player_log(SLOT, "suspect line %d", i);
  EXPECT_EQ(PLAYER_LOG_LINES_PER_MINUTE, count_of(log_.text(), "suspect line"));
  curr_s = START + PLAYER_LOG_MINUTE_SECONDS - 1;
  close_player_log_minutes();
  player_log_text(SLOT, "suspect line late");
  EXPECT_EQ(0, count_of(log_.text(), "left out")) << "the minute has not ended";
  curr_s = START + PLAYER_LOG_MINUTE_SECONDS;
  close_player_log_minutes();
  EXPECT_EQ(1, count_of(log_.text(), "account tester1: 6 refused or suspect request lines left out of the log this minute"))
      << log_.text();
  close_player_log_minutes();
  EXPECT_EQ(1, count_of(log_.text(), "left out")) << "told once";
  EXPECT_EQ(0u, log_budget_count()) << "an ended minute leaves the table";
  player_log_text(SLOT, "suspect line of the next minute");
  EXPECT_EQ(1, count_of(log_.text(), "suspect line of the next minute"));
}

// A minute within its budget ends without a word; a line that comes after the minute has
// ended closes it first.
TEST_F(PlayerLogBudget, AMinuteEndsWhenTheNextLineComesAfterIt) {
  for (int i = 0; i < PLAYER_LOG_LINES_PER_MINUTE; ++i) player_log(SLOT, "suspect line %d", i);
  curr_s = START + PLAYER_LOG_MINUTE_SECONDS;
  close_player_log_minutes();
  EXPECT_EQ(0, count_of(log_.text(), "left out")) << "nothing was left out";
  curr_s = START;
  for (int i = 0; i < PLAYER_LOG_LINES_PER_MINUTE + 2; ++i) player_log(SLOT, "suspect line %d", i);
  curr_s = START + PLAYER_LOG_MINUTE_SECONDS;
  player_log_text(SLOT, "first of the next minute");
  const std::string text = log_.text();
  const size_t told = text.find("2 refused or suspect request lines left out");
  ASSERT_NE(std::string::npos, told) << text;
  EXPECT_LT(told, text.find("first of the next minute"));
}

// Every line written while the server handles a peer counts, whoever writes it; the lines
// of one account share its budget from any slot, and a slot taken anew (a new connection,
// a login again) finds the budget as it was left. Before his login a peer's lines count
// against his address, whose budget is its own.
TEST_F(PlayerLogBudget, TheBudgetIsTheAccountsOrTheAddressesNotTheSlots) {
  for (int i = 0; i < PLAYER_LOG_LINES_PER_MINUTE; ++i) {
    const PeerLogScope peer(i % 2 ? SLOT : OTHER_SLOT);
    writelog("any line %d", i);
  }
  player_table[SLOT].reset();
  player_table[SLOT].account_name = "TESTER1";
  player_log_text(SLOT, "after a new login");
  EXPECT_FALSE(log_.has("after a new login")) << "the account's minute is spent";
  writelog("the server's own line");
  EXPECT_TRUE(log_.has("the server's own line"));

  player_table[SLOT].account_name.clear();
  player_table[SLOT].ip = "10.0.0.7";
  for (int i = 0; i < ADDRESS_LOG_LINES_PER_MINUTE + 3; ++i) player_log(SLOT, "before the login %d", i);
  EXPECT_EQ(ADDRESS_LOG_LINES_PER_MINUTE, count_of(log_.text(), "before the login"));
  curr_s = START + PLAYER_LOG_MINUTE_SECONDS;
  close_player_log_minutes();
  EXPECT_TRUE(log_.has("address 10.0.0.7: 3 refused")) << log_.text();
  EXPECT_TRUE(log_.has("account tester1: 1 refused")) << log_.text();
}

// The records of an account's coming and going: within the minute's bytes, and past them
// only the first record of each further address or machine, up to their bound; the rest
// counted when the minute ends. A dungeon master's are all written.
TEST_F(PlayerLogBudget, RecordsPastTheirBytesAreCountedWhileNewMachinesAreWritten) {
  constexpr size_t RECORD = 1000;
  Player& p = player_table[SLOT];
  p.hdd = "M0";
  constexpr int WITHIN = static_cast<int>(RECORD_BYTES_PER_MINUTE / RECORD);
  int written = 0;
  for (int i = 0; i < 2 * WITHIN; ++i) written += take_record_line(SLOT, RECORD);
  EXPECT_EQ(WITHIN, written);
  p.ip = "10.0.0.8";
  EXPECT_TRUE(take_record_line(SLOT, RECORD)) << "a new address";
  EXPECT_FALSE(take_record_line(SLOT, RECORD)) << "the same again";
  for (size_t machine = 1; machine + 1 < RECORD_IDENTITIES_PER_MINUTE; ++machine) {
    p.hdd = "M" + std::to_string(machine);
    EXPECT_TRUE(take_record_line(SLOT, RECORD)) << p.hdd;
  }
  p.hdd = "one machine too many";
  EXPECT_FALSE(take_record_line(SLOT, RECORD));
  p.dm = true;
  EXPECT_TRUE(take_record_line(SLOT, RECORD)) << "the staff's";
  p.dm = false;
  EXPECT_FALSE(log_.has("left out")) << "the minute is open";
  curr_s = START + PLAYER_LOG_MINUTE_SECONDS;
  close_player_log_minutes();
  const std::string left_out = "account tester1: " + std::to_string(WITHIN + 2) +
                               " logins and leavings left out of the log this minute, 1 of them from further "
                               "addresses or machines";
  EXPECT_EQ(1, count_of(log_.text(), left_out)) << log_.text();
  EXPECT_TRUE(take_record_line(SLOT, RECORD)) << "a new minute";
}

// Rows added to the database: the account's budget a minute, from any of its slots; past
// it refused (and counted when the minute ends) until the next minute.
TEST_F(PlayerLogBudget, DatabaseRowsKeepToTheAccountsBudgetAMinute) {
  for (int i = 0; i < DATABASE_ROWS_PER_MINUTE; ++i) EXPECT_TRUE(take_database_row(i % 2 ? SLOT : OTHER_SLOT)) << i;
  EXPECT_FALSE(take_database_row(SLOT));
  EXPECT_FALSE(take_database_row(OTHER_SLOT));
  curr_s = START + PLAYER_LOG_MINUTE_SECONDS;
  close_player_log_minutes();
  EXPECT_TRUE(log_.has("account tester1: 2 requests for database rows refused this minute")) << log_.text();
  EXPECT_TRUE(take_database_row(SLOT));
}

// A dungeon master's lines are the record of what he did: they are never held back.
TEST_F(PlayerLogBudget, TheStaffsLinesAreAllWritten) {
  player_table[SLOT].dm = true;
  for (int i = 0; i < PLAYER_LOG_LINES_PER_MINUTE + 5; ++i) player_log(SLOT, "staff line %d", i);
  EXPECT_EQ(PLAYER_LOG_LINES_PER_MINUTE + 5, count_of(log_.text(), "staff line"));
}

// Past the table's bound every key still has a budget of its own: one that spent its lines,
// its speech and its dungeon-master tries costs no other key anything, however many keys
// came before them, and the table keeps to its bound.
TEST_F(PlayerLogBudget, NoTwoKeysShareABudgetPastTheTablesBound) {
  Player& p = player_table[SLOT];
  for (size_t i = 0; i < LOG_BUDGET_KEYS + 10; ++i) {
    p.account_name = "many" + std::to_string(i);
    player_log_text(SLOT, "one line");
  }
  EXPECT_EQ(static_cast<int>(LOG_BUDGET_KEYS + 10), count_of(log_.text(), "one line"));
  EXPECT_EQ(LOG_BUDGET_KEYS, log_budget_count());

  p.account_name = "spender";
  for (int i = 0; i < PLAYER_LOG_LINES_PER_MINUTE + 1; ++i) player_log_text(SLOT, "spent line");
  for (int i = 0; i < PLAYER_CHAT_LINES_PER_MINUTE + 1; ++i) take_chat_line(SLOT, 10);
  for (int i = 0; i < DM_PASSWORD_TRIES_PER_ACCOUNT_MINUTE; ++i) count_wrong_dm_password(SLOT);
  ASSERT_FALSE(may_try_dm_password(SLOT));
  for (const char* other : {"newcomer", "many0", "many1033"}) {
    p.account_name = other;
    player_log_text(SLOT, std::string("line of ") + other);
    EXPECT_TRUE(log_.has(std::string("line of ") + other));
    EXPECT_TRUE(take_chat_line(SLOT, 10)) << other;
    EXPECT_TRUE(may_try_dm_password(SLOT)) << other;
  }
  EXPECT_EQ(PLAYER_LOG_LINES_PER_MINUTE, count_of(log_.text(), "spent line"));
  EXPECT_EQ(LOG_BUDGET_KEYS + 1, log_budget_count()) << "the accounts' bound, and the one address";
}

// A peer coming from more addresses than the table holds crowds out addresses only, the one
// used longest ago first: an account's budget stays spent, and so does the budget of the
// address used last; the address crowded out had its minute ended early, what it left out
// told, and starts a whole minute again.
TEST_F(PlayerLogBudget, AFloodOfAddressesCrowdsOutTheAddressUsedLongestAgoAndNoAccount) {
  constexpr size_t KEYS = 8;
  set_log_budget_keys(KEYS);
  Player& p = player_table[SLOT];
  for (int i = 0; i < DM_PASSWORD_TRIES_PER_ACCOUNT_MINUTE; ++i) count_wrong_dm_password(SLOT);
  ASSERT_FALSE(may_try_dm_password(SLOT));

  p.account_name.clear();
  const auto spend_address = [&](const std::string& ip) {
    p.ip = ip;
    for (int i = 0; i < ADDRESS_LOG_LINES_PER_MINUTE + 1; ++i) player_log_text(SLOT, "from " + ip);
  };
  spend_address("10.1.0.1");
  for (size_t i = 2; i <= 3 * KEYS; ++i) {
    p.ip = "10.1.0." + std::to_string(i);
    player_log_text(SLOT, "flood line");
  }
  spend_address("10.1.0.200");
  EXPECT_LE(log_budget_count(), 2 * KEYS);
  EXPECT_TRUE(log_.has("address 10.1.0.1: 1 refused or suspect request lines left out of the log this minute"))
      << "its minute ended as it was crowded out\n" << log_.text();
  EXPECT_EQ(static_cast<int>(3 * KEYS - 1), count_of(log_.text(), "flood line"));

  p.ip = "10.1.0.200";
  player_log_text(SLOT, "from 10.1.0.200 again");
  EXPECT_FALSE(log_.has("from 10.1.0.200 again")) << "the address used last keeps its minute";
  p.ip = "10.1.0.1";
  player_log_text(SLOT, "from 10.1.0.1 again");
  EXPECT_TRUE(log_.has("from 10.1.0.1 again")) << "a whole minute again";

  p.account_name = "tester1";
  p.ip = "10.0.0.7";
  EXPECT_FALSE(may_try_dm_password(SLOT)) << "the account's minute was not crowded out";
}

// When the table is full, the keys whose minutes have ended make room before any key whose
// minute is open, though those were used longer ago.
TEST_F(PlayerLogBudget, KeysWhoseMinuteHasEndedMakeRoomFirst) {
  constexpr size_t KEYS = 8;
  set_log_budget_keys(KEYS);
  Player& p = player_table[SLOT];
  // An address of this computer: the tries count against the accounts alone.
  p.ip = "127.0.0.1";
  const auto key = [&](size_t i) { p.account_name = "key" + std::to_string(i); };
  for (size_t i = 0; i < KEYS / 2; ++i) {
    key(i);
    player_log_text(SLOT, "begins the minute");
  }
  curr_s = START + PLAYER_LOG_MINUTE_SECONDS / 2;
  for (size_t i = KEYS / 2; i < KEYS; ++i) {
    key(i);
    for (int t = 0; t < DM_PASSWORD_TRIES_PER_ACCOUNT_MINUTE; ++t) count_wrong_dm_password(SLOT);
  }
  // The first keys used again, after the others: the others were used longest ago.
  curr_s = START + PLAYER_LOG_MINUTE_SECONDS - 1;
  for (size_t i = 0; i < KEYS / 2; ++i) {
    key(i);
    player_log_text(SLOT, "later in the minute");
  }
  curr_s = START + PLAYER_LOG_MINUTE_SECONDS;
  for (size_t i = KEYS; i < KEYS + KEYS / 2; ++i) {
    key(i);
    player_log_text(SLOT, "a new key");
  }
  EXPECT_EQ(KEYS, log_budget_count());
  for (size_t i = KEYS / 2; i < KEYS; ++i) {
    key(i);
    EXPECT_FALSE(may_try_dm_password(SLOT)) << "key" << i << " kept its open minute";
  }
}

// Wrong dungeon-master passwords count against the account, and against the address only
// when it is not this computer's: two accounts of one outside address share its tries,
// while two players of this computer each keep their own.
TEST_F(PlayerLogBudget, WrongDmTriesCountAgainstTheAccountAndAnAddressNotOfThisComputer) {
  Player &p = player_table[SLOT], &other = player_table[OTHER_SLOT];
  other.account_name = "tester2";
  const auto guess_out = [](int slot) {
    for (int i = 0; i < DM_PASSWORD_TRIES_PER_ACCOUNT_MINUTE; ++i) {
      EXPECT_TRUE(may_try_dm_password(slot)) << i;
      count_wrong_dm_password(slot);
    }
    EXPECT_FALSE(may_try_dm_password(slot)) << "his account's tries are spent";
  };
  guess_out(SLOT);
  guess_out(OTHER_SLOT);
  p.account_name = "tester3";
  EXPECT_FALSE(may_try_dm_password(SLOT)) << "the outside address's tries are spent";

  curr_s = START + PLAYER_LOG_MINUTE_SECONDS;
  close_player_log_minutes();
  p.ip = other.ip = "127.0.0.1";
  p.account_name = "tester1";
  guess_out(SLOT);
  guess_out(OTHER_SLOT);
  p.account_name = "tester3";
  EXPECT_TRUE(may_try_dm_password(SLOT)) << "this computer's address has no bound of its own";
  EXPECT_EQ(0, count_of(log_.text(), "address 127.0.0.1: ")) << log_.text();
}

}  // namespace
