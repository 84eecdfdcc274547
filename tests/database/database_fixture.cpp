#include "tests/database/database_fixture.h"

#include <memory>
#include <sstream>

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

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new MariaDbEnvironment);

}  // namespace

TestMariaDb& test_mariadb() {
  if (!server) throw std::runtime_error("the test database was not started");
  return *server;
}

int count_lines_holding(const std::string& text, const std::string& part) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find(part) != std::string::npos) ++n;
  }
  return n;
}
