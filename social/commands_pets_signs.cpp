/*
 * Runs four player commands of one shape: each tests its conditions in turn, ends at the first
 * that fails, and makes its own change last. The pet commands reach the creature through the
 * player's pet_id and the monsters table. The house commands work on features of the level the
 * player stands on and call save_features after a change. Order matters most in handing over a
 * pet: it is changed in memory, saved for the recipient, and only then taken from the sender.
 */
#include "social/commands_pets_signs.h"

#include <string>

#include "common/id_pool.h"
#include "common/items/item.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/saved_text.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/pets.h"
#include "services/house_squares.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/feature_edit_gate.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr size_t MAX_PET_NAME = 17;
constexpr int FIRST_CREATURE_ID = 100;  // pets are creatures; a pet_id below is none
// A ceiling, not a fixed value: a pet handed over with loyalty 25 drops to 10, one with 6 keeps 6.
constexpr int TRANSFERRED_LOYALTY = 10;
constexpr int SIGN_TILE = 103;
constexpr int SIGN_REACH = 2;  // the sign belongs to a house within this many squares
// The pet transfer deed: its base code with the no-drop bit.
const Item PET_DEED(static_cast<int32_t>(0x504u | ITEM_BIT_NODROP));

const char* const PET_LOST = "Pet not found (this probably shouldn't have happened)!";

// The other in-game player of exactly that name; -1 when none.
int other_player_named(int sender, const std::string& name) {
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    Player* p = in_game_player(slot);
    // Passing over the sender's slot means a player who names himself gets -1, so he cannot be his
    // own recipient. Upper and lower case must match.
    if (slot != sender && p && p->name == name) return slot;
  }
  return -1;
}

// Looks at the 5 by 5 block centred on the square: for a sign at (10, 10) both coordinates run
// from 8 to 12. One square the player may use is enough.
bool near_own_house(int id, int x, int y) {
  for (int dx = -SIGN_REACH; dx <= SIGN_REACH; ++dx)
    for (int dy = -SIGN_REACH; dy <= SIGN_REACH; ++dy)
      if (player_may_use_house_square(id, x + dx, y + dy)) return true;
  return false;
}

}  // namespace

void cmd_rename_pet(CommandContext& ctx) {
  Player& p = ctx.player;
  const std::string name = trim2(ctx.args);
  if (name.empty()) {
    net.sckSend(ctx.id, "M usage: %s new-name", ctx.cmd.c_str());
  } else if (p.pet_id < FIRST_CREATURE_ID) {
    send_message(ctx.id, "You don't have a pet to rename!");
  } else if (name.size() > MAX_PET_NAME) {
    net.sckSend(ctx.id, "M Name too long - maximum %d characters only!", static_cast<int>(MAX_PET_NAME));
  } else if (!is_alphanumeric(name)) {
    send_message(ctx.id, "Pet names must be alphanumeric characters only!");
  } else if (Monster* pet = monsters.get_by_id(p.pet_id); !pet) {
    send_message(ctx.id, PET_LOST);
  } else {
    pet->name = name;
    net.sckSend(ctx.id, "M Pet name set to \"%s\".", name.c_str());
    make_players_forget_mob_name(pet->id);
    update_fov(pet->id);
  }
}

void cmd_hand_over_pet(CommandContext& ctx) {
  const std::string name = trim2(ctx.args);
  if (name.empty()) {
    net.sckSend(ctx.id, "M usage: %s player-name", ctx.cmd.c_str());
    return;
  }
  if (ctx.player.pet_id < FIRST_CREATURE_ID) {
    send_message(ctx.id, "You don't have a pet to transfer!");
    return;
  }
  if (!monsters.get_by_id(ctx.player.pet_id)) {
    send_message(ctx.id, PET_LOST);
    return;
  }
  const int to = other_player_named(ctx.id, name);
  if (to < 0) {
    net.sckSend(ctx.id, "M Recipient %s not found or not connected!", name.c_str());
    return;
  }
  // Loading the recipient's pet may reach its scripts: both players and the pet are looked
  // up again after it.
  load_pet(to, -1);
  // Use r, p and pet from here on, not ctx.player. If any of the three is gone, the command ends
  // without a message.
  Player* r = in_game_player(to);
  Player* p = in_game_player(ctx.id);
  Monster* pet = p ? monsters.get_by_id(p->pet_id) : nullptr;
  if (!r || !p || !pet) return;
  if (r->pet_id >= 0) {
    net.sckSend(ctx.id, "M %s already has a pet! They should stable it or set it free! Maybe it's dead?", r->name.c_str());
    return;
  }
  if (get_player_item_qty(to, PET_DEED) < 1) {
    net.sckSend(ctx.id, "M %s must have a pet transfer deed in their possession before the transfer may proceed!",
                r->name.c_str());
    return;
  }
  if (has_non_standard_spells(pet)) {
    send_message(ctx.id, "Pet cannot be transferred as it has non-standard spells!");
    return;
  }
  // The recipient's file is written before the sender's goes: a failed save loses nothing.
  const int old_owner = pet->owner_id, old_loyalty = pet->loyalty;
  // save_pet is given only the recipient's slot, so the pet has to be his in memory before the
  // call.
  pet->owner_id = to;
  if (pet->loyalty > TRANSFERRED_LOYALTY) pet->loyalty = TRANSFERRED_LOYALTY;
  r->pet_id = pet->id;
  if (save_pet(to) != 0) {
    writelog("pettransfer: %s's pet could not be saved for %s; the transfer is undone", p->name.c_str(),
             r->name.c_str());
    // Puts back what was changed above. The sender's pet_id and the deed have not been touched
    // yet, so the sender still has his pet and the recipient his deed.
    pet->owner_id = old_owner;
    pet->loyalty = old_loyalty;
    r->pet_id = -1;
    return;
  }
  // The deed is spent only after the save, so a refused or undone transfer does not cost it.
  remove_item(to, PET_DEED, 1, false);
  p->pet_id = -1;
  delete_pet_file(ctx.id);
  send_message(ctx.id, "Pet transferred!");
  net.sckSend(to, "M %s's pet \"%s\" has been transferred to you. Be sure to look after it!", p->name.c_str(),
              pet->name.c_str());
  update_everyones_fov(r->map_level);
  if (p->map_level != r->map_level) update_everyones_fov(p->map_level);
}

void cmd_write_house_sign(CommandContext& ctx) {
  const Player& p = ctx.player;
  SMap* map = get_loaded_map(p.map_level);
  if (!map || !features_may_change(ctx.id, *map)) return;
  int x = p.x, y = p.y;
  step_in_direction(p.direction, x, y);
  // A square off the map is read as having no feature; the on_map test in the next condition then
  // refuses it before get_tile is called.
  const int typ = map->on_map(x, y) ? map->get_feat_typ(x, y) : FEATURE_NONE;
  // A sign tile may be bare or hold a SIGN feature. Any other feature there is refused, so its
  // text is not overwritten.
  if (!map->on_map(x, y) || map->get_tile(x, y) != SIGN_TILE || (typ != FEATURE_NONE && typ != SIGN)) {
    send_message(ctx.id, "Not a sign!");
    return;
  }
  if (ctx.args.empty()) {
    send_message(ctx.id, "Usage: sign <sign text>");
    send_message(ctx.id, "You must be standing next to your sign and facing it in order for this command to work!");
    return;
  }
  // The text is the last word of its line in the level's feature file.
  if (has_control_byte(ctx.args)) {
    send_message(ctx.id, "Invalid characters!");
    return;
  }
  if (!near_own_house(ctx.id, x, y)) {
    send_message(ctx.id, "That sign is not close enough to your house to be considered yours!");
    return;
  }
  // A bare sign tile first gets an empty SIGN feature, so that set_feat_text has one to write to.
  if (typ == FEATURE_NONE) map->add_feat(x, y, SIGN, 0, 0, 0, Item(), "");
  map->set_feat_text(x, y, ctx.args);
  send_message(ctx.id, "Sign set to [" + ctx.args + "].");
  map->save_features();
}

void cmd_switch_house_lock(CommandContext& ctx) {
  Player& p = ctx.player;
  const int on = next_int(ctx, -1);
  if (on != 0 && on != 1) {
    send_message(ctx.id,
                 "Usage: setlock [1/0]  ie: setlock 1 to make your house lock work, or setlock 0 to disable it!");
    return;
  }
  SMap* map = get_loaded_map(p.map_level);
  if (map && !features_may_change(ctx.id, *map)) return;
  // The player must stand on the lock itself. Its feature text holds the owner's account name,
  // which a dm need not match. With no loaded map the answer is the same.
  if (!map || map->get_feat_typ(p.x, p.y) != TRIG_LOCK_NOPICK ||
      (!p.dm && map->get_feat_text(p.x, p.y) != p.account_name)) {
    send_message(ctx.id,
                 "Either this is not your lock, or you don't have the correct lock type! Contact an admin for further "
                 "assistance!");
    return;
  }
  // The switch is stored the other way round: setlock 1 writes 0, setlock 0 writes 1.
  map->set_feat_dest_x(p.x, p.y, on ? 0 : 1);
  map->save_features();
  net.sckSend(ctx.id, "M Lock %s", on ? "enabled" : "disabled");
}
