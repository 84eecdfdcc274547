// The dialect's cost: a million bitwise operations against the same loop calling a plain Lua
// function of two arguments, and the time to translate (and to load) a 5,500-line script.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <algorithm>
#include <string>

#include "common/script/dialect.h"
#include "common/script/script_loader.h"

namespace {

// Loads `chunk` (which returns the function to time) and calls that function once per iteration.
void run_loop(benchmark::State& state, const char* chunk) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  script_open_dialect(L);
  if (script_load_string(L, chunk) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
    state.SkipWithError(lua_tostring(L, -1));
    lua_close(L);
    return;
  }
  for (auto _ : state) {
    lua_pushvalue(L, -1);
    lua_call(L, 0, 1);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
  lua_close(L);
}

void BM_MillionBitwiseOps(benchmark::State& state) {
  run_loop(state,
           "return function() local x = 0 for i = 1, 1000000 do x = x ^^ i end return x end");
}
BENCHMARK(BM_MillionBitwiseOps)->Unit(benchmark::kMillisecond);

void BM_MillionPlainLuaCalls(benchmark::State& state) {
  run_loop(state,
           "local function f(a, b) return a + b end\n"
           "return function() local x = 0 for i = 1, 1000000 do x = f(x, i) end return x end");
}
BENCHMARK(BM_MillionPlainLuaCalls)->Unit(benchmark::kMillisecond);

// Game-script-like text: functions, branches, loops, tables, strings, comments and dialect
// operators; 500 handlers of 11 lines each.
constexpr int kScriptLines = 5500;

std::string script_of_5500_lines() {
  std::string s;
  for (int i = 0; i < kScriptLines / 11; ++i) {
    const std::string n = std::to_string(i);
    s += "-- handler " + n + ": checks the item's flags | and & inside a comment\n";
    s += "function on_use_" + n + "(player, item, x, y)\n";
    s += "  local code = item:intVal()\n";
    s += "  if code & 0x80000000 != 0 or (code >> 27) & 1 == 1 then\n";
    s += "    send_message(player.id, \"You can't use that | yet.\", false)\n";
    s += "    return 0\n";
    s += "  end\n";
    s += "  local t = { kind = code & 0xfff, mat = (code >> 12) & 0xf, mod = ~code \\ 3 }\n";
    s += "  for k = 1, #t do t[k] = t[k] ^^ " + n + " << 1 end\n";
    s += "  return t.kind | t.mat << 4, [[long | text]] .. x .. y\n";
    s += "end\n";
  }
  return s;
}

// The script and its translation, or false (and the benchmark skipped) when the text is
// not what the name says or does not translate.
bool prepare_script(benchmark::State& state, std::string& src, std::string& plain) {
  src = script_of_5500_lines();
  if (std::count(src.begin(), src.end(), '\n') != kScriptLines) {
    state.SkipWithError("the generated script does not have 5,500 lines");
    return false;
  }
  std::string error;
  if (!translate_dialect(src, "=bench", plain, error)) {
    state.SkipWithError(("translation failed: " + error).c_str());
    return false;
  }
  return true;
}

void BM_Translate5500Lines(benchmark::State& state) {
  std::string src, out, error;
  if (!prepare_script(state, src, out)) return;
  for (auto _ : state) {
    if (!translate_dialect(src, "=bench", out, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_Translate5500Lines)->Unit(benchmark::kMillisecond);

// For scale: Lua compiling the already translated text, and the two together.
void load_loop(benchmark::State& state, bool translate) {
  std::string src, plain;
  if (!prepare_script(state, src, plain)) return;
  lua_State* L = luaL_newstate();
  for (auto _ : state) {
    const int rc = translate ? script_load_buffer(L, src.data(), src.size(), "=bench")
                             : luaL_loadbuffer(L, plain.data(), plain.size(), "=bench");
    if (rc != 0) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
    lua_settop(L, 0);
  }
  lua_close(L);
}
void BM_Compile5500LinesPlain(benchmark::State& state) { load_loop(state, false); }
void BM_TranslateAndCompile5500Lines(benchmark::State& state) { load_loop(state, true); }
BENCHMARK(BM_Compile5500LinesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslateAndCompile5500Lines)->Unit(benchmark::kMillisecond);

}  // namespace
