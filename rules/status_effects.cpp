// Statuses given and taken outside an ordinary blow, hit points and mana changed by a
// cause, the plague, the werewolf's change, the griefer rule and the test of who may fight
// whom.
#include "rules/status_effects.h"

#include <algorithm>
#include <climits>

#include "common/config.h"
#include "common/data/mounts.h"
#include "common/data/tiles.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/combat.h"
#include "rules/creature_kind.h"
#include "rules/deaths.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/party_services.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/monsters.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/levels/square_sharing.h"
#include "world/view/field_of_view.h"

namespace {

// Kept in HN_DISEASED as the strength of a new infection. disease_player refuses a player who
// already has the status, so a second exposure never winds it back up to 120.
constexpr int PLAGUE_TURNS = 120;
// Bounds the random draws, so that draw_hallucination_code ends even when few codes are valid;
// after the fifth miss a fixed picture is used.
constexpr int HALLUCINATION_TRIES = 5;
constexpr int HALLUCINATION_ITEM_CODES = 512, HALLUCINATION_MONSTER_CODES = 768;
// hurt: an attack through the combat rules that neither refreshes views, nor removes the
// monster, nor brings the attacker out of hiding.
constexpr int HURT_FLAGS = CF_NO_FOV_UPDATE | CF_DONT_REMOVE_MOB | CF_DONT_MAKE_ATTACKER_VISIBLE;

// A player of the table: ids above 99 and free slots are nobody.
Player* player_by_id(int id) { return player_of(get_sent_ptr(id)); }

// Sets one status of a player, sends his state line and then the message.
void set_and_tell(int id, int hn, int value, const char* text) {
  Player* p = player_by_id(id);
  if (!p) return;
  p->set_health(hn, value);
  sync_health(id);
  send_message(id, text);
}

}  // namespace

void make_hallucinated(int slot, int value) {
  Player* p = in_game_player(slot);
  if (!p) return;
  send_message(slot, "You begin hallucinating!");
  send_message(slot, "Oh wow! Everything seems so cosmic!");
  p->set_health(HN_HALLUCINATING, value);
  sync_health(slot);
  // The pictures of other creatures depend on the status just set, so the view is sent again once
  // it is in place.
  update_fov(slot);
}

void make_paralyzed(int id, int value) { set_and_tell(id, HN_HELD, value, "You've been paralyzed!"); }
void make_blind(int id, int value) { set_and_tell(id, HN_BLIND, value, "You've been blinded!"); }
void make_sleeping(int id, int value) { set_and_tell(id, HN_ASLEEP, value, "You fall asleep!"); }
// -1 stands where the other setters take a value from their caller; choking and the werewolf form
// are stored the same way.
void make_peering(int id) { set_and_tell(id, HN_PEERING, -1, "Strange vision ..."); }

void make_choking(int id, const Item& item) {
  Player* p = player_by_id(id);
  if (!p || p->undead() || !p->is_organic()) return;
  p->set_health(HN_CHOKING, -1);
  sync_health(id);
  // Without an item the status and the state line still go out, but no message does.
  if (holds(item)) send_message(id, "You begin choking on the " + wl.get_full_name(item) + "!");
  send_sent_update(id, false, -1);
}

void unhide_player(int slot) {
  // Nothing here asks whether he was hiding: the message goes out either way. make_visible is the
  // silent way out, and it also ends invisibility.
  if (!get_player_ptr(slot, true)) return;
  set_and_tell(slot, HN_HIDING, 0, "Leaving the shadows ...");
}

void make_visible(int slot) {
  Player* p = get_player_ptr(slot, true);
  // With neither status on, there is no change to report and no state line is sent.
  if (!p || (p->get_health(HN_HIDING) == 0 && p->get_health(HN_INVISIBLE) == 0)) return;
  p->set_health(HN_INVISIBLE, 0);
  p->set_health(HN_HIDING, 0);
  sync_health(slot);
}

bool stop_meditating(int slot) {
  Player* p = get_player_ptr(slot, true);
  // False covers three cases: no such player, not meditating, or flying. A caller can't take it to
  // mean that he still meditates.
  if (!p || p->get_health(HN_MEDITATING) == 0 || p->get_health(HN_FLYING) != 0) return false;
  p->set_health(HN_MEDITATING, 0);
  // Stone form ends only together with meditation; a player in stone form who isn't meditating has
  // already left above.
  p->set_health(HN_STONE_FORM, 0);
  sync_health(slot);
  return true;
}

void set_health(int id, int hn, int value) {
  Sentient* s = get_sent_ptr(id);
  if (!s) return;
  s->set_health(hn, value);
  // Only players have a state line; for a monster the stored value is all there is.
  if (is_player_id(id)) sync_health(id);
}

int get_health(int id, int hn) {
  Sentient* s = get_sent_ptr(id);
  // 0 is also the value of a status that is off, so the answer can't tell a missing creature from
  // an unaffected one.
  return s ? s->get_health(hn) : 0;
}

int draw_hallucination_code() {
  // The kind is drawn first and kept: five missed item draws end in gold coins, not in a try at
  // the monsters.
  if (int_rand(2) != 0) {
    for (int i = 0; i < HALLUCINATION_TRIES; ++i) {
      const int c = int_rand(HALLUCINATION_ITEM_CODES);
      // Both tests are needed: a code can name a proper item and still have no picture to show.
      if (wl.is_legit(Item(c)) && tiledata.is_valid_tile(static_cast<unsigned>(c))) return c;
    }
    return BASE_GOLD_COINS;
  }
  for (int i = 0; i < HALLUCINATION_TRIES; ++i) {
    const int c = int_rand(HALLUCINATION_MONSTER_CODES);
    if (monsters.is_valid_base(c)) return c;
  }
  return static_cast<int>(common_config.get_hex("bcode_hallucinating"));
}

void send_death_vision(int player_id, const std::string& name) {
  Player* p = player_by_id(player_id);
  if (!p) return;
  send_message(player_id, "Death vision!");
  // A draw of 5 gives 15 per cent: with a maximum of 80 that is a blow of 12. The fraction is cut
  // off, so 13 per cent of 15 (1.95) takes 1, and a very small maximum can give a blow of 0.
  const int blow = trunc_to_int(static_cast<double>(p->get_hp_max()) * (int_rand(20) + 10) / 100);
  damage_player(player_id, blow, ATTACKER_DEATH_VISION, 0, name, 0, 0);
}

bool disease_player(int player_id, bool no_sync) {
  Player* p = player_by_id(player_id);
  if (!p || p->get_health(HN_DISEASED) != 0 || !p->is_organic() || p->undead()) return false;
  p->set_health(HN_DISEASED, PLAGUE_TURNS);
  // Halving rounds down but stops at 1, so the plague itself never kills: 7 becomes 3, 2 becomes
  // 1, and 1 stays.
  if (p->hp > 1) p->hp /= 2;
  if (p->mana > 1) p->mana = static_cast<short>(p->mana / 2);
  // Halving alone may leave him above his maximum: 50 points with a maximum of 20 become 25 and
  // are then cut to 20.
  p->hp = std::min(p->hp, p->get_hp_max());
  p->mana = clamp_to_short(std::min<int>(p->mana, p->get_mana_max()));
  send_message(player_id, "You've caught the plague!");
  // no_sync holds back only the state, not the message; the caller then has to send the state
  // himself.
  if (!no_sync) sync_all(player_id);
  return true;
}

void polymorph_player_into_werewolf(int player_id) {
  Player* p = player_by_id(player_id);
  if (!p) return;
  p->set_health(HN_WEREWOLF_FORM, -1);
  // The worn items are overwritten, not put back into the inventory. Whoever wants them kept must
  // take them before calling.
  for (Item* slot : {&p->weapon, &p->shield, &p->hat, &p->gloves, &p->trousers, &p->boots, &p->armour}) *slot = Item();
  p->set_health(HN_MOUNTED, 0);
  // Losing the mount also ends the movement it gave, or he would go on flying or floating without
  // it. mount_id itself is left as it was.
  const char mount = mounts.get_mount_type(p->mount_id);
  if (mount == MOUNT_FLYING) p->set_health(HN_FLYING, 0);
  if (mount == MOUNT_WATER) p->set_health(HN_FLOATING, 0);
  p->set_health(HN_POLYMORPHED, 0);
  sync_arms(player_id);
  sync_all(player_id);
  send_message(player_id, "You undergo a strange transformation!");
}

void check_griefer(int player_id) {
  Player* p = player_by_id(player_id);
  if (!p) return;
  const int t = server_config.get_int("griefer_crim_time");
  const Item token = make_nopvp_token();
  const int tokens = get_player_item_qty(player_id, token);
  const int criminal = p->get_health(HN_CRIMINAL);
  // Giving and taking use different limits. With a time of 600 the token comes at 600, stays while
  // the status falls through 300, and goes only at 0. A time of 0 or less gives no new tokens, but
  // old ones are still collected.
  if (t > 0 && tokens == 0 && criminal >= t) {
    give_item(player_id, token, 1, 1);
    send_message(player_id, sprintf_to_string("%cYou have been barred from PKing until your criminal status clears!",
                                              COLOUR_WARNING));
  } else if (tokens > 0 && criminal == 0) {
    remove_item(player_id, token, tokens, false);
  }
}

void note_griefer_position(int) {}

bool both_pvp(int id1, int id2) {
  if (id1 >= FIRST_SENTIENT_ID || id2 >= FIRST_SENTIENT_ID || id1 == id2) return true;
  Player* a = player_by_id(id1);
  Player* b = player_by_id(id2);
  // Tested before can_pvp and the tokens, so on an arena even a barred player may fight.
  if (a && is_arena_level(a->map_level)) return true;
  if (!a || !b || !a->can_pvp() || !b->can_pvp()) return false;
  const Item token = make_nopvp_token();
  // One token on either side is enough to forbid the fight, so a barred player can't be attacked
  // by others either.
  return get_player_item_qty(id1, token) == 0 && get_player_item_qty(id2, token) == 0;
}

int hurt(int id, int amount, const std::string& cause, int attacker_id, bool update_view) {
  Sentient* s = get_sent_ptr(id);
  Monster* m = monster_of(s);
  // Merchants and creatures already dead take nothing; this also keeps a second call from running
  // the death hooks again.
  if (!s || (m && m->typ == MON_MERCHANT) || s->hp < 1) return 0;
  const int before = s->hp;
  if (Sentient* attacker = get_sent_ptr(attacker_id)) {
    int damage = 0;
    int result = do_combat(attacker, s, ATT_MAGIC, &damage, amount, 0);
    // do_combat may have run a script: both are looked up again.
    attack_cleanup(get_sent_ptr(attacker_id), get_sent_ptr(id), &result, damage, ATT_MAGIC, HURT_FLAGS);
  } else if (is_player_id(id)) {
    damage_player(id, amount, ATTACKER_NONE, 0, add_us2(cause), 0, 0);
  } else if (monsters.hurt_by_id(id, amount) == 1) {
    // The dead monster stays registered; its death hooks may remove it all the same.
    script_mob_dies(id, -1);
    // Looked up again after each hook, since the script just run may have removed the monster and
    // left the old pointer dangling.
    if (Monster* dead = get_monster_ptr(id); dead && !dead->death_func.empty())
      script_monster_func(dead, -1, dead->death_func, false);
    if (Monster* dead = get_monster_ptr(id)) {
      leave_square(*dead, dead->map_level);
      make_players_forget_mob_name(id);
    }
  }
  if (update_view) update_fov(id);
  Sentient* now = get_sent_ptr(id);
  // A creature that is gone lost everything it had.
  return clamp_to_int(static_cast<long long>(now ? now->hp : 0) - before);
}

int heal(int id, int amount, bool sync) {
  Sentient* s = get_sent_ptr(id);
  if (!s || amount < 1 || s->hp < 1) return 0;
  const int before = s->hp;
  // The sum is made in long long so that a huge amount can't overflow. 90 plus 25 with a maximum
  // of 100 gives 100, a gain of 10. The outer max keeps a creature already above its maximum where
  // it is: 120 of 100 stays 120, a gain of 0.
  s->hp = static_cast<int>(std::max<long long>(before, std::min<long long>(static_cast<long long>(before) + amount,
                                                                           s->get_hp_max())));
  const int gain = s->hp - before;
  if (gain > 0 && sync) {
    if (player_of(s)) {
      sync_stats(id);
      party_services.send_info(id, false);
    }
    // Runs for monsters as well as players, since others may see the creature's condition change.
    update_everyones_fov(s, -1, -1, -1);
  }
  return gain;
}

int restore_mana(int id, int amount) {
  Sentient* s = get_sent_ptr(id);
  if (!s || amount < 1) return 0;
  const int before = s->mana;
  // Same limits as in heal, then narrowed to the short that mana is kept in. Unlike heal, this
  // doesn't ask whether the creature is alive.
  s->mana = clamp_to_short(std::max<long long>(before, std::min<long long>(static_cast<long long>(before) + amount,
                                                                           s->get_mana_max())));
  const int gain = s->mana - before;
  if (gain > 0 && player_of(s)) sync_stats(id);
  return gain;
}
