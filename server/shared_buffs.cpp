#include "server/shared_buffs.h"

#include <vector>

#include "common/data/buffs.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/player.h"

namespace {

constexpr int SHARE_RANGE = 7;
constexpr int PERMANENT = -1;
// A lent buff's value names the lender: -2 - slot, for the slots 0-4.
constexpr int FIRST_LENT_VALUE = -2;
constexpr int LAST_LENT_VALUE = -2 - (MAX_PLAYERS - 1);

// The banner: held in the shield hand, it lends its holder's shareable buffs around him.
bool holds_banner(const Player& p) { return get_base_code(p.shield) == BASE_WAR_BANNER; }

bool near(const Player& a, const Player& b) {
  return a.map_level == b.map_level && chebyshev_distance(a.x, a.y, b.x, b.y) <= SHARE_RANGE;
}

// The lender of slot s still lends buff b to p.
bool still_lends(int s, int b, const Player& p) {
  const Player* lender = in_game_player(s);
  return lender && lender->has_buff(b) && holds_banner(*lender) && near(*lender, p);
}

// Drops the lent buffs whose lender no longer qualifies and the player's own permanent
// shareable buffs while he holds no banner. True when something was dropped.
bool drop_lapsed(Player& p) {
  std::vector<int> lapsed;
  for (const auto& [b, v] : p.my_buffs) {
    bool lent = v <= FIRST_LENT_VALUE && v >= LAST_LENT_VALUE;
    if (lent && !still_lends(FIRST_LENT_VALUE - v, b, p)) {
      lapsed.push_back(b);
    } else if (v == PERMANENT && buffs.is_flagged(b) && !holds_banner(p)) {
      lapsed.push_back(b);
    }
  }
  for (int b : lapsed) p.remove_buff(b);
  return !lapsed.empty();
}

// Takes on the shareable buffs of the players near p that p does not have yet.
bool take_lent(int slot, Player& p) {
  bool changed = false;
  for (int q = 0; q < MAX_PLAYERS; ++q) {
    const Player* other = in_game_player(q);
    if (q == slot || !other || !near(*other, p)) continue;
    for (const auto& [b, v] : other->my_buffs) {
      if (v == PERMANENT && buffs.is_flagged(b) && !p.has_buff(b)) {
        p.set_aura_buff(b, q);
        changed = true;
      }
    }
  }
  return changed;
}

}  // namespace

void update_shared_buffs() {
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    Player* p = in_game_player(slot);
    if (!p) continue;
    bool changed = drop_lapsed(*p);
    if (take_lent(slot, *p)) changed = true;
    if (changed) sync_all(slot);
  }
}
