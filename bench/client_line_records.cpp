// What the records of one server line cost the client, headless and without a connection,
// next to the way each was taken before, in the same run.
//
// BM_DepartureLine/N: an 'o' line of N records of beings that left the view (ids not in
// view: what a hostile server sends) through process_pkt, with 1,000 objects in view on a
// 250 x 250 level, for N = 1,000, 10,000 and 100,000, with the growth order Google
// Benchmark fits to the three; baseline BM_DepartureLineGridPerRecord/N, the same line
// taken as before: each record removed from the list by a walk of it and the whole grid
// rebuilt after it, for the same N, one iteration each (the 100,000 take most of a minute
// in a Release build; 100 in a brief run). Items are records.
//
// BM_TileLines: 1,000 tile lines ('N') through process_pkt, each changing one cell of the
// level in play, then the one write of the level's copy that follows such a stretch;
// baseline BM_TileLinesWrittenEach, the lines taken as before: the level's file written
// (and synced) and every derived layer of the level computed again after each line (20 in
// a brief run). Items are lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "bench/bench_folder.h"
#include "bench/null_display.h"
#include "bench/brief_run.h"
#include "client/client.h"
#include "client/dispatcher.h"
#include "client/level_cache.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/registry/object_grid.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "common/encoding.h"
#include "common/items/item.h"
#include "common/log.h"
#include "common/program.h"
#include "common/strings.h"
#include "display/headless_ui.h"
#include "world/levels/line_scan.h"

namespace {

constexpr char RS = 30;
constexpr int LEVEL = 1;
constexpr int IN_VIEW = 1000;
constexpr int FIRST_ID_IN_VIEW = 1000;

// The client in play on a 250 x 250 level with 1,000 objects in view, in a folder of its own.
struct InPlay {
  InPlay() : folder(make_bench_folder("client_line_records")) {
    program_kind = PROGRAM_CLIENT;
    log_file_name = "/dev/null";
    install_ui(&display, nullptr, nullptr);
    client.reset_cycle_state();
    if (folder.empty() || chdir(folder.c_str()) != 0) return;
    cmap = CMap();
    cmap.set_size(250, 250, false);
    cmap.level = LEVEL;
    cmap.calc_under_tiles();
    me.map_level = LEVEL;
    me.x = me.y = 125;
    in_game = true;
    for (int i = 0; i < IN_VIEW; ++i)
      objlist.add_object_default(FIRST_ID_IN_VIEW + i, 'i', Item(0x2A0), 100 + i % 50, 100 + i / 50, -1);
    rebuild_grid();
    ready = true;
  }
  ~InPlay() {
    objlist.clear();
    in_game = false;
    install_ui(&headless_display(), nullptr, nullptr);
    if (!folder.empty() && chdir("/") == 0) remove_bench_folder(folder);
  }
  std::filesystem::path folder;
  bool ready = false;
  NullDisplay display;
};

// An 'o' line of `records` departures of beings not in view.
std::string departure_line(int records) {
  std::string line;
  for (int i = 0; i < records; ++i) {
    if (i) line.push_back(RS);
    line.append("o ").append(encode_b222(i % FIRST_ID_IN_VIEW)).append(" ").append(encode_b222(-1));
  }
  return line;
}

// The way an 'o' line of departures was taken before: a walk of the list for each record,
// then the grid's objects rebuilt; the whole picture once more after the line.
void departures_with_a_grid_per_record(const std::string& line) {
  size_t at = 0;
  while (at < line.size()) {
    size_t end = line.find(RS, at);
    if (end == std::string::npos) end = line.size();
    LineScan scan(std::string_view(line).substr(at, end - at));
    std::string o, id, x;
    if (scan.word(o, 1) && scan.word(id, 10) && scan.word(x, 10) && decode_b222(x) == -1) {
      objlist.remove_id(decode_b222(id));
      copy_obj_list();
    }
    at = end + 1;
  }
  rebuild_grid();
}

void run_departures(benchmark::State& state, void (*take)(const std::string&)) {
  InPlay play;
  if (!play.ready) return state.SkipWithError("no folder for the level");
  const int records = static_cast<int>(state.range(0));
  const std::string line = departure_line(records);
  const int64_t rebuilds = object_grid_rebuilds;
  for (auto _ : state) take(line);
  if (objlist.count != IN_VIEW) return state.SkipWithError("the line changed what is in view");
  if (object_grid_rebuilds == rebuilds) return state.SkipWithError("the picture was not rebuilt");
  state.SetItemsProcessed(state.iterations() * records);
  state.SetComplexityN(records);
}

void take_through_the_client(const std::string& line) { process_pkt(line); }

void BM_DepartureLine(benchmark::State& state) { run_departures(state, take_through_the_client); }
BENCHMARK(BM_DepartureLine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_DepartureLineGridPerRecord(benchmark::State& state) {
  run_departures(state, departures_with_a_grid_per_record);
}
BENCHMARK(BM_DepartureLineGridPerRecord)
    ->Apply([](benchmark::internal::Benchmark* b) {
      if (bench_brief()) {
        b->Arg(100);
        return;
      }
      b->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1);
    })
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// `lines` tile lines, each setting a cell of the level to rock or grass in turn.
std::vector<std::string> tile_lines(int lines) {
  std::vector<std::string> out;
  for (int i = 0; i < lines; ++i)
    out.push_back(sprintf_to_string("N t %d %d %d %d", 10 + i % 200, 10 + i / 200, LEVEL, i % 2 == 0 ? 35 : 46));
  return out;
}

void BM_TileLines(benchmark::State& state) {
  InPlay play;
  if (!play.ready) return state.SkipWithError("no folder for the level");
  const std::vector<std::string> lines = tile_lines(1000);
  const int64_t writes = level_cache_writes;
  for (auto _ : state) {
    for (const std::string& l : lines) process_pkt(l);
    write_changed_level();
  }
  if (level_cache_writes - writes != state.iterations()) return state.SkipWithError("the level was not written once a stretch");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_TileLines)->Unit(benchmark::kMillisecond);

void BM_TileLinesWrittenEach(benchmark::State& state) {
  InPlay play;
  if (!play.ready) return state.SkipWithError("no folder for the level");
  const std::vector<std::string> lines = tile_lines(unless_brief(1000, 20));
  for (auto _ : state)
    for (const std::string& l : lines) {
      LineScan scan(l);
      int x = 0, y = 0, level = 0, value = 0;
      std::string kind;
      if (!(scan.lit('N') && scan.word(kind, 1) && scan.number(x) && scan.number(y) && scan.number(level) &&
            scan.number(value)))
        return state.SkipWithError("a tile line did not read");
      if (cmap.set_tile(x, y, value) == 0 && cmap.save_map() == 0) cmap.calc_under_tiles();
    }
  if (!std::filesystem::exists(play.folder / "cmaps/lvl001.map")) return state.SkipWithError("the level was not written");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_TileLinesWrittenEach)->Unit(benchmark::kMillisecond);

}  // namespace
