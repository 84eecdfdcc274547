/*
 * Fills the function slots of quest_services and talk_services, so that callers reach the quests
 * without handling Quest records. The lookups search quest_list when they are called, not when
 * they are installed, and facts_of turns the record found into a QuestFacts. The slots answer this
 * way only once install_quests has run.
 */
#include "social/quest_features.h"

#include "services/quest_services.h"
#include "services/talk_services.h"
#include "social/quest_progress.h"
#include "social/quest_records.h"
#include "social/talk_request.h"

namespace {

// What the rules read of a quest.
std::optional<QuestFacts> facts_of(const Quest* q) {
  // Null means no match and becomes an empty answer, so the finders' results are passed in
  // unchecked.
  if (!q) return std::nullopt;
  QuestFacts f;
  f.id = q->id;
  f.goal = q->goal;
  f.giver = q->npc_name;
  f.target_name = q->target_name;
  f.target_code = q->target_code;
  f.goal_item = q->goal_item;
  f.goal_quantity = q->goal_qty;
  f.harvest_chance = q->harvest_chance;
  f.carry_item = q->carry_item;
  f.start_text = q->keyword;
  f.required_item = q->required;
  // Only a quest done once per character is refused to one who has done it.
  f.repeatable = q->infinite != 0;
  f.return_to_giver = q->use_return;
  f.completion_text = q->complete_text;
  return f;
}

}  // namespace

void install_quests() {
  quest_services.find = [](int id) { return facts_of(quest_list.find_by_id(id)); };
  quest_services.find_slaughter = [](int code, int id) { return facts_of(quest_list.find_slaughter_quest(code, id)); };
  quest_services.find_use = [](int x, int y, int level, const Item& item) {
    return facts_of(quest_list.find_use_quest(x, y, level, item));
  };
  quest_services.quest_of_target = [](int creature_id) {
    // Answers with an id rather than facts; -1 stands for a creature that no quest targets.
    const Quest* q = quest_list.find_by_target_id(creature_id);
    return q ? q->id : -1;
  };
  quest_services.complete = [](int id, int slot) { quest_cleanup(id, slot); };
  talk_services.talk_to_square = talk_to_square;
}
