// The inventory operations as the scripts call them, on the bundled world's script host.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <deque>
#include <string>
#include <vector>

#include "server/script_host.h"
#include "tests/actions/actions_fixture.h"
#include "tests/server/script_host_fixture.h"

namespace {

class InventoryScripts : public ActionsTest {
 protected:
  void SetUp() override {
    ActionsTest::SetUp();
    if (HasFatalFailure()) return;
    join(0, "Anna", 10, 20);
    init_scripts();
    lines(0);
  }

  // The value of an expression, as text.
  static std::string lua(const std::string& expression) { return run_lua("return " + expression); }

  ScriptStateGuard state_;
};

TEST_F(InventoryScripts, ScriptsGiveCountAndTakeUnderTheSameNames) {
  const struct {
    const char* chunk;
    const char* result;
    std::vector<std::string> sent;
  } cases[] = {
      {"give_item(0, Item(0xc1), 3)", "nil", {"I c1 3 0"}},
      {"give_item(0, Item(0xc0), 1, true)", "nil", {"I c0 1 1"}},
      {"get_player_item_qty(0, Item(0xc1))", "3", {}},
      {"remove_item(0, Item(0xc1), 1, false)", "1", {"J c1 1 0"}},
      // One draw, whichever of the two foods it gives.
      {"(function() local b = get_base_code(get_random_food(0)) return b == 0xc1 or b == 0xc0 end)()", "true", {}},
      {"get_base_code(get_random_blessed_card(0))", "0", {}},
      {"get_player_item_qty(-1, Item(0xc1))", "0", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk);
    EXPECT_EQ(c.result, lua(c.chunk));
    const std::deque<std::string> got = lines(0);
    EXPECT_EQ(c.sent, std::vector<std::string>(got.begin(), got.end()));
  }
  EXPECT_EQ((std::vector<std::string>{"c1 x2", "c0 x1"}), carried(0));
}

}  // namespace
