#include "social/quest_features.h"

#include "services/world_features.h"
#include "social/quest_file.h"
#include "social/quest_npcs.h"
#include "social/quest_progress.h"
#include "social/quest_records.h"
#include "social/talk_request.h"

namespace {

// What the kill rewards read of a quest.
KillQuest kill_quest_of(const Quest& q) {
  KillQuest k;
  k.id = q.id;
  k.goal = static_cast<int>(q.goal);
  k.target_code = q.target_code;
  k.goal_item = q.goal_item;
  k.goal_quantity = q.goal_qty;
  k.harvest_chance = q.harvest_chance;
  k.kill_item = q.carry_item;
  k.npc_name = q.npc_name;
  k.second_line = q.complete_text;
  return k;
}

bool find_slaughter_quest(int code, int quest_id, KillQuest& out) {
  const Quest* q = quest_list.find_slaughter_quest(code, quest_id);
  if (q) out = kill_quest_of(*q);
  return q != nullptr;
}

bool find_quest_by_id(int quest_id, KillQuest& out) {
  const Quest* q = quest_list.find_by_id(quest_id);
  if (q) out = kill_quest_of(*q);
  return q != nullptr;
}

bool find_use_quest(int x, int y, int level, const Item& item, QuestUse& out) {
  const Quest* q = quest_list.find_use_quest(x, y, level, item);
  if (!q) return false;
  out.number = q->id;
  out.use_item = q->goal_item;
  out.replacement = q->carry_item;
  out.return_to_giver = q->use_return;
  out.completion_text = q->complete_text;
  out.giver = q->npc_name;
  return true;
}

bool find_quest_goal(int quest_id, QuestSquareGoal& out) {
  const Quest* q = quest_list.find_by_id(quest_id);
  if (!q) return false;
  out.goal_type = static_cast<int>(q->goal);
  // A goal square counts for a player who never started the quest only when nobody
  // needs to be asked for it.
  out.start_text = q->keyword;
  out.required_item = q->required;
  // Only a quest done once per character is refused to one who has done it.
  out.repeatable = q->infinite != 0;
  out.completion_text = q->complete_text;
  return true;
}

bool find_quest_text(int quest_id, std::string& out, std::string Quest::*field) {
  const Quest* q = quest_list.find_by_id(quest_id);
  if (q) out = q->*field;
  return q != nullptr;
}

}  // namespace

void install_quests() {
  world_features.load_quests = quests::load_all;
  world_features.quest_record_size = [] { return sizeof(Quest); };
  world_features.talk_to_square = talk_to_square;
  world_features.put_quest_npcs_on_level = quests::put_quest_npcs_on_level;
  world_features.load_basic_npcs = quests::load_basic_npcs;
  world_features.add_quest_items_to_level = quests::add_quest_items_to_level;
  world_features.find_quest_by_target_id = [](int creature_id) {
    const Quest* q = quest_list.find_by_target_id(creature_id);
    return q ? q->id : -1;
  };
  world_features.find_quest_giver = [](int id, std::string& giver) {
    return find_quest_text(id, giver, &Quest::npc_name);
  };
  world_features.find_quest_target_name = [](int id, std::string& name) {
    return find_quest_text(id, name, &Quest::target_name);
  };
  world_features.find_slaughter_quest = find_slaughter_quest;
  world_features.find_quest_by_id = find_quest_by_id;
  world_features.complete_quest = [](int id, int slot) { quest_cleanup(id, slot); };
  world_features.find_use_quest = find_use_quest;
  world_features.find_quest_goal = find_quest_goal;
}
