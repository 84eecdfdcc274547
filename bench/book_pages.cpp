// Opening a book of 100 KB in the book viewer (cutting it into lines of 25 characters and
// numbering them into pages and spreads), against its baseline in the same run: one pass
// over the same bytes (their sum). The ratio is what the cutting costs per byte beyond
// reading it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "display/display.h"

namespace {

constexpr size_t BOOK_BYTES = 100000;

// Prose with the forced line breaks of a book file's line ends.
const std::string& book() {
  static const std::string text = [] {
    const std::string sentence = "The river runs under the bridge of the old town, past the mill and the inn.\x1f";
    std::string t;
    while (t.size() + sentence.size() <= BOOK_BYTES) t += sentence;
    t.append(BOOK_BYTES - t.size(), 'x');
    return t;
  }();
  return text;
}

void BM_OpenBook(benchmark::State& state) {
  Display display;
  const std::string& text = book();
  for (auto _ : state) {
    display.open_book(text);
    benchmark::DoNotOptimize(display.book_pages);
  }
  if (display.book_pages < static_cast<int>(BOOK_BYTES / 2000)) state.SkipWithError("the book was not cut into its pages");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_OpenBook);

void BM_OnePassOverTheBytes(benchmark::State& state) {
  const std::string& text = book();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (const char c : text) sum += static_cast<unsigned char>(c);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_OnePassOverTheBytes);

}  // namespace
