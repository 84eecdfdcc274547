// What a merchant asks of a player before it lists anything, in the order it asks.
#include "social/merchant_visit.h"

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/items/base_codes.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/experience.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/clans.h"
#include "world/creatures/lookups.h"
#include "world/creatures/health.h"
#include "world/creatures/merchant_kinds.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"

namespace {

// Clan members below this rank may open the clan hall's chests that stand on no hook.
constexpr int HIGHEST_CHEST_RANK = 4;

bool away(int kind) { return kind == MERCH_NONE || kind == MERCH_NULLITEMTYPE; }
bool trainer(int kind) { return kind == MERCH_TRAINER || kind == MERCH_ABILITY_TRAINER; }
const char* title(int kind) { return trainer(kind) ? "Trainer" : "Merchant"; }

// The merchant stands on the hook of the player's own house.
bool on_own_hook(const Monster& m, const Player& p) {
  // A level that is not loaded counts as no hook. The hook's text is compared with the account
  // name, so it serves every character of that account.
  const SMap* map = get_loaded_map(m.map_level);
  return map && map->get_feat_typ(m.x, m.y) == FEATURE_HOOK && map->get_feat_text(m.x, m.y) == p.account_name;
}

// A name in square brackets names the one clan member the chest is kept for.
bool kept_for_another(const std::string& name, const std::string& player) {
  // "[Bob]" has 5 characters, so substr(1, 3) yields "Bob" and everyone else is kept out. A name
  // without both brackets keeps nobody out.
  return name.size() >= 2 && name.front() == '[' && name.back() == ']' && name.substr(1, name.size() - 2) != player;
}

// Opening hours do not bind chests, merchants out of sight, those whose time_alive is 0 or more,
// or those marked for all hours.
bool shop_closed(Monster& m) {
  return !shops_open() && !m.container && m.is_visible() && m.time_alive < 0 && !m.all_hours_merch;
}

// Returns true so that a caller can send the line and report the refusal in one return statement.
// The format must hold exactly one %s, for the word.
bool refuse(int slot, const char* format, const char* word) {
  net.sckSend(slot, format, word);
  return true;
}

}  // namespace

int find_good_npc_near_player(int slot) {
  const Player* p = in_game_player(slot);
  if (!p) return -1;
  return find_npc(p->x, p->y, p->map_level, MON_MERCHANT, ALIGN_GOOD, 2, NpcSearch::matching, -1);
}

// Must succeed before the other methods are called: they use both pointers unchecked.
bool MerchantVisit::begin(int s) {
  slot = s;
  player = in_game_player(s);
  if (!player) return false;
  const int id = find_good_npc_near_player(s);
  merchant = id < 0 ? nullptr : monsters.get_by_id(id);
  if (!merchant) {
    net.sckSend(s, "M There's no merchant here!");
    return false;
  }
  kind = static_cast<int>(merchant->treasure);
  // The clan comes from the level the player stands on, the hook from the merchant's square. A
  // level that is not loaded leaves the clan empty or the hook false.
  const SMap* own = get_loaded_map(player->map_level);
  clan = own ? own->get_clan_id() : std::string();
  const SMap* at = get_loaded_map(merchant->map_level);
  on_hook = at && at->feature_is_hook(merchant->x, merchant->y);
  return true;
}

// Looks up both pointers again, because a script may have removed either creature. The kind, clan
// and hook found by begin are kept as they were.
bool MerchantVisit::refresh(int merchant_id) {
  player = in_game_player(slot);
  merchant = monsters.get_by_id(merchant_id);
  return player && merchant;
}

bool MerchantVisit::is_owner() const { return player->name == merchant->owner_name; }

// Donation boxes are exempt. On a house hook, or outside a clan hall, only the owner's account may
// open the chest; elsewhere in a hall the clan rank decides.
bool MerchantVisit::chest_forbidden() const {
  const Monster& m = *merchant;
  if (!m.container || m.donations || kind != MERCH_PLAYER_MERCHANT) return false;
  if (server_config.is_true("disable_housing")) return true;
  // A chest's owner name is compared with the account here, while is_owner compares it with the
  // character.
  const bool other_account = m.owner_name != player->account_name;
  if (clan.empty()) return other_account;
  if (on_hook) return other_account;
  // A larger number means less access: rank 4 still opens the chest, rank 5 does not.
  return clans.get_member_rank(player->name, clan) > HIGHEST_CHEST_RANK;
}

// The first check that fails decides which line the player gets, so the order matters. Most of the
// checks on the player's condition are skipped for containers, which have nobody to object.
bool MerchantVisit::buy_refused() const {
  Monster& m = *merchant;
  Player& p = *player;
  const char* who = title(kind);
  // Only members of the hall's own clan get this message; chest_forbidden holds the general rule
  // on who may open a chest.
  if (!clan.empty() && !on_hook && clans.get_clan_name(p.name) == clan &&
      kept_for_another(m.name, p.name)) {
    send_message(slot, "This chest can only be accessed by " + m.name + "!");
    return true;
  }
  if (p.perks[PERK_LOTL] && !trainer(kind) && !m.open_to_land_livers) {
    send_message(slot, "Not when living off the land!");
    return true;
  }
  if (!p.is_visible() && !m.container && !p.is_dm()) return refuse(slot, "M %s: Who's there!?", who);
  if (p.get_health(HN_WEREWOLF_FORM) != 0 && !m.container) return refuse(slot, "M The %s cowers in fear!", who);
  // A criminal is still served by merchants marked for criminals, by chests, and by a merchant on
  // his own house's hook.
  if (p.get_health(HN_CRIMINAL) != 0 && !m.crim_merch && !m.container && !on_own_hook(m, p))
    return refuse(slot, "M %s: Begone vermin! I won't deal with the likes of you!", who);
  // Healing merchants must go on serving the diseased, and below those with resurrection sickness.
  if (p.get_health(HN_DISEASED) != 0 && kind != MERCH_HEALING && !m.container)
    return refuse(slot, "M %s: Don't bring thy disease near me!", who);
  if (p.get_health(HN_RES_SICKNESS) != 0 && !m.container && kind != MERCH_HEALING)
    return refuse(slot, "M The %s refuses to deal with you whilst you have resurrection sickness!", who);
  if (shop_closed(m)) return refuse(slot, "M %s: Come and see me when my shop is open!", who);
  if (away(kind)) return refuse(slot, "M %s: Talk to me later when I'm at my shop!", who);
  // Only these two kinds serve one customer at a time. The customer whose current_merchant is
  // already this one passes, or he would be locked out by his own visit.
  if ((kind == MERCH_PLAYER_MERCHANT || kind == MERCH_MAGIC) && m.busy && p.current_merchant != m.id)
    return refuse(slot, "M %s: I am already busy with a customer - come back in a minute!", who);
  return false;
}

// Follows buy_refused in its checks on the player's condition, but healers get no exemption from
// disease or resurrection sickness here.
bool MerchantVisit::sell_refused() const {
  Monster& m = *merchant;
  Player& p = *player;
  const bool owner = is_owner();
  // The text goes through "%s", so a percent sign in it would not be read as a format. Like
  // refuse, it returns true.
  auto say = [&](const char* text) {
    net.sckSend(slot, "%s", text);
    return true;
  };
  if (p.perks[PERK_LOTL] && !trainer(kind) && !m.open_to_land_livers) {
    send_message(slot, "Not when living off the land!");
    return true;
  }
  if (!p.is_visible() && !m.container && !p.is_dm()) return say("M Merchant: Who's there!?");
  if (kind != MERCH_BANKER && kind != MERCH_PLAYER_MERCHANT && server_config.is_true("no_selling"))
    return say("M You can only 'sell' to the bank or to your own merchant!");
  // Chests and donation boxes take goods from others than the owner; a merchant that stands as a
  // person does not.
  if (kind == MERCH_PLAYER_MERCHANT && !owner && !m.container && !m.donations)
    return say("M You can only 'sell' to your own merchant!");
  if (kind != MERCH_PLAYER_MERCHANT && trainer(kind)) return say("M Trainers don't need to buy anything!");
  // A merchant paid in anything but gold takes goods from its owner alone.
  if (m.merch_currency != BASE_GOLD_COINS && !owner) return say("M This merchant does not buy anything!");
  if (p.get_health(HN_WEREWOLF_FORM) != 0 && !m.container) return say("M The merchant cowers in fear!");
  if (p.get_health(HN_CRIMINAL) != 0 && !m.crim_merch && !m.container && !on_own_hook(m, p))
    return say("M Merchant: Begone vermin! I won't deal with the likes of you!");
  if (p.get_health(HN_DISEASED) != 0 && !m.container) return say("M Merchant: Don't bring thy disease near me!");
  if (p.get_health(HN_RES_SICKNESS) != 0 && !m.container)
    return say("M The merchant refuses to deal with you whilst you have resurrection sickness!");
  if (shop_closed(m)) return say("M Merchant: Come and see me when my shop is open!");
  if (away(kind)) return say("M Merchant: Talk to me later when I'm at my shop!");
  return false;
}

// The first entry of the trainer's list is the lesson: its base code says training or untraining,
// its modifier names the skill. An empty list refuses without a message.
bool MerchantVisit::lesson_refused() const {
  const item_list_node* first = merchant->inventory->head;
  if (!first) return true;
  Player& p = *player;
  const int base = get_base_code(first->item);
  const int skill = get_modifier(first->item);
  const float raw = p.get_raw_skill(skill);
  if (base == BASE_TRAINING) {
    if (server_config.get_int("stats_cap_skills") != 0) {
      const int stat = sc.get_governing_stat(skill);
      // Every stat other than strength or dexterity falls through to intelligence, so the range
      // test on the next line is what exempts skills governed by no such stat. With a stat of 50,
      // a skill of 50 passes and 51 is refused.
      const int have = stat == STAT_STR ? p.get_str() : stat == STAT_DEX ? p.get_dex() : p.get_intel();
      if (stat >= STAT_STR && stat <= STAT_INTEL && raw > static_cast<float>(have)) {
        net.sckSend(slot, "M Trainer: Your %s is too low for me to train you!", sc.get_stat_name(stat).c_str());
        return true;
      }
    }
    const int per_level = server_config.get_int("skill_points_per_level");
    // At 5 points a level, a player of level 10 is trained up to a skill of 50 and refused above
    // it. A setting of 0 switches this limit off.
    if (per_level != 0 && raw > static_cast<float>(p.lvl) * static_cast<float>(per_level)) {
      net.sckSend(slot, "M Trainer: Your level is too low for me to train you!");
      return true;
    }
    const float cap = get_max_class_points(slot);
    // A cap of 0 or less sets no limit, and standing exactly at the cap is allowed.
    if (common_config.get_int("old_style_classes") != 0 && cap > 0 && cap < p.get_total_class_points()) {
      net.sckSend(slot, "M Trainer: I cannot train you if you are over the class points cap!");
      return true;
    }
  }
  if (base == BASE_UNTRAINING && raw <= 0) {
    net.sckSend(slot, "M Trainer: You cannot be untrained when your skill is already at 0!");
    return true;
  }
  const int most = server_config.get_int("max_training");
  // Equality refuses here, unlike the limits above: with a maximum of 100, a skill of 99 may be
  // trained and 100 may not.
  if (base == BASE_TRAINING && raw >= static_cast<float>(most)) {
    net.sckSend(slot, "M Trainer: You cannot be trained beyond %d skill points!", most);
    return true;
  }
  return false;
}
