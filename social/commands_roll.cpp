/*
 * Rolls one number and sends the same result to each player in the game who passes the test for
 * seeing it.
 */
#include "social/commands_roll.h"

#include "common/id_pool.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "services/players_online.h"
#include "world/creatures/player.h"

namespace {

// How far off a roll is seen, in squares (the straight-line distance).
constexpr float ROLL_SEEN_WITHIN = 15.0f;

// A party member on another level sees nothing; on this level distance matters only to strangers,
// and 9 across by 12 down, exactly 15, still counts.
bool sees_roll(int roller_slot, const Player& roller, int slot, const Player& p) {
  if (p.map_level != roller.map_level) return false;
  return slot == roller_slot || same_party(roller_slot, slot) ||
         distance(roller.x, roller.y, p.x, p.y) <= ROLL_SEEN_WITHIN;
}

}  // namespace

void cmd_roll_die(CommandContext& ctx) {
  const Player& roller = ctx.player;
  const int n = xdy(1, 100);
  for (int slot = 0; slot < MAX_PLAYERS; ++slot)
    if (const Player* p = in_game_player(slot); p && sees_roll(ctx.id, roller, slot, *p))
      net.sckSend(slot, "M %c%s rolls a %d.", COLOUR_DICE, roller.name.c_str(), n);
}
