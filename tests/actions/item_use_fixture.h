#pragma once
// Item use inside the test process: a player on a grass square of the bundled town, the
// bundled scripts loaded, items put straight into his pack, "U" lines handed to usedir (or
// to the dispatcher), and the game's random stream seeded for the draws a case needs.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "actions/item_use.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/strings.h"
#include "platform/random.h"
#include "server/script_host.h"
#include "tests/actions/actions_fixture.h"
#include "tests/actions/world_names.h"
#include "tests/saved_global.h"
#include "tests/server/script_host_fixture.h"

class ItemUseTest : public ActionsTest {
 protected:
  // Anna's square: grass, with grass all around.
  static constexpr int X = 10, Y = 20;
  static constexpr int ANY = -1;

  void SetUp() override {
    ActionsTest::SetUp();
    if (HasFatalFailure()) return;
    join(0, "Anna", X, Y);
    init_scripts();
    lines(0);
  }

  Player& anna() { return player_table[0]; }

  // Puts items into Anna's pack without a line to her client.
  static void hold(const Item& item, int quantity = 1) { player_inventories[0].add(item, quantity); }
  static int held(const Item& item) { return player_inventories[0].get_qty(item); }

  // usedir's result for Anna using the item on (x, y) of the town.
  static int use(const Item& item, int x, int y, int flag) {
    return usedir(0, sprintf_to_string("U %s %d %d %d %d", item.str().c_str(), x, y, TOWN, flag));
  }
  static int use_on_self(const Item& item) { return use(item, X, Y, 0); }

  // What Anna's client received since the last call, without the view lines that
  // describe the squares around her.
  std::vector<std::string> replies() {
    std::vector<std::string> out;
    for (const std::string& l : lines(0))
      if (!l.empty() && l[0] != 'V' && l[0] != 'K' && l[0] != 'u' && l[0] != 'U' && l[0] != 'E') out.push_back(l);
    return out;
  }
  // Only her "M" lines.
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const std::string& l : replies())
      if (l.compare(0, 2, "M ") == 0) out.push_back(l);
    return out;
  }

  // Seeds the game's random stream so that its next draws of int_rand(n) answer as given:
  // each pair is (n, the answer, or ANY for a draw that may answer anything). The seed is
  // found by running the generator's own recurrence over candidate seeds. Every line sent
  // to a client draws its packet key from the same stream, so draws made after a line went
  // out list its five key draws first (sent_lines). Each search starts past the seed the last
  // one found: the same seed twice would give two lines the same packet key, and the client
  // drops a line whose key it has just seen as a replay.
  static void fix_draws(const std::vector<std::pair<int, int>>& draws) {
    static uint32_t next_start = 1;
    for (uint32_t seed = next_start; seed < next_start + 20'000'000; ++seed) {
      platform::Rand15 r(seed);
      bool fits = true;
      for (const auto& [n, answer] : draws) {
        const int drawn = n > 1 ? r.next() % n : 0;
        if (answer != ANY && drawn != answer) {
          fits = false;
          break;
        }
      }
      if (fits) {
        next_start = seed + 1;
        platform::seed_random(seed);
        return;
      }
    }
    ADD_FAILURE() << "no seed gives those draws";
  }

  // The draws of the packet keys of that many lines sent, for fix_draws.
  static std::vector<std::pair<int, int>> sent_lines(int count) {
    std::vector<std::pair<int, int>> draws;
    for (int i = 0; i < count; ++i)
      draws.insert(draws.end(), {{256, ANY}, {256, ANY}, {16, ANY}, {16, ANY}, {16, ANY}});
    return draws;
  }
  // `before` followed by `after`.
  static std::vector<std::pair<int, int>> then(std::vector<std::pair<int, int>> before,
                                               const std::vector<std::pair<int, int>>& after) {
    before.insert(before.end(), after.begin(), after.end());
    return before;
  }

  // Runs a chunk of script; its one result as text, or "error: " and the message.
  static std::string lua(const std::string& chunk) { return run_lua_chunk(chunk); }

  SavedRandomStream random_;
  SavedGlobal<bool> no_turn_flag_{gs_scripted_item_no_turn_bump};
  ScriptStateGuard state_;
};

