// Quest progress from a kill. Progress lives in token items the player carries: the start
// token while the quest is under way, the completion token once it is done, a kill token
// when its target fell and one slaughter token per kill counted.
#include "rules/kill_quests.h"

#include <string>

#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/kill_rewards.h"
#include "services/inventory.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"

namespace {


int held(const Player& p, const Item& item) { return player_inventories[p.id].get_qty(item); }

// Under way: started and not yet done.
bool under_way(const Player& p, const QuestFacts& q) {
  return held(p, make_start_token(q.id)) > 0 && held(p, make_token(q.id)) == 0;
}

void tell_complete(const Player& p, const QuestFacts& q) {
  net.sckSend(p.id, "M %cQuest complete! You should return to %s for your reward.", COLOUR_PROGRESS,
              q.giver.c_str());
}

}  // namespace

void count_slaughter_kill(Player& p, Monster& m, const QuestFacts& q) {
  if (!under_way(p, q)) return;
  const bool own_target = m.quest_id == q.id && q.id != 0 && q.goal == QuestGoalType::Slaughter;
  if (own_target || q.goal == QuestGoalType::SlaughterAny) {
    const int n = held(p, make_slaughter_token(q.id)) + 1;
    if (n > q.goal_quantity) return;
    const std::string target = q.target_code == 0 ? "Target" : monsters.get_name_from_code(q.target_code, false);
    net.sckSend(p.id, "M %c%ss killed: %d/%d", COLOUR_DEFAULT, target.c_str(), n, q.goal_quantity);
    give_item(p.id, make_slaughter_token(q.id), 1, true);
    if (n == q.goal_quantity) tell_complete(p, q);
    return;
  }
  if (q.goal != QuestGoalType::Harvest || m.quest_id != q.id || int_rand(q.harvest_chance) != 0) return;
  const int c = held(p, q.goal_item);
  if (c >= q.goal_quantity) return;
  give_item(get_owner_id(p.id), q.goal_item, 1, false);
  net.sckSend(p.id, "M %c%s %d of %d.", COLOUR_DEFAULT, wl.get_full_name(q.goal_item).c_str(), c + 1, q.goal_quantity);
  if (c + 1 == q.goal_quantity) tell_complete(p, q);
}

void meet_kill_goal(Player& p, const QuestFacts& q, bool give_kill_item) {
  if (!under_way(p, q)) return;
  const int slot = p.id;
  const bool carried = give_kill_item && q.carry_item.isValid();
  if (q.goal == QuestGoalType::Kill) {
    // The giver asks for what the target carried: without it the quest cannot be handed
    // in, so the goal is met only once it is in his pack or at his feet.
    if (carried && !give_item(slot, q.carry_item, 1, false)) return;
    give_item(slot, make_kill_token(q.id), 1, false);
    tell_complete(p, q);
  } else if (q.goal == QuestGoalType::KillOnly) {
    quest_services.complete(q.id, slot);
    if (!q.completion_text.empty()) net.sckSend(slot, "M %c%s", COLOUR_PROGRESS, q.completion_text.c_str());
    if (carried) give_item(slot, q.carry_item, 1, false);
  }
}

void settle_quest_target(int monster_id, int killer_id) {
  const Monster* m = get_monster_ptr(monster_id);
  if (!m || !m->quest_target) return;
  if (m->quest_player_name.empty()) {
    if (m->quest_item.isValid()) give_item(get_owner_id(killer_id), m->quest_item, 1, false);
    return;
  }
  // Made for one player: his quest, whoever dealt the blow (a guard, a pet, another
  // player, a spell).
  const int slot = find_player(m->quest_player_name);
  Player* owner = slot >= 0 ? get_player_ptr(slot, true) : nullptr;
  const std::optional<QuestFacts> q = quest_services.find(quest_services.quest_of_target(monster_id));
  if (!owner || !q || held(*owner, make_kill_token(q->id)) > 0) return;
  meet_kill_goal(*owner, *q, true);
}

void update_kill_quests(Player* p, Monster* m) {
  if (!p || !m || p->id < 0 || p->id >= MAX_PLAYERS) return;
  const int monster_id = m->id, slot = p->id;
  if (const std::optional<QuestFacts> q = quest_services.find_slaughter(m->code, m->quest_id))
    count_slaughter_kill(*p, *m, *q);
  // The quest's completion may run its reward script: both are looked up again.
  p = get_player_ptr(slot, true);
  m = get_monster_ptr(monster_id);
  if (!p || !m) return;
  // A target of a quest's spawner counts for everyone on the quest who shares the kill; the
  // target made for one player is his alone (settle_quest_target, at the death).
  if (m->quest_target && m->quest_id != 0) {
    const std::optional<QuestFacts> q = quest_services.find(m->quest_id);
    if (q && held(*p, make_kill_token(q->id)) == 0) meet_kill_goal(*p, *q, true);
  }
}
