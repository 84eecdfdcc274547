// Speech on the bundled world's town, each against its baseline in the same run:
// - a line said near four listeners (chat: the echo, the four deliveries and the chat log)
//   against four send_message calls of the same text;
// - a character's reply to a keyword matched on the last of 5,000 conversation lines,
//   sent with 20 keywords to highlight, against one walk of the table.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_server.h"
#include "common/message_colours.h"
#include "services/messages.h"
#include "social/chat.h"
#include "social/conversations.h"
#include "social/npc_reply.h"
#include "social/npc_talk.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"

namespace {

constexpr int kX = 12, kY = 20;  // a row of grass in the town
constexpr int kListeners = 4;
constexpr int kTableLines = 5000;
constexpr int kOwnLines = 20;
constexpr int kDrainEvery = 16;

// The four letters of the number in base 26: every line's key differs in its first four.
std::string key(int n) {
  std::string k(4, 'a');
  for (int i = 3; i >= 0; --i, n /= 26) k[static_cast<size_t>(i)] = static_cast<char>('a' + n % 26);
  return k;
}

struct SpeechWorld {
  SpeechWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(kListeners + 1) || monsters.load_bases() != 0) return;
    for (int slot = 0; slot <= kListeners; ++slot)
      InProcessWorld::place_player(slot, "Speaker" + std::to_string(slot), kX + slot, kY);
    sentient_ids.mark_used(100);
    Monster* npc = monsters.add(100, 0x203, kX, kY + 1, InProcessWorld::TOWN);
    if (!npc) return;
    npc->name = "Bench";
    npc_id = npc->id;
    convos.lines.clear();
    for (int i = 0; i < kTableLines - kOwnLines; ++i)
      convos.lines.push_back({"someone else", Item(), key(i), "Not this one.", ""});
    for (int i = 0; i < kOwnLines; ++i) {
      const std::string k = key(kTableLines + i);
      convos.lines.push_back({"bench", Item(), k, "You said " + k + ".", ""});
      reply += k + " ";
    }
    last_key = key(kTableLines + kOwnLines - 1);
    ready = true;
  }

  InProcessWorld world;
  BenchPlayers players;
  int npc_id = -1;
  std::string last_key;
  std::string reply;  // every one of the character's 20 keywords
  bool ready = false;
};

SpeechWorld& shared_world() {
  static SpeechWorld w;
  return w;
}

void BM_LineSaidNearFourListeners(benchmark::State& state) {
  SpeechWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world or the players did not load");
    return;
  }
  w.players.drain();
  chat(0, "Good morning to you all", 'L', 0);
  for (int slot = 1; slot <= kListeners; ++slot) {
    if (w.players.drain(slot) != 1) {
      state.SkipWithError("a listener did not hear the line");
      return;
    }
  }
  int64_t n = 0;
  for (auto _ : state) {
    chat(0, "Good morning to you all", 'L', 0);
    if (++n % kDrainEvery == 0) w.players.drain();
  }
  w.players.drain();
}

void BM_FourSendMessageCalls(benchmark::State& state) {
  SpeechWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world or the players did not load");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    for (int slot = 1; slot <= kListeners; ++slot) send_message(slot, "Good morning to you all");
    if (++n % kDrainEvery == 0) w.players.drain();
  }
  w.players.drain();
}

void BM_ReplyMatchedAtTheEndOf5000Lines(benchmark::State& state) {
  SpeechWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world or the character did not load");
    return;
  }
  std::vector<std::string> keywords;
  convos.get_keywords("bench", keywords);
  const std::string expected = "You said " + w.last_key + ".";
  if (keywords.size() != kOwnLines || get_npc_line(0, w.last_key, get_monster_ptr(w.npc_id)) != expected ||
      highlight_keywords('g', w.reply, keywords).find(std::string(1, KEYWORD_OPEN) + w.last_key) == std::string::npos) {
    state.SkipWithError("the character's table did not load");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    Monster* npc = get_monster_ptr(w.npc_id);
    const std::string line = get_npc_line(0, w.last_key, npc);
    send_npc_reply(0, line + " " + w.reply, npc);
    if (++n % kDrainEvery == 0) w.players.drain();
  }
  w.players.drain();
}

void BM_OneWalkOfTheTable(benchmark::State& state) {
  SpeechWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world or the character did not load");
    return;
  }
  for (auto _ : state) {
    int own = 0;
    for (const ConversationLine& line : convos.lines) own += line.npc == "bench" ? 1 : 0;
    benchmark::DoNotOptimize(own);
  }
}

BENCHMARK(BM_LineSaidNearFourListeners);
BENCHMARK(BM_FourSendMessageCalls);
BENCHMARK(BM_ReplyMatchedAtTheEndOf5000Lines);
BENCHMARK(BM_OneWalkOfTheTable);

}  // namespace
