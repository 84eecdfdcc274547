// Login, the view lines and chat ask for a character's clan tag: a member of the last of
// 1,000 clans of 20 members each against a member of the first.
#include <benchmark/benchmark.h>

#include <string>

#include "social/clans.h"

namespace {

constexpr int CLANS = 1000, MEMBERS = 20;

Clans& many_clans() {
  static Clans list = [] {
    Clans c;
    for (int n = 0; n < CLANS; ++n) {
      const std::string tag = "C" + std::to_string(n);
      Clan clan;
      clan.create("m" + std::to_string(n) + "_0", tag, tag);
      for (int m = 1; m < MEMBERS; ++m) clan.members.push_back({"m" + std::to_string(n) + "_" + std::to_string(m), 2});
      c.add(std::move(clan));
    }
    return c;
  }();
  return list;
}

void clan_of_member(benchmark::State& state) {
  Clans& c = many_clans();
  const std::string name = "m" + std::to_string(state.range(0)) + "_" + std::to_string(MEMBERS - 1);
  for (auto _ : state) benchmark::DoNotOptimize(c.get_clan_name(name));
}
BENCHMARK(clan_of_member)->Arg(0)->Arg(CLANS - 1);

}  // namespace
