// The merchants as the server's start-up, world save, packet handlers and sessions reach
// them.
#include "services/world_features.h"
#include "social/merchant_files.h"
#include "social/merchant_lists.h"
#include "social/merchant_purchases.h"
#include "social/merchant_stock_publication.h"
#include "social/player_merchants.h"
#include "social/priority_mail.h"

namespace {

int load_player_merchants_at_start(int) { return load_player_merchants(); }
void remove_merchants_of(const std::string& owner) { remove_player_merchants_of(owner); }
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
  world_features.count_player_merchants_named = count_player_merchants_named;
  world_features.remove_player_merchants_of = remove_merchants_of;
  world_features.check_player_merchant_subscriptions = check_player_merchant_subscriptions;
  world_features.check_mail = check_mail;
  world_features.dump_player_merchants_to_db = dump_player_merchants_to_db;
  world_features.check_pmerchbuyreq_table = check_pmerchbuyreq_table;
}
