// Scripts make their own noise generators and query them.
#include <gtest/gtest.h>
#include <tolua++.h>

#include <string>

#include "tests/scriptapi/script_api_fixture.h"
#include "world/perlin.h"

namespace {

class PerlinApi : public ScriptApi {
 protected:
  float number(const std::string& expr) { return std::stof(eval("string.format('%.9g', " + expr + ")")); }
};

TEST_F(PerlinApi, ThreeWaysToMakeOneAndTwoQueries) {
  Perlin reference(4, 0.37f, 1.5f, 42);
  const float flat = reference.Get(3.3f, 0.7f), deep = reference.Get3D(3.3f, 0.7f, 2.2f);
  ASSERT_NE(0.0f, flat);
  EXPECT_FLOAT_EQ(flat, number("Perlin(4, 0.37, 1.5, 42):Get(3.3, 0.7)"));
  EXPECT_FLOAT_EQ(flat, number("Perlin:new_local(4, 0.37, 1.5, 42):Get(3.3, 0.7)"));
  // What new makes is the server's to keep (scripts cannot free it); the test frees it.
  EXPECT_FLOAT_EQ(flat, std::stof(run("kept = Perlin:new(4, 0.37, 1.5, 42)\n"
                                      "return string.format('%.9g', kept:Get(3.3, 0.7))")));
  lua_getglobal(script.L, "kept");
  delete static_cast<Perlin*>(tolua_tousertype(script.L, -1, nullptr));
  lua_pop(script.L, 1);
  EXPECT_FLOAT_EQ(deep, number("Perlin(4, 0.37, 1.5, 42):Get3D(3.3, 0.7, 2.2)"));
  EXPECT_EQ("0,0", eval("Perlin(0, 1, 1, 1):Get(0.5, 0.5), Perlin(3, 1, 1, 1):Get(2, 5)"));
  // A generator kept by the script answers the same twice.
  EXPECT_EQ("true", run("local p = Perlin(2, 0.1, 1, 9)\n"
                        "local a = p:Get(1.5, 2.5)\n"
                        "collectgarbage()\n"
                        "return a == p:Get(1.5, 2.5)"));
}

TEST_F(PerlinApi, WrongArgumentsAreScriptErrors) {
  for (const char* expr : {"Perlin(1, 2, 3)", "Perlin:new(1, 2, 3, 'x')", "Perlin:new_local(1, 2, 3, 4, 5)",
                           "Perlin.new_local(1, 2, 3, 4)"})
    EXPECT_TRUE(has(eval(expr), "error in function 'new'")) << expr << ": " << eval(expr);
  EXPECT_TRUE(has(eval("Perlin(1, 1, 1, 1):Get('a', 2)"), "error in function 'Get'"));
}

}  // namespace
