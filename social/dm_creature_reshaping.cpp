// Reshaping the possessed creature: name, owner, alignment, body, currency, pet owner and
// size (dm_creature_commands.h).
#include <cstdio>

#include "common/config.h"
#include "common/id_pool.h"
#include "common/net/socket.h"
#include "rules/pets.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/dm_creature_commands.h"
#include "social/dm_possessed.h"
#include "social/staff_arguments.h"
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
Monster* possessed_or_refuse(const CommandContext& ctx, const char* refusal) {
  Monster* m = possessed_creature(ctx.player);
  if (!m) send_message(ctx.id, refusal);
  return m;
}

}  // namespace

void cmd_rename_possessed(CommandContext& ctx) {
  Monster* m = possessed_or_refuse(ctx, "You must be possessing a creature to set its name!");
  if (!m) return;
  m->name = ctx.args;
  m->named = true;
  make_players_forget_mob_name(m->id);
  update_fov(ctx.id);
  net.sckSend(ctx.id, "M Name set to \"%s\".", ctx.args.c_str());
}

void cmd_set_possessed_owner(CommandContext& ctx) {
  Monster* m = possessed_or_refuse(ctx, "You must be possessing a creature to set its owner!");
  if (!m) return;
  if (ctx.args.empty()) {
    send_message(ctx.id, "usage: setowner <new owner name>");
    return;
  }
  m->owner_name = ctx.args;
  net.sckSend(ctx.id, "M Owner set to \"%s\".", ctx.args.c_str());
}

void cmd_set_possessed_alignment(CommandContext& ctx) {
  Monster* m = possessed_or_refuse(ctx, "You must be possessing a creature to chg its alignment!");
  if (!m) return;
  if (ctx.args.empty()) {
    send_message(ctx.id, "usage: setalign [g/e/n]");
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

void cmd_set_possessed_body(CommandContext& ctx) {
  Monster* m = possessed_or_refuse(ctx, "You must be possessing a creature to chg its code!");
  if (!m) return;
  int code = -1;
  // A code outside the definitions would be looked up by every view and name of the creature.
  if (!StaffArgs(ctx.args).hex(code) || code < 0 || code > LAST_BODY_CODE) {
    send_message(ctx.id, "usage: setcode [code]");
    return;
  }
  m->code = code;
  ctx.player.code = code;
  sync_all(ctx.id);
  net.sckSend(ctx.id, "M set to %x - now move to update map.", static_cast<unsigned>(code));
}

void cmd_make_donations_merchant(CommandContext& ctx) {
  Monster* m = possessed_or_refuse(ctx, "You must be possessing a creature to flag it as donations!");
  if (!m) return;
  m->donations = true;
  m->merch_currency = Item(DONATIONS_CURRENCY);
  send_message(ctx.id, "done");
}

void cmd_make_arena_coin_merchant(CommandContext& ctx) {
  Monster* m = possessed_or_refuse(ctx, "You must be possessing a creature to flag it as ac merch!");
  if (!m) return;
  m->merch_currency = Item(ARENA_COIN_CURRENCY);
  send_message(ctx.id, "done");
}

void cmd_make_possessed_a_pet(CommandContext& ctx) {
  Monster* m = possessed_or_refuse(ctx, "You must be possessing a creature to set it as a pet!");
  if (!m) return;
  int owner = -1;
  if (!StaffArgs(ctx.args).number(owner)) {
    send_message(ctx.id, "usage: setpet <owner id>");
    return;
  }
  if (!usable_player_id(owner)) {
    reply_id_unusable(ctx.id);
    return;
  }
  const int creature_id = m->id;
  set_pet(m, owner, player_table[owner].name + "'s pet");
  if (Monster* pet = monsters.get_by_id(creature_id)) pet->bond_t = server_config.get_int("bond_time");
  send_message(ctx.id, "Pet set!");
}

void cmd_toggle_large(CommandContext& ctx) {
  Player& p = ctx.player;
  if (p.possessed_id < FIRST_SENTIENT_ID) {
    p.large = !p.large;
  } else if (Sentient* s = get_sent_ptr(p.possessed_id)) {
    // The grid keeps the squares a large creature covers: take it off and put it back.
    SMap* map = get_loaded_map(s->map_level);
    if (map) map->remove_sent_data(s);
    s->large = !s->large;
    if (map) map->set_sent_data(s->x, s->y, s->id, s->code, s);
  }
  update_fov(ctx.id);
  sync_all(ctx.id);
}
