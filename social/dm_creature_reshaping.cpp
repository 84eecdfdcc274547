// Reshaping the possessed creature: name, owner, alignment, body, currency, pet owner and
// size (dm_creature_commands.h).
#include <cstdio>

#include "common/config.h"
#include "common/id_pool.h"
#include "common/net/socket.h"
#include "rules/pets.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/dm_arguments.h"
#include "social/dm_creature_commands.h"
#include "social/dm_possessed.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// Merchants that take donations, and those that take the arena's coins.
constexpr int DONATIONS_CURRENCY = 0x100035CA;
constexpr int ARENA_COIN_CURRENCY = 0x1000044F;
// Body codes are the codes of the definitions: creatures and items together.
constexpr int LAST_BODY_CODE = 0xFFF;

// The possessed creature, or null after the refusal line.
Monster* possessed_or_refuse(int sender, const char* refusal) {
  const Player* p = in_game_player(sender);
  Monster* m = p ? possessed_creature(*p) : nullptr;
  if (!m && p) net.sckSend(sender, "%s", refusal);
  return m;
}

}  // namespace

void dm_setname(CommandContext& ctx) {
  Monster* m = possessed_or_refuse(ctx.id, "M You must be possessing a creature to set its name!");
  if (!m) return;
  m->name = ctx.args;
  m->named = true;
  make_players_forget_mob_name(m->id);
  update_fov(ctx.id);
  net.sckSend(ctx.id, "M Name set to \"%s\".", ctx.args.c_str());
}

void dm_setowner(CommandContext& ctx) {
  Monster* m = possessed_or_refuse(ctx.id, "M You must be possessing a creature to set its owner!");
  if (!m) return;
  if (ctx.args.empty()) {
    net.sckSend(ctx.id, "M usage: setowner <new owner name>");
    return;
  }
  m->owner_name = ctx.args;
  net.sckSend(ctx.id, "M Owner set to \"%s\".", ctx.args.c_str());
}

void dm_setalign(CommandContext& ctx) {
  Monster* m = possessed_or_refuse(ctx.id, "M You must be possessing a creature to chg its alignment!");
  if (!m) return;
  if (ctx.args.empty()) {
    net.sckSend(ctx.id, "M usage: setalign [g/e/n]");
    return;
  }
  const char letter = ctx.args[0];
  m->set_align(letter, true);
  update_fov(ctx.id);
  // A good creature stays where it was made good instead of walking back to its old home.
  if (m->get_align() == ALIGN_GOOD) {
    m->startx = m->x;
    m->starty = m->y;
  }
  m->target_id = -1;
  net.sckSend(ctx.id, "M set to %c", letter);
}

void dm_setcode(CommandContext& ctx) {
  Monster* m = possessed_or_refuse(ctx.id, "M You must be possessing a creature to chg its code!");
  if (!m) return;
  int code = -1;
  // A code outside the definitions would be looked up by every view and name of the creature.
  if (scan_numbers(ctx.args, &code, 1, 16) != 1 || code < 0 || code > LAST_BODY_CODE) {
    net.sckSend(ctx.id, "M usage: setcode [code]");
    return;
  }
  m->code = code;
  player_table[ctx.id].code = code;
  sync_all(ctx.id);
  net.sckSend(ctx.id, "M set to %x - now move to update map.", static_cast<unsigned>(code));
}

void dm_setdonations(CommandContext& ctx) {
  Monster* m = possessed_or_refuse(ctx.id, "M You must be possessing a creature to flag it as donations!");
  if (!m) return;
  m->donations = true;
  m->merch_currency = Item(DONATIONS_CURRENCY);
  net.sckSend(ctx.id, "M done");
}

void dm_setacmerch(CommandContext& ctx) {
  Monster* m = possessed_or_refuse(ctx.id, "M You must be possessing a creature to flag it as ac merch!");
  if (!m) return;
  m->merch_currency = Item(ARENA_COIN_CURRENCY);
  net.sckSend(ctx.id, "M done");
}

void dm_setpet(CommandContext& ctx) {
  Monster* m = possessed_or_refuse(ctx.id, "M You must be possessing a creature to set it as a pet!");
  if (!m) return;
  int owner = -1;
  if (scan_numbers(ctx.args, &owner, 1) != 1) {
    net.sckSend(ctx.id, "M usage: setpet <owner id>");
    return;
  }
  if (!usable_player_id(owner)) {
    reply_id_unusable(ctx.id);
    return;
  }
  const int creature_id = m->id;
  set_pet(m, owner, player_table[owner].name + "'s pet");
  if (Monster* pet = monsters.get_by_id(creature_id)) pet->bond_t = server_config.get_int("bond_time");
  net.sckSend(ctx.id, "M Pet set!");
}

void dm_large(CommandContext& ctx) {
  Player* p = in_game_player(ctx.id);
  if (!p) return;
  if (p->possessed_id < FIRST_SENTIENT_ID) {
    p->large = !p->large;
  } else if (Sentient* s = get_sent_ptr(p->possessed_id)) {
    // The grid keeps the squares a large creature covers: take it off and put it back.
    SMap* map = get_loaded_map(s->map_level);
    if (map) map->remove_sent_data(s);
    s->large = !s->large;
    if (map) map->set_sent_data(s->x, s->y, s->id, s->code, s);
  }
  update_fov(ctx.id);
  sync_all(ctx.id);
}
