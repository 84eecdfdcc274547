// Reloading what the server read at start-up while players play: the configuration and
// the switches read from it, the timed jobs and recipes, the items, the scripts, the
// conversations, the spells, the clans and the staff lists; and the two upkeep jobs of the
// player merchants, run now.
#include "common/config.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "services/messages.h"
#include "services/server_calls.h"
#include "services/server_flags.h"
#include "services/staff_lists.h"
#include "social/clans.h"
#include "social/conversations.h"
#include "social/crafting.h"
#include "social/cron.h"
#include "social/dm_server_commands.h"
#include "social/merchant_stock_publication.h"
#include "social/player_merchants.h"

void cmd_reload_configuration(CommandContext& ctx) {
  // A configuration that cannot be read keeps the one in memory (Config::load).
  server_config.load();
  common_config.load();
  const int jobs = cron.load();
  writelog("%d cronjob(s) loaded", jobs);
  load_server_flags();
  crafting.load();
  net.sckSend(ctx.id, "M %d cronjob(s) loaded", jobs);
  send_message(ctx.id, "crafting reloaded");
}

void cmd_reload_items(CommandContext& ctx) {
  net.sckSend(ctx.id, "M items reloaded, rc=%d", wl.reload_keeping_on_failure());
}

void cmd_reload_scripts(CommandContext& ctx) {
  if (const int failed = server_calls.load_scripts())
    net.sckSend(ctx.id, "M %d scripts failed to load!", failed);
  else
    send_message(ctx.id, "Done.");
}

void cmd_reload_conversations(CommandContext& ctx) {
  // The conversation files report nothing: a file that cannot be read is skipped.
  convos.load();
  net.sckSend(ctx.id, "M conversations reloaded, rc=%d", 0);
}

void cmd_reload_spells(CommandContext& ctx) {
  if (const int rc = spells.load()) {
    // The old table stays, so the clients need not reload theirs.
    net.sckSend(ctx.id, "M spells not reloaded, rc=%d", rc);
    return;
  }
  net.sckSend(ctx.id, "Z");
  send_message(ctx.id, "spells reloaded (you don't have to restart your client, but everyone else does)!");
}

void cmd_reload_clans(CommandContext& ctx) { net.sckSend(ctx.id, "M clans reloaded, rc=%d", clans.load()); }

void cmd_reload_staff_lists(CommandContext& ctx) {
  net.sckSend(ctx.id, "M GM's reloaded, rc=%d: GM list:", staff_lists.load());
  staff_lists.send_lists(ctx.id);
}

void cmd_dump_player_merchants(CommandContext& ctx) {
  dump_player_merchants_to_db();
  send_message(ctx.id, "Done.");
}

void cmd_check_merchant_subscriptions(CommandContext&) { check_player_merchant_subscriptions(); }
