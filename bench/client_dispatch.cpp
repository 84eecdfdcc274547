// The client's handling of the server's lines, headless and without a connection.
//
// BM_ProcessLines: a round of representative lines through process_pkt (a full view of
// 100 objects, a line of 50 creature moves that rebuilds the grid, a message, a move
// answer, the time); baseline BM_ProcessLinesEmptyTable, the same lines through a table
// whose rows do nothing (the dispatch alone). Items are lines.
//
// BM_AddViewRecord/N: one view record read and added to an object list of N objects (its
// id is the last object's, so the whole list is walked); baseline BM_ReadViewRecord, the
// record read alone.
//
// BM_Refresh: a position refresh ('R') on a full 250 x 250 level with 1,000 static items
// and 200 objects in view: the grid rebuilt, a frame, the background-sound scan;
// baseline BM_CopyGrid, one plain copy of the grid's 62,500 cells.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/null_display.h"
#include "client/client.h"
#include "client/dispatcher.h"
#include "client/handlers/message_table.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/registry/object_grid.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "client/world_messages.h"
#include "common/encoding.h"
#include "display/headless_ui.h"
#include "common/items/item.h"
#include "common/log.h"
#include "common/program.h"

namespace {

constexpr char RS = 30;
constexpr int LEVEL = 1;

std::string view_record(int id, int32_t code, int x, int y) {
  std::string r(1, RS);
  r += encode_b222(id) + " " + Item::compact_str(Item(code)) + " " + encode_b222(x) + " " + encode_b222(y) + " " +
       pack_view_state(-1, 90, 'e', false, 0) + " 3";
  return r;
}

std::string creature_move(int id, int x, int y) {
  // Appended piece by piece: g++ 12 misreads `literal + string` here as an overlapping copy.
  std::string c = "o";
  for (int v : {id, x, y, LEVEL, 0x2A0, 0, 90, 0}) c.append(" ").append(encode_b222(v));
  return c.append(" 5");
}

// The client as it stands in play on a level of its own: the player in the middle of a
// 250 x 250 level, in the game.
struct InPlay {
  explicit InPlay(int static_items) {
    program_kind = PROGRAM_CLIENT;
    log_file_name = "/dev/null";
    install_ui(&display, nullptr, nullptr);
    client.reset_cycle_state();
    cmap = CMap();
    cmap.set_size(250, 250, false);
    cmap.level = LEVEL;
    for (int i = 0; i < static_items; ++i) cmap.static_items.push_back({Item(0x101 + i % 50), i % 250, (i / 250) * 50 + 3});
    me.map_level = LEVEL;
    me.x = me.y = 125;
    in_game = true;
  }
  ~InPlay() {
    objlist.clear();
    in_game = false;
    install_ui(&headless_display(), nullptr, nullptr);
  }
  NullDisplay display;
};

// 'F' of 100 objects around the player, 'o' of 50 of them moving, 'M', 'm', 't'.
std::vector<std::string> representative_lines() {
  std::string view = "F100";
  for (int i = 0; i < 100; ++i) view += view_record(100 + i, 0x2A0 + i % 16, 120 + i % 10, 120 + i / 10);
  std::string moves;
  for (int i = 0; i < 50; ++i) {
    if (i) moves.push_back(RS);
    moves.append(creature_move(100 + i, 121 + i % 10, 120 + i / 10));
  }
  return {view, moves, "M You hear a distant bell.", "m 1 125 125 1 3", "t 720 2"};
}

bool nothing(const std::string&) { return false; }

void run_lines(benchmark::State& state, const MessageTable& table, bool handled) {
  InPlay play(0);
  const std::vector<std::string> lines = representative_lines();
  dispatch_line(client_message_table(), lines[0]);
  if (objlist.count != 100) return state.SkipWithError("the view line did not fill the object list");
  for (auto _ : state)
    for (const std::string& l : lines) benchmark::DoNotOptimize(dispatch_line(table, l));
  if (handled && (objlist.find_id(149) == nullptr || objlist.find_id(149)->x != 130))
    return state.SkipWithError("the creature line did not move the objects");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

void BM_ProcessLines(benchmark::State& state) { run_lines(state, client_message_table(), true); }
BENCHMARK(BM_ProcessLines);

void BM_ProcessLinesEmptyTable(benchmark::State& state) {
  MessageTable empty;
  for (char c : {'F', 'o', 'M', 'm', 't'}) empty[c] = nothing;
  run_lines(state, empty, false);
}
BENCHMARK(BM_ProcessLinesEmptyTable);

void BM_AddViewRecord(benchmark::State& state) {
  InPlay play(0);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) objlist.add_object_default(100 + i, 'i', Item(0x2A0), i % 250, i / 250, -1);
  const std::string line = "G1" + view_record(100 + n - 1, 0x2A1, 7, 8);
  for (auto _ : state) benchmark::DoNotOptimize(process_fov_data(line, objlist));
  if (objlist.count != n || objlist.get_last()->x != 7) return state.SkipWithError("the record was not added in place");
}
BENCHMARK(BM_AddViewRecord)->Arg(200)->Arg(1000);

void BM_ReadViewRecord(benchmark::State& state) {
  const std::string record = view_record(1199, 0x2A1, 7, 8).substr(1);
  ViewRecord r;
  for (auto _ : state) benchmark::DoNotOptimize(read_view_record(record, r));
  if (r.id != 1199 || r.x != 7) return state.SkipWithError("the record did not read");
}
BENCHMARK(BM_ReadViewRecord);

void BM_Refresh(benchmark::State& state) {
  InPlay play(1000);
  for (int i = 0; i < 200; ++i) objlist.add_object_default(100 + i, 'i', Item(0x2A0), 116 + i % 19, 116 + i / 19, -1);
  const std::string refresh = "R " + encode_b222(125) + " " + encode_b222(125) + " " + encode_b222(LEVEL);
  for (auto _ : state) benchmark::DoNotOptimize(process_pkt(refresh));
  int statics = 0, beings = 0;
  for (const GridCell& c : objgrid.cells) {
    statics += c.is_static;
    beings += c.id >= 100;
  }
  if (statics < 900 || beings != 200) return state.SkipWithError("the grid does not hold the level and the view");
}
BENCHMARK(BM_Refresh);

void BM_CopyGrid(benchmark::State& state) {
  InPlay play(1000);
  rebuild_grid();
  std::vector<GridCell> copy(GRID_CELLS);
  for (auto _ : state) {
    std::copy(objgrid.cells.begin(), objgrid.cells.end(), copy.begin());
    benchmark::DoNotOptimize(copy.data());
  }
  if (std::count_if(copy.begin(), copy.end(), [](const GridCell& c) { return c.is_static != 0; }) < 900)
    return state.SkipWithError("the copy does not hold the level");
}
BENCHMARK(BM_CopyGrid);

}  // namespace
