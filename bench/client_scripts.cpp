// The client's script hooks and its MP3 music, as the loops meet them.
//
// BM_HookDefined / BM_HookMissing: one call of the auxbox hook through the client's host,
// with an auxbox that does nothing and with none (the quiet path); the baseline
// BM_EmptyCFunction calls an empty C function through the Lua C API in the same state.
//
// BM_DecodeTone: decoding the whole tone (three seconds) buffer by buffer as the stream's
// polls do; the counter cpu_share_of_playing is the processor time as a share of the
// sound's playing time. BM_OnePoll: one buffer's decoding (one poll_mp3 that has a free
// buffer to fill); share_of_intro_wait is its time as a share of the intro loop's 10 ms.
#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <time.h>

#include <optional>
#include <vector>

#include "client/client_scripts.h"
#include "client/program_state.h"
#include "client/sound.h"
#include "common/log.h"
#include "platform/audio/mp3_stream.h"
#include "platform/textfile.h"
#include "scriptapi/client/script_interface.h"

namespace {

int empty_c_function(lua_State*) { return 0; }

double process_cpu_ns() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// A client script state as setup_client_scripts leaves it, with `code` run in it.
struct ScriptState {
  explicit ScriptState(const char* code) {
    log_file_name = "/dev/null";
    lua_state = luaL_newstate();
    client_script_interface.open = open_client_script_interface;
    setup_client_scripts();
    ok = luaL_dostring(lua_state, code) == 0;
    lua_register(lua_state, "empty_c_function", empty_c_function);
  }
  ~ScriptState() {
    lua_close(lua_state);
    lua_state = nullptr;
  }
  bool ok = false;
};

void BM_HookDefined(benchmark::State& state) {
  ScriptState s("function auxbox() end");
  if (!s.ok) return state.SkipWithError("the hook was not defined");
  for (auto _ : state) call_auxbox();
}
BENCHMARK(BM_HookDefined);

void BM_HookMissing(benchmark::State& state) {
  ScriptState s("auxbox = nil");
  if (!s.ok) return state.SkipWithError("the script did not run");
  for (auto _ : state) call_auxbox();
}
BENCHMARK(BM_HookMissing);

void BM_EmptyCFunction(benchmark::State& state) {
  ScriptState s("");
  lua_State* L = lua_state;
  for (auto _ : state) {
    lua_getglobal(L, "empty_c_function");
    if (lua_pcall(L, 0, 0, 0) != 0) return state.SkipWithError("the call failed");
  }
}
BENCHMARK(BM_EmptyCFunction);

std::vector<unsigned char> tone() {
  std::optional<std::string> bytes = platform::read_binary_file(DREL_AUDIO_DATA_DIR "/tone.mp3", 1 << 20);
  if (!bytes) return {};
  return std::vector<unsigned char>(bytes->begin(), bytes->end());
}

void BM_DecodeTone(benchmark::State& state) {
  const std::vector<unsigned char> bytes = tone();
  std::vector<unsigned char> buffer(MP3_BUFFER_BYTES);
  double seconds_of_sound = 0;
  const double cpu_before = process_cpu_ns();
  for (auto _ : state) {
    std::unique_ptr<platform::Mp3Stream> mp3 = platform::Mp3Stream::create(bytes);
    if (!mp3) return state.SkipWithError("the tone did not open");
    while (!mp3->ended()) mp3->decode_into(buffer.data(), buffer.size());
    seconds_of_sound = static_cast<double>(mp3->frames_decoded()) / mp3->rate();
  }
  if (seconds_of_sound < 2.5) return state.SkipWithError("the tone did not decode to its end");
  const double cpu_per_tone = (process_cpu_ns() - cpu_before) / static_cast<double>(state.iterations());
  state.counters["cpu_share_of_playing"] = cpu_per_tone / (seconds_of_sound * 1e9);
}
BENCHMARK(BM_DecodeTone)->Unit(benchmark::kMillisecond);

void BM_OnePoll(benchmark::State& state) {
  const std::vector<unsigned char> bytes = tone();
  std::vector<unsigned char> buffer(MP3_BUFFER_BYTES);
  std::unique_ptr<platform::Mp3Stream> mp3 = platform::Mp3Stream::create(bytes);
  if (!mp3) return state.SkipWithError("the tone did not open");
  const double cpu_before = process_cpu_ns();
  for (auto _ : state) {
    if (mp3->ended()) {
      state.PauseTiming();
      mp3 = platform::Mp3Stream::create(bytes);
      state.ResumeTiming();
    }
    if (mp3->decode_into(buffer.data(), buffer.size()) == 0) return state.SkipWithError("nothing decoded");
  }
  const double cpu_per_poll = (process_cpu_ns() - cpu_before) / static_cast<double>(state.iterations());
  state.counters["share_of_intro_wait"] = cpu_per_poll / 10e6;
}
BENCHMARK(BM_OnePoll)->Unit(benchmark::kMicrosecond);

}  // namespace
