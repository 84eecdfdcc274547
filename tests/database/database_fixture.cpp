/*
 * Runs one MariaDB server for the whole test program and lets tests wait for work done on the
 * database's thread. The environment starts the server before the first test and drops it after
 * the last. Jobs run apart from the test, so a test hands work in, calls settle and only then
 * looks at tables or results.
 */
#include "tests/database/database_fixture.h"

#include <filesystem>
#include <memory>
#include <sstream>

#include "common/items/item_data.h"
#include "platform/clock.h"
#include "social/goods_receipts.h"

namespace {

std::unique_ptr<TestMariaDb> server;

class MariaDbEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    server = std::make_unique<TestMariaDb>();
    ASSERT_TRUE(server->start()) << server->error();
  }
  void TearDown() override { server.reset(); }
};

// Registered while statics are initialised, before the tests run; GoogleTest owns the object and
// deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new MariaDbEnvironment);

}  // namespace

TestMariaDb& test_mariadb() {
  if (!server) throw std::runtime_error("the test database was not started");
  return *server;
}

// Counts lines, not occurrences: a line holding the part twice adds one.
int count_lines_holding(const std::string& text, const std::string& part) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find(part) != std::string::npos) ++n;
  }
  return n;
}

namespace {
constexpr int SETTLE_MS = 30000;
}  // namespace

bool settle() {
  // As the loop's seconds would: the receipts settled with what the jobs found (the first
  // call settles what an earlier test left, the next ones carry out what is due).
  for (int round = 0; round < 3; ++round) {
    if (!finish_database_jobs(SETTLE_MS)) return false;
    keep_settling_receipts();
  }
  // Settling receipts may hand in new jobs, so the last round needs one more wait.
  return finish_database_jobs(SETTLE_MS);
}

bool wait_connected() {
  const int64_t deadline = platform::now_ms() + SETTLE_MS;
  while (database_state() != DatabaseState::connected) {
    if (platform::now_ms() >= deadline) return false;
    // Asking on each turn spares the test the thread's own growing pause between tries.
    retry_database_now();
    platform::sleep_ms(10);
  }
  return true;
}

void on_database_thread(const std::function<void()>& step) {
  EXPECT_TRUE(submit_database_job("test step", step, nullptr));
  EXPECT_TRUE(settle());
}

bool load_bundled_items() {
  const std::filesystem::path back = std::filesystem::current_path();
  std::error_code ec;
  std::filesystem::current_path(DREL_RUN_DIR, ec);
  // Kept before the directory is put back, since that call overwrites ec.
  const bool loaded = !ec && wl.reload() == 0;
  std::filesystem::current_path(back, ec);
  return loaded;
}
