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
#include "services/players_online.h"
#include "social/dm_arguments.h"
#include "social/dm_own_character_commands.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"

namespace {

// The plain items "ra" hands out, one of each.
constexpr int FIRST_RA_CODE = 0x700;
constexpr int LAST_RA_CODE = 0x73D;
constexpr int STEAL_EVENT = 22;
// The longest item text the command reads, as a scan of "%1000s" would.
constexpr size_t MAKEITEM_TEXT_MAX = 1000;

}  // namespace

void dm_learnallspells(CommandContext& ctx) {
  for (int spell = 0; spell < spells.get_num_spells(); ++spell) {
    Player* p = in_game_player(ctx.id);
    if (p && p->learn_spell(spell) == 0) net.sckSend(ctx.id, "s %d", spell);
  }
}

void dm_learnspell(CommandContext& ctx) {
  Player* p = in_game_player(ctx.id);
  if (!p) return;
  const int spell = spells.get_spell_id(ctx.args);
  const int rc = p->learn_spell(spell);
  if (rc == 0) net.sckSend(ctx.id, "s %d", spell);
  net.sckSend(ctx.id, "M learn spell rc=%d", rc);
}

void dm_unlearnspell(CommandContext& ctx) {
  Player* p = in_game_player(ctx.id);
  if (!p) return;
  net.sckSend(ctx.id, "M unlearn spell rc=%d (client not updated)", p->unlearn_spell(spells.get_spell_id(ctx.args)));
}

void dm_evolve(CommandContext& ctx) { net.sckSend(ctx.id, "M evolve rc=%d", evolve_pet(ctx.id) ? 0 : 1); }

void dm_unloadpet(CommandContext& ctx) { net.sckSend(ctx.id, "M unload pet rc=%d", unload_pet(ctx.id)); }

void dm_loadpet(CommandContext& ctx) { net.sckSend(ctx.id, "M load pet rc=%d", load_pet(ctx.id, -1)); }

void dm_swappet(CommandContext& ctx) {
  const int n = next_int(ctx, 1);
  net.sckSend(ctx.id, "M swap pet %d rc=%d", n, swap_pet(ctx.id, n));
}

void dm_makeitem(CommandContext& ctx) {
  std::string text = next_word(ctx);
  if (text.empty()) {
    net.sckSend(ctx.id, "M usage: makeitem <code> <qty>");
    return;
  }
  if (text.size() > MAKEITEM_TEXT_MAX) text.resize(MAKEITEM_TEXT_MAX);
  int quantity = next_int(ctx, 1);
  Item item;
  item.setFromStr(text);
  if (!wl.is_legit(item)) {
    net.sckSend(ctx.id, "M Invalid item.");
    return;
  }
  if (quantity < 1) quantity = 1;
  give_item(ctx.id, item, quantity, false);
}

void dm_ra(CommandContext& ctx) {
  for (int code = FIRST_RA_CODE; code <= LAST_RA_CODE && in_game_player(ctx.id); ++code)
    give_item(ctx.id, Item(code), 1, false);
}

void dm_delinv(CommandContext& ctx) {
  if (!in_game_player(ctx.id)) return;
  player_inventories[ctx.id].clear();
  send_inventory(ctx.id, true, false);
  net.sckSend(ctx.id, "M Inv deleted. Your ready items may be screwed.");
}

void dm_si(CommandContext& ctx) {
  if (in_game_player(ctx.id)) send_inventory(ctx.id, true, false);
}

void dm_testcurse(CommandContext& ctx) {
  const Player* p = in_game_player(ctx.id);
  if (!p) return;
  const Item weapon = p->weapon;
  Item cursed = weapon;
  set_visible_curse(cursed);
  change_player_item_code(ctx.id, weapon, cursed, true, false);
}

void dm_event(CommandContext& ctx) {
  const Player* p = in_game_player(ctx.id);
  if (!p) return;
  int v[2] = {0, 0};
  if (scan_numbers(ctx.args, v, 2) < 1) {
    net.sckSend(ctx.id, "M usage: event [num] [subtype]");
    return;
  }
  send_event(p->map_level, -1, p->x, p->y, v[0], v[1], -1, -1);
}

void dm_steal(CommandContext& ctx) {
  const Player* p = in_game_player(ctx.id);
  if (!p) return;
  // Only the player whose id an event of this type carries is sent it.
  send_event(p->map_level, ctx.id, p->x, p->y, STEAL_EVENT, 0, -1, -1);
}
