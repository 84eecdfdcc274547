// Running subscriptions, by account and by character.
#include <gtest/gtest.h>

#include <string>

#include "services/database/subscriptions.h"
#include "tests/database/database_fixture.h"

namespace {

// Checks that a subscription counts only while its end lies in the future and only for the exact
// account name. Each test inserts its rows directly as the administrator, then asks the lookup
// functions.
class Subscriptions : public DatabaseTest {
 protected:
  // Both arguments are pasted into the SQL: the account inside quotes, so a quote in it must come
  // escaped, and the end bare, as an expression the database evaluates.
  void add_subscription(const std::string& account, const std::string& end) {
    ASSERT_TRUE(test_mariadb().exec("insert into subscription (subAccountName, subEnd) values ('" + account + "', " +
                                    end + ")"))
        << test_mariadb().error();
  }
};

TEST_F(Subscriptions, AnAccountSubscribesUntilItsEnd) {
  add_subscription("alice", "now() + interval 1 day");
  add_subscription("bob", "now() - interval 1 second");
  add_subscription("O\\'Brien", "now() + interval 1 hour");
  add_subscription("", "now() + interval 1 day");
  const struct {
    const char* account;
    bool subscribed;
  } cases[] = {{"alice", true},  {"bob", false},          {"carol", false}, {"O'Brien", true},
               {"O", false},     {"x' or '1'='1", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(c.subscribed, account_has_subscription(c.account)) << c.account;
}

TEST_F(Subscriptions, ACharacterOfNoAccountHasNone) {
  add_subscription("", "now() + interval 1 day");
  EXPECT_FALSE(character_has_subscription("Nobody"));
}

}  // namespace
