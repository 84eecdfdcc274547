// Looking at a square ("s x y mode"): what stands, lies or is built there, in a fixed order
// of precedence: blindness and hallucination, a creature, a hook, the pile, the feature, a
// plant, a keg and at last the tile itself. Staff get extra lines with internal values.
#include <cmath>
#include <string>

#include "actions/look_pile.h"
#include "actions/squares.h"
#include "common/config.h"
#include "common/data/crops.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "services/game_clock.h"
#include "services/keg_services.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "services/staff_lists.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/line_scan.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/view_services.h"

namespace {

constexpr int MODE_ACTIVATE = 2;
constexpr int PLAYER_MERCHANT_TREASURE = 80;
constexpr int SIGN_WITH_MARK = 1;

// The square the looker names, with x wrapped on a continent; false when it lies outside.
bool square_on_level(const SMap& map, int& x, int y) {
  // Wrapping comes before the bounds test and changes the caller's x, so everything after the call
  // works with the wrapped column. y is never wrapped.
  if (map.type == CONTINENT) map.wrap_x(x);
  return map.on_map(x, y);
}

bool adjacent_to(const SMap& map, const Player& p, int x, int y) { return map.in_range(x, y, p.x, p.y, 1); }

// Tested from the top in steps of two, so the first threshold reached wins: 13 passes 12 and gives
// "happy". Everything below 2, negative values included, is "confused".
std::string mood_of(int loyalty) {
  if (loyalty >= 20) return "wonderfully happy";
  if (loyalty >= 18) return "extremely happy";
  if (loyalty >= 16) return "very happy";
  if (loyalty >= 14) return "rather happy";
  if (loyalty >= 12) return "happy";
  if (loyalty >= 10) return "content";
  if (loyalty >= 8) return "reasonably content";
  if (loyalty >= 6) return "unhappy";
  if (loyalty >= 4) return "rather unhappy";
  if (loyalty >= 2) return "extremely unhappy";
  return "confused";
}

// A pet: its whole sheet to its owner, one line to everybody else.
void look_at_pet(int id, Player& looker, Monster& m) {
  // xp_to_level fills both variables, but only the percentage is used; the level shown is the
  // pet's own lvl.
  int16_t level = 0;
  float percent = 0;
  xp_to_level(m.xp, level, percent);
  // Staff who do not own the pet leave here too; look_at_monster adds their line of values
  // afterwards.
  if (m.owner_id != looker.id) {
    net.sckSend(id, "M You see %s's pet, %s (level %d).", get_owner_name(m.id).c_str(), m.name.c_str(), m.lvl);
    return;
  }
  const int bond_time = server_config.get_int("bond_time");
  // The minutes left are rounded up by adding one second less than a minute before dividing: 61
  // seconds read as 2 min and 60 as 1. Being bonded takes more than bond_time, so at exactly that
  // value the text is "0 min to bond". The subtraction is done in long long so that it can't
  // overflow.
  const std::string bond =
      m.bond_t > bond_time
          ? "bonded"
          : sprintf_to_string("%d min to bond",
                              static_cast<int>((static_cast<long long>(bond_time) - m.bond_t + SECONDS_PER_MINUTE - 1) /
                                               SECONDS_PER_MINUTE));
  net.sckSend(id, "M You see your pet, %s (level %d+%d%%, %s, %s).", m.name.c_str(), m.lvl,
              static_cast<int>(percent), monsters.get_name(&m, true).c_str(), bond.c_str());
  net.sckSend(id, "M %d/%d HP | %d AS | %d Def | %d MR | %d INT | %d SPD | %dd%d+%d Melee", m.hp, m.get_hp_max(),
              m.get_thaco(), static_cast<int>(m.get_ac()), m.get_magic_resistance(), m.get_intel(), m.get_speed(),
              m.get_dmg_dice(), m.get_dmg_sides(), m.get_items_weapon_bonus());
  net.sckSend(id, "M Wearing: %s | %s | %s | %s | %s | %s", wl.get_full_name(m.ring1).c_str(),
              wl.get_full_name(m.amulet).c_str(), wl.get_full_name(m.belt).c_str(), wl.get_full_name(m.sigil1).c_str(),
              wl.get_full_name(m.sigil2).c_str(), wl.get_full_name(m.sigil3).c_str());
  if (!m.known_spells.empty()) {
    std::string names;
    for (int spell : m.known_spells) {
      if (!names.empty()) names += ", ";
      names += spells.get_full_spell_name(spell, false);
    }
    net.sckSend(id, "M Spells: " + names);
  }
  // Kept because the perks come from a script, which may remove the pet. Below that call m must
  // not be used; the pet is fetched again by this id, and if it is gone the sheet ends there.
  const int monster_id = m.id;
  if (!m.pet_flags.empty()) {
    const std::string perks = script_get_pet_flags_string(&m);
    net.sckSend(id, "M Perks: " + perks);
  }
  Monster* pet = get_monster_ptr(monster_id);
  if (!pet) return;
  if (looker.dm)
    net.sckSend(id, "M ai=%d petstate=%c morale=%0.2f", pet->action, pet->pet_state, static_cast<double>(pet->morale));
  net.sckSend(id, "M %s appears to be %s.", pet->name.c_str(), mood_of(pet->loyalty).c_str());
}

// Counts the entries of the list, not the quantities within them, and leaves out hidden items. A
// creature without an inventory list gives 0.
int visible_item_count(const Monster& m) {
  int n = 0;
  if (m.inventory)
    for (const item_list_node* i = m.inventory->head; i; i = i->next)
      if (!is_hidden(i->item)) ++n;
  return n;
}

void look_at_monster(int id, Player& looker, const SMap& map, int monster_id) {
  Monster* m = get_monster_ptr(monster_id);
  if (!m) return;
  // The special kinds are tested before the general line: a pet, then a player's merchant, then a
  // card in a betting ring. A merchant that is a container is described by the general line.
  if (m->pet) {
    look_at_pet(id, looker, *m);
  } else if (m->typ == MON_MERCHANT && m->treasure == PLAYER_MERCHANT_TREASURE && !m->container) {
    net.sckSend(id, "M You see %s's merchant.", m->owner_name.c_str());
  } else if (map.is_betting_ring() && !m->ai_misc_str.empty() && m->get_align() == ALIGN_NEUTRAL) {
    // In the ring ai_misc_str holds the card's name. A trap card is announced only as a trap,
    // without its name; a name the item tables don't know is printed as it stands.
    const Card* card = wl.get_card_info(m->ai_misc_str);
    if (card && to_lower(card->subtyp) == "trap")
      net.sckSend(id, "M You see a Trap!");
    else
      net.sckSend(id, "M You see [%s]", m->ai_misc_str.c_str());
  } else {
    net.sckSend(id, "M You see %s.", monsters.get_name(m, true).c_str());
    // Only the owner, matched by account name and not by character, learns how much the container
    // holds.
    if (m->container && m->owner_name == looker.account_name && m->inventory)
      net.sckSend(id, "M Container [%s] contains [%d] item(s).", m->name.c_str(), visible_item_count(*m));
  }
  // look_at_pet may have run a script, so the monster is looked up again before its values are
  // read.
  m = get_monster_ptr(monster_id);
  if (!m || !looker.dm) return;
  // t shows the third byte of treasure and then the whole value, both in hexadecimal: 0x120050
  // prints as 12(120050).
  net.sckSend(id,
              "M id=%d c=%x lvl=%hd hp=%d/%d mana=%d dmg=%dd%d def=%.1f as=%d int=%d mr=%d x=%d y=%d z=%d t=%x(%x) xp=%d",
              m->id, static_cast<unsigned>(m->code), m->lvl, m->hp, m->get_hp_max(), m->mana, m->get_dmg_dice(),
              m->get_dmg_sides(), static_cast<double>(m->get_ac()), m->get_thaco(), m->get_intel(),
              m->get_magic_resistance(), m->x, m->y, m->map_level, (m->treasure >> 16) & 0xFFu, m->treasure, m->xp_kill);
}

// A player on the square; false when the looker cannot see him (the square is looked at
// as if he were not there).
bool look_at_player(int id, int target_id) {
  Player* looker = in_game_player(id);
  Player* target = in_game_player(target_id);
  if (!looker || !target) return false;
  // Truesight reveals an invisible player, but not an invisible member of staff.
  const bool seen = target->is_visible() || (looker->get_health(HN_TRUESIGHT) != 0 && !target->dm);
  if (!seen) return false;
  script_size_up(id, target_id);
  // The script may have ended the game of either player, so the old pointers are replaced. True is
  // still returned when one is gone, because the look was spent on the player and must not go on
  // to the ground.
  looker = in_game_player(id);
  target = in_game_player(target_id);
  if (!looker || !target) return true;
  if (looker->dm || staff_lists.is_gm(id))
    net.sckSend(id, "M Id=%d level=%d ip=%s act=%s code=%x", target->id, target->lvl, target->ip.c_str(),
                target->account_name.c_str(), static_cast<unsigned>(target->code));
  // The target gets no notice when the looker is staff, looks at himself or is invisible, since
  // the message would give him away.
  if (looker->dm || target_id == id || !looker->is_visible()) return true;
  // The target's own state comes first: while hallucinating he reads of a bee even if the looker
  // is in werewolf form, and the achievement is not checked then.
  if (target->get_health(HN_HALLUCINATING) != 0) {
    net.sckSend(target_id, "M Hey! There's a friendly bee called %s checkin' you out!", looker->name.c_str());
  } else if (looker->get_health(HN_WEREWOLF_FORM) != 0) {
    net.sckSend(target_id, "M You notice a strange dog sniffing your pantleg!");
    script_check_achievement(target_id, "pantleg");
  } else {
    net.sckSend(target_id, "M You notice %s sizing you up!", looker->name.c_str());
  }
  return true;
}

// The features a look describes; false when the square's feature is none of them.
bool look_at_feature(int id, const SMap& map, int x, int y) {
  const int typ = map.get_feat_typ(x, y);
  const int val = map.get_feat_val(x, y);
  const Item item = map.get_feat_itm(x, y);
  switch (typ) {
    case SIGN: {
      // Only a value of 1 puts the font character in front of the text; with other values the text
      // goes out as stored.
      const std::string mark = val == SIGN_WITH_MARK ? std::string(1, FONT_RUNES) : "";
      net.sckSend(id, "M It says: " + mark + map.get_feat_text(x, y));
      return true;
    }
    case TRIG_PORTAL: {
      // The feature's item, read as a number, holds the slot of the portal's owner; a negative
      // number means that no player owns it.
      const int owner = item.intVal();
      if (owner >= 0 && owner < MAX_PLAYERS)
        net.sckSend(id, "M You see %s's portal.", player_table[owner].name.c_str());
      else if (owner < 0)
        net.sckSend(id, "M You see a teleporter.");
      return true;
    }
    case TRIG_TELE:
      // Returning false keeps the secret: the look goes on to the plant, keg or tile as if no
      // feature were there.
      if (item.intVal() == HIDDEN_TELEPORTER) return false;
      net.sckSend(id, "M You see a teleporter.");
      return true;
    case TRIG_BARRIER:
      // A barrier shows only while its value is not 0.
      if (val == 0) return false;
      // The item number gives the barrier its appearance; 0 and -1 both mean that it has none and
      // is shown as a force field.
      if (item.intVal() != -1 && item.intVal() != 0)
        net.sckSend(id, "M You see %s.", wl.get_full_name(item).c_str());
      else
        net.sckSend(id, "M You see a force field!");
      return true;
    case FEATURE_SECRET_DOOR:
      // The reverse of the barrier: here 0 is the value that gets described.
      if (val != 0) return false;
      net.sckSend(id, "M You see a secret door!");
      return true;
    default:
      return false;
  }
}

void look_at_keg(int id, int x, int y, int level) {
  // view_services said that a keg is here, but its state comes from keg_services, so an empty
  // answer has to be handled.
  const std::optional<KegState> keg = keg_services.find(x, y, level);
  if (!keg) {
    send_message(id, "Keg not found!");
  } else if (keg->ready) {
    net.sckSend(id, "M You see a %s keg. Beers left=%d", keg->drink.c_str(), keg->beers_left);
  } else {
    net.sckSend(id, "M You see a %s keg. Days left before being drinkable=%d", keg->drink.c_str(), keg->days_left);
  }
}

// Everything below the creatures: hook, pile, feature, plant, keg, tile.
void look_at_ground(int id, Player& looker, const SMap& map, int x, int y) {
  const int level = map.level;
  const bool adjacent = adjacent_to(map, looker, x, y);
  if (map.get_feat_typ(x, y) == FEATURE_HOOK) {
    // A message hook speaks at any distance, a sign hook only to an adjacent looker. In both cases
    // the pile is not described; with other values the hook goes unmentioned and the look
    // continues.
    const int val = map.get_feat_val(x, y);
    if (val == HOOK_MESSAGE) {
      net.sckSend(id, "M %c%s", COLOUR_DEFAULT, map.get_feat_text(x, y).c_str());
      return;
    }
    if (val == HOOK_SIGN && adjacent) {
      send_multiline_message(id, map.get_feat_text(x, y));
      return;
    }
  }
  if (describe_pile(id, x, y, level, adjacent)) return;
  // Looked up by number once more, so nothing below relies on the pointer that was passed in.
  const SMap* again = get_loaded_map(level);
  if (!again) return;
  if (look_at_feature(id, *again, x, y)) return;
  if (crops.has_plant_at(x, y, level)) {
    const Item plant = crops.get_plant_item(x, y, level);
    net.sckSend(id, "M You see %s %s (crop: %s, %swatered).", wl.get_article(plant).c_str(),
                wl.get_full_name(plant).c_str(), crops.get_crop_name_at(x, y, level).c_str(),
                crops.is_watered(x, y, level) ? "" : "not ");
    return;
  }
  if (view_services.has_keg_at(x, y, level)) {
    look_at_keg(id, x, y, level);
    return;
  }
  const int tile = again->get_tile(x, y);
  const Player* p = in_game_player(id);
  // The tile's script is asked under the same terms as an item's: the looker is alive and
  // adjacent, and a result other than 0 means that it has described the tile itself.
  if (p && p->hp > 0 && adjacent && script_look_tile(id, tile, x, y, level) != 0) return;
  net.sckSend(id, "M You see %s.", tiledata.get_desc(static_cast<unsigned>(tile)).c_str());
}

// What he sees of the square: his own state first, then who or what is there.
void describe_square(int id, Player& p, const SMap& map, int x, int y) {
  // Either state ends the look at once, for staff too: no script runs and no internal values are
  // shown.
  if (p.get_health(HN_BLIND) != 0) {
    net.sckSend(id, "M You can't see anything. You're blind!");
    return;
  }
  if (p.get_health(HN_HALLUCINATING) != 0) {
    net.sckSend(id, "M Whoa! Psychedelic colors, %s!", p.gender == 'M' ? "dude" : "babe");
    return;
  }
  // Ids below MAX_PLAYERS are player slots, those from FIRST_SENTIENT_ID up are monsters. A player
  // who can't be seen falls through to the ground, as does a square with no creature, while a
  // monster's id ends the look in every case.
  const int creature = map.get_sent_id_at(x, y);
  if (creature >= 0 && creature < MAX_PLAYERS) {
    if (look_at_player(id, creature)) return;
  } else if (creature >= FIRST_SENTIENT_ID) {
    look_at_monster(id, p, map, creature);
    return;
  }
  look_at_ground(id, p, map, x, y);
}

}  // namespace

// Gives 1 only when the player is not in the game or his level is not loaded. A malformed line or
// a square outside the level gives 0 like a finished look, and no message is sent.
int look_at_square(const std::string& line, int id) {
  Player* p = in_game_player(id);
  const SMap* map = p ? get_loaded_map(p->map_level) : nullptr;
  if (!map) return 1;
  int x = 0, y = 0, mode = 0;
  LineScan scan(line);
  if (!scan.lit('s') || !scan.number(x) || !scan.number(y) || !scan.number(mode)) return 0;
  if (!square_on_level(*map, x, y)) return 0;
  // Mode 2 beside the player acts on the square instead of describing it; from further away it is
  // treated as an ordinary look.
  if (mode == MODE_ACTIVATE && adjacent_to(*map, *p, x, y)) {
    activate_square(id, x, y);
    return 0;
  }
  // A pile's lines leave as one batch.
  net.set_group_send();
  // Must always be followed by the flush below, so describe_square does its early returns inside
  // itself and none belongs between these calls.
  describe_square(id, *p, *map, x, y);
  net.group_send_flush();
  return 0;
}
