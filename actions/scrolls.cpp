// Scrolls and books: spell scrolls and spellbooks, pet spell books, the scrolls that deal
// with curses and identities, the avatar scroll, the skill-transfer scroll and books.
#include <string>

#include "actions/hiding_identify.h"
#include "actions/item_use_behaviours.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/event_types.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/experience.h"
#include "rules/pets.h"
#include "rules/spells.h"
#include "services/crops_books_treasure.h"
#include "services/events.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/health.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// Carries out the use of scrolls and books. Each handler takes an ItemUse (the user, the item and
// the target square) and returns USE_TAKES_TURN on every path, so a refused use costs the turn
// too. The spell or skill an item carries is read from its modifier. Some handlers do the work
// here and then use the item up; others hand the item to a service and leave the rest to it.
constexpr int PROPERTY_RANGE = 16;     // materials, kinds and modifiers a false identity draws from

// The charge of a skill-transfer scroll: the skill level it grants.
int transfer_charge(const Item& scroll) { return static_cast<int>((scroll.code >> 12) & 0xFFu); }

// A pet book's checks in order; the first that fails answers.
void teach_pet(int id, const Item& book, int spell) {
  // The player is looked up after load_pet, so pet_id is read as that call left it.
  load_pet(id, -1);
  Player* p = in_game_player(id);
  Monster* pet = p ? get_monster_ptr(p->pet_id) : nullptr;
  // A pet at exactly 0 hp passes. A pet found also means p is not null, which the taming check
  // below relies on.
  if (!pet || pet->hp < 0) {
    send_message(id, "You either don't have a pet or it is dead!");
    return;
  }
  const int slots = monsters.get_pet_spell_slots(pet->code);
  if (slots == 0) {
    send_message(id, "Your pet cannot learn any spells!");
    return;
  }
  const int need = monsters.get_taming_req_for_spell(spell);
  if (p->get_skill(common_config.get_int("skill_SK_TAMING")) < need) {
    net.sckSend(id, "M Requires %d taming!", need);
    return;
  }
  if (pet->has_spell(spell)) {
    send_message(id, "Your pet already knows that spell!");
    return;
  }
  // Only this branch removes the book; every refusal leaves it with the player.
  if (pet->get_num_spells() < slots) {
    pet->learn_spell(spell);
    send_message(id, spells.get_full_spell_name(spell, true) + " learned!");
    remove_item(id, book, 1, false);
    return;
  }
  send_message(id, "Your pet cannot learn any more spells ... it will have to unlearn a spell to learn a new one!");
}

// A cursed identify scroll names a made-up item and tells the party so.
void false_identity(int id, const ItemUse& use) {
  const Item top = real_top_item(get_loaded_map(use.level), use.x, use.y);
  if (top.code == 0) {
    net.sckSend(id, "M Identify which item?");
    return;
  }
  // Each property is drawn from 0 to 15 while the base code stays that of the item on the square.
  // Only the message uses the made-up code; the item itself is not changed.
  const int material = int_rand(PROPERTY_RANGE);
  const int kind = int_rand(PROPERTY_RANGE);
  const int modifier = int_rand(PROPERTY_RANGE);
  const Item made_up = make_code(get_base_code(top), material, kind, modifier);
  send_party_message(id, "Item identified: " + wl.get_full_name(made_up) + "!");
  remove_item(id, use.item, 1, false);
}

}  // namespace

int use_spell_scroll(const ItemUse& use) {
  const int spell = get_modifier(use.item);
  // Base 1295 teaches the spell and is removed only when plyr_learn_spell returns true; any other
  // base casts it at the target square.
  if (use.base == 1295) {
    if (plyr_learn_spell(use.id, spell, true)) {
      show_magic(use.id);
      remove_item(use.id, use.item, 1, false);
    }
    return USE_TAKES_TURN;
  }
  // This check comes before the cast and the using up, so a refusal in jail keeps the scroll.
  if (refuse_moving_cast_in_jail(use.id, spell)) return USE_TAKES_TURN;
  plyr_cast_spell(use.id, sprintf_to_string("M %d 1 %d %d", spell, use.x, use.y), true, Item());
  use_up_unless_dm(use.id, use.item, true);
  return USE_TAKES_TURN;
}

int use_pet_spell_book(const ItemUse& use) {
  teach_pet(use.id, use.item, get_modifier(use.item));
  return USE_TAKES_TURN;
}

int use_release_scroll(const ItemUse& use) {
  Player* p = in_game_player(use.id);
  if (!p) return USE_TAKES_TURN;
  // Blanks the worn slots only. The inventory list is not touched, so the items keep their curse,
  // and the syncs must follow the loop to send the emptied slots.
  for (Item* slot : {&p->weapon, &p->hat, &p->armour, &p->shield, &p->trousers, &p->gloves, &p->boots, &p->ring1,
                     &p->ring2, &p->amulet, &p->belt, &p->ammo})
    if (slot->code != 0 && is_cursed(*slot)) *slot = Item();
  use_up_unless_dm(use.id, use.item);
  sync_arms(use.id);
  sync_all(use.id);
  net.sckSend(use.id, "M Any cursed items that were equipped are now unequipped!");
  return USE_TAKES_TURN;
}

int use_uncurse_scroll(const ItemUse& use) {
  uncurse_item(use.id, use.item, use.x, use.y);
  return USE_TAKES_TURN;
}

int use_identify_scroll(const ItemUse& use) {
  if (is_cursed(use.item))
    false_identity(use.id, use);
  else
    identify_item(use.id, use.item, use.x, use.y);
  return USE_TAKES_TURN;
}

int use_remove_curse_scroll(const ItemUse& use) {
  Player* p = in_game_player(use.id);
  if (!p) return USE_TAKES_TURN;
  // Sends are grouped from here to group_send_flush at the end, so a return added in between would
  // have to flush first.
  net.set_group_send();
  const bool blessed = is_blessed(use.item);
  const bool sees = p->get_health(HN_DETECT_TRAPS) != 0;
  ItemList& list = player_inventories[use.id];
  int count = 0;
  // Entries are changed in place, and n->next is read after change_player_node_code, so the loop
  // needs that call to leave the node in the list.
  for (item_list_node* n = list.head; n; n = n->next) {
    const Item old = n->item;
    // A hidden curse is passed over unless the scroll is blessed or the player has
    // HN_DETECT_TRAPS; banked and hidden items are skipped whatever the scroll.
    if (!is_cursed(old) || (curse_is_hidden(old) && !blessed && !sees) || is_in_bank(old) || is_hidden(old)) continue;
    Item freed = old;
    remove_curse(freed);
    change_player_node_code(use.id, *n, freed);
    ++count;
  }
  if (count > 0) {
    // The checksum is taken after the loop so that it covers the changed codes.
    net.sckSend(use.id, "l u %x %d", list.checksum(false), blessed ? 1 : 0);
    sync_arms(use.id);
  }
  // The count is of list entries, not units: a cursed stack of five adds one. The scroll goes to
  // use_up_unless_dm even when the count is 0.
  net.sckSend(use.id, "M %d item(s) uncursed!", count);
  use_up_unless_dm(use.id, use.item);
  net.group_send_flush();
  return USE_TAKES_TURN;
}

int use_identify_all_scroll(const ItemUse& use) {
  identify_all_items(use.id, use.item);
  return USE_TAKES_TURN;
}

int use_avatar_scroll(const ItemUse& use) {
  apply_avatar_scroll(use.id, use.item);
  return USE_TAKES_TURN;
}

int use_skill_transfer_scroll(const ItemUse& use) {
  const int skill = get_modifier(use.item);
  const std::string name = sc.get_skillname(skill);
  if (name.empty()) {
    send_message(use.id, "Invalid skill! Have you charged your scroll with /transferskill ?");
    return USE_TAKES_TURN;
  }
  // The charge sits in bits 12 to 19 of the code, so it ranges from 0 to 255: a code with 0x32000
  // there gives 0x32, a skill level of 50.
  const int charge = transfer_charge(use.item);
  if (charge < 1) {
    send_message(use.id, "That scroll has no charge! Have you charged your scroll with /transferskill ?");
    return USE_TAKES_TURN;
  }
  Player* p = in_game_player(use.id);
  if (!p) return USE_TAKES_TURN;
  // The charge replaces the skill and is not added to it: with a charge of 50, a skill of 40
  // becomes 50 and a skill of 51 is refused with the scroll kept. An equal skill passes and uses
  // the scroll up.
  if (p->get_raw_skill(skill) > charge) {
    net.sckSend(use.id, "M Your skill in %s is already greater than %d!", name.c_str(), charge);
    return USE_TAKES_TURN;
  }
  p->set_skill(skill, static_cast<float>(charge));
  net.sckSend(use.id, "S %d %0.3f", skill, static_cast<double>(p->get_raw_skill(skill)));
  remove_item(use.id, use.item, 1, false);
  send_message(use.id, "Skill transferred!");
  return USE_TAKES_TURN;
}

int use_book(const ItemUse& use) {
  // The book is rebuilt from its base code alone, so read_book sees none of this copy's other
  // properties. Nothing here removes the book.
  read_book(use.id, Item(get_base_code(use.item)));
  return USE_TAKES_TURN;
}
