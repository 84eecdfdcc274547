// The merchants as the server's start-up, world save, packet handlers and sessions reach
// them.
#include "services/world_features.h"
#include "social/merchant_files.h"
#include "social/merchant_lists.h"

namespace {

int load_player_merchants_at_start(int) { return load_player_merchants(); }
void open_buy_list(int slot, int owner_view) { plyr_buy_itm(slot, owner_view != 0); }

}  // namespace

void install_merchants() {
  world_features.load_merchants = load_merchants;
  world_features.load_player_merchants = load_player_merchants_at_start;
  world_features.save_player_merchants = save_player_merchants;
  world_features.plyr_buy_itm = open_buy_list;
  world_features.plyr_sell_itm = plyr_sell_itm;
  world_features.end_merchant_session = end_merchant_session;
  world_features.is_open_merchant = is_open_merchant;
}
