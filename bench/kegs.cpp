// The field of view asks whether a keg stands on each of the 361 squares it shows: with 500
// kegs placed about the world against none.
#include <benchmark/benchmark.h>

#include "social/brewing.h"

namespace {

constexpr int VIEW = 19;

void view_of_kegs(benchmark::State& state) {
  Brewing kegs;
  for (int n = 0; n < state.range(0); ++n) kegs.add_keg("brewer", 1, (n * 7) % 250, (n * 13) % 250, 1 + n % 3);
  int found = 0;
  for (auto _ : state) {
    for (int y = 100; y < 100 + VIEW; ++y)
      for (int x = 100; x < 100 + VIEW; ++x) found += kegs.has_keg_at(x, y, 1);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(view_of_kegs)->Arg(0)->Arg(500);

}  // namespace
