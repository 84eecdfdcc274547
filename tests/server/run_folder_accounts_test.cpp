// The accounts of a run folder made from the repository, on the real server: no password
// that stands in the repository (those the game once published for demo, guest and the
// tests' accounts) opens any account there, while the passwords the build made for demo
// and guest do; and a password the game published opens nothing even where an accounts
// file still holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/sessions/login.h"
#include "services/published_passwords.h"
#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_accounts.h"
#include "tests/server/test_client.h"

namespace {

// The server's reply to a new character of the account logging in with the word.
std::string reply_to(const ServerHarness& server, const std::string& account, const std::string& word,
                     const std::string& character) {
  TestClient client;
  return client.log_in(server.port(), LoginWords::creating(account, word, character, 0, 0, 0x200, 'M'));
}

TEST(RunFolderAccounts, NoPasswordOfTheRepositoryOpensAnAccountOfTheRunFolder) {
  ServerHarness server;
  // The run folder's own accounts, without the tests' that the harness gives its copy.
  spit(server.path("etc/passwd.txt"), slurp(std::string(DREL_RUN_DIR) + "/etc/passwd.txt"));
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::vector<std::string> accounts = {"demo", "guest"}, words;
  for (const TestAccount& account : TEST_ACCOUNTS) accounts.push_back(account.name);
  for (const char* word : PUBLISHED_PASSWORDS) words.push_back(word);
  for (const char* word : PUBLISHED_TEST_PASSWORDS) words.push_back(word);
  for (const std::string& account : accounts)
    for (const std::string& word : words)
      EXPECT_EQ(LOGIN_WRONG_PASSWORD, reply_to(server, account, word, "Anna")) << account << " " << word;
  EXPECT_EQ(0, server.count_in_log("Anna has joined the game"));

  const std::string demo = server.password_of("demo"), guest = server.password_of("guest");
  EXPECT_NE(demo, guest);
  EXPECT_EQ("C0", reply_to(server, "demo", demo, "Anna")) << server.log();
  EXPECT_EQ("C0", reply_to(server, "guest", guest, "Bert")) << server.log();
}

// An accounts file written before the build made passwords of their own (or by hand) that
// still holds a published password: that password is refused, and the file's other
// accounts work as they did.
TEST(RunFolderAccounts, APublishedPasswordAFileStillHoldsOpensNothing) {
  ServerHarness server;
  spit(server.path("etc/passwd.txt"),
       "1 the demo account:demo:kingfisher7\n10 the second:guest:heron42\n12 mine:anna:swallow3\n"
       "13 a staff word:bert:demo-dm-3f7Qa9Lw\n");
  ASSERT_TRUE(server.start_listening()) << server.log();
  EXPECT_EQ(LOGIN_WRONG_PASSWORD, reply_to(server, "demo", "kingfisher7", "Anna"));
  EXPECT_EQ(LOGIN_WRONG_PASSWORD, reply_to(server, "guest", "heron42", "Bert"));
  EXPECT_EQ(LOGIN_WRONG_PASSWORD, reply_to(server, "bert", "demo-dm-3f7Qa9Lw", "Cy"));
  EXPECT_EQ(3, server.count_in_log("Incorrect passwd")) << server.log();
  EXPECT_EQ("C0", reply_to(server, "anna", "swallow3", "Dora")) << server.log();
}

}  // namespace
