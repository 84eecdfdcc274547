// The item-use request: its checks, the spells items carry, quest goals, blindness, and the
// scripts' first chance at the item; then the table of built-in behaviours.
#include "actions/item_use.h"

#include <string>

#include "actions/item_use_behaviours.h"
#include "common/items/base_codes.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "rules/spells.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "services/quest_services.h"
#include "services/script_hooks.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/line_scan.h"
#include "world/levels/smap.h"

bool gs_scripted_item_no_turn_bump = false;

namespace {


// "U <item> x y level flag"; false unless all five fields read.
bool read_request(const std::string& line, std::string& item_text, int& x, int& y, int& level, int& flag) {
  LineScan scan(line);
  return scan.lit('U') && scan.word(item_text, MAX_ITEM_TEXT) && scan.number(x) && scan.number(y) &&
         scan.number(level) && scan.number(flag);
}

// Fills the square and the target, or false when the request is to be ignored: another
// level, a player dead or held, a square off the map or beyond his neighbours.
bool take_square(Player& p, int x, int y, int level, bool on_target, ItemUse& use) {
  const SMap* map = get_loaded_map(p.map_level);
  if (!map || level != p.map_level || p.hp < 1 || p.get_health(HN_HELD) != 0) return false;
  if (map->is_continent()) map->wrap_x(x);
  if (!map->on_map(x, y) || !within_range(p.x, p.y, level, x, y, level, 1)) return false;
  use.x = x;
  use.y = y;
  use.level = level;
  use.on_target = on_target;
  if (!on_target) {
    use.target_id = p.id;
  } else {
    const Sentient* there = get_sent_ptr_xyz(x, y, level);
    use.target_id = there ? there->id : -1;
  }
  return true;
}

// The checks of the item itself; false (with the answer sent or the offence counted) when
// it may not be used.
bool may_use(Player& p, const ItemUse& use) {
  const Item& item = use.item;
  if (player_inventories[p.id].get_qty(item) < 1) {
    send_message(p.id, "No " + wl.get_full_name(item) + " owned!");
    return false;
  }
  if (is_in_bank(item) || is_hidden(item)) {
    player_log(p.id, "HACK: %s using item %s (%s) that is hidden or banked", p.name.c_str(), item.str().c_str(),
               wl.get_name(item).c_str());
    ++p.offences;
    return false;
  }
  if (p.get_health(HN_WEREWOLF_FORM) != 0 && use.base != BASE_CORPSE && use.base != BASE_MEAT) {
    send_message(p.id, "Not in werewolf form!");
    return false;
  }
  const SMap* map = get_loaded_map(p.map_level);
  if (map && map->is_betting_ring() && !p.is_dm() && use.base != BASE_CARD && use.base != BASE_DECK) {
    net.sckSend(p.id, "M Only cards allowed to be used here!");
    return false;
  }
  return true;
}

// An item that carries a spell casts it when used on himself; -1 when it carries none.
int cast_from_item(const ItemUse& use) {
  int spell = 0;
  const char type = wl.get_type(use.item);
  if (use.on_target || !wl.get_effect(use.item, MP_ENCHANTED, &spell) || spell == 0 || type == ITEM_WEAPON ||
      type == ITEM_GLOVES || use.base == BASE_AVATAR_SCROLL || use.base == BASE_PET_SPELL_BOOK ||
      use.base == BASE_SPELLBOOK || use.base == BASE_DYE)
    return -1;
  const int drawn = wl.get_rand_spell_off_item(use.item);
  if (drawn < 0) return USE_NO_TURN;
  plyr_cast_spell(use.id, sprintf_to_string("M %d %d", drawn, 1), true, use.item);
  return USE_TAKES_TURN;
}

// Using the item a quest asks for on its square; -1 when no quest takes it.
int use_for_quest(const ItemUse& use) {
  if (!use.on_target) return -1;
  const std::optional<QuestFacts> found = quest_services.find_use(use.x, use.y, use.level, use.item);
  if (!found || found->goal_item != use.item || get_player_item_qty(use.id, make_start_token(found->id)) == 0)
    return -1;
  const QuestFacts& quest = *found;
  if (quest.carry_item.code != 0) {
    remove_item(use.id, use.item, 1, false);
    give_item(use.id, quest.carry_item, 1, false);
  } else if (quest.return_to_giver) {
    give_item(use.id, make_kill_token(quest.id), 1, true);
    const std::string first = quest.completion_text.substr(0, quest.completion_text.find("::"));
    net.sckSend(use.id, "M %c%s", COLOUR_DEFAULT, first.c_str());
    net.sckSend(use.id, "M %cQuest complete! You should return to %s for your reward.", COLOUR_QUEST,
                quest.giver.c_str());
  } else {
    if (!quest.completion_text.empty())
      net.sckSend(use.id, "M %c%s", COLOUR_QUEST, quest.completion_text.c_str());
    quest_services.complete(quest.id, use.id);
  }
  return USE_TAKES_TURN;
}

bool cannot_read(Player& p, const ItemUse& use) {
  return p.get_health(HN_BLIND) != 0 && (wl.get_usability(use.item) == 'r' || use.base == BASE_SPELLBOOK ||
                                         use.base == BASE_TREASURE_MAP || use.base == BASE_PET_SPELL_BOOK);
}

// The item's use script (or, with `parent`, its parent's): true when it ran. A script can
// remove anyone, so the player and the target are looked up again by id afterwards; false
// in `still_here` when the player has left the game.
bool run_use_script(ItemUse& use, bool parent, bool& still_here) {
  Item handed = use.item;
  const bool ran = script_use_item(use.id, use.target_id, use.on_target ? 1 : 0, handed, use.x, use.y, use.level,
                                   parent) != 0;
  still_here = in_game_player(use.id) != nullptr;
  if (use.target_id >= 0 && !get_sent_ptr(use.target_id)) use.target_id = -1;
  return ran;
}

}  // namespace

int usedir(int id, const std::string& line) {
  TraceScope trace("usedir");
  std::string item_text;
  int x = 0, y = 0, level = 0, flag = 0;
  if (!read_request(line, item_text, x, y, level, flag)) return USE_NO_TURN;
  Player* p = in_game_player(id);
  ItemUse use;
  use.id = id;
  if (!p || !take_square(*p, x, y, level, flag != 0, use)) return USE_NO_TURN;
  use.item.setFromStr(item_text);
  use.base = get_base_code(use.item);
  if (!may_use(*p, use)) return USE_NO_TURN;

  if (const int cast = cast_from_item(use); cast >= 0) return cast;
  if (const int quest = use_for_quest(use); quest >= 0) return quest;
  p = in_game_player(id);
  if (!p) return USE_NO_TURN;
  if (cannot_read(*p, use)) {
    net.sckSend(id, "M You can't read anything. You're blind!");
    return USE_NO_TURN;
  }

  // A flag some earlier script left set must not make this use free.
  gs_scripted_item_no_turn_bump = false;
  bool still_here = true;
  if (run_use_script(use, false, still_here)) {
    const bool free_use = gs_scripted_item_no_turn_bump;
    gs_scripted_item_no_turn_bump = false;
    return free_use ? USE_NO_TURN : USE_TAKES_TURN;
  }
  if (!still_here) return USE_NO_TURN;
  if (wl.is_artifact(use.item)) {
    const bool ran = run_use_script(use, true, still_here);
    // The parent's script decides nothing about the turn; its flag is not carried over.
    gs_scripted_item_no_turn_bump = false;
    if (ran) return USE_TAKES_TURN;
    if (!still_here) return USE_NO_TURN;
  }
  return use_built_in(use);
}
