// A wrong operand to a bound class's operator is reported at the script's line.
#include <gtest/gtest.h>

#include "tests/scriptapi/script_api_fixture.h"

namespace {

TEST_F(ScriptApi, WrongOperandOfAnItemOperatorNamesTheScriptsLine) {
  EXPECT_EQ(0u, eval("Item(3) | 1").rfind("error: t:1: error in function 'operator|'.", 0)) << eval("Item(3) | 1");
  const std::string two_lines = run("local a = Item(3)\nlocal b = 1 &\n  a\nreturn b");
  EXPECT_EQ(0u, two_lines.rfind("error: t:3: error in function 'operator&'.", 0)) << two_lines;
}

}  // namespace
