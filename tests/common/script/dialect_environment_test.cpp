// The dialect's operators in chunks that run under an environment of their own or use all of
// Lua's locals and upvalues, and the positions that errors raised in their metamethods carry.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "common/script/script_loader.h"
#include "tests/script_runner.h"

namespace {

class DialectEnvironment : public ::testing::Test {
 protected:
  std::string run(const std::string& chunk) { return script.run(chunk); }
  std::string eval(const std::string& expr) { return script.eval(expr); }
  ScriptRunner script;
};

constexpr const char* EVERY_OPERATOR = "return 6 | 1, 7 & 3, 5 ^^ 1, 1 << 4, 256 >> 4, ~0, 7 \\ 2";
constexpr const char* EVERY_RESULT = "7,3,4,16,16,-1,3";

TEST_F(DialectEnvironment, OperatorsWorkUnderTheChunksOwnEnvironment) {
  // From a script, with setfenv.
  EXPECT_EQ(EVERY_RESULT, run(std::string("local f = loadstring([[") + EVERY_OPERATOR +
                              "]])\nsetfenv(f, {})\nreturn f()"));
  EXPECT_EQ("12", run("local f = loadstring('local function g(x) return x << 2 end return g(3)')\n"
                      "setfenv(f, {})\nreturn f()"));

  // From the host, with lua_setfenv on a chunk it loaded.
  lua_State* L = script.L;
  ASSERT_EQ(0, script_load_string(L, EVERY_OPERATOR));
  lua_newtable(L);
  ASSERT_EQ(1, lua_setfenv(L, -2));
  ASSERT_EQ(0, lua_pcall(L, 0, 7, 0)) << lua_tostring(L, -1);
  EXPECT_EQ(7, lua_tointeger(L, 1));
  EXPECT_EQ(-1, lua_tointeger(L, 6));
  EXPECT_EQ(3, lua_tointeger(L, 7));
  lua_settop(L, 0);

  // Nor do the operators read the globals: a script's own __drel_bor is just a variable.
  EXPECT_EQ("3,x", run("__drel_bor = 'x' return 1 | 2, __drel_bor"));
}

TEST_F(DialectEnvironment, OperatorsSpendNoneOfTheChunksLocalsOrUpvalues) {
  // 196 locals of the chunk's own and the five operators it uses: Lua allows 200 locals.
  std::string names, values;
  for (int i = 1; i <= 196; ++i) {
    names += (i > 1 ? "," : "") + ("a" + std::to_string(i));
    values += (i > 1 ? "," : "") + std::to_string(i);
  }
  EXPECT_EQ("197,0,392,98,-197", run("local " + names + " = " + values + "\n" +
                                     "return a196 | 1, a196 & 1, a196 << 1, a196 >> 1, ~a196"));

  // A function with all 60 upvalues Lua allows, and operators besides.
  std::string sum = "u1";
  names = "u1";
  values = "1";
  for (int i = 2; i <= 60; ++i) {
    names += ",u" + std::to_string(i);
    values += "," + std::to_string(i);
    sum += "+u" + std::to_string(i);
  }
  EXPECT_EQ("1830,1", run("local " + names + " = " + values + "\n" +
                          "local function f() return " + sum + ", u1 | u2 & u3 ^^ u60 \\ 20 end\n" +
                          "return f()"));
}

// Each error is raised once through an arithmetic metamethod (which Lua calls from the script
// itself) and once through a dialect operator: both messages must be the same.
TEST_F(DialectEnvironment, MetamethodErrorsCarryTheScriptsPosition) {
  run(R"(
    -- string.rep raises through luaL_error, about its caller, as a bound class's operator does
    c = setmetatable({}, {__add = string.rep, __or = string.rep, __and = string.rep, __xor = string.rep,
                          __shl = string.rep, __shr = string.rep, __not = string.rep, __intdiv = string.rep})
    local function caller(a) error("caller's fault", 2) end
    lua = setmetatable({}, {__add = caller, __or = caller, __and = caller, __not = caller})
    local function own(a) error("own fault") end
    here = setmetatable({}, {__add = own, __or = own})
  )");
  const std::string rep_error = "error: t:1: bad argument #1 to '?' (string expected, got table)";
  ASSERT_EQ(rep_error, eval("c + 1"));
  for (const char* expr : {"c | 1", "c & 1", "c ^^ 1", "c << 1", "c >> 1", "~c", "c \\ 1"})
    EXPECT_EQ(rep_error, eval(expr)) << expr;
  EXPECT_EQ(eval("1 + c"), eval("1 | c"));
  ASSERT_EQ("error: t:1: caller's fault", eval("lua + 1"));
  for (const char* expr : {"lua | 1", "lua & 1", "~lua"}) EXPECT_EQ("error: t:1: caller's fault", eval(expr)) << expr;
  // An operation over two lines names the line Lua names for arithmetic: its last token's.
  EXPECT_EQ(run("local x = 0\nreturn c\n + 1"), run("local x = 0\nreturn c\n | 1"));
  EXPECT_EQ("error: t:3: bad argument #1 to '?' (string expected, got table)", run("local x = 0\nreturn c\n | 1"));
  // An error that already names where it was raised keeps that position alone.
  const std::string own = eval("here + 1");
  ASSERT_NE(std::string::npos, own.find(": own fault")) << own;
  EXPECT_EQ(own, eval("here | 1"));
  // Errors that are no text pass as they are.
  EXPECT_EQ("table", run("local t = setmetatable({}, {__or = function() error({}) end})\n"
                         "local ok, e = pcall(function() return t | 1 end) return type(e)"));
}

}  // namespace
