// Spawning creatures beside the dungeon master (dm_creature_commands.h).
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/id_pool.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "social/dm_creature_commands.h"
#include "social/staff_arguments.h"
#include "social/staff_jobs.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/creatures/spawning.h"
#include "world/view/field_of_view.h"

namespace {

// Codes below this name creature families, whose members are drawn at random.
constexpr int FIRST_CREATURE_CODE = 0x200;
// One command spawns at most this many.
constexpr int MAX_SPAWNED = 100;

struct SpawnOrder {
  int code = FIRST_CREATURE_CODE;
  int count = 1;
  char align = 'e';
  int boss = 0;
  int large = 0;
};

// "%x %d %c %d %d": code in hexadecimal, count, alignment letter, boss and large flags.
SpawnOrder read_order(const std::string& args) {
  SpawnOrder o;
  StaffArgs scan(args);
  if (scan.hex(o.code) && scan.number(o.count) && scan.letter(o.align) && scan.number(o.boss)) scan.number(o.large);
  return o;
}

// The code to spawn this time: a family's member drawn anew, or the code itself; -1 none.
int draw_code(int code) {
  if (code < 0 || code >= FIRST_CREATURE_CODE) return code;
  const int drawn = monsters.get_rand_code_from_family(code);
  if (drawn == -1) writelog("random Monster from family invalid");
  return drawn;
}

// Only the squares the creatures took changed: whoever sees one of them is shown those
// (where the scripts left each creature), not his whole square again, which in a crowded
// place costs many times more than the creatures made.
void show_made_creatures(const std::vector<int>& ids) {
  std::map<int, std::vector<std::pair<int, int>>> squares;  // by level
  for (int id : ids)
    if (const Monster* m = monsters.get_by_id(id)) squares[m->map_level].emplace_back(m->x, m->y);
  for (auto& [level, cells] : squares) update_everyones_cells(level, std::move(cells));
}

// A spawn's share of one pass: each creature costs a search for a free square around the
// dungeon master, which on a crowded square tries many before it finds one or gives up, and
// a hundred of them in one pass held the loop several milliseconds.
constexpr int SPAWNS_PER_STEP = 10;

// The creatures of one order, a step's share a pass, each step showing what it made.
class SpawnCreatures : public StaffJob {
 public:
  SpawnCreatures(int slot, const SpawnOrder& order, int count) : slot_(slot), order_(order), count_(count) {}

  bool step() override {
    std::vector<int> made;
    bool ended = false;
    for (int n = 0; n < SPAWNS_PER_STEP && done_ < count_; ++n, ++done_) {
      const Player* p = in_game_player(slot_);
      if (!p || sentient_ids.allocate(true) < 0) {
        ended = true;
        break;
      }
      const int code = draw_code(order_.code);
      if (code < 0 || !monsters.is_valid_base(code)) continue;
      Monster* m = spawn_monster(code, p->x, p->y, p->map_level, true);
      if (!m) continue;
      m->set_align(order_.align, true);
      if (order_.boss != 0) m->mk_boss();
      if (order_.large != 0) m->large = true;
      m->wander_radius = 0;
      const int id = m->id;
      made.push_back(id);
      net.sckSend(slot_, "M spawned [%s] id=%d", monsters.get_name(m, true).c_str(), id);
      script_test_lua(slot_, "mmsetid " + std::to_string(id));
    }
    show_made_creatures(made);
    return ended || done_ >= count_;
  }

 private:
  int slot_;
  SpawnOrder order_;
  int count_;
  int done_ = 0;
};

}  // namespace

void cmd_spawn_creatures(CommandContext& ctx) {
  const SpawnOrder o = read_order(ctx.args);
  start_staff_job(ctx.id, std::make_unique<SpawnCreatures>(ctx.id, o, o.count > MAX_SPAWNED ? MAX_SPAWNED : o.count));
}
