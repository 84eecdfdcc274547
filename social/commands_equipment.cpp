/*
 * Names or unnames a worn item, toggles the underscore at the end of a weapon's name, and
 * exchanges the items of the two hands. Naming and glow never edit the slot in place: they copy
 * the item, change the copy and hand both values to replace_worn, which changes one unit through
 * the inventory service and then refreshes the view. The hand swap exchanges the two slots
 * directly and calls sync_arms afterwards. Refusals come before the first change, so a refused
 * command leaves the item and the certificate as they were.
 */
#include "social/commands_equipment.h"

#include <string>

#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/saved_text.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"
#include "world/view/field_of_view.h"

namespace {

// The named-item certificate of the shoppe (0x5c8).
const Item NAMED_ITEM_CERTIFICATE(BASE_NAMED_ITEM_CERTIFICATE);
// Counted in bytes, with a trailing underscore included: 19 letters and the mark just fit.
constexpr size_t MAX_ITEM_NAME = 20;
// A name ending so keeps the purple glow of a named mythic item.
constexpr char GLOW_MARK = '_';
constexpr const char* NAMING_HINT =
    "Try /nameweapon /namegloves /nameshield /namehat /nameboots /nametrousers /namearmour... etc";

// The worn item a slot word names; null for a word no slot has.
Item* slot_item(Player& p, const std::string& word) {
  // The pointer leads into the player's own record, so a caller must copy the item before anything
  // replaces it.
  if (word == "weapon") return &p.weapon;
  if (word == "shield" || word == "offhand") return &p.shield;
  if (word == "gloves" || word == "hands") return &p.gloves;
  if (word == "feet" || word == "boots") return &p.boots;
  if (word == "hat" || word == "head") return &p.hat;
  if (word == "legs" || word == "trousers" || word == "pants") return &p.trousers;
  if (word == "torso" || word == "armour" || word == "body" || word == "armor") return &p.armour;
  return nullptr;
}

void tell_naming_usage(int id, const std::string& cmd, const std::string& slot) {
  send_message(id, "Usage: /" + cmd + " name");
  send_message(id, "This command will name the item in your " + slot + " slot.");
  send_message(id, "Name can't contain .:@ - max length 20 characters.");
  send_message(id, "Use the name NOTHING to strip the name from an item. eg /nameweapon NOTHING");
  send_message(id, "Set the last character to underscore to make a named mythic item keep its purple glow.");
  send_message(id, "Requires the 'named-item certificate' available from the shoppe!");
}

// Why the item cannot take the name; null when it can.
const char* naming_refusal(const Item& item, const std::string& name) {
  if (wl.is_artifact(item)) return "Doesn't work on artifacts!";
  if (get_base_code(item) == BASE_CARD) return "Doesn't work on cards!";
  if (name.size() > MAX_ITEM_NAME) return "Max length 20 characters!";
  if (has_control_byte(name)) return "Invalid characters!";
  return nullptr;
}

// The new item takes the old one's place in the inventory and the slot, and the others see it.
void replace_worn(int id, const Item& old_item, const Item& new_item) {
  change_player_item_code(id, old_item, new_item, StackChange::one_unit, ClientUpdate::sent);
  // Looked up afresh by id: the view is left alone when the player is no longer in the game.
  if (Player* p = in_game_player(id)) update_everyones_fov(p, p->x, p->y, p->map_level);
}

}  // namespace

void cmd_name_worn_item(CommandContext& ctx) {
  Player& p = ctx.player;
  // The slot word is what follows the first four letters: "nameweapon" gives "weapon". A command
  // word shorter than four would make substr throw.
  const std::string slot = ctx.cmd.substr(4);
  Item* worn = slot_item(p, slot);
  if (!worn) {
    send_message(ctx.id, "Invalid slot [" + slot + "] !");
    send_message(ctx.id, NAMING_HINT);
    return;
  }
  const std::string& name = ctx.args;
  if (name.empty() || name.find_first_of(".:@") != std::string::npos) {
    tell_naming_usage(ctx.id, ctx.cmd, slot);
    return;
  }
  // Code 0 marks an empty slot.
  if (worn->code == 0) {
    send_message(ctx.id, "What item?");
    return;
  }
  // A dungeon master neither needs a certificate nor loses one.
  const bool free = p.dm;
  if (!free && get_player_item_qty(ctx.id, NAMED_ITEM_CERTIFICATE) < 1) {
    send_message(ctx.id, "Requires the 'named-item certificate' available from the shoppe!");
    return;
  }
  if (const char* refusal = naming_refusal(*worn, name)) {
    send_message(ctx.id, refusal);
    return;
  }
  // A copy, because worn points at the slot that replace_worn is about to change.
  const Item old_item = *worn;
  // Only this exact spelling in capitals strips the name.
  const bool unnaming = name == "NOTHING";
  const std::string full_name = wl.get_full_name(old_item);
  send_message(ctx.id, unnaming ? "Your " + full_name + " has been unnamed!"
                                : "Your " + full_name + " has been named to " + name + " !");
  Item new_item = old_item;
  new_item.setName(unnaming ? std::string() : name);
  replace_worn(ctx.id, old_item, new_item);
  // The certificate goes only once the item bears its new name.
  if (!free && in_game_player(ctx.id)) remove_item(ctx.id, NAMED_ITEM_CERTIFICATE, 1, false);
}

void cmd_hint_item_naming(CommandContext& ctx) { send_message(ctx.id, NAMING_HINT); }

void cmd_toggle_weapon_glow(CommandContext& ctx) {
  Player& p = ctx.player;
  const Item old_item = p.weapon;
  if (old_item.code == 0 || old_item.name.empty()) {
    send_message(ctx.id, "Usage: /glowtoggle");
    send_message(ctx.id, "Toggles purple or default colour glow on named mythic, mystic or astral items.");
    return;
  }
  Item new_item = old_item;
  // back() and pop_back() need a name that is not empty, which the check above ensures. "Fang_"
  // becomes "Fang", and the next call makes it "Fang_" again.
  if (new_item.name.back() == GLOW_MARK) {
    new_item.name.pop_back();
    send_message(ctx.id, "glow -> default");
  } else {
    new_item.name += GLOW_MARK;
    send_message(ctx.id, "glow -> purple");
  }
  replace_worn(ctx.id, old_item, new_item);
}

void cmd_swap_hands(CommandContext& ctx) {
  Player& p = ctx.player;
  // An empty hand counts as holdable, so a lone weapon can pass to the other hand.
  const auto holdable = [](const Item& item) { return item.code == 0 || wl.is_weapon(item) || wl.is_shield(item); };
  if (!holdable(p.weapon) || !holdable(p.shield)) {
    send_message(ctx.id, "Can't swap that!");
    return;
  }
  std::swap(p.weapon, p.shield);
  // Must follow the swap, as must the reply below, which names the items in their new hands.
  sync_arms(ctx.id);
  net.sckSend(ctx.id, "M Main hand=%s, off hand=%s", wl.get_full_name(p.weapon).c_str(),
              wl.get_full_name(p.shield).c_str());
}
