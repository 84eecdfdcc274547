// Item search, damage rates and loot splits for balancing the game (dm_balance_commands.h).
#include "social/dm_balance_commands.h"

#include <cstdio>
#include <map>
#include <string>

#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/atomic_file.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/dm_damage_rates.h"
#include "social/dm_possessed.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"

namespace {

constexpr int LAST_CODE = 4095;
constexpr int FIRST_CREATURE_CODE = 512, LAST_CREATURE_CODE = 1023;
constexpr int POOLS = 7;
// A stack is drawn unit by unit: past this many units the server loop would stall.
constexpr int MAX_DRAWN_UNITS = 1000000;

// The name a code stands for in the search; "" when none.
std::string code_name(int code) {
  // Codes 0x200 to 0x3ff are looked up as creatures alone: one that is no valid base gives "" and
  // is not tried as an item.
  if (code >= FIRST_CREATURE_CODE && code <= LAST_CREATURE_CODE)
    return monsters.is_valid_base(code) ? monsters.get_name_from_code(code, true) : "";
  const Item plain(code);
  return wl.get_def(plain) ? wl.get_name(plain) : "";
}

// The pool of one unit of an item of level requirement `level`; -1 when it falls out.
int draw_pool(int level) {
  // Some units of level 2 and up go straight to the pool of their level band: level 60 reaches 55
  // but not 70, so pool 3. The other units, and those of level 1 or below, take the random draw.
  if (level > 1 && int_rand(100) > 50)
    return level >= 100 ? 6 : level >= 85 ? 5 : level >= 70 ? 4 : level >= 55 ? 3 : level >= 40 ? 2 : level >= 25 ? 1 : 0;
  // The drawn pool takes the unit only if its level reaches the pool's need: level 25 is accepted
  // by pools 0 to 2 and falls out on 3 to 6. The draw indexes NEEDED, so it has to stay within 0
  // to 6.
  const int pool = int_rand(POOLS);
  static constexpr int NEEDED[POOLS] = {0, 10, 20, 30, 40, 50, 60};
  return level >= NEEDED[pool] ? pool : -1;
}

}  // namespace

void cmd_search_names(CommandContext& ctx) {
  if (ctx.args.empty()) {
    send_message(ctx.id, "Usage: /search nameOfItemOrMonster");
    return;
  }
  // Both sides are lowered, so capitals do not matter, and the wanted text may stand anywhere in
  // the name. The reply keeps the name's own capitals.
  const std::string wanted = to_lower(ctx.args);
  for (int code = 0; code <= LAST_CODE; ++code) {
    const std::string name = code_name(code);
    if (!name.empty() && to_lower(name).find(wanted) != std::string::npos)
      net.sckSend(ctx.id, "M %03x %s", static_cast<unsigned>(code), name.c_str());
  }
}

void cmd_measure_damage_rate(CommandContext& ctx) {
  Player& p = ctx.player;
  Monster* m = creature_beside(p);
  if (!m) return;
  // A return added between here and the restoring line at the end would leave him an ordinary
  // player.
  const bool was_dm = p.dm;
  // The hits are those of an ordinary player.
  p.dm = false;
  const DamageRate rate = damage_rate(p, *m, DPS_HITS);
  net.sckSend(ctx.id, "M weapon=%s", wl.get_full_name(p.weapon).c_str());
  net.sckSend(ctx.id, "M wep delay=%d", rate.delay);
  net.sckSend(ctx.id, "M dps=%.0f", rate.per_second);
  p.dm = was_dm;
}

void cmd_sweep_peak_damage(CommandContext& ctx) {
  Player& p = ctx.player;
  Monster* m = creature_beside(p);
  if (!m) return;
  const PeakSweep sweep = sweep_peak_dps(p, *m);
  const std::string file = "dps " + file_safe_name(m->name) + ".csv";
  // The replies wait for the file: if it cannot be written, the log gets a line and the sender
  // none of them.
  if (!platform::write_file_atomically(file, sweep.csv)) {
    writelog("peakdps: cannot write %s", file.c_str());
    return;
  }
  for (const std::string& line : sweep.replies) net.sckSend(ctx.id, line);
  send_message(ctx.id, "Done.");
}

void cmd_split_pvp_loot(CommandContext& ctx) {
  const Monster* m = possessed_creature(ctx.player);
  if (!m || !m->inventory || !m->inventory->head) {
    send_message(ctx.id, "You must be possessing the pvp loot chest and it must have stock!");
    return;
  }
  std::map<Item, int> pools[POOLS];
  for (const item_list_node* n = m->inventory->head; n; n = n->next) {
    // An item equal to its own base code carries nothing extra and is left out of the split.
    if (n->item == get_base_code(n->item)) continue;
    const int level = wl.get_level_req(n->item);
    const int units = n->quantity < MAX_DRAWN_UNITS ? n->quantity : MAX_DRAWN_UNITS;
    // Each unit draws for itself, so one stack can be spread over several pools. A quantity of 0
    // or less draws nothing.
    for (int u = 0; u < units; ++u)
      if (const int pool = draw_pool(level); pool >= 0) ++pools[pool][n->item];
  }
  // A file is attempted for each pool, with empty text for an empty one. A failed write only skips
  // that pool's reply; the later pools are still tried.
  for (int pool = 0; pool < POOLS; ++pool) {
    std::string text;
    for (const auto& [item, count] : pools[pool])
      text += wl.get_full_name(item) + (count > 1 ? " x " + std::to_string(count) : "") + "\n";
    char name[16];
    std::snprintf(name, sizeof name, "pool%d.txt", pool);
    if (!platform::write_file_atomically(get_server_dir_path("etc", name), text)) continue;
    net.sckSend(ctx.id, "M wrote pool %d", pool);
  }
}
