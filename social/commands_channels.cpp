#include "social/commands_channels.h"

#include <string>

#include "common/net/socket.h"
#include "common/strings.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "social/chat.h"
#include "social/chat_text.h"
#include "world/creatures/player.h"

namespace {

// Blanks alone say nothing; otherwise the text goes on as typed.
bool says_something(const CommandContext& ctx) { return !trim2(ctx.args).empty(); }

void send_on_channel(CommandContext& ctx, char channel) {
  if (says_something(ctx)) chat(ctx.id, ctx.args, channel, 0);
}

// "on" or "1" switch on, "off" or "0" off; anything else leaves the switch and only asks.
// The word the reply names the switch's state with.
const char* switch_channel(const CommandContext& ctx, bool& flag) {
  if (ctx.args == "on" || ctx.args == "1") flag = true;
  if (ctx.args == "off" || ctx.args == "0") flag = false;
  return flag ? "on" : "off";
}

}  // namespace

void cmd_emote(CommandContext& ctx) {
  if (says_something(ctx)) send_emote(ctx.id, ctx.args, emote_has_listeners(ctx.id) && take_emote_line(ctx.id, ctx.args.size()));
}

void cmd_say_on_global_channel(CommandContext& ctx) { send_on_channel(ctx, CHANNEL_GLOBAL); }
void cmd_say_to_party(CommandContext& ctx) { send_on_channel(ctx, CHANNEL_PARTY); }
void cmd_say_to_clan(CommandContext& ctx) { send_on_channel(ctx, CHANNEL_CLAN); }
void cmd_say_on_trade_channel(CommandContext& ctx) { send_on_channel(ctx, CHANNEL_TRADE); }

void cmd_switch_global_channel(CommandContext& ctx) {
  net.sckSend(ctx.id, "M Global chat is %s.", switch_channel(ctx, ctx.player.global_chat));
}

void cmd_switch_trade_channel(CommandContext& ctx) {
  net.sckSend(ctx.id, "M Trade channel is %s.", switch_channel(ctx, ctx.player.trade_chat));
}
