/*
 * Takes a player's talk with a quest character through the next step of the quest. Progress lives
 * in the player's inventory as tokens: a start token means under way, kill and slaughter tokens
 * record the goal, and a completion token means done. do_quest tries the steps in a fixed order:
 * already done, goal met, talk goals, requirements, and last the offer. A met goal leads to
 * complete_quest, whose reward may itself start another quest, so completions can nest. Scripts
 * and rewards can remove the record or the player, so holds() and in_game() are asked again before
 * work goes on after many of these steps.
 */
#include "social/quest_progress.h"

#include <algorithm>
#include <vector>

#include "common/combat_codes.h"
#include "common/config.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "rules/combat.h"
#include "rules/experience.h"
#include "rules/pets.h"
#include "services/inventory.h"
#include "services/script_hooks.h"
#include "social/npc_reply.h"
#include "social/quest_npcs.h"
#include "social/quest_records.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_edits.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// The most tokens taken in one removal: of 1200 held, 999 go.
constexpr int MAX_TOKENS = 999;
constexpr int GOLD_CODE = 0x100;
constexpr short QUEST_TARGET_LIFETIME = 3600;
constexpr const char* TARGET_LEVEL_UNUSABLE = "Try talking to me again later, the target map isn't loaded!";

// The quests whose completion is being paid, outermost first.
std::vector<int> completing;

int held(int player, const Item& item) { return get_player_item_qty(player, item); }
bool holds(int player, const Item& item) { return held(player, item) > 0; }
bool in_game(int player) { return get_player_ptr(player, true) != nullptr; }

// The quest's character says the line to the player.
void say(int player, const std::string& text, const Quest& q) {
  if (text.empty()) return;
  Monster* npc = get_monster_ptr(q.npc_id);
  send_npc_reply(player, text, npc);
}

bool is_kill_goal(const Quest& q) { return q.goal == QuestGoalType::Kill || q.goal == QuestGoalType::KillOnly; }

// The goal steps that complete a quest under way; true when one did.
bool goal_met_under_way(int player, Quest& q, bool under_way) {
  const int id = q.id;
  // The start token alone is not enough: the kill token shows that the target died.
  if (is_kill_goal(q) && under_way && holds(player, make_kill_token(id))) {
    if (q.goal == QuestGoalType::Kill && q.carry_item.isValid()) {
      const int n = held(player, q.carry_item);
      // A Kill goal also wants the carried item brought back. Without it the talk falls through to
      // the offer, where prepare_target can put out a new target carrying another. KillOnly skips
      // this test.
      if (n == 0) return false;
      remove_item(player, q.carry_item, n, false);
    }
    remove_item(player, make_kill_token(id), std::min(held(player, make_kill_token(id)), MAX_TOKENS), true);
    say(player, q.complete_text, q);
    // With the target forgotten, the next player who takes the quest gets a new one.
    q.target_id = -1;
    complete_quest(&q, player);
    return true;
  }
  if ((q.goal == QuestGoalType::Slaughter || q.goal == QuestGoalType::SlaughterAny) && under_way) {
    const int n = held(player, make_slaughter_token(id));
    if (n < q.goal_qty) return false;
    // Every token held is taken, not just goal_qty: 12 held for a goal of 10 removes 12, so none
    // count towards a later round. Harvest below treats its goal items the same way.
    remove_item(player, make_slaughter_token(id), n, true);
    say(player, q.complete_text, q);
    complete_quest(&q, player);
    return true;
  }
  if (q.goal == QuestGoalType::Use && q.use_return && under_way && holds(player, make_kill_token(id))) {
    remove_item(player, make_kill_token(id), std::min(held(player, make_kill_token(id)), MAX_TOKENS), true);
    std::vector<std::string> parts;
    // The text of a Use quest has parts divided by "::", and the second is spoken on the return.
    // From "It opens::Well done" the player hears "Well done" here.
    if (split(q.complete_text, "::", parts) > 0) say(player, parts[1], q);
    complete_quest(&q, player);
    return true;
  }
  if (q.goal == QuestGoalType::Harvest && under_way) {
    const int n = held(player, q.goal_item);
    if (n < q.goal_qty) return false;
    remove_item(player, q.goal_item, n, false);
    say(player, q.complete_text, q);
    complete_quest(&q, player);
    return true;
  }
  if (q.goal == QuestGoalType::Scripted && under_way && script_quest_goal(id, player, get_monster_ptr(q.npc_id))) {
    // The script may have removed the quest or the player. True ends the talk in do_quest, so the
    // lost record is not touched again.
    if (!quest_list.holds(&q) || !in_game(player)) return true;
    say(player, q.complete_text, q);
    complete_quest(&q, player);
    return true;
  }
  return false;
}

// Goals settled in conversation: they need no start token, so a player who already has what is
// asked can complete the quest at the first talk.
bool is_talk_goal(const Quest& q) {
  return q.goal == QuestGoalType::ReturnItem || q.goal == QuestGoalType::ObtainItem || q.goal == QuestGoalType::NoGoal;
}

// Makes the quest's target on its goal square for the player; false when the talk ends
// here (the target level cannot be used, or the living target is still about).
bool prepare_target(int player, Quest& q, bool under_way) {
  // The range is checked before the number is used to look up or load a level.
  if (q.goal_level < 0 || q.goal_level >= num_levels) {
    say(player, TARGET_LEVEL_UNUSABLE, q);
    writelog("Invalid map z for quest target map=%d", q.goal_level);
    return false;
  }
  if (!get_loaded_map(q.goal_level) && (load_map(q.goal_level, true, -1) != 0 || !get_loaded_map(q.goal_level))) {
    say(player, TARGET_LEVEL_UNUSABLE, q);
    writelog("Could not load map for quest target map=%d", q.goal_level);
    return false;
  }
  // A stored id may have passed to another creature since, so the name has to match too. Otherwise
  // the target counts as gone and a new one is made below.
  if (q.target_id >= 0) {
    const Monster* t = get_monster_ptr(q.target_id);
    if (!t || t->name != q.target_name) q.target_id = -1;
  }
  if (q.target_id >= 0) {
    // A player new to the quest goes on to the offer and shares the living target. One already
    // under way only hears the offer text again.
    if (!under_way) return true;
    say(player, q.offer_text, q);
    return false;
  }
  SMap* map = get_loaded_map(q.goal_level);
  const int level = q.goal_level, x = q.goal_x, y = q.goal_y;
  const int standing = map->on_level(x, y) ? map->get_sent_id_at(x, y) : -1;
  const Monster* there = standing >= FIRST_SENTIENT_ID ? get_monster_ptr(standing) : nullptr;
  // Off the level, a player or somebody's creature on the square: no target this time.
  if (!map->on_level(x, y) || (standing >= 0 && (!there || belongs_to_somebody(*there)))) {
    writelog("couldnt add target NPC for quest %s", q.file_name.c_str());
    // True, so the quest is offered without a target. Talking to the character again while under
    // way comes back here and tries once more.
    return true;
  }
  if (there) remove_mob(standing, false);
  map = get_loaded_map(level);
  if (!map || map->get_sent_id_at(x, y) >= 0) {
    writelog("couldnt add target NPC for quest %s", q.file_name.c_str());
    return true;
  }
  const int id = sentient_ids.allocate(false);
  if (id < FIRST_SENTIENT_ID) {
    writelog("couldnt add target NPC for quest %s (monsters full!)", q.file_name.c_str());
    return true;
  }
  Monster* m = monsters.add(id, q.target_code, x, y, level);
  // Creating the creature may unload the level, so both results are tested. A creature that was
  // made is removed through monsters, while an unused id is released directly.
  map = get_loaded_map(level);
  if (!m || !map) {
    if (m) monsters.remove(id);
    else sentient_ids.release(id);
    writelog("couldnt add target NPC for quest %s", q.file_name.c_str());
    return true;
  }
  // Set before the script below runs, so the target can already be found by its id. The script's
  // name has the quest id in three hexadecimal digits: quest 26 runs quest_target_01a.
  q.target_id = id;
  m->set_align(ALIGN_NEUTRAL, false);
  m->name = q.target_name;
  m->quest_target = true;
  m->named = true;
  // The target is known as this quest's by its id (quest_of_target), not by a quest number
  // of its own: one kill then meets the goal once, one token, one message, one item.
  m->quest_item = q.carry_item;
  m->time_alive = QUEST_TARGET_LIFETIME;
  if (const Player* p = get_player_ptr(player, true)) m->quest_player_name = p->name;
  map->set_sent_data(x, y, id, m->code, m);
  script_monster_func(m, 0, sprintf_to_string("quest_target_%03x", static_cast<unsigned>(q.id)), true);
  return true;
}

// Offers the quest and starts it when it is not yet under way.
void offer(int player, Quest& q, bool under_way) {
  const int id = q.id;
  // The level holding the quest's item is loaded before the player is sent to look for it. An
  // additm_x of -1 means there is no such item.
  if ((q.goal == QuestGoalType::ReturnItem || q.goal == QuestGoalType::ObtainItem) && q.additm_x != -1 &&
      q.additm_level >= 0 && q.additm_level < NUM_STATIC_LEVELS && !get_loaded_map(q.additm_level))
    load_map(q.additm_level, true, -1);
  // Loading a level or making a target can run scripts that drop this record, and `q` would then
  // refer to freed memory. Each such step is followed by this test.
  if (!quest_list.holds(&q) || !in_game(player)) return;
  if (is_kill_goal(q) && !q.target_from_spawner && !prepare_target(player, q, under_way)) return;
  if (!quest_list.holds(&q) || !in_game(player)) return;
  say(player, q.offer_text, q);
  script_quest_init(id, player);
  // A player already under way hears the offer again but stops here, so the start token and the
  // items below are not handed out twice.
  if (!quest_list.holds(&q) || !in_game(player) || holds(player, make_start_token(id))) return;
  give_item(player, make_start_token(id), 1, true);
  if (!q.title.empty()) {
    net.sckSend(player, "M %cQuest \"%s\" ordained!", COLOUR_LIME, q.title.c_str());
    net.sckSend(player, "M %cType /aq to see your active quests. Type /cq to see your completed quests.",
                COLOUR_YELLOW_GREEN);
  }
  // A Use quest with a non-zero goal_qty lends one of the item to be used, and a delivery hands
  // over the goods to carry.
  if (q.goal == QuestGoalType::Use && q.goal_qty != 0) give_item(player, q.goal_item, 1, false);
  if (q.goal == QuestGoalType::Delivery && q.carry_item.isValid()) give_item(player, q.carry_item, 1, false);
  if (Player* p = get_player_ptr(player, true)) p->forget_name(q.npc_id);
  update_fov(player);
}

// A reward_qty of zero or less switches off every type of reward, a following quest included.
// Except for Item rewards, reward_item is not an item to give: its code is the trigger to reset,
// the argument for the attack, or the id of the next quest.
void pay_reward(Quest& q, int player) {
  if (q.reward_qty <= 0) return;
  switch (q.reward_type) {
    case QuestRewardType::Item: give_item(player, q.reward_item, q.reward_qty, false); break;
    case QuestRewardType::Unlock:
      reset_trigger(static_cast<int>(q.reward_item.code), q.reward_qty, q.npc_level, 0);
      update_everyones_fov(q.npc_level);
      break;
    case QuestRewardType::Damage: {
      Sentient* npc = get_sent_ptr(q.npc_id);
      Sentient* p = get_player_ptr(player, true);
      if (!npc || !p) break;
      int damage = 0;
      int result = do_combat(npc, p, 0, &damage, static_cast<int>(q.reward_item.code), 0.0f);
      // The attack may have removed either side, so both are looked up again before the cleanup
      // uses them.
      npc = get_sent_ptr(q.npc_id);
      p = get_player_ptr(player, true);
      if (npc && p) attack_cleanup(npc, p, &result, damage, 0, 0);
      break;
    }
    case QuestRewardType::NextQuest: {
      const int next = static_cast<int>(q.reward_item.code);
      // Stops quests that reward each other from recursing without end. If quest 5 leads to 6 and
      // 6 back to 5, `completing` holds 5 and 6 when 5 comes up again, and the chain ends there.
      if (std::find(completing.begin(), completing.end(), next) != completing.end() ||
          static_cast<int>(completing.size()) >= MAX_QUEST_CHAIN) {
        writelog("quest %x: the chain of quests ends at quest %x, already in it", static_cast<unsigned>(q.id),
                 static_cast<unsigned>(next));
        break;
      }
      // The next quest passes through all the steps of do_quest: it may only be offered, or be
      // completed at once if its goal is already met.
      do_quest_by_id(player, next);
      break;
    }
  }
}

void give_quest_xp(const Quest& q, int player) {
  const Player* p = get_player_ptr(player, true);
  if (!p || q.xp == 0) return;
  // Leaving here withholds the gold below as well as the experience.
  if (p->perks[PERK_LOTL] && !server_config.is_true("lotl_gets_xp")) return;
  net.sckSend(player, "A %d 0 0 %d quib 0 0 0 N 0 0", ATR_XP_ONLY, q.xp);
  give_xp(player, q.xp, XpAward::announced);
  // Whole-number division: 250 experience at a gold_for_xp of 100 gives 2 gold, and 99 gives none.
  // The test for a positive setting comes first to avoid dividing by zero.
  const int gold_for_xp = server_config.get_int("gold_for_xp");
  if (gold_for_xp > 0 && q.xp / gold_for_xp > 0 && in_game(player))
    give_item(player, Item(GOLD_CODE), q.xp / gold_for_xp, false);
}

}  // namespace

// True means the talk was dealt with, even when the player is gone or nothing was started.
bool do_quest(int player, Quest* quest) {
  if (!quest) return false;
  TraceScope trace("do quest");
  trace.log("found a quest");
  Player* p = get_player_ptr(player, true);
  if (!p) return true;
  Quest& q = *quest;
  const int id = q.id;
  const bool done = holds(player, make_token(id));
  const bool under_way = holds(player, make_start_token(id));
  // Records with id 0 get no completion token, so they have no done state to test.
  if (id != 0) {
    // A repeatable quest goes by the time of the player's last completion, since its completion
    // token stays in the inventory. With `infinite` at 0 the token alone closes the quest for
    // good.
    if (q.infinite == 1 && q.done_recently(p->name)) {
      say(player, q.done_text, q);
      return true;
    }
    if (q.infinite == 0 && done) {
      say(player, q.done_text, q);
      return true;
    }
  }
  // Comes before the requirement tests, so a quest under way can be handed in even if the player
  // no longer holds the required item.
  if (goal_met_under_way(player, q, under_way)) return true;
  if (is_talk_goal(q)) {
    bool met = !q.required.isValid() || holds(player, q.required);
    // Holding 2 of a goal_qty of 3 leaves `met` false, and the talk goes on to the requirement
    // tests and the offer. NoGoal needs only the required item, if there is one.
    if (q.goal != QuestGoalType::NoGoal) met = met && held(player, q.goal_item) >= q.goal_qty;
    const bool blocked = script_quest_requirement(id, player, get_monster_ptr(q.npc_id));
    if (!quest_list.holds(&q) || !in_game(player)) return true;
    if (blocked) return true;
    if (met) {
      say(player, q.complete_text, q);
      // Only ReturnItem takes the goods, and only goal_qty of them. With ObtainItem the player
      // keeps them.
      if (q.goal == QuestGoalType::ReturnItem) remove_item(player, q.goal_item, q.goal_qty, false);
      complete_quest(&q, player);
      return true;
    }
  }
  if (script_quest_requirement(id, player, get_monster_ptr(q.npc_id))) return true;
  if (!quest_list.holds(&q) || !in_game(player)) return true;
  if (q.required.isValid() && !holds(player, q.required)) {
    say(player, q.lacking_text, q);
    return true;
  }
  offer(player, q, under_way);
  return true;
}

// When no keyword matches, the search gives null and do_quest answers false.
bool start_quest_by_keyword(int player, int npc_id, const std::string& text) {
  return do_quest(player, quest_list.find_by_npc_keyword(npc_id, text));
}

bool do_quest_by_id(int player, int quest_id) { return do_quest(player, quest_list.find_by_id(quest_id)); }

// The reward is paid while the player still holds the start token. The tokens change only
// afterwards, once the quest and the player are known to have outlived the reward and its script.
void complete_quest(Quest* quest, int player) {
  if (!quest || !in_game(player)) return;
  Quest& q = *quest;
  // The quest's own id goes on before the reward is paid, so a chain leading back to it is caught.
  // It comes off before the early return below, which keeps the list balanced.
  completing.push_back(q.id);
  pay_reward(q, player);
  script_quest_reward(q.id, player);
  completing.pop_back();
  if (!quest_list.holds(&q) || !in_game(player)) return;
  const int id = q.id;
  remove_item(player, make_start_token(id), std::min(held(player, make_start_token(id)), MAX_TOKENS), true);
  if (id != 0) give_item(player, make_token(id), 1, true);
  if (q.infinite == 1) q.record_completion(get_player_ptr(player, true)->name);
  give_quest_xp(q, player);
  if (!quest_list.holds(&q) || !in_game(player)) return;
  if (!q.title.empty()) net.sckSend(player, "M %cQuest \"%s\" complete!", COLOUR_LIME, q.title.c_str());
  get_player_ptr(player, true)->forget_name(q.npc_id);
  update_fov(player);
}

// Pays without testing the goal or the requirements, so the caller must have settled those.
void quest_cleanup(int quest_id, int player) { complete_quest(quest_list.find_by_id(quest_id), player); }

bool find_quest_complete_text(int quest_id, std::string& text) {
  const Quest* q = quest_list.find_by_id(quest_id);
  if (!q) return false;
  text = q->complete_text;
  return true;
}
