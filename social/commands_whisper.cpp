#include "social/commands_whisper.h"

#include <string>

#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/health.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

void command_whisper(CommandContext& ctx) {
  const std::string name = next_word(ctx);
  if (name.empty()) {
    net.sckSend(ctx.id, "M Invalid player!");
    return;
  }
  if (ctx.args.size() < name.size() + 2) {
    net.sckSend(ctx.id, "M Empty message not sent!");
    return;
  }
  Player* sender = in_game_player(ctx.id);
  if (!sender) return;
  if (sender->get_health(HN_GAGGED) != 0) {
    net.sckSend(ctx.id, "M Whispering disabled whilst gagged!");
    return;
  }
  // The name is taken to stand at the start of the arguments, one blank before the text.
  const std::string text = ctx.args.substr(name.size() + 1);
  const int to = find_player(name);
  if (to < 0) {
    net.sckSend(ctx.id, "M Recipient not found!");
    return;
  }
  const Player& recipient = player_table[to];
  if (!ctx.is_gm && !sender->dm && string_in_vector(recipient.ignore_list, sender->account_name)) {
    send_message(ctx.id, recipient.name + " has you on ignore!", false, false);
    return;
  }
  net.sckSend(to, "W %s %c%s", sender->name.c_str(), COLOUR_WHISPER, text.c_str());
  net.sckSend(ctx.id, "M Message sent to %s!", name.c_str());
  net.sckSend(ctx.id, "W1%s (whisper): %s", sender->name.c_str(), text.c_str());
  writechat("%s to %s (whisper): %s", sender->name.c_str(), recipient.name.c_str(), text.c_str());
}
