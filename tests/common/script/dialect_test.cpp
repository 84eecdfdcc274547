/*
 * Runs small scripts through the dialect translator and the Lua state behind it, and compares the
 * text that comes back with the text expected. The fixture tests go from source to printed result,
 * covering operator values and precedence, metamethods, error positions and the load functions
 * scripts can call. Other tests call the translator and its helpers directly, to check that line
 * counts hold, numbers wrap to 32 bits and chunk names are shortened. A last one feeds thousands
 * of randomly damaged scripts to the translator and hands what it accepts to Lua's own compiler.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "common/script/dialect.h"
#include "common/script/script_loader.h"
#include "tests/common/script/untranslated_operator.h"
#include "tests/common/temp_dir.h"
#include "tests/script_runner.h"

namespace {

// Globals set by one run() stay visible to later eval() calls of the same test, which the
// metamethod test relies on. GoogleTest builds a new fixture for each test, so nothing set in one
// test's state reaches the next.
class Script : public ::testing::Test {
 protected:
  // Takes a whole chunk, which needs its own return to yield a value. Results come back as text
  // joined by commas, and a failure as "error: " followed by the message.
  std::string run(const std::string& chunk) { return script.run(chunk); }
  std::string eval(const std::string& expr) { return script.eval(expr); }

  ScriptRunner script;
};

// The value is the printed form of the result, so a number, a boolean and an error message are all
// compared as text.
struct Case {
  const char* expr;
  const char* value;
};

// Many rows are chosen so that a wrong grouping changes the result. 1 | 6 ^^ 3 is 5 because 6 ^^ 3
// is taken first; from left to right it would be 4. Likewise '1' .. '2' << 1 joins to '12' before
// shifting and gives 24, where shifting first would give 14.
TEST_F(Script, OperatorsPrecedenceAndIntegerSemantics) {
  // Bitwise operands are cut towards zero and wrapped to 32 bits: 3.9 becomes 3, and 2^32 + 5
  // becomes 5. Right shifts fill with zeros, so -1 >> 28 is 15. A negative count shifts the other
  // way, so 8 >> -1 is 16, and a count of 32 leaves 0.
  const Case cases[] = {
      // every operator
      {"5 | 3", "7"},
      {"5 & 3", "1"},
      {"5 ^^ 3", "6"},
      {"1 << 4", "16"},
      {"256 >> 4", "16"},
      {"~0", "-1"},
      {"7 \\ 2", "3"},
      {"-7 \\ 2", "-3"},
      {"7 \\ -2", "-3"},
      {"1 != 2", "true"},
      {"1 != 1", "false"},
      {"'a' != 'a'", "false"},
      // precedence among the dialect's operators
      {"6 & 3 | 8", "10"},
      {"8 | 6 & 3", "10"},
      {"1 | 6 ^^ 3", "5"},
      {"1 ^^ 3 & 2", "3"},
      {"3 & 1 << 1", "2"},
      {"1 << 1 << 2", "8"},
      {"256 >> 2 >> 1", "32"},
      // against arithmetic, comparison, .., and, or
      {"1 << 2 + 1", "8"},
      {"1 + 7 \\ 2", "4"},
      {"2 * 3 \\ 4", "1"},
      {"7 \\ 2 * 2", "6"},
      {"2 ^ 3 \\ 3", "2"},
      {"-2 ^ 2 | 0", "-4"},
      {"1 | 2 == 3", "true"},
      {"3 == 1 | 2", "true"},
      {"1 < 1 | 2", "true"},
      {"4 & 5 > 3", "true"},
      {"1 | 2 .. ''", "3"},
      {"'1' .. '2' | 1", "13"},
      {"1 .. 2 .. 3 | 0", "123"},
      {"1 | 2 and 3", "3"},
      {"nil or 1 | 2", "3"},
      {"false and 1 | 2", "false"},
      {"-1 << 2", "-4"},
      {"- 2 ^^ 1", "-1"},
      {"'1' .. '2' << 1", "24"},
      {"'a' .. 1 | 2", "error: t:1: attempt to perform bitwise operation on a string value"},
      {"not nil == true", "true"},
      {"(not nil) ~= (not 1 & 1)", "error: t:1: attempt to perform bitwise operation on a boolean value"},
      {"1 < 2 == (3 | 0 > 2)", "true"},
      {"1 | 2 < 3 | 4", "true"},
      {"('x'):len() | 8, ({4})[1] & 6, string.len('ab') << 1, #{1, 2} ^^ 3", "9,4,4,1"},
      {"({a = {b = 12}}).a.b >> 2 << 1", "6"},
      {"0x10 | 1, 1e3 | 0, .5 | 0, 1E2 \\ 3, 0x1e+3 ^^ 1, 5.e1 & 0xF0", "17,1000,0,33,32,48"},
      // unary ~ against ~=
      {"~1 + 1", "-1"},
      {"~ 2 ^ 2", "-5"},
      {"~~5", "5"},
      {"- ~5", "6"},
      {"1 ~= 2", "true"},
      {"1~=~1", "true"},
      {"1 ~=2, 1~= 2, 1 ~= ~-2", "true,true,false"},
      {"2^~0, 2 ^ - ~0", "0.5,2"},
      {"1 ~ = 2", "error: t:1: '<eof>' expected near '~'"},
      {"~1 ~= -2", "false"},
      {"#'abc' | 8", "11"},
      // operators inside strings, long strings and comments are left alone
      {"'a | b & c'", "a | b & c"},
      {"\"x << y ^^ z != w ~ v \\\\ u\"", "x << y ^^ z != w ~ v \\ u"},
      {"[[p | q]]", "p | q"},
      {"[==[ a ]] | b ]==]", " a ]] | b "},
      {"1 -- | 2", "1"},
      {"1 --[[ | 2 ]] | 4", "5"},
      {"1 --[==[ ]] | 2 ]==] | 4", "5"},
      {"'\\'' .. '!='", "'!="},
      // negative numbers and the 32-bit wrap
      {"0xffffffff | 0", "-1"},
      {"1 << 31", "-2147483648"},
      {"1 << 32", "0"},
      {"1 << -1", "0"},
      {"-1 >> 28", "15"},
      {"0x80000000 >> 31", "1"},
      {"8 >> -1", "16"},
      {"-1 | 0", "-1"},
      {"-8 & 0xff", "248"},
      {"3.9 | 0", "3"},
      {"-3.9 | 0", "-3"},
      {"2^32 + 5 | 0", "5"},
      {"-(2^32) - 1 | 0", "-1"},
      {"1e10 | 0", "1410065408"},
      {"0x7fffffff + 1 | 0", "-2147483648"},
      {"-2147483648 \\ -1", "-2147483648"},
      {"1/0 | 0", "0"},
      {"'12' | 1", "13"},
      {"' 0x10 ' & 31", "16"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, eval(c.expr)) << c.expr;
}

// The call that replaces an operation must not join a keyword written right before it, and an
// operand that is a call or `...` counts as one value, as for Lua's own operators.
TEST_F(Script, OperandsNextToKeywordsAndMultipleValues) {
  EXPECT_EQ("-2,3,-1,3", run("return~1, (1)|2, -1|2, \"1\"|2"));
  // The values are ~1 = -2, then 2 | 1 = 3, then not -1, which is false because every number is
  // true in Lua.
  EXPECT_EQ("-2,3,false", run("local a = true return a and~1, nil or(2)|1, not~0"));
  // The loop stops at the first x with bit 4 set, which is 4. This also needs & to bind tighter
  // than !=.
  EXPECT_EQ("4", run("local x = 0 repeat x = x + 1 until(x)&4 != 0 return x"));
  EXPECT_EQ("5", run("if(1)|4 == 5 then return(1)|4 elseif~0 then end"));
  // A call that returns nothing counts as nil, so the operator's own message appears, not one
  // about a missing argument.
  EXPECT_EQ("error: t:1: attempt to perform bitwise operation on a nil value",
            run("local function none() end return ~none()"));
  EXPECT_EQ("error: t:1: attempt to perform bitwise operation on a nil value",
            run("local function none() end return 1 | none()"));
  // A second value is neither an operand nor the line of the message.
  EXPECT_EQ("error: t:2: attempt to perform bitwise operation on a table value",
            run("local function two() return {}, 99 end\nreturn ~two()"));
  EXPECT_EQ("error: t:2: attempt to perform bitwise operation on a table value",
            run("local function two() return 1, 99 end\nreturn {} | two()"));
  // With 1 and 7 passed in, 2 | ... uses only the 1 and gives 3, and ~... yields a single value,
  // so select counts 1.
  EXPECT_EQ("3,1", run("local function f(...) return 2 | ..., select('#', ~...) end return f(1, 7)"));
  EXPECT_EQ("6", run("local t = setmetatable({}, {__and = function(a, b) return b end})\n"
                     "local function two() return 6, 7 end return t & two()"));
}

TEST_F(Script, MetamethodsOfEitherOperand) {
  // mt and t are globals on purpose: a local would be gone when the eval() calls below run. Each
  // metamethod reports its operator and the types of its two arguments, which shows the order in
  // which they arrive.
  run(R"(
    local function name(op) return function(a, b) return op .. ":" .. type(a) .. "," .. type(b) end end
    mt = {}
    for _, op in ipairs({"or", "and", "xor", "shl", "shr", "not", "intdiv"}) do mt["__" .. op] = name(op) end
    t = setmetatable({}, mt)
  )");
  // The right operand's metamethod serves when the left has none, and the operands keep their
  // written order: 1 | t reports number,table. Unary ~ passes its operand twice, hence
  // table,table.
  const Case cases[] = {
      {"t | 1", "or:table,number"},
      {"1 | t", "or:number,table"},
      {"t & 'x'", "and:table,string"},
      {"{} ^^ t", "xor:table,table"},
      {"t << 2", "shl:table,number"},
      {"2 >> t", "shr:number,table"},
      {"~t", "not:table,table"},
      {"t \\ 3", "intdiv:table,number"},
      {"t != t", "false"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, eval(c.expr)) << c.expr;
  // Only the first result of a metamethod is kept, as for arithmetic.
  EXPECT_EQ("1,nil", run("local u = setmetatable({}, {__or = function() return 1, 2 end}) return u | 0, nil"));
}

TEST_F(Script, BitwiseOperationWithoutMetamethodIsAnError) {
  const Case cases[] = {
      {"{} | 1", "t:1: attempt to perform bitwise operation on a table value"},
      {"1 & {}", "t:1: attempt to perform bitwise operation on a table value"},
      {"1 ^^ 'x'", "t:1: attempt to perform bitwise operation on a string value"},
      {"nil << 1", "t:1: attempt to perform bitwise operation on a nil value"},
      {"~true", "t:1: attempt to perform bitwise operation on a boolean value"},
      {"setmetatable({}, {__add = print}) >> 1", "t:1: attempt to perform bitwise operation on a table value"},
      {"1 \\ 0", "t:1: attempt to perform integer division by zero"},
      {"1 \\ 0.5", "t:1: attempt to perform integer division by zero"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string("error: ") + c.value, eval(c.expr)) << c.expr;
}

// Scripts are rewritten before Lua compiles them, so these messages are right only if each token
// stays on the line where it was written.
TEST_F(Script, ErrorsNameTheLinesOfTheOriginalText) {
  // after a multi-line dialect expression
  EXPECT_EQ("error: t:6: boom", run("local x = 1 |\n"
                                    "  2 |\n"
                                    "  ~4 &\n"
                                    "  0xff\n"
                                    "local y = x\n"
                                    "error('boom')\n"));
  // a failing operation names the line of its last token, as Lua does for arithmetic
  EXPECT_EQ("error: t:5: attempt to perform bitwise operation on a table value",
            run("local t = {}\n"
                "local v = 1 +\n"
                "   2 | 8\n"
                "return 1 + (t\n"
                "   | v)\n"));
  EXPECT_EQ("error: t:3: attempt to perform bitwise operation on a table value", run("local x = 1\nx = ~\n{}"));
  EXPECT_EQ("error: t:2: attempt to perform integer division by zero", run("return 4 \\\n 0"));
  EXPECT_EQ("error: t:1: attempt to perform bitwise operation on a nil value", run("return (nil) | 1,\n 2"));
  EXPECT_EQ("7", run("return 3 |\n 4"));
  EXPECT_EQ("4", run("local a = 1 |\n 2 --[[ x\n y ]] & 3\nreturn debug.getinfo(1, 'l').currentline"));
  // syntax errors
  EXPECT_EQ("error: t:3: unexpected symbol near '<eof>'", run("local a = 1\n\nreturn a |"));
  EXPECT_EQ("error: t:2: unexpected symbol near '!'", run("x = 1\nx = x ! 2"));
  EXPECT_EQ("error: t:1: 'end' expected near '<eof>'", run("if x then"));
  EXPECT_EQ("error: t:3: 'end' expected (to close 'function' at line 1) near '<eof>'",
            run("function f()\n return 1 << 2\n"));
  EXPECT_EQ("error: t:1: '=' expected near '<eof>'", run("x"));
  EXPECT_EQ("error: t:1: syntax error near '<eof>'", run("(x)"));
  EXPECT_EQ("error: t:2: ambiguous syntax (function call x new statement) near '('", run("local a = f\n(g)()"));
  EXPECT_EQ("error: t:1: unfinished string near '\"abc'", run("x = \"abc\ny = 1"));
}

TEST_F(Script, TranslationKeepsLinesAndLeavesPlainLuaAlone) {
  const std::string plain = "local t = {a = 1, [2] = 'x'; 3}\nfor i = 1, 3 do t[i] = i ~= 2 end\n"
                            "return #t, t.a, -2 ^ 2, 'a' .. 'b' .. 1";
  // Plain Lua has to come back byte for byte, including ~=, which must not be taken for a unary ~.
  std::string out, error;
  ASSERT_TRUE(translate_dialect(plain, "=t", out, error));
  EXPECT_EQ(plain, out);
  // Two of the four line breaks are the hard ones: one follows a comment in the middle of an
  // expression, the other lies inside a long string that is itself an operand.
  const std::string dialect = "local x = a\n  | b -- c\n  & ~[[\n]]\nreturn x != 1 \\ 2";
  ASSERT_TRUE(translate_dialect(dialect, "=t", out, error));
  EXPECT_EQ(std::count(dialect.begin(), dialect.end(), '\n'), std::count(out.begin(), out.end(), '\n'));
  EXPECT_EQ(std::string::npos, out.find("!="));
  // Nesting 300 deep must end in an ordinary error with a position, not exhaust the C stack.
  EXPECT_EQ("error: t:1: chunk has too many syntax levels", run("return " + std::string(300, '(') + "1" +
                                                                 std::string(300, ')')));
}

TEST_F(Script, LoadFunctionsInsideScriptsTranslate) {
  EXPECT_EQ("7", eval("loadstring('return 5 | 2')()"));
  // A syntax error is returned as nil and a message, as Lua's loadstring does, and is not raised.
  EXPECT_EQ("nil,[string \"return 5 |\"]:1: unexpected symbol near '<eof>'", eval("loadstring('return 5 |')"));
  EXPECT_EQ("nil,name:1: unexpected symbol near '<eof>'", eval("loadstring('return 5 |', '=name')"));
  // The expression is spread over three pieces, so they must be translated as one text: 4 << 1 | 4
  // is 12. The fourth call returns nil, which ends the input.
  EXPECT_EQ("12", run("local parts = {'return 4 ', '<< 1 ', '| 4'}\n"
                      "local i = 0\n"
                      "return load(function() i = i + 1 return parts[i] end)()"));
  // A number is refused as a piece and not turned into text.
  EXPECT_EQ("nil,reader function must return a string", eval("load(function() return 1 end)"));
  EXPECT_NE(std::string::npos, eval("loadstring(string.dump(function() end))").find("precompiled chunks are not accepted"));

  TempDir temp;
  const std::string& dir = temp.path();
  // The #! line is skipped. dofile passes no argument, so n falls back to 1 and gives 8; calling
  // the loaded chunk with 2 gives 16.
  spit(dir + "/a.lua", "#!/usr/bin/lua\nlocal n = ...\nreturn (n or 1) << 3");
  spit(dir + "/bad.lua", "\nreturn 1 &");
  spit(dir + "/crlf.lua", "local x = 1 |\r\n 2\r\nerror('x' .. x)\r\n");
  // require passes the module's name as the chunk's argument, which is how name becomes mod.
  spit(dir + "/mod.lua", "return { v = 6 ^^ 3, name = ... }");
  EXPECT_EQ("8", eval("dofile('" + dir + "/a.lua')"));
  EXPECT_EQ("16", eval("loadfile('" + dir + "/a.lua')(2)"));
  EXPECT_EQ("nil," + dir + "/bad.lua:2: unexpected symbol near '<eof>'", eval("loadfile('" + dir + "/bad.lua')"));
  EXPECT_EQ("error: " + dir + "/crlf.lua:3: x3", run("dofile('" + dir + "/crlf.lua')"));
  EXPECT_EQ("nil,cannot open " + dir + "/none.lua: No such file or directory", eval("loadfile('" + dir + "/none.lua')"));
  EXPECT_EQ("5,mod", run("package.path = '" + dir + "/?.lua'\nlocal m = require('mod')\nreturn m.v, m.name"));
  // The empty entry between the two semicolons must not end the search: the templates on both
  // sides of it are listed as tried.
  const std::string missing = run("package.path = '" + dir + "/?.lua;;" + dir + "/x/?.lua'\nreturn require('zzz')");
  EXPECT_NE(std::string::npos, missing.find("no file '" + dir + "/zzz.lua'")) << missing;
  EXPECT_NE(std::string::npos, missing.find("no file '" + dir + "/x/zzz.lua'")) << missing;
  spit(dir + "/broken.lua", "return 1 |");
  // A module that is found but does not compile is reported with its name, its file and the
  // position of the syntax error.
  const std::string broken = run("package.path = '" + dir + "/?.lua'\nreturn require('broken')");
  EXPECT_NE(std::string::npos, broken.find("error loading module 'broken' from file '" + dir + "/broken.lua'"));
  EXPECT_NE(std::string::npos, broken.find("broken.lua:1: unexpected symbol")) << broken;
}

TEST(Dialect, ToInt32TruncatesAndWraps) {
  EXPECT_EQ(-1, script_to_int32(4294967295.0));
  EXPECT_EQ(INT32_MIN, script_to_int32(2147483648.0));
  // One below the smallest 32-bit integer wraps to the largest: -2147483649 + 4294967296 =
  // 2147483647.
  EXPECT_EQ(2147483647, script_to_int32(-2147483649.0));
  EXPECT_EQ(2, script_to_int32(2.9));
  EXPECT_EQ(-2, script_to_int32(-2.9));
  EXPECT_EQ(0, script_to_int32(-0.5));
  // Whole multiples of 2^32 drop out, leaving 5.5, which is cut to 5.
  EXPECT_EQ(5, script_to_int32(4294967296.0 * 1000 + 5.5));
  EXPECT_EQ(0, script_to_int32(std::nan("")));
}

TEST(Dialect, ChunkIdsFollowLua) {
  EXPECT_EQ("x.lua", lua_chunk_id("@x.lua"));
  EXPECT_EQ("stdin", lua_chunk_id("=stdin"));
  EXPECT_EQ("[string \"return 1\"]", lua_chunk_id("return 1"));
  EXPECT_EQ("[string \"a...\"]", lua_chunk_id("a\nb"));
  // A file name of 70 characters is cut to 52 behind three dots, 55 in all.
  EXPECT_EQ("..." + std::string(52, 'f'), lua_chunk_id("@" + std::string(70, 'f')));
}

// Damaged scripts never crash the translator, and what it accepts Lua loads or rejects cleanly.
TEST(Dialect, DamagedScriptsAreRefusedCleanly) {
  // The text holds every dialect operator along with ~=, a long string and a comment, so random
  // edits often land beside something the translator must tell apart.
  const std::string base =
      "local t = { a = 1 | 2, [3] = ~4, 'x' }\nfunction t:f(a, ...) return a << 1 ^^ a >> 2 end\n"
      "for i = 1, 10 do if i != 3 and i \\ 2 == 1 then t[i] = [[s|]] .. i end end -- c\n"
      "while false do break end repeat local y = t.a & 1 until y ~= nil\nreturn t:f(3)";
  // The fixed seed gives the same damaged scripts on every run, so a failure can be repeated.
  std::mt19937 rng(1234);
  const char alphabet[] = "|&^<>~\\!=()[]{}.,;:'\"-+*/%#\n abfx019";
  // No libraries are opened, since the chunks are only compiled and never run.
  lua_State* L = luaL_newstate();
  for (int round = 0; round < 3000; ++round) {
    std::string s = base;
    const int changes = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < changes; ++k) {
      const size_t at = rng() % s.size();
      switch (rng() % 3) {
        // Subtracting 1 leaves out the terminating zero of the alphabet.
        case 0: s[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
        case 1: s.erase(at, 1 + rng() % 3); break;
        default: s.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
      }
      // Erasing can empty the text, and the next edit would then take a remainder by zero.
      if (s.empty()) s.push_back('x');
    }
    std::string out, error;
    if (translate_dialect(s, "=fuzz", out, error)) {
      EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), std::count(out.begin(), out.end(), '\n'));
      // Every dialect operator was rewritten, so Lua never stumbles on one.
      if (luaL_loadbuffer(L, out.data(), out.size(), "=fuzz") != 0) {
        // Copied while the message is still on the Lua stack, because lua_settop below releases
        // it.
        const std::string msg = lua_tostring(L, -1);
        EXPECT_FALSE(names_untranslated_operator(msg)) << msg << "\n" << s;
      }
      // Drops the compiled chunk or the error message, so the stack does not grow over the 3000
      // rounds.
      lua_settop(L, 0);
    } else {
      // rfind from position 0 returns 0 only if the message starts with the chunk's name, so a
      // refusal must say where it comes from.
      EXPECT_EQ(0u, error.rfind("fuzz:", 0)) << error;
    }
  }
  lua_close(L);
}

}  // namespace
