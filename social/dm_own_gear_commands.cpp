// The dungeon master's spells, pets, items and test events (dm_own_character_commands.h).
#include <string>

#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "rules/pets.h"
#include "services/events.h"
#include "services/inventory.h"
#include "services/inventory_sync.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/dm_own_character_commands.h"
#include "social/staff_arguments.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"

namespace {

// The plain items "ra" hands out, one of each.
constexpr int FIRST_RA_CODE = 0x700;
// Inclusive: 0x700 to 0x73D makes 62 codes.
constexpr int LAST_RA_CODE = 0x73D;
constexpr int STEAL_EVENT = 22;
// The longest item text the command reads, as a scan of "%1000s" would.
constexpr size_t MAKEITEM_TEXT_MAX = 1000;

}  // namespace

void cmd_learn_all_spells(CommandContext& ctx) {
  // The client gets an "s" line only for spells whose learn_spell returned 0; the others are
  // passed over silently.
  for (int spell = 0; spell < spells.get_num_spells(); ++spell)
    if (ctx.player.learn_spell(spell) == 0) net.sckSend(ctx.id, "s %d", spell);
}

void cmd_learn_spell(CommandContext& ctx) {
  Player& p = ctx.player;
  // The whole argument text is the spell's name, so spaces within it are kept.
  const int spell = spells.get_spell_id(ctx.args);
  const int rc = p.learn_spell(spell);
  if (rc == 0) net.sckSend(ctx.id, "s %d", spell);
  net.sckSend(ctx.id, "M learn spell rc=%d", rc);
}

void cmd_unlearn_spell(CommandContext& ctx) {
  Player& p = ctx.player;
  net.sckSend(ctx.id, "M unlearn spell rc=%d (client not updated)", p.unlearn_spell(spells.get_spell_id(ctx.args)));
}

// The result is turned round for printing: true shows as rc=0 and false as rc=1.
void cmd_evolve_own_pet(CommandContext& ctx) { net.sckSend(ctx.id, "M evolve rc=%d", evolve_pet(ctx.id) ? 0 : 1); }

void cmd_unload_own_pet(CommandContext& ctx) { net.sckSend(ctx.id, "M unload pet rc=%d", unload_pet(ctx.id)); }

void cmd_load_own_pet(CommandContext& ctx) { net.sckSend(ctx.id, "M load pet rc=%d", load_pet(ctx.id, -1)); }

void cmd_swap_own_pet(CommandContext& ctx) {
  // Stays 1 when the text holds no number, so a bare "swappet" asks for pet 1.
  int n = 1;
  StaffArgs(ctx.args).number(n);
  net.sckSend(ctx.id, "M swap pet %d rc=%d", n, swap_pet(ctx.id, n));
}

void cmd_make_item(CommandContext& ctx) {
  StaffArgs args(ctx.args);
  std::string text;
  if (!args.word(text)) {
    send_message(ctx.id, "usage: makeitem <code> <qty>");
    return;
  }
  // An overlong word is cut, not refused: of 1200 characters the first 1000 are parsed, and the
  // check below judges what they yield.
  if (text.size() > MAKEITEM_TEXT_MAX) text.resize(MAKEITEM_TEXT_MAX);
  int quantity = 1;
  args.number(quantity);
  Item item;
  item.setFromStr(text);
  // The parse itself reports nothing here, so this test is what keeps a malformed text from
  // reaching give_item.
  if (!wl.is_legit(item)) {
    send_message(ctx.id, "Invalid item.");
    return;
  }
  // Zero and negative quantities become 1, so a quantity of -5 still gives one item.
  if (quantity < 1) quantity = 1;
  give_item(ctx.id, item, quantity, false);
}

void cmd_give_self_named_items(CommandContext& ctx) {
  // The player is looked up again before each gift, so the loop ends as soon as he is no longer in
  // the game.
  for (int code = FIRST_RA_CODE; code <= LAST_RA_CODE && in_game_player(ctx.id); ++code)
    give_item(ctx.id, Item(code), 1, false);
}

void cmd_empty_own_inventory(CommandContext& ctx) {
  player_inventories[ctx.id].clear();
  // Sent after the clear, so that the client is shown the emptied inventory and not the old one.
  send_inventory(ctx.id, Notice::announced);
  send_message(ctx.id, "Inv deleted. Your ready items may be screwed.");
}

void cmd_resend_own_inventory(CommandContext& ctx) { send_inventory(ctx.id, Notice::announced); }

void cmd_curse_own_weapon(CommandContext& ctx) {
  const Player& p = ctx.player;
  // A copy, not a reference: the call below needs the uncursed item to name what is replaced, even
  // if the player's weapon field changes meanwhile.
  const Item weapon = p.weapon;
  Item cursed = weapon;
  set_visible_curse(cursed);
  // Asks for one unit to change, not a whole stack of the same item.
  change_player_item_code(ctx.id, weapon, cursed, StackChange::one_unit, ClientUpdate::sent);
}

void cmd_show_test_event(CommandContext& ctx) {
  const Player& p = ctx.player;
  int v[2] = {0, 0};
  // One number is enough: "event 5" leaves the subtype at 0.
  if (StaffArgs(ctx.args).numbers(v, 2) < 1) {
    send_message(ctx.id, "usage: event [num] [subtype]");
    return;
  }
  send_event(p.map_level, -1, p.x, p.y, v[0], v[1], -1, -1);
}

void cmd_show_steal_event(CommandContext& ctx) {
  const Player& p = ctx.player;
  // Only the player whose id an event of this type carries is sent it.
  send_event(p.map_level, ctx.id, p.x, p.y, STEAL_EVENT, 0, -1, -1);
}
